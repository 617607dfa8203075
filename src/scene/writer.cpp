// The scene body: the backdrop plane, then every pen line as a cylinder
// with a sphere at its end (the spheres round the joints), the branches in
// the object "tree" and the label strokes in "species_names", and at the
// end the two objects placed with their surfaces.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/numbers.h"
#include "scene/scene.h"

namespace treeplot {
namespace {

// Each cylinder is a hair thinner than the one before, so that no two
// primitives of the same object coincide exactly where lines meet.
constexpr double shrink = 0.99999;

bool usable_width(double w) { return std::isfinite(w) && w > 0.0; }

}  // namespace

// Multiplied left to right, as the paper widths are: grouping the last
// three first rounds differently on a tie of the written digits.
double scene_tree_line_width(double char_height, double y_scale, double scale) {
  return 0.27 * char_height * y_scale * scale;
}

// A negative width (from a negative character height) is drawn at its
// size, as on paper; taken as it is, it would leave the scene empty.
ScenePlot::ScenePlot(Sink& plot, const ScenePlotSetup& setup) : plot_(plot), setup_(setup) {
  radius_ = std::fabs(setup_.tree_line_width);
}

double ScenePlot::plane_height() const {
  // A horizontal tree's backdrop sits one tip spacing below the margin.
  // With a single tip there is no spacing; the margin alone is used.
  if (setup_.grows_horizontally && setup_.tip_count > 1) {
    return setup_.vertical_margin - setup_.paper_height / (setup_.tip_count - 1);
  }
  return setup_.vertical_margin;
}

void ScenePlot::start() {
  radius_ = std::fabs(setup_.tree_line_width);
  last_x_ = 0.0;
  last_y_ = 0.0;
  label_pen_ = false;
  labels_begun_ = false;
  open_ = Open::none;
  tree_defined_ = false;
  labels_defined_ = false;
  plot_.print("plane backcolor 0 0 %2.4f 0 0 1\n", plane_height());
}

void ScenePlot::pen_changed(PenChoice which) { label_pen_ = which == PenChoice::label_pen; }

void ScenePlot::open_object_for_primitive() {
  if (!labels_begun_) {
    if (open_ == Open::none) {
      plot_.write("\nname tree\n");
      plot_.write("grid 22 22 22\n");  // 22 x 22 x 22 cells
      open_ = Open::tree;
      tree_defined_ = true;
    }
    return;
  }
  if (open_ == Open::labels) return;
  if (open_ == Open::tree) {
    plot_.write("end\n\n");
  } else {
    plot_.write("\n");
  }
  plot_.write("name species_names\n");
  plot_.write("grid 22 22 22\n");
  open_ = Open::labels;
  labels_defined_ = true;
}

void ScenePlot::pen(PenAction action, double x, double y) {
  if (action == PenAction::pen_down) {
    // The first line drawn with the label pen: from here on the strokes are
    // label strokes, at the label width. The switch happens once; the tree
    // pen that comes back after the labels does not undo it.
    if (label_pen_ && !labels_begun_) {
      labels_begun_ = true;
      radius_ = std::fabs(setup_.label_line_width);
    }
    const bool moved = x != last_x_ || y != last_y_;
    const bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(last_x_) &&
                        std::isfinite(last_y_);
    // Every stroke that moves is written, also one whose ends read the same
    // in the "%6.3f" fields: Rayshade drops that cylinder with a warning
    // and draws its sphere, and the radius shrinks for it as for any other.
    if (moved && finite && usable_width(radius_)) {
      radius_ = std::max(radius_ * shrink, smallest_radius);
      open_object_for_primitive();
      write_cylinder_and_sphere(x, y);
    }
  }
  last_x_ = x;
  last_y_ = y;
}

// "cylinder %8.7f %6.3f 0 %6.3f %6.3f 0 %6.3f\n" and
// "sphere %8.7f %6.3f 0 %6.3f\n", built in the sink's buffer: a scene
// holds two such lines per stroke, and printf was most of its time.
void ScenePlot::write_cylinder_and_sphere(double x, double y) {
  // Ten numbers of at most number_buffer_size characters and the words.
  static_assert(10 * number_buffer_size + 64 <= Sink::room_limit);
  char* const line = plot_.room(10 * number_buffer_size + 64);
  const auto number = [](char* out, double v, int width, int precision) {
    return write_fixed(out, out + number_buffer_size, v, width, precision);
  };
  const auto text = [](char* out, const char* words, std::size_t length) {
    std::memcpy(out, words, length);
    return out + length;
  };
  char* end = text(line, "cylinder ", 9);
  end = number(end, radius_, 8, 7);
  *end++ = ' ';
  end = number(end, last_x_, 6, 3);
  end = text(end, " 0 ", 3);
  end = number(end, last_y_, 6, 3);
  *end++ = ' ';
  end = number(end, x, 6, 3);
  end = text(end, " 0 ", 3);
  end = number(end, y, 6, 3);
  end = text(end, "\nsphere ", 8);
  end = number(end, radius_, 8, 7);
  *end++ = ' ';
  end = number(end, x, 6, 3);
  end = text(end, " 0 ", 3);
  end = number(end, y, 6, 3);
  *end++ = '\n';
  plot_.commit(end);
}

void ScenePlot::finish() {
  if (open_ != Open::none) plot_.write("end\n\n");
  open_ = Open::none;
  if (tree_defined_) plot_.write("object treecolor tree\n");
  if (labels_defined_) plot_.write("object namecolor species_names\n");
}

}  // namespace treeplot
