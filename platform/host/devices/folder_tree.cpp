#include "host/devices/folder_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ranges>
#include <set>
#include <system_error>

#include "host/devices/fat_rules.h"
#include "host/devices/unicode_collation.h"
#include "host/devices/utf8.h"

namespace host {
namespace {

constexpr mode_t WriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

EFI_STATUS LastError() {
  switch (errno) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP: return EFI_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EEXIST:
    case ENOTEMPTY: return EFI_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return EFI_VOLUME_FULL;
    case EROFS: return EFI_WRITE_PROTECTED;
    case ENAMETOOLONG: return EFI_INVALID_PARAMETER;
    default: return EFI_DEVICE_ERROR;
  }
}

// The status of a system call, from what it returned.
EFI_STATUS Outcome(INT64 Returned) { return Returned < 0 ? LastError() : EFI_SUCCESS; }

Result<struct stat> StatOf(const Descriptor& Opened) {
  struct stat Status;
  TRY(Outcome(fstat(Opened.Get(), &Status)));
  return Status;
}

// Sorted, so that of two names that differ only in case the same one is always shown.
Result<std::set<std::string>> NamesIn(const Descriptor& Directory) {
  const std::unique_ptr<DIR, int (*)(DIR*)> Stream(fdopendir(dup(Directory.Get())), closedir);
  if (!Stream) {
    return Failure(LastError());
  }
  std::set<std::string> Names;
  while (const dirent* Next = readdir(Stream.get())) {
    Names.emplace(Next->d_name);
  }
  return Names;
}

void TakeOverStatus(FolderEntry& File, const struct stat& Status) {
  File.Size = Status.st_size;
  File.Times.Modified = Status.st_mtime;
  File.Attributes &= ~EFI_FILE_READ_ONLY;
  File.Attributes |= (Status.st_mode & S_IWUSR) == 0 ? EFI_FILE_READ_ONLY : 0;
}

std::shared_ptr<FolderEntry> NewEntry(FolderEntry& Parent, std::u16string_view Name, bool IsDirectory,
                                      std::time_t Time) {
  auto Entry = std::make_shared<FolderEntry>();
  Entry->Parent = &Parent;
  Entry->Name = Name;
  Entry->Attributes = IsDirectory ? EFI_FILE_DIRECTORY : EFI_FILE_ARCHIVE;
  Entry->Times = {Time, Time, Time};
  return Entry;
}

void MarkGone(FolderEntry& Entry) {
  Entry.IsGone = true;
  Entry.Parent = nullptr;
  for (const auto& [Key, Child] : Entry.Children) {
    MarkGone(*Child);
  }
}

}  // namespace

FolderTree::FolderTree(const std::filesystem::path& Folder, std::optional<UINT64> Capacity)
    : mFolder(open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), mCapacity(Capacity) {
  if (!mFolder.IsOpen()) {
    throw std::system_error(errno, std::generic_category(), Folder.string());
  }
  mRoot->Attributes = EFI_FILE_DIRECTORY;
}

bool FolderTree::IsWritable() const {
  struct statvfs Status = {};
  return fstatvfs(mFolder.Get(), &Status) == 0 && (Status.f_flag & ST_RDONLY) == 0 &&
         faccessat(mFolder.Get(), ".", W_OK, AT_EACCESS) == 0;
}

void FolderTree::Rescan() {
  ++mGeneration;
  mUsed.reset();
}

// No descriptor is kept: a program may have more files open than Linux allows.
Result<Descriptor> FolderTree::Open(const FolderEntry& Entry, int Flags) {
  if (Entry.IsGone) {
    return Failure(EFI_DEVICE_ERROR);
  }
  Descriptor Parent;
  if (Entry.Parent != nullptr && Entry.Parent != mRoot.get()) {
    Parent = TRY(Open(*Entry.Parent, O_PATH));
  }
  const std::string Name = Entry.Parent != nullptr ? ToUtf8(Entry.Name) : ".";
  Flags |= O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (Entry.IsDirectory() ? O_DIRECTORY : 0);
  Descriptor Opened(openat((Parent.IsOpen() ? Parent : mFolder).Get(), Name.c_str(), Flags));
  TRY(Outcome(Opened.Get()));
  return Opened;
}

