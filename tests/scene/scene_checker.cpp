// The scene grammar checker: a token reader over the text with the
// comments removed, one rule per statement word.
#include "scene_checker.h"

#include <cmath>
#include <cstdlib>
#include <set>

namespace scene_check {
namespace {

// Cuts the scene text into words, then lets statement() take words off the front, one rule at a
// time, until none are left. The rules share the read position, the report being filled and the
// names of surfaces and closed objects met so far, so a use is judged against what stands before
// it in the text. A fault is recorded and reading goes on from the next word, so one run can
// report several. A comment also ends the word in front of it.
std::vector<std::string> tokens_of(const std::string& text, std::vector<std::string>& faults) {
  std::vector<std::string> tokens;
  std::string current;
  std::size_t i = 0;
  auto flush = [&] {
    if (!current.empty()) tokens.push_back(current);
    current.clear();
  };
  while (i < text.size()) {
    if (text.compare(i, 2, "/*") == 0) {
      flush();
      // The search starts past the opening mark, so its star cannot also serve as the closing one.
      // Without a close the rest of the text is dropped, and the words before it are still
      // checked.
      const std::size_t close = text.find("*/", i + 2);
      if (close == std::string::npos) {
        faults.push_back("a comment is never closed");
        break;
      }
      i = close + 2;
      continue;
    }
    const char c = text[i];
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      flush();
    } else {
      current.push_back(c);
    }
    ++i;
  }
  flush();
  return tokens;
}

// strtod must use up the whole token, so "12px" fails. It does accept "nan" and "inf", which is
// why number() tests for finite values separately. On failure *value stays as the caller set it.
bool is_number(const std::string& t, double* value = nullptr) {
  if (t.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size()) return false;
  if (value != nullptr) *value = v;
  return true;
}

class Checker {
 public:
  explicit Checker(const std::string& text) { tokens_ = tokens_of(text, report_.faults); }

  SceneReport run() {
    while (pos_ < tokens_.size()) statement();
    if (open_) fault("object " + open_name_ + " is never closed by end");
    return report_;
  }

 private:
  void fault(const std::string& what) {
    // pos_ counts the words taken so far, so right after next() it is the place of the offending
    // word, counted from 1. A rule that reads on before it complains names the last word it took.
    report_.faults.push_back("word " + std::to_string(pos_) + ": " + what);
  }
  bool more() const { return pos_ < tokens_.size(); }
  // Past the end this gives an empty word and leaves pos_ alone, so a statement cut short reports
  // its missing words as faults.
  std::string next() { return more() ? tokens_[pos_++] : std::string(); }
  void word(const std::string& expected) {
    const std::string t = next();
    if (t != expected) fault("expected '" + expected + "', found '" + t + "'");
  }
  double number(const char* what) {
    const std::string t = next();
    double v = 0;
    if (!is_number(t, &v)) {
      fault(std::string(what) + ": '" + t + "' is not a number");
    } else if (!std::isfinite(v)) {
      fault(std::string(what) + ": '" + t + "' is not finite");
    }
    return v;
  }
  void numbers(int count, const char* what) {
    for (int i = 0; i < count; ++i) number(what);
  }
  void whole_positive(const char* what) {
    const std::string t = next();
    double v = 0;
    if (!is_number(t, &v) || v != std::floor(v) || v < 1) {
      fault(std::string(what) + ": '" + t + "' is not a whole number above 0");
    }
  }
  double radius(const char* what) {
    const double r = number(what);
    // Written as !(r > 0) so that nan is refused too; r <= 0 would let it through.
    if (!(r > 0)) fault(std::string(what) + " radius reads as " + std::to_string(r));
    return r;
  }
  void surface_used(const std::string& name) {
    if (surfaces_.count(name) == 0) fault("surface '" + name + "' used before it is defined");
  }
  void primitive_outside() { fault("a primitive outside any named object"); }

