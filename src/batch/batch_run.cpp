#include "batch/batch_run.h"

#include <sched.h>
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "base/stop.h"
#include "batch/ordered_pool.h"
#include "batch/selection.h"
#include "drawing/font.h"
#include "run/command_parts.h"
#include "run/figure_run.h"
#include "text/measure.h"
#include "tree/newick.h"
#include "tree/tree.h"

namespace treeplot::batch {

namespace {

// One tree of the file on its way to its output: its text, cut out by the
// reading thread and parsed by the thread that draws it, or the reason it
// cannot be drawn, said in its turn.
struct Job {
  int64_t number = 0;
  std::string output;  // this tree's file; empty for one file of many trees
  TreeText text;
  std::string failure;  // not empty: say this, draw nothing
  // The failure lies outside every tree (the file's structure): said as
  // the file's, not as a tree's, and it ends the reading.
  bool of_the_file = false;
};

struct Done {
  int status = 0;
  bool of_the_file = false;              // a fault of the file's, not of one tree
  std::string said;                      // the tree's lines for standard error
  std::unique_ptr<FigureOutput> figure;  // its pages, for one file of many trees
};

// A stream that writes nothing: a batch's trees never go to standard output.
class NullBuffer final : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// A run's lines for one tree, each said with the tree's number.
std::string numbered(const std::string& program, int64_t number, const std::string& lines) {
  const std::string prefix = program + ": ";
  std::string out;
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(start, end - start);
    if (line.rfind(prefix, 0) == 0) line = line.substr(prefix.size());
    // A line that already names its tree ("tree 7 of the tree file ...")
    // is said as it is, not as "tree 7: tree 7 of ...".
    const std::string named = "tree " + std::to_string(number);
    const bool names_its_tree =
        line.rfind(named, 0) == 0 && (line.size() == named.size() || line[named.size()] == ' ');
    if (!line.empty()) out += prefix + (names_its_tree ? "" : named + ": ") + line + "\n";
    start = end + 1;
  }
  return out;
}

std::string usage_line(const std::string& program, const std::string& text) {
  return program + ": " + text + " (" + program + " --help lists the options)\n";
}

}  // namespace

int default_jobs() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  return 1;
}

bool is_batch(const CommandLineOptions& o) { return o.all_trees || !o.trees.empty(); }

