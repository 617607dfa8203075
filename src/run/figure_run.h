// The command line's figure look on a device that writes the figure model
// itself (its row names a figure format): the tree's view, the rectangular
// layout measured in the real font, the format's writer. Every other device
// (the plotters, printers, terminals, the screen and the scene) draws the
// same layout through its pen, the names in the stroke font.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "figure/model.h"
#include "render/format.h"

namespace treeplot {

struct CommandLineOptions;
struct DeviceRow;
struct RunContext;

// A device without a figure writer of its own: it draws the figure look
// through its pen (the names in the stroke font), on paper, a terminal, the
// screen or in a scene alike.
bool draws_figure_with_pen(const DeviceRow& row);

// Whether the options ask for the classic drawing in some way of its own
// (a style, a direction, an angle, margins, scales, a printer font): then
// the classic drawing is used, and the look only sets its defaults. A
// preview is none of them: it shows whichever drawing the plot will be.
bool classic_drawing_asked(const CommandLineOptions& options);

// A figure laid out for the device's figure format, with what its writer
// needs.
struct FigureOutput {
  figure::Figure figure;
  render::RenderOptions options;
};

// Lays out the figure of ctx.tree for the device's figure format.
// Warnings of the layout go to `warnings`.
// With `measurer`, names are measured by it (a batch keeps one per thread,
// its font cache filled once); without, by a real measurer made for the run.
FigureOutput build_figure(const CommandLineOptions& options, RunContext& ctx,
                          std::vector<std::string>& warnings,
                          text::TextMeasurer* measurer = nullptr);

// Writes a figure onto the open plot file in the device's figure format and
// closes the file.
void write_figure(const FigureOutput& figure, RunContext& ctx);

// Draws the figure of ctx.tree onto the open plot file and closes it.
void draw_figure(const CommandLineOptions& options, RunContext& ctx,
                 std::vector<std::string>& warnings, text::TextMeasurer* measurer = nullptr);

// Puts the pages of `from` after those of `into`, with their strokes and
// fonts entered in `into`'s tables (a file of many trees, a page or more
// each). Node ids stay those of each tree; the node table is `into`'s.
void append_pages(figure::Figure& into, figure::Figure&& from);

// The figure look through the device's pen, on its own sheet: the same
// layout, measured in the stroke font (ctx.font, loaded), drawn by the run
// driver's plot so raster devices draw it strip by strip.
void draw_figure_through_device(const CommandLineOptions& options, RunContext& ctx,
                                std::vector<std::string>& warnings);

}  // namespace treeplot
