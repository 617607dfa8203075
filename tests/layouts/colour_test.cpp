/*
 * Checks the reading of colours from text, from a single value up to a whole table of names and
 * colours. parse_colour gives an empty optional for text it can't read, while read_colour_table
 * throws std::invalid_argument with a message that places the fault, so the tests look at a
 * missing value in the first case and at exact wording in the second. The way back from a colour
 * to hex text and the cycling palette are covered too.
 */
#include "layouts/colour.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace treeplot::layouts {
namespace {

using figure::Colour;

// Hex text may have 3, 4, 6 or 8 digits. In the short forms each digit is doubled: #f80 is ff, 88,
// 00, thus 255, 136, 0, and the last digit of #0008 gives an alpha of 0x88 = 136. Without alpha
// digits the colour is opaque, 255. Names are matched whatever their case, and blanks around the
// text are dropped.
TEST(Colour, ReadsHexAndNamesOfEveryForm) {
  struct Case {
    const char* text;
    Colour want;
  };
  const Case cases[] = {
      {"#ff0000", {255, 0, 0, 255}},
      {"#FF8800", {255, 136, 0, 255}},
      {"#f80", {255, 136, 0, 255}},
      {"#00000080", {0, 0, 0, 128}},
      {"#0008", {0, 0, 0, 136}},
      {"  steelblue ", {70, 130, 180, 255}},
      {"SteelBlue", {70, 130, 180, 255}},
      {"rebeccapurple", {102, 51, 153, 255}},
      {"aliceblue", {240, 248, 255, 255}},   // the first of the table
      {"yellowgreen", {154, 205, 50, 255}},  // the last
      {"grey", {128, 128, 128, 255}},
      {"lightgoldenrodyellow", {250, 250, 210, 255}},
  };
  for (const Case& c : cases) {
    const auto got = parse_colour(c.text);
    // An assertion rather than an expectation, since the next line dereferences the optional; a
    // failure here ends the test, and the rows after it are not tried.
    ASSERT_TRUE(got.has_value()) << c.text;
    EXPECT_EQ(*got, c.want) << c.text;
  }
}

TEST(Colour, RefusesWhatIsNoColour) {
  // The hex entries have 0, 2, 5 and 7 digits, or six characters that are not all hex digits. The
  // others show that a name must match whole: an extra letter, a blank inside, or anything left
  // over after a good colour makes the text unreadable.
  for (const char* text : {"", "#", "#12", "#12345", "#1234567", "#gg0000", "redd", "re d", "blue;",
                           "#ff0000 x", "transparent-ish", "0xff0000"}) {
    EXPECT_FALSE(parse_colour(text).has_value()) << text;
  }
}

TEST(Colour, KnowsAllOneHundredAndFortyEightCssNames) {
  // The names of the CSS colour module, each with its own value from the
  // standard's table; a few spot values checked.
  const char* names[] = {"aliceblue",
                         "antiquewhite",
                         "aqua",
                         "aquamarine",
                         "azure",
                         "beige",
                         "bisque",
                         "black",
                         "blanchedalmond",
                         "blue",
                         "blueviolet",
                         "brown",
                         "burlywood",
                         "cadetblue",
                         "chartreuse",
                         "chocolate",
                         "coral",
                         "cornflowerblue",
                         "cornsilk",
                         "crimson",
                         "cyan",
                         "darkblue",
                         "darkcyan",
                         "darkgoldenrod",
                         "darkgray",
                         "darkgreen",
                         "darkgrey",
                         "darkkhaki",
                         "darkmagenta",
                         "darkolivegreen",
                         "darkorange",
                         "darkorchid",
                         "darkred",
                         "darksalmon",
                         "darkseagreen",
                         "darkslateblue",
                         "darkslategray",
                         "darkslategrey",
                         "darkturquoise",
                         "darkviolet",
                         "deeppink",
                         "deepskyblue",
                         "dimgray",
                         "dimgrey",
                         "dodgerblue",
                         "firebrick",
                         "floralwhite",
                         "forestgreen",
                         "fuchsia",
                         "gainsboro",
                         "ghostwhite",
                         "gold",
                         "goldenrod",
                         "gray",
                         "green",
                         "greenyellow",
                         "grey",
                         "honeydew",
                         "hotpink",
                         "indianred",
                         "indigo",
                         "ivory",
                         "khaki",
                         "lavender",
                         "lavenderblush",
                         "lawngreen",
                         "lemonchiffon",
                         "lightblue",
                         "lightcoral",
                         "lightcyan",
                         "lightgoldenrodyellow",
                         "lightgray",
                         "lightgreen",
                         "lightgrey",
                         "lightpink",
                         "lightsalmon",
                         "lightseagreen",
                         "lightskyblue",
                         "lightslategray",
                         "lightslategrey",
                         "lightsteelblue",
                         "lightyellow",
                         "lime",
                         "limegreen",
                         "linen",
                         "magenta",
                         "maroon",
                         "mediumaquamarine",
                         "mediumblue",
                         "mediumorchid",
                         "mediumpurple",
                         "mediumseagreen",
                         "mediumslateblue",
                         "mediumspringgreen",
                         "mediumturquoise",
                         "mediumvioletred",
                         "midnightblue",
                         "mintcream",
                         "mistyrose",
                         "moccasin",
                         "navajowhite",
                         "navy",
                         "oldlace",
                         "olive",
                         "olivedrab",
                         "orange",
                         "orangered",
                         "orchid",
                         "palegoldenrod",
                         "palegreen",
                         "paleturquoise",
                         "palevioletred",
                         "papayawhip",
                         "peachpuff",
                         "peru",
                         "pink",
                         "plum",
                         "powderblue",
                         "purple",
                         "rebeccapurple",
                         "red",
                         "rosybrown",
                         "royalblue",
                         "saddlebrown",
                         "salmon",
                         "sandybrown",
                         "seagreen",
                         "seashell",
                         "sienna",
                         "silver",
                         "skyblue",
                         "slateblue",
                         "slategray",
                         "slategrey",
                         "snow",
                         "springgreen",
                         "steelblue",
                         "tan",
                         "teal",
                         "thistle",
                         "tomato",
                         "turquoise",
                         "violet",
                         "wheat",
                         "white",
                         "whitesmoke",
                         "yellow",
                         "yellowgreen"};
  // Guards the list above, not the parser: a name lost while editing the list fails here. The
  // division gives the count because names is an array, not a pointer. Both spellings, gray and
  // grey, count separately.
  EXPECT_EQ(sizeof names / sizeof names[0], 148u);
  // Asks just that each name is known; a wrong value would pass here, which is why some values are
  // compared below.
  for (const char* n : names) EXPECT_TRUE(parse_colour(n).has_value()) << n;
  EXPECT_EQ(*parse_colour("darkslategray"), (Colour{47, 79, 79, 255}));
  EXPECT_EQ(*parse_colour("mediumspringgreen"), (Colour{0, 250, 154, 255}));
  EXPECT_EQ(*parse_colour("navajowhite"), (Colour{255, 222, 173, 255}));
  EXPECT_EQ(*parse_colour("papayawhip"), (Colour{255, 239, 213, 255}));
  EXPECT_EQ(*parse_colour("olivedrab"), (Colour{107, 142, 35, 255}));
  // An opaque colour is written with six lower-case digits and no alpha: 107, 142, 35 become 6b,
  // 8e, 23.
  EXPECT_EQ(colour_hex(*parse_colour("olivedrab")), "#6b8e23");
}

// Six lines give four rows. The first begins with a UTF-8 byte order mark, which has to be dropped
// before the '#' is looked for; otherwise the heading would be taken for a row whose colour is the
// word 'colour', and refused. The other lines bring a CRLF ending, a blank line, a third column
// that is ignored, and blanks around a colour.
TEST(ColourTable, ReadsNamesAndColoursPassingOverCommentsAndBlankLines) {
  const std::string text =
      "\xEF\xBB\xBF# tip\tcolour\n"
      "Homo_sapiens\t#ff0000\r\n"
      "\n"
      "Pan troglodytes\tsteelblue\tgreat apes\n"
      "#hash_name\tblue\n"
      "Gorilla\t  #00f  \n";
  const auto rows = read_colour_table(text, "tips.tsv");
  // Stops the test on a wrong count, since the lines below index up to rows[3].
  ASSERT_EQ(rows.size(), 4u);
  // The underscore is kept as written; the table reader does not turn it into a blank.
  EXPECT_EQ(rows[0].name, "Homo_sapiens");
  EXPECT_EQ(rows[0].colour, (Colour{255, 0, 0, 255}));
  EXPECT_EQ(rows[1].name, "Pan troglodytes");
  EXPECT_EQ(rows[1].colour, (Colour{70, 130, 180, 255}));
  // '#' followed by a name is a name, not a comment.
  EXPECT_EQ(rows[2].name, "#hash_name");
  EXPECT_EQ(rows[3].colour, (Colour{0, 0, 255, 255}));
}

TEST(ColourTable, AFaultNamesTheFileTheLineAndWhatWasFound) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"A\tred\nB\tbluish\n",
       "tips.tsv, line 2: 'bluish' is no colour (accepted: #rrggbb, #rgb or a CSS name such as "
       "steelblue)"},
      {"A red\n", "tips.tsv, line 1: 'A red' has no tab between the name and the colour"},
      {"\tred\n", "tips.tsv, line 1: the name before the tab is empty"},
      {"A\t\x01\n",
       "tips.tsv, line 1: '\\x01' is no colour (accepted: #rrggbb, #rgb or a CSS "
       "name such as steelblue)"},
  };
  for (const Case& c : cases) {
    try {
      read_colour_table(c.text, "tips.tsv");
      // Reached when nothing was thrown. It records the failure without leaving the test, so the
      // remaining cases still run.
      ADD_FAILURE() << c.text;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      // The input's own line end must not slip into the message, which has to stay on one line.
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
  }
}

TEST(Palette, NeighbouringColoursDiffer) {
  // Written as i + 1 < size rather than i < size - 1, because the size is unsigned and 0 - 1 would
  // wrap to a huge bound.
  for (std::size_t i = 0; i + 1 < palette_size(); ++i)
    EXPECT_FALSE(palette_colour(i) == palette_colour(i + 1));
  // An index past the end starts again from the first colour, so a caller with more items than
  // colours can go on counting.
  EXPECT_EQ(palette_colour(palette_size()), palette_colour(0));
}

}  // namespace
}  // namespace treeplot::layouts
