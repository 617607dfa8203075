// Device tests draw on one fresh device and compare the bytes that reached
// its sink: a string for a plot, the console for a terminal preview.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "base/sink.h"
#include "devices/catalogue.h"
#include "devices/device.h"
#include "devices/plotter.h"
#include "preview/fake_screen.h"
#include "testkit.h"

namespace device_fixture {

constexpr treeplot::PenAction up = treeplot::PenAction::pen_up;
constexpr treeplot::PenAction down = treeplot::PenAction::pen_down;

// The PostScript plot's EPSF header, up to its first drawing line.
inline const std::string epsf_header =
    "%!PS-Adobe-2.0 EPSF-2.0\n"
    "%%Creator: Arbora\n"
    "%%Title:  arbora.ps\n"
    "%%Pages: 1\n"
    "%%BoundingBox: 0 0 612 792\n"
    "%%EndComments\n"
    "%%EndProlog\n"
    "%%Page: 1 1\n"
    "\n"
    " 1 setlinecap \n"
    " 1 setlinejoin  \n";

// One device of `kind` over the run's settings and geometry, with line
// widths the test sets by hand. The device is made at its first use, so a
// test sets the settings first.
struct DeviceRun : testkit::ScriptedRun {
  explicit DeviceRun(treeplot::PlotterKind k, const std::string& answers = "",
                     treeplot::DeviceRole r = treeplot::DeviceRole::plot)
      : ScriptedRun(answers), kind(k), role(r) {
    ctx.device.kind = k;
    if (r == treeplot::DeviceRole::preview) {
      sink = std::make_unique<treeplot::ConsoleSink>(console);
    } else {
      sink = std::make_unique<treeplot::StringSink>();
    }
  }

  treeplot::Device& device() {
    if (!made) {
      made = treeplot::make_device(
          kind, treeplot::DeviceContext{*sink, console, ctx.device, ctx.geometry, widths, role, nullptr,
                                         &screen});
      pen_ = std::make_unique<treeplot::DevicePen>(*made, widths,
                                                   treeplot::device_facts(kind).single_pen);
    }
    return *made;
  }
  treeplot::Pen& pen() {
    device();
    return *pen_;
  }
  void start(int tips = 3) { device().start(tips); }
  void finish() { device().finish(); }
  void plot(treeplot::PenAction a, double x, double y) { pen().plot(a, x, y); }
  void change_pen(treeplot::PenChoice which) { pen().change_pen(which); }

  // The bytes of the plot (empty for a preview).
  std::string file() {
    auto* s = dynamic_cast<treeplot::StringSink*>(sink.get());
    return s != nullptr ? s->bytes() : std::string();
  }
  // The console, with what the device has sent it.
  std::string text() {
    sink->flush();
    return ScriptedRun::text();
  }

  treeplot::PlotterKind kind;
  treeplot::DeviceRole role;
  treeplot::PenWidths widths;
  // The screen a screen device draws on (a VGA screen in memory).
  treeplot::FakeScreen screen;
  std::unique_ptr<treeplot::Sink> sink;
  std::unique_ptr<treeplot::Device> made;
  std::unique_ptr<treeplot::DevicePen> pen_;
};

// The bytes with these values, in order.
inline std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

}  // namespace device_fixture
