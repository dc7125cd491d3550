#include "host/devices/text_console.h"

#include <algorithm>
#include <ranges>

#include "base/result.h"
#include "host/devices/utf8.h"

namespace host {
namespace {

struct TextMode {
  UINTN Columns;
  UINTN Rows;
};

constexpr TextMode TextModes[] = {{80, 25}, {80, 50}};
constexpr UINTN LastAttribute = 0x7F;

// These two choose a glyph's width, and take no cell.
constexpr CHAR16 NarrowDirective = 0xFFF0;
constexpr CHAR16 WideDirective = 0xFFF1;

bool IsControl(CHAR16 Character) { return Character < u' ' || (Character >= 0x7F && Character < 0xA0); }

// No other control character may pass: a terminal would obey it.
bool IsPrintable(CHAR16 Character) {
  return IsControl(Character) ? std::u16string_view(u"\b\t\n\r").contains(Character)
                              : !IsSurrogate(Character);
}

// A character that is shown in a cell of its own, and transcribed as it is.
bool TakesACell(CHAR16 Character) {
  return !IsControl(Character) && !IsSurrogate(Character) && Character != NarrowDirective &&
         Character != WideDirective;
}

}  // namespace

TextConsole::TextConsole(Machine& Owner, std::unique_ptr<ConsoleBackEnd> BackEnd)
    : mBackEnd(std::move(BackEnd)),
      mScreen(*mBackEnd),
      mKeyboard(Owner, *mBackEnd),
      mOutput{{Calls<&TextConsole::Reset>, Calls<&TextConsole::OutputString>, Calls<&TextConsole::TestString>,
               Calls<&TextConsole::QueryMode>, Calls<&TextConsole::SetMode>,
               Calls<&TextConsole::SetAttribute>, Calls<&TextConsole::ClearScreen>,
               Calls<&TextConsole::SetCursorPosition>, Calls<&TextConsole::EnableCursor>, &mMode},
              this} {
  Ignore(Reset(false));
  mHandle = Owner.Install(nullptr, mOutput);
  Owner.Install(mHandle, mKeyboard.Input());
  Owner.Install(mHandle, mKeyboard.InputEx());
  Owner.SetConsole(mHandle, mKeyboard.Input(), mOutput);
}

void TextConsole::PressWhenPrinted(std::string_view Text, std::string_view Keys) {
  mCues.push_back({std::string(Text), ParseKeys(Keys)});
}

void TextConsole::Transcribed(UINTN Start) {
  const std::string_view Text = std::string_view(mTranscript).substr(Start);
  mBackEnd->Transcribe(Text);
  for (auto Next = mCues.begin(); Next != mCues.end();) {
    if (Next->Printed.append(Text).contains(Next->Text)) {
      if (mKeyboard.IsLineUnfinished()) {
        mEarlyCues.push_back(Next->Text);
      }
      mKeyboard.Press(Next->Keys);
      Next = mCues.erase(Next);
    } else {
      Next->Printed.erase(0, Next->Printed.size() - std::min(Next->Printed.size(), Next->Text.size()));
      ++Next;
    }
  }
}

std::string TextConsole::CueReport() const {
  const auto List = [](std::string Heading, const auto& Texts) {
    for (const auto& Text : Texts) {
      Heading += " '" + Text + "'";
    }
    return Heading + "\n";
  };
  const auto Unused = std::views::transform(mCues, &Cue::Text);
  return (mCues.empty() ? "" : List("cues never printed:", Unused)) +
         (mEarlyCues.empty() ? "" : List("cues printed before the Enter of a typed line:", mEarlyCues));
}

// The mode record is only ever written here, never read: the shell's pager counts in it.
EFI_STATUS TextConsole::Publish() {
  mMode = {.MaxMode = std::size(TextModes),
           .Mode = static_cast<INT32>(mModeNumber),
           .Attribute = mScreen.Attribute(),
           .CursorColumn = static_cast<INT32>(mScreen.Cursor().Column),
           .CursorRow = static_cast<INT32>(mScreen.Cursor().Row),
           .CursorVisible = mScreen.IsCursorVisible()};
  mBackEnd->Flush();
  return EFI_SUCCESS;
}

EFI_STATUS TextConsole::Reset(BOOLEAN) {
  mScreen.SetAttribute(Screen::DefaultAttribute);
  return SetMode(0);
}

EFI_STATUS TextConsole::OutputString(const CHAR16* Text) {
  EFI_STATUS Status = EFI_SUCCESS;
  // Straight into the transcript, and the screen takes each run of plain characters whole: a program that
  // draws pages prints thousands of strings. Once the transcript is forgotten, it is written only for a cue
  // or a back end that listens.
  std::u16string_view Units(Text);
  const bool IsHeard = mKeepsTranscript || !mCues.empty() || mBackEnd->HearsTranscript();
  const UINTN Start = mTranscript.size();
  if (IsHeard) {
    mTranscript.resize(Start + LongestUtf8Sequence * Units.size());
  }
  char* End = mTranscript.data() + Start;
  while (!Units.empty()) {
    const std::u16string_view Plain =
        Units.substr(0, std::ranges::find_if_not(Units, TakesACell) - Units.begin());
    if (!Plain.empty()) {
      mScreen.Put(Plain);
      // Most of what is drawn is ASCII, which is its own UTF-8.
      for (const CHAR16 Character : IsHeard ? Plain : std::u16string_view()) {
        End = Character < 0x80 ? (*End = static_cast<char>(Character), End + 1) : EncodeUtf8(Character, End);
      }
      Units.remove_prefix(Plain.size());
      continue;
    }
    const CHAR16 Character = Units.front();
    Units.remove_prefix(1);
    if (!IsPrintable(Character)) {
      Status = EFI_WARN_UNKNOWN_GLYPH;
    } else if (Character != NarrowDirective && Character != WideDirective) {
      mScreen.Put(Character == u'\t' ? u' ' : Character);
      if (IsHeard && Character != u'\r' && Character != u'\b') {
        End = EncodeUtf8(Character, End);
      }
    }
  }
  if (IsHeard) {
    mTranscript.resize(static_cast<UINTN>(End - mTranscript.data()));
    Transcribed(Start);
    if (!mKeepsTranscript) {
      mTranscript.clear();
    }
  }
  Ignore(Publish());
  // A program that does nothing but print lets no time pass, yet must hear of Ctrl-C.
  mKeyboard.Interrupt();
  return Status;
}

EFI_STATUS TextConsole::TestString(const CHAR16* Text) {
  return std::ranges::all_of(std::u16string_view(Text), IsPrintable) ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

EFI_STATUS TextConsole::QueryMode(UINTN Mode, UINTN* Columns, UINTN* Rows) {
  if (Mode >= std::size(TextModes)) {
    return EFI_UNSUPPORTED;
  }
  *Columns = TextModes[Mode].Columns;
  *Rows = TextModes[Mode].Rows;
  return EFI_SUCCESS;
}

EFI_STATUS TextConsole::SetMode(UINTN Mode) {
  if (Mode >= std::size(TextModes)) {
    return EFI_UNSUPPORTED;
  }
  mModeNumber = Mode;
  mScreen.Resize(TextModes[Mode].Columns, TextModes[Mode].Rows);
  return Publish();
}

EFI_STATUS TextConsole::SetAttribute(UINTN Attribute) {
  if (Attribute > LastAttribute) {
    return EFI_UNSUPPORTED;
  }
  mScreen.SetAttribute(static_cast<UINT8>(Attribute));
  return Publish();
}

EFI_STATUS TextConsole::ClearScreen() {
  mScreen.Clear();
  return Publish();
}

EFI_STATUS TextConsole::SetCursorPosition(UINTN Column, UINTN Row) {
  if (Column >= mScreen.ColumnCount() || Row >= mScreen.RowCount()) {
    return EFI_UNSUPPORTED;
  }
  mScreen.MoveTo({Column, Row});
  return Publish();
}

EFI_STATUS TextConsole::EnableCursor(BOOLEAN Visible) {
  mScreen.ShowCursor(Visible != 0);
  return Publish();
}

}  // namespace host
