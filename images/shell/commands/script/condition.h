// One statement of an if command's condition: an optional "not", then a function or a comparison.
#pragma once

#include "shell/framework/command.h"

namespace shell::script {

struct ComparisonRules {
  bool CaseInsensitive = false;
  bool ForceStringCompare = false;
};

// The statement is the command's words from Start up to End, where "and", "or" or "then" stands. A syntax
// error is printed, and gives EFI_INVALID_PARAMETER.
Result<bool> EvaluateStatement(const Invocation& Call, UINTN Start, UINTN End, ComparisonRules Rules);

}  // namespace shell::script
