// Lists of EFI_SHELL_FILE_INFO. A list owns its entries, and an entry its names, information and handle.
#pragma once

#include "base/file.h"
#include "base/list.h"
#include "uefi/shell.h"

namespace shell {

void FreeShellFileInfoNode(EFI_SHELL_FILE_INFO* Entry);

struct EntryDelete {
  void operator()(EFI_SHELL_FILE_INFO* Entry) const { FreeShellFileInfoNode(Entry); }
};
using OwnedEntry = std::unique_ptr<EFI_SHELL_FILE_INFO, EntryDelete>;

// An application may bring a head that is only zero-filled.
inline ListView<&EFI_SHELL_FILE_INFO::Link> EntriesOf(EFI_SHELL_FILE_INFO& Head) {
  if (Head.Link.ForwardLink == nullptr) {
    InitializeEmptyList(&Head.Link);
  }
  return ListView<&EFI_SHELL_FILE_INFO::Link>(Head.Link);
}

// An entry that is not open. FileName follows BasePath directly in its full name. Info may be null.
Result<OwnedEntry> CreateShellFileInfo(std::u16string_view BasePath, std::u16string_view FileName,
                                       const EFI_FILE_INFO* Info);

// Makes the head too, if there is none yet.
EFI_STATUS AppendToFileList(EFI_SHELL_FILE_INFO*& Head, OwnedEntry Entry);

// The protocol's members.
EFI_STATUS FreeFileList(EFI_SHELL_FILE_INFO** FileList);
EFI_STATUS RemoveDupInFileList(EFI_SHELL_FILE_INFO** FileList);

}  // namespace shell
