// The road of every command line: comment, alias, variables, pipes, redirection, and what the first word
// names.
#pragma once

#include <string_view>

#include "uefi/types.h"

namespace shell {

// The result says whether the line could be run. CommandStatus, if given, receives the status of a built-in
// command or an image, and EFI_NOT_FOUND for a first word that names nothing.
EFI_STATUS ExecuteCommandLine(std::u16string_view CommandLine, EFI_STATUS* CommandStatus);

inline EFI_STATUS RunCommandLine(std::u16string_view CommandLine) {
  return ExecuteCommandLine(CommandLine, nullptr);
}

// The same for a line that has been through the steps before its variables: a script keeps a line so from
// one pass to the next, where those steps give the same on every pass (`KeepsItsFirstWord`).
EFI_STATUS RunUnexpandedLine(std::u16string_view Unexpanded);

// Says that a line could not be run, and in a script which one.
void ReportLineFailure(EFI_STATUS Status);

// Sets "lasterror".
void StoreLastError(UINT64 ErrorCode);

}  // namespace shell
