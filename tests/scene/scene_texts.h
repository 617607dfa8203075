// The scene file's start header for the default settings (blue tree,
// yellow names, white background, 512 x 512), which several scene tests
// expect whole.
#pragma once

#include <string>

namespace scenetest {

inline const std::string start_header =
    "report verbose\n"
    "screen 512 512\n"
    "fov 45 44.9\n"
    "light 1 point 0 -921.60 768.00\n"
    "eyep 256.00 -619.52 281.60\n"
    "lookp 256.00 0 256.00\n"
    "/* Blue      */\n"
    "surface treecolor diffuse  0.50 0.50 1.00 specular 1 1 1 specpow 30\n"
    "/* Yellow    */\n"
    "surface namecolor diffuse  1.00 0.90 0.40 specular 1 1 1 specpow 30\n"
    "/* White     */\n"
    "surface backcolor diffuse  0.90 0.90 0.90\n"
    "\n";

}  // namespace scenetest
