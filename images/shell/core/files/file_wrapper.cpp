#include "shell/core/files/file_wrapper.h"

#include "base/record.h"
#include "shell/core/files/trivial_file.h"

namespace shell {
namespace {

struct ASCII_FILE_WRAPPER {
  EFI_FILE_PROTOCOL Members;
  FileView WrappedFile;
  File Ownership;  // none, if the file is only borrowed
  OutputWatch* Watch = nullptr;
};

ASCII_FILE_WRAPPER& RecordOf(EFI_FILE_PROTOCOL* This) {
  return ContainingRecord<&ASCII_FILE_WRAPPER::Members>(This);
}

template <auto Member, typename... Parameters>
EFI_STATUS Forward(EFI_FILE_PROTOCOL* This, Parameters... Arguments) {
  EFI_FILE_PROTOCOL* Wrapped = RecordOf(This).WrappedFile.Handle();
  return (Wrapped->*Member)(Wrapped, Arguments...);
}

EFI_STATUS Close(EFI_FILE_PROTOCOL* This) {
  const Owned<ASCII_FILE_WRAPPER> Self(&RecordOf(This));
  return Self->Ownership.Close();
}

EFI_STATUS Delete(EFI_FILE_PROTOCOL* This) {
  const Owned<ASCII_FILE_WRAPPER> Self(&RecordOf(This));
  return Self->Ownership ? Self->Ownership.Delete() : EFI_WARN_DELETE_FAILURE;
}

EFI_STATUS ReadWidening(EFI_FILE_PROTOCOL* This, UINTN* Size, void* Data) {
  if (!IsValidTransfer(Size, Data)) {
    return EFI_INVALID_PARAMETER;
  }
  const MutableByteSpan Target = MutableBytesAt(Data, *Size);
  const MutableByteSpan Room = Target.first(Target.size() / sizeof(CHAR16));
  const ByteSpan Text = Room.first(Room.empty() ? 0 : TRY(RecordOf(This).WrappedFile.Read(Room)));
  if (Contains(Text, 0)) {
    return EFI_UNSUPPORTED;
  }
  // From the back, so that no byte is overwritten before it has been widened.
  for (UINTN Index = Text.size(); Index-- > 0;) {
    StoreUnaligned<CHAR16>(&Target[Index * sizeof(CHAR16)], Text[Index]);
  }
  *Size = Text.size() * sizeof(CHAR16);
  return EFI_SUCCESS;
}

EFI_STATUS WriteNarrowing(EFI_FILE_PROTOCOL* This, UINTN* Size, const void* Data) {
  if (!IsValidTransfer(Size, Data)) {
    return EFI_INVALID_PARAMETER;
  }
  const String Text = TRY(String::Copy(PackedText::In(BytesAt(Data, *Size))));
  const AsciiString Narrowed = TRY(Narrow(Text));
  return RecordOf(This).WrappedFile.WriteExactly(BytesOf(Narrowed));
}

EFI_STATUS WriteWatching(EFI_FILE_PROTOCOL* This, UINTN* Size, const void* Data) {
  if (!IsValidTransfer(Size, Data)) {
    return EFI_INVALID_PARAMETER;
  }
  const UINTN Wanted = *Size;
  const EFI_STATUS Status = Forward<&EFI_FILE_PROTOCOL::Write>(This, Size, Data);
  RecordOf(This).Watch->NoteWrite(IsError(Status) || *Size == Wanted ? Status : EFI_DEVICE_ERROR);
  return Status;
}

Result<File> Wrap(FileView WrappedFile, File Ownership, bool IsUnicode) {
  Owned<ASCII_FILE_WRAPPER> Made = TRY(New<ASCII_FILE_WRAPPER>());
  Made->WrappedFile = WrappedFile;
  Made->Ownership = std::move(Ownership);

  EFI_FILE_PROTOCOL& Members = Made->Members;
  Members.Revision = EFI_FILE_PROTOCOL_REVISION;
  Members.Open = Forward<&EFI_FILE_PROTOCOL::Open>;
  Members.Close = Close;
  Members.Delete = Delete;
  Members.Read = ReadWidening;
  Members.Write = WriteNarrowing;
  Members.GetPosition = Forward<&EFI_FILE_PROTOCOL::GetPosition>;
  Members.SetPosition = Forward<&EFI_FILE_PROTOCOL::SetPosition>;
  Members.GetInfo = Forward<&EFI_FILE_PROTOCOL::GetInfo>;
  Members.SetInfo = Forward<&EFI_FILE_PROTOCOL::SetInfo>;
  Members.Flush = Forward<&EFI_FILE_PROTOCOL::Flush>;
  if (IsUnicode) {
    Members.Read = Forward<&EFI_FILE_PROTOCOL::Read>;
    Members.Write = Forward<&EFI_FILE_PROTOCOL::Write>;
  }
  return File(&Made.release()->Members);
}

}  // namespace

Result<File> CreateAsciiFileWrapper(File WrappedFile, bool Unicode) {
  const FileView View = WrappedFile;
  return Wrap(View, std::move(WrappedFile), Unicode);
}

Result<File> CreateBorrowedFile(FileView Lent) { return Wrap(Lent, File(), true); }

Result<File> CreateWatchedFile(FileView Lent, OutputWatch& Watch) {
  File Watched = TRY(CreateBorrowedFile(Lent));
  RecordOf(Watched.Handle()).Watch = &Watch;
  Watched.Handle()->Write = WriteWatching;
  return Watched;
}

}  // namespace shell
