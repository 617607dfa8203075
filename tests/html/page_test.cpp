// The page file as bytes: what a browser's parser meets before any script
// runs, and the data block read back the way the page's script reads it.
#include "html/page.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "figure/model.h"
#include "html/page_assets.h"
#include "tree/newick.h"
#include "tree/tree.h"

namespace {

using namespace treeplot;

// A figure of a root and two tips, each tip with a polyline and a name.
figure::Figure two_tips(const std::string& first, const std::string& second) {
  figure::Figure fig;
  fig.fonts.push_back(text::FontSpec{});
  const figure::StrokeId stroke = fig.stroke(figure::Stroke{});
  figure::Page page;
  page.width = 200;
  page.height = 100;
  // Node 0 is the root and nodes 1 and 2 are the tips, so a NodeData vector passed along with this
  // figure needs three entries in the same order.
  fig.nodes.resize(3);
  fig.nodes[0].position = {10, 50};
  const std::string names[2] = {first, second};
  for (int k = 0; k < 2; ++k) {
    // Tip k is node k + 1: the first lies at y 25 and the second at y 75, with the root midway at
    // 50.
    const auto id = static_cast<figure::NodeId>(k + 1);
    const double y = 25 + 50 * k;
    fig.nodes[static_cast<std::size_t>(id)].position = {100, y};
    fig.nodes[static_cast<std::size_t>(id)].parent = 0;
    const figure::Point elbow[3] = {{10, 50}, {10, y}, {100, y}};
    page.add_polyline(elbow, 3, stroke, id);
    figure::Text t;
    t.anchor = {103, y};
    // The extent is fixed whatever the name, so a long or odd name changes only the text of the
    // page and not its geometry.
    t.extent = {50, 7, 2};
    t.node = id;
    page.add_text(names[k], t);
  }
  fig.pages.push_back(std::move(page));
  return fig;
}

// HTML tag names ignore case, so the markup checks search lowered text; otherwise "</SCRIPT >"
// would slip past a search for "</script". The lambda takes unsigned char because tolower is
// undefined for negative values.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The search resumes one byte after each hit, so overlapping matches count too: "aa" occurs twice
// in "aaa".
std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Takes the first opening mark and the first closing mark after it, much as a parser ends a script
// block at the first end tag. A missing opening mark gives an empty string; a missing closing mark
// gives the rest of the text, because substr clamps the length.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
  const std::size_t a = text.find(open);
  if (a == std::string::npos) return {};
  const std::size_t b = text.find(close, a + open.size());
  return text.substr(a + open.size(), b - a - open.size());
}

std::vector<unsigned char> base64_decode(const std::string& text) {
  std::vector<unsigned char> out;
  unsigned value = 0;
  int bits = 0;
  for (char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '+')
      v = 62;
    else if (c == '/')
      v = 63;
    else
      continue;
    // The value is not cleared between bytes. Old bits move up and fall off the top, which is well
    // defined for unsigned, and the mask below picks out the current byte.
    value = (value << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<unsigned char>((value >> bits) & 0xFF));
    }
  }
  return out;
}

// Expects a zlib stream with its header, as inflateInit does. Output is collected in pieces of up
// to 32768 bytes until inflate stops returning Z_OK; a truncated stream ends the loop with an
// error status rather than Z_STREAM_END, and so fails the test.
std::vector<unsigned char> inflate_all(const std::vector<unsigned char>& in) {
  z_stream z{};
  EXPECT_EQ(inflateInit(&z), Z_OK);
  std::vector<unsigned char> out;
  unsigned char buffer[1 << 15];
  // next_in is not const in zlib's default interface, though inflate only reads the input.
  z.next_in = const_cast<unsigned char*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  int status;
  do {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
  } while (status == Z_OK);
  EXPECT_EQ(status, Z_STREAM_END);
  inflateEnd(&z);
  return out;
}

// The description and the body of a page's data block.
struct Data {
  std::string description;
  std::string body;
};

// Undoes the block in layers: the encoding name before the colon, base64, inflation when the name
// is "deflate", then a four-byte length, the description of that length, and the body. Tests can
// thus look for plain text whichever encoding the page chose.
Data data_of(const std::string& page) {
  const std::string block = between(page, "id=\"treeplot-data\">", "</script>");
  const std::size_t colon = block.find(':');
  const std::string encoding = block.substr(0, colon);
  EXPECT_TRUE(encoding == "raw" || encoding == "deflate") << encoding;
  const std::vector<unsigned char> bytes = base64_decode(block.substr(colon + 1));
  const std::vector<unsigned char> raw = encoding == "raw" ? bytes : inflate_all(bytes);
  Data d;
  if (raw.size() < 4) return d;
  // The length is little-endian: bytes 44, 1, 0, 0 mean 44 + 256 = 300. The top byte is widened to
  // unsigned first, since a value of 128 or more shifted by 24 would not fit in an int.
  const uint32_t length = raw[0] | (raw[1] << 8) | (raw[2] << 16) | (uint32_t{raw[3]} << 24);
  d.description.assign(raw.begin() + 4, raw.begin() + 4 + length);
  d.body.assign(raw.begin() + 4 + length, raw.end());
  return d;
}

