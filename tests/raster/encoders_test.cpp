// Byte-exact encodings of strips, worked out by hand from the printers' and
// file formats' rules.
#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "base/sink.h"
#include "raster/encoder.h"
#include "raster_fixture.h"

namespace {

using namespace treeplot::raster;
using rastertest::make_strip;
using treeplot::StringSink;

// Encodes small strips into a StringSink and compares the result with byte strings built by hand;
// integer lists let zero bytes and values above 0x7F stand in them. A strip gets its dots by
// column and page row, both counted from 1, and goes straight to dump_strip, while start and
// finish are tested apart. bytes_written is checked as a separate tally, which in the dot-matrix
// tests leaves out the closing line end.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

TEST(PrinterCounts, WrittenAsTheirPrintfFormats) {
  // The printers' "%04ld" counts, the LaserJet's "%*ld" and the X bitmap's
  // "%5ld", edges included: zeros go after the sign, a long count is whole.
  const int64_t values[] = {0,     1,      9,      10,      99,        100,       999,
                            1000,  9999,   10000,  123456,  -1,        -5,        -99,
                            -999,  -1000,  -12345, INT32_MAX, INT32_MIN, INT64_MAX, INT64_MIN};
  for (int64_t v : values) {
    // Width 0 and widths below the number's length matter as much as the padding: 123456 in width
    // 4 must stay six characters, and -5 in width 4 with zeros must be "-005".
    for (int width : {0, 1, 3, 4, 5, 20}) {
      for (char fill : {' ', '0'}) {
        char want[64];
        std::snprintf(want, sizeof want, fill == '0' ? "%0*ld" : "%*ld", width, static_cast<long>(v));
        // The longest result here is 20 characters, both for width 20 and for INT64_MIN with its
        // sign and 19 digits.
        char got[count_room];
        const char* end = put_count(got, v, width, fill);
        // The length comes from the returned end pointer, so the test does not depend on a
        // terminating zero in `got`.
        EXPECT_EQ(std::string(got, static_cast<std::size_t>(end - got)), want) << v << " " << width << " '" << fill << "'";
      }
    }
  }
  StringSink sink;
  // The count goes between a prefix and a suffix, and either may be empty as the suffix is here.
  write_count(sink, "\x1b;", 42, 4, '0', "");
  write_count(sink, "\x1b*b", 7, 1, ' ', "W");
  EXPECT_EQ(sink.bytes(), "\x1b;0042\x1b*b7W");
}

// A pass whose last dot (top row) is in column 300.
RasterStrip pass_to_column_300(DotPlacement placement, int32_t width, int32_t h) {
  RasterStrip s = make_strip(placement, width, h, h);
  // The strip's top is page row h, so this dot lies in the top row at column 1, and the next one
  // at column 300.
  set_dot(s, 1, h);
  set_dot(s, 300, h);
  return s;
}

TEST(DotMatrix, EpsonPassEndingInColumn300) {
  StringSink sink;
  auto enc = make_epson_encoder(sink, 960);
  RasterStrip s = pass_to_column_300(DotPlacement::pass_top_msb, 960, 8);
  enc->dump_strip(s, 1, 8);
  // The page is 960 dots wide, but the pass ends at the last dot: 300 column bytes, with the blank
  // 660 columns on the right not sent.
  std::string data(300, '\0');
  data[0] = data[299] = static_cast<char>(0x80);
  EXPECT_EQ(sink.bytes(), "\x1bL" + bytes({0x2C, 0x01}) + data + "\n\r");
  // Two bytes of ESC L, two of count and 300 of data; "\n\r" is not counted.
  EXPECT_EQ(s.bytes_written, 304);
}

TEST(DotMatrix, OkidataAndProwriterHeadsForColumn300) {
  StringSink oki_sink;
  RasterStrip oki = pass_to_column_300(DotPlacement::pass_top_msb, 1100, 8);
  make_okidata_encoder(oki_sink, 1100)->dump_strip(oki, 1, 8);
  // The count is split in base 128: 300 = 2 x 128 + 44, and 44 is 0x2C.
  EXPECT_EQ(oki_sink.bytes().substr(0, 5), "\x1b%1" + bytes({0x02, 0x2C}));
  EXPECT_EQ(oki_sink.bytes().size(), 5u + 300u + 2u);
  // 5 head bytes and 300 columns, without the line end.
  EXPECT_EQ(oki.bytes_written, 305);

  StringSink pro_sink;
  RasterStrip pro = pass_to_column_300(DotPlacement::pass_top_lsb, 640, 8);
  make_prowriter_encoder(pro_sink, 640)->dump_strip(pro, 1, 8);
  EXPECT_EQ(pro_sink.bytes().substr(0, 6), "\x1bS0300");
  EXPECT_EQ(pro_sink.bytes()[6], '\x01') << "the top dot is bit 0";
  EXPECT_EQ(pro_sink.bytes().substr(6 + 300), "\n\r");
  // The head is 6 bytes here because the count takes four digits: 6 + 300.
  EXPECT_EQ(pro.bytes_written, 306);
}

TEST(DotMatrix, ToshibaSendsFourPrintableBytesPerColumn) {
  StringSink sink;
  RasterStrip s = pass_to_column_300(DotPlacement::pass_six_dots, 1350, 24);
  set_dot(s, 2, 24 - 23);  // strip row 23: buffer 3, bit 0
  make_toshiba_encoder(sink, 1350)->dump_strip(s, 4, 24);
  const std::string out = sink.bytes();
  ASSERT_EQ(out.size(), 6u + 1200u + 2u);
  EXPECT_EQ(out.substr(0, 6), "\x1b;0300");
  for (std::size_t i = 6; i < 6 + 1200; ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    ASSERT_TRUE(b >= 0x40 && b <= 0x7F) << "byte " << i;
  }
  // Two columns of four bytes. A blank group of six dots is 0x40; the top dot adds 0x20, giving
  // 0x60 in column 1, and the lowest dot adds 1, giving 0x41 at the end of column 2.
  EXPECT_EQ(out.substr(6, 8), bytes({0x60, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x41}));
  // Column 300 starts 299 x 4 bytes after the head and again has just its top dot.
  EXPECT_EQ(out.substr(6 + 4 * 299, 4), bytes({0x60, 0x40, 0x40, 0x40}));
  EXPECT_EQ(out.substr(1206), "\n\r");
  EXPECT_EQ(s.bytes_written, 1206);
}

TEST(DotMatrix, ABlankStripOnlyFeedsTheLine) {
  for (auto [placement, h] : {std::pair{DotPlacement::pass_top_msb, 8}, {DotPlacement::pass_top_lsb, 8},
                              {DotPlacement::pass_six_dots, 24}}) {
    StringSink sink;
    RasterStrip s = make_strip(placement, 640, h, h);
    // A nonzero tally shows that a blank strip leaves it alone; with 0, a reset would look the
    // same as no change.
    s.bytes_written = 17;
    std::unique_ptr<RasterEncoder> enc = placement == DotPlacement::pass_top_lsb ? make_prowriter_encoder(sink, 640)
                                         : placement == DotPlacement::pass_six_dots ? make_toshiba_encoder(sink, 640)
                                                                                    : make_epson_encoder(sink, 640);
    enc->dump_strip(s, h == 24 ? 4 : 1, h);
    EXPECT_EQ(sink.bytes(), "\n\r");
    EXPECT_EQ(s.bytes_written, 17);
  }
  // Okidata shares the placement of Epson, so the choice by placement in the loop cannot reach it
  // and it gets its own strip.
  StringSink oki;
  RasterStrip s = make_strip(DotPlacement::pass_top_msb, 640, 8, 8);
  make_okidata_encoder(oki, 640)->dump_strip(s, 1, 8);
  EXPECT_EQ(oki.bytes(), "\n\r");
}

TEST(DotMatrix, AStripThatIsNotEmptyButBlankSendsAZeroCount) {
  // The leftover band before the first strip: `empty` is still false.
  StringSink epson_sink, pro_sink;
  RasterStrip s = make_strip(DotPlacement::pass_top_msb, 960, 8, 8);
  // Skipping depends on this flag and not on the dots: with it false, the pass head goes out with
  // a count of 0.
  s.empty = false;
  make_epson_encoder(epson_sink, 960)->dump_strip(s, 0, 0);
  EXPECT_EQ(epson_sink.bytes(), bytes({0x1B, 'L', 0, 0, '\n', '\r'}));
  EXPECT_EQ(s.bytes_written, 4);
  // The strip has the Epson bit order, which does not matter here since no column is sent.
  make_prowriter_encoder(pro_sink, 960)->dump_strip(s, 0, 0);
  EXPECT_EQ(pro_sink.bytes(), "\x1bS0000\n\r");
}

TEST(DotMatrix, StartAndEndSequences) {
  struct Case {
    // The makers share one signature, so a plain function pointer is enough to run the four
    // through the same checks.
    std::unique_ptr<RasterEncoder> (*make)(treeplot::Sink&, int32_t);
    std::string start, end;
  };
  const Case cases[] = {
      {make_epson_encoder, bytes({0x1B, '3', 0x18}), bytes({0x1B, '3', '$'})},
      {make_okidata_encoder, bytes({0x1B, '%', '9', 0x10}), ""},
      {make_prowriter_encoder, "\x1bT16", "\x1b" "A"},
      {make_toshiba_encoder, bytes({0x1B, 0x1A, 'I', '\n', '\r', '\n', '\r', 0x1B, 'L', '0', '6', '\n', '\r'}),
       bytes({0x1B, 0x1A, 'I', '\n', '\r'})},
  };
  for (const Case& c : cases) {
    StringSink sink;
    auto enc = c.make(sink, 640);
    enc->start();
    EXPECT_EQ(sink.bytes(), c.start);
    enc->finish();
    // The sink still holds the start bytes, so the end sequence is checked as what finish appends
    // to them.
    EXPECT_EQ(sink.bytes(), c.start + c.end);
  }
}

TEST(Pcx, HeaderOfTheEgaPage) {
  StringSink sink;
  make_pcx_encoder(sink, 640, 350)->start();
  // Two-byte values are low byte first: 0x7F 0x02 is 639 and 0x5D 0x01 is 349, the last column and
  // row counted from 0; 0x80 0x02 and 0x5E 0x01 are 640 and 350 themselves.
  std::string want = bytes({0x0A, 0x03, 0x01, 0x01, 0, 0, 0, 0, 0x7F, 0x02, 0x5D, 0x01, 0x80, 0x02, 0x5E, 0x01});
  want += std::string(48, '\0');
  // 80 is the row length in bytes, 640 / 8. The pieces add up to 16 + 48 + 4 + 60 = 128.
  want += bytes({0, 1, 80, 0});
  want += std::string(60, '\0');
  EXPECT_EQ(sink.bytes(), want);
  EXPECT_EQ(sink.bytes().size(), 128u);
}

TEST(Pcx, BlankRowIsTwoRunsAndAnEscapedLastByte) {
  StringSink sink;
  RasterStrip s = make_strip(DotPlacement::line_msb, 640, 1, 1);
  make_pcx_encoder(sink, 640, 350)->dump_strip(s, 1, 1);
  // Blank bytes are inverted to 0xFF. The row's 80 bytes go as runs of 63 (0xFF) and 16 (0xD0),
  // and the last byte as a run of one (0xC1), since a plain 0xFF would read as a run head.
  EXPECT_EQ(sink.bytes(), bytes({0xFF, 0xFF, 0xD0, 0xFF, 0xC1, 0xFF}));
  EXPECT_EQ(s.bytes_written, 6);
}

TEST(Pcx, SingleBytesRunsAndEscapes) {
  // One byte 0x3F inverts to 0xC0, which must be sent as a run of one.
  StringSink one;
  RasterStrip s = make_strip(DotPlacement::line_msb, 8, 1, 1);
  s.rows[0][0] = 0x3F;
  make_pcx_encoder(one, 8, 1)->dump_strip(s, 1, 1);
  EXPECT_EQ(one.bytes(), bytes({0xC1, 0xC0}));
  EXPECT_EQ(s.bytes_written, 2);

  // Three equal bytes: a run of two, then the third on its own (0x55 -> 0xAA).
  // Then two rows in a row, no separator: 0x00 0x80 0x01 -> FF: escaped; 7F; FE: escaped.
  StringSink three;
  RasterStrip t = make_strip(DotPlacement::line_msb, 24, 2, 2);
  // A 24-dot row has three bytes; the fourth element is spare and does not show up in the output.
  t.rows[0] = {0x55, 0x55, 0x55, 0};
  t.rows[1] = {0x00, 0x80, 0x01, 0};
  make_pcx_encoder(three, 24, 2)->dump_strip(t, 2, 2);
  // The first row is C2 AA and AA, the second C1 FF, 7F and C1 FE. 0x7F needs no escape because
  // its two top bits are not both set.
  EXPECT_EQ(three.bytes(), bytes({0xC2, 0xAA, 0xAA, 0xC1, 0xFF, 0x7F, 0xC1, 0xFE}));
  EXPECT_EQ(t.bytes_written, 8);
}

TEST(Laserjet, StartSequencesByResolution) {
  // 100 dpi stands for a resolution without a start sequence: nothing is written.
  for (auto [dpi, want] : {std::pair{75, std::string("\x1b*t75R")}, {150, "\x1b*t150R"}, {300, "\x1b*t300R"},
                          {100, ""}}) {
    StringSink sink;
    make_laserjet_encoder(sink, 2550, dpi)->start();
    EXPECT_EQ(sink.bytes(), want) << dpi;
  }
  StringSink end;
  make_laserjet_encoder(end, 2550, 300)->finish();
  EXPECT_EQ(end.bytes(), "\x1b*rB\f");
}

TEST(Laserjet, BlankBandAt150DpiOnlyMovesDown) {
  StringSink sink;
  RasterStrip s = make_strip(DotPlacement::line_msb, 1275, 20, 20);
  make_laserjet_encoder(sink, 1275, 150)->dump_strip(s, 20, 20);
  // The move down is in 300ths of an inch, so 20 rows at 150 dpi become 40. The four sequences are
  // 5 + 5 + 7 + 5 = 22 bytes.
  EXPECT_EQ(sink.bytes(), "\x1b&f1S\x1b*p0X\x1b*p+40Y\x1b&f0S");
  EXPECT_EQ(s.bytes_written, 22);
}

TEST(Laserjet, LeftoverBandOfNoRows) {
  StringSink sink;
  RasterStrip s = make_strip(DotPlacement::line_msb, 2550, 20, 20);
  make_laserjet_encoder(sink, 2550, 300)->dump_strip(s, 0, 0);
  // With no rows the vertical move is still written, as +0.
  EXPECT_EQ(sink.bytes(), "\x1b&f1S\x1b*p0X\x1b*p+0Y\x1b&f0S");
}

TEST(Laserjet, BandWithDotsInPositions11And12At300Dpi) {
  StringSink sink;
  RasterStrip s = make_strip(DotPlacement::line_msb, 2550, 20, 20);
  set_dot(s, 81, 20);  // position 11 is columns 81 ... 88
  set_dot(s, 96, 1);   // position 12 ends at column 96
  make_laserjet_encoder(sink, 2550, 300)->dump_strip(s, 20, 20);

  // The ten blank positions before column 81 are skipped by a move of 10 x 8 = 80 dots instead of
  // being sent as zero bytes.
  std::string want = "\x1b&f1S\x1b*p+80X\x1b&f0S\x1b*r1A";
  for (int r = 0; r < 20; ++r) {
    want += "\x1b*b2W";
    // Row 0 is page row 20, where column 81 is the first bit of the first byte; row 19 is page row
    // 1, where column 96 is the last bit of the second. The rows between are sent as zeros at the
    // same width.
    want += bytes({r == 0 ? 0x80 : 0, r == 19 ? 0x01 : 0});
  }
  // After the graphics block the cursor is moved past the two bytes just sent, 16 dots.
  want += "\x1b*rB\x1b&f1S\x1b*p+16X\x1b&f0S";
  want += "\x1b&f1S\x1b*p+2440X\x1b&f0S\x1b*r1A";
  // The closing block has no data bytes, yet each of the 20 rows still gets its own transfer
  // command with a count of 0.
  for (int r = 0; r < 20; ++r) want += "\x1b*b0W";
  want += "\x1b*rB\x1b&f1S\x1b*p+0X\x1b&f0S";
  want += "\x1b&f1S\x1b*p0X\x1b*p+20Y\x1b&f0S";
  EXPECT_EQ(sink.bytes(), want);
  // 17 + 20 x 7 + 9 + 17, then 18 + 20 x 5 + 9 + 16, then 22; the four-digit
  // move is counted as three digits.
  EXPECT_EQ(s.bytes_written, 348);
}

TEST(Xbitmap, HeaderLinesAndEnd) {
  StringSink sink;
  auto enc = make_xbitmap_encoder(sink, 512, 512, 512);
  enc->start();
  enc->finish();
  EXPECT_EQ(sink.bytes(),
            "#define treeplot_width   512\n#define treeplot_height   512\nstatic char treeplot_bits[] = {\n}\n");
}

TEST(Xbitmap, BandOf20RowsIs85FullLinesAndOneOf5) {
  StringSink sink;
  RasterStrip s = make_strip(DotPlacement::line_lsb, 512, 20, 20);
  set_dot(s, 1, 20);
  make_xbitmap_encoder(sink, 512, 512, 512)->dump_strip(s, 20, 20);
  const std::string out = sink.bytes();
  std::string full_line;
  for (int i = 0; i < 15; ++i) full_line += "0x00,";
  full_line += "\n";
  // Column 1 is bit 0 in this layout, so the first byte is 0x01; substr(5) drops the five
  // characters of the "0x00," it replaces.
  std::string want = "0x01," + full_line.substr(5);
  for (int i = 1; i < 85; ++i) want += full_line;
  // 20 rows of 64 bytes make 1280 bytes; 85 lines of 15 take 1275 and leave 5.
  want += "0x00,0x00,0x00,0x00,0x00,\n";
  EXPECT_EQ(out, want);
  // Five characters a byte plus the 85 full lines' ends; the line end after the last five bytes is
  // not in the tally.
  EXPECT_EQ(s.bytes_written, 1280 * 5 + 85);
}

TEST(Xbitmap, RowsOfAWidthThatIsNoMultipleOfEightArePadded) {
  StringSink sink;
  RasterStrip s = make_strip(DotPlacement::line_lsb, 10, 2, 2);
  set_dot(s, 10, 1);  // column 10 is bit 1 of byte 1
  make_xbitmap_encoder(sink, 10, 10, 2)->dump_strip(s, 2, 2);
  // Two bytes a row, top row first, so page row 1 comes second and its column 10 falls in the
  // fourth byte.
  EXPECT_EQ(sink.bytes(), "0x00,0x00,0x00,0x02,\n");
  StringSink empty;
  // The strip still holds its dot, but a dump of 0 rows reads none of them.
  make_xbitmap_encoder(empty, 10, 10, 2)->dump_strip(s, 0, 0);
  EXPECT_EQ(empty.bytes(), "\n") << "the leftover band writes an empty line";
}

}  // namespace
