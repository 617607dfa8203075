# cmake -DOUTPUT=<file.cpp> -DNAMESPACE=<ns> -DASSETS="<function>=<file>|..." -P embed_assets.cmake
#
# Writes a C++ file that defines, for each asset, a function returning the
# file's bytes as a std::string_view. The bytes are written as numbers, so
# no file is limited in length or in what it may hold. A script or style
# that holds "</script" or "</style" would end its block early in a page:
# it stops the build.
cmake_minimum_required(VERSION 3.20)
set(text "// Generated from the page's files by cmake/embed_assets.cmake: do not edit.\n")
string(APPEND text "#include <string_view>\n\nnamespace ${NAMESPACE} {\n")
string(REPLACE "|" ";" asset_list "${ASSETS}")
foreach(pair ${asset_list})
  string(REGEX MATCH "^([^=]+)=(.*)$" matched "${pair}")
  set(function ${CMAKE_MATCH_1})
  set(file ${CMAKE_MATCH_2})
  file(READ ${file} content)
  string(TOLOWER "${content}" lower)
  if(file MATCHES "\\.(js|css)$")
    string(FIND "${lower}" "</script" at_script)
    string(FIND "${lower}" "</style" at_style)
    if(NOT at_script EQUAL -1 OR NOT at_style EQUAL -1)
      message(FATAL_ERROR "${file} holds </script or </style, which would end its block in the page")
    endif()
  endif()
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(REGEX REPLACE "(([^,]*,){24})" "\\1\n" bytes "${bytes}")
  string(APPEND text "namespace {\nconst char ${function}_bytes[] = {\n${bytes}'\\0'};\n}  // namespace\n")
  string(APPEND text "std::string_view ${function}() { return {${function}_bytes, ${size}}; }\n")
endforeach()
string(APPEND text "}  // namespace ${NAMESPACE}\n")
file(WRITE ${OUTPUT}.tmp "${text}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
