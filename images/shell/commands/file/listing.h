// Finding files: those that a typed pattern matches, those in a directory, and those of a whole tree.
// None of them is opened, since on FAT every open searches the directory again.
#pragma once

#include "base/function_ref.h"
#include "shell/commands/file/resolved_path.h"
#include "shell/framework/command.h"

namespace shell::file {

// The path of "." and "..", and of a damaged name that would lead elsewhere, is `Nowhere`.
struct FoundFile {
  ResolvedPath Path;
  FileInfo Info;

  ZStringView Name() const { return Info->FileName; }
  bool Has(UINT64 Attributes) const { return (Info->Attribute & Attributes) == Attributes; }
  bool IsDirectory() const { return Has(EFI_FILE_DIRECTORY); }
  bool IsReadOnly() const { return Has(EFI_FILE_READ_ONLY); }
  bool IsDot() const { return IsDotEntry(*Info); }
};

// In the order of the file system, with "." and ".." where it has them.
using Listing = Vector<FoundFile>;

// Empty if there is no match, or if the search failed for any reason but a lack of memory.
Result<Listing> FindMatches(std::u16string_view Pattern);

// The matches of every pattern, but no file twice. A pattern without a match is reported, and ends it.
Result<Listing> FindAllMatches(Invocation& Call, std::span<const ZStringView> Patterns);

// Holds one entry at a time. Some firmware's pool slows down with every block that is in use.
EFI_STATUS ForEachInDirectory(const ResolvedPath& Directory, FunctionRef<EFI_STATUS(FoundFile)> Visit);

Result<Listing> ListDirectory(const ResolvedPath& Directory);

// Goes through a tree depth first, and passes over "." and "..". Enter gives what is to be walked below a
// file, and Leave comes after that. The first failure ends the walk, and so does Ctrl-C.
SHELL_STATUS WalkTree(Invocation& Call, const FoundFile& Top,
                      FunctionRef<Result<Listing>(const FoundFile&)> Enter,
                      FunctionRef<SHELL_STATUS(const FoundFile&)> Leave);
SHELL_STATUS WalkTree(Invocation& Call, const FoundFile& Top,
                      FunctionRef<Result<Listing>(const FoundFile&)> Enter);

// For a command that goes on with the next file after a failure.
constexpr SHELL_STATUS FirstFailure(SHELL_STATUS Earlier, SHELL_STATUS Later) {
  return Earlier != SHELL_SUCCESS ? Earlier : Later;
}

}  // namespace shell::file
