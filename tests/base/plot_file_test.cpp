// The plot file's temporary file, its checked closing and moving, and the
// file sink over a pipe.
#include "base/plot_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "base/console.h"
#include "base/files.h"
#include "base/sink.h"
#include "base/stop.h"
#include "testkit.h"

namespace {

using testkit::ScratchDir;
using testkit::ScriptedConsole;

// The iterator leaves out the entries for the folder itself and its parent but does count hidden
// names, so a temporary file is noticed whatever it is called. An empty folder gives 0.
std::size_t names_in_folder() {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("."),
                                                std::filesystem::directory_iterator()));
}

void open_default(treeplot::RunFiles& files, ScriptedConsole& io) {
  treeplot::open_plot_file(io.console, files, "plotfile", "treeplot", {});
}

TEST(PlotFile, AnEarlierFileIsUntouchedUntilTheRunFinishes) {
  ScratchDir dir;
  testkit::write_file("plotfile", "old");
  ScriptedConsole io;
  treeplot::RunFiles files;
  open_default(files, io);
  std::fputs("new drawing", files.plot_file);
  // Pushes the text out of the stream's buffer first; otherwise the old contents could still be
  // there merely because nothing had been written yet.
  std::fflush(files.plot_file);
  EXPECT_EQ(testkit::read_file("plotfile"), "old");
  EXPECT_EQ(names_in_folder(), 2u);  // the plot file and its temporary file
  treeplot::finish_plot_file(files);
  EXPECT_EQ(testkit::read_file("plotfile"), "new drawing");
  EXPECT_EQ(names_in_folder(), 1u);
}

TEST(PlotFile, AStopRemovesTheTemporaryFileAndLeavesNoNewFile) {
  ScratchDir dir;
  {
    // The inner block ends without finish_plot_file, as when an exception unwinds the run, so the
    // cleanup rests on the destructor of RunFiles alone. Afterwards neither a temporary file nor a
    // plotfile may exist.
    ScriptedConsole io;
    treeplot::RunFiles files;
    open_default(files, io);
    std::fputs("half a drawing", files.plot_file);
  }  // the run stopped: RunFiles goes out of scope
  EXPECT_EQ(names_in_folder(), 0u);
}

