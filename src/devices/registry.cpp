// The device table: every PlotterKind and the device that serves it. A new
// device goes into the user_device slot (see README.md in this folder).
#include "devices/device.h"

#include <cstdarg>
#include <cstdio>

#include "run/context.h"

namespace treeplot {

// Picks the device by case label, so gaps in the numbering of the kinds do not matter. The result
// is a reference, which leaves callers no null to test for.
Device& device_for(PlotterKind kind) {
  switch (kind) {
    case PlotterKind::postscript: return postscript_device();
    case PlotterKind::hp7470: return hp7470_device();
    case PlotterKind::tektronix: return tektronix_device();
    case PlotterKind::pc_screen: return pc_screen_device();
    case PlotterKind::houston: return houston_device();
    case PlotterKind::regis: return regis_device();
    case PlotterKind::epson: return epson_device();
    case PlotterKind::okidata: return okidata_device();
    case PlotterKind::fig: return fig_device();
    case PlotterKind::prowriter: return prowriter_device();
    case PlotterKind::toshiba: return toshiba_device();
    case PlotterKind::pcx: return pcx_device();
    case PlotterKind::laserjet: return laserjet_device();
    case PlotterKind::pict: return pict_device();
    case PlotterKind::rayshade: return rayshade_device();
    case PlotterKind::xbitmap: return xbitmap_device();
    case PlotterKind::user_device: return user_device_device();
  }
  return user_device_device();  // not reached: every kind is listed above
}

// The previewing flag is read afresh on each call, so one device routine can serve both the
// console and the plot file; if the flag changes partway through a drawing, the rest goes to the
// other sink.
void terminal_print(RunContext& ctx, const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (ctx.device.previewing) {
    ctx.console.vprint(format, args);
  } else {
    std::vfprintf(ctx.files.plot_file, format, args);
  }
  // Both branches meet here because a started va_list must be ended before the function returns;
  // an early return above would skip that.
  va_end(args);
}

void terminal_put(RunContext& ctx, int byte) {
  if (ctx.device.previewing) {
    // The console takes a char, so where char is signed a byte of 200 arrives as -56 with the same
    // bits; fputc converts to unsigned char itself and needs no cast.
    ctx.console.put(static_cast<char>(byte));
  } else {
    std::fputc(byte, ctx.files.plot_file);
  }
}

// Unlike terminal_print, this does not look at the previewing flag: its text goes to the plot file
// even during a preview.
void plot_print(RunContext& ctx, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(ctx.files.plot_file, format, args);
  va_end(args);
}

}  // namespace treeplot
