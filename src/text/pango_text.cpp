#include "text/pango_text.h"

#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdint>

#include "base/stop.h"
#include "text/font_module.h"

namespace treeplot::text {
namespace {

// Below this code point every script is written left to right and shaped
// within one run (Latin, IPA, Greek, Cyrillic, combining marks); text
// beyond it goes through a layout, which finds runs, directions and fonts.
constexpr gunichar simple_limit = 0x0590;

double from_pango(int units) { return static_cast<double>(units) / PANGO_SCALE; }

}  // namespace

void make_valid_utf8(std::string_view utf8, std::string& out) {
  out.clear();
  const char* p = utf8.data();
  const char* const end = p + utf8.size();
  while (p < end) {
    const char* bad = nullptr;
    if (g_utf8_validate(p, end - p, &bad)) bad = end;
    for (const char* q = p; q < bad; ++q) {
      const auto c = static_cast<unsigned char>(*q);
      // A tab or line break in a quoted name would break the line or vanish.
      out.push_back(c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c));
    }
    if (bad == end) break;
    // g_utf8_validate stops at a NUL byte as well as at a bad sequence.
    out += *bad == '\0' ? " " : "\xEF\xBF\xBD";
    p = bad + 1;
  }
}

struct PangoText::Face {
  PangoFontDescription* description = nullptr;  // at the reference size
  PangoFont* font = nullptr;                    // the family's own font, at that size
  double ascent = 0, descent = 0;               // of the font, at that size
  // For each code point below simple_limit: 0 not yet asked, 1 the font has
  // it, 2 it lacks it.
  std::vector<std::uint8_t> coverage = std::vector<std::uint8_t>(simple_limit, 0);
  PangoLayout* layout = nullptr;  // for texts that need one, made when first needed

  ~Face() {
    if (layout != nullptr) g_object_unref(layout);
    if (font != nullptr) g_object_unref(font);
    if (description != nullptr) pango_font_description_free(description);
  }
};

PangoText::PangoText() {
  // A font map of our own, not Pango's process-wide default: nothing here
  // changes what another part of the process sees.
  map_ = pango_cairo_font_map_new();
  // One unit of user space is one point, as on a PDF page.
  pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map_), 72.0);
  context_ = pango_font_map_create_context(map_);
  // Unhinted outlines and metrics, unrounded positions: a name is as wide on
  // a PNG as on a PDF, and its width is proportional to its size.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context_, FALSE);
  pango_context_set_language(context_, pango_language_from_string("en"));
  glyphs_ = pango_glyph_string_new();
}

PangoText::~PangoText() {
  faces_.clear();
  pango_glyph_string_free(glyphs_);
  g_object_unref(context_);
  g_object_unref(map_);
}

