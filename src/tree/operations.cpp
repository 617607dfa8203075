// Tree operations on a flat copy of the tree (parent and children by
// number), rebuilt into records when done: the record links stay the reader's
// business, and every operation is a few lines over plain vectors.
#include "tree/operations.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "tree/tree.h"

namespace treeplot {

namespace {

struct FlatNode {
  int parent = -1;
  std::vector<int> children;
  double length = 0.0;  // of the branch above
  bool length_given = false;
  // The record (of the source tree) whose text and annotations this node
  // carries: a tip's own, or the label of the branch above an interior node.
  const NodeRecord* text = nullptr;
};

struct Flat {
  std::vector<FlatNode> nodes;
  int root = 0;
};

Flat flat_of(const Tree& tree) {
  Flat f;
  const std::size_t n = tree.nodes.size();
  f.nodes.resize(n);
  std::unordered_map<const NodeRecord*, int> index;
  index.reserve(n);
  for (std::size_t i = 0; i < n; ++i) index.emplace(tree.nodes[i], static_cast<int>(i));
  for (std::size_t i = 0; i < n; ++i) {
    const NodeRecord* p = tree.nodes[i];
    FlatNode& node = f.nodes[i];
    node.length = p->length;
    node.length_given = p->length_given;
    node.text = p;
    if (p->tip) continue;
    for_each_child(p, [&](const NodeRecord* c) {
      const int child = index.at(c);
      node.children.push_back(child);
      f.nodes[static_cast<std::size_t>(child)].parent = static_cast<int>(i);
    });
  }
  return f;
}

bool carries_nothing(const Tree& source, const NodeRecord* text) {
  return text == nullptr || (source.name(text).empty() && source.annotations(text).empty());
}

// Builds the records of `f` anew, in preorder from its root.
Tree tree_of(const Flat& f, const Tree& source) {
  Tree out;
  const std::size_t n = f.nodes.size();
  std::vector<NodeRecord*> record(n, nullptr);
  std::vector<NodeRecord**> next_slot(n, nullptr);  // where a node's next child is linked in
  std::vector<int> order;
  std::vector<int> stack{f.root};
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    order.push_back(i);
    const FlatNode& node = f.nodes[static_cast<std::size_t>(i)];
    for (auto c = node.children.rbegin(); c != node.children.rend(); ++c) stack.push_back(*c);
  }
  out.lengths_present = true;
  for (const int i : order) {
    const FlatNode& node = f.nodes[static_cast<std::size_t>(i)];
    NodeRecord* rec = out.pool.make();
    record[static_cast<std::size_t>(i)] = rec;
    next_slot[static_cast<std::size_t>(i)] = &rec->first_child;
    out.nodes.push_back(rec);
    rec->tip = node.children.empty();
    rec->length = node.length;
    rec->length_given = node.length_given;
    if (node.text != nullptr) {
      out.copy_name(rec, source, node.text);
      out.copy_annotations(rec, source, node.text);
    }
    if (rec->tip) {
      rec->subtree_tips = 1;
      ++out.tip_count;
    }
    if (i == f.root) {
      out.root = rec;
      continue;
    }
    if (!node.length_given) out.lengths_present = false;  // the root alone may lack one
    const auto parent = static_cast<std::size_t>(node.parent);
    *next_slot[parent] = rec;
    next_slot[parent] = &rec->next_sibling;
  }
  for (std::size_t k = order.size(); k-- > 0;) {
    const auto i = static_cast<std::size_t>(order[k]);
    NodeRecord* rec = record[i];
    if (rec->tip) continue;
    for (const int c : f.nodes[i].children)
      rec->subtree_tips += record[static_cast<std::size_t>(c)]->subtree_tips;
  }
  return out;
}

// Preorder of the nodes reached from the root.
std::vector<int> preorder(const Flat& f) {
  std::vector<int> order;
  std::vector<int> stack{f.root};
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    order.push_back(i);
    const auto& children = f.nodes[static_cast<std::size_t>(i)].children;
    for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back(*c);
  }
  return order;
}

// Tips below every node (0 for nodes no longer in the tree).
std::vector<long> tip_counts(const Flat& f, const std::vector<int>& order) {
  std::vector<long> tips(f.nodes.size(), 0);
  for (std::size_t k = order.size(); k-- > 0;) {
    const auto i = static_cast<std::size_t>(order[k]);
    if (f.nodes[i].children.empty()) tips[i] = 1;
    for (const int c : f.nodes[i].children) tips[i] += tips[static_cast<std::size_t>(c)];
  }
  return tips;
}

void replace_child(Flat& f, int parent, int old_child, int new_child) {
  for (int& c : f.nodes[static_cast<std::size_t>(parent)].children)
    if (c == old_child) c = new_child;
}

