// The cairo module's entry point.
#include "devices/cairo_module.h"

#include <memory>

#include "devices/device.h"

namespace treeplot {

// Maps a plotter kind to one of three format makers and hands the new device out of the module as
// a bare pointer.
std::unique_ptr<Device> make_svg_device(const DeviceContext& context);
std::unique_ptr<Device> make_pdf_device(const DeviceContext& context);
std::unique_ptr<Device> make_png_device(const DeviceContext& context);

}  // namespace treeplot

// C linkage keeps the name unmangled, so the catalogue's symbol lookup by string finds it.
extern "C" TREEPLOT_MODULE_ENTRY treeplot::Device* treeplot_make_cairo_device(
    treeplot::PlotterKind kind, const treeplot::DeviceContext& context) {
  switch (kind) {
    case treeplot::PlotterKind::svg: return treeplot::make_svg_device(context).release();
    case treeplot::PlotterKind::pdf: return treeplot::make_pdf_device(context).release();
    case treeplot::PlotterKind::png: return treeplot::make_png_device(context).release();
    // make_cairo_device in the catalogue turns this null into a RunStop.
    default: return nullptr;
  }
}
