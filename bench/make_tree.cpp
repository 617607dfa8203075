// Writes a rooted tree of N tips in the parenthesised notation, for the
// benchmarks: tips t1..tN, every branch with a length.
//
//   make_tree N [random|balanced|ladder] [seed]     (tree on standard output)
//
// random: pairs picked at random are joined until one group is left (a
// tree of logarithmic depth on average); balanced: neighbours joined level
// by level; ladder: each tip joined to the group so far (depth N, the shape
// that breaks a recursive walk).
#include "tree_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s N [random|balanced|ladder] [seed]\n", argv[0]);
    return 2;
  }
  const long tips = std::strtol(argv[1], nullptr, 10);
  const char* shape_name = argc > 2 ? argv[2] : "random";
  const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1u;
  bench::TreeShape shape;
  if (!bench::parse_shape(shape_name, &shape) || tips < 1) {
    std::fprintf(stderr, "%s: bad tip count or shape\n", argv[0]);
    return 2;
  }
  const std::string text = bench::make_tree_text(tips, shape, seed);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
