#include "devices/cairo_page.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/angles.h"
#include "base/sink.h"
#include "base/stop.h"

namespace treeplot {

cairo_status_t SinkStream::write(void* closure, const unsigned char* data, unsigned int length) {
  auto* self = static_cast<SinkStream*>(closure);
  if (self->failure_) return CAIRO_STATUS_WRITE_ERROR;  // the first failure is the one told
  try {
    self->sink_.write(reinterpret_cast<const char*>(data), length);
  } catch (...) {
    self->failure_ = std::current_exception();
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

void SinkStream::rethrow() const {
  if (failure_) std::rethrow_exception(failure_);
}

std::string label_utf8(const char* text, int count) {
  std::string out;
  out.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) {
      out.push_back(' ');
    } else if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

namespace {

// A PostScript font name, "Family-StyleWords" ("Helvetica-BoldOblique",
// "Times-Roman"), becomes the family fontconfig looks up and cairo's weight
// and slant; a name without a hyphen is taken as a family as it stands.
struct FontChoice {
  std::string family;
  cairo_font_weight_t weight = CAIRO_FONT_WEIGHT_NORMAL;
  cairo_font_slant_t slant = CAIRO_FONT_SLANT_NORMAL;
};

FontChoice font_choice(const std::string& name) {
  FontChoice f;
  const std::size_t hyphen = name.rfind('-');
  if (hyphen == std::string::npos || hyphen == 0) {
    f.family = name;
    return f;
  }
  f.family = name.substr(0, hyphen);
  const std::string style = name.substr(hyphen + 1);
  if (style.find("Bold") != std::string::npos) f.weight = CAIRO_FONT_WEIGHT_BOLD;
  if (style.find("Italic") != std::string::npos) f.slant = CAIRO_FONT_SLANT_ITALIC;
  if (style.find("Oblique") != std::string::npos) f.slant = CAIRO_FONT_SLANT_OBLIQUE;
  return f;
}

// A length in cm for a message, in whole cm.
std::string whole_cm(double cm) { return std::to_string(static_cast<long long>(std::floor(cm))); }

// Device units per cm as the row gives them; a row or test that leaves them
// unset draws in the surface's own units.
double usable_units(double units_per_cm, double native_per_cm) {
  return units_per_cm > 0.0 && std::isfinite(units_per_cm) ? units_per_cm : native_per_cm;
}

}  // namespace

namespace {

class CairoVectorDevice final : public CairoDevice {
 public:
  CairoVectorDevice(const DeviceContext& context, const CairoVectorFormat& format)
      : CairoDevice(context, points_per_cm, thin_lines, true), format_(format) {}

 private:
  static constexpr double points_per_cm = 72.0 / 2.54;
  // A line of no width (the pen's width of a tiny character height) is
  // drawn by PostScript as the thinnest line the device can show, and cairo
  // leaves it out. A line of less than a millionth of a point, which no one
  // meant, is drawn as wide as the PNG's pixel, 1/150 inch. Any wider line
  // keeps its width, however thin: a viewer that zooms in shows it so, and
  // the tree's and the labels' pens stay apart.
  static constexpr ThinLines thin_lines{1e-6, 72.0 / 150.0};

  cairo_surface_t* make_surface(SinkStream& stream, const CairoPageSize& page) override {
    cairo_surface_t* s =
        format_.create_for_stream(SinkStream::write, &stream, page.width, page.height);
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) format_.prepare(s);
    return s;
  }
  const char* format_name() const override { return format_.name; }

  const CairoVectorFormat format_;
};

}  // namespace

std::unique_ptr<Device> make_cairo_vector_device(const DeviceContext& context,
                                                 const CairoVectorFormat& format) {
  return std::make_unique<CairoVectorDevice>(context, format);
}

CairoDevice::CairoDevice(const DeviceContext& context, double native_per_cm, ThinLines thin,
                         bool keeps_text)
    : Device(context),
      native_per_cm_(native_per_cm),
      thin_(thin),
      keeps_text_(keeps_text),
      stream_(sink()) {}

CairoDevice::~CairoDevice() {
  if (cr_ != nullptr) cairo_destroy(cr_);
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

void CairoDevice::check(cairo_status_t status) const {
  stream_.rethrow();  // a write error says more than cairo's word for it
  if (status != CAIRO_STATUS_SUCCESS) {
    throw RunStop(std::string("\nThe ") + format_name() + " page cannot be drawn: " +
                      cairo_status_to_string(status) + ".\n",
                  device_failure_status);
  }
}

void CairoDevice::start(int32_t) {
  const DeviceSettings& d = settings();
  const double x_units = usable_units(d.x_units_per_cm, native_per_cm_);
  const double y_units = usable_units(d.y_units_per_cm, native_per_cm_);
  const CairoPageSize page{d.paper_width * native_per_cm_, d.paper_height * native_per_cm_};
  if (!(page.width >= 1.0 && page.height >= 1.0) || !std::isfinite(page.width) ||
      !std::isfinite(page.height)) {
    throw RunStop(std::string("\nThe ") + format_name() + " page of " +
                      std::to_string(d.paper_width) + " x " + std::to_string(d.paper_height) +
                      " cm is too small to draw on.\n",
                  bad_input_status);
  }
  if (page.width > largest_side || page.height > largest_side) {
    throw RunStop(std::string("\nThe ") + format_name() + " page of " + whole_cm(d.paper_width) +
                      " x " + whole_cm(d.paper_height) +
                      " cm is larger than cairo can draw: at most " +
                      whole_cm(largest_side / native_per_cm_) +
                      " cm a side. Choose a smaller page (--page) or fewer tips; nothing has "
                      "been drawn.\n",
                  bad_input_status);
  }
  surface_ = make_surface(stream_, page);
  if (surface_ == nullptr) check(CAIRO_STATUS_NO_MEMORY);
  check(cairo_surface_status(surface_));
  cr_ = cairo_create(surface_);
  check(cairo_status(cr_));
  cairo_scale(cr_, native_per_cm_ / x_units, native_per_cm_ / y_units);
  page_height_units_ = d.paper_height * y_units;
  page_width_units_ = d.paper_width * x_units;
  const double native_per_unit = std::min(native_per_cm_ / x_units, native_per_cm_ / y_units);
  thin_units_ = {thin_.thin_below / native_per_unit, thin_.thinnest_line / native_per_unit};
  inked_ = false;
  cairo_set_source_rgb(cr_, 0.0, 0.0, 0.0);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr_, stroke_width());
}

double CairoDevice::stroke_width() const {
  // As PostScript strokes it: a negative width (from a negative character
  // height) by its size, and a line too thin to be drawn as the thinnest
  // line, where cairo would draw nothing at all.
  const double w = std::fabs(widths().line_width);
  return std::isfinite(w) && w >= thin_units_.thin_below ? w : thin_units_.thinnest_line;
}

void CairoDevice::note_ink(double x0, double y0, double x1, double y1, double reach) {
  if (!(std::fabs(reach) < largest_side)) reach = 0.0;  // not a number: the box alone
  const double left = std::min(x0, x1) - reach;
  const double right = std::max(x0, x1) + reach;
  const double low = std::min(y0, y1) - reach;
  const double high = std::max(y0, y1) + reach;
  if (right >= 0.0 && left <= page_width_units_ && high >= 0.0 && low <= page_height_units_) {
    inked_ = true;
  }
}

void CairoDevice::stroke_path() {
  if (segments_ > 0) {
    cairo_stroke(cr_);
  } else {
    cairo_new_path(cr_);
  }
  segments_ = 0;
  has_point_ = false;
}

void CairoDevice::pen(PenAction action, double x, double y) {
  if (cr_ == nullptr) return;  // not started
  switch (action) {
    case PenAction::pen_up:
      cairo_move_to(cr_, x, page_y(y));
      has_point_ = true;
      break;
    case PenAction::pen_down:
      // After a stroke the path has no current point; the line starts where
      // the pen stands, as on a plotter.
      if (!has_point_) cairo_move_to(cr_, last_x_, page_y(last_y_));
      cairo_line_to(cr_, x, page_y(y));
      if (!inked_) note_ink(last_x_, last_y_, x, y, stroke_width() / 2.0);
      has_point_ = true;
      if (++segments_ >= segments_per_stroke) {
        stroke_path();
        cairo_move_to(cr_, x, page_y(y));
        has_point_ = true;
      }
      break;
  }
  last_x_ = x;
  last_y_ = y;
}

void CairoDevice::pen_changed(PenChoice) {
  if (cr_ == nullptr) return;
  stroke_path();
  cairo_set_line_width(cr_, stroke_width());
}

void CairoDevice::show(const char* text, int count, double size, double x, double y, double angle,
                       const std::string& font_name) {
  if (cr_ == nullptr) return;
  // A size that is nothing or not a number makes a singular font matrix,
  // which would put the whole page in an error state; no one could see such
  // a label anyway.
  if (!(std::fabs(size) >= 0.0000005) || !std::isfinite(size) || !std::isfinite(angle)) return;
  stroke_path();  // the lines drawn so far stay beneath the text, in order
  const FontChoice font = font_choice(font_name);
  const std::string utf8 = label_utf8(text, count);
  cairo_save(cr_);
  cairo_select_font_face(cr_, font.family.c_str(), font.slant, font.weight);
  cairo_set_font_size(cr_, size);
  cairo_translate(cr_, x, page_y(y));
  // Positive turns clockwise; with y pointing down, so does cairo's rotate.
  cairo_rotate(cr_, radians(angle));
  cairo_move_to(cr_, 0.0, 0.0);
  cairo_show_text(cr_, utf8.c_str());
  cairo_restore(cr_);
  // The text reaches from its start along its angle; within its length
  // in sizes of the start, it counts as on the page.
  if (!inked_ && !utf8.empty()) note_ink(x, y, x, y, std::fabs(size) * static_cast<double>(count));
  cairo_new_path(cr_);  // show_text leaves a current point behind the text
}

void CairoDevice::finish() {
  if (cr_ == nullptr) return;
  if (!inked_) {
    // Every line and label fell beside the page (or there were none): an
    // empty picture is not a drawing of the tree.
    throw RunStop(std::string("\nNothing of the drawing falls on the ") + format_name() +
                      " page; nothing has been written.\n",
                  bad_input_status);
  }
  stroke_path();
  cairo_show_page(cr_);
  check(cairo_status(cr_));
  write_page(surface_, stream_);
  cairo_destroy(cr_);
  cr_ = nullptr;
  cairo_surface_finish(surface_);  // a vector format writes its last bytes here
  const cairo_status_t status = cairo_surface_status(surface_);
  cairo_surface_destroy(surface_);
  surface_ = nullptr;
  check(status);
}

}  // namespace treeplot
