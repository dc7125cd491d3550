#include "shell/framework/output.h"

#include "base/text.h"
#include "base/text_builder.h"
#include "hii/strings.h"
#include "shell/framework/binding.h"
#include "shell/framework/build_values.h"
#include "shell/framework/file.h"
#include "shell/framework/older_shell.h"
#include "shell/framework/session.h"
#include "shell/framework/shortage.h"
#include "uefi/console.h"

namespace shell {
namespace {

constexpr UINTN LongestPrint = PrintBufferBytes / sizeof(CHAR16) - 1;
constexpr UINTN BackgroundBits = 0x70;

constexpr std::u16string_view EscapeLetters = u"EHBVN";
constexpr UINT8 EscapeColours[] = {EFI_YELLOW, EFI_WHITE, EFI_BLUE, EFI_GREEN};

// For the steps of a print that come before the writing.
template <typename T>
Result<T> CountedIfLost(Result<T> Step) {
  if (!Step) {
    NoteLostPrint();
  }
  return NoteShortage(std::move(Step));
}

bool StartsWithEscape(std::u16string_view Text) {
  return Text.size() >= 2 && Text[0] == u'%' && EscapeLetters.contains(Text[1]);
}

// Room for a text: on the stack for nearly every print, and from the pool for a long one.
class PrintRoom {
public:
  static constexpr UINTN Usual = 256;

  Result<std::span<CHAR16>> For(UINTN Length) {
    if (Length <= Usual) {
      return std::span(mNear);
    }
    TRY(mFar.Resize(Length));
    return std::span(mFar);
  }

private:
  std::array<CHAR16, Usual> mNear;
  Vector<CHAR16> mFar;
};

// Doubles the '%' of each colour escape, so that the print engine hands the escape on.
Result<std::u16string_view> ProtectEscapes(std::u16string_view Format, PrintRoom& Room) {
  const std::span<CHAR16> Protected = TRY(Room.For(Format.size() + Format.size() / 2));
  UINTN Length = 0;
  for (; !Format.empty(); Format.remove_prefix(1)) {
    if (StartsWithEscape(Format)) {
      Protected[Length++] = u'%';
    }
    Protected[Length++] = Format.front();
  }
  return std::u16string_view(Protected.data(), Length);
}

Result<std::u16string_view> FormatWithEscapes(std::u16string_view Format, FormatArgs Arguments,
                                              PrintRoom& Room) {
  PrintRoom FormatRoom;
  Format = TRY(ProtectEscapes(Format.substr(0, LongestPrint), FormatRoom));
  std::span<CHAR16> Text = TRY(Room.For(PrintRoom::Usual));
  UINTN Length = StrFormatV(Text, Format, Arguments);
  if (Length == Text.size() - 1) {
    Text = TRY(Room.For(std::min(StrFormatLength(Format, Arguments), LongestPrint) + 1));
    Length = StrFormatV(Text, Format, Arguments);
  }
  return std::u16string_view(Text.data(), Length);
}

// Changes the console's colour, and puts it back at the end of the print.
class Colouring {
public:
  ~Colouring() {
    if (mChanged) {
      Set(mNormal);
    }
  }

  void Apply(CHAR16 Letter) {
    const UINTN Index = EscapeLetters.find(Letter);
    mChanged = Index < std::size(EscapeColours);
    Set(mChanged ? (mNormal & BackgroundBits) | EscapeColours[Index] : mNormal);
  }

private:
  static void Set(UINTN Attribute) { Ignore(gST->ConOut->SetAttribute(gST->ConOut, Attribute)); }

