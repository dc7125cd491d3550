#include "qemu/file_changes.h"

#include "base/file.h"
#include "base/protocol.h"

namespace qemu {
namespace {

// U-Boot gives every volume and every file the same members.
constinit decltype(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::OpenVolume) gOpenVolume = nullptr;
constinit decltype(EFI_FILE_PROTOCOL::Open) gOpen = nullptr;
constinit decltype(EFI_FILE_PROTOCOL::SetInfo) gSetInfo = nullptr;

// FAT keeps the times of creation and change to two seconds, and of the last access only the day.
bool SameDay(const EFI_TIME& One, const EFI_TIME& Other) {
  return One.Year == Other.Year && One.Month == Other.Month && One.Day == Other.Day;
}
bool SameTwoSeconds(const EFI_TIME& One, const EFI_TIME& Other) {
  return SameDay(One, Other) && One.Hour == Other.Hour && One.Minute == Other.Minute &&
         One.Second / 2 == Other.Second / 2;
}

// A field that was asked to change must read as asked.
template <typename Field, typename Comparison>
bool Took(const Field& Asked, const Field& Before, const Field& After, Comparison Same) {
  return Same(Asked, Before) || Same(Asked, After);
}

// The name is left out: U-Boot refuses a rename, and the new name may be a path from the root.
bool AllTook(const EFI_FILE_INFO& Asked, const EFI_FILE_INFO& Before, const EFI_FILE_INFO& After) {
  // FAT marks a file for archiving at every write, so a new file is cleared of the mark before it is
  // written, and the mark would not stay cleared anyway.
  const UINT64 Checked =
      EFI_FILE_READ_ONLY | EFI_FILE_HIDDEN | EFI_FILE_SYSTEM | (Asked.Attribute & EFI_FILE_ARCHIVE);
  const auto SameAttributes = [Checked](UINT64 One, UINT64 Other) { return ((One ^ Other) & Checked) == 0; };
  return Took(Asked.FileSize, Before.FileSize, After.FileSize, std::equal_to{}) &&
         Took(Asked.Attribute, Before.Attribute, After.Attribute, SameAttributes) &&
         Took(Asked.CreateTime, Before.CreateTime, After.CreateTime, SameTwoSeconds) &&
         Took(Asked.ModificationTime, Before.ModificationTime, After.ModificationTime, SameTwoSeconds) &&
         Took(Asked.LastAccessTime, Before.LastAccessTime, After.LastAccessTime, SameDay);
}

// What did take stays: U-Boot could not shrink a file again that it let grow.
EFI_STATUS SetInfo(EFI_FILE_PROTOCOL* This, const EFI_GUID* Type, UINTN Size, const void* Data) {
  if (This == nullptr || Type == nullptr || !IsSameGuid(Type, &EFI_FILE_INFO::Guid) || Data == nullptr ||
      Size < sizeof(EFI_FILE_INFO)) {
    return gSetInfo(This, Type, Size, Data);
  }
  const FileView Changed(This);
  const FileInfo Before = TRY(Changed.Info());
  TRY(gSetInfo(This, Type, Size, Data));
  const FileInfo After = TRY(Changed.Info());
  return AllTook(*static_cast<const EFI_FILE_INFO*>(Data), *Before, *After) ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

EFI_STATUS Open(EFI_FILE_PROTOCOL*, EFI_FILE_PROTOCOL**, const CHAR16*, UINT64, UINT64);

void Watch(EFI_FILE_PROTOCOL* Opened) {
  if (gOpen == nullptr) {
    gOpen = Opened->Open;
    gSetInfo = Opened->SetInfo;
  }
  if (Opened->Open == gOpen && Opened->SetInfo == gSetInfo) {
    Opened->Open = Open;
    Opened->SetInfo = SetInfo;
  }
}

EFI_STATUS Open(EFI_FILE_PROTOCOL* This, EFI_FILE_PROTOCOL** Opened, const CHAR16* Name, UINT64 Mode,
                UINT64 Attributes) {
  const EFI_STATUS Status = gOpen(This, Opened, Name, Mode, Attributes);
  if (!IsError(Status)) {
    Watch(*Opened);
  }
  return Status;
}

EFI_STATUS OpenVolume(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* This, EFI_FILE_PROTOCOL** Root) {
  const EFI_STATUS Status = gOpenVolume(This, Root);
  if (!IsError(Status)) {
    Watch(*Root);
  }
  return Status;
}

}  // namespace

EFI_STATUS CheckFileChanges() {
  Result<Vector<EFI_HANDLE>> Volumes = HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>();
  if (StatusOf(Volumes) == EFI_NOT_FOUND) {
    return EFI_SUCCESS;
  }
  for (const EFI_HANDLE Handle : TRY(std::move(Volumes))) {
    auto* Volume = TRY(ProtocolOn<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(Handle));
    if (gOpenVolume == nullptr) {
      gOpenVolume = Volume->OpenVolume;
    }
    if (Volume->OpenVolume == gOpenVolume) {
      Volume->OpenVolume = OpenVolume;
    }
  }
  return EFI_SUCCESS;
}

}  // namespace qemu
