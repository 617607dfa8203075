# treeplot_folder(<folder> [USES <folder>...] [EXCLUDE <file>...] [LIBRARIES <target>...])
#
# Makes the folder src/<folder> the library treeplot_<folder> from every .cpp
# in it but the EXCLUDEd ones, linked with the libraries of the folders it
# USES and with the outside LIBRARIES it needs.
#
# The layering is kept by the include path: each folder's headers are reached
# only through a folder of its own in the build tree, build/include/<folder>,
# that holds one link, <folder> -> src/<folder>. A library sees that folder
# for itself and for each folder it USES (and, through them, the folders
# below those), and no other: `#include "run/x.h"` in src/layout does not
# compile. treeplot_<folder>_headers carries the same include path without
# the code, for the loadable modules, which are compiled from a folder's
# sources but link none of the program's code.
function(treeplot_folder folder)
  cmake_parse_arguments(arg "" "" "USES;EXCLUDE;LIBRARIES" ${ARGN})
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "treeplot_folder(${folder}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  set(include_root ${CMAKE_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${include_root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${include_root}/${folder} SYMBOLIC)

  add_library(treeplot_${folder}_headers INTERFACE)
  target_include_directories(treeplot_${folder}_headers INTERFACE ${include_root})
  foreach(used ${arg_USES})
    target_link_libraries(treeplot_${folder}_headers INTERFACE treeplot_${used}_headers)
  endforeach()

  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${arg_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(sources)
    add_library(treeplot_${folder} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(treeplot_${folder} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_link_libraries(treeplot_${folder} ${scope} treeplot_${folder}_headers)
  foreach(used ${arg_USES})
    target_link_libraries(treeplot_${folder} ${scope} treeplot_${used})
  endforeach()
  if(arg_LIBRARIES)
    target_link_libraries(treeplot_${folder} ${scope} ${arg_LIBRARIES})
  endif()
  set_property(GLOBAL APPEND PROPERTY TREEPLOT_FOLDER_LIBRARIES treeplot_${folder})
  set_property(GLOBAL APPEND PROPERTY TREEPLOT_FOLDERS ${folder})
  set_property(GLOBAL PROPERTY TREEPLOT_USES_${folder} ${arg_USES})
endfunction()

# Stops the configuration when the folders' USES lines make a cycle (CMake
# itself accepts a cycle of static libraries, and each folder of it would
# see the others' headers) or name a folder that is not there.
function(treeplot_check_folder_order)
  get_property(remaining GLOBAL PROPERTY TREEPLOT_FOLDERS)
  foreach(folder ${remaining})
    get_property(uses GLOBAL PROPERTY TREEPLOT_USES_${folder})
    foreach(used ${uses})
      if(NOT used IN_LIST remaining)
        message(FATAL_ERROR "src/${folder} USES ${used}, which is no folder of src/ with a CMakeLists.txt")
      endif()
    endforeach()
  endforeach()
  set(placed "")
  while(remaining)
    set(progress FALSE)
    foreach(folder ${remaining})
      get_property(uses GLOBAL PROPERTY TREEPLOT_USES_${folder})
      set(ready TRUE)
      foreach(used ${uses})
        if(NOT used IN_LIST placed)
          set(ready FALSE)
        endif()
      endforeach()
      if(ready)
        list(APPEND placed ${folder})
        list(REMOVE_ITEM remaining ${folder})
        set(progress TRUE)
      endif()
    endforeach()
    if(NOT progress)
      message(FATAL_ERROR "The folders ${remaining} of src/ use each other in a cycle: "
              "a folder may use only folders below it (see src/README.md)")
    endif()
  endwhile()
endfunction()

# treeplot_module(<name> HEADERS <folder> SOURCES <file>... LIBRARIES <target>...)
#
# A loadable module, treeplot_<name>.so: its code compiled once, hidden but
# for its entry point, and linked both into the module and into a static
# library (treeplot_<name>_static) for the tests that reach inside it. It
# sees the headers of <folder> (and those below) but links no code of the
# program: every symbol it uses comes from the LIBRARIES it names.
function(treeplot_module name)
  cmake_parse_arguments(arg "" "HEADERS" "SOURCES;LIBRARIES" ${ARGN})
  add_library(treeplot_${name}_code OBJECT ${arg_SOURCES})
  set_target_properties(treeplot_${name}_code PROPERTIES POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(treeplot_${name}_code PUBLIC treeplot_${arg_HEADERS}_headers ${arg_LIBRARIES})
  add_library(treeplot_${name} MODULE $<TARGET_OBJECTS:treeplot_${name}_code>)
  set_target_properties(treeplot_${name} PROPERTIES PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_link_libraries(treeplot_${name} PRIVATE ${arg_LIBRARIES})
  # Bound whole at its load, though the program loads it lazily: a symbol
  # the module needs and its libraries lack refuses the module at once.
  target_link_options(treeplot_${name} PRIVATE -Wl,-z,now)
  add_library(treeplot_${name}_static STATIC $<TARGET_OBJECTS:treeplot_${name}_code>)
  target_link_libraries(treeplot_${name}_static PUBLIC treeplot_${arg_HEADERS}_headers ${arg_LIBRARIES})
  if(NOT TREEPLOT_SANITIZE AND NOT TREEPLOT_FUZZ)
    target_link_options(treeplot_${name} PRIVATE -Wl,-z,defs)
  endif()
endfunction()
