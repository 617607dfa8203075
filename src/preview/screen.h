// The PC graphics screen as the program sees it: a small layer that answers
// the video configuration (adapter and pixel size) and names the graphics
// mode the program picks for each adapter.
#pragma once

#include <cstdint>
#include <optional>

namespace treeplot {

struct VideoConfig {
  int16_t x_pixels = 0;  // screen size in the current mode
  int16_t y_pixels = 0;
  int16_t adapter = 0;   // display adapter code
};

// Adapter codes as the configuration query reports them.
constexpr int16_t adapter_cga = 2;
constexpr int16_t adapter_hercules = 3;
constexpr int16_t adapter_mcga = 4;
constexpr int16_t adapter_ega = 5;
constexpr int16_t adapter_vga = 6;
constexpr int16_t adapter_super_vga = 7;

// Fills `config` for the screen in its current mode. Our screen is a
// 640 x 480 VGA surface.
void query_video_config(VideoConfig& config);

// The graphics mode drawn in on each adapter; none for an adapter the
// program cannot draw on (no display, monochrome text, unknown codes).
std::optional<int16_t> video_mode_for_adapter(int16_t adapter);

}  // namespace treeplot
