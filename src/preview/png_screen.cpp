// The off-screen picture: the canvas written as a PNG file through libpng.
#include <png.h>

#include <cstring>
#include <vector>

#include "base/console.h"
#include "base/stop.h"
#include "preview/backends.h"

namespace treeplot {

bool write_canvas_png(const Canvas& canvas, const std::string& path, std::string& error) {
  if (canvas.width() <= 0 || canvas.height() <= 0) {
    error = "nothing was drawn";
    return false;
  }
  // A drawn dot (1) becomes 0, black, and a blank one 255, white; the row-major order carries over
  // unchanged.
  std::vector<png_byte> grey(canvas.dots().size());
  for (std::size_t i = 0; i < grey.size(); ++i) {
    grey[i] = canvas.dots()[i] != 0 ? png_byte{0} : png_byte{255};
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(canvas.width());
  image.height = static_cast<png_uint_32>(canvas.height());
  image.format = PNG_FORMAT_GRAY;
  // The row stride of 0 tells libpng that the rows are packed without padding, as dots() holds
  // them.
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, grey.data(), 0, nullptr);
  if (ok == 0) {
    error = image.message[0] != '\0' ? image.message : "libpng refused the picture";
    png_image_free(&image);
    return false;
  }
  png_image_free(&image);
  return true;
}

PngScreen::PngScreen(std::string path, Console& console)
    : PngScreen([path] { return path; }, console) {}

// Until a write has succeeded, each call tries the same path_ again; after that, unchanged dots
// return before names_() is asked, so a repeated call uses up no picture number.
void PngScreen::present() {
  if (written_) {
    if (written_dots_ == canvas().dots()) return;
    // A new picture does not overwrite the one already shown.
    path_ = names_();
  }
  // Runs before the file is opened, so a stop thrown here leaves the file of that name untouched.
  if (check_) check_(path_);
  std::string error;
  if (write_canvas_png(canvas(), path_, error)) {
    written_ = true;
    written_dots_ = canvas().dots();
    console_.print("The screen picture is in %s\n", path_.c_str());
  } else if (is_output_) {
    // A picture that is the run's output ends the run when it fails; otherwise the failure is only
    // reported.
    throw RunStop("\nCannot write the screen picture " + path_ + ": " + error + ".\n",
                  bad_input_status);
  } else {
    console_.print("The screen picture could not be written to %s: %s\n", path_.c_str(),
                   error.c_str());
  }
  console_.flush();
}

}  // namespace treeplot
