// The run driver's aggregate: every record of one run, owned by the driver.
// The driver hands each stage only the records it reads and writes; this
// aggregate itself goes no further than the driver and its menus.
#pragma once

#include <string>

#include "base/console.h"
#include "base/files.h"
#include "devices/settings.h"
#include "drawing/font.h"
#include "layout/geometry.h"
#include "layout/settings.h"
#include "preview/run_screens.h"
#include "run/settings.h"
#include "tree/tree.h"

namespace treeplot {

struct RunContext {
  explicit RunContext(Console& c, std::string name = "treeplot")
      : console(c), program_name(std::move(name)) {}

  Console& console;
  std::string program_name;  // heads every file error message
  Tree tree;
  DrawingSettings settings;
  DeviceSettings device;
  PlotGeometry geometry;
  StrokeFont font;
  RunFiles files;
  RunScreens screens;  // the graphics screens the run draws on
};

// The settings dialogue over the run's records.
inline SettingsDialogue settings_dialogue(RunContext& ctx) {
  return SettingsDialogue{ctx.console, ctx.settings, ctx.device, ctx.tree.lengths_present};
}

}  // namespace treeplot
