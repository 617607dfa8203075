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

// The menu's page of settings alone, from "Here are the settings:" to its
// last item: what show_settings shows between its screen clearing and its
// question, and what --print-settings prints.
void print_settings(const SettingsDialogue& ctx);

// The settings' rules, which the menu's questions, the command line and the
// device's facts all go by.
// A printer font name the plot file can hold as a literal name: 1 to 127
// characters, none of them blank, a control character or a delimiter.
bool printer_font_name_usable(const std::string& name);
// A margin may be a little negative (whole part 0) but must leave some of
// the paper: the value itself stays below half of the paper's side, so the
// two margins never overlap and the plotting area never turns inside out.
bool margin_usable(double margin, double paper_side);
// The label angle in degrees, 0 (horizontal) to 90.
bool label_angle_usable(double degrees);
// The stem over the tree's depth: its whole part 0.
bool stem_fraction_usable(double fraction);
// The character height over the tip spacing: any number whose reciprocal
// (the ratio kept) is finite.
bool char_height_usable(double fraction);
// The interior node rule that follows a change of use_lengths.
NodePositioning positioning_for_lengths(bool use_lengths);
// The margins are asked, shown and bounded in pixels for this device.
bool margins_in_pixels(const DeviceSettings& device);

// Changes one setting through its own dialogue; item 0 first asks which.
void change_setting(const SettingsDialogue& ctx, int item);

}  // namespace treeplot
