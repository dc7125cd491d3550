// The shell's EFI_SHELL_PARAMETERS_PROTOCOL, and the argument vectors that pass through it.
#pragma once

#include "base/scope.h"
#include "shell/core/scanner.h"
#include "shell/core/scratch.h"
#include "uefi/shell.h"

namespace shell {

// Gives a parameters protocol the arguments of a command line, and the old ones back when it is destroyed.
class ArgumentScope : Pinned {
public:
  explicit ArgumentScope(EFI_SHELL_PARAMETERS_PROTOCOL& Parameters)
      : mParameters(Parameters), mOldArgv(Parameters.Argv), mOldArgc(Parameters.Argc) {}
  ~ArgumentScope() { SwapOutArguments(); }

  // Once only. An unclosed quote gives EFI_INVALID_PARAMETER.
  EFI_STATUS SwapInArguments(std::u16string_view CommandLine, Quotes Handling = Quotes::Remove);

  std::span<CHAR16* const> Arguments() const { return mArgv; }

  // Afterwards: makes Name argument 0, also where the line was empty.
  EFI_STATUS SetProgramName(String Name);

private:
  void Publish();
  void SwapOutArguments();

  EFI_SHELL_PARAMETERS_PROTOCOL& mParameters;
  CHAR16** mOldArgv;
  UINTN mOldArgc;
  Scratch<String> mTexts;  // one behind the other, each with its terminator
  Scratch<Vector<CHAR16*>> mArgv;
  String mProgramName;
};

// Puts the shell's own instance on its image handle, in place of a parent shell's, and enters both in
// `ShellInfoObject`.
EFI_STATUS InstallShellParameters();
void RemoveShellParameters();

// The shell's own command line: the image's load options, or else the variable "ShellOpt".
Result<String> ReadShellCommandLine();

}  // namespace shell
