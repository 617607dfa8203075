// PNG through cairo: a white page of 150 dots per inch, the size of the
// plotting surface, drawn in black with antialiased lines. Labels are in the
// stroke font: a picture keeps no text to choose a font for.
#include <memory>
#include <string>

#include "base/stop.h"
#include "devices/cairo_page.h"
#include "render/cairo_render.h"

namespace treeplot {
namespace {

class PngDevice final : public CairoDevice {
 public:
  // No line is thinner than a pixel, as Ghostscript draws every line of a
  // PostScript plot at least one dot wide: a tree of many tips on the
  // largest image, or of a tiny character height, is seen, where cairo's
  // lines of a fraction of a pixel leave the page white.
  explicit PngDevice(const DeviceContext& context)
      : CairoDevice(context, pixels_per_cm, {1.0, 1.0}, false) {}

 private:
  static constexpr double pixels_per_cm = 150.0 / 2.54;
  // cairo's largest image side, as the PNG row and the figure PNG take it;
  // the pixels of a page this size already take about 4 GiB.
  static constexpr double largest_side = render::png_largest_side_px;

  cairo_surface_t* make_surface(SinkStream&, const CairoPageSize& page) override {
    const double w = page.width + 0.5;
    const double h = page.height + 0.5;
    if (w > largest_side || h > largest_side) {
      throw RunStop("\nThe PNG page of " + std::to_string(static_cast<long>(w)) + " x " +
                        std::to_string(static_cast<long>(h)) + " pixels is larger than " +
                        std::to_string(render::png_largest_side_px) +
                        " pixels a side; choose a smaller page or "
                        "a vector format (SVG, PDF).\n",
                    bad_input_status);
    }
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(w), static_cast<int>(h));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;
    cairo_t* paper = cairo_create(s);  // a new image is black: make it white paper
    cairo_set_source_rgb(paper, 1.0, 1.0, 1.0);
    cairo_paint(paper);
    cairo_destroy(paper);
    return s;
  }

  void write_page(cairo_surface_t* surface, SinkStream& stream) override {
    cairo_surface_flush(surface);
    const cairo_status_t status =
        cairo_surface_write_to_png_stream(surface, SinkStream::write, &stream);
    stream.rethrow();
    if (status != CAIRO_STATUS_SUCCESS) {
      throw RunStop(std::string("\nThe PNG page cannot be written: ") +
                        cairo_status_to_string(status) + ".\n",
                    device_failure_status);
    }
  }
  const char* format_name() const override { return "PNG"; }
};

}  // namespace

std::unique_ptr<Device> make_png_device(const DeviceContext& context) {
  return std::make_unique<PngDevice>(context);
}

}  // namespace treeplot
