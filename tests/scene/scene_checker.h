// A reader of our scene files by the grammar of the statements they use,
// strict where Rayshade is unforgiving: every number finite, every radius
// above zero as written, every surface and object defined before it is
// used, every grid closed by "end" and holding at least one primitive.
#pragma once

#include <string>
#include <vector>

namespace scene_check {

struct SceneReport {
  std::vector<std::string> faults;   // empty for a sound scene
  std::vector<std::string> defined;  // objects, in the order they were named
  std::vector<std::string> placed;   // "SURFACE NAME" of each object line
  int cylinders = 0;
  int degenerate_cylinders = 0;  // both ends the same as written: dropped, not refused
  int spheres = 0;
  int planes = 0;
  bool sound() const { return faults.empty(); }
};

SceneReport check_scene(const std::string& text);

// The faults, one a line, for a test's failure message.
std::string describe(const SceneReport& report);

}  // namespace scene_check
