// Tree texts of a given size and shape for the benchmarks.
#pragma once

#include <string>

namespace bench {

enum class TreeShape { random, balanced, ladder };

bool parse_shape(const char* name, TreeShape* shape);

// The tree with tips t1..t<tips> and a length on every branch, ending in
// ";\n". The same tips, shape and seed always give the same text.
std::string make_tree_text(long tips, TreeShape shape, unsigned seed);

}  // namespace bench
