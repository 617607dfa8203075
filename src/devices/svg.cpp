// SVG through cairo: a page in points, the size of the plotting surface;
// labels in the stroke font, or in a font the user names.
#include <cairo-svg.h>

#include <memory>

#include "devices/cairo_page.h"
#include "devices/svg_ids.h"

namespace treeplot {
namespace {

// Sizes in points, as the page was measured, not cairo's default pixels.
void use_points(cairo_surface_t* surface) {
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PT);
}

// cairo's bytes on their way to the stream, the surface's ids numbered by
// the page alone (see svg_ids.h). It lives as long as its surface.
struct RenumberedStream {
  cairo_write_func_t write;
  void* closure;
  SvgIdRenumbering ids;
  cairo_status_t status = CAIRO_STATUS_SUCCESS;

  void pass(const char* data, std::size_t length) {
    if (status != CAIRO_STATUS_SUCCESS || length == 0) return;
    status = write(closure, reinterpret_cast<const unsigned char*>(data),
                   static_cast<unsigned int>(length));
  }
  static cairo_status_t take(void* self, const unsigned char* data, unsigned int length) {
    auto* s = static_cast<RenumberedStream*>(self);
    s->ids.write(reinterpret_cast<const char*>(data), length,
                 [s](const char* d, std::size_t n) { s->pass(d, n); });
    return s->status;
  }
  static void end(void* self) {
    auto* s = static_cast<RenumberedStream*>(self);
    s->ids.finish([s](const char* d, std::size_t n) { s->pass(d, n); });
    delete s;
  }
};

const cairo_user_data_key_t renumbered_key{};

cairo_surface_t* svg_surface(cairo_write_func_t write, void* closure, double width_in_points,
                             double height_in_points) {
  auto stream = std::make_unique<RenumberedStream>(RenumberedStream{write, closure, {}});
  cairo_surface_t* surface = cairo_svg_surface_create_for_stream(
      RenumberedStream::take, stream.get(), width_in_points, height_in_points);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
  if (cairo_surface_set_user_data(surface, &renumbered_key, stream.get(), RenumberedStream::end) !=
      CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);  // it writes through the stream while it goes
    return nullptr;                  // out of memory: the device says it cannot draw
  }
  stream.release();  // the surface frees it
  return surface;
}

}  // namespace

std::unique_ptr<Device> make_svg_device(const DeviceContext& context) {
  return make_cairo_vector_device(context, {"SVG", svg_surface, use_points});
}

}  // namespace treeplot