PangoText::Face& PangoText::face(const FontSpec& wanted) {
  std::string key = wanted.family;
  key += '\0';
  key += wanted.italic ? 'i' : 'r';
  key += wanted.bold ? 'b' : 'n';
  auto found = faces_.find(key);
  if (found != faces_.end()) return *found->second;

  auto f = std::make_unique<Face>();
  f->description = pango_font_description_new();
  pango_font_description_set_family(f->description, wanted.family.c_str());
  pango_font_description_set_style(f->description,
                                   wanted.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_weight(f->description,
                                    wanted.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(f->description, reference_size_pt * PANGO_SCALE);
  f->font = pango_font_map_load_font(map_, context_, f->description);
  if (f->font == nullptr) {
    throw RunStop("\nNo font can be found for '" + wanted.family +
                      "': fontconfig lists no font at all (install fonts-dejavu-core).\n",
                  device_failure_status);
  }
  PangoFontMetrics* metrics = pango_font_get_metrics(f->font, pango_context_get_language(context_));
  f->ascent = from_pango(pango_font_metrics_get_ascent(metrics));
  f->descent = from_pango(pango_font_metrics_get_descent(metrics));
  pango_font_metrics_unref(metrics);
  return *faces_.emplace(std::move(key), std::move(f)).first->second;
}

bool PangoText::shape_simple(Face& f, const std::string& utf8, PangoGlyphString* glyphs) {
  PangoScript script = PANGO_SCRIPT_COMMON;
  for (const char* p = utf8.c_str(); *p != '\0'; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (c >= simple_limit) return false;
    std::uint8_t& has = f.coverage[c];
    if (has == 0) has = pango_font_has_char(f.font, c) ? 1 : 2;
    if (has == 2) return false;
    if (script == PANGO_SCRIPT_COMMON) {
      const auto s = static_cast<PangoScript>(g_unichar_get_script(c));
      if (s != PANGO_SCRIPT_COMMON && s != PANGO_SCRIPT_INHERITED) script = s;
    }
  }
  PangoAnalysis analysis{};
  analysis.font = f.font;
  analysis.level = 0;
  analysis.gravity = PANGO_GRAVITY_SOUTH;
  analysis.script =
      static_cast<guint8>(script == PANGO_SCRIPT_COMMON ? PANGO_SCRIPT_LATIN : script);
  analysis.language = pango_context_get_language(context_);
  const int length = static_cast<int>(utf8.size());
  pango_shape_with_flags(utf8.c_str(), length, utf8.c_str(), length, &analysis, glyphs,
                         PANGO_SHAPE_NONE);
  return true;
}

PangoLayout* PangoText::layout_for(Face& f, const std::string& utf8) {
  if (f.layout == nullptr) {
    f.layout = pango_layout_new(context_);
    pango_layout_set_font_description(f.layout, f.description);
    pango_layout_set_single_paragraph_mode(f.layout, TRUE);
  }
  pango_layout_set_text(f.layout, utf8.c_str(), static_cast<int>(utf8.size()));
  return f.layout;
}

TextExtent PangoText::measure(std::string_view utf8, const FontSpec& font) {
  Face& f = face(font);
  const double scale = font.size_pt / reference_size_pt;
  TextExtent e;
  e.ascent = f.ascent * scale;
  e.descent = f.descent * scale;
  if (utf8.empty()) return e;
  make_valid_utf8(utf8, valid_);
  if (shape_simple(f, valid_, glyphs_)) {
    e.width = from_pango(pango_glyph_string_get_width(glyphs_)) * scale;
    return e;
  }
  PangoLayout* layout = layout_for(f, valid_);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  const double baseline = from_pango(pango_layout_get_baseline(layout));
  e.width = from_pango(logical.width) * scale;
  // A fallback font may reach higher or lower than the family's own.
  e.ascent = std::max(f.ascent, baseline) * scale;
  e.descent = std::max(f.descent, from_pango(logical.height) - baseline) * scale;
  return e;
}

void PangoText::draw(cairo_t* cr, std::string_view utf8, const FontSpec& font, double x, double y,
                     double angle) {
  if (utf8.empty()) return;
  Face& f = face(font);
  const double scale = font.size_pt / reference_size_pt;
  make_valid_utf8(utf8, valid_);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  if (angle != 0) cairo_rotate(cr, -angle * (G_PI / 180));
  cairo_scale(cr, scale, scale);
  if (shape_simple(f, valid_, glyphs_)) {
    PangoItem item{};
    item.offset = 0;
    item.length = static_cast<int>(valid_.size());
    item.num_chars = static_cast<int>(g_utf8_strlen(valid_.c_str(), -1));
    item.analysis.font = f.font;
    item.analysis.gravity = PANGO_GRAVITY_SOUTH;
    item.analysis.language = pango_context_get_language(context_);
    PangoGlyphItem glyph_item{&item, glyphs_, 0, 0, 0};
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_glyph_item(cr, valid_.c_str(), &glyph_item);
  } else {
    PangoLayout* layout = layout_for(f, valid_);
    cairo_move_to(cr, 0, -from_pango(pango_layout_get_baseline(layout)));
    pango_cairo_show_layout(cr, layout);
  }
  cairo_restore(cr);
}

}  // namespace treeplot::text

extern "C" TREEPLOT_MODULE_ENTRY treeplot::text::TextMeasurer* treeplot_make_text_measurer() {
  return new treeplot::text::PangoMeasurer();
}
