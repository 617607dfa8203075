// The adapters' graphics modes and their sizes: a table that every screen,
// the window module's included, reads.
#include "preview/screen.h"

namespace treeplot {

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

std::optional<ModeSize> mode_size(int16_t mode) {
  switch (mode) {
    case 4:
    case 19: return ModeSize{320, 200};
    case 11: return ModeSize{720, 350};
    case 15: return ModeSize{640, 350};
    case 18: return ModeSize{640, 480};
    default: return std::nullopt;
  }
}

}  // namespace treeplot