  const UINTN mNormal = gST->ConOut->Mode->Attribute;
  bool mChanged = false;
};

void MoveCursor(ScreenPosition Position) {
  if (Position.Column >= 0 && Position.Row >= 0) {
    Ignore(gST->ConOut->SetCursorPosition(gST->ConOut, Position.Column, Position.Row));
  }
}

// Writes the longest runs that it can: only an escape or a "^%" ends one.
EFI_STATUS WriteColoured(std::u16string_view Text) {
  Colouring Colour;
  UINTN Written = 0;
  for (UINTN At = Text.find(u'%'); At != Text.npos; At = Text.find(u'%', At + 1)) {
    const bool AfterCaret = At > 0 && Text[At - 1] == u'^';
    if (!AfterCaret && !StartsWithEscape(Text.substr(At))) {
      continue;
    }
    TRY(ShellLibWriteText(Text.substr(Written, At - Written)));
    if (AfterCaret) {
      MoveCursor({gST->ConOut->Mode->CursorColumn - 1, gST->ConOut->Mode->CursorRow});
      Written = At;
    } else {
      Colour.Apply(Text[At + 1]);
      Written = At + 2;
    }
  }
  return ShellLibWriteText(Text.substr(Written));
}

struct FetchedMessage {
  EFI_HII_HANDLE HiiHandle = nullptr;
  StringId Id;
  String Text;
};

// A command's messages have neighbouring ids, so they seldom share a slot.
constinit std::array<FetchedMessage, 64> gFetchedMessages;
// Most commands of a script fetch none, and every command forgets them as it starts.
constinit bool gAnyFetched = false;

// The text is good until the next message is fetched.
Result<ZStringView> FetchMessage(EFI_HII_HANDLE HiiHandle, StringId Id) {
  if (HiiHandle == nullptr || !Id) {
    return Failure(EFI_DEVICE_ERROR);
  }
  FetchedMessage& Slot = gFetchedMessages[Id.Value % gFetchedMessages.size()];
  if (Slot.HiiHandle != HiiHandle || Slot.Id != Id) {
    Result<String> Text = NoteShortage(HiiFetchString(HiiHandle, Id));
    if (!Text) {
      return Failure(EFI_DEVICE_ERROR);
    }
    Slot = {HiiHandle, Id, std::move(*Text)};
    gAnyFetched = true;
  }
  return Slot.Text.View();
}

Result<String> EscapeField(FormatArg Field) {
  String Text = TRY(FormatString(u"%s", Field));
  for (UINTN At = 0; (At = Text.View().find_first_of(u"^\"", At)) != ZStringView::npos; At += 2) {
    TRY(Text.Insert(At, u"^"));
  }
  return Text;
}

Result<String> FormatRecord(EFI_HII_HANDLE HiiHandle, StringId Id, FormatArgs Fields) {
  Vector<FormatArg> Escaped = TRY(Vector<FormatArg>::CopyOf(Fields));
  Vector<String> Texts;
  for (FormatArg& Field : Escaped) {
    if (Field.Type() == FormatArg::Kind::WideText || Field.Type() == FormatArg::Kind::NarrowText) {
      TRY(Texts.Append(TRY(EscapeField(Field))));
      Field = Texts.back().View();
    }
  }
  const ZStringView Format = TRY(FetchMessage(HiiHandle, Id));
  return AppendFormatToPoolStringV({}, Format, std::span<const FormatArg>(Escaped));
}

}  // namespace

ScreenPosition StartOfCursorRow() { return {0, gST->ConOut->Mode->CursorRow}; }

EFI_STATUS ShellLibWriteText(std::u16string_view Text) {
  if (Text.empty()) {
    return EFI_SUCCESS;
  }
  if (gShellLibParameters != nullptr && gShellLibProtocol != nullptr) {
    return NoteShortage(StatusOf(ShellLibFileWrite(gShellLibParameters->StdOut, BytesOf(Text))));
  }
  if (gEfiShellInterface == nullptr) {
    return EFI_UNSUPPORTED;
  }
  // The older shell's console counts characters, and its files bytes.
  UINTN Size = gEfiShellInterface->RedirectionCount == 0 ? Text.size() : BytesOf(Text).size();
  return gEfiShellInterface->StdOut->Write(gEfiShellInterface->StdOut, &Size, Text.data());
}

EFI_STATUS ShellLibColorPrint(ScreenPosition Position, std::u16string_view Format, FormatArgs Arguments) {
  PrintRoom Room;
  const std::u16string_view Text = TRY(CountedIfLost(FormatWithEscapes(Format, Arguments, Room)));
  MoveCursor(Position);
  return WriteColoured(Text);
}

EFI_STATUS ShellLibPrintHiiAt(ScreenPosition Position, StringId Id, EFI_HII_HANDLE HiiHandle,
                              FormatArgs Arguments) {
  return ShellLibColorPrint(Position, TRY(CountedIfLost(FetchMessage(HiiHandle, Id))), Arguments);
}

void ForgetFetchedMessages() {
  if (!std::exchange(gAnyFetched, false)) {
    return;
  }
  for (FetchedMessage& Slot : gFetchedMessages) {
    if (Slot.Id) {
      Slot = {};
    }
  }
}

Result<String> MessagePrinter::Text(StringId Id) const {
  return String::Copy(TRY(FetchMessage(mHiiHandle, Id)));
}

EFI_STATUS MessagePrinter::WriteRecord(StringId Id, FormatArgs Fields) const {
  return ShellLibWriteText(TRY(CountedIfLost(FormatRecord(mHiiHandle, Id, Fields))));
}

EFI_STATUS ShellLibPrintCommandHelp(ZStringView CommandName, ZStringView Sections, bool PrintCommandText) {
  const String Page = TRY(NoteShortage(ShellLibHelpText(CommandName, Sections)));
  if (Page.empty()) {
    return EFI_NOT_FOUND;
  }
  const std::u16string_view Text = TrimEnd(Page, u"\r\n ");
  if (PrintCommandText) {
    ShellLibPrint(u"%H%-14s%N- %s\r\n", CommandName, Text);
  } else {
    ShellLibPrint(u"%N%s\r\n", Text);
  }
  return EFI_SUCCESS;
}

}  // namespace shell
