// The graphics-screen layer: the configuration of our one screen and the
// adapter-to-mode table.
#include "preview/screen.h"

namespace treeplot {

void query_video_config(VideoConfig& config) {
  config.x_pixels = 640;
  config.y_pixels = 480;
  config.adapter = adapter_vga;
}

std::optional<int16_t> video_mode_for_adapter(int16_t adapter) {
  switch (adapter) {
    case adapter_cga: return int16_t{4};         // 320 x 200, 4 colours
    case adapter_hercules: return int16_t{11};   // 720 x 350, monochrome
    case adapter_mcga: return int16_t{19};       // 320 x 200, 256 colours
    case adapter_ega: return int16_t{15};        // 640 x 350, monochrome
    case adapter_vga:
    case adapter_super_vga: return int16_t{18};  // 640 x 480, 16 colours
    default: return std::nullopt;
  }
}

}  // namespace treeplot
