// Branch paths compared with the formulas evaluated as written, in every
// style and both directions of growth. Coordinates of about 1e15 device
// units make the PostScript text show each double to its last bits, so a
// reordered product or a dropped step is seen.
#include "drawing/branches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "pen_trace.h"

namespace {

using pen_trace::fixed2;
using pen_trace::Oriented;
using pen_trace::PsRun;
using pen_trace::TreeBuilder;
using pen_trace::written_points;
using treeplot::NodeRecord;
using treeplot::TreeStyle;

// Works out each pen path a second time, straight from the formulas, and compares it with what
// plot_tree wrote. Reference maps nodes to device points and collects one "moveto" or "lineto"
// string per pen call; the test then compares that list with the points read back from the
// PostScript text. The comparison is ordered, so stem and branch must be called in the order
// plot_tree draws.
struct Pt {
  double x, y;
};

// The pen path as the text gives it.
struct Reference {
  TreeStyle style;
  bool horizontal;
  double xs, ys, xo, yo;  // device mapping
  std::vector<std::string> path;

  // The offset is in tree units and goes in before the scale: x = 4.1e13 gives (4.1e13 + 0.37) *
  // 97.3, about 3.99e15. Multiplying out the bracket can round differently and change the printed
  // digits.
  Pt device(const NodeRecord* p) const { return {(p->x + xo) * xs, (p->y + yo) * ys}; }
  void move(Pt p) { path.push_back(fixed2(p.x) + " " + fixed2(p.y) + " moveto"); }
  void draw(Pt p) { path.push_back(fixed2(p.x) + " " + fixed2(p.y) + " lineto"); }

  void stem(const NodeRecord* root, double stem_base) {
    Pt p = device(root);
    move(horizontal ? Pt{(stem_base + xo) * xs, p.y} : Pt{p.x, (stem_base + yo) * ys});
    draw(p);
  }

  void branch(const NodeRecord* q_node, const NodeRecord* p_node) {
    Pt P = device(p_node), Q = device(q_node);
    move(Q);
    switch (style) {
      case TreeStyle::cladogram:
        draw(P);
        break;
      case TreeStyle::phenogram:
        draw(horizontal ? Pt{Q.x, P.y} : Pt{P.x, Q.y});
        draw(P);
        break;
      case TreeStyle::curvogram:
        for (int i = 1; i <= 40; i++) {
          double t = i / 40.0;
          // A quarter ellipse: t = 0.5 gives s = 0.134, and t = 1 gives s = 1, the child's depth.
          double s = 1 - std::sqrt(1 - t * t);
          if (horizontal)
            draw({Q.x + (P.x - Q.x) * s, (1 - t) * Q.y + t * P.y});
          else
            draw({(1 - t) * Q.x + t * P.x, Q.y + (P.y - Q.y) * s});
        }
        break;
      case TreeStyle::eurogram:
        draw(horizontal ? Pt{(2.0 * Q.x + P.x) / 3.0, P.y} : Pt{P.x, (2.0 * Q.y + P.y) / 3.0});
        draw(P);
        break;
      case TreeStyle::swoopogram: {
        double qd = horizontal ? Q.x : Q.y, pd = horizontal ? P.x : P.y;
        // Measured in device units. Without this exit a child at its parent's depth would make the
        // divisor of r zero; only the move to Q remains.
        if (std::fabs(qd - pd) < 0.00001) break;
        double m = horizontal ? p_node->x : p_node->y;
        // Finds the shallowest child, in tree units. The walk stops on reaching q_node, so
        // q_node's own back is not read.
        for (const NodeRecord* r = q_node->ring_next; r != q_node; r = r->ring_next) {
          double d = horizontal ? r->back->x : r->back->y;
          if (d < m) m = d;
        }
        double M = horizontal ? (m + xo) * xs : (m + yo) * ys;
        // The share of the depth span where the two arcs meet. For root and a, the shallowest
        // child is n: (4.9 - 2.3) * 0.3333 / (9.7 - 2.3) = 0.117. Both arcs divide by r or 1 - r,
        // so it must not be 0 or 1.
        double r = (M - qd) * 0.3333 / (pd - qd);
        for (int i = 1; i <= 40; i++) {
          double t = i / 40.0, s;
          if (t < r) {
            double u = t / r;
            s = r * std::sqrt(1 - (1 - u) * (1 - u));
          } else {
            double u = (t - r) / (1 - r);
            // The extra 0.000001 keeps the square root's argument positive if u rounds just above
            // 1. It also ends the curve short of the child: r = 0.3333 gives s = 0.99933 at t = 1.
            s = r + (1 - r) * (1.000001 - std::sqrt(1.000001 - u * u));
          }
          if (horizontal)
            draw({Q.x + (P.x - Q.x) * s, (1 - t) * Q.y + t * P.y});
          else
            draw({(1 - t) * Q.x + t * P.x, Q.y + (P.y - Q.y) * s});
        }
        break;
      }
    }
  }
};

const TreeStyle all_styles[] = {TreeStyle::cladogram, TreeStyle::phenogram, TreeStyle::curvogram,
                                TreeStyle::eurogram, TreeStyle::swoopogram};

// (A,(B,C,D)) in cm of about 1e13; the root's children and N's children sit
// at different depths so that every swoop has a turn strictly inside it.
TEST(PlotTreeAudit, EveryStyleAndDirectionFollowsTheFormulas) {
  for (bool horizontal : {false, true}) {
    for (TreeStyle style : all_styles) {
      SCOPED_TRACE(std::to_string(static_cast<int>(style)) + (horizontal ? " horizontal" : ""));
      PsRun run(style, horizontal);
      auto& ctx = run.ctx;
      // Unequal scales and offsets make a swap of the two axes show up in the path.
      ctx.geometry.x_scale = 97.3;
      ctx.geometry.y_scale = 61.7;
      ctx.geometry.x_offset = 0.37;
      ctx.geometry.y_offset = -0.21;
      ctx.geometry.stem_base = 1.3e12;
      TreeBuilder b(ctx.tree);
      const Oriented at{b, horizontal};
      NodeRecord* root = at(false, 4.1e13, 2.3e12);
      NodeRecord* a = at(true, 1.7e13, 9.7e12);
      NodeRecord* n = at(false, 6.3e13, 4.9e12);
      NodeRecord* bb = at(true, 4.4e13, 8.3e12);
      NodeRecord* c = at(true, 6.1e13, 7.1e12);
      NodeRecord* d = at(true, 8.9e13, 9.9e12);
      b.link(root, {a, n});
      b.link(n, {bb, c, d});

      treeplot::plot_tree(ctx, root, root);

      // Repeats the scales and offsets set in ctx.geometry above; change both together.
      Reference ref{style, horizontal, 97.3, 61.7, 0.37, -0.21, {}};
      ref.stem(root, 1.3e12);
      ref.branch(root, a);
      ref.branch(root, n);
      ref.branch(n, bb);
      ref.branch(n, c);
      ref.branch(n, d);
      EXPECT_EQ(written_points(run.bytes()), ref.path);
    }
  }
}

}  // namespace