// Without opening the entry itself, as opening it would see it: a directory that is now something else is
// gone, and a link is not followed. Most refreshes find nothing changed, and each step of every path makes
// one, so this is one system call where opening it, asking and closing it were three.
Result<struct stat> FolderTree::StatusOf(const FolderEntry& Entry) {
  if (Entry.IsGone) {
    return Failure(EFI_DEVICE_ERROR);
  }
  if (Entry.Parent == nullptr) {
    return StatOf(mFolder);
  }
  Descriptor Parent;
  if (Entry.Parent != mRoot.get()) {
    Parent = TRY(Open(*Entry.Parent, O_PATH));
  }
  struct stat Status;
  TRY(Outcome(fstatat((Parent.IsOpen() ? Parent : mFolder).Get(), ToUtf8(Entry.Name).c_str(), &Status,
                      AT_SYMLINK_NOFOLLOW)));
  if (Entry.IsDirectory() && !S_ISDIR(Status.st_mode)) {
    return Failure(EFI_NOT_FOUND);
  }
  return Status;
}

EFI_STATUS FolderTree::Refresh(FolderEntry& Entry) {
  const struct stat Status = TRY(StatusOf(Entry));
  if (!Entry.IsDirectory()) {
    TakeOverStatus(Entry, Status);
  } else if (Entry.Generation != mGeneration || Status.st_ctim.tv_sec != Entry.ChangeTime.tv_sec ||
             Status.st_ctim.tv_nsec != Entry.ChangeTime.tv_nsec) {
    const Descriptor Opened = TRY(Open(Entry, O_RDONLY));
    // What is read must be what was asked about; the time is taken again from what is open.
    const struct stat Current = TRY(StatOf(Opened));
    TRY(Scan(Entry, Opened));
    Entry.ChangeTime = Current.st_ctim;
    Entry.Generation = mGeneration;
  }
  return EFI_SUCCESS;
}

