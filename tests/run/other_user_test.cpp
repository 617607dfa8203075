// The plot file against another user of the machine: someone who may write
// the plot file's folder, or who tries to read the plot while it is being
// made. These run the program as root with the other user as "nobody"
// (uid 65534, through setpriv); elsewhere there is no second user to be, and
// they are skipped with a message.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "testkit.h"

namespace {

using testkit::ScratchDir;

const char* const good_tree =
    "((Homo:0.21,Pan:0.23):0.32,(Gorilla:0.48,Pongo:0.61):0.09,Mus:1.02);\n";

// The command prefix that runs a command as the other user, or "" when this
// process cannot become one.
std::string as_other_user() {
  if (geteuid() != 0 || !testkit::have_program("setpriv")) return "";
  return "setpriv --reuid=65534 --regid=65534 --clear-groups -- ";
}

#define NEED_OTHER_USER()                                                                       \
  if (as_other_user().empty())                                                                  \
  GTEST_SKIP() << "needs root and setpriv to act as a second user (uid 65534); run as root to " \
                  "check this"

// A folder everyone may write and that is not sticky (mode 0777): anyone
// may rename or replace any name in it. The run waits at the settings menu
// with its temporary plot file made; the other user then renames that file
// away and puts a link to root's private file under its name. A binary
// device (PICT) starts its plot by emptying the plot file: through the link
// that would empty and overwrite root's file, and the move at the end would
// leave the link as the plot file. The run must write only its own file and
// must not put the other user's link in the plot file's place.
TEST(OtherUser, CannotRedirectThePlotThroughTheTemporaryName) {
  NEED_OTHER_USER();
  ScratchDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string secret = "root's private bytes\n";
  testkit::write_file("secret", secret);
  ASSERT_EQ(chmod("secret", 0600), 0);
  ASSERT_EQ(mkdir("shared", 0777), 0);
  ASSERT_EQ(chmod("shared", 0777), 0);
  testkit::write_file("shared/treefile", good_tree);
  testkit::copy_shipped_font("shared");
  testkit::write_file("shared/plotfile", "an earlier plot\n");
  const std::string exe = testkit::binary_dir() + "/treeplot";
  const std::string script =
      "mkfifo in.fifo; (cd shared && " + exe +
      " < ../in.fifo > ../console.out 2>&1; echo $? > ../status.out) & "
      "exec 3> in.fifo; printf 'M\\nN\\n' >&3; "
      "for i in $(seq 200); do ls -A shared | grep -q '^.plotfile.treeplot-' && break; sleep 0.05; "
      "done; "
      "t=$(ls -A shared | grep '^.plotfile.treeplot-'); " +
      as_other_user() + "sh -c \"mv shared/$t shared/stolen && ln -s ../secret shared/$t\"; " +
      "ls -lA shared > during.out; printf 'Y\\n' >&3; exec 3>&-; wait";
  testkit::run_command(script);
  ASSERT_NE(testkit::read_file("during.out").find("-> ../secret"), std::string::npos)
      << "the other user could not put the link in place:\n"
      << testkit::read_file("during.out");
  const std::string console = testkit::read_file("console.out");
  EXPECT_TRUE(testkit::read_file("secret") == secret) << "root's file was overwritten\n" << console;
  struct stat st {};
  ASSERT_EQ(lstat("shared/plotfile", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "the plot file was replaced by the other user's link";
  // The run says the temporary file was taken from it, and reports no
  // success over a file it did not write.
  EXPECT_NE(std::stoi(testkit::read_file("status.out")), 0) << console;
  EXPECT_EQ(console.find("Finished."), std::string::npos) << console;
  EXPECT_NE(console.find("was replaced by another file"), std::string::npos) << console;
  EXPECT_TRUE(testkit::read_file("shared/plotfile") == "an earlier plot\n")
      << "the earlier plot file was changed";
}

// A plot meant to be private (an earlier plot file of mode 0600): its
// temporary file is made readable by its owner alone, so another user who
// opens it the very moment it appears (a preloaded watcher in the run,
// before the run can change the file's mode) is refused. The same for the
// dialogue and for the command line; a new plot file gets the umask's mode
// only when the run has it.
TEST(OtherUser, CannotOpenThePlotOfAPrivateFileWhileItIsMade) {
  NEED_OTHER_USER();
  ScratchDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  testkit::write_file("treefile", good_tree);
  testkit::copy_shipped_font();
  struct Case {
    const char* what;
    const char* run;  // after the program's path
    bool earlier;     // an earlier private plot file is there
    unsigned mode;    // the plot file's mode at the end
  };
  const Case cases[] = {
      {"the dialogue", " < answers.in > console.out 2>&1", true, 0600},
      {"the command line", " treefile --look classic -o plotfile > console.out 2>&1", true, 0600},
      {"a new plot file", " treefile --look classic -o plotfile > console.out 2>&1", false, 0644},
  };
  testkit::write_file("answers.in", "L\nN\nY\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    unlink("plotfile");
    if (c.earlier) {
      testkit::write_file("plotfile", "a private plot\n");
      ASSERT_EQ(chmod("plotfile", 0600), 0);
    }
    unlink("peek.log");
    const std::string command =
        "umask 022; TREEPLOT_PEEK_LOG=$PWD/peek.log LD_PRELOAD=" + std::string(PEEK_AT_CREATION) +
        " ASAN_OPTIONS=verify_asan_link_order=0 " + testkit::binary_dir() + "/treeplot" + c.run;
    EXPECT_EQ(testkit::run_command(command), 0) << testkit::read_file("console.out");
    const std::string log = testkit::read_file("peek.log");
    EXPECT_NE(log.find("refused "), std::string::npos) << log;
    EXPECT_NE(log.find(".plotfile.treeplot-"), std::string::npos) << log;
    EXPECT_EQ(log.find("readable"), std::string::npos) << log;
    struct stat st {};
    ASSERT_EQ(stat("plotfile", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(testkit::read_file("plotfile").rfind("%!PS-Adobe-2.0 EPSF-2.0\n", 0), 0u);
  }
}

}  // namespace
