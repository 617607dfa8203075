// A device added the way a contributor adds one: this one file holds the
// device and its row, and the row is added to the table (a build of the
// program lists it in catalogue.cpp; the tests add it with
// DeviceTable::with). It writes one text line per move and line.
#pragma once

#include "devices/catalogue.h"

namespace testkit {

// A kind of its own, outside the program's kinds.
constexpr treeplot::PlotterKind null_kind = treeplot::PlotterKind{200};

treeplot::DeviceRow null_device_row();

}  // namespace testkit
