// SVG through cairo: a page in points, the size of the plotting surface;
// labels in the stroke font, or in a font the user names.
#include <cairo-svg.h>

#include <memory>

#include "devices/cairo_page.h"

namespace treeplot {
namespace {

// Sizes in points, as the page was measured, not cairo's default pixels.
void use_points(cairo_surface_t* surface) {
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PT);
}

}  // namespace

std::unique_ptr<Device> make_svg_device(const DeviceContext& context) {
  return make_cairo_vector_device(context,
                                  {"SVG", cairo_svg_surface_create_for_stream, use_points});
}

}  // namespace treeplot
