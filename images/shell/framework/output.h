// Printing. Text goes to the command's standard output, so redirections and pipes receive it; colours and
// cursor moves go to the console.
//
// Beyond those of base/format.h, a format knows the colour escapes %E (yellow), %H (white), %B (blue),
// %V (green) and %N (as before). They are active in arguments too, and "^%" shows a plain '%'. Text from a
// file or a device therefore goes through `ShellLibWriteText`. One print is cut at 7999 characters.
#pragma once

#include "base/format.h"
#include "hii/message.h"
#include "uefi/hii.h"

namespace shell {

// The default is wherever the cursor is.
struct ScreenPosition {
  INT32 Column = -1;
  INT32 Row = -1;
};

// Column 0 of the cursor's row.
ScreenPosition StartOfCursorRow();

// Writes the text as it is, whatever its length.
EFI_STATUS ShellLibWriteText(std::u16string_view Text);

EFI_STATUS ShellLibColorPrint(ScreenPosition Position, std::u16string_view Format, FormatArgs Arguments);

// EFI_DEVICE_ERROR if the package list has no such string.
EFI_STATUS ShellLibPrintHiiAt(ScreenPosition Position, StringId Id, EFI_HII_HANDLE HiiHandle,
                              FormatArgs Arguments);

// The strings that were printed lately are kept, so that a message in a loop is fetched once.
void ForgetFetchedMessages();

// The conveniences below drop the status: there is nowhere to report that printing failed.

template <typename... Types>
void ShellLibPrint(std::u16string_view Format, const Types&... Arguments) {
  Ignore(ShellLibColorPrint({}, Format, {Arguments...}));
}

template <typename... Types>
void ShellLibPrintAt(ScreenPosition Position, std::u16string_view Format, const Types&... Arguments) {
  Ignore(ShellLibColorPrint(Position, Format, {Arguments...}));
}

// Prints the messages of one package list. It is only a handle, so it may be copied freely.
class MessagePrinter {
public:
  constexpr explicit MessagePrinter(EFI_HII_HANDLE HiiHandle = nullptr) : mHiiHandle(HiiHandle) {}

  template <typename... Types>
  void Print(StringId Id, const Types&... Arguments) const {
    Ignore(ShellLibPrintHiiAt({}, Id, mHiiHandle, {Arguments...}));
  }

  template <typename... Types>
  void Print(std::u16string_view Format, const Types&... Arguments) const {
    ShellLibPrint(Format, Arguments...);
  }

  template <typename... Types>
  void PrintAt(ScreenPosition Position, StringId Id, const Types&... Arguments) const {
    Ignore(ShellLibPrintHiiAt(Position, Id, mHiiHandle, {Arguments...}));
  }

  // A record of standard-format output (-sfo). A '^' or '"' in a text argument gets a '^' before it.
  // Records are data, so they know no colours and are never cut.
  template <typename... Types>
  void PrintRecord(StringId Id, const Types&... Fields) const {
    Ignore(WriteRecord(Id, {Fields...}));
  }

  // The message itself, unformatted.
  Result<String> Text(StringId Id) const;

  EFI_HII_HANDLE HiiHandle() const { return mHiiHandle; }

private:
  EFI_STATUS WriteRecord(StringId Id, FormatArgs Fields) const;

  EFI_HII_HANDLE mHiiHandle;
};

// Prints sections of a help page, with PrintCommandText behind the command's name. EFI_NOT_FOUND if empty.
EFI_STATUS ShellLibPrintCommandHelp(ZStringView CommandName, ZStringView Sections, bool PrintCommandText);

}  // namespace shell
