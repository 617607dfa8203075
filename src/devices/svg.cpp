// SVG through cairo: a page in points, the size of the plotting surface;
// labels in the stroke font, or in a font the user names.
#include <cairo-svg.h>

#include <memory>

#include "devices/cairo_page.h"

namespace treeplot {
namespace {

class SvgDevice final : public CairoDevice {
 public:
  explicit SvgDevice(const DeviceContext& context)
      : CairoDevice(context, points_per_cm, true) {}

 private:
  static constexpr double points_per_cm = 72.0 / 2.54;

  cairo_surface_t* make_surface(SinkStream& stream, const CairoPageSize& page) override {
    cairo_surface_t* s =
        cairo_svg_surface_create_for_stream(SinkStream::write, &stream, page.width, page.height);
    // Sizes in points, as the page was measured, not cairo's default pixels.
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
      cairo_svg_surface_set_document_unit(s, CAIRO_SVG_UNIT_PT);
    }
    return s;
  }
  const char* format_name() const override { return "SVG"; }
};

}  // namespace

std::unique_ptr<Device> make_svg_device(const DeviceContext& context) {
  return std::make_unique<SvgDevice>(context);
}

}  // namespace treeplot
