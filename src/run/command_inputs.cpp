// The command line's inputs: the tree, by the classic or the strict reader,
// from a file or standard input, and the stroke font from where it is found.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <iterator>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/stop.h"
#include "drawing/font.h"
#include "run/command_line.h"
#include "run/command_parts.h"
#include "run/command_run.h"
#include "tree/newick.h"
#include "tree/reader.h"
#include "tree/source.h"

#ifndef TREEPLOT_FONT_BESIDE_PROGRAM
#define TREEPLOT_FONT_BESIDE_PROGRAM "../share/treeplot/fontfile"
#endif
#ifndef TREEPLOT_FONT_INSTALLED
#define TREEPLOT_FONT_INSTALLED "/usr/local/share/treeplot/fontfile"
#endif

namespace treeplot {

NewickExtras read_the_tree(const CommandLineOptions& o, std::istream& in, Tree& tree) {
  const bool from_input = o.tree_file == "-";
  const std::string name = from_input ? std::string("standard input") : o.tree_file;
  if (o.reader == "newick") {
    NewickOptions options;
    options.tree_number = o.tree_number.value_or(1);
    if (from_input) return read_newick(tree, in, name, options);
    ClosingStream file{std::fopen(o.tree_file.c_str(), "r")};
    if (file.f == nullptr)
      throw RunStop("can't read " + name + ": " + system_reason(errno) + "\n", 1);
    return read_newick(tree, file.f, name, options);
  }
  if (from_input) {
    // Taken from the stream as the reader goes, so endless input stops at
    // the reader's limit.
    StreamSource source(in);
    read_tree(tree, source, name);
    return NewickExtras();
  }
  ClosingStream file{std::fopen(o.tree_file.c_str(), "r")};
  if (file.f == nullptr)
    throw RunStop("can't read " + name + ": " + system_reason(errno) + "\n", 1);
  read_tree(tree, file.f, name);
  return NewickExtras();
}

void load_the_font(const CommandLineOptions& o, const std::vector<std::string>& installed,
                   StrokeFont& font) {
  std::vector<std::string> places;
  if (!o.font_file.empty()) {
    places.push_back(o.font_file);
  } else {
    places.emplace_back("fontfile");
    places.insert(places.end(), installed.begin(), installed.end());
  }
  for (const std::string& place : places) {
    ClosingStream file{std::fopen(place.c_str(), "r")};
    if (file.f == nullptr) continue;
    read_font(font, file.f, place);
    return;
  }
  // No font file here nor installed: the copy the program carries.
  if (o.font_file.empty()) {
    read_builtin_font(font);
    return;
  }
  std::string looked;
  for (const std::string& place : places) looked += (looked.empty() ? "" : ", ") + place;
  throw RunStop("can't read the font file (looked for " + looked + ")\n", bad_input_status);
}

std::vector<std::string> installed_font_candidates(const std::string& program_path) {
  std::vector<std::string> places;
  const std::string here = program_folder(program_path);
  if (!here.empty()) {
    places.push_back(
        (std::filesystem::path(here) / TREEPLOT_FONT_BESIDE_PROGRAM).lexically_normal().string());
  }
  const std::string configured = TREEPLOT_FONT_INSTALLED;
  if (places.empty() || places.front() != configured) places.push_back(configured);
  return places;
}

}  // namespace treeplot
