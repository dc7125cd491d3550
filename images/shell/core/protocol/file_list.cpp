#include "shell/core/protocol/file_list.h"

#include "base/collation.h"
#include "base/path.h"
#include "base/sort.h"
#include "shell/core/protocol/file_access.h"

namespace shell {

void FreeShellFileInfoNode(EFI_SHELL_FILE_INFO* Entry) {
  FreePool(Entry->Info);
  FreePool(Entry->FileName);
  FreePool(Entry->FullName);
  if (Entry->Handle != nullptr) {
    Ignore(CloseFile(Entry->Handle));
  }
  FreePool(Entry);
}

Result<OwnedEntry> CreateShellFileInfo(std::u16string_view BasePath, std::u16string_view FileName,
                                       const EFI_FILE_INFO* Info) {
  String FullName = TRY(String::Join({BasePath, FileName}));
  NormalizePath(FullName);

  OwnedEntry Entry(TRY(New<EFI_SHELL_FILE_INFO>()).release());
  Entry->FullName = TRY(FullName.Release());
  Entry->FileName = TRY(TRY(String::Copy(FileName)).Release());
  if (Info != nullptr && Info->Size != 0) {
    Entry->Info = TRY(CopyFileInfo(*Info, Info->FileName)).release();
  }
  return Entry;
}

EFI_STATUS AppendToFileList(EFI_SHELL_FILE_INFO*& Head, OwnedEntry Entry) {
  if (Head == nullptr) {
    Head = TRY(New<EFI_SHELL_FILE_INFO>()).release();
  }
  EntriesOf(*Head).Append(*Entry.release());
  return EFI_SUCCESS;
}

EFI_STATUS FreeFileList(EFI_SHELL_FILE_INFO** FileList) {
  if (FileList == nullptr || *FileList == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const OwnedEntry Head(std::exchange(*FileList, nullptr));
  for (EFI_SHELL_FILE_INFO& Entry : EntriesOf(*Head)) {
    FreeShellFileInfoNode(&Entry);
  }
  return EFI_SUCCESS;
}

EFI_STATUS RemoveDupInFileList(EFI_SHELL_FILE_INFO** FileList) {
  if (FileList == nullptr || *FileList == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  struct Place {
    EFI_SHELL_FILE_INFO* Entry;
    ZStringView Name;
    UINTN Position;
  };
  Vector<Place> Places;
  for (EFI_SHELL_FILE_INFO& Entry : EntriesOf(**FileList)) {
    TRY(Places.Append({&Entry, Entry.FullName, Places.size()}));
  }

  // Sorted, equal names lie together, and the one to keep comes first.
  QuickSortBuffer(Places, [](const Place& First, const Place& Second) {
    const INTN Order = CompareStringsIgnoreCase(First.Name, Second.Name);
    return Order != 0 ? Order < 0 : First.Position < Second.Position;
  });
  const Place* Kept = nullptr;
  for (const Place& Next : Places) {
    if (Kept != nullptr && CompareStringsIgnoreCase(Kept->Name, Next.Name) == 0) {
      EntriesOf(**FileList).Remove(*Next.Entry);
      FreeShellFileInfoNode(Next.Entry);
    } else {
      Kept = &Next;
    }
  }
  return EFI_SUCCESS;
}

}  // namespace shell
