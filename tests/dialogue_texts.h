// The console texts that several tests expect whole: the two device menus
// and the settings menu as it starts on a PostScript printer.
#pragma once

#include <string>

namespace testkit {

// Holds expected console output as constant strings, so tests that include this header compare
// against the same characters. Each menu ends with the line end of its last entry and leaves out
// the prompt, which is a separate string to be added after it. Blanks count in a whole-text
// comparison, including the invisible ones that pad the X and F entries before their line ends.
inline const std::string device_menu =
    "\nWhich plotter or printer will the tree be drawn on?\n"
    "(many other brands or models are compatible with these)\n\n"
    "   type:       to choose one compatible with:\n\n"
    "        L         Apple Laserwriter (with Postscript)\n"
    "        M         MacDraw PICT format\n"
    "        R         Rayshade 3D rendering program file\n"
    "        J         Hewlett-Packard Laserjet\n"
    "        K         TeKtronix 4010 graphics terminal\n"
    "        H         Hewlett-Packard 7470 plotter\n"
    "        I         IBM PC graphics screens\n"
    "        D         DEC ReGIS graphics (VT240 terminal)\n"
    "        B         Houston Instruments plotter\n"
    "        E         Epson MX-80 dot-matrix printer\n"
    "        C         Prowriter/Imagewriter dot-matrix printer\n"
    "        O         Okidata dot-matrix printer\n"
    "        T         Toshiba 24-pin dot-matrix printer\n"
    "        P         PC Paintbrush monochrome PCX file format\n"
    "        X         X Bitmap format                         \n"
    "        F         FIG 2.0 format                          \n"
    "        U         other: one you have inserted code for\n";

inline const std::string preview_menu =
    "\nWhich type of screen will it be previewed on?\n\n"
    "   type:       to choose one compatible with:\n\n"
    "        N         will not be previewed\n"
    "        I         IBM PC graphics screens\n";

// The blank before the line end is part of the text. Both menus end in a line end, so appending
// this puts the prompt on its own line with no empty line between.
inline const std::string choose_one = " Choose one: \n";

// The settings menu at start-up for a PostScript printer and a tree with
// every length, without the closing prompt.
inline const std::string postscript_startup_menu =
    std::string(25, '\n') +
    "Here are the settings: \n\n"
    " (1)               Tree grows:  Vertically\n"
    " (2)            Style of tree:  Cladogram\n"
    " (3)       Use branch lengths:  Yes\n"
    " (4)          Angle of labels:  45.0\n"
    " (5)       Horizontal margins:  1.73 cm\n"
    " (5)         Vertical margins:  2.24 cm\n"
    " (6)   Scale of branch length:  Automatically rescaled\n"
    " (7)    Depth/Breadth of tree:  0.53\n"
    " (8)   Stem-length/tree-depth:  0.05\n"
    " (9) Character ht / tip space:  0.3333\n"
    "(10)          Ancestral nodes:  Intermediate\n"
    "(11)          Font           :  Hershey\n"
    "\n Do you want to accept these? (Yes or No)\n";

}  // namespace testkit
