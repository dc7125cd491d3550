#include "shell/commands/file/listing.h"

#include "base/sort.h"
#include "shell/commands/file/messages.h"
#include "shell/commands/file/paths.h"
#include "shell/framework/binding.h"
#include "shell/framework/file_list.h"
#include "shell/framework/pattern.h"

namespace shell::file {
namespace {

// No path of a FAT volume has more elements. The bound ends the walk of a directory that contains itself.
constexpr INTN DeepestDirectory = 130;

// FAT drops the dots and blanks at the end of a name, so one of nothing else means a directory above.
bool IsPlainName(std::u16string_view Name) {
  return Name.find_first_of(u"\\/") == Name.npos && !TrimEnd(Name, u". ").empty();
}

Result<FoundFile> Adopted(FileEntry Match) {
  const bool IsRoot = Match.FileName() == u"\\" && Match.FullName().ends_with(u":\\");
  FileInfo Info = TRY(CopyFileInfo(Match.Info(), Match.FileName()));
  Info->Attribute |= IsRoot ? EFI_FILE_DIRECTORY : 0;
  const auto Resolve = IsRoot || IsPlainName(Match.FileName()) ? ResolvedPath::Of : ResolvedPath::Nowhere;
  return FoundFile{TRY(Resolve(Match.FullName())), std::move(Info)};
}

Result<ResolvedPath> PathOfEntry(const ResolvedPath& Directory, std::u16string_view Name) {
  ResolvedPath Path = TRY(Directory.Child(Name));
  if (!IsPlainName(Name)) {
    return ResolvedPath::Nowhere(Path.Text());
  }
  return Path;
}

// The first of equal files stays.
EFI_STATUS DropDuplicates(Listing& Files) {
  Vector<FoundFile*> Sorted;
  for (FoundFile& Found : Files) {
    TRY(Sorted.Append(&Found));
  }
  QuickSortBuffer(Sorted, [](const FoundFile* First, const FoundFile* Second) {
    const INTN Order = ResolvedPath::Compare(First->Path, Second->Path);
    return Order != 0 ? Order < 0 : First < Second;
  });
  for (UINTN At = 1; At < Sorted.size(); ++At) {
    if (ResolvedPath::Compare(Sorted[At - 1]->Path, Sorted[At]->Path) == 0) {
      Sorted[At]->Info = nullptr;
    }
  }
  Files.EraseIf([](const FoundFile& Found) { return !Found.Info; });
  return EFI_SUCCESS;
}

}  // namespace

Result<Listing> FindMatches(std::u16string_view Pattern) {
  const String Here = TRY(LiteralPattern(ShellLibCurrentDir().value_or(u"")));
  const Result<String> Whole = JoinCurrentDirectory(TRY(ShellLibCopyWithoutQuotes(Pattern)), Here);
  EFI_SHELL_FILE_INFO* Head = nullptr;
  const EFI_STATUS Status = Whole ? gShellLibProtocol->FindFiles(Whole->c_str(), &Head) : Whole.error();
  const FileList Matches(Head);
  if (Status == EFI_OUT_OF_RESOURCES) {
    return Failure(Status);
  }
  Listing Files;
  if (!IsError(Status)) {
    for (const FileEntry Match : Matches) {
      TRY(Files.Append(TRY(Adopted(Match))));
    }
  }
  return Files;
}

Result<Listing> FindAllMatches(Invocation& Call, std::span<const ZStringView> Patterns) {
  Listing Files;
  for (const ZStringView Pattern : Patterns) {
    TRY(Call.CheckBreak());
    Listing Matches = TRY(FindMatches(Pattern));
    if (Matches.empty()) {
      return Call.Fail(SHELL_NOT_FOUND, Msg::FileNotFound, Pattern);
    }
    for (FoundFile& Match : Matches) {
      TRY(Files.Append(std::move(Match)));
    }
  }
  TRY(DropDuplicates(Files));
  return Files;
}

EFI_STATUS ForEachInDirectory(const ResolvedPath& Directory, FunctionRef<EFI_STATUS(FoundFile)> Visit) {
  if (std::ranges::count(Directory.Text(), u'\\') > DeepestDirectory) {
    return EFI_VOLUME_CORRUPTED;
  }
  const File Opened = TRY(Directory.Open(OpenMode::Read));
  while (FileInfo Info = TRY(Opened.NextEntry())) {
    TRY(Visit({TRY(PathOfEntry(Directory, Info->FileName)), std::move(Info)}));
  }
  return EFI_SUCCESS;
}

Result<Listing> ListDirectory(const ResolvedPath& Directory) {
  Listing Files;
  TRY(ForEachInDirectory(Directory, [&](FoundFile Found) { return Files.Append(std::move(Found)); }));
  return Files;
}

// The levels are in the pool, so the depth of a tree costs no stack.
SHELL_STATUS WalkTree(Invocation& Call, const FoundFile& Top,
                      FunctionRef<Result<Listing>(const FoundFile&)> Enter,
                      FunctionRef<SHELL_STATUS(const FoundFile&)> Leave) {
  struct Level {
    const FoundFile* Owner;
    Listing Below;
    UINTN Next = 0;
  };
  Vector<Level> Levels;
  const auto Descend = [&](const FoundFile& Found) -> SHELL_STATUS {
    TRY(Call.CheckBreak());
    return ToShellStatus(Levels.Append({&Found, TRY(Enter(Found))}));
  };

  TRY(Descend(Top));
  while (!Levels.empty()) {
    Level& Deepest = Levels.back();
    if (Deepest.Next == Deepest.Below.size()) {
      TRY(Leave(*Levels.TakeLast().Owner));
    } else if (const FoundFile& Found = Deepest.Below[Deepest.Next++]; !Found.IsDot()) {
      TRY(Descend(Found));
    }
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS WalkTree(Invocation& Call, const FoundFile& Top,
                      FunctionRef<Result<Listing>(const FoundFile&)> Enter) {
  return WalkTree(Call, Top, Enter, [](const FoundFile&) { return SHELL_SUCCESS; });
}

}  // namespace shell::file
