// The tree reader against input that is not a tree file at all: a folder
// opened as one.
#include "tree/reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "base/stop.h"
#include "run/driver.h"
#include "testkit.h"
#include "tree/tree.h"

namespace {

using testkit::read_tree_text;
using testkit::ScratchDir;
using testkit::ScriptedConsole;
using treeplot::RunStop;
using treeplot::Tree;

// A folder opens for reading but every read fails. That is a read error,
// not a tree that ends too soon.
TEST(ReaderFaults, FolderAsTreeFileIsAReadError) {
  ScratchDir dir;
  ASSERT_EQ(mkdir("trees", 0755), 0);
  std::FILE* f = std::fopen("trees", "r");
  ASSERT_NE(f, nullptr);
  Tree t;
  try {
    treeplot::read_tree(t, f, "trees");
    ADD_FAILURE() << "a folder read as a tree";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.message,
              "\nCannot read the tree file trees: Is a directory; nothing has been drawn.\n");
    EXPECT_NE(stop.status, 0);
  }
  std::fclose(f);
}

TEST(ReaderFaults, FolderAsTreeFileStopsTheRunBeforeTheFont) {
  ScratchDir dir;
  ASSERT_EQ(mkdir("treefile", 0755), 0);
  testkit::copy_shipped_font();
  ScriptedConsole io("L\nN\nY\n");
  EXPECT_NE(treeplot::run_program(io.console, "treeplot"), 0);
  EXPECT_EQ(io.text(),
            "TREEPLOT from ARBORA version 2.108k\n"
            "Reading tree ... \n"
            "\nCannot read the tree file treefile: Is a directory; nothing has been drawn.\n");
  EXPECT_EQ(testkit::read_file("plotfile"), "");
}

}  // namespace