TEST(PlotFile, ALinkKeepsPointingAtTheFileItReplaces) {
  ScratchDir dir;
  ASSERT_EQ(mkdir("sub", 0755), 0);
  testkit::write_file("sub/real", "old");
  ASSERT_EQ(symlink("sub/real", "plotfile"), 0);
  ScriptedConsole io;
  treeplot::RunFiles files;
  open_default(files, io);
  std::fputs("new", files.plot_file);
  treeplot::finish_plot_file(files);
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it and report the target. A move onto
  // the name "plotfile" would have put a plain file in the link's place.
  ASSERT_EQ(lstat("plotfile", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(testkit::read_file("sub/real"), "new");
}

TEST(PlotFile, AFolderThatTakesNoNewFileIsAskedAgain) {
  ScratchDir dir;
  ScriptedConsole io("ok\n");
  treeplot::RunFiles files;
  treeplot::open_plot_file(io.console, files, "no/such/folder/plotfile", "treeplot", {});
  EXPECT_EQ(io.text(),
            "treeplot: can't write no/such/folder/plotfile\nPlease enter a new filename>");
  // The name kept is the one that was finally opened, since later messages and the final move
  // depend on it.
  EXPECT_EQ(files.plot_file_name, "ok");
}

// A plot-file name as long as the folder allows (255 bytes here), or
// nearly: the temporary file beside it has a name cut short to fit, and the
// plot reaches the long name. A name cut in the middle of a UTF-8
// character keeps the character whole or leaves it out.
TEST(PlotFile, ANameAsLongAsTheFolderAllowsIsWritten) {
  std::string accented;  // é, two bytes each: a cut at an odd or an even place, one of the two
  for (int i = 0; i < 127; ++i) accented += "\xc3\xa9";
  const std::string names[] = {std::string(250, 'p'), std::string(255, 'q'), accented + "x",
                               "y" + accented, std::string(1, 't')};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    for (const bool earlier : {false, true}) {
      ScratchDir dir;
      if (earlier) testkit::write_file(name, "old");
      ScriptedConsole io;
      treeplot::RunFiles files;
      treeplot::open_plot_file(io.console, files, name, "treeplot", {});
      EXPECT_EQ(io.text(), "");
      ASSERT_NE(files.plot_file, nullptr);
      EXPECT_FALSE(files.plot_temp_name.empty());
      const std::string temp = files.plot_temp_name.substr(files.plot_temp_name.rfind('/') + 1);
      EXPECT_LE(temp.size(), 255u);
      EXPECT_EQ(temp.find("\xc3."), std::string::npos) << "a character cut in two";
      std::fputs("new", files.plot_file);
      treeplot::finish_plot_file(files);
      EXPECT_EQ(testkit::read_file(name), "new");
      EXPECT_EQ(names_in_folder(), 1u);
    }
  }
}

// A batch's new plot file is made with no name and named only when it is
// finished: nothing is seen in the folder while it is written, a stop
// leaves nothing, and a name taken meanwhile is replaced as a move
// replaces it (a folder put there meanwhile stops the run, naming the
// plot file, with no hidden file left behind).
TEST(NamelessPlotFile, IsNamedOnlyWhenFinished) {
  enum class Meanwhile { nothing, stop, file, folder };
  struct Case {
    const char* what;
    Meanwhile meanwhile;
    const char* content;  // the plot file's bytes at the end; null: none
    const char* reason;   // the stop's reason at the end; null: none
    std::size_t names;    // names in the folder at the end
  };
  const Case cases[] = {
      {"finished", Meanwhile::nothing, "new drawing", nullptr, 1},
      {"stopped", Meanwhile::stop, nullptr, nullptr, 0},
      {"a file made under its name meanwhile", Meanwhile::file, "new drawing", nullptr, 1},
      {"a folder made under its name meanwhile", Meanwhile::folder, nullptr, "Is a directory", 1},
  };
  const mode_t mask = ::umask(022);
  ::umask(mask);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    ScriptedConsole io;
    treeplot::RunFiles files;
    files.nameless_new_file = true;
    open_default(files, io);
    ASSERT_NE(files.plot_file, nullptr);
    if (!files.plot_nameless) GTEST_SKIP() << "this folder's file system makes no nameless file";
    EXPECT_TRUE(files.plot_temp_name.empty());
    std::fputs("new drawing", files.plot_file);
    std::fflush(files.plot_file);
    EXPECT_EQ(names_in_folder(), 0u);
    if (c.meanwhile == Meanwhile::file) testkit::write_file("plotfile", "someone else's");
    if (c.meanwhile == Meanwhile::folder) {
      ASSERT_EQ(mkdir("plotfile", 0755), 0);
      testkit::write_file("plotfile/inside", "x");
    }
    if (c.meanwhile != Meanwhile::stop) {
      try {
        treeplot::finish_plot_file(files);
        EXPECT_EQ(c.reason, nullptr) << "the end did not fail";
      } catch (const treeplot::RunStop& stop) {
        ASSERT_NE(c.reason, nullptr) << stop.message;
        EXPECT_NE(
            stop.message.find(std::string("Cannot write the plot file plotfile: ") + c.reason),
            std::string::npos)
            << stop.message;
      }
    }
    files.close_all();
    EXPECT_EQ(names_in_folder(), c.names);
    if (c.content != nullptr) {
      EXPECT_EQ(testkit::read_file("plotfile"), c.content);
      struct stat st {};
      ASSERT_EQ(stat("plotfile", &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
    }
  }
}

// An earlier plot file is replaced the usual way (a hidden temporary file
// moved onto it), keeping its permissions, even when nameless files are
// asked for.
TEST(NamelessPlotFile, AnEarlierFileIsReplacedThroughANamedTemporary) {
  ScratchDir dir;
  testkit::write_file("plotfile", "old");
  ASSERT_EQ(chmod("plotfile", 0640), 0);
  ScriptedConsole io;
  treeplot::RunFiles files;
  files.nameless_new_file = true;
  open_default(files, io);
  EXPECT_FALSE(files.plot_nameless);
  EXPECT_FALSE(files.plot_temp_name.empty());
  std::fputs("new", files.plot_file);
  treeplot::finish_plot_file(files);
  EXPECT_EQ(testkit::read_file("plotfile"), "new");
  struct stat st {};
  ASSERT_EQ(stat("plotfile", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(names_in_folder(), 1u);
}

// Each failure at the end is the run's failure, naming the plot file.
TEST(PlotFile, FailuresAtTheEndStopTheRunNamingThePlotFile) {
  struct Case {
    const char* what;
    const char* name;
    const char* reason;
  };
  const Case cases[] = {
      {"the final flush into a full device", "/dev/full", "No space left on device"},
      {"the move onto a folder made meanwhile", "plotfile", "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Some systems have no /dev/full, or do not let it be written; the case is passed over there.
    if (std::string(c.name) == "/dev/full" && access("/dev/full", W_OK) != 0) continue;
    ScratchDir dir;
    ScriptedConsole io;
    treeplot::RunFiles files;
    treeplot::open_plot_file(io.console, files, c.name, "treeplot", {});
    // The text is short enough to stay in the stream's buffer, so the full device is noticed only
    // when finish_plot_file flushes.
    std::fputs("bytes still in the stream's buffer", files.plot_file);
    if (std::string(c.name) == "plotfile") {
      // The folder appears after the open, so opening succeeds and only the final move can fail.
      // The file inside keeps the folder from being empty.
      ASSERT_EQ(mkdir("plotfile", 0755), 0);
      testkit::write_file("plotfile/inside", "x");
    }
    try {
      treeplot::finish_plot_file(files);
      ADD_FAILURE() << "the end did not fail";
    } catch (const treeplot::RunStop& stop) {
      EXPECT_NE(stop.message.find(std::string("Cannot write the plot file ") + c.name + ": "),
                std::string::npos)
          << stop.message;
      EXPECT_NE(stop.status, 0);
    }
    // Closing comes before the count, so the check sees what is left once everything has been
    // released.
    files.close_all();
    if (std::string(c.name) == "plotfile") {
      EXPECT_EQ(names_in_folder(), 1u);  // the folder alone: no temporary file
    }
  }
}

// A sink over a pipe cannot seek back; once a device says it will patch,
// every byte is held so the patch lands before any byte leaves.
TEST(FileSinkOverAPipe, HoldsEverythingForAPatchAndOtherwisePatchesNothing) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept for the patch" : "not kept");
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::FILE* w = fdopen(ends[1], "w");
    std::FILE* r = fdopen(ends[0], "r");
    ASSERT_NE(w, nullptr);
    ASSERT_NE(r, nullptr);
    // 1572864 bytes, which is also far more than a pipe holds.
    const std::size_t big = (std::size_t{3} << 20) / 2;  // more than the sink buffers
    std::string got;
    {
      treeplot::FileSink sink(w, "plotfile");
      if (keep) sink.keep_for_patch();
      sink.write("AB");
      // The reader has to be running before the large write. With nobody emptying the pipe, that
      // write would block for good.
      std::thread reader([&] {
        char buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, r)) > 0) got.append(buf, n);
      });
      sink.write(std::string(big, 'x'));
      // The patch succeeds only if the sink was told beforehand to keep its bytes. Otherwise it
      // returns false and the first two bytes must arrive as they were written.
      EXPECT_EQ(sink.patch(0, "CD", 2), keep);
      sink.flush();
      // Closing the write end is what gives the reader its end of input; joining first would wait
      // forever.
      std::fclose(w);
      reader.join();
    }
    std::fclose(r);
    ASSERT_EQ(got.size(), big + 2);  // nothing written twice, nothing added
    EXPECT_EQ(got.substr(0, 2), keep ? "CD" : "AB");
  }
}

}  // namespace
