// The scene settings page: colours of the tree, the names and the backdrop,
// and the image resolution; then the scene header that the page settles.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/option_text.h"
#include "scene/scene.h"

namespace treeplot {
namespace {

// The header's pi, as the scene files have always been written with it.
constexpr double pi = 3.141592653;

void clear_screen(Console& con, bool tektronix_preview) {
  if (tektronix_preview) {
    con.print("%c\f", 27);  // ESC FF clears the Tektronix screen
  } else {
    for (int i = 0; i < 24; ++i) con.print("\n");
  }
}

// The answer is matched on the first letter of each name in scene_colors, so those letters must
// stay distinct and agree with "WROYGBV" and the two prompt lines. The position found plus one is
// the colour number: G meets "Green" at i = 4 and stores 5. With no match the field keeps its old
// value.
void choose_color(Console& con, int32_t& field, const char* question, const char* what) {
  con.print("%s", question);
  con.print("   White, Red, Orange, Yellow, Green, Blue, or Violet\n");
  con.print(" (W, R, O, Y, G, B, or V)\n");
  const char letter = con.read_choice(" Choose one: \n", "WROYGBV", what);
  for (std::size_t i = 0; i < scene_colors.size(); ++i) {
    if (scene_colors[i].name[0] == letter) {
      field = static_cast<int32_t>(i + 1);
      return;
    }
  }
}

// A resolution is a whole number of pixels that fits the field; anything
// else (no number, zero, negative, too large) brings the prompt back.
int32_t read_resolution(Console& con, const char* prompt, const char* what) {
  for (;;) {
    con.print("%s", prompt);
    const std::optional<long> v = con.read_integer(what);
    // The test for a number comes first, since an empty answer has no value to check; the range
    // test then keeps the narrowing cast from changing the value.
    if (v && scene_resolution_usable(*v)) return static_cast<int32_t>(*v);
  }
}

}  // namespace

bool scene_resolution_usable(long pixels) {
  // The lower bound keeps zero out of the divisions in write_scene_header. The upper one matters
  // where long has 64 bits: 2147483648 would not survive the cast to int32_t.
  return pixels >= 1 && pixels <= std::numeric_limits<int32_t>::max();
}

const std::vector<std::string>& scene_color_names() {
  // Built once, on the first call, so the returned reference stays valid for later callers.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const SceneColor& c : scene_colors) {
      std::string word = lower_case(c.name);
      // Cuts the padding after the last letter: in "red      " that is index 2, so everything from
      // index 3 goes.
      word.erase(word.find_last_not_of(' ') + 1);
      n.push_back(word);
    }
    return n;
  }();
  return names;
}

const SceneColor& scene_color(int32_t number) {
  // Checked before the subtraction, because 0 would otherwise become a huge unsigned index.
  if (number < 1 || number > static_cast<int32_t>(scene_colors.size())) {
    throw std::out_of_range("scene colour number " + std::to_string(number));
  }
  return scene_colors[static_cast<std::size_t>(number - 1)];
}

int32_t show_scene_settings(Console& con, bool tektronix_preview, const SceneSettings& s) {
  clear_screen(con, tektronix_preview);
  con.print("Settings for Rayshade file: \n\n");
  con.print(" (1)               Tree color:  %.10s\n", scene_color(s.tree_color).name);
  con.print(" (2)      Species names color:  %.10s\n", scene_color(s.names_color).name);
  con.print(" (3)         Background color:  %.10s\n", scene_color(s.background_color).name);
  con.print(" (4)               Resolution:  %2ld X %2ld\n\n", static_cast<long>(s.x_resolution),
            static_cast<long>(s.y_resolution));
  con.print(" Do you want to accept these? (Yes or No)\n");
  for (;;) {
    con.print(" Type Y or N or the number (1-4) of the one to change: \n");
    const std::string line = con.read_line("the Rayshade settings menu");
    // An empty line becomes a null character, which is neither Y nor N, and strtol then gives 0,
    // so the question is asked again.
    char first = line.empty() ? '\0' : line[0];
    upcase_answer(first);
    // Reads leading digits only: "3x" selects item 3, while "12" falls outside 1-4 and repeats the
    // question.
    const long number = std::strtol(line.c_str(), nullptr, 10);  // 0 when none
    if (first == 'Y') return -1;
    if (first == 'N') return 0;
    if (number >= 1 && number <= 4) return static_cast<int32_t>(number);
  }
}

