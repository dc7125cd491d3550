// The redirection operators of a command line, such as " > ", " 2>>v " and " <a ".
#pragma once

#include "base/string.h"

namespace shell {

struct RedirectionTarget {
  explicit operator bool() const { return !Name.empty(); }

  String Name;  // empty for a stream that is left alone
  bool IsVariable = false;
  bool Append = false;
  bool Ascii = false;
};

struct Redirections {
  std::array<RedirectionTarget, 3> Targets;  // standard input, output and error
  UINTN CommandLength = 0;                   // of what precedes the first operator
};

// An operator that is repeated gives EFI_NOT_FOUND. One without a name, or a second target for a stream,
// gives EFI_INVALID_PARAMETER.
Result<Redirections> ParseRedirections(std::u16string_view Line);

}  // namespace shell