// Puts a new node on the branch above v, `below` from v; returns it.
int split_branch(Flat& f, int v, double below) {
  FlatNode& lower = f.nodes[static_cast<std::size_t>(v)];
  FlatNode middle;
  middle.parent = lower.parent;
  middle.children = {v};
  middle.length = lower.length - below;
  middle.length_given = lower.length_given;
  const int m = static_cast<int>(f.nodes.size());
  replace_child(f, lower.parent, v, m);
  lower.parent = m;
  lower.length = below;
  f.nodes.push_back(std::move(middle));
  return m;
}

// Makes v the root. The branches from v up to the old root turn round: the
// node above each now hangs below it, on that branch with its length and
// label. An old root left with one child is taken out.
void reroot_at(Flat& f, const Tree& source, int v) {
  if (v == f.root) return;
  std::vector<int> path;
  for (int w = v; w != -1; w = f.nodes[static_cast<std::size_t>(w)].parent) path.push_back(w);
  struct Branch {
    double length;
    bool given;
    const NodeRecord* text;
  };
  std::vector<Branch> old;
  for (const int w : path) {
    const FlatNode& node = f.nodes[static_cast<std::size_t>(w)];
    old.push_back(Branch{node.length, node.length_given, node.text});
  }
  for (std::size_t k = 0; k + 1 < path.size(); ++k) {
    const int below = path[k];
    const int above = path[k + 1];
    auto& siblings = f.nodes[static_cast<std::size_t>(above)].children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), below));
    f.nodes[static_cast<std::size_t>(below)].children.push_back(above);
    FlatNode& turned = f.nodes[static_cast<std::size_t>(above)];
    turned.parent = below;
    turned.length = old[k].length;
    turned.length_given = old[k].given;
    turned.text = old[k].text;
  }
  FlatNode& top = f.nodes[static_cast<std::size_t>(v)];
  top.parent = -1;
  top.length = 0.0;
  top.length_given = false;
  top.text = nullptr;
  f.root = v;

  const int old_root = path.back();
  FlatNode& gone = f.nodes[static_cast<std::size_t>(old_root)];
  if (gone.children.size() != 1) return;
  // Its two branches make one: the child's, joined to the one above.
  const int child = gone.children.front();
  FlatNode& c = f.nodes[static_cast<std::size_t>(child)];
  replace_child(f, gone.parent, old_root, child);
  c.parent = gone.parent;
  c.length += gone.length;
  c.length_given = c.length_given && gone.length_given;
  if (!c.children.empty() && carries_nothing(source, c.text)) c.text = gone.text;
  gone.children.clear();
  gone.parent = -1;
}

// Roots on the branch above v, halfway along it; a tree already rooted on
// that branch (v one of two children of the root) is left as it is.
void root_above(Flat& f, const Tree& source, int v) {
  const FlatNode& root = f.nodes[static_cast<std::size_t>(f.root)];
  if (f.nodes[static_cast<std::size_t>(v)].parent == f.root && root.children.size() == 2) return;
  const double half = f.nodes[static_cast<std::size_t>(v)].length / 2.0;
  reroot_at(f, source, split_branch(f, v, half));
}

void replace_tree(Tree& tree, const Flat& f) {
  Tree rebuilt = tree_of(f, tree);
  tree = std::move(rebuilt);
}

}  // namespace

void ladderize(Tree& tree, Ladder direction) {
  if (tree.root == nullptr) return;
  Flat f = flat_of(tree);
  const std::vector<long> tips = tip_counts(f, preorder(f));
  for (FlatNode& node : f.nodes) {
    std::stable_sort(node.children.begin(), node.children.end(), [&](int a, int b) {
      const long ta = tips[static_cast<std::size_t>(a)];
      const long tb = tips[static_cast<std::size_t>(b)];
      return direction == Ladder::up ? ta < tb : ta > tb;
    });
  }
  replace_tree(tree, f);
}

