// The Rayshade ray-tracer scene: its settings dialogue, the scene header
// (image size, camera, light, surfaces) and the writer that turns every pen
// line into a cylinder with a sphere at its end. Self-contained: a device
// wrapper hands it the console, the plot sink and plain numbers:
//   parameters: scene_parameters(console, preview is Tektronix, plot sink),
//               then the device record from scene_surface(settings);
//   plot start: tree_line_width = scene_tree_line_width(char_height, y_scale,
//               scale), line_width = tree_line_width, a ScenePlot over the
//               plot sink, start();
//   pen, pen switch, plot end: pen(), pen_changed(), finish().
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/sink.h"
#include "drawing/pen.h"

namespace treeplot {

// One entry of the colour table: a name padded with blanks to 9 characters
// (the menu and the header comments print it padded) and the diffuse
// red, green and blue components.
struct SceneColor {
  const char* name;
  double red;
  double green;
  double blue;
};

// Colour numbers 1 ... 7 index this table from 1.
inline constexpr std::array<SceneColor, 7> scene_colors = {{
    {"White    ", 0.9, 0.9, 0.9},
    {"Red      ", 1.0, 0.3, 0.3},
    {"Orange   ", 1.0, 0.6, 0.6},
    {"Yellow   ", 1.0, 0.9, 0.4},
    {"Green    ", 0.3, 0.8, 0.3},
    {"Blue     ", 0.5, 0.5, 1.0},
    {"Violet   ", 0.6, 0.4, 0.8},
}};

// The colour with table number 1 ... 7; std::out_of_range for any other.
const SceneColor& scene_color(int32_t number);

// The colours' names in lower case without the padding ("white", ...), in
// table order.
const std::vector<std::string>& scene_color_names();

// An image side the scene takes: a whole number of pixels from 1 that fits
// the header's field.
bool scene_resolution_usable(long pixels);

// What the scene dialogue settles; the start values are the ones every run
// of the dialogue begins with.
struct SceneSettings {
  int32_t tree_color = 6;        // Blue
  int32_t names_color = 4;       // Yellow
  int32_t background_color = 1;  // White
  int32_t x_resolution = 512;    // image width in pixels, at least 1
  int32_t y_resolution = 512;    // image height in pixels, at least 1
};

// The settings page. Clears the screen (ESC form feed when the preview
// screen is a Tektronix terminal, 24 line ends otherwise), shows the four
// items and asks until the answer is Y, N or 1 ... 4. Returns -1 for Y,
// 0 for N, otherwise the item number.
int32_t show_scene_settings(Console& console, bool tektronix_preview,
                            const SceneSettings& settings);

// Changes one item (1 ... 4); with 0 it first asks which. Answers that are
// not numbers, and resolutions below 1, are asked for again.
void change_scene_setting(Console& console, SceneSettings& settings, int32_t item);

// The settings page and its changes until the user accepts.
void run_scene_dialogue(Console& console, bool tektronix_preview, SceneSettings& settings);

// The scene header: report, screen, camera, light and the three surfaces
// treecolor, namecolor and backcolor.
void write_scene_header(Sink& plot, const SceneSettings& settings);

// What the device record takes from the scene: one unit per "cm", so the
// layout's centimetres (and the margins) are pixels of the image.
struct SceneSurface {
  bool single_pen = false;
  double x_units_per_cm = 1.0;
  double y_units_per_cm = 1.0;
  double paper_width = 512.0;
  double paper_height = 512.0;
};
SceneSurface scene_surface(const SceneSettings& settings);

// The device's parameter step as a whole: start values, the dialogue, and
// the header written into the plot. Returns the settings accepted.
SceneSettings scene_parameters(Console& console, bool tektronix_preview, Sink& plot);

// Branches are drawn thicker in a scene than on paper: 0.27 of a label
// character height instead of 0.18: 0.27 x char_height x y_scale x scale,
// the character height in scene units, multiplied in that order.
double scene_tree_line_width(double char_height, double y_scale, double scale);

// The plain values one scene plot needs.
struct ScenePlotSetup {
  double tree_line_width = 0.0;   // radius of the first branch cylinder
  double label_line_width = 0.0;  // radius of the first label cylinder
  double vertical_margin = 0.0;   // in pixels
  bool grows_horizontally = false;
  double paper_height = 512.0;    // the image height in pixels
  int32_t tip_count = 0;
};

// One plot of the scene body. The plotted point (x, y) lies at (x, 0, y):
// the tree stands in the plane y = 0 in front of the camera.
//
// Every named object written holds at least one primitive and every object
// placed at the end was defined: Rayshade stops on an undefined object and
// crashes on an empty grid. So an object is opened only when its first
// cylinder is written, and placed only when it was opened.
class ScenePlot {
 public:
  ScenePlot(Sink& plot, const ScenePlotSetup& setup);

  // The backdrop plane; the tree object opens with its first cylinder.
  void start();
  // A move, or a line drawn as a cylinder ending in a sphere.
  void pen(PenAction action, double x, double y);
  // The pen's width switch; the first line drawn with the label pen begins
  // the label object.
  void pen_changed(PenChoice which);
  // Closes the open object and places the objects that were defined.
  void finish();

  // No primitive is thinner than this: the radius stops shrinking here and
  // a positive width below it is raised to it. Rayshade refuses a cylinder
  // whose scaling (radius x radius x length) falls below 1e-10 ("Singular
  // matrix", no image) and drops spheres below 1e-5; the shortest cylinder
  // the "%6.3f" ends can describe is 0.001 long, and a thousandth of a
  // pixel keeps it ten times clear of that limit.
  static constexpr double smallest_radius = 0.001;

  double radius() const { return radius_; }
  double tree_line_width() const { return setup_.tree_line_width; }
  double label_line_width() const { return setup_.label_line_width; }
  // The height of the backdrop plane.
  double plane_height() const;

 private:
  enum class Open { none, tree, labels };
  void open_object_for_primitive();
  void write_cylinder_and_sphere(double x, double y);

  Sink& plot_;
  ScenePlotSetup setup_;
  double radius_ = 0.0;
  double last_x_ = 0.0;
  double last_y_ = 0.0;
  bool label_pen_ = false;
  bool labels_begun_ = false;  // the radius has dropped to the label width
  Open open_ = Open::none;
  bool tree_defined_ = false;
  bool labels_defined_ = false;
};

}  // namespace treeplot