TEST(HtmlPage, HostileNamesNeverReachTheMarkup) {
  const std::string hostile[] = {"<img src=x onerror=alert(1)>",
                                 "</script><script>alert(2)</script>", "</SCRIPT >",
                                 "<!-- <script>"};
  for (const std::string& name : hostile) {
    // The name goes in as the figure's text only; the node data is left empty.
    const std::string page = html::page_text(two_tips(name, "x"), {});
    const std::string l = lower(page);
    // The page's own two script blocks and nothing else.
    EXPECT_EQ(count_of(l, "<script"), 2u) << name;
    // Two end tags match the two opening ones, so a name that leaked its own "</script" would
    // raise the count to three or more.
    EXPECT_EQ(count_of(l, "</script"), 2u) << name;
    EXPECT_EQ(count_of(l, "onerror"), 0u) << name;
    EXPECT_EQ(count_of(l, "<img"), 0u) << name;
    EXPECT_EQ(count_of(l, "<!--"), 0u) << name;
    // And the name comes back whole from the data block.
    EXPECT_NE(data_of(page).body.find(name), std::string::npos) << name;
  }
}

TEST(HtmlPage, DataBlockIsBase64AndLoadsNothing) {
  const std::string page = html::page_text(two_tips("a", "b"), {});
  std::string block = between(page, "id=\"treeplot-data\">", "</script>");
  // A page this small is written without compression, so the prefix is known and its four
  // characters can be cut off below.
  ASSERT_EQ(block.substr(0, 4), "raw:");
  block = block.substr(4);
  ASSERT_FALSE(block.empty());
  EXPECT_EQ(
      block.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
      std::string::npos);
  // No address the browser would fetch: the policy allows no source at all.
  EXPECT_NE(page.find("default-src 'none'"), std::string::npos);
  // The whole page is searched, script and styles included, so even a mention of one of these
  // strings in a script comment fails the test.
  for (const char* fetching :
       {"src=\"http", "href=\"http", "url(", "@import", "fetch(", "XMLHttpRequest"})
    EXPECT_EQ(page.find(fetching), std::string::npos) << fetching;
}

TEST(HtmlPage, ALargePageIsDeflatedAndReadsBack) {
  figure::Figure fig = two_tips("first", "second");
  std::vector<html::NodeData> data(3);
  // Enough annotation text to pass the size written as it is.
  for (int k = 0; k < 150000; ++k) data[0].annotations.push_back({"key" + std::to_string(k), "v"});
  // This name is set in the node data alone, while the figure's text stays "second", so it tests
  // the other way a name can enter the page.
  data[2].name = "<img src=x onerror=alert(1)>";
  const std::string page = html::page_text(fig, data);
  const std::string block = between(page, "id=\"treeplot-data\">", "</script>");
  EXPECT_EQ(block.substr(0, 8), "deflate:");
  const Data d = data_of(page);
  EXPECT_NE(d.description.find("\"name\":\"annoKey\",\"type\":\"i32\""), std::string::npos);
  // The last key added shows that the inflated body was read to the end of the annotations.
  EXPECT_NE(d.body.find("key149999"), std::string::npos);
  EXPECT_NE(d.body.find("<img src=x onerror=alert(1)>"), std::string::npos);
  EXPECT_EQ(count_of(lower(page), "onerror"), 0u);
}

TEST(HtmlPage, AssetsStayInTheirBlocks) {
  // The script and the styles are ours: neither may end its block early.
  EXPECT_EQ(lower(std::string(html::page_script())).find("</script"), std::string::npos);
  // A style block ends at the first "</style", even inside a CSS string or comment.
  EXPECT_EQ(lower(std::string(html::page_style())).find("</style"), std::string::npos);
  const std::string page = html::page_text(two_tips("a", "b"), {});
  EXPECT_NE(page.find(std::string(html::page_script()).substr(0, 200)), std::string::npos);
}