void root_on_outgroup(Tree& tree, const std::vector<std::string>& names) {
  if (tree.root == nullptr) return;
  Flat f = flat_of(tree);
  // A name is matched as given, and with its '_' read as blanks, as an
  // unquoted name of the file is read.
  std::unordered_map<std::string, std::vector<std::string>> wanted;
  for (const std::string& name : names) {
    wanted[name].push_back(name);
    std::string blanks = name;
    std::replace(blanks.begin(), blanks.end(), '_', ' ');
    if (blanks != name) wanted[blanks].push_back(name);
  }
  std::unordered_set<std::string> found;
  std::vector<long> in_group(f.nodes.size(), 0);
  long group_size = 0;
  for (std::size_t i = 0; i < f.nodes.size(); ++i) {
    if (!f.nodes[i].children.empty()) continue;
    const auto match = wanted.find(std::string(tree.name(f.nodes[i].text)));
    if (match == wanted.end()) continue;
    found.insert(match->second.begin(), match->second.end());
    in_group[i] = 1;
    ++group_size;
  }
  for (const std::string& name : names)
    if (found.count(name) == 0) throw TreeOperationError("'" + name + "' is not a tip of the tree");
  if (group_size == tree.tip_count)
    throw TreeOperationError("the outgroup holds every tip of the tree");

  const std::vector<int> order = preorder(f);
  const std::vector<long> tips = tip_counts(f, order);
  for (std::size_t k = order.size(); k-- > 0;) {
    const auto i = static_cast<std::size_t>(order[k]);
    for (const int c : f.nodes[i].children) in_group[i] += in_group[static_cast<std::size_t>(c)];
  }
  // The smallest clade holding them all.
  int clade = f.root;
  for (bool deeper = true; deeper;) {
    deeper = false;
    for (const int c : f.nodes[static_cast<std::size_t>(clade)].children) {
      if (in_group[static_cast<std::size_t>(c)] == group_size) {
        clade = c;
        deeper = true;
        break;
      }
    }
  }
  if (clade == f.root) {
    // They straddle the root: the largest clade without any of them.
    long largest = 0;
    for (const int i : order) {
      const auto u = static_cast<std::size_t>(i);
      if (i != f.root && in_group[u] == 0 && tips[u] > largest) {
        largest = tips[u];
        clade = i;
      }
    }
  }
  root_above(f, tree, clade);
  replace_tree(tree, f);
}

void root_at_midpoint(Tree& tree) {
  if (tree.root == nullptr) return;
  if (!tree.lengths_present)
    throw TreeOperationError("the tree does not give every branch a length");
  Flat f = flat_of(tree);
  const std::size_t n = f.nodes.size();
  // Distances over the unrooted tree from one tip, with the way back.
  std::vector<double> distance(n);
  std::vector<int> back(n);
  const auto walk_from = [&](int start) {
    std::fill(distance.begin(), distance.end(), -1.0);
    std::fill(back.begin(), back.end(), -1);
    distance[static_cast<std::size_t>(start)] = 0.0;
    std::vector<int> stack{start};
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      const FlatNode& node = f.nodes[static_cast<std::size_t>(i)];
      const auto reach = [&](int j, double length) {
        if (distance[static_cast<std::size_t>(j)] >= 0.0) return;
        distance[static_cast<std::size_t>(j)] = distance[static_cast<std::size_t>(i)] + length;
        back[static_cast<std::size_t>(j)] = i;
        stack.push_back(j);
      };
      if (node.parent != -1) reach(node.parent, node.length);
      for (const int c : node.children) reach(c, f.nodes[static_cast<std::size_t>(c)].length);
    }
  };
  const std::vector<int> order = preorder(f);
  // The farthest tip from `start`, the first in file order on a tie.
  const auto farthest = [&](int start) {
    walk_from(start);
    int best = start;
    for (const int i : order) {
      if (f.nodes[static_cast<std::size_t>(i)].children.empty() &&
          distance[static_cast<std::size_t>(i)] > distance[static_cast<std::size_t>(best)])
        best = i;
    }
    return best;
  };
  int first_tip = f.root;
  for (const int i : order) {
    if (f.nodes[static_cast<std::size_t>(i)].children.empty()) {
      first_tip = i;
      break;
    }
  }
  const int a = farthest(first_tip);
  const int b = farthest(a);
  const double half = distance[static_cast<std::size_t>(b)] / 2.0;
  if (!(half > 0.0)) throw TreeOperationError("every path between two tips has length 0");
  // From b towards a, to the branch that holds the middle.
  int x = b;
  double walked = 0.0;
  for (;;) {
    const int y = back[static_cast<std::size_t>(x)];
    const bool x_below = f.nodes[static_cast<std::size_t>(x)].parent == y;
    const double length = x_below ? f.nodes[static_cast<std::size_t>(x)].length
                                  : f.nodes[static_cast<std::size_t>(y)].length;
    if (walked + length < half) {
      walked += length;
      x = y;
      continue;
    }
    const double from_x = half - walked;
    if (from_x == length) {
      reroot_at(f, tree, y);
    } else if (x_below) {
      reroot_at(f, tree, split_branch(f, x, from_x));
    } else {
      reroot_at(f, tree, split_branch(f, y, length - from_x));
    }
    break;
  }
  replace_tree(tree, f);
}

}  // namespace treeplot
