// The device catalogue: one row of facts per output device, the device and
// preview menus, and plotter_parameters, which copies a device's facts into
// DeviceSettings and then lets the device ask its own questions.
#include "devices/catalogue.h"

#include <cstddef>

#include "devices/device.h"
#include "run/context.h"

namespace treeplot {

namespace {

using K = PlotterKind;

// In the order of the device menu. A zero stands for "not set by the table":
// plotter_parameters then leaves that field as it is (which matters when a
// preview calls it for the preview screen: the raster fields of the chosen
// printer must survive).
constexpr DeviceFacts device_table[] = {
    // kind, letter, menu line,
    //   raster, binary, single_pen, x units/cm, y units/cm, paper w, paper h,
    //   raster_width, strip_height, dump_rows
    {K::postscript, 'L', "        L         Apple Laserwriter (with Postscript)\n",
     false, false, false, 28.346456693, 28.346456693, 21.59, 27.94, 0, 0, 0},
    {K::pict, 'M', "        M         MacDraw PICT format\n",
     false, true, false, 28.346456693, 28.346456693, 19.05, 25.4, 0, 0, 0},
    // The surface is the scene's resolution, settled by the device itself.
    {K::rayshade, 'R', "        R         Rayshade 3D rendering program file\n",
     false, false, false, 1.0, 1.0, 0.0, 0.0, 0, 0, 0},
    // 300 dpi; the resolution question scales units and width down.
    {K::laserjet, 'J', "        J         Hewlett-Packard Laserjet\n",
     true, true, false, 118.11023622, 118.11023622, 21.59, 27.94, 2550, 20, 20},
    {K::tektronix, 'K', "        K         TeKtronix 4010 graphics terminal\n",
     false, false, true, 50.0, 50.0, 20.46, 15.6, 0, 0, 0},
    {K::hp7470, 'H', "        H         Hewlett-Packard 7470 plotter\n",
     false, false, false, 400.0, 400.0, 24.0, 18.0, 0, 0, 0},
    // Units come from the screen's pixel size, asked by the device.
    {K::pc_screen, 'I', "        I         IBM PC graphics screens\n",
     false, false, true, 0.0, 0.0, 25.0, 17.5, 0, 0, 0},
    {K::regis, 'D', "        D         DEC ReGIS graphics (VT240 terminal)\n",
     false, false, true, 30.0, 30.0, 25.0, 15.0, 0, 0, 0},
    {K::houston, 'B', "        B         Houston Instruments plotter\n",
     false, false, false, 100.0, 100.0, 24.5, 17.5, 0, 0, 0},
    {K::epson, 'E', "        E         Epson MX-80 dot-matrix printer\n",
     true, true, false, 47.244, 28.346, 18.7, 22.0, 960, 8, 1},
    {K::prowriter, 'C', "        C         Prowriter/Imagewriter dot-matrix printer\n",
     true, true, false, 28.346, 28.346, 22.3, 26.0, 640, 8, 1},
    {K::okidata, 'O', "        O         Okidata dot-matrix printer\n",
     true, true, false, 56.692, 28.346, 19.0, 22.0, 1100, 8, 1},
    {K::toshiba, 'T', "        T         Toshiba 24-pin dot-matrix printer\n",
     true, true, false, 70.866, 70.866, 19.0, 25.0, 1350, 24, 4},
    // Units and width follow the resolution question.
    {K::pcx, 'P', "        P         PC Paintbrush monochrome PCX file format\n",
     true, true, false, 0.0, 0.0, 21.16, 15.88, 0, 10, 10},
    // One unit per pixel; the surface is the typed resolution. A text file.
    {K::xbitmap, 'X', "        X         X Bitmap format                         \n",
     true, false, false, 1.0, 1.0, 0.0, 0.0, 0, 10, 10},
    {K::fig, 'F', "        F         FIG 2.0 format                          \n",
     false, false, false, 31.011, 29.78, 25.4, 20.32, 0, 0, 0},
    // The slot for an added device: nothing set, one pen.
    {K::user_device, 'U', "        U         other: one you have inserted code for\n",
     false, false, true, 0.0, 0.0, 0.0, 0.0, 0, 0, 0},
};

constexpr std::size_t device_count = sizeof device_table / sizeof device_table[0];
static_assert(device_count == 17, "one row per device");

// The row whose letter is `letter`, or none.
const DeviceFacts* facts_for_letter(char letter) {
  for (const DeviceFacts& f : device_table) {
    if (f.letter == letter) return &f;
  }
  return nullptr;
}

// Copies a table value unless the table leaves the cell empty.
template <typename T>
void set_if_given(T& field, T value) {
  if (value != T{}) field = value;
}

}  // namespace

const DeviceFacts& device_facts(PlotterKind kind) {
  for (const DeviceFacts& f : device_table) {
    if (f.kind == kind) return f;
  }
  return device_table[device_count - 1];  // not reached: every kind has a row
}

void choose_plotter(RunContext& ctx) {
  Console& con = ctx.console;
  DeviceSettings& d = ctx.device;

  con.print("\nWhich plotter or printer will the tree be drawn on?\n");
  con.print("(many other brands or models are compatible with these)\n\n");
  con.print("   type:       to choose one compatible with:\n\n");
  for (const DeviceFacts& f : device_table) con.print("%s", f.menu_line);

  const DeviceFacts* chosen = facts_for_letter(
      con.read_choice(" Choose one: \n", "LJKHIDBECOTUPXRMF", "the output device"));
  d.kind = chosen->kind;
  d.raster = chosen->raster;

  con.print("\nWhich type of screen will it be previewed on?\n\n");
  con.print("   type:       to choose one compatible with:\n\n");
  con.print("        N         will not be previewed\n");
  con.print("        I         IBM PC graphics screens\n");
  // K, D and U are not listed but are taken: terminals and the added slot.
  switch (con.read_choice(" Choose one: \n", "NIKDU", "the preview screen")) {
    case 'N': d.preview = false; break;
    case 'I': d.preview = true; d.preview_kind = K::pc_screen; break;
    case 'K': d.preview = true; d.preview_kind = K::tektronix; break;
    case 'D': d.preview = true; d.preview_kind = K::regis; break;
    default: d.preview = true; d.preview_kind = K::user_device; break;
  }
  con.print("\n\n\n");
}

void plotter_parameters(RunContext& ctx) {
  DeviceSettings& d = ctx.device;
  const DeviceFacts& f = device_facts(d.kind);

  d.origin_x = 0.0;
  d.origin_y = 0.0;
  d.single_pen = f.single_pen;
  set_if_given(d.x_units_per_cm, f.x_units_per_cm);
  set_if_given(d.y_units_per_cm, f.y_units_per_cm);
  set_if_given(d.paper_width, f.paper_width);
  set_if_given(d.paper_height, f.paper_height);
  set_if_given(d.raster_width, f.raster_width);
  set_if_given(ctx.strip.strip_height, f.strip_height);
  set_if_given(ctx.strip.dump_rows, f.dump_rows);

  device_for(d.kind).parameters(ctx);
}

}  // namespace treeplot
