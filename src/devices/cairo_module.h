// The cairo module (treeplot_cairo): the SVG, PDF and PNG devices, built
// apart from the program so cairo and the font libraries under it are
// loaded only by a run that draws on one of them.
#pragma once

#include "base/module.h"
#include "devices/settings.h"

namespace treeplot {

class Device;
struct DeviceContext;

// The module's one entry point: a new device of `kind` (svg, pdf or png)
// over `context`, owned by the caller; null for a kind it does not draw.
extern "C" TREEPLOT_MODULE_ENTRY Device* treeplot_make_cairo_device(PlotterKind kind,
                                                                    const DeviceContext& context);
using MakeCairoDevice = decltype(&treeplot_make_cairo_device);

}  // namespace treeplot
