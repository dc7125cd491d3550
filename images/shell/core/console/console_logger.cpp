#include "shell/core/console/console_logger.h"

#include "base/record.h"
#include "shell/core/console/output_text.h"
#include "shell/core/protocol/control_keys.h"
#include "shell/core/shell_info.h"
#include "shell/framework/prompt.h"
#include "shell/framework/script.h"

namespace shell {
namespace {

using Console = EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL;

CONSOLE_LOGGER_RECORD& RecordOf(Console* This) {
  return ContainingRecord<&CONSOLE_LOGGER_RECORD::LoggerConOut>(This);
}

bool IsOutputRefused() { return ShellInfoObject.ShellInitSettings.NoConsoleOut; }

void MakeSystemConsole(EFI_HANDLE Handle, Console* Output) {
  gST->ConsoleOutHandle = Handle;
  gST->ConOut = Output;
  Ignore(UpdateSystemTableCrc());
}

EFI_STATUS ConsoleLoggerResizeBuffers(CONSOLE_LOGGER_RECORD& Self) {
  Console* Old = Self.OldConOut;
  UINTN Columns = 0;
  UINTN Rows = 0;
  TRY(Old->QueryMode(Old, Old->Mode->Mode, &Columns, &Rows));
  return Self.Log.Resize(Columns, Rows, Self.ScreenCount, *Old->Mode);
}

EFI_STATUS ConsoleLoggerWrite(std::u16string_view Text, CONSOLE_LOGGER_RECORD& Self) {
  TRY(OutputText(*Self.OldConOut, Text));
  Self.Log.Record(Text);
  return EFI_SUCCESS;
}

EFI_STATUS ConsoleLoggerPageBreakPrompt(CONSOLE_LOGGER_RECORD& Self) {
  const ScopedValue Unpaged(ShellInfoObject.PageBreakEnabled, false);
  const EFI_HII_HANDLE Messages = ShellInfoObject.ShellHiiHandle.Handle();
  if (TRY(ShellLibPromptResponseHii(PromptQuitContinue, CoreMsg::PageBreak, Messages)) == AnswerContinue) {
    Self.PageRowCount = 0;
    return EFI_SUCCESS;
  }
  Self.LoggingEnabled = false;
  ShellCommandNoteBreak();
  Ignore(gBS->SignalEvent(ShellInfoObject.NewEfiShellProtocol->ExecutionBreak));
  return EFI_DEVICE_ERROR;
}

// How much of the text it takes to move the cursor to the next row, if it gets there.
std::optional<UINTN> LengthOfRow(std::u16string_view Text, UINTN Column, UINTN Columns) {
  for (UINTN Index = 0; Index < Text.size(); ++Index) {
    if (Text[Index] == CHAR_CARRIAGE_RETURN) {
      Column = 0;
    } else if (Text[Index] == CHAR_BACKSPACE) {
      Column -= Column > 0 ? 1 : 0;
    } else if (Text[Index] == CHAR_LINEFEED || ++Column >= Columns) {
      return Index + 1;
    }
  }
  return std::nullopt;
}

EFI_STATUS ConsoleLoggerPagedWrite(std::u16string_view Text, CONSOLE_LOGGER_RECORD& Self) {
  while (const auto Length =
             LengthOfRow(Text, Self.OldConOut->Mode->CursorColumn, Self.Log.ColumnsPerScreen)) {
    TRY(ConsoleLoggerWrite(Text.substr(0, *Length), Self));
    Text.remove_prefix(*Length);
    if (++Self.PageRowCount >= Self.Log.RowsPerScreen - 1 && IsError(ConsoleLoggerPageBreakPrompt(Self))) {
      return EFI_DEVICE_ERROR;
    }
  }
  return ConsoleLoggerWrite(Text, Self);
}

EFI_STATUS Reset(Console* This, BOOLEAN ExtendedVerification) {
  CONSOLE_LOGGER_RECORD& Self = RecordOf(This);
  TRY(Self.OldConOut->Reset(Self.OldConOut, ExtendedVerification));
  return ConsoleLoggerResizeBuffers(Self);
}

EFI_STATUS OutputString(Console* This, const CHAR16* Text) {
  if (IsOutputRefused()) {
    return EFI_UNSUPPORTED;
  }
  WaitWhileOutputIsHalted();
  CONSOLE_LOGGER_RECORD& Self = RecordOf(This);
  if (!Self.LoggingEnabled) {
    return EFI_DEVICE_ERROR;
  }
  return ShellInfoObject.PageBreakEnabled ? ConsoleLoggerPagedWrite(ZStringView(Text), Self)
                                          : ConsoleLoggerWrite(ZStringView(Text), Self);
}

template <auto Member, typename... Parameters>
EFI_STATUS Forward(Console* This, Parameters... Arguments) {
  Console* Old = RecordOf(This).OldConOut;
  return (Old->*Member)(Old, Arguments...);
}

EFI_STATUS ClearScreen(Console* This) {
  if (IsOutputRefused()) {
    return EFI_UNSUPPORTED;
  }
  TRY(Forward<&Console::ClearScreen>(This));
  RecordOf(This).Log.ClearScreen(This->Mode->Attribute);
  return EFI_SUCCESS;
}

EFI_STATUS SetMode(Console* This, UINTN ModeNumber) {
  TRY(Forward<&Console::SetMode>(This, ModeNumber));
  CONSOLE_LOGGER_RECORD& Self = RecordOf(This);
  This->Mode = Self.OldConOut->Mode;
  TRY(ConsoleLoggerResizeBuffers(Self));
  Ignore(ClearScreen(This));
  return EFI_SUCCESS;
}

EFI_STATUS SetAttribute(Console* This, UINTN Attribute) {
  TRY(Forward<&Console::SetAttribute>(This, Attribute));
  RecordOf(This).Log.HistoryMode.Attribute = static_cast<INT32>(Attribute);
  return EFI_SUCCESS;
}

EFI_STATUS SetCursorPosition(Console* This, UINTN Column, UINTN Row) {
  if (IsOutputRefused()) {
    return EFI_UNSUPPORTED;
  }
  TRY(Forward<&Console::SetCursorPosition>(This, Column, Row));
  RecordOf(This).Log.MoveCursor(Column, Row);
  return EFI_SUCCESS;
}

EFI_STATUS EnableCursor(Console* This, BOOLEAN Visible) {
  TRY(Forward<&Console::EnableCursor>(This, Visible));
  RecordOf(This).Log.HistoryMode.CursorVisible = Visible;
  return EFI_SUCCESS;
}

}  // namespace

Result<Owned<CONSOLE_LOGGER_RECORD>> ConsoleLoggerStart(UINTN ScreenCountToKeep) {
  Owned<CONSOLE_LOGGER_RECORD> Made = TRY(New<CONSOLE_LOGGER_RECORD>());
  Made->OldConOut = gST->ConOut;
  Made->OldConsoleHandle = gST->ConsoleOutHandle;
  Made->ScreenCount = ScreenCountToKeep;
  Made->LoggerConOut = {
      .Reset = Reset,
      .OutputString = OutputString,
      .TestString = Forward<&Console::TestString>,
      .QueryMode = Forward<&Console::QueryMode>,
      .SetMode = SetMode,
      .SetAttribute = SetAttribute,
      .ClearScreen = ClearScreen,
      .SetCursorPosition = SetCursorPosition,
      .EnableCursor = EnableCursor,
      .Mode = gST->ConOut->Mode,
  };
  TRY(ConsoleLoggerResizeBuffers(*Made));
  Made->Installed = TRY(InstalledProtocol::Install(gImageHandle, Made->LoggerConOut));
  MakeSystemConsole(gImageHandle, &Made->LoggerConOut);
  return Made;
}

CONSOLE_LOGGER_RECORD::~CONSOLE_LOGGER_RECORD() {
  if (Installed) {
    MakeSystemConsole(OldConsoleHandle, OldConOut);
  }
}

}  // namespace shell
