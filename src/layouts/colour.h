// Colours as a user writes them: #rgb, #rrggbb, #rrggbbaa or a CSS colour
// name (any case), and the table of tip colours read from a TSV file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figure/model.h"

namespace treeplot::layouts {

// nullopt when `text` is no colour; blanks around it are allowed.
std::optional<figure::Colour> parse_colour(std::string_view text);

// The colour as #rrggbb (alpha left out), the form the SVG writer uses.
std::string colour_hex(const figure::Colour& c);

// One row of a tip-colour table: a name and its colour.
struct NamedColour {
  std::string name;
  figure::Colour colour;
};

// Reads a table of two tab-separated columns, name and colour, one tip a
// line. Blank lines and lines starting with '#' followed by a blank or at
// the line's end are comments; a line whose colour is not a colour, or that
// has no tab, is a fault: the message names the file, the line and what
// was found, and the run stops (status 2, through the caller).
// Throws std::invalid_argument with that one-line message.
std::vector<NamedColour> read_colour_table(std::string_view text, const std::string& file_name);

// The palette for discrete values (--color-by): distinct colours that stay
// apart for the colour-blind (Okabe and Ito's eight, then Tol's muted
// set), in order; the i-th value gets palette_colour(i), cycling.
figure::Colour palette_colour(std::size_t index);
std::size_t palette_size();

}  // namespace treeplot::layouts
