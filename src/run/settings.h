// The start-up values of the drawing settings and the numbered menu through
// which they are shown and changed.
#pragma once

#include <string>

#include "devices/settings.h"
#include "layout/settings.h"

namespace treeplot {

class Console;

// What the settings dialogue works on: the console, the settings it
// changes, and what it reads of the device and the tree.
struct SettingsDialogue {
  Console& console;
  DrawingSettings& settings;
  const DeviceSettings& device;
  bool lengths_present;  // every branch of the tree has a length
};

// Start-up values; margins from the device's paper, use_lengths from the
// tree, and node_positioning last since it follows use_lengths.
void set_startup_settings(DrawingSettings& settings, const DeviceSettings& device,
                          bool lengths_present);

// Shows the menu and reads the answer: -1 to accept, otherwise the item to
// change (0 when the user said no without naming one).
int show_settings(const SettingsDialogue& ctx);

// A printer font name the plot file can hold as a literal name: 1 to 127
// characters, none of them blank, a control character or a delimiter.
bool printer_font_name_usable(const std::string& name);

// Changes one setting through its own dialogue; item 0 first asks which.
void change_setting(const SettingsDialogue& ctx, int item);

}  // namespace treeplot
