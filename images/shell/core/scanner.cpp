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

// Gives the length of the copy.
UINTN CopyWithoutSyntax(std::u16string_view Typed, std::span<CHAR16> Room, Quotes Handling) {
  UINTN Length = 0;
  bool IsEscaped = false;
  for (const CHAR16 Character : Typed) {
    const bool IsSyntax = Character == Caret || (Character == Quote && Handling == Quotes::Remove);
    if (IsEscaped || !IsSyntax) {
      Room[Length++] = Character;
    }
    IsEscaped = !IsEscaped && Character == Caret;
  }
  return Length;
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
  // Nearly always a single character, which is found without a search for a text.
  const auto Find = [&](UINTN From) {
    return Wanted.size() == 1 ? Text.find(Wanted.front(), From) : Text.find(Wanted, From);
  };
  UINTN Position = Find(Start);
  while (Position != NoPosition && Position != 0 && Text[Position - 1] == Caret) {
    Position = Find(Position + 1);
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
  const auto IsBlank = [](CHAR16 Character) { return Character == u' ' || Character == u'\t'; };
  if (Line.empty() || (!IsBlank(Line.front()) && !IsBlank(Line.back()))) {
    return;
  }
  Line.Truncate(TrimEnd(Line).size());
  Line.Erase(0, Line.size() - TrimStart(Line).size());
}

void RemoveCaretsBefore(String& Line, CHAR16 Character) {
  if (!Line.View().contains(Caret)) {
    return;
  }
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
  Rest.remove_prefix(std::min(Rest.find_first_not_of(u' '), Rest.size()));
  if (Rest.empty()) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  const std::u16string_view Typed = Rest.substr(0, TRY(FindParameterEnd(Rest)));
  Rest.remove_prefix(Typed.size());
  return Typed;
}

EFI_STATUS NextParameter(std::u16string_view& Rest, String& Parameter, Quotes Handling) {
  const std::u16string_view Typed = TRY(TakeParameter(Rest));
  const UINTN Start = Parameter.size();
  TRY(Parameter.ResizeForOverwrite(Start + Typed.size()));
  Parameter.Truncate(Start + CopyWithoutSyntax(Typed, {Parameter.data() + Start, Typed.size()}, Handling));
  return EFI_SUCCESS;
}

EFI_STATUS SplitParameters(std::u16string_view Line, String& Texts, Vector<CHAR16*>& Starts,
                           Quotes Handling) {
  // No parameter is longer than it was typed, and its terminator takes the place of a blank.
  TRY(Texts.ResizeForOverwrite(Line.size() + 1));
  TRY(Starts.ResizeForOverwrite(std::ranges::count(Line, u' ') + 1));
  std::span Room(Texts.data(), Texts.size());
  UINTN Count = 0;
  while (!Line.empty()) {
    const UINTN Length = CopyWithoutSyntax(TRY(TakeParameter(Line)), Room, Handling);
    Room[Length] = u'\0';
    Starts[Count++] = Room.data();
    Room = Room.subspan(Length + 1);
  }
  Starts.Truncate(Count);
  return EFI_SUCCESS;
}

}  // namespace shell
