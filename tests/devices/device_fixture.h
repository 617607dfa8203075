// Device tests draw on one device into a temporary plot file and compare
// the bytes that reached it.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

#include "devices/pen.h"
#include "testkit.h"

namespace device_fixture {

constexpr treeplot::PenAction up = treeplot::PenAction::pen_up;
constexpr treeplot::PenAction down = treeplot::PenAction::pen_down;

// A run drawing into a temporary plot file on one device.
struct DeviceRun : testkit::ScriptedRun {
  explicit DeviceRun(treeplot::PlotterKind kind, const std::string& answers = "")
      : ScriptedRun(answers) {
    ctx.device.kind = kind;
    ctx.files.plot_file = std::tmpfile();
  }
  std::string file() { return testkit::stream_bytes(ctx.files.plot_file); }
  void plot(treeplot::PenAction a, double x, double y) { treeplot::plot(ctx, a, x, y); }
};

// The bytes with these values, in order.
inline std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

}  // namespace device_fixture
