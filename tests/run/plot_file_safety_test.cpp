// Whole runs of the program against the plot file: a run that stops keeps
// an earlier plot file byte for byte and leaves no temporary file, a write
// that fails is never reported as finished, a PICT into a pipe is the same
// picture as into a file, and neither input file can become the plot file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <set>
#include <string>

#include "run/driver.h"
#include "testkit.h"

namespace {

using testkit::ScratchDir;
using testkit::ScriptedConsole;

const char* const good_tree = "((Homo:0.21,Pan:0.23):0.32,(Gorilla:0.48,Pongo:0.61):0.09,Mus:1.02);\n";
const char* const old_plot = "an earlier plot, kept\n";

// The names in the current folder.
std::set<std::string> folder_names() {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    names.insert(e.path().filename().string());
  }
  return names;
}

// A tree of `tips` tips, for runs whose plot must be large or whose reading
// must need much memory.
std::string wide_tree(int tips) {
  std::string text = "(";
  for (int i = 0; i < tips; ++i) text += (i ? ",t" : "t") + std::to_string(i) + ":1";
  return text + ");\n";
}

bool built_with_address_sanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

// Runs the built program in the current folder with the given shell limits
// before it; the console text goes to "console.out", through a pipe so
// that the limits do not cut it short. Returns the program's status.
int run_program_here(const std::string& answers, const std::string& limits = "") {
  testkit::write_file("answers.in", answers);
  const std::string exe = testkit::binary_dir() + "/treeplot";
  std::string output;
  testkit::run_command("{ (" + limits + " " + exe +
                           " < answers.in; echo $? > status.out) | cat > console.out; }",
                       &output);
  const std::string status = testkit::read_file("status.out");
  unlink("status.out");
  return status.empty() ? -1 : std::stoi(status);
}

struct StopCase {
  const char* what;
  std::string tree;
  std::string font;  // empty: the shipped font
  const char* answers;
  const char* limits;  // shell limits the run starts under
  const char* said;    // part of the console text
};

