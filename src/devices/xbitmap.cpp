// X Bitmap image (a C source text). Its record is the resolution in
// pixels, typed by the user or read from --xbitmap-size; with one unit per cm
// the surface is in pixels.
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "base/console.h"
#include "base/option_text.h"
#include "devices/catalogue.h"
#include "devices/raster_device.h"
#include "raster/strip.h"

namespace treeplot {
namespace {

// A resolution must give at least one whole pixel, and its whole part must
// fit the raster width. The width is refused when two of its rows, a strip
// of one row and the spare row, would not fit the strip memory; the height
// when its rows would be more than a page is drawn in.
bool resolution_usable(double v) { return v >= 1.0 && v < 2147483648.0; }
bool width_usable(double v, std::size_t budget) {
  return resolution_usable(v) && raster::raster_rows_fit(v, budget);
}
// The strip memory of the X bitmap's row in the table the record chooses from.
std::size_t budget_of(const DeviceSettings& d) {
  return devices_of(d).row(PlotterKind::xbitmap).memory_budget_bytes;
}
bool height_usable(double v) { return resolution_usable(v) && v <= raster::max_page_rows; }

// Anything that is no usable resolution (no number, zero, negative, too
// big) is asked again.
double read_resolution(Console& con, const char* prompt, const char* what) {
  for (;;) {
    con.print("%s", prompt);
    std::optional<double> v = con.read_number(what);
    if (v && resolution_usable(*v)) return *v;
  }
}

double read_width(Console& con, std::size_t budget) {
  for (;;) {
    const double v = read_resolution(con, "X resolution?\n", "the X resolution");
    if (width_usable(v, budget)) return v;
    con.print("An X resolution of %.0f pixels needs more memory for one row than a raster "
              "strip may use; please choose a smaller one.\n",
              std::trunc(v));
  }
}

double read_height(Console& con) {
  for (;;) {
    const double v = read_resolution(con, "Y resolution?\n", "the Y resolution");
    if (height_usable(v)) return v;
    con.print("A Y resolution of more than %.0f pixels is too tall to be drawn; please "
              "choose a smaller one.\n",
              raster::max_page_rows);
  }
}

std::string sizes_accepted(std::size_t budget) {
  return "WIDTHxHEIGHT, a width from 1 to " +
         std::to_string(static_cast<long>(raster::widest_raster_width(budget))) +
         " and a height from 1 to " + std::to_string(static_cast<long>(raster::max_page_rows));
}

}  // namespace

void xbitmap_questions(Console& con, DeviceSettings& d) {
  con.print("Please select the X-bitmap file resolution\n");
  d.xbitmap.width = read_width(con, budget_of(d));
  d.xbitmap.height = read_height(con);
}

void xbitmap_settle(DeviceSettings& d) {
  d.paper_width = d.xbitmap.width;
  d.paper_height = d.xbitmap.height;
  d.raster_width = static_cast<int32_t>(d.paper_width);  // fraction dropped
  // One unit per cm: the typed values stay as they are.
  d.paper_width /= d.x_units_per_cm;
  d.paper_height /= d.y_units_per_cm;
}

std::vector<DeviceOption> xbitmap_options(std::size_t memory_budget) {
  return {{"--xbitmap-size", "WxH", "X bitmap size in pixels, " + sizes_accepted(memory_budget),
           [](const std::string& text, DeviceSettings& d) {
             const std::size_t budget = budget_of(d);
             const auto parts = size_text(text);
             const std::optional<double> width = parts ? number_text(parts->first) : std::nullopt;
             const std::optional<double> height = parts ? number_text(parts->second) : std::nullopt;
             if (!width || !height || !width_usable(*width, budget) || !height_usable(*height)) {
               return "'" + text + "' is not a size; accepted: " + sizes_accepted(budget);
             }
             d.xbitmap.width = *width;
             d.xbitmap.height = *height;
             return std::string();
           },
           "", "100x80"}};
}

std::unique_ptr<Device> make_xbitmap_device(const DeviceContext& context) {
  return std::make_unique<RasterDevice>(context, raster::RasterKind::xbitmap);
}

}  // namespace treeplot
