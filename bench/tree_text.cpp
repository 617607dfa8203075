// Builds benchmark trees by joining groups of text, bottom up, so that no
// shape (not even the ladder) needs a recursive walk.
#include "tree_text.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace bench {

bool parse_shape(const char* name, TreeShape* shape) {
  if (std::strcmp(name, "random") == 0) *shape = TreeShape::random;
  else if (std::strcmp(name, "balanced") == 0) *shape = TreeShape::balanced;
  else if (std::strcmp(name, "ladder") == 0) *shape = TreeShape::ladder;
  else return false;
  return true;
}

namespace {

std::string with_length(std::string group, std::mt19937& rng) {
  std::uniform_real_distribution<double> length(0.01, 1.0);
  char buf[32];
  std::snprintf(buf, sizeof buf, ":%.4f", length(rng));
  group += buf;
  return group;
}

std::string joined(std::string a, std::string b, std::mt19937& rng) {
  std::string g;
  g.reserve(a.size() + b.size() + 24);
  g += '(';
  g += with_length(std::move(a), rng);
  g += ',';
  g += with_length(std::move(b), rng);
  g += ')';
  return g;
}

}  // namespace

std::string make_tree_text(long tips, TreeShape shape, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::string> groups;
  groups.reserve(static_cast<size_t>(tips));
  for (long i = 1; i <= tips; ++i) groups.push_back("t" + std::to_string(i));

  switch (shape) {
    case TreeShape::random:
      while (groups.size() > 1) {
        std::uniform_int_distribution<size_t> pick(0, groups.size() - 1);
        size_t i = pick(rng), j = pick(rng);
        while (j == i) j = pick(rng);
        std::string g = joined(std::move(groups[i]), std::move(groups[j]), rng);
        // Put the new group in i's place and drop j by moving the last in.
        groups[i] = std::move(g);
        if (j != groups.size() - 1) groups[j] = std::move(groups.back());
        groups.pop_back();
      }
      break;
    case TreeShape::balanced:
      while (groups.size() > 1) {
        std::vector<std::string> next;
        next.reserve(groups.size() / 2 + 1);
        for (size_t i = 0; i + 1 < groups.size(); i += 2)
          next.push_back(joined(std::move(groups[i]), std::move(groups[i + 1]), rng));
        if (groups.size() % 2 == 1) next.push_back(std::move(groups.back()));
        groups = std::move(next);
      }
      break;
    case TreeShape::ladder: {
      // (((t1,t2),t3),t4): all the opening parentheses first, then each tip
      // closes one group; joining strings would copy the growing text N times.
      std::string text(groups.size() - 1, '(');
      text += with_length(std::move(groups[0]), rng);
      for (size_t i = 1; i < groups.size(); ++i) {
        text += ',';
        text += with_length(std::move(groups[i]), rng);
        text += ')';
        if (i + 1 < groups.size()) text = with_length(std::move(text), rng);
      }
      groups.assign(1, std::move(text));
      break;
    }
  }
  return groups.front() + ";\n";
}

}  // namespace bench