// Every kind of early stop, with a good plot file from an earlier run
// already there: it is still there, unchanged, and nothing else is left.
TEST(StoppedRun, KeepsTheEarlierPlotFileByteForByte) {
  const StopCase cases[] = {
      {"truncated tree", "((A:1,B:2", "", "L\nN\nY\n", "", "treefile"},
      {"bad font", good_tree, "not a font\n", "L\nN\nY\n", "", "fontfile"},
      {"end of console input at a question", good_tree, "", "L\n", "", "End of console input"},
      {"a drawing too big for the file", good_tree, "", "H\nN\n6\n1e300\nY\n", "",
       "beyond what a plot file can hold"},
      // 4 blocks of 512 or 1024 bytes: far less than the PostScript of 3000 tips.
      {"a failed write", wide_tree(3000), "", "L\nN\nY\n", "ulimit -f 4;",
       "\nCannot write the plot file plotfile: File too large.\n"},
      // The records of 2,000,000 tips alone are 112 MB, past the 98 MiB allowed.
      {"exhausted memory", wide_tree(2000000), "", "L\nN\nY\n", "ulimit -v 100000;",
       "Error allocating memory\n"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "exhausted memory" && built_with_address_sanitizer()) {
      continue;  // the sanitizer reserves more address space than any limit allows
    }
    ScratchDir dir;
    testkit::write_file("treefile", c.tree);
    if (c.font.empty()) {
      testkit::copy_shipped_font();
    } else {
      testkit::write_file("fontfile", c.font);
    }
    testkit::write_file("plotfile", old_plot);
    ASSERT_EQ(chmod("plotfile", 0640), 0);
    const std::set<std::string> before = folder_names();
    const int status = run_program_here(c.answers, c.limits);
    const std::string console = testkit::read_file("console.out");
    EXPECT_NE(status, 0) << console;
    EXPECT_NE(console.find(c.said), std::string::npos) << console;
    EXPECT_EQ(console.find("Finished."), std::string::npos) << console;
    EXPECT_EQ(testkit::read_file("plotfile"), old_plot);
    struct stat st {};
    ASSERT_EQ(stat("plotfile", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    std::set<std::string> after = folder_names();
    after.erase("answers.in");
    after.erase("console.out");
    EXPECT_EQ(after, before);
  }
}

// The same run that succeeds replaces the earlier plot file, keeping its
// permissions, and leaves no temporary file.
TEST(FinishedRun, ReplacesTheEarlierPlotFileKeepingItsPermissions) {
  ScratchDir dir;
  testkit::write_file("treefile", good_tree);
  testkit::copy_shipped_font();
  testkit::write_file("plotfile", old_plot);
  ASSERT_EQ(chmod("plotfile", 0604), 0);
  const std::set<std::string> before = folder_names();
  ASSERT_EQ(run_program_here("L\nN\nY\n"), 0) << testkit::read_file("console.out");
  EXPECT_EQ(testkit::read_file("plotfile").rfind("%!PS-Adobe-2.0 EPSF-2.0\n", 0), 0u);
  struct stat st {};
  ASSERT_EQ(stat("plotfile", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  std::set<std::string> after = folder_names();
  after.erase("answers.in");
  after.erase("console.out");
  EXPECT_EQ(after, before);
}

// A plot file that is a device is written directly, and a write it refuses
// stops the run naming the plot file and the reason.
TEST(FailedWrite, IsReportedNamingThePlotFileAndTheReason) {
  struct Case {
    const char* what;
    const char* device_letter;
    const char* reason;
  };
  const Case cases[] = {{"PostScript", "L", "No space left on device"},
                        {"PICT", "M", "No space left on device"},
                        {"a printer stream", "H", "No space left on device"}};
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "this system has no /dev/full";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    testkit::write_file("treefile", good_tree);
    testkit::copy_shipped_font();
    ASSERT_EQ(symlink("/dev/full", "plotfile"), 0);
    const int status = run_program_here(std::string(c.device_letter) + "\nN\nY\n");
    const std::string console = testkit::read_file("console.out");
    EXPECT_NE(status, 0) << console;
    EXPECT_NE(console.find(std::string("\nCannot write the plot file plotfile: ") + c.reason +
                           ".\n"),
              std::string::npos)
        << console;
    EXPECT_EQ(console.find("Finished."), std::string::npos) << console;
  }
}

// A PICT sent through a pipe is byte for byte the PICT written to a file:
// its size word is right and nothing is added at the end.
TEST(PictIntoAPipe, IsTheSamePictureAsIntoAFile) {
  ScratchDir dir;
  testkit::write_file("treefile", wide_tree(5000));  // more than a megabyte of picture
  testkit::copy_shipped_font();
  ASSERT_EQ(run_program_here("M\nN\nY\n"), 0) << testkit::read_file("console.out");
  const std::string into_file = testkit::read_file("plotfile");
  ASSERT_GT(into_file.size(), 2u << 20);
  ASSERT_EQ(unlink("plotfile"), 0);
  // The plot file is the write end of a pipe: descriptor 3, which the
  // shell makes a copy of the pipe into cat.
  ASSERT_EQ(symlink("/dev/fd/3", "plotfile"), 0);
  testkit::write_file("answers.in", "M\nN\nY\n");
  const std::string exe = testkit::binary_dir() + "/treeplot";
  ASSERT_EQ(testkit::run_command("{ " + exe + " < answers.in 3>&1 > console.out; } | cat > piped"),
            0);
  EXPECT_NE(testkit::read_file("console.out").find("Finished."), std::string::npos);
  const std::string piped = testkit::read_file("piped");
  EXPECT_EQ(piped.size(), into_file.size());
  EXPECT_TRUE(piped == into_file) << "the piped picture differs from the file";
  // The size word counts from itself to the end, low 16 bits.
  const std::size_t size = (into_file.size() - 512) & 0xFFFF;
  EXPECT_EQ(static_cast<unsigned char>(piped[512]), size >> 8);
  EXPECT_EQ(static_cast<unsigned char>(piped[513]), size & 0xFF);
}

// The plot-file prompt refuses the tree file and the font file under any
// name (a link, a second name), and each input's prompt refuses the plot
// file; the input keeps its bytes and the run goes on with another name.
TEST(SameFile, InputFilesAndThePlotFileAreRefusedForEachOther) {
  struct Case {
    const char* what;
    const char* setup;  // shell commands in the scratch folder
    const char* answers;
    const char* refusal;
    const char* kept;  // the input that must be unchanged
  };
  const Case cases[] = {
      {"the tree file through a link", "ln -s treefile plotfile", "other\nL\nN\nY\n",
       "treeplot: can't write plotfile: it is the tree file\nPlease enter a new filename>",
       "treefile"},
      {"the font file under a second name", "ln fontfile plotfile", "other\nL\nN\nY\n",
       "treeplot: can't write plotfile: it is the font file\nPlease enter a new filename>",
       "fontfile"},
      {"the tree file typed after a folder", "mkdir plotfile", "treefile\nother\nL\nN\nY\n",
       "treeplot: can't write plotfile\nPlease enter a new filename>"
       "treeplot: can't write treefile: it is the tree file\nPlease enter a new filename>",
       "treefile"},
      {"the plot file at the tree prompt", "mv treefile tree2 && echo old > other",
       "other\nother\ntree2\nL\nN\nY\n",
       "treeplot:  can't read treefile\nPlease enter a new filename>"
       "treeplot:  can't read other: it is the plot file\nPlease enter a new filename>",
       "tree2"},
      {"the plot file at the font prompt", "mv fontfile font2 && echo old > other",
       "other\nother\nfont2\nL\nN\nY\n",
       "treeplot:  can't read fontfile\nPlease enter a new filename>"
       "treeplot:  can't read other: it is the plot file\nPlease enter a new filename>",
       "font2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    testkit::write_file("treefile", good_tree);
    testkit::copy_shipped_font();
    ASSERT_EQ(testkit::run_command(c.setup), 0);
    const std::string kept_before = testkit::read_file(c.kept);
    if (std::string(c.what).find("prompt") != std::string::npos) {
      // "plotfile" cannot be written, so "other" is answered as the plot
      // file, then offered again as the input.
      ASSERT_EQ(mkdir("plotfile", 0755), 0);
    }
    ScriptedConsole io(c.answers);
    EXPECT_EQ(treeplot::run_program(io.console, "treeplot"), 0) << io.text();
    EXPECT_NE(io.text().find(c.refusal), std::string::npos) << io.text();
    EXPECT_EQ(testkit::read_file(c.kept), kept_before);
    EXPECT_EQ(testkit::read_file("other").rfind("%!PS-Adobe-2.0 EPSF-2.0\n", 0), 0u);
  }
}

// A folder that takes no new file, holding a plot file that may be written:
// the file is written in place, but only when the run has succeeded. A run
// that stops leaves it as it was; a finished one leaves exactly the new
// plot, however much longer the old file was. (As root the program runs as
// "nobody", for whom the folder's permissions hold.)
TEST(PlotFileInPlace, WrittenOnlyWhenTheRunSucceeds) {
  ScratchDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string exe = testkit::binary_dir() + "/treeplot";
  std::string as_user;
  if (geteuid() == 0) {
    if (!testkit::have_program("setpriv")) GTEST_SKIP() << "setpriv is missing";
    as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups -- ";
  }
  const std::string old_bytes(300000, 'x');  // longer than any plot below
  struct Case {
    const char* what;
    const char* answers;
    bool finishes;
  };
  const Case cases[] = {
      {"PostScript", "L\nN\nY\n", true},
      {"PICT, whose size word is patched", "M\nN\nY\n", true},
      {"a raster printer", "E\nN\nY\n", true},
      {"end of console input", "L\nN\n", false},
      {"a drawing too big for the file", "H\nN\n6\n1e300\nY\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The plot of a run in an ordinary folder, to compare with.
    testkit::run_command("rm -rf ro ref && mkdir ro ref");
    for (const char* folder : {"ro", "ref"}) {
      testkit::write_file(std::string(folder) + "/treefile", good_tree);
      testkit::copy_shipped_font(folder);
    }
    testkit::write_file("answers.in", c.answers);
    testkit::run_command("cd ref && " + exe + " < ../answers.in > /dev/null");
    testkit::write_file("ro/plotfile", old_bytes);
    ASSERT_EQ(chmod("ro/plotfile", 0666), 0);
    ASSERT_EQ(chmod("ro", 0555), 0);
    std::string console;
    const int status = testkit::run_command(
        "cd ro && " + as_user + exe + " < ../answers.in", &console);
    ASSERT_EQ(chmod("ro", 0755), 0);
    std::string left;
    testkit::run_command("ls -A ro", &left);
    EXPECT_EQ(left, "fontfile\nplotfile\ntreefile\n");
    if (c.finishes) {
      EXPECT_EQ(status, 0) << console;
      const std::string plot = testkit::read_file("ro/plotfile");
      EXPECT_EQ(plot.size(), testkit::read_file("ref/plotfile").size());
      EXPECT_TRUE(plot == testkit::read_file("ref/plotfile"));
    } else {
      EXPECT_NE(status, 0) << console;
      EXPECT_EQ(console.find("Finished."), std::string::npos) << console;
      EXPECT_TRUE(testkit::read_file("ro/plotfile") == old_bytes);
    }
  }
}

// A plot file written in place holds its new bytes only up to a bound
// (FileSink::in_place_hold, 16 MiB): a plot larger than that (50,000 tips
// of PostScript, about 100 MB) is written over the old bytes as it comes,
// so the run needs no memory of the plot's size, and the file ends as the
// same plot made in an ordinary folder. A run that fails after it has
// begun to write says that the file is left incomplete. (As root the
// program runs as "nobody", for whom the folder's permissions hold.)
TEST(PlotFileInPlace, ALargePlotIsStreamedWithItsMemoryBounded) {
  if (built_with_address_sanitizer()) GTEST_SKIP() << "the sanitizer's memory hides the plot's";
  if (access("/usr/bin/time", X_OK) != 0) GTEST_SKIP() << "/usr/bin/time is missing (package time)";
  ScratchDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string exe = testkit::binary_dir() + "/treeplot";
  std::string as_user;
  if (geteuid() == 0) {
    if (!testkit::have_program("setpriv")) GTEST_SKIP() << "setpriv is missing";
    as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups -- ";
  }
  testkit::run_command("mkdir ro ref");
  for (const char* folder : {"ro", "ref"}) {
    testkit::write_file(std::string(folder) + "/treefile", wide_tree(50000));
    testkit::copy_shipped_font(folder);
  }
  testkit::write_file("answers.in", "L\nN\nY\n");
  testkit::run_command("cd ref && " + exe + " < ../answers.in > /dev/null");
  const std::string reference = testkit::read_file("ref/plotfile");
  ASSERT_GT(reference.size(), std::size_t{64} << 20);
  testkit::run_command("rm -rf ref");
  testkit::write_file("ro/plotfile", "an earlier plot\n");
  ASSERT_EQ(chmod("ro/plotfile", 0666), 0);
  ASSERT_EQ(chmod("ro", 0555), 0);
  std::string console;
  const int status = testkit::run_command(
      "cd ro && /usr/bin/time -f 'peak %M kB' -o ../rss.out " + as_user + exe + " < ../answers.in",
      &console);
  EXPECT_EQ(status, 0) << console;
  std::string left;
  testkit::run_command("ls -A ro", &left);
  EXPECT_EQ(left, "fontfile\nplotfile\ntreefile\n");
  const std::string plot = testkit::read_file("ro/plotfile");
  EXPECT_EQ(plot.size(), reference.size());
  EXPECT_TRUE(plot == reference) << "the plot written in place differs";
  // Holding the whole plot would take more than its size; the run takes far
  // less than that (the tree, the 16 MiB held at first, the buffers).
  const std::string rss = testkit::read_file("rss.out");
  const long peak_kb = std::stol(rss.substr(rss.find("peak ") + 5));
  EXPECT_LT(static_cast<double>(peak_kb) * 1024.0, 0.75 * static_cast<double>(reference.size()))
      << rss;

  // The same run with a file-size limit that stops it halfway: the file
  // has begun to change, and the message says so.
  testkit::write_file("answers.in", "L\nN\nY\n");
  ASSERT_EQ(chmod("ro", 0755), 0);
  testkit::write_file("ro/plotfile", "an earlier plot\n");
  ASSERT_EQ(chmod("ro/plotfile", 0666), 0);
  ASSERT_EQ(chmod("ro", 0555), 0);
  const int stopped = testkit::run_command(
      "cd ro && ulimit -f 65536 && " + as_user + exe + " < ../answers.in", &console);
  ASSERT_EQ(chmod("ro", 0755), 0);
  EXPECT_NE(stopped, 0) << console;
  EXPECT_NE(console.find("Cannot write the plot file plotfile: File too large."), std::string::npos)
      << console;
  EXPECT_NE(console.find("plotfile is left incomplete: its folder takes no new file, so it was "
                         "being written in place."),
            std::string::npos)
      << console;
  EXPECT_EQ(console.find("Finished."), std::string::npos) << console;
}

// A run ended by a signal while it waits at a question removes its
// temporary file and leaves the earlier plot file as it was; it still ends
// by that signal. Every signal whose default ends the process counts: the
// common stops, a closed pipe, the file-size and CPU limits, the timers,
// the user signals, a fault, a real-time signal. The program is started
// with every signal at its default action (a shell starts its background
// commands with SIGINT and SIGQUIT ignored),
// as an ignored signal is rightly left ignored.
TEST(StoppedRun, ASignalRemovesTheTemporaryFile) {
  const std::string exe = testkit::binary_dir() + "/treeplot";
  struct Case {
    const char* name;
    int number;
    // The program ignores SIGXFSZ on purpose: past a file-size limit its
    // write fails and it says so (see KeepsTheEarlierPlotFileByteForByte).
    // Sent by hand, the signal changes nothing; the run ends at the end of
    // its console input, also without its temporary file.
    bool ends_the_run = true;
  };
  const Case cases[] = {{"TERM", SIGTERM}, {"HUP", SIGHUP},       {"INT", SIGINT},
                        {"QUIT", SIGQUIT}, {"PIPE", SIGPIPE},     {"ALRM", SIGALRM},
                        {"USR1", SIGUSR1}, {"USR2", SIGUSR2},     {"XFSZ", SIGXFSZ, false},
                        {"XCPU", SIGXCPU}, {"VTALRM", SIGVTALRM}, {"PROF", SIGPROF},
                        {"SEGV", SIGSEGV}, {"BUS", SIGBUS},       {"RTMIN+3", SIGRTMIN + 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.number == SIGSEGV || c.number == SIGBUS) {
      if (built_with_address_sanitizer()) continue;  // the sanitizer handles the faults itself
    }
    ScratchDir dir;
    testkit::write_file("treefile", good_tree);
    testkit::copy_shipped_font();
    testkit::write_file("plotfile", old_plot);
    const std::set<std::string> before = folder_names();
    // The program reads a FIFO that is kept open, so it waits at the
    // settings menu with its temporary file made; then the signal comes.
    const std::string script =
        "ulimit -c 0; mkfifo in.fifo; (env --default-signal " + exe +
        " < in.fifo > console.out 2>&1 & echo $! > pid.out; wait $!; echo $? > status.out) & "
        "exec 3> in.fifo; printf 'L\\nN\\n' >&3; "
        "for i in $(seq 100); do ls -A | grep -q '^.plotfile.treeplot-' && break; sleep 0.05; "
        "done; "
        "ls -A > during.out; kill -" +
        std::to_string(c.number) + " $(cat pid.out); exec 3>&-; wait";
    testkit::run_command(script);
    EXPECT_NE(testkit::read_file("during.out").find(".plotfile.treeplot-"), std::string::npos)
        << testkit::read_file("during.out");
    const int status = std::stoi(testkit::read_file("status.out"));
    EXPECT_EQ(status, c.ends_the_run ? 128 + c.number : 1);
    EXPECT_EQ(testkit::read_file("plotfile"), old_plot);
    std::set<std::string> after = folder_names();
    for (const char* ours : {"in.fifo", "console.out", "pid.out", "status.out", "during.out"}) {
      after.erase(ours);
    }
    EXPECT_EQ(after, before);
  }
}

}  // namespace
