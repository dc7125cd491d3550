#include "base/file.h"

#include "base/function_ref.h"
#include "base/protocol.h"

namespace {

// Room for an entry with a name of 260 characters. Longer ones take a second read.
constexpr UINTN UsualEntrySize = sizeof(EFI_FILE_INFO) + 261 * sizeof(CHAR16);

// Fetches a record that ends in a text, growing to the size that Fetch asks for. Null if Fetch gives nothing.
template <typename Record>
Result<Owned<Record>> FetchRecord(UINTN Size, FunctionRef<EFI_STATUS(UINTN*, void*)> Fetch) {
  Owned<Record> Fetched;
  EFI_STATUS Status = Size == 0 ? Fetch(&Size, nullptr) : EFI_BUFFER_TOO_SMALL;
  for (UINTN Tries = 0; Status == EFI_BUFFER_TOO_SMALL && Tries < 2; ++Tries) {
    // The extra character terminates a name that the file system did not.
    Fetched = TRY(NewRecord<Record>(std::max(Size, sizeof(Record)) + sizeof(CHAR16)));
    Status = Fetch(&Size, Fetched.get());
  }
  TRY(Status);
  return Size == 0 ? nullptr : std::move(Fetched);
}

template <typename Record>
Result<Owned<Record>> FetchInfo(EFI_FILE_PROTOCOL* Handle) {
  Owned<Record> Info = TRY(FetchRecord<Record>(
      0, [Handle](UINTN* Size, void* Data) { return Handle->GetInfo(Handle, &Record::Guid, Size, Data); }));
  if (!Info) {
    return Failure(EFI_DEVICE_ERROR);
  }
  return Info;
}

}  // namespace

bool IsDotEntry(const EFI_FILE_INFO& Info) {
  const std::u16string_view Name = Info.FileName;
  return Name == u"." || Name == u"..";
}

bool HasRoomFor(const Result<Owned<EFI_FILE_SYSTEM_INFO>>& Volume, UINT64 NewSize, UINT64 OldSize) {
  return !Volume || NewSize <= OldSize || NewSize - OldSize <= (*Volume)->FreeSpace;
}

Result<FileInfo> CopyFileInfo(const EFI_FILE_INFO& Info, std::u16string_view Name) {
  const UINTN Size = sizeof(EFI_FILE_INFO) + (Name.size() + 1) * sizeof(CHAR16);
  FileInfo Copy = TRY(NewRecord<EFI_FILE_INFO>(Size));
  CopyMem(Copy.get(), &Info, sizeof(EFI_FILE_INFO));
  std::ranges::copy(Name, &Copy->FileName[0]);
  Copy->Size = Size;
  return Copy;
}

Result<File> FileView::Open(ZStringView Path, OpenMode Mode, UINT64 Attributes) const {
  EFI_FILE_PROTOCOL* Opened = nullptr;
  TRY(mHandle->Open(mHandle, &Opened, Path.c_str(), std::to_underlying(Mode), Attributes));
  return File(Opened);
}

Result<UINTN> FileView::Read(MutableByteSpan Bytes) const {
  UINTN Size = Bytes.size();
  TRY(mHandle->Read(mHandle, &Size, Bytes.data()));
  return Size;
}

Result<UINTN> FileView::Write(ByteSpan Bytes) const {
  UINTN Size = Bytes.size();
  TRY(mHandle->Write(mHandle, &Size, Bytes.data()));
  return Size;
}

EFI_STATUS FileView::ReadExactly(MutableByteSpan Bytes) const {
  // An empty span may have no address, which a file system would refuse.
  return Bytes.empty() || TRY(Read(Bytes)) == Bytes.size() ? EFI_SUCCESS : EFI_END_OF_FILE;
}

EFI_STATUS FileView::WriteExactly(ByteSpan Bytes) const {
  return Bytes.empty() || TRY(Write(Bytes)) == Bytes.size() ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}

Result<Buffer> FileView::ReadAll() const {
  Buffer Bytes = TRY(Buffer::OfSize(TRY(Info())->FileSize));
  TRY(Seek(0));
  TRY(ReadExactly(Bytes));
  return Bytes;
}

Result<UINT64> FileView::Tell() const {
  UINT64 Position = 0;
  TRY(mHandle->GetPosition(mHandle, &Position));
  return Position;
}

Result<FileInfo> FileView::Info() const { return FetchInfo<EFI_FILE_INFO>(mHandle); }

EFI_STATUS FileView::SetInfo(const EFI_FILE_INFO& Info) const {
  return mHandle->SetInfo(mHandle, &EFI_FILE_INFO::Guid, Info.Size, &Info);
}

Result<Owned<EFI_FILE_SYSTEM_INFO>> FileView::VolumeInfo() const {
  return FetchInfo<EFI_FILE_SYSTEM_INFO>(mHandle);
}

Result<UINT64> FileView::Size() const {
  const FileInfo Current = OrEmpty(Info());
  if (!Current) {
    return Failure(EFI_DEVICE_ERROR);
  }
  return Current->FileSize;
}

EFI_STATUS FileView::Resize(UINT64 Size) const {
  const FileInfo Changed = OrEmpty(Info());
  if (!Changed) {
    return EFI_DEVICE_ERROR;
  }
  Changed->FileSize = Size;
  return SetInfo(*Changed);
}

Result<FileInfo> FileView::NextEntry() const {
  return FetchRecord<EFI_FILE_INFO>(
      UsualEntrySize, [this](UINTN* Size, void* Data) { return mHandle->Read(mHandle, Size, Data); });
}

Result<File> File::OpenVolume(EFI_HANDLE Device) {
  auto* Volume = TRY(ProtocolOn<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(Device));
  EFI_FILE_PROTOCOL* Root = nullptr;
  TRY(Volume->OpenVolume(Volume, &Root));
  return File(Root);
}

EFI_STATUS File::Close() {
  EFI_FILE_PROTOCOL* Closing = Release();
  return Closing == nullptr ? EFI_SUCCESS : Closing->Close(Closing);
}

EFI_STATUS File::Delete() {
  EFI_FILE_PROTOCOL* Deleting = Release();
  return Deleting->Delete(Deleting);
}
