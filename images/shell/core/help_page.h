// Help pages, in a small subset of the man-page format:
//
//   .TH name 0 "brief description"
//   .SH SECTION
//   text, and comment lines that begin with '#'
#pragma once

#include <optional>

#include "base/string.h"

namespace shell {

// The lines of the named sections (commas between the names; without a list, all), each ended by CR LF. The
// page is looked for in the command's own help, in a ".man" file, and among the strings of its image.
Result<String> FindHelpPage(ZStringView ManFileName, ZStringView Command,
                            std::optional<std::u16string_view> Sections);

}  // namespace shell
