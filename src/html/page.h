// The interactive page: one self-contained HTML file holding a figure and
// the tree's data, drawn and explored in a browser (src/html/page.js).
//
// The figure's shapes and texts, the nodes' places and the tree's data are
// packed as typed arrays and one string table, compressed and written as
// base64 in a non-script block: no byte of a name or an annotation is ever
// markup or script in the file, whatever it holds.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figure/model.h"
#include "figure/tree_view.h"
#include "render/format.h"

namespace treeplot {
class Sink;
struct Tree;
}  // namespace treeplot

namespace treeplot::html {

// What the tree says of one node, beyond where the figure draws it.
struct NodeData {
  std::string name;  // UTF-8
  bool has_length = false;
  double length = 0;
  bool has_support = false;
  double support = 0;
  std::vector<std::pair<std::string, std::string>> annotations;  // key, value
};

// The data of every node of `tree`: its name (a tip's) or label (an
// interior node's, when it is no number), its branch length where it has
// one, and the support value its label gives when that is a number.
std::vector<NodeData> node_data_of(const figure::TreeView& tree);

// The data of every node of `tree` (by its preorder index, as the figure's
// NodeId): name or label (a label that is a number is the support value
// instead, or the annotation `support_key` gives it), branch length where
// the file gave one, and every annotation.
std::vector<NodeData> node_data_of(const Tree& tree, std::string_view support_key = {});

// Writes the page of `figure` whose nodes (by NodeId, as Figure::nodes)
// carry `nodes`: pages of the figure one under the other, every shape and
// text linked to its node. A node past the end of `nodes` has no data.
void write_page(const figure::Figure& figure, const std::vector<NodeData>& nodes, Sink& sink);

// The page as a figure format of the device table: the figure with the
// data of RenderOptions::tree.
void render_page(const figure::Figure& figure, const render::RenderOptions& options, Sink& sink);
render::FigureFormat page_format();

// The same page as a string.
std::string page_text(const figure::Figure& figure, const std::vector<NodeData>& nodes);

}  // namespace treeplot::html