int run_batch(const CommandLineOptions& o, CommandLineStreams streams, const std::string& program,
              const std::vector<std::string>& installed_fonts, const DeviceTable& devices) {
  TreeSelection selection;
  if (!o.trees.empty()) {
    std::string error;
    const std::optional<TreeSelection> s = parse_tree_selection(o.trees, error);
    if (!s) {
      streams.err << usage_line(program, "--trees: " + error);
      return usage_status;
    }
    selection = *s;
  }
  if (o.tree_number) {
    streams.err << usage_line(program,
                              "--tree: draws one tree; with --all-trees or --trees, "
                              "leave it out");
    return usage_status;
  }
  if (o.reader == "classic") {
    streams.err << usage_line(program,
                              "--all-trees, --trees: the classic reader reads one tree; "
                              "use --reader newick");
    return usage_status;
  }
  if (o.print_settings) {
    streams.err << usage_line(program,
                              "--print-settings: prints the settings of one tree; "
                              "leave out --all-trees and --trees");
    return usage_status;
  }
  // An output without {n} or {name}: one file of a page or more per tree,
  // where the format has pages.
  const bool one_file = !has_placeholders(o.output);
  if (o.output == "-" || (one_file && !takes_many_trees_in_one_file(o, devices))) {
    streams.err << usage_line(program,
                              "-o: with several trees the output names each tree's file with "
                              "{n} (its number) or {name} (its name), such as -o tree-{n}.svg, "
                              "or is one PDF or PostScript file of a page per tree");
    return usage_status;
  }
  // A preview frames one plot file; pages of many trees in one file have
  // none of their own, so none is shown, and the user is told.
  if (one_file && o.preview != "none") {
    streams.err << program
                << ": --preview: no preview is shown when every tree goes into one file; "
                   "name each tree's file with {n} to preview each\n";
  }
  const int jobs = o.jobs > 0 ? o.jobs : default_jobs();

  // The font is read once, for every tree.
  StrokeFont font;
  try {
    load_the_font(o, installed_fonts, font);
  } catch (const RunStop& stop) {
    std::string message = stop.message;
    while (!message.empty() && (message.front() == '\n')) message.erase(message.begin());
    streams.err << program << ": " << message;
    if (message.empty() || message.back() != '\n') streams.err << "\n";
    return stop.status;
  }

  std::FILE* file = nullptr;
  if (o.tree_file != "-") {
    file = std::fopen(o.tree_file.c_str(), "rb");
    if (file == nullptr) {
      streams.err << program << ": can't read " << o.tree_file << ": " << std::strerror(errno)
                  << "\n";
      return 1;
    }
  }
  struct Closing {
    std::FILE* f;
    ~Closing() {
      if (f != nullptr) std::fclose(f);
    }
  } closing{file};
  std::optional<TreeStream> stream_storage;
  if (file != nullptr) {
    stream_storage.emplace(file, o.tree_file);
  } else {
    stream_storage.emplace(streams.in, "standard input");
  }
  TreeStream& trees = *stream_storage;

  // Every tree's options but its output are the run's; a tree's run reads
  // nothing but the tree it is handed.
  CommandLineOptions per_tree = o;
  per_tree.all_trees = false;
  per_tree.trees.clear();
  per_tree.output_given = true;

  std::unordered_map<std::string, int64_t> outputs;  // file -> the tree that has it
  int64_t read_count = 0, drawn = 0, failed = 0;
  bool file_failed = false;
  bool stopped = false;

  const auto next = [&]() -> std::optional<Job> {
    for (;;) {
      if (stopped || selection.done_after(read_count)) return std::nullopt;
      Job job;
      const TreeStream::Result r = trees.next_text(job.text);
      if (r == TreeStream::Result::end) return std::nullopt;
      read_count = trees.number();
      job.number = trees.number();
      if (!selection.wants(job.number)) continue;
      if (r == TreeStream::Result::fault) {
        job.failure = trees.fault().message;
        job.of_the_file = trees.fault().tree_number == 0;
        if (!trees.fault().resumable) stopped = true;
        return job;
      }
      if (one_file) return job;
      job.output = expand_pattern(o.output, job.number, trees.name());
      const auto [it, fresh] = outputs.emplace(job.output, job.number);
      if (!fresh) {
        job.failure = "its output " + job.output + " is tree " + std::to_string(it->second) +
                      "'s too; put {n} in the output pattern";
      }
      return job;
    }
  };

  // One measurer per thread at work, its font cache filled once for every
  // tree it measures (made afresh for each tree, the fonts are looked up
  // again each time: most of a small tree's time). Only the figure look
  // measures.
  bool measures = false;
  try {
    measures = o.look == "figure" && !classic_drawing_asked(o) &&
               chosen_device(o, devices).figure_format.render != nullptr;
  } catch (const std::exception&) {
    measures = false;  // the run of the first tree says what is wrong
  }
  // Each thread keeps its own, made at its first tree: the memory the
  // shaping grows stays in that thread's heap, never locked by another.
  std::vector<std::unique_ptr<text::TextMeasurer>> measurers(static_cast<std::size_t>(jobs));
  const auto measurer_of = [&](int thread) -> text::TextMeasurer* {
    if (!measures) return nullptr;
    std::unique_ptr<text::TextMeasurer>& m = measurers[static_cast<std::size_t>(thread)];
    if (!m) {
      try {
        m = std::make_unique<text::RememberingMeasurer>(text::make_font_measurer());
      } catch (const std::exception&) {
        return nullptr;  // the tree's own run says why it cannot measure
      }
    }
    return m.get();
  };

  const auto work = [&](Job& job, int thread) -> Done {
    Done d;
    Tree tree;
    if (job.failure.empty()) {
      TreeFault fault;
      if (!parse_tree_text(job.text, tree, fault)) job.failure = fault.message;
    }
    if (!job.failure.empty()) {
      d.status = 1;
      d.said = job.of_the_file ? program + ": " + job.failure + "\n"
                               : numbered(program, job.number, job.failure);
      d.of_the_file = job.of_the_file;
      return d;
    }
    CommandLineOptions options = per_tree;
    if (one_file) {
      std::ostringstream said;
      std::istringstream no_input;
      NullBuffer nowhere;
      std::ostream no_output(&nowhere);
      CommandLineStreams own{no_input, no_output, said, false, streams.screens};
      d.figure = std::make_unique<FigureOutput>();
      d.status = run_command_line(options, own, program, installed_fonts, devices,
                                  GivenInputs{&tree, &font, d.figure.get(), measurer_of(thread)});
      d.said = numbered(program, job.number, said.str());
      return d;
    }
    options.output = job.output;
    const std::filesystem::path folder = std::filesystem::path(options.output).parent_path();
    if (!folder.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(folder, ec);
      if (ec) {
        d.status = 1;
        d.said = numbered(program, job.number,
                          "can't make the folder " + folder.string() + ": " + ec.message());
        return d;
      }
    }
    std::istringstream no_input;
    NullBuffer nowhere;
    std::ostream no_output(&nowhere);
    std::ostringstream said;
    CommandLineStreams own{no_input, no_output, said, false, streams.screens};
    d.status = run_command_line(options, own, program, installed_fonts, devices,
                                GivenInputs{&tree, &font, nullptr, measurer_of(thread), true});
    d.said = numbered(program, job.number, said.str());
    return d;
  };

  FigureOutput pages;  // one file of many trees: every tree's pages, in order
  const auto done = [&](Done& d) {
    streams.err << d.said;
    if (d.status == 0) {
      if (d.figure) {
        if (pages.figure.pages.empty()) pages.options = d.figure->options;
        append_pages(pages.figure, std::move(d.figure->figure));
      }
      ++drawn;
    } else if (d.of_the_file) {
      file_failed = true;
    } else {
      ++failed;
    }
  };

  // Many small trees ahead, so that one slow tree (the first of a thread,
  // which sets its fonts up; a thread the system set aside) holds no one
  // up; as few as two a thread when the trees are large.
  const std::size_t threads = static_cast<std::size_t>(jobs);
  const Window window{threads * 2, threads * 32, std::size_t{16} << 20};
  run_in_order<Job, Done>(jobs, next, work, done, window,
                          [](const Job& job) { return job.text.text.size() + 1; });

  for (int64_t missing : selection.missing(read_count)) {
    streams.err << program << ": tree " << missing << ": not in " << o.tree_file << ", which holds "
                << read_count << (read_count == 1 ? " tree" : " trees") << "\n";
    ++failed;
  }
  if (drawn + failed == 0 && file_failed) return 1;  // said already
  if (drawn + failed == 0) {
    streams.err << program << ": " << o.tree_file << " holds no tree\n";
    return 1;
  }
  if (one_file && drawn > 0) {
    const int status = write_figure_file(per_tree, pages, streams, program, devices);
    if (status != 0) return status;
  }
  if (failed > 0) {
    streams.err << program << ": " << failed << " of " << (drawn + failed)
                << (drawn + failed == 1 ? " tree" : " trees") << " could not be drawn\n";
    return 1;
  }
  return file_failed ? 1 : 0;
}

namespace {

// One tree as run_command_line draws it, or many.
int run_one_or_many(const CommandLineOptions& o, CommandLineStreams streams,
                    const std::string& program, const std::vector<std::string>& installed_fonts,
                    const DeviceTable& devices) {
  if (is_batch(o)) return run_batch(o, streams, program, installed_fonts, devices);
#ifdef M_ARENA_MAX
  // One tree, drawn on this thread: the threads the font libraries start
  // would each leave a malloc arena of 64 MiB of address space behind
  // (two of them a tenth of a 1 GiB limit on a million tips), for the few
  // bytes they ask. They share the program's heap instead.
  mallopt(M_ARENA_MAX, 1);
#endif
  return run_command_line(o, streams, program, installed_fonts, devices);
}

}  // namespace

int program_main(int argc, const char* const* argv, CommandLineStreams streams,
                 const std::vector<std::string>& installed_fonts, const DeviceTable& devices) {
  return command_line_main(argc, argv, streams, installed_fonts, devices, run_one_or_many);
}

}  // namespace treeplot::batch
