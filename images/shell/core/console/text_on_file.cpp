#include "shell/core/console/text_on_file.h"

#include "base/record.h"
#include "shell/core/files/env_var_file.h"
#include "shell/core/files/memory_file.h"

namespace shell {
namespace {

template <typename... Parameters>
EFI_STATUS DoNothing(Parameters...) {
  return EFI_SUCCESS;
}

EFI_STATUS ReadKeyStroke(EFI_SIMPLE_TEXT_INPUT_PROTOCOL* This, EFI_INPUT_KEY* Key) {
  if (This == nullptr || Key == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  TEXT_IN_ON_FILE& Self = ContainingRecord<&TEXT_IN_ON_FILE::TextIn>(This);
  if (Self.RemainingBytes == 0) {
    return EFI_NOT_READY;
  }
  Self.RemainingBytes -= std::min(Self.CharacterBytes, Self.RemainingBytes);
  *Key = {};
  return TRY(Self.InputFile.Read(MutableBytesOf(Key->UnicodeChar))) == 0 ? EFI_NOT_READY : EFI_SUCCESS;
}

// A key always counts as available; the end of the file shows when it is read.
void SignalAtOnce(EFI_EVENT KeyEvent, void*) { Ignore(gBS->SignalEvent(KeyEvent)); }

// A file that cannot tell its size is read until it gives nothing.
UINT64 BytesLeftIn(FileView Input) {
  const Result<UINT64> Size = Input.Size();
  return Size ? *Size - std::min(*Size, OrEmpty(Input.Tell())) : UINT64_MAX;
}

Result<File> SnapshotOf(FileView Variable) {
  UINTN Size = 0;
  Ignore(Variable.Handle()->Read(Variable.Handle(), &Size, nullptr));
  Buffer Value = TRY(Buffer::OfSize(Size));
  TRY(Variable.ReadExactly(Value));

  File Snapshot = TRY(CreateMemoryFile(true));
  const UINT64 AfterMark = TRY(Snapshot.Tell());
  TRY(Snapshot.Write(Value));
  TRY(Snapshot.Seek(AfterMark));
  return Snapshot;
}

TEXT_OUT_ON_FILE& RecordOf(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This) {
  return ContainingRecord<&TEXT_OUT_ON_FILE::TextOut>(This);
}

EFI_STATUS OutputString(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, const CHAR16* Text) {
  return RecordOf(This).OutputFile.WriteExactly(BytesOf(ZStringView(Text)));
}

EFI_STATUS QueryMode(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, UINTN ModeNumber, UINTN* Columns, UINTN* Rows) {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Replaced = RecordOf(This).ReplacedTextOut;
  return Replaced->QueryMode(Replaced, ModeNumber, Columns, Rows);
}

EFI_STATUS SetMode(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL*, UINTN) { return EFI_UNSUPPORTED; }

}  // namespace

Result<Owned<TEXT_IN_ON_FILE>> CreateTextInOnFile(FileView Input, bool AsciiStdIn) {
  Owned<TEXT_IN_ON_FILE> Made = TRY(New<TEXT_IN_ON_FILE>());
  Made->InputFile = Input;
  if (IsEnvVarFile(Input)) {
    Made->Snapshot = TRY(SnapshotOf(Input));
    Made->InputFile = Made->Snapshot;
  }
  Made->RemainingBytes = BytesLeftIn(Made->InputFile);
  Made->CharacterBytes = AsciiStdIn ? sizeof(CHAR8) : sizeof(CHAR16);
  Made->KeyEvent = TRY(Event::Create(EVT_NOTIFY_WAIT, TPL_NOTIFY, SignalAtOnce, Made.get()));
  Made->TextIn = {.Reset = DoNothing, .ReadKeyStroke = ReadKeyStroke, .WaitForKey = Made->KeyEvent.Handle()};
  Made->Installed = TRY(InstalledProtocol::Install(nullptr, Made->TextIn));
  return Made;
}

Result<Owned<TEXT_OUT_ON_FILE>> CreateTextOutOnFile(FileView Output,
                                                    EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& ReplacedTextOut) {
  Owned<TEXT_OUT_ON_FILE> Made = TRY(New<TEXT_OUT_ON_FILE>());
  Made->OutputFile = Output;
  Made->ReplacedTextOut = &ReplacedTextOut;
  Made->Mode = *ReplacedTextOut.Mode;
  Made->TextOut = {
      .Reset = DoNothing,
      .OutputString = OutputString,
      .TestString = DoNothing,
      .QueryMode = QueryMode,
      .SetMode = SetMode,
      .SetAttribute = DoNothing,
      .ClearScreen = DoNothing,
      .SetCursorPosition = DoNothing,
      .EnableCursor = DoNothing,
      .Mode = &Made->Mode,
  };
  Made->Installed = TRY(InstalledProtocol::Install(nullptr, Made->TextOut));
  return Made;
}

}  // namespace shell
