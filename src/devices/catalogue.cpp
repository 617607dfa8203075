// The device table: one row per output device, the device and preview menus
// read from it, the dispatch from kind to device, and plotter_parameters,
// which copies a row into DeviceSettings, asks the device's own questions
// and settles the surface from their answers.
#include "devices/catalogue.h"

#include <string>
#include <vector>

#include "base/console.h"
#include "base/option_text.h"
#include "base/stop.h"
#include "devices/cairo_module.h"
#include "devices/device.h"
#include "html/page.h"
#include "preview/screen.h"
#include "render/cairo_render.h"

namespace treeplot {

// Each device's file defines its maker, and its questions where it has any.
std::unique_ptr<Device> make_html_device(const DeviceContext& context);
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
void rayshade_settle(DeviceSettings& settings);
std::vector<DeviceOption> rayshade_options();
void laserjet_questions(Console& console, DeviceSettings& settings);
void laserjet_settle(DeviceSettings& settings);
std::vector<DeviceOption> laserjet_options();
void pc_screen_set_up(GraphicsScreen& screen, DeviceSettings& settings);
void pcx_questions(Console& console, DeviceSettings& settings);
void pcx_settle(DeviceSettings& settings);
std::vector<DeviceOption> pcx_options();
void xbitmap_questions(Console& console, DeviceSettings& settings);
void xbitmap_settle(DeviceSettings& settings);
std::vector<DeviceOption> xbitmap_options(std::size_t memory_budget);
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
std::vector<DeviceRow> program_rows() {
  using S = SurfaceRule;
  // Points, as PostScript.
  constexpr double points = 28.346456693;
  // A raster page's row buffers: a strip as tall as this allows (a page
  // image's rows), or a printer's pass.
  constexpr std::size_t strip_budget = std::size_t{256} << 20;
  // A figure PNG's band of 32-bit pixels: a few megabytes whatever its height.
  constexpr std::size_t png_band_budget = std::size_t{8} << 20;
  return {
      DeviceRow(K::postscript, "postscript")
          .menu('L', "        L         Apple Laserwriter (with Postscript)\n")
          .extensions({"ps", "eps"})
          .own_fonts()
          .units(points, points)
          .paper(21.59, 27.94)
          .surface(S::page)
          .figure(render::postscript_format())
          .maker(make_postscript_device),
      DeviceRow(K::pict, "pict")
          .menu('M', "        M         MacDraw PICT format\n")
          .extensions({"pict", "pct"})
          .binary_file()
          .units(points, points)
          .paper(19.05, 25.4)
          .surface(S::page)
          .maker(make_pict_device),
      // The surface is the scene's resolution, settled from its record.
      DeviceRow(K::rayshade, "rayshade")
          .menu('R', "        R         Rayshade 3D rendering program file\n")
          .extensions({"ray"})
          .pixel_margins()
          .units(1.0, 1.0)
          .surface(S::pixels)
          .with_options(rayshade_options())
          .asks(rayshade_questions)
          .settles(rayshade_settle)
          .maker(make_rayshade_device),
      // 300 dpi; the resolution scales units and width down.
      DeviceRow(K::laserjet, "laserjet")
          .menu('J', "        J         Hewlett-Packard Laserjet\n")
          .raster_rows(2550, 20, 20)
          .memory_budget(strip_budget)
          .binary_file()
          .units(118.11023622, 118.11023622)
          .paper(21.59, 27.94)
          .with_options(laserjet_options())
          .asks(laserjet_questions)
          .settles(laserjet_settle)
          .maker(make_laserjet_device),
      // A terminal: taken as a preview screen, though the preview menu does not list it.
      DeviceRow(K::tektronix, "tektronix")
          .menu('K', "        K         TeKtronix 4010 graphics terminal\n")
          .preview('K', false)
          .one_pen()
          .erased_with_esc_ff()
          .units(50.0, 50.0)
          .paper(20.46, 15.6)
          .maker(make_tektronix_device),
      DeviceRow(K::hp7470, "hpgl")
          .menu('H', "        H         Hewlett-Packard 7470 plotter\n")
          .extensions({"hpgl", "plt"})
          .units(400.0, 400.0)
          .paper(24.0, 18.0)
          .surface(S::page)
          .maker(make_hp7470_device),
      // Units come from the screen's pixel size, set by the screen's set-up.
      // It draws on the screen, not into the plot file.
      DeviceRow(K::pc_screen, "pcscreen")
          .menu('I', "        I         IBM PC graphics screens\n")
          .preview('I', true)
          .one_pen()
          .no_plot_file()
          .paper(25.0, 17.5)
          .on_screen(pc_screen_set_up)
          .maker(make_pc_screen_device),
      DeviceRow(K::regis, "regis")
          .menu('D', "        D         DEC ReGIS graphics (VT240 terminal)\n")
          .preview('D', false)
          .one_pen()
          .units(30.0, 30.0)
          .paper(25.0, 15.0)
          .maker(make_regis_device),
      DeviceRow(K::houston, "houston")
          .menu('B', "        B         Houston Instruments plotter\n")
          .units(100.0, 100.0)
          .paper(24.5, 17.5)
          .surface(S::page)
          .maker(make_houston_device),
      DeviceRow(K::epson, "epson")
          .menu('E', "        E         Epson MX-80 dot-matrix printer\n")
          .raster_rows(960, 8, 1)
          .memory_budget(strip_budget)
          .binary_file()
          .units(47.244, 28.346)
          .paper(18.7, 22.0)
          .maker(make_epson_device),
      DeviceRow(K::prowriter, "prowriter")
          .menu('C', "        C         Prowriter/Imagewriter dot-matrix printer\n")
          .raster_rows(640, 8, 1)
          .memory_budget(strip_budget)
          .binary_file()
          .units(28.346, 28.346)
          .paper(22.3, 26.0)
          .maker(make_prowriter_device),
      DeviceRow(K::okidata, "okidata")
          .menu('O', "        O         Okidata dot-matrix printer\n")
          .raster_rows(1100, 8, 1)
          .memory_budget(strip_budget)
          .binary_file()
          .units(56.692, 28.346)
          .paper(19.0, 22.0)
          .maker(make_okidata_device),
      DeviceRow(K::toshiba, "toshiba")
          .menu('T', "        T         Toshiba 24-pin dot-matrix printer\n")
          .raster_rows(1350, 24, 4)
          .memory_budget(strip_budget)
          .binary_file()
          .units(70.866, 70.866)
          .paper(19.0, 25.0)
          .maker(make_toshiba_device),
      // Units and width follow the resolution.
      DeviceRow(K::pcx, "pcx")
          .menu('P', "        P         PC Paintbrush monochrome PCX file format\n")
          .extensions({"pcx"})
          .raster_rows(0, 10, 10)
          .memory_budget(strip_budget)
          .binary_file()
          .paper(21.16, 15.88)
          .with_options(pcx_options())
          .asks(pcx_questions)
          .settles(pcx_settle)
          .maker(make_pcx_device),
      // One unit per pixel; the surface is the typed resolution. A text file.
      DeviceRow(K::xbitmap, "xbitmap")
          .menu('X', "        X         X Bitmap format                         \n")
          .extensions({"xbm"})
          .raster_rows(0, 10, 10)
          .memory_budget(strip_budget)
          .units(1.0, 1.0)
          .surface(S::pixels)
          .with_options(xbitmap_options(strip_budget))
          .asks(xbitmap_questions)
          .settles(xbitmap_settle)
          .maker(make_xbitmap_device),
      DeviceRow(K::fig, "fig")
          .menu('F', "        F         FIG 2.0 format                          \n")
          .extensions({"fig"})
          .units(31.011, 29.78)
          .paper(25.4, 20.32)
          .surface(S::page)
          .maker(make_fig_device),
      // The slot for an added device: nothing set, one pen; the preview menu
      // takes it without listing it.
      DeviceRow(K::user_device, "user")
          .menu('U', "        U         other: one you have inserted code for\n")
          .preview('U', false)
          .one_pen()
          .asks(user_device_questions)
          .maker(make_user_device),
      // Chosen by name or extension only: no menu letter, so the device menu
      // leaves them out. US letter until the page is set otherwise; the page
      // grows for a tree of many tips.
      DeviceRow(K::svg, "svg")
          .extensions({"svg"})
          .own_fonts()
          .units(points, points)
          .paper(21.59, 27.94)
          .surface(S::growing_page)
          .figure(render::svg_format())
          .maker(make_svg_device),
      DeviceRow(K::pdf, "pdf")
          .extensions({"pdf"})
          .binary_file()
          .own_fonts()
          .units(points, points)
          .paper(21.59, 27.94)
          .surface(S::growing_page)
          .figure(render::pdf_format())
          .maker(make_pdf_device),
      // 150 dots per inch; a picture side of at most cairo's largest image.
      DeviceRow(K::png, "png")
          .extensions({"png"})
          .binary_file()
          .units(59.055118110, 59.055118110)
          .paper(21.59, 27.94)
          .surface(S::growing_page, render::png_largest_side_px)
          .memory_budget(png_band_budget)
          .figure(render::png_format())
          .maker(make_png_device),
      // The interactive page, in points as SVG; one page that grows for a
      // tree of many tips (the page zooms).
      DeviceRow(K::html, "html")
          .extensions({"html", "htm"})
          .units(points, points)
          .paper(21.59, 27.94)
          .surface(S::growing_page)
          .figure(html::page_format())
          .maker(make_html_device),
  };
}

// The row whose device-menu letter is `letter`, or none.
const DeviceRow* row_for_letter(const DeviceTable& table, char letter) {
  for (const DeviceRow& f : table) {
    if (f.letter != '\0' && f.letter == letter) return &f;
  }
  return nullptr;
}

const DeviceRow* row_for_preview_letter(const DeviceTable& table, char letter) {
  for (const DeviceRow& f : table) {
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

DeviceTable DeviceTable::with(DeviceRow row) const {
  std::vector<DeviceRow> rows = rows_;
  rows.push_back(std::move(row));
  return DeviceTable(std::move(rows));
}

const DeviceRow& DeviceTable::row(PlotterKind kind) const {
  for (const DeviceRow& f : rows_) {
    if (f.kind == kind) return f;
  }
  return rows_.back();  // not reached: every kind has a row
}

const DeviceRow* DeviceTable::named(const std::string& name) const {
  const std::string wanted = lower_case(name);
  for (const DeviceRow& f : rows_) {
    if (wanted == f.name) return &f;
  }
  return nullptr;
}

const DeviceRow* DeviceTable::for_extension(const std::string& file_name) const {
  const std::size_t slash = file_name.rfind('/');
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
  const std::string extension = lower_case(file_name.substr(dot + 1));
  for (const DeviceRow& f : rows_) {
    for (const std::string& e : f.file_extensions) {
      if (e == extension) return &f;
    }
  }
  return nullptr;
}

const DeviceTable& device_table() {
  static const DeviceTable table(program_rows());
  return table;
}

const DeviceFacts& device_facts(PlotterKind kind) { return device_table().row(kind); }

std::unique_ptr<Device> make_device(PlotterKind kind, const DeviceContext& context) {
  return devices_of(context.settings).row(kind).make(context);
}

void choose_plotter(Console& con, DeviceSettings& d) {
  const DeviceTable& rows = devices_of(d);
  con.print("\nWhich plotter or printer will the tree be drawn on?\n");
  con.print("(many other brands or models are compatible with these)\n\n");
  con.print("   type:       to choose one compatible with:\n\n");
  std::string letters;
  for (const DeviceRow& f : rows) {
    if (f.letter == '\0') continue;  // reached by name only
    con.print("%s", f.menu_line);
    letters += f.letter;
  }
  const DeviceRow* chosen =
      row_for_letter(rows, con.read_choice(" Choose one: \n", letters.c_str(), "the output device"));
  d.kind = chosen->kind;
  d.raster = chosen->raster;

  con.print("\nWhich type of screen will it be previewed on?\n\n");
  con.print("   type:       to choose one compatible with:\n\n");
  con.print("        N         will not be previewed\n");
  std::string preview_letters = "N";
  for (const DeviceRow& f : rows) {
    if (f.preview_letter == '\0') continue;
    if (f.listed_as_preview) con.print("%s", f.menu_line);
    preview_letters += f.preview_letter;
  }
  const char answer =
      con.read_choice(" Choose one: \n", preview_letters.c_str(), "the preview screen");
  const DeviceRow* screen = row_for_preview_letter(rows, answer);
  d.preview = screen != nullptr;
  if (screen != nullptr) d.preview_kind = screen->kind;
  con.print("\n\n\n");
}

void take_row_facts(DeviceSettings& d) {
  const DeviceRow& f = device_row(d);
  d.origin_x = 0.0;
  d.origin_y = 0.0;
  set_if_given(d.x_units_per_cm, f.x_units_per_cm);
  set_if_given(d.y_units_per_cm, f.y_units_per_cm);
  set_if_given(d.paper_width, f.paper_width);
  set_if_given(d.paper_height, f.paper_height);
  set_if_given(d.raster_width, f.raster_width);
  set_if_given(d.strip_height, f.strip_height);
  set_if_given(d.dump_rows, f.dump_rows);
}

void settle_surface(DeviceSettings& d, GraphicsScreen* screen) {
  const DeviceRow& f = device_row(d);
  if (f.settle != nullptr) f.settle(d);
  if (f.screen_set_up != nullptr) {
    if (screen == nullptr) throw RunStop(unsupported_display_message, unsupported_display_status);
    f.screen_set_up(*screen, d);
  }
}

void plotter_parameters(Console& console, DeviceSettings& d, GraphicsScreen* screen) {
  take_row_facts(d);
  const DeviceRow& f = device_row(d);
  if (f.questions != nullptr) f.questions(console, d);
  settle_surface(d, screen);
}

}  // namespace treeplot
