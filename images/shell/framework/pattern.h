// Only what a user typed is a wildcard pattern. A name that was found, or that of the current directory, may
// hold brackets and must still mean itself.
#pragma once

#include "shell/framework/text.h"

namespace shell {

// The pattern that matches this path and no other. No file's name holds the other two wildcards.
inline Result<String> LiteralPattern(std::u16string_view Path) {
  return ShellLibCopyReplacing(Path, u"[", u"[[]");
}

}  // namespace shell
