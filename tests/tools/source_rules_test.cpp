// The program's sources keep three rules that no compiler checks:
//   a device is named only in src/devices/: no other folder has a device's
//     name or one of its file extensions as a string (the names are the
//     device table's, so a row added there is checked too);
//   the command line answers no question through a console: src/run and
//     src/batch make up no input stream (no stream buffer that hands out
//     bytes, no string stream filled with text);
//   the folders of src/ include each other only down their USES lines (and
//     the folders below those), so their includes make no cycle: a header
//     that no file of its folder compiles is checked as well as the rest.
// Each rule is first shown to catch a made-up breach, then run over src/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "devices/catalogue.h"
#include "testkit.h"

namespace {

namespace fs = std::filesystem;

struct SourceFile {
  std::string path;  // from the source root: "src/run/command_run.cpp"
  std::string text;
};

// Every .cpp and .h under src/<folder> (the folder empty: all of src/).
std::vector<SourceFile> sources(const std::string& folder = "") {
  std::vector<SourceFile> files;
  const fs::path root = fs::path(testkit::source_dir());
  for (const auto& entry : fs::recursive_directory_iterator(root / "src" / folder)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    files.push_back(SourceFile{fs::relative(entry.path(), root).generic_string(),
                               testkit::read_file(entry.path().string())});
  }
  std::sort(files.begin(), files.end(),
            [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
  return files;
}

// The string literals of C++ text, comments and character literals passed
// over, escapes left as written; raw strings R"d(...)d" whole.
std::vector<std::string> string_literals(const std::string& s) {
  std::vector<std::string> found;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s.compare(i, 2, "//") == 0) {
      i = s.find('\n', i);
      if (i == std::string::npos) break;
    } else if (s.compare(i, 2, "/*") == 0) {
      i = s.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
    } else if (s[i] == 'R' && i + 1 < s.size() && s[i + 1] == '"') {
      const std::size_t open = s.find('(', i + 2);
      if (open == std::string::npos) break;
      const std::string close = ")" + s.substr(i + 2, open - i - 2) + "\"";
      const std::size_t end = s.find(close, open + 1);
      if (end == std::string::npos) break;
      found.push_back(s.substr(open + 1, end - open - 1));
      i = end + close.size();
    } else if (s[i] == '"' || s[i] == '\'') {
      const char quote = s[i];
      std::string text;
      for (++i; i < s.size() && s[i] != quote; ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) text += s[i++];
        text += s[i];
      }
      ++i;
      if (quote == '"') found.push_back(text);
    } else {
      ++i;
    }
  }
  return found;
}

// The device names and file extensions of the program's table.
std::set<std::string> device_words() {
  std::set<std::string> words;
  for (const treeplot::DeviceRow& row : treeplot::device_table()) {
    words.insert(row.name);
    words.insert(row.file_extensions.begin(), row.file_extensions.end());
  }
  return words;
}

// "file: literal" for each literal that is a device's name or extension
// ("svg", ".svg", "*.svg"); a word in a sentence ("a PNG of ...") is no name.
std::vector<std::string> device_literals(const SourceFile& f, const std::set<std::string>& words) {
  std::vector<std::string> found;
  for (const std::string& literal : string_literals(f.text)) {
    std::string word = literal;
    if (word.rfind("*.", 0) == 0) word = word.substr(2);
    if (word.rfind('.', 0) == 0) word = word.substr(1);
    if (words.count(word) != 0) found.push_back(f.path + ": \"" + literal + "\"");
  }
  // A device chosen by its kind in the code is named as well.
  static const std::regex kind(R"(\bPlotterKind::\w+)");
  for (auto it = std::sregex_iterator(f.text.begin(), f.text.end(), kind);
       it != std::sregex_iterator(); ++it) {
    found.push_back(f.path + ": " + it->str());
  }
  return found;
}

// What the command line may not do: "file: what".
std::vector<std::string> made_up_input(const SourceFile& f) {
  static const std::regex buffer_that_reads(R"(\b(underflow|uflow|showmanyc)\s*\()");
  static const std::regex filled_string_stream(
      R"(\b(std::)?(basic_)?(i)?stringstream\s+\w+\s*[({]\s*[^)}\s])");
  std::vector<std::string> found;
  if (std::regex_search(f.text, buffer_that_reads)) {
    found.push_back(f.path + ": a stream buffer that hands out made-up input");
  }
  if (std::regex_search(f.text, filled_string_stream)) {
    found.push_back(f.path + ": a string stream filled with made-up answers");
  }
  return found;
}

