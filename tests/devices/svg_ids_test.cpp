// cairo's page and image ids numbered by their order in the file, whatever
// the process-wide counter said, and however the bytes are cut into writes.
#include "devices/svg_ids.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The file through the renumbering, handed over in pieces of `piece` bytes.
std::string renumbered(const std::string& file, std::size_t piece) {
  treeplot::SvgIdRenumbering ids;
  std::string out;
  const auto take = [&](const char* d, std::size_t n) { out.append(d, n); };
  for (std::size_t at = 0; at < file.size(); at += piece) {
    ids.write(file.data() + at, std::min(piece, file.size() - at), take);
  }
  ids.finish(take);
  return out;
}

TEST(SvgIds, NumberedByOrderOfAppearanceInEveryCutOfTheBytes) {
  const std::string cairo =
      "<svg>\n<g id=\"surface57\">\n<image id=\"image60\" width=\"2\"/>\n"
      "<use xlink:href=\"#image60\"/>\n<use xlink:href=\"#surface58\"/>\n"
      "<g id=\"surface58\" clip-path=\"url(#clip3)\">\n<image id=\"image9\"/>\n</g>\n</g>\n"
      "<text>surface12 \"surface \"#image\" #imagery surfaces7</text>\n</svg>\n";
  const std::string ours =
      "<svg>\n<g id=\"surface1\">\n<image id=\"image1\" width=\"2\"/>\n"
      "<use xlink:href=\"#image1\"/>\n<use xlink:href=\"#surface2\"/>\n"
      "<g id=\"surface2\" clip-path=\"url(#clip3)\">\n<image id=\"image2\"/>\n</g>\n</g>\n"
      "<text>surface12 \"surface \"#image\" #imagery surfaces7</text>\n</svg>\n";
  for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                            std::size_t{13}, cairo.size()}) {
    EXPECT_EQ(renumbered(cairo, piece), ours) << "pieces of " << piece;
  }
}

TEST(SvgIds, AFileThatEndsInTheMiddleOfAnIdKeepsItsBytes) {
  EXPECT_EQ(renumbered("<g id=\"surface4", 5), "<g id=\"surface4");
  EXPECT_EQ(renumbered("x\"surf", 1), "x\"surf");
  EXPECT_EQ(renumbered("", 1), "");
}

}  // namespace