void change_scene_setting(Console& con, SceneSettings& s, int32_t item) {
  if (item == 0) {
    // Starting at 0 forces the first question, and value_or(0) turns an answer without a number
    // back into 0, which keeps the loop going. The range is tested on the long, before it is
    // narrowed.
    long chosen = 0;
    while (chosen < 1 || chosen > 4) {
      con.print(" Type the number of one that you want to change (1-4):\n");
      chosen = con.read_integer("the number of the Rayshade setting to change").value_or(0);
    }
    item = static_cast<int32_t>(chosen);
  }
  switch (item) {
    case 1:
      choose_color(con, s.tree_color, "\nWhich of these colors will the tree be?:\n",
                   "the tree color");
      break;
    case 2:
      choose_color(con, s.names_color, "\nWhich of these colors will the species names be?:\n",
                   "the species names color");
      break;
    case 3:
      choose_color(con, s.background_color, "\nWhich of these colors will the background be?:\n",
                   "the background color");
      break;
    case 4:
      con.print("\n");
      s.x_resolution = read_resolution(con, "Enter the X resolution:\n", "the X resolution");
      s.y_resolution = read_resolution(con, "Enter the Y resolution:\n", "the Y resolution");
      break;
    default:
      break;
  }
}

void run_scene_dialogue(Console& con, bool tektronix_preview, SceneSettings& s) {
  for (;;) {
    // The page is shown again after each change, with the new values. An N comes back as 0 and is
    // passed on as it is, which makes change_scene_setting ask for the item.
    const int32_t r = show_scene_settings(con, tektronix_preview, s);
    if (r == -1) return;
    change_scene_setting(con, s, r);
  }
}

void write_scene_header(Sink& plot, const SceneSettings& s) {
  const double w = s.x_resolution;
  const double h = s.y_resolution;
  plot.print("report verbose\n");
  plot.print("screen %ld %ld\n", static_cast<long>(s.x_resolution),
             static_cast<long>(s.y_resolution));
  // The narrower side keeps a 45-degree field of view; the camera stands in
  // front of the tree's plane at a distance proportional to that side, a
  // little above the centre, and the light above and behind it.
  if (h >= w) {
    // The 2.42 is twice the camera distance factor 1.21 below, so half the height over the
    // distance gives half the angle; change both together. For 512 x 512 this is atan(1 / 2.42) x
    // 2, written as 44.9, with the camera at y = -619.52.
    plot.print("fov 45 %3.1f\n", std::atan(h / (w * 2.42)) * 2 * 180 / pi);
    plot.print("light 1 point 0 %6.2f %6.2f\n", -w * 1.8, w * 1.5);
    plot.print("eyep %6.2f %6.2f %6.2f\n", w * 0.5, -w * 1.21, h * 0.55);
  } else {
    // The same geometry with the sides exchanged: 1024 x 512 gives a horizontal angle of 79.1
    // degrees.
    plot.print("fov %3.1f 45\n", std::atan(w / (h * 2.42)) * 2 * 180 / pi);
    plot.print("light 1 point 0 %6.2f %6.2f\n", -h * 1.8, h * 1.5);
    plot.print("eyep %6.2f %6.2f %6.2f\n", w * 0.5, -h * 1.21, h * 0.55);
  }
  // Aims at the middle of the image in the tree's plane y = 0; with the eye at 0.55 of the height,
  // the view tilts slightly downwards.
  plot.print("lookp %6.2f 0 %6.2f\n", w * 0.5, h * 0.5);
  const SceneColor& tree = scene_color(s.tree_color);
  plot.print("/* %.10s */\n", tree.name);
  // The three colour fields have no blanks between them: the width of 5 supplies one, as 0.5 is
  // written " 0.50". The surface names here and below must match those ScenePlot writes when it
  // places its plane and objects.
  plot.print("surface treecolor diffuse %5.2f%5.2f%5.2f specular 1 1 1 specpow 30\n", tree.red,
             tree.green, tree.blue);
  const SceneColor& names = scene_color(s.names_color);
  plot.print("/* %.10s */\n", names.name);
  plot.print("surface namecolor diffuse %5.2f%5.2f%5.2f specular 1 1 1 specpow 30\n", names.red,
             names.green, names.blue);
  const SceneColor& back = scene_color(s.background_color);
  plot.print("/* %.10s */\n", back.name);
  plot.print("surface backcolor diffuse %5.2f%5.2f%5.2f\n\n", back.red, back.green, back.blue);
}

SceneSurface scene_surface(const SceneSettings& s) {
  SceneSurface surface;
  // Only the paper size follows the settings; the one unit per "cm" stays at its default, so
  // layout lengths remain pixels.
  surface.paper_width = s.x_resolution;
  surface.paper_height = s.y_resolution;
  return surface;
}

SceneSettings scene_parameters(Console& con, bool tektronix_preview, Sink& plot) {
  SceneSettings s;
  run_scene_dialogue(con, tektronix_preview, s);
  // Written only after the dialogue returns, so the plot receives the accepted values and no
  // earlier choice.
  write_scene_header(plot, s);
  return s;
}

}  // namespace treeplot
