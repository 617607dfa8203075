#include <gtest/gtest.h>
#include "testkit.h"
#include "tree/reader.h"
TEST(Reader, Smoke) {
  treeplot::Tree t;
  std::FILE* f = testkit::text_stream("((A,B),C);\n");
  treeplot::read_tree(t, f, "treefile");
  std::fclose(f);
  EXPECT_EQ(t.node_count, 5);
}