// The folders of src/ and the folders each USES, from their CMakeLists.txt.
std::map<std::string, std::vector<std::string>> folder_uses(
    const std::map<std::string, std::string>& cmake_files) {
  static const std::regex call(R"(treeplot_folder\(\s*(\w+)([^)]*)\))");
  std::map<std::string, std::vector<std::string>> uses;
  for (const auto& [folder, text] : cmake_files) {
    std::smatch m;
    if (!std::regex_search(text, m, call)) continue;
    std::vector<std::string>& list = uses[m[1]];
    bool in_uses = false;
    const std::string args = m[2];
    const std::regex word(R"([^\s]+)");
    for (auto it = std::sregex_iterator(args.begin(), args.end(), word);
         it != std::sregex_iterator(); ++it) {
      const std::string w = it->str();
      if (w == "USES" || w == "EXCLUDE" || w == "LIBRARIES") {
        in_uses = w == "USES";
      } else if (in_uses) {
        list.push_back(w);
      }
    }
  }
  return uses;
}

// Each folder and the folders it may include: itself, its USES and theirs.
std::map<std::string, std::set<std::string>> reachable(
    const std::map<std::string, std::vector<std::string>>& uses) {
  std::map<std::string, std::set<std::string>> reach;
  for (const auto& entry : uses) {
    std::set<std::string>& seen = reach[entry.first];
    std::vector<std::string> todo{entry.first};
    while (!todo.empty()) {
      const std::string f = todo.back();
      todo.pop_back();
      if (!seen.insert(f).second) continue;
      const auto it = uses.find(f);
      if (it != uses.end()) todo.insert(todo.end(), it->second.begin(), it->second.end());
    }
  }
  return reach;
}

// The folder a file of src/ lies in ("" for src/main.cpp).
std::string folder_of(const std::string& path) {
  const std::size_t first = path.find('/');
  const std::size_t second = path.find('/', first + 1);
  return second == std::string::npos ? std::string() : path.substr(first + 1, second - first - 1);
}

struct IncludeFaults {
  std::vector<std::string> against_layering;  // "file includes x/y.h"
  std::vector<std::string> cycle;             // the folders of one cycle, in order
};

