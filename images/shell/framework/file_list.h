// The files that a pattern matches:
//
//   for (const FileEntry Match : TRY(ShellLibOpenMatchingFiles(Pattern, OpenMode::Read))) { ... }
#pragma once

#include "shell/framework/file.h"
#include "uefi/shell.h"

namespace shell {

// One entry of a `FileList`, which owns all that it refers to.
class FileEntry {
public:
  explicit FileEntry(EFI_SHELL_FILE_INFO& Record) : mRecord(&Record) {}

  ZStringView FullName() const { return mRecord->FullName; }
  ZStringView FileName() const { return mRecord->FileName; }

  // All zeros if the shell had no information.
  const EFI_FILE_INFO& Info() const;

  // Of the entry's own open. After a failure there is no handle.
  EFI_STATUS Status() const { return mRecord->Status; }
  FileView Handle() const { return mRecord->Handle; }

  // Takes the open file out of the list, to delete it or to close it early.
  ShellFile TakeFile() const { return ShellFile(std::exchange(mRecord->Handle, nullptr)); }

private:
  EFI_SHELL_FILE_INFO* mRecord;
};

class FileList {
public:
  class Iterator {
  public:
    using value_type = FileEntry;
    using difference_type = INTN;

    explicit Iterator(LIST_LINK* Node = nullptr) : mNode(Node) {}

    FileEntry operator*() const;
    Iterator& operator++() { return *this = Iterator(mNode->ForwardLink); }
    Iterator operator++(int) { return std::exchange(*this, Iterator(mNode->ForwardLink)); }
    bool operator==(const Iterator&) const = default;

  private:
    LIST_LINK* mNode;
  };

  constexpr FileList() = default;
  constexpr explicit FileList(EFI_SHELL_FILE_INFO* Head) : mHead(Head) {}
  FileList(FileList&& Other) : mHead(std::exchange(Other.mHead, nullptr)) {}
  FileList& operator=(FileList Other) {
    std::swap(mHead, Other.mHead);
    return *this;
  }
  ~FileList();

  Iterator begin() const { return Iterator(mHead == nullptr ? nullptr : mHead->Link.ForwardLink); }
  Iterator end() const { return Iterator(mHead == nullptr ? nullptr : &mHead->Link); }
  bool empty() const { return begin() == end(); }
  FileEntry front() const { return *begin(); }
  UINTN Count() const;

  // Adds what the pattern matches, but no file twice. Double quotes in the pattern are ignored.
  EFI_STATUS AddMatches(std::u16string_view Pattern, OpenMode Mode);

private:
  EFI_SHELL_FILE_INFO* mHead = nullptr;
};

// Never empty: without a match, EFI_NOT_FOUND.
Result<FileList> ShellLibOpenMatchingFiles(std::u16string_view Pattern, OpenMode Mode);

// EFI_SUCCESS if the pattern matches anything.
EFI_STATUS ShellLibPathExists(std::u16string_view Pattern);

// The entries of a directory. They are not opened, and their full names lack the mapping.
Result<FileList> ShellLibFindFilesInDir(FileView Directory);

}  // namespace shell
