// Many trees of one file in one run: --all-trees or --trees RANGES.
//
// The trees are read one at a time from the file (a NEXUS file's TREES
// blocks, or a file of several Newick trees), so memory is bounded by the
// few trees in work, not by the file. Each tree is drawn exactly as a run
// of `treeplot FILE --tree N` with the same options would draw it, into the
// output pattern's file for it (`-o out/tree-{n}.svg`: {n} its number,
// {name} its NEXUS name made safe for a file name; folders made as needed).
// With -j N the trees are drawn by N threads; what is said about them comes
// in the trees' order, and every file holds what -j 1 writes. A tree that
// cannot be drawn (malformed, or refused by the device) is reported with
// its number and the run goes on; the run then ends with status 1 and a
// count of the trees that failed.
#pragma once

#include <string>
#include <vector>

#include "devices/catalogue.h"
#include "run/command_line.h"
#include "run/command_run.h"

namespace treeplot::batch {

// The threads -j takes by default: the cores this process may run on.
int default_jobs();

// True when the options ask for several trees (--all-trees, --trees).
bool is_batch(const CommandLineOptions& options);

// Runs the batch; returns the process status (0, 1 when a tree failed, 2
// for a usage error).
int run_batch(const CommandLineOptions& options, CommandLineStreams streams,
              const std::string& program, const std::vector<std::string>& installed_fonts,
              const DeviceTable& devices = device_table());

// The whole command-line program with batches: parse, then one tree or many.
int program_main(int argc, const char* const* argv, CommandLineStreams streams,
                 const std::vector<std::string>& installed_fonts,
                 const DeviceTable& devices = device_table());

}  // namespace treeplot::batch