IncludeFaults include_faults(const std::vector<SourceFile>& files,
                             const std::map<std::string, std::vector<std::string>>& uses) {
  static const std::regex include(R"(#\s*include\s*"(\w+)/[^"]+")");
  const auto reach = reachable(uses);
  IncludeFaults faults;
  std::map<std::string, std::set<std::string>> includes;  // folder -> folders it includes
  for (const SourceFile& f : files) {
    const std::string folder = folder_of(f.path);
    if (folder.empty() || uses.count(folder) == 0) continue;
    for (auto it = std::sregex_iterator(f.text.begin(), f.text.end(), include);
         it != std::sregex_iterator(); ++it) {
      const std::string target = (*it)[1];
      if (uses.count(target) == 0 || target == folder) continue;
      includes[folder].insert(target);
      if (reach.at(folder).count(target) == 0) {
        faults.against_layering.push_back(f.path + " includes " +
                                          it->str().substr(it->str().find('"')));
      }
    }
  }
  // A cycle in the folders' includes, found by a depth-first walk.
  std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<bool(const std::string&)> walk = [&](const std::string& f) {
    state[f] = 1;
    path.push_back(f);
    for (const std::string& next : includes[f]) {
      if (state[next] == 1) {
        faults.cycle.assign(std::find(path.begin(), path.end(), next), path.end());
        faults.cycle.push_back(next);
        return true;
      }
      if (state[next] == 0 && walk(next)) return true;
    }
    path.pop_back();
    state[f] = 2;
    return false;
  };
  for (const auto& entry : uses) {
    if (state[entry.first] == 0 && walk(entry.first)) break;
  }
  return faults;
}

std::map<std::string, std::string> cmake_files() {
  std::map<std::string, std::string> files;
  const fs::path src = fs::path(testkit::source_dir()) / "src";
  for (const auto& entry : fs::directory_iterator(src)) {
    const fs::path lists = entry.path() / "CMakeLists.txt";
    if (entry.is_directory() && fs::exists(lists)) {
      files[entry.path().filename().string()] = testkit::read_file(lists.string());
    }
  }
  return files;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += "  " + l + "\n";
  return s;
}

TEST(SourceRules, TheChecksCatchMadeUpBreaches) {
  const std::set<std::string> words = device_words();
  const SourceFile naming{"src/run/x.cpp",
                          "// \"svg\" in a comment is prose\n"
                          "const char* a = \"a PNG of the tree\";\n"
                          "bool b = ext == \"svg\" || ext == \".pdf\" || glob == \"*.ps\";\n"
                          "char c = '\"'; const char* d = R\"(png)\";\n"
                          "if (d.kind == PlotterKind::svg) {}\n"};
  EXPECT_EQ(device_literals(naming, words),
            (std::vector<std::string>{"src/run/x.cpp: \"svg\"", "src/run/x.cpp: \".pdf\"",
                                      "src/run/x.cpp: \"*.ps\"", "src/run/x.cpp: \"png\"",
                                      "src/run/x.cpp: PlotterKind::svg"}));

  const SourceFile answers{"src/run/y.cpp",
                           "std::istringstream answers(\"L\\nN\\n\");\n"
                           "int underflow() override { return '\\n'; }\n"};
  EXPECT_EQ(made_up_input(answers).size(), 2u);
  const SourceFile no_answers{"src/run/z.cpp",
                              "std::istringstream no_answers;\nstd::ostringstream said(text);\n"};
  EXPECT_TRUE(made_up_input(no_answers).empty());

  const std::map<std::string, std::vector<std::string>> uses =
      folder_uses({{"base", "treeplot_folder(base LIBRARIES ${CMAKE_DL_LIBS})"},
                   {"tree", "treeplot_folder(tree USES base)"},
                   {"layout", "treeplot_folder(layout\n  USES tree EXCLUDE x.cpp)"}});
  EXPECT_EQ(uses.at("layout"), std::vector<std::string>{"tree"});
  const std::vector<SourceFile> layered = {
      {"src/layout/a.h", "#include \"tree/tree.h\"\n#include \"base/numbers.h\"\n"},
      {"src/tree/b.h", "#include \"base/files.h\"\n"}};
  const IncludeFaults fine = include_faults(layered, uses);
  EXPECT_TRUE(fine.against_layering.empty()) << joined(fine.against_layering);
  EXPECT_TRUE(fine.cycle.empty());
  std::vector<SourceFile> knotted = layered;
  knotted.push_back({"src/base/c.h", "#include \"layout/a.h\"\n"});
  const IncludeFaults knot = include_faults(knotted, uses);
  EXPECT_EQ(knot.against_layering,
            std::vector<std::string>{"src/base/c.h includes \"layout/a.h\""});
  EXPECT_EQ(knot.cycle, (std::vector<std::string>{"base", "layout", "base"}));
}

TEST(SourceRules, NoDeviceIsNamedOutsideItsFolder) {
  const std::set<std::string> words = device_words();
  // The screen picture of the preview is a PNG file of the preview's own
  // backend, chosen by TREEPLOT_SCREEN=png; it is no device of the table.
  const std::set<std::string> screen_picture = {"src/preview/screen_choice.cpp: \"png\"",
                                                "src/preview/screen_choice.cpp: \".png\""};
  std::vector<std::string> named;
  for (const SourceFile& f : sources()) {
    if (f.path.rfind("src/devices/", 0) == 0) continue;
    for (const std::string& found : device_literals(f, words)) {
      if (screen_picture.count(found) == 0) named.push_back(found);
    }
  }
  EXPECT_TRUE(named.empty()) << "device names outside src/devices/ (read them from the device "
                                "table instead):\n"
                             << joined(named);
}

TEST(SourceRules, TheCommandLineMakesUpNoConsoleInput) {
  std::vector<std::string> found;
  for (const std::string folder : {"run", "batch"}) {
    for (const SourceFile& f : sources(folder)) {
      const std::vector<std::string> here = made_up_input(f);
      found.insert(found.end(), here.begin(), here.end());
    }
  }
  EXPECT_TRUE(found.empty()) << joined(found);
}

TEST(SourceRules, FoldersIncludeOnlyDownTheirUsesAndMakeNoCycle) {
  const auto uses = folder_uses(cmake_files());
  ASSERT_GE(uses.size(), 10u) << "the folders' CMakeLists.txt were not read";
  for (const auto& [folder, list] : uses) {
    for (const std::string& used : list) {
      EXPECT_EQ(uses.count(used), 1u) << folder << " USES " << used << ", no folder of src/";
    }
  }
  const IncludeFaults faults = include_faults(sources(), uses);
  EXPECT_TRUE(faults.against_layering.empty()) << "includes against the folders' USES lines:\n"
                                               << joined(faults.against_layering);
  EXPECT_TRUE(faults.cycle.empty()) << "the folders include each other in a cycle:\n"
                                    << joined(faults.cycle);
}

}  // namespace
