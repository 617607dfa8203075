// PDF through cairo: one page in points, the size of the plotting surface;
// labels in the stroke font, or in a font the user names, embedded.
#include <cairo-pdf.h>

#include <memory>

#include "devices/cairo_page.h"

namespace treeplot {
namespace {

// The creator named, and no creation date: the same tree and settings give
// the same bytes on every run (cairo would write the time of the run).
void name_creator(cairo_surface_t* surface) {
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "TREEPLOT");
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
}

}  // namespace

std::unique_ptr<Device> make_pdf_device(const DeviceContext& context) {
  return make_cairo_vector_device(context,
                                  {"PDF", cairo_pdf_surface_create_for_stream, name_creator});
}

}  // namespace treeplot
