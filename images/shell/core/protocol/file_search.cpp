#include "shell/core/protocol/file_search.h"

#include "base/file_handle.h"
#include "base/function_ref.h"
#include "base/path.h"
#include "base/text.h"
#include "shell/core/protocol/file_access.h"
#include "shell/core/protocol/file_list.h"
#include "shell/core/protocol/mappings.h"
#include "shell/core/protocol/paths.h"
#include "shell/framework/pattern.h"
#include "shell/framework/text.h"
#include "shell/framework/tracked_files.h"

namespace shell {
namespace {

// Bounds the stack. No path of a FAT volume has more elements.
constexpr UINTN DeepestPattern = 130;

// EFI_NOT_FOUND for an empty directory or a file.
EFI_STATUS ForEachEntry(FileView Directory, FunctionRef<EFI_STATUS(FileInfo)> Visit) {
  for (FileInfo Entry = TRY(FileHandleFirstEntry(Directory)); Entry;
       Entry = TRY(FileHandleNextEntry(Directory))) {
    TRY(Visit(std::move(Entry)));
  }
  return EFI_SUCCESS;
}

// What the full names in a root begin with: the first name of its volume. Nothing for any other handle.
std::u16string_view TrackedMappingOf(FileView Directory) {
  std::u16string_view Names = ShellCommandTrackedFilePath(Directory).value_or(ZStringView());
  return TakeUntil(Names, u';');
}

class PatternSearch {
public:
  PatternSearch(std::u16string_view MapName, EFI_SHELL_FILE_INFO*& Matches)
      : mMapName(MapName), mMatches(Matches) {}

  EFI_STATUS FromRoot(FileView Root, std::u16string_view Pattern) {
    ConsumePrefix(Pattern, u"\\");
    if (Pattern.empty()) {
      const FileInfo Info = OrEmpty(Root.Info());
      return Add(mMapName, u"\\", Info.get());
    }
    return ShellSearchPattern(Root, u"\\", Pattern, 1);
  }

private:
  EFI_STATUS Add(std::u16string_view BasePath, std::u16string_view Name, const EFI_FILE_INFO* Info) {
    return AppendToFileList(mMatches, TRY(CreateShellFileInfo(BasePath, Name, Info)));
  }

  // Path is that of the directory on its volume, and ends in a separator.
  EFI_STATUS ShellSearchPattern(FileView Directory, std::u16string_view Path, std::u16string_view Pattern,
                                UINTN Depth) {
    if (Depth > DeepestPattern) {
      return EFI_OUT_OF_RESOURCES;
    }
    const bool IsLastElement = !Pattern.contains(PathSeparator);
    const String Element = TRY(String::Copy(TakeUntil(Pattern, PathSeparator)));
    const std::u16string_view Tracked = TrackedMappingOf(Directory);
    const String BasePath = TRY(String::Join({Tracked.empty() ? mMapName : Tracked, Path}));

    // Not every file system can open a file while it lists a directory, so the listing comes first.
    Vector<FileInfo> Passages;
    TRY(ForEachEntry(Directory, [&](FileInfo Entry) -> EFI_STATUS {
      if (!MatchesPattern(Entry->FileName, Element) || (!IsLastElement && IsDotEntry(*Entry))) {
        return EFI_SUCCESS;
      }
      return IsLastElement ? Add(BasePath, Entry->FileName, Entry.get()) : Passages.Append(std::move(Entry));
    }));

    for (const FileInfo& Entry : Passages) {
      const Result<File> Inner = Directory.Open(Entry->FileName, OpenMode::Read);
      if (StatusOf(Inner) == EFI_OUT_OF_RESOURCES) {
        return EFI_OUT_OF_RESOURCES;
      }
      if (Inner && Pattern.empty()) {
        TRY(Add(BasePath, Entry->FileName, Entry.get()));
      } else if (Inner) {
        const String InnerPath = TRY(String::Join({Path, Entry->FileName, u"\\"}));
        if (const EFI_STATUS Status = ShellSearchPattern(*Inner, InnerPath, Pattern, Depth + 1);
            Status != EFI_NOT_FOUND) {
          TRY(Status);
        }
      }
    }
    return EFI_SUCCESS;
  }

  std::u16string_view mMapName;
  EFI_SHELL_FILE_INFO*& mMatches;
};

Result<String> Normalized(std::u16string_view Path) {
  String Copy = TRY(String::Copy(Path));
  NormalizePath(Copy);
  return Copy;
}

}  // namespace

EFI_STATUS FindFiles(const CHAR16* FilePattern, EFI_SHELL_FILE_INFO** FileList) {
  if (FileList == nullptr || !ZStringView(FilePattern).contains(u':')) {
    return EFI_INVALID_PARAMETER;
  }
  const String Pattern = TRY(Normalized(FilePattern));
  const std::u16string_view MapName = MappingOf(Pattern);
  const Result<DevicePath> Volume = DevicePathOfFile(MapName);
  if (!Volume) {
    return Volume.error() == EFI_OUT_OF_RESOURCES ? EFI_OUT_OF_RESOURCES : EFI_INVALID_PARAMETER;
  }
  SHELL_FILE_HANDLE Root = nullptr;
  TRY(OpenRoot(Volume->Raw(), &Root));
  const EFI_STATUS Status =
      PatternSearch(MapName, *FileList).FromRoot(Root, Pattern.View().After(MapName.size()));
  Ignore(CloseFile(Root));
  const bool Nothing = *FileList == nullptr || EntriesOf(**FileList).empty();
  return Nothing && Status != EFI_OUT_OF_RESOURCES ? EFI_NOT_FOUND : Status;
}

EFI_STATUS FindFilesInDir(SHELL_FILE_HANDLE FileDirHandle, EFI_SHELL_FILE_INFO** FileList) {
  if (FileList == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *FileList = nullptr;
  String BasePath = TRY(FileHandleFullName(FileDirHandle));
  TRY(StrPrependGrow(BasePath, TrackedMappingOf(FileDirHandle)));
  const EFI_STATUS Status = ForEachEntry(FileDirHandle, [&](FileInfo Entry) -> EFI_STATUS {
    return AppendToFileList(*FileList, TRY(CreateShellFileInfo(BasePath, Entry->FileName, Entry.get())));
  });
  if (IsError(Status)) {
    Ignore(FreeFileList(FileList));
  }
  return Status;
}

EFI_STATUS OpenFileList(const CHAR16* Path, UINT64 Mode, EFI_SHELL_FILE_INFO** FileList) {
  if (Path == nullptr || FileList == nullptr || *FileList == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const String Typed = TRY(Normalized(Path));
  const String Here = TRY(LiteralPattern(StoredCurrentDirectory()));
  const String Pattern = TRY(AbsolutePath(Typed, Here));
  TRY(FindFiles(Pattern.c_str(), FileList));

  EFI_STATUS Outcome = EFI_NOT_FOUND;
  for (EFI_SHELL_FILE_INFO& Entry : EntriesOf(**FileList)) {
    if (Entry.Status == EFI_SUCCESS && Entry.Handle == nullptr) {
      Entry.Status = OpenFileByName(Entry.FullName, &Entry.Handle, Mode);
      Outcome = EFI_SUCCESS;
    }
  }
  return Outcome;
}

}  // namespace shell