EFI_STATUS FolderTree::Scan(FolderEntry& Directory, const Descriptor& Opened) {
  const std::set<std::string> Names = TRY(NamesIn(Opened));
  auto Former = std::exchange(Directory.Children, {});
  for (const std::string& HostName : Names) {
    const std::u16string Name = FromUtf8(HostName);
    const std::u16string Key = UpperCased(Name);
    struct stat Status;
    if (!IsFatName(Name) || ToUtf8(Name) != HostName || Directory.Children.contains(Key) ||
        fstatat(Opened.Get(), HostName.c_str(), &Status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !(S_ISREG(Status.st_mode) || S_ISDIR(Status.st_mode))) {
      continue;
    }
    const bool IsDirectory = S_ISDIR(Status.st_mode);
    const auto Known = Former.find(Key);
    if (Known != Former.end() && Known->second->Name == Name && Known->second->IsDirectory() == IsDirectory) {
      Directory.Children.insert(Former.extract(Known));
    } else {
      Directory.Children[Key] = NewEntry(Directory, Name, IsDirectory, Status.st_mtime);
    }
  }
  for (const auto& [Key, Vanished] : Former) {
    MarkGone(*Vanished);
  }
  return EFI_SUCCESS;
}

// Without this, filling a directory would read it again for every file.
void FolderTree::NoteOwnChange(FolderEntry& Directory, const Descriptor& Opened) {
  if (const Result<struct stat> Status = StatOf(Opened)) {
    Directory.ChangeTime = Status->st_ctim;
  }
}

Result<FolderEntry*> FolderTree::Step(FolderEntry& From, std::u16string_view Name) {
  if (Name.empty() || Name == u".") {
    return &From;
  }
  Name = TrimFatName(Name);
  if (Name == u".." && From.Parent != nullptr) {
    return From.Parent;
  }
  TRY(Refresh(From));
  const auto Child = From.Children.find(UpperCased(Name));
  if (Child == From.Children.end()) {
    return Failure(EFI_NOT_FOUND);
  }
  return Child->second.get();
}

Result<FolderEntry*> FolderTree::Find(FolderEntry& Start, std::u16string_view Path) {
  FolderEntry* Current = Path.starts_with(u'\\') ? mRoot.get() : &Start;
  for (const auto Name : std::views::split(Path, u'\\')) {
    Current = TRY(Step(*Current, std::u16string_view(Name)));
  }
  return Current;
}

Result<FolderEntry*> FolderTree::Create(FolderEntry& Directory, std::u16string_view Name, UINT64 Attributes,
                                        std::time_t Now) {
  const Descriptor Parent = TRY(Open(Directory, O_PATH));
  const std::string HostName = ToUtf8(Name);
  const bool IsDirectory = (Attributes & EFI_FILE_DIRECTORY) != 0;
  if (IsDirectory) {
    TRY(Outcome(mkdirat(Parent.Get(), HostName.c_str(), ACCESSPERMS)));
  } else {
    const Descriptor File(openat(Parent.Get(), HostName.c_str(), O_CREAT | O_EXCL | O_CLOEXEC, DEFFILEMODE));
    TRY(Outcome(File.Get()));
  }
  NoteOwnChange(Directory, Parent);
  FolderEntry& Entry = *(Directory.Children[UpperCased(Name)] = NewEntry(Directory, Name, IsDirectory, Now));
  TRY(SetTimes(Entry, Entry.Times));
  TRY(SetAttributes(Entry, Entry.Attributes | Attributes));
  return &Entry;
}

EFI_STATUS FolderTree::Remove(FolderEntry& Entry) {
  FolderEntry& Directory = *Entry.Parent;
  const Descriptor Parent = TRY(Open(Directory, O_PATH));
  TRY(Outcome(unlinkat(Parent.Get(), ToUtf8(Entry.Name).c_str(), Entry.IsDirectory() ? AT_REMOVEDIR : 0)));
  NoteOwnChange(Directory, Parent);
  NoteSize(Entry, 0);
  MarkGone(Entry);
  Directory.Children.erase(UpperCased(Entry.Name));
  return EFI_SUCCESS;
}

EFI_STATUS FolderTree::Move(FolderEntry& Entry, FolderEntry& Directory, std::u16string_view Name) {
  const Descriptor From = TRY(Open(*Entry.Parent, O_PATH));
  const Descriptor To = TRY(Open(Directory, O_PATH));
  const std::string HostName = ToUtf8(Name);
  // Something that is not shown may have the name.
  if (struct stat Status; fstatat(To.Get(), HostName.c_str(), &Status, AT_SYMLINK_NOFOLLOW) == 0) {
    return EFI_ACCESS_DENIED;
  }
  TRY(Outcome(renameat(From.Get(), ToUtf8(Entry.Name).c_str(), To.Get(), HostName.c_str())));
  NoteOwnChange(*Entry.Parent, From);
  NoteOwnChange(Directory, To);
  auto Node = Entry.Parent->Children.extract(UpperCased(Entry.Name));
  Node.key() = UpperCased(Name);
  Directory.Children.insert(std::move(Node));
  Entry.Parent = &Directory;
  Entry.Name = Name;
  return EFI_SUCCESS;
}

// A read-only directory stays writable for Linux, since FAT lets files be made in it.
EFI_STATUS FolderTree::SetAttributes(FolderEntry& Entry, UINT64 Attributes) {
  if (!Entry.IsDirectory() && ((Entry.Attributes ^ Attributes) & EFI_FILE_READ_ONLY) != 0) {
    const Descriptor File = TRY(Open(Entry, O_RDONLY));
    const mode_t Mode = TRY(StatOf(File)).st_mode & ALLPERMS;
    TRY(Outcome(
        fchmod(File.Get(), (Attributes & EFI_FILE_READ_ONLY) != 0 ? Mode & ~WriteBits : Mode | S_IWUSR)));
  }
  Entry.Attributes = Attributes;
  return EFI_SUCCESS;
}

EFI_STATUS FolderTree::SetTimes(FolderEntry& Entry, const FileTimes& Times) {
  const Descriptor Opened = TRY(Open(Entry, O_RDONLY));
  const timespec HostTimes[] = {{.tv_nsec = UTIME_OMIT}, {.tv_sec = Times.Modified}};
  // Only a file's owner may set its time, though others may be allowed to write it.
  if (futimens(Opened.Get(), HostTimes) != 0 && errno != EPERM) {
    return LastError();
  }
  Entry.Times = Times;
  return EFI_SUCCESS;
}

UINT64 FolderTree::SpaceUsedBy(FolderEntry& Entry) {
  if (IsError(Refresh(Entry))) {
    return 0;
  }
  UINT64 Used = FatSpaceFor(Entry.Size);
  for (const auto& [Key, Child] : Entry.Children) {
    Used += SpaceUsedBy(*Child);
  }
  return Used;
}

VolumeSpace FolderTree::Space() {
  if (!mCapacity) {
    struct statvfs Status = {};
    fstatvfs(mFolder.Get(), &Status);
    return {Status.f_blocks * Status.f_frsize, Status.f_bavail * Status.f_frsize};
  }
  if (!mUsed) {
    mUsed = SpaceUsedBy(*mRoot);
  }
  return {*mCapacity, *mCapacity - std::min(*mUsed, *mCapacity)};
}

void FolderTree::NoteSize(FolderEntry& File, UINT64 NewSize) {
  if (mUsed) {
    *mUsed += FatSpaceFor(NewSize);
    *mUsed -= std::min(*mUsed, FatSpaceFor(File.Size));
  }
  File.Size = NewSize;
}

EFI_STATUS FolderTree::CheckRoom(const FolderEntry& File, UINT64 NewSize) {
  if (NewSize <= File.Size) {
    return EFI_SUCCESS;
  }
  const bool Fits =
      NewSize <= FatLargestFile && FatSpaceFor(NewSize) - FatSpaceFor(File.Size) <= Space().Free;
  return Fits ? EFI_SUCCESS : EFI_VOLUME_FULL;
}

EFI_STATUS FolderTree::Resize(FolderEntry& File, UINT64 NewSize) {
  const Descriptor Opened = TRY(Open(File, O_WRONLY));
  TRY(Outcome(ftruncate(Opened.Get(), NewSize)));
  NoteSize(File, NewSize);
  return EFI_SUCCESS;
}

Result<UINTN> FolderTree::Read(FolderEntry& File, UINT64 Position, std::span<UINT8> Bytes) {
  const Descriptor Opened = TRY(Open(File, O_RDONLY));
  if (Position > static_cast<UINT64>(TRY(StatOf(Opened)).st_size)) {
    return Failure(EFI_DEVICE_ERROR);
  }
  const ssize_t Count = pread(Opened.Get(), Bytes.data(), Bytes.size(), Position);
  TRY(Outcome(Count));
  return Count;
}

EFI_STATUS FolderTree::Write(FolderEntry& File, UINT64 Position, std::span<const UINT8> Bytes) {
  const Descriptor Opened = TRY(Open(File, O_WRONLY));
  while (!Bytes.empty()) {
    const ssize_t Count = pwrite(Opened.Get(), Bytes.data(), Bytes.size(), Position);
    TRY(Outcome(Count));
    Bytes = Bytes.subspan(Count);
    Position += Count;
    NoteSize(File, std::max(File.Size, Position));
  }
  return EFI_SUCCESS;
}

}  // namespace host
