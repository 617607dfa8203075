// A pen that records every call the drawing makes, exactly as it was made:
// drawing tests read the moves, lines, pen switches and printer-font texts
// back from it instead of from a device's plot file.
#pragma once

#include <string>
#include <vector>

#include "drawing/pen.h"

namespace testkit {

class PenRecorder final : public treeplot::Pen, private treeplot::PrinterText {
 public:
  struct Stroke {
    bool down;
    double x;
    double y;
  };
  struct Text {
    std::string text;
    double size;
    double x;
    double y;
    double angle;
    std::string font_name;
  };
  enum class Kind { stroke, tree_pen, label_pen, text };
  struct Call {
    Kind kind;
    std::size_t index;  // into strokes or texts
  };

  void plot(treeplot::PenAction action, double x, double y) override {
    calls.push_back({Kind::stroke, strokes.size()});
    strokes.push_back({action == treeplot::PenAction::pen_down, x, y});
  }
  void change_pen(treeplot::PenChoice which) override {
    calls.push_back({which == treeplot::PenChoice::tree_pen ? Kind::tree_pen : Kind::label_pen, 0});
  }
  bool single_pen() const override { return one_pen; }
  treeplot::PrinterText* printer_text() override { return fonts ? this : nullptr; }

  // The kinds of call in order, e.g. "label S S S tree" (S: a stroke).
  std::string sequence() const {
    std::string out;
    for (const Call& c : calls) {
      if (!out.empty()) out += ' ';
      switch (c.kind) {
        case Kind::stroke: out += 'S'; break;
        case Kind::tree_pen: out += "tree"; break;
        case Kind::label_pen: out += "label"; break;
        case Kind::text: out += "text"; break;
      }
    }
    return out;
  }
  int pen_changes() const {
    int n = 0;
    for (const Call& c : calls) n += c.kind == Kind::tree_pen || c.kind == Kind::label_pen;
    return n;
  }

  bool one_pen = false;  // what single_pen() answers
  bool fonts = false;    // whether the pen has printer fonts
  std::vector<Call> calls;
  std::vector<Stroke> strokes;
  std::vector<Text> texts;

 private:
  void show(const char* text, int count, double size, double x, double y, double angle,
            const std::string& font_name) override {
    calls.push_back({Kind::text, texts.size()});
    texts.push_back(
        {std::string(text, static_cast<std::size_t>(count)), size, x, y, angle, font_name});
  }
};

}  // namespace testkit
