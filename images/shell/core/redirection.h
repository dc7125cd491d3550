// The standard handles and the system table's consoles, for the run of one command.
#pragma once

#include "shell/core/console/text_on_file.h"
#include "shell/core/redirection_syntax.h"
#include "uefi/shell.h"

namespace shell {

// Puts a text input over a file in the place of the system table's ConIn, until this is destroyed.
class ConsoleInputSwap : Pinned {
public:
  ~ConsoleInputSwap();
  EFI_STATUS SwapIn(FileView Input, bool Ascii = false);

private:
  Owned<TEXT_IN_ON_FILE> mTextIn;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* mOldConIn = nullptr;
  EFI_HANDLE mOldHandle = nullptr;
};

// Destroying it closes what it opened, and puts everything back.
class RedirectionScope : Pinned {
public:
  explicit RedirectionScope(EFI_SHELL_PARAMETERS_PROTOCOL& Parameters);
  ~RedirectionScope();

  // Connects the running pipe stage and the line's targets, and cuts the line before its first operator.
  // A failure is reported, and leaves nothing redirected.
  EFI_STATUS ApplyRedirections(String& Line);

  // An error means that a target did not take all that was written to it.
  EFI_STATUS UndoRedirections();

private:
  struct OpenTargets;

  EFI_STATUS Open(const Redirections& Wanted);

  EFI_SHELL_PARAMETERS_PROTOCOL& mParameters;
  SHELL_FILE_HANDLE mOldStdIn;
  SHELL_FILE_HANDLE mOldStdOut;
  SHELL_FILE_HANDLE mOldStdErr;
  Owned<OpenTargets> mTargets;  // in the pool, since every running script has one of these on the stack
};

}  // namespace shell
