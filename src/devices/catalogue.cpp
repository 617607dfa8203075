// The device table: one row of facts per output device, the device and
// preview menus read from it, the dispatch from kind to device, and
// plotter_parameters, which copies a row into DeviceSettings and then asks
// the device's own questions.
#include "devices/catalogue.h"

#include <string>

#include "base/console.h"
#include "base/stop.h"
#include "devices/cairo_module.h"
#include "devices/device.h"
#include "preview/screen.h"

namespace treeplot {

// Each device's file defines its maker, and its questions where it has any.
std::unique_ptr<Device> make_postscript_device(const DeviceContext& context);
std::unique_ptr<Device> make_pict_device(const DeviceContext& context);
std::unique_ptr<Device> make_rayshade_device(const DeviceContext& context);
std::unique_ptr<Device> make_laserjet_device(const DeviceContext& context);
std::unique_ptr<Device> make_tektronix_device(const DeviceContext& context);
std::unique_ptr<Device> make_hp7470_device(const DeviceContext& context);
std::unique_ptr<Device> make_pc_screen_device(const DeviceContext& context);
std::unique_ptr<Device> make_regis_device(const DeviceContext& context);
std::unique_ptr<Device> make_houston_device(const DeviceContext& context);
std::unique_ptr<Device> make_epson_device(const DeviceContext& context);
std::unique_ptr<Device> make_prowriter_device(const DeviceContext& context);
std::unique_ptr<Device> make_okidata_device(const DeviceContext& context);
std::unique_ptr<Device> make_toshiba_device(const DeviceContext& context);
std::unique_ptr<Device> make_pcx_device(const DeviceContext& context);
std::unique_ptr<Device> make_xbitmap_device(const DeviceContext& context);
std::unique_ptr<Device> make_fig_device(const DeviceContext& context);
std::unique_ptr<Device> make_user_device(const DeviceContext& context);

void rayshade_questions(Console& console, DeviceSettings& settings);
void laserjet_questions(Console& console, DeviceSettings& settings);
void pc_screen_set_up(GraphicsScreen& screen, DeviceSettings& settings);
void pcx_questions(Console& console, DeviceSettings& settings);
void xbitmap_questions(Console& console, DeviceSettings& settings);
void user_device_questions(Console& console, DeviceSettings& settings);

namespace {

using K = PlotterKind;

// The cairo module, loaded by the first run that makes an SVG, PDF or PNG
// device and kept to the end of the process: a const result computed once,
// holding the library's handle (or why it could not be opened) and nothing
// that changes. It is never unloaded, as the devices it makes and the font
// caches under cairo may outlive any one plot.
const LoadedModule& cairo_module() {
  static const LoadedModule module = LoadedModule::open("treeplot_cairo.so", module_folders());
  return module;
}

// A device from the cairo module; a module that cannot be loaded stops the
// run, before anything is drawn.
std::unique_ptr<Device> make_cairo_device(PlotterKind kind, const char* format,
                                          const DeviceContext& context) {
  std::string error;
  void* entry = cairo_module().symbol("treeplot_make_cairo_device", error);
  if (entry == nullptr) {
    throw RunStop(std::string("\nThe ") + format +
                      " device cannot be used: its module treeplot_cairo cannot be loaded: " +
                      error + "\n",
                  device_failure_status);
  }
  const auto make = reinterpret_cast<MakeCairoDevice>(entry);
  std::unique_ptr<Device> device(make(kind, context));
  if (!device) {
    throw RunStop(std::string("\nThe ") + format +
                      " device cannot be used: its module treeplot_cairo does not draw it.\n",
                  device_failure_status);
  }
  return device;
}

std::unique_ptr<Device> make_svg_device(const DeviceContext& context) {
  return make_cairo_device(K::svg, "SVG", context);
}
std::unique_ptr<Device> make_pdf_device(const DeviceContext& context) {
  return make_cairo_device(K::pdf, "PDF", context);
}
std::unique_ptr<Device> make_png_device(const DeviceContext& context) {
  return make_cairo_device(K::png, "PNG", context);
}

// In the order of the device menu.
// clang-format off
constexpr DeviceFacts rows[] = {
    // kind, letter, menu line, preview letter, listed as preview,
    //   raster, binary, single_pen, printer fonts, margins in pixels,
    //   clears with ESC FF, writes plot file,
    //   x units/cm, y units/cm, paper w, paper h, raster_width, strip_height, dump_rows,
    //   questions, maker, name (for the command line)
    {K::postscript, 'L', "        L         Apple Laserwriter (with Postscript)\n", '\0', false,
     false, false, false, true, false, false, true,
     28.346456693, 28.346456693, 21.59, 27.94, 0, 0, 0, nullptr, make_postscript_device, "postscript"},
    {K::pict, 'M', "        M         MacDraw PICT format\n", '\0', false,
     false, true, false, false, false, false, true,
     28.346456693, 28.346456693, 19.05, 25.4, 0, 0, 0, nullptr, make_pict_device, "pict"},
    // The surface is the scene's resolution, settled by the device itself.
    {K::rayshade, 'R', "        R         Rayshade 3D rendering program file\n", '\0', false,
     false, false, false, false, true, false, true,
     1.0, 1.0, 0.0, 0.0, 0, 0, 0, rayshade_questions, make_rayshade_device, "rayshade"},
    // 300 dpi; the resolution question scales units and width down.
    {K::laserjet, 'J', "        J         Hewlett-Packard Laserjet\n", '\0', false,
     true, true, false, false, false, false, true,
     118.11023622, 118.11023622, 21.59, 27.94, 2550, 20, 20, laserjet_questions,
     make_laserjet_device, "laserjet"},
    // A terminal: taken as a preview screen, though the preview menu does not list it.
    {K::tektronix, 'K', "        K         TeKtronix 4010 graphics terminal\n", 'K', false,
     false, false, true, false, false, true, true,
     50.0, 50.0, 20.46, 15.6, 0, 0, 0, nullptr, make_tektronix_device, "tektronix"},
    {K::hp7470, 'H', "        H         Hewlett-Packard 7470 plotter\n", '\0', false,
     false, false, false, false, false, false, true,
     400.0, 400.0, 24.0, 18.0, 0, 0, 0, nullptr, make_hp7470_device, "hpgl"},
    // Units come from the screen's pixel size, set by the screen's set-up.
    // It draws on the screen, not into the plot file.
    {K::pc_screen, 'I', "        I         IBM PC graphics screens\n", 'I', true,
     false, false, true, false, false, false, false,
     0.0, 0.0, 25.0, 17.5, 0, 0, 0, nullptr, make_pc_screen_device, "pcscreen",
     pc_screen_set_up},
    {K::regis, 'D', "        D         DEC ReGIS graphics (VT240 terminal)\n", 'D', false,
     false, false, true, false, false, false, true,
     30.0, 30.0, 25.0, 15.0, 0, 0, 0, nullptr, make_regis_device, "regis"},
    {K::houston, 'B', "        B         Houston Instruments plotter\n", '\0', false,
     false, false, false, false, false, false, true,
     100.0, 100.0, 24.5, 17.5, 0, 0, 0, nullptr, make_houston_device, "houston"},
    {K::epson, 'E', "        E         Epson MX-80 dot-matrix printer\n", '\0', false,
     true, true, false, false, false, false, true,
     47.244, 28.346, 18.7, 22.0, 960, 8, 1, nullptr, make_epson_device, "epson"},
    {K::prowriter, 'C', "        C         Prowriter/Imagewriter dot-matrix printer\n", '\0', false,
     true, true, false, false, false, false, true,
     28.346, 28.346, 22.3, 26.0, 640, 8, 1, nullptr, make_prowriter_device, "prowriter"},
    {K::okidata, 'O', "        O         Okidata dot-matrix printer\n", '\0', false,
     true, true, false, false, false, false, true,
     56.692, 28.346, 19.0, 22.0, 1100, 8, 1, nullptr, make_okidata_device, "okidata"},
    {K::toshiba, 'T', "        T         Toshiba 24-pin dot-matrix printer\n", '\0', false,
     true, true, false, false, false, false, true,
     70.866, 70.866, 19.0, 25.0, 1350, 24, 4, nullptr, make_toshiba_device, "toshiba"},
    // Units and width follow the resolution question.
    {K::pcx, 'P', "        P         PC Paintbrush monochrome PCX file format\n", '\0', false,
     true, true, false, false, false, false, true,
     0.0, 0.0, 21.16, 15.88, 0, 10, 10, pcx_questions, make_pcx_device, "pcx"},
    // One unit per pixel; the surface is the typed resolution. A text file.
    {K::xbitmap, 'X', "        X         X Bitmap format                         \n", '\0', false,
     true, false, false, false, false, false, true,
     1.0, 1.0, 0.0, 0.0, 0, 10, 10, xbitmap_questions, make_xbitmap_device, "xbitmap"},
    {K::fig, 'F', "        F         FIG 2.0 format                          \n", '\0', false,
     false, false, false, false, false, false, true,
     31.011, 29.78, 25.4, 20.32, 0, 0, 0, nullptr, make_fig_device, "fig"},
    // The slot for an added device: nothing set, one pen; the preview menu
    // takes it without listing it.
    {K::user_device, 'U', "        U         other: one you have inserted code for\n", 'U', false,
     false, false, true, false, false, false, true,
     0.0, 0.0, 0.0, 0.0, 0, 0, 0, user_device_questions, make_user_device, "user"},
    // Chosen by name only: no menu letter, so the device menu leaves them out.
    // Points, as PostScript; US letter until the page is set otherwise.
    {K::svg, '\0', "", '\0', false,
     false, false, false, true, false, false, true,
     28.346456693, 28.346456693, 21.59, 27.94, 0, 0, 0, nullptr, make_svg_device, "svg"},
    {K::pdf, '\0', "", '\0', false,
     false, true, false, true, false, false, true,
     28.346456693, 28.346456693, 21.59, 27.94, 0, 0, 0, nullptr, make_pdf_device, "pdf"},
    // 150 dots per inch.
    {K::png, '\0', "", '\0', false,
     false, true, false, false, false, false, true,
     59.055118110, 59.055118110, 21.59, 27.94, 0, 0, 0, nullptr, make_png_device, "png"},
};
// clang-format on

constexpr std::size_t row_count = sizeof rows / sizeof rows[0];

// The row whose device-menu letter is `letter`, or none.
const DeviceFacts* row_for_letter(char letter) {
  for (const DeviceFacts& f : rows) {
    if (f.letter != '\0' && f.letter == letter) return &f;
  }
  return nullptr;
}

const DeviceFacts* row_for_preview_letter(char letter) {
  for (const DeviceFacts& f : rows) {
    if (f.preview_letter != '\0' && f.preview_letter == letter) return &f;
  }
  return nullptr;
}

// Copies a table value unless the table leaves the cell empty.
template <typename T>
void set_if_given(T& field, T value) {
  if (value != T{}) field = value;
}

}  // namespace

DeviceTable device_table() { return DeviceTable{rows, row_count}; }

const DeviceFacts& device_facts(PlotterKind kind) {
  for (const DeviceFacts& f : rows) {
    if (f.kind == kind) return f;
  }
  return rows[row_count - 1];  // not reached: every kind has a row
}

std::unique_ptr<Device> make_device(PlotterKind kind, const DeviceContext& context) {
  return device_facts(kind).make(context);
}

void choose_plotter(Console& con, DeviceSettings& d) {
  con.print("\nWhich plotter or printer will the tree be drawn on?\n");
  con.print("(many other brands or models are compatible with these)\n\n");
  con.print("   type:       to choose one compatible with:\n\n");
  std::string letters;
  for (const DeviceFacts& f : rows) {
    if (f.letter == '\0') continue;  // reached by name only
    con.print("%s", f.menu_line);
    letters += f.letter;
  }
  const DeviceFacts* chosen =
      row_for_letter(con.read_choice(" Choose one: \n", letters.c_str(), "the output device"));
  d.kind = chosen->kind;
  d.raster = chosen->raster;

  con.print("\nWhich type of screen will it be previewed on?\n\n");
  con.print("   type:       to choose one compatible with:\n\n");
  con.print("        N         will not be previewed\n");
  std::string preview_letters = "N";
  for (const DeviceFacts& f : rows) {
    if (f.preview_letter == '\0') continue;
    if (f.listed_as_preview) con.print("%s", f.menu_line);
    preview_letters += f.preview_letter;
  }
  const char answer =
      con.read_choice(" Choose one: \n", preview_letters.c_str(), "the preview screen");
  const DeviceFacts* screen = row_for_preview_letter(answer);
  d.preview = screen != nullptr;
  if (screen != nullptr) d.preview_kind = screen->kind;
  con.print("\n\n\n");
}

void plotter_parameters(Console& console, DeviceSettings& d, GraphicsScreen* screen) {
  const DeviceFacts& f = device_facts(d.kind);
  d.origin_x = 0.0;
  d.origin_y = 0.0;
  set_if_given(d.x_units_per_cm, f.x_units_per_cm);
  set_if_given(d.y_units_per_cm, f.y_units_per_cm);
  set_if_given(d.paper_width, f.paper_width);
  set_if_given(d.paper_height, f.paper_height);
  set_if_given(d.raster_width, f.raster_width);
  set_if_given(d.strip_height, f.strip_height);
  set_if_given(d.dump_rows, f.dump_rows);
  if (f.questions != nullptr) f.questions(console, d);
  if (f.screen_set_up != nullptr) {
    if (screen == nullptr) throw RunStop(unsupported_display_message, unsupported_display_status);
    f.screen_set_up(*screen, d);
  }
}

}  // namespace treeplot
