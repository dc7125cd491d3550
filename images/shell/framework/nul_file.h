// The names of the file that is always empty and takes whatever is written to it.
#pragma once

#include "shell/framework/text.h"

namespace shell {

inline bool IsNulFileName(ZStringView Name) { return SameName(Name, u"NUL") || SameName(Name, u"NULL"); }

}  // namespace shell
