// GetInfo and SetInfo of a folder volume's files.
#include <cstring>

#include "host/devices/fat_rules.h"
#include "host/devices/folder_volume.h"

namespace host {
namespace {

// Every record is a fixed part, which begins with the record's size if it is not empty, and then a text.
EFI_STATUS GiveRecord(const void* Fixed, UINTN FixedSize, std::u16string_view Text, UINTN& Size, void* Data) {
  // The text is given a closing null: after a fixed part of 80 bytes, "a.txt" needs 80 + 6 * 2 =
  // 92.
  const UINT64 Needed = FixedSize + (Text.size() + 1) * sizeof(CHAR16);
  // Size receives the needed length either way, so a caller can ask with 0 bytes first and then
  // bring enough room.
  if (std::exchange(Size, Needed) < Needed) {
    return EFI_BUFFER_TOO_SMALL;
  }
  if (FixedSize != 0) {
    std::memcpy(Data, Fixed, FixedSize);
    // This overwrites the size at the start of the fixed part, which Describe and DescribeVolume
    // leave unset because it depends on the text.
    std::memcpy(Data, &Needed, sizeof(Needed));
  }
  // The copy supplies the closing null, which a view need not have.
  std::memcpy(static_cast<UINT8*>(Data) + FixedSize, std::u16string(Text).c_str(), Needed - FixedSize);
  return EFI_SUCCESS;
}

Result<std::u16string_view> TextOfRecord(const void* Data, UINTN Size, UINTN FixedSize) {
  const std::u16string_view Record(static_cast<const CHAR16*>(Data), Size / sizeof(CHAR16));
  const UINTN Start = FixedSize / sizeof(CHAR16);
  // A search that starts beyond the end also gives npos, so a record shorter than its fixed part
  // is refused together with one whose text has no null within Size.
  const UINTN End = Record.find(u'\0', Start);
  if (End == Record.npos) {
    return Failure(EFI_BAD_BUFFER_SIZE);
  }
  return Record.substr(Start, End - Start);
}

// A time of all zeros asks for no change, and so does the time that GetInfo gave.
Result<std::time_t> WantedTime(const EFI_TIME& Time, std::time_t Present) {
  // Present is returned and not the time given, so nothing is lost to clamping: a file from 1970
  // is shown as 1 January 1980, and handing that back leaves it at 1970.
  if (Time.Year == 0 || ToHostTime(Time) == ToHostTime(ToFatTime(Present))) {
    return Present;
  }
  if (!IsFatTime(Time)) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return ToHostTime(Time);
}

Result<FileTimes> WantedTimes(const EFI_FILE_INFO& Info, const FileTimes& Present) {
  FileTimes Times;
  Times.Created = TRY(WantedTime(Info.CreateTime, Present.Created));
  Times.Accessed = TRY(WantedTime(Info.LastAccessTime, Present.Accessed));
  Times.Modified = TRY(WantedTime(Info.ModificationTime, Present.Modified));
  return Times;
}

}  // namespace

// Name is passed apart from the entry because ReadEntry also shows entries as "." and "..".
EFI_STATUS FolderFile::Describe(FolderEntry& Entry, std::u16string_view Name, UINTN& Size, void* Data) {
  if (!Entry.IsDirectory()) {
    TRY(mTree.Refresh(Entry));
  }
  const EFI_FILE_INFO Info{.FileSize = Entry.Size,
                           .PhysicalSize = FatSpaceFor(Entry.Size),
                           .CreateTime = ToFatTime(Entry.Times.Created),
                           .LastAccessTime = ToFatTime(Entry.Times.Accessed),
                           .ModificationTime = ToFatTime(Entry.Times.Modified),
                           .Attribute = Entry.Attributes};
  return GiveRecord(&Info, SIZE_OF_EFI_FILE_INFO, Name, Size, Data);
}

EFI_STATUS FolderFile::DescribeVolume(UINTN& Size, void* Data) {
  const VolumeSpace Space = mTree.Space();
  const EFI_FILE_SYSTEM_INFO Info{.ReadOnly = mVolume.mOptions.ReadOnly,
                                  .VolumeSize = Space.Size,
                                  .FreeSpace = Space.Free,
                                  .BlockSize = FatClusterSize};
  return GiveRecord(&Info, SIZE_OF_EFI_FILE_SYSTEM_INFO, mVolume.mOptions.Label, Size, Data);
}

EFI_STATUS FolderFile::GetInfo(const EFI_GUID* Type, UINTN* Size, void* Data) {
  if (Type == nullptr || Size == nullptr || (Data == nullptr && *Size != 0)) {
    return EFI_INVALID_PARAMETER;
  }
  TRY(BeginOperation());
  if (*Type == EFI_FILE_INFO::Guid) {
    return Describe(*mEntry, mEntry->Name, *Size, Data);
  }
  if (*Type == EFI_FILE_SYSTEM_INFO::Guid) {
    return DescribeVolume(*Size, Data);
  }
  if (*Type == EFI_FILE_SYSTEM_VOLUME_LABEL_ID) {
    // With a fixed size of 0 the record is the text alone, and the null pointer is not read.
    return GiveRecord(nullptr, 0, mVolume.mOptions.Label, *Size, Data);
  }
  return EFI_UNSUPPORTED;
}

EFI_STATUS FolderFile::SetInfo(const EFI_GUID* Type, UINTN Size, const void* Data) {
  if (Type == nullptr || Data == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  TRY(BeginOperation());
  if (mVolume.mOptions.ReadOnly) {
    return EFI_WRITE_PROTECTED;
  }
  if (*Type == EFI_FILE_INFO::Guid) {
    // This comes before the cast below because its success shows that Data reaches past the fixed
    // part.
    const std::u16string_view Path = TRY(TextOfRecord(Data, Size, SIZE_OF_EFI_FILE_INFO));
    return SetFileInfo(*static_cast<const EFI_FILE_INFO*>(Data), Path);
  }
  if (*Type == EFI_FILE_SYSTEM_INFO::Guid) {
    // Only the label is taken from this record; its sizes and its read-only flag are ignored.
    return SetLabel(TRY(TextOfRecord(Data, Size, SIZE_OF_EFI_FILE_SYSTEM_INFO)));
  }
  if (*Type == EFI_FILE_SYSTEM_VOLUME_LABEL_ID) {
    return SetLabel(TRY(TextOfRecord(Data, Size, 0)));
  }
  return EFI_UNSUPPORTED;
}

EFI_STATUS FolderFile::SetLabel(std::u16string_view Label) {
  if (Label.size() > FatLongestLabel) {
    return EFI_UNSUPPORTED;
  }
  // The label is kept in the volume's options, so GetInfo shows it through the volume's other
  // handles too.
  mVolume.mOptions.Label = Label;
  return EFI_SUCCESS;
}

EFI_STATUS FolderFile::CheckMove(const Place& Target) {
  const Result<FolderEntry*> Occupant = mTree.Find(*Target.Directory, Target.Name);
  // Finding this very entry is no conflict, so a new spelling that Find matches to the same file
  // is allowed.
  const bool IsTaken = Occupant && *Occupant != mEntry.get();
  if (IsTaken || mVolume.mOptions.Limited || (mEntry->Attributes & EFI_FILE_READ_ONLY) != 0) {
    return EFI_ACCESS_DENIED;
  }
  // The walk up to the root keeps a directory from being moved into itself: for \A to \A\B\C it
  // starts at \A\B and then meets \A.
  for (const FolderEntry* Above = Target.Directory; Above != nullptr; Above = Above->Parent) {
    if (Above == mEntry.get()) {
      return EFI_ACCESS_DENIED;
    }
  }
  // Looking at the target may have shown that Linux has removed the file.
  return mEntry->IsGone ? EFI_DEVICE_ERROR : EFI_SUCCESS;
}

EFI_STATUS FolderFile::CheckResize(UINT64 NewSize) {
  // A limited volume lets a file grow but not shrink.
  const bool CannotShrink = mVolume.mOptions.Limited && NewSize < mEntry->Size;
  if (CannotShrink || (mEntry->Attributes & (EFI_FILE_DIRECTORY | EFI_FILE_READ_ONLY)) != 0) {
    return EFI_ACCESS_DENIED;
  }
  return mTree.CheckRoom(*mEntry, NewSize);
}

// Everything is checked before anything is changed. A handle opened for reading may change attributes only.
EFI_STATUS FolderFile::SetFileInfo(const EFI_FILE_INFO& Info, std::u16string_view Path) {
  FolderEntry& Entry = *mEntry;
  if ((Info.Attribute & ~EFI_FILE_VALID_ATTR) != 0) {
    return EFI_INVALID_PARAMETER;
  }
  // The exclusive or leaves the bits that differ, so a file cannot be turned into a directory or
  // back. The root is refused here, before its null Parent would be used below.
  if (Entry.Parent == nullptr || ((Info.Attribute ^ Entry.Attributes) & EFI_FILE_DIRECTORY) != 0) {
    return EFI_ACCESS_DENIED;
  }
  // The comparisons below need the present size and times, or an unchanged field could look like a
  // request.
  TRY(mTree.Refresh(Entry));
  const FileTimes Times = TRY(WantedTimes(Info, Entry.Times));
  const Place Target = TRY(FindPlace(*Entry.Parent, Path));
  const bool Moves = Target.Directory != Entry.Parent || Target.Name != Entry.Name;
  const bool Resizes = Info.FileSize != Entry.Size;
  // A resize stamps the times even if they are equal, so that they end as the caller gave them.
  const bool Stamps = Resizes || Times != Entry.Times;
  TRY(Moves || Stamps ? CheckWritable() : EFI_SUCCESS);
  // Both checks look at the attributes as they are now, so a read-only file must lose that bit in
  // one call before another can rename or resize it.
  TRY(Moves ? CheckMove(Target) : EFI_SUCCESS);
  TRY(Resizes ? CheckResize(Info.FileSize) : EFI_SUCCESS);

  // Times follow the move and the resize, so that neither has the last word on them. If a step
  // fails, those before it stay done.
  TRY(Moves ? mTree.Move(Entry, *Target.Directory, Target.Name) : EFI_SUCCESS);
  TRY(Resizes ? mTree.Resize(Entry, Info.FileSize) : EFI_SUCCESS);
  TRY(Stamps ? mTree.SetTimes(Entry, Times) : EFI_SUCCESS);
  // A limited volume reports success but leaves the attributes as they were.
  return mVolume.mOptions.Limited ? EFI_SUCCESS : mTree.SetAttributes(Entry, Info.Attribute);
}

}  // namespace host
