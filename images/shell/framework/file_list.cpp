#include "shell/framework/file_list.h"

#include "base/assert.h"
#include "base/list.h"
#include "shell/framework/binding.h"
#include "shell/framework/older_shell.h"
#include "shell/framework/text.h"

namespace shell {
namespace {

using Entries = ListView<&EFI_SHELL_FILE_INFO::Link>;

// Under an older shell the entries are our own, and so is freeing them.
void FreeConvertedList(Owned<EFI_SHELL_FILE_INFO> Head) {
  while (const Owned<EFI_SHELL_FILE_INFO> Entry{Entries(Head->Link).TakeFirst()}) {
    const File Closing(Entry->Handle);
    FreePool(Entry->FullName);
    FreePool(Entry->FileName);
    FreePool(Entry->Info);
  }
}

// The entry joins the list first, which then owns whatever could be copied.
EFI_STATUS AppendConverted(OLD_FILE_RECORD& Old, EFI_SHELL_FILE_INFO& Head) {
  EFI_SHELL_FILE_INFO& Entry = *TRY(New<EFI_SHELL_FILE_INFO>()).release();
  Entries(Head.Link).Append(Entry);
  Entry.Handle = std::exchange(Old.Handle, nullptr);
  Entry.FullName = TRY(TRY(String::Copy(ZStringView(Old.FullName))).Release());
  Entry.FileName = TRY(TRY(String::Copy(ZStringView(Old.FileName))).Release());
  if (Old.Info != nullptr) {
    Entry.Info = TRY(CopyFileInfo(*Old.Info, Old.Info->FileName)).release();
  }
  return EFI_SUCCESS;
}

EFI_STATUS ShellLibConvertOldFileList(LIST_LINK& OldHead, EFI_SHELL_FILE_INFO& Head) {
  for (OLD_FILE_RECORD& Old : ListView<&OLD_FILE_RECORD::Link>(OldHead)) {
    ASSERT(Old.Signature == Old.ExpectedSignature);
    if (Old.Status == EFI_SUCCESS) {
      TRY(AppendConverted(Old, Head));
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS ExpandThroughOlderShell(ZStringView Pattern, EFI_SHELL_FILE_INFO& Head) {
  LIST_LINK OldHead;
  InitializeEmptyList(&OldHead);
  TRY(gEfiShellEnvironment2->ExpandPattern(Pattern.c_str(), &OldHead));
  const EFI_STATUS Status = ShellLibConvertOldFileList(OldHead, Head);
  Ignore(gEfiShellEnvironment2->FreeExpansion(&OldHead));
  return Status;
}

EFI_STATUS ExpandThroughShell(String& Pattern, OpenMode Mode, EFI_SHELL_FILE_INFO*& Head) {
  const EFI_STATUS Opened = gShellLibProtocol->OpenFileList(Pattern.c_str(), std::to_underlying(Mode), &Head);
  const EFI_STATUS Thinned = gShellLibProtocol->RemoveDupInFileList(&Head);
  return IsError(Opened) ? Opened : Thinned;
}

}  // namespace

const EFI_FILE_INFO& FileEntry::Info() const {
  static constexpr EFI_FILE_INFO None{};
  return mRecord->Info != nullptr ? *mRecord->Info : None;
}

FileEntry FileList::Iterator::operator*() const {
  return FileEntry(ContainingRecord<&EFI_SHELL_FILE_INFO::Link>(mNode));
}

FileList::~FileList() {
  if (mHead != nullptr && gShellLibProtocol != nullptr) {
    Ignore(gShellLibProtocol->FreeFileList(&mHead));
  } else if (mHead != nullptr) {
    FreeConvertedList(Owned<EFI_SHELL_FILE_INFO>(mHead));
  }
}

UINTN FileList::Count() const { return std::ranges::distance(begin(), end()); }

EFI_STATUS FileList::AddMatches(std::u16string_view Pattern, OpenMode Mode) {
  if (gShellLibProtocol == nullptr && gEfiShellEnvironment2 == nullptr) {
    return EFI_UNSUPPORTED;
  }
  String Clean = TRY(ShellLibCopyWithoutQuotes(Pattern));
  if (mHead == nullptr) {
    mHead = TRY(New<EFI_SHELL_FILE_INFO>()).release();
    InitializeEmptyList(&mHead->Link);
  }
  if (gShellLibProtocol == nullptr) {
    TRY(ExpandThroughOlderShell(Clean, *mHead));
    return empty() ? EFI_NOT_FOUND : EFI_SUCCESS;
  }
  // Lack of memory says nothing about whether the file is there.
  const EFI_STATUS Status = ExpandThroughShell(Clean, Mode, mHead);
  return empty() && Status != EFI_OUT_OF_RESOURCES ? EFI_NOT_FOUND : Status;
}

Result<FileList> ShellLibOpenMatchingFiles(std::u16string_view Pattern, OpenMode Mode) {
  FileList Matches;
  TRY(Matches.AddMatches(Pattern, Mode));
  return Matches;
}

EFI_STATUS ShellLibPathExists(std::u16string_view Pattern) {
  return StatusOf(ShellLibOpenMatchingFiles(Pattern, OpenMode::Read));
}

Result<FileList> ShellLibFindFilesInDir(FileView Directory) {
  if (gShellLibProtocol == nullptr) {
    return Failure(EFI_UNSUPPORTED);
  }
  EFI_SHELL_FILE_INFO* Head = nullptr;
  TRY(gShellLibProtocol->FindFilesInDir(Directory.Handle(), &Head));
  return FileList(Head);
}

}  // namespace shell
