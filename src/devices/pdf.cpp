// PDF through cairo: one page in points, the size of the plotting surface;
// labels in the stroke font, or in a font the user names, embedded.
#include <cairo-pdf.h>

#include <memory>

#include "devices/cairo_page.h"

namespace treeplot {
namespace {

class PdfDevice final : public CairoDevice {
 public:
  explicit PdfDevice(const DeviceContext& context)
      : CairoDevice(context, points_per_cm, true) {}

 private:
  static constexpr double points_per_cm = 72.0 / 2.54;

  cairo_surface_t* make_surface(SinkStream& stream, const CairoPageSize& page) override {
    cairo_surface_t* s =
        cairo_pdf_surface_create_for_stream(SinkStream::write, &stream, page.width, page.height);
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
      cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATOR, "TREEPLOT");
    }
    return s;
  }
  const char* format_name() const override { return "PDF"; }
};

}  // namespace

std::unique_ptr<Device> make_pdf_device(const DeviceContext& context) {
  return std::make_unique<PdfDevice>(context);
}

}  // namespace treeplot
