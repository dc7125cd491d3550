#include "shell/core/scanner.h"

#include "base/text.h"

namespace shell {
namespace {

Result<UINTN> FindParameterEnd(std::u16string_view Text) {
  UINTN Position = FindFirstOf(Text, u" \"");
  while (Position != NoPosition && Text[Position] == Quote) {
    const UINTN Closing = FindFirstOf(Text, u"\"", Position + 1);
    if (Closing == NoPosition) {
      return Failure(EFI_NOT_FOUND);
    }
    Position = FindFirstOf(Text, u" \"", Closing + 1);
  }
  return std::min(Position, Text.size());
}

}  // namespace

UINTN FindFirstOf(std::u16string_view Text, std::u16string_view Characters, UINTN Start) {
  for (UINTN Index = Start; Index < Text.size(); ++Index) {
    if (Text[Index] == Caret) {
      ++Index;
    } else if (Characters.contains(Text[Index])) {
      return Index;
    }
  }
  return NoPosition;
}

UINTN FindTextOccurrence(std::u16string_view Text, std::u16string_view Wanted, UINTN Start) {
  UINTN Position = Text.find(Wanted, Start);
  while (Position != NoPosition && Position != 0 && Text[Position - 1] == Caret) {
    Position = Text.find(Wanted, Position + 1);
  }
  return Position;
}

UINTN FindPipeBar(std::u16string_view Line) {
  UINTN Bar = FindTextOccurrence(Line, u"|");
  UINTN Start = 0;
  while (Bar != NoPosition) {
    const UINTN Opening = FindTextOccurrence(Line, u"\"", Start);
    const UINTN Closing = Opening < Bar ? FindTextOccurrence(Line, u"\"", Opening + 1) : NoPosition;
    if (Closing == NoPosition) {
      break;
    }
    Start = Closing + 1;
    if (Bar < Closing) {
      Bar = FindTextOccurrence(Line, u"|", Start);
    }
  }
  return Bar;
}

std::u16string_view WithoutComment(std::u16string_view Line) {
  return Line.substr(0, FindTextOccurrence(Line, u"#"));
}

std::u16string_view TakeLine(std::u16string_view& Text) { return TrimEnd(TakeUntil(Text, u'\n'), u"\r"); }

void TrimBlanks(String& Line) {
  Line.Truncate(TrimEnd(Line).size());
  Line.Erase(0, Line.size() - TrimStart(Line).size());
}

void RemoveCaretsBefore(String& Line, CHAR16 Character) {
  const std::span Text(Line.data(), Line.size());
  UINTN Length = 0;
  for (UINTN Index = 0; Index < Text.size(); ++Index) {
    if (Text[Index] != Caret || Index + 1 == Text.size() || Text[Index + 1] != Character) {
      Text[Length++] = Text[Index];
    }
  }
  Line.Truncate(Length);
}

Result<std::u16string_view> TakeParameter(std::u16string_view& Rest) {
  Rest = TrimStart(Rest, u" ");
  if (Rest.empty()) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  const std::u16string_view Typed = Rest.substr(0, TRY(FindParameterEnd(Rest)));
  Rest.remove_prefix(Typed.size());
  return Typed;
}

EFI_STATUS NextParameter(std::u16string_view& Rest, String& Parameter, Quotes Handling) {
  const std::u16string_view Typed = TRY(TakeParameter(Rest));
  UINTN Length = Parameter.size();
  TRY(Parameter.Resize(Length + Typed.size()));
  bool IsEscaped = false;
  for (const CHAR16 Character : Typed) {
    const bool IsSyntax = Character == Caret || (Character == Quote && Handling == Quotes::Remove);
    if (IsEscaped || !IsSyntax) {
      Parameter[Length++] = Character;
    }
    IsEscaped = !IsEscaped && Character == Caret;
  }
  Parameter.Truncate(Length);
  return EFI_SUCCESS;
}

}  // namespace shell
