#include "shell/core/files/memory_file.h"

#include "base/record.h"
#include "shell/core/files/trivial_file.h"
#include "shell/framework/line_reader.h"

namespace shell {
namespace {

struct MEMORY_FILE {
  EFI_FILE_PROTOCOL Members;
  Buffer Contents;
  UINTN Position;
  UINTN DataLength;  // the byte-order mark counts only once something follows it
  bool IsUnicode;
};

MEMORY_FILE& RecordOf(EFI_FILE_PROTOCOL* This) { return ContainingRecord<&MEMORY_FILE::Members>(This); }

EFI_STATUS Close(EFI_FILE_PROTOCOL* This) {
  const Owned<MEMORY_FILE> Closing(&RecordOf(This));
  return EFI_SUCCESS;
}

EFI_STATUS Read(EFI_FILE_PROTOCOL* This, UINTN* Size, void* Data) {
  if (!IsValidTransfer(Size, Data)) {
    return EFI_INVALID_PARAMETER;
  }
  MEMORY_FILE& Self = RecordOf(This);
  const ByteSpan Valid = ByteSpan(Self.Contents).first(Self.DataLength);
  *Size = CopyBytes(MutableBytesAt(Data, *Size), Valid.subspan(std::min(Self.Position, Valid.size())));
  Self.Position += *Size;
  return EFI_SUCCESS;
}

EFI_STATUS Write(EFI_FILE_PROTOCOL* This, UINTN* Size, const void* Data) {
  if (!IsValidTransfer(Size, Data)) {
    return EFI_INVALID_PARAMETER;
  }
  MEMORY_FILE& Self = RecordOf(This);
  const ByteSpan Source = BytesAt(Data, *Size);
  const UINTN Stored = Self.IsUnicode ? Source.size() : Source.size() / sizeof(CHAR16);
  if (Stored > SIZE_MAX - Self.Position) {
    return EFI_OUT_OF_RESOURCES;
  }
  TRY(Self.Contents.Resize(Self.Position + Stored));

  const MutableByteSpan Target = MutableByteSpan(Self.Contents).subspan(Self.Position);
  if (Self.IsUnicode) {
    CopyBytes(Target, Source);
  } else {
    for (UINTN Index = 0; Index < Stored; ++Index) {
      Target[Index] = Source[Index * sizeof(CHAR16)];
    }
  }
  Self.Position = Self.DataLength = Self.Contents.size();
  return EFI_SUCCESS;
}

EFI_STATUS GetPosition(EFI_FILE_PROTOCOL* This, UINT64* Position) {
  if (Position == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Position = RecordOf(This).Position;
  return EFI_SUCCESS;
}

EFI_STATUS SetPosition(EFI_FILE_PROTOCOL* This, UINT64 Position) {
  MEMORY_FILE& Self = RecordOf(This);
  if (Position > Self.DataLength) {
    return EFI_INVALID_PARAMETER;
  }
  Self.Position = Position;
  return EFI_SUCCESS;
}

}  // namespace

Result<File> CreateMemoryFile(bool Unicode) {
  Owned<MEMORY_FILE> Made = TRY(New<MEMORY_FILE>());
  Made->Members = FileWith(
      {.Close = Close, .Read = Read, .Write = Write, .GetPosition = GetPosition, .SetPosition = SetPosition});
  Made->IsUnicode = Unicode;
  if (Unicode) {
    TRY(Made->Contents.AppendAll(BytesOf(ByteOrderMark)));
    Made->Position = Made->Contents.size();
  }
  return File(&Made.release()->Members);
}

}  // namespace shell