  void statement() {
    const std::string w = next();
    if (w == "report") {
      word("verbose");
    } else if (w == "screen") {
      whole_positive("screen width");
      whole_positive("screen height");
    } else if (w == "fov") {
      number("fov");
      // The second number is optional. No statement word reads as a number, so looking at the next
      // word without taking it settles the case.
      if (more() && is_number(tokens_[pos_])) number("fov");
    } else if (w == "light") {
      number("light intensity");
      word("point");
      numbers(3, "light position");
    } else if (w == "eyep" || w == "lookp") {
      numbers(3, w.c_str());
    } else if (w == "surface") {
      const std::string name = next();
      word("diffuse");
      numbers(3, "diffuse");
      if (more() && tokens_[pos_] == "specular") {
        next();
        numbers(3, "specular");
        word("specpow");
        number("specpow");
      }
      surfaces_.insert(name);
    } else if (w == "plane") {
      surface_used(next());
      numbers(6, "plane");
      ++report_.planes;
    } else if (w == "name") {
      const std::string name = next();
      if (open_) fault("object " + name + " named inside object " + open_name_);
      if (objects_.count(name) != 0) fault("object " + name + " defined twice");
      // The new object is opened even after a fault. An object still open at this point is dropped
      // without entering objects_.
      open_ = true;
      open_name_ = name;
      primitives_ = 0;
      word("grid");
      whole_positive("grid cells");
      whole_positive("grid cells");
      whole_positive("grid cells");
    } else if (w == "cylinder") {
      if (!open_) primitive_outside();
      const double r = radius("cylinder");
      double end[6];
      for (double& v : end) v = number("cylinder ends");
      // Rayshade inverts the cylinder's scaling, radius x radius x length,
      // and stops on "Singular matrix" below 1e-10. A zero length is
      // dropped as degenerate with a warning, and the scene still renders.
      const double length = std::sqrt((end[3] - end[0]) * (end[3] - end[0]) +
                                      (end[4] - end[1]) * (end[4] - end[1]) +
                                      (end[5] - end[2]) * (end[5] - end[2]));
      // Radius 0.00001 and length 0.5 give 5e-11, which is refused; radius 0.001 and length 0.001
      // give 1e-9, which passes.
      if (length > 0 && r * r * length < 1e-10) fault("cylinder too thin for its length");
      if (length == 0) ++report_.degenerate_cylinders;
      ++report_.cylinders;
      ++primitives_;
    } else if (w == "sphere") {
      if (!open_) primitive_outside();
      // Rayshade drops spheres below 1e-5 as degenerate.
      if (radius("sphere") < 1e-5) fault("sphere too small to be drawn");
      numbers(3, "sphere centre");
      ++report_.spheres;
      ++primitives_;
    } else if (w == "end") {
      if (!open_) {
        fault("end without an open object");
      } else {
        if (primitives_ == 0) fault("object " + open_name_ + " holds no primitive");
        // An empty object is still entered after its fault, so placing it later does not add a
        // second one.
        objects_.insert(open_name_);
        report_.defined.push_back(open_name_);
        open_ = false;
      }
    } else if (w == "object") {
      const std::string surface = next();
      const std::string name = next();
      if (open_) fault("object " + name + " placed inside object " + open_name_);
      surface_used(surface);
      // objects_ gains a name at "end", so placing an object before it is closed is a fault as
      // well.
      if (objects_.count(name) == 0) fault("object " + name + " placed but never defined");
      report_.placed.push_back(surface + " " + name);
    } else {
      // Just the one word has been taken, so what follows is read as new statements: "box 1 2 3"
      // gives four faults.
      fault("unknown statement '" + w + "'");
    }
  }

  std::vector<std::string> tokens_;
  std::size_t pos_ = 0;
  SceneReport report_;
  std::set<std::string> surfaces_;
  std::set<std::string> objects_;
  bool open_ = false;
  std::string open_name_;
  int primitives_ = 0;
};

}  // namespace

SceneReport check_scene(const std::string& text) { return Checker(text).run(); }

std::string describe(const SceneReport& report) {
  std::string s;
  for (const std::string& f : report.faults) s += f + "\n";
  return s;
}

}  // namespace scene_check
