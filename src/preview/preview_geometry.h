// Where the final plotting surface goes on the preview screen: the screen's
// middle 90 %, the surface scaled down to fit it and centred, and the frame
// that shows the surface's edge. Pure arithmetic, no screen involved.
#pragma once

#include <array>

namespace treeplot {

// The preview screen as its parameters left it (cm and device units per cm).
struct PreviewSurface {
  double paper_width = 0.0;
  double paper_height = 0.0;
  double origin_x = 0.0;
  double origin_y = 0.0;
  double x_units_per_cm = 0.0;
  double y_units_per_cm = 0.0;
};

struct DevicePoint {
  double x = 0.0;
  double y = 0.0;
};

struct PreviewGeometry {
  // The usable middle 90 % of the screen: moved origin and shrunk paper.
  double origin_x = 0.0;
  double origin_y = 0.0;
  double paper_width = 0.0;
  double paper_height = 0.0;
  double preview_scale = 0.0;  // screen cm per cm of the final surface
  double x_offset = 0.0;       // added to the drawing's cm before scaling
  double y_offset = 0.0;
  double x_scale = 0.0;        // device units per cm of the final surface
  double y_scale = 0.0;
  // The frame in device units: the move to its lower left corner, then the
  // draws up, across, down and back to the start.
  std::array<DevicePoint, 5> frame{};
};

// `final_width` x `final_height` is the final surface in cm (W0 x H0).
// A surface without area (zero, negative or not a number) gets preview
// scale 1 rather than an infinite or undefined one.
PreviewGeometry preview_geometry(double final_width, double final_height,
                                 const PreviewSurface& screen);

}  // namespace treeplot
