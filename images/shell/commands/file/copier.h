// Copying a file or a tree, for cp and for a move between volumes.
#pragma once

#include "shell/commands/file/listing.h"

namespace shell::file {

class Copier {
public:
  // A silent one names no file, and overwrites without asking.
  Copier(Invocation& Call, bool Silent) : mCall(Call), mSilent(Silent) {}

  // Neither path may contain the other. Success means that all is on the medium, but for what the user chose
  // to skip. A file that could not be copied whole is not left behind.
  SHELL_STATUS CpCopyOneFile(const FoundFile& Source, const ResolvedPath& Target);

private:
  Result<Listing> CopyEntry(const FoundFile& Source, const ResolvedPath& Target);
  Result<bool> MayOverwrite();
  Result<Listing> CopyDirectory(const ResolvedPath& Source, const ResolvedPath& Target,
                                const EFI_FILE_INFO* Old);
  SHELL_STATUS CopyFile(const ResolvedPath& Source, const ResolvedPath& Target, const EFI_FILE_INFO* Old);

  Invocation& mCall;
  bool mSilent;
  UINTN mDepth = 0;
  std::optional<UINTN> mDepthOfAll;  // the answer All holds until the directory in which it was given is left
  Buffer mBlock;
};

}  // namespace shell::file
