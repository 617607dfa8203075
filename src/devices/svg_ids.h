// cairo's SVG writer names a page's group `id="surfaceN"` and an image
// `id="imageN"` with N from one counter of the whole process: every cairo
// surface made before it counts. So the same page written after other
// pages (a batch of many trees in one process) or other surfaces (a name
// measured) would carry other numbers than a run that draws it alone. The
// ids are numbered again here by their order of appearance in the file,
// the first surface 1, the next 2, and so on, and the same for images:
// the file's bytes then depend on the page alone. Clip paths, masks,
// patterns and glyphs are numbered by the document already.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace treeplot {

class SvgIdRenumbering {
 public:
  // Takes the next bytes of the file and gives `out(const char*, size_t)`
  // every byte that is decided, ids renumbered; the bytes of an id that
  // the end of `data` may have cut are held for the next call.
  template <typename Out>
  void write(const char* data, std::size_t length, Out&& out) {
    held_.append(data, length);
    const std::size_t kept = renumber();
    if (!ready_.empty()) out(ready_.data(), ready_.size());
    ready_.clear();
    held_.erase(0, kept);
  }
  // The end of the file: what is held goes as it is.
  template <typename Out>
  void finish(Out&& out) {
    if (!held_.empty()) out(held_.data(), held_.size());
    held_.clear();
  }

 private:
  struct Kind {
    std::string_view word;
    std::unordered_map<std::string, int> numbers;  // as cairo wrote it -> ours
  };

  // Moves the decided bytes of held_ into ready_; returns how many bytes
  // of held_ were decided (the rest may be an id cut short).
  std::size_t renumber() {
    std::size_t decided = 0;  // bytes of held_ moved or to be moved
    std::size_t i = 0;
    const std::size_t n = held_.size();
    while (i < n) {
      const char c = held_[i];
      if (c != '"' && c != '#') {
        ++i;
        continue;
      }
      const std::size_t word_at = i + 1;
      Kind* kind = nullptr;
      bool cut = false;
      for (Kind& k : kinds_) {
        const std::size_t have = std::min(k.word.size(), n - word_at);
        if (std::string_view(held_).substr(word_at, have) != k.word.substr(0, have)) continue;
        if (have < k.word.size()) {
          cut = true;  // the bytes so far begin the word
          continue;
        }
        kind = &k;
        break;
      }
      if (kind == nullptr) {
        if (cut) break;
        ++i;
        continue;
      }
      const std::size_t digits_at = word_at + kind->word.size();
      std::size_t end = digits_at;
      while (end < n && held_[end] >= '0' && held_[end] <= '9') ++end;
      if (end == n) break;  // the number may go on in the next bytes
      if (end == digits_at) {
        i = digits_at;
        continue;
      }
      const std::string written = held_.substr(digits_at, end - digits_at);
      const auto found = kind->numbers.emplace(written, static_cast<int>(kind->numbers.size()) + 1);
      ready_.append(held_, decided, digits_at - decided);
      ready_ += std::to_string(found.first->second);
      decided = end;
      i = end;
    }
    // Up to i every byte is decided; from i on an id may be cut.
    ready_.append(held_, decided, i - decided);
    return i;
  }

  Kind kinds_[2] = {{"surface", {}}, {"image", {}}};
  std::string held_;
  std::string ready_;
};

}  // namespace treeplot
