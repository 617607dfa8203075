// Degrees to radians, as every angle of the program is turned.
#pragma once

namespace treeplot {

// The program's pi, to nine decimals.
constexpr double program_pi = 3.141592653;

// Multiplied by program_pi first, then divided by 180: folding the two into
// one factor changes the last bit for angles such as 45, and with it the
// plot files.
constexpr double radians(double degrees) { return degrees * program_pi / 180.0; }

}  // namespace treeplot