TEST(HtmlPage, NodesShapesTextsAndStringsAreDescribed) {
  std::vector<html::NodeData> data(3);
  data[1].name = "Ångström sp.";
  data[1].has_length = true;
  data[1].length = 0.125;
  data[0].annotations.push_back({"posterior", "0.97"});
  // Tip 1 has the same name in the figure's text and in its node data, which is what puts the
  // sharing of strings to the test.
  const Data d = data_of(html::page_text(two_tips("Ångström sp.", "b"), data));
  EXPECT_NE(
      d.description.find("{\"name\":\"nodeParent\",\"type\":\"i32\",\"offset\":0,\"count\":3}"),
      std::string::npos)
      << d.description;
  EXPECT_NE(d.description.find("\"name\":\"shapeNode\",\"type\":\"i32\""), std::string::npos);
  EXPECT_NE(d.description.find("\"name\":\"annoKey\""), std::string::npos);
  // The strings: each name once (the tip's name and its text share one
  // entry), the annotation's key and value, separated by NUL.
  EXPECT_EQ(count_of(d.body, "Ångström sp."), 1u);
  // The length 14 is 9 for "posterior", 1 for the NUL and 4 for "0.97"; without it the string
  // would stop at the NUL. The literal is split because "\00" would be read as one octal escape
  // and swallow the zero of 0.97.
  EXPECT_NE(d.body.find(std::string("posterior\0"
                                    "0.97",
                                    14)),
            std::string::npos);
}

TEST(HtmlPage, NodeDataFromTheTreeView) {
  figure::TreeView view;
  // The first argument is the index of a parent added earlier, so parents come before their
  // children. The calls build ((a:0.25,b:0.75)95:0.5,(c:0.5,d:0.5)Mammalia:1), and the NAN stands
  // for a root without a length.
  view.add(figure::no_node, false, {}, NAN, {});
  view.add(0, false, {}, 0.5, "95");
  view.add(1, true, "a", 0.25);
  view.add(1, true, "b", 0.75);
  view.add(0, false, {}, 1.0, "Mammalia");
  view.add(4, true, "c", 0.5);
  view.add(4, true, "d", 0.5);
  const std::vector<html::NodeData> d = html::node_data_of(view);
  ASSERT_EQ(d.size(), 7u);
  EXPECT_FALSE(d[0].has_length);
  EXPECT_TRUE(d[1].has_support);
  // An interior label that reads as a number becomes the support and leaves the name empty;
  // "Mammalia" does not, so it stays a name.
  EXPECT_DOUBLE_EQ(d[1].support, 95);
  EXPECT_TRUE(d[1].name.empty());
  EXPECT_EQ(d[4].name, "Mammalia");
  EXPECT_FALSE(d[4].has_support);
  EXPECT_EQ(d[2].name, "a");
  EXPECT_DOUBLE_EQ(d[3].length, 0.75);
}

TEST(HtmlPage, NodeDataFromTheTree) {
  Tree tree;
  read_newick_text(tree,
                   "((a:0.5[&rate=1.5,host=\"bat\"],b:1)95:0.25,(c,d)Mammalia[&posterior=0.8]);",
                   "treefile");
  const std::vector<html::NodeData> d = html::node_data_of(tree);
  ASSERT_EQ(d.size(), 7u);
  // Preorder: root, (a,b), a, b, (c,d), c, d.
  EXPECT_TRUE(d[1].has_support);
  EXPECT_DOUBLE_EQ(d[1].support, 95);
  EXPECT_TRUE(d[1].name.empty());
  EXPECT_DOUBLE_EQ(d[1].length, 0.25);
  EXPECT_EQ(d[2].name, "a");
  // The bracketed comment is split at the comma, in file order, and the quotes around "bat" are
  // removed.
  ASSERT_EQ(d[2].annotations.size(), 2u);
  EXPECT_EQ(d[2].annotations[1].first, "host");
  EXPECT_EQ(d[2].annotations[1].second, "bat");
  EXPECT_FALSE(d[5].has_length);
  EXPECT_EQ(d[4].name, "Mammalia");
  EXPECT_FALSE(d[4].has_support);
  // Support from an annotation, the label staying the name.
  const std::vector<html::NodeData> p = html::node_data_of(tree, "posterior");
  EXPECT_TRUE(p[4].has_support);
  EXPECT_DOUBLE_EQ(p[4].support, 0.8);
  EXPECT_EQ(p[4].name, "Mammalia");
  // Once an annotation is named as the source, labels are no longer taken as support: (a,b) has no
  // posterior, so it has no support and its "95" is kept as a name.
  EXPECT_FALSE(p[1].has_support);
  EXPECT_EQ(p[1].name, "95");
}

}  // namespace
