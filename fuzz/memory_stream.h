// The fuzz input as a read-only stream, for the readers that take a FILE*.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace fuzzing {

// A stream over `bytes` (filled from data; the caller keeps it alive while
// the stream is read). fmemopen refuses an empty buffer: an empty input
// opens over one byte that is read off at once, leaving the stream at its
// end. Null when no stream can be had.
inline std::FILE* open_input(std::vector<char>& bytes, const std::uint8_t* data, std::size_t size) {
  bytes.assign(data, data + size);
  if (bytes.empty()) bytes.push_back('\0');
  std::FILE* f = fmemopen(bytes.data(), bytes.size(), "r");
  if (f != nullptr && size == 0) std::fgetc(f);
  return f;
}

}  // namespace fuzzing
