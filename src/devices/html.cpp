// The interactive page (src/html). With the figure look the run hands the
// page the figure model and the tree (the row's figure format); this device
// is the classic drawing's way onto the same page: its pen's lines become
// the figure's segments (in points, y down the page) and the page shows
// them with zoom and pan, without the tree's data.
#include <memory>
#include <vector>

#include "devices/device.h"
#include "figure/model.h"
#include "html/page.h"

namespace treeplot {
namespace {

class HtmlDevice final : public Device {
 public:
  using Device::Device;

  void start(int32_t) override {
    const DeviceSettings& d = settings();
    page_.width = d.paper_width * d.x_units_per_cm;
    page_.height = d.paper_height * d.y_units_per_cm;
    stroke_ = figure_.stroke(
        figure::Stroke{{0, 0, 0, 255}, width(), figure::Dash::solid, figure::LineCap::round});
  }
  void pen(PenAction action, double x, double y) override {
    const figure::Point to{x, page_.height - y};
    if (action == PenAction::pen_down && has_point_) page_.add_segment(at_, to, stroke_);
    at_ = to;
    has_point_ = true;
  }
  void pen_changed(PenChoice) override {
    stroke_ = figure_.stroke(
        figure::Stroke{{0, 0, 0, 255}, width(), figure::Dash::solid, figure::LineCap::round});
  }
  void finish() override {
    figure_.pages.push_back(std::move(page_));
    html::write_page(figure_, {}, sink());
  }

 private:
  double width() const { return widths().line_width > 0 ? widths().line_width : 0.5; }

  figure::Figure figure_;
  figure::Page page_;
  figure::StrokeId stroke_ = 0;
  figure::Point at_;
  bool has_point_ = false;
};

}  // namespace

std::unique_ptr<Device> make_html_device(const DeviceContext& context) {
  return std::make_unique<HtmlDevice>(context);
}

}  // namespace treeplot
