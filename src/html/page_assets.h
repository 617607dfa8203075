// The page's own files (page.html, page.css, page.js beside this header),
// built into the program as they stand.
#pragma once

#include <string_view>

namespace treeplot::html {

// The page with its three places to fill: /*TREEPLOT:STYLE*/, TREEPLOT:DATA
// and /*TREEPLOT:SCRIPT*/.
std::string_view page_template();
std::string_view page_style();
std::string_view page_script();

}  // namespace treeplot::html
