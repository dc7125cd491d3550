// Files that stand for another file.
#pragma once

#include "base/file.h"
#include "shell/framework/shortage.h"

namespace shell {

// Unless Unicode, an 8-bit text file is read and written as UCS-2; positions and sizes stay its own.
Result<File> CreateAsciiFileWrapper(File WrappedFile, bool Unicode = false);

// A second handle for a file that stays open when this one is closed.
Result<File> CreateBorrowedFile(FileView Lent);

// Commands do not look at what becomes of their prints. This does, from its creation on.
class OutputWatch {
public:
  void NoteWrite(EFI_STATUS Status) { mFirstFailure = IsError(mFirstFailure) ? mFirstFailure : Status; }

  // An error if any text was lost.
  EFI_STATUS Status() const { return LostPrintCount() != mLostBefore ? EFI_OUT_OF_RESOURCES : mFirstFailure; }

private:
  EFI_STATUS mFirstFailure = EFI_SUCCESS;
  UINTN mLostBefore = LostPrintCount();
};

// A borrowed file that tells the watch of every write.
Result<File> CreateWatchedFile(FileView Lent, OutputWatch& Watch);

}  // namespace shell
