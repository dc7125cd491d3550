#include "shell/core/expansion.h"

#include "base/text.h"
#include "shell/core/environment.h"
#include "shell/core/scanner.h"
#include "shell/core/scratch.h"
#include "shell/core/shell_info.h"
#include "shell/framework/registry.h"
#include "shell/framework/script.h"

namespace shell {
namespace {

constexpr CHAR16 Percent = u'%';
constexpr UINTN PositionalParameterCount = 10;

enum class Reference {
  Variable,      // %name%
  LoopVariable,  // %n, whose name is stored with its '%'
  Positional,    // %1, which a caret does not protect
};

// The length of the reference that Text begins with, or 0.
UINTN ReferenceLength(std::u16string_view Text, Reference Kind, std::u16string_view Name) {
  if (Kind != Reference::Variable) {
    return Text.starts_with(Name) ? Name.size() : 0;
  }
  const UINTN Length = Name.size() + 2;
  const bool Matches =
      Text.size() >= Length && Text[Length - 1] == Percent && Text.substr(1).starts_with(Name);
  return Matches ? Length : 0;
}

// What a value brings in is not looked at again for the same name.
EFI_STATUS ReplaceReferences(String& Line, Reference Kind, std::u16string_view Name,
                             std::u16string_view Value) {
  UINTN ValueEnd = 0;
  for (UINTN Position = Line.View().find(Percent); Position != NoPosition;) {
    const bool IsEscaped =
        Kind != Reference::Positional && Position > ValueEnd && Line[Position - 1] == Caret;
    const UINTN Length = IsEscaped ? 0 : ReferenceLength(Line.View().substr(Position), Kind, Name);
    if (Length != 0) {
      TRY(Line.Replace(Position, Length, Value));
      ValueEnd = Position + Value.size();
    }
    Position = Line.View().find(Percent, Length != 0 ? ValueEnd : Position + 1);
  }
  return EFI_SUCCESS;
}

bool IsValidVariableName(std::u16string_view Name) {
  const auto IsNameCharacter = [](CHAR16 Character) {
    const CHAR16 Letter = UpcaseChar(Character);
    return IsDecimalDigitChar(Character) || (Letter >= u'A' && Letter <= u'Z') || Character == u'_';
  };
  return !Name.empty() && !IsDecimalDigitChar(Name.front()) && std::ranges::all_of(Name, IsNameCharacter);
}

// Those inside double quotes stay.
void DropUnsetVariableRefs(String& Line) {
  UINTN Start = 0;
  while (Start != NoPosition) {
    const UINTN First = FindTextOccurrence(Line, u"%", Start);
    const UINTN Second = First == NoPosition ? First : FindTextOccurrence(Line, u"%", First + 1);
    if (Second == NoPosition) {
      return;
    }
    const UINTN Opening = FindTextOccurrence(Line.View().substr(0, Second), u"\"", Start);
    if (Opening != NoPosition) {
      const UINTN Closing = FindTextOccurrence(Line, u"\"", Opening + 1);
      Start = Closing == NoPosition ? Closing : Closing + 1;
    } else if (IsValidVariableName(Line.View().substr(First + 1, Second - First - 1))) {
      Line.Erase(First, Second - First + 1);
      Start = First;
    } else {
      Start = Second + 1;
    }
  }
}

// Bit n is set if two of the line's percent signs lie n + 1 apart, as those around a name of length n do.
// Longer names are always looked for.
UINT64 PercentGaps(std::u16string_view Line) {
  UINT64 Gaps = 0;
  for (UINTN First = Line.find(Percent); First != NoPosition; First = Line.find(Percent, First + 1)) {
    for (UINTN Second = Line.find(Percent, First + 1); Second != NoPosition && Second - First <= 64;
         Second = Line.find(Percent, Second + 1)) {
      Gaps |= UINT64{1} << (Second - First - 1);
    }
  }
  return Gaps;
}

bool MayHoldReference(UINT64 Gaps, std::u16string_view Name) {
  return Name.size() >= 64 || (Gaps >> Name.size() & 1) != 0;
}

EFI_STATUS ExpandVariableRefs(String& Line) {
  const UINTN FirstPercent = Line.View().find(Percent);
  if (FirstPercent == NoPosition) {
    return EFI_SUCCESS;
  }
  if (Line.View().rfind(Percent) != FirstPercent) {
    // Most lines name none of the variables, and a value that is put in may bring more percent signs.
    UINT64 Gaps = PercentGaps(Line);
    for (const ENV_VAR_ENTRY& Variable : EnvCacheEntries()) {
      if (MayHoldReference(Gaps, Variable.Name)) {
        TRY(ReplaceReferences(Line, Reference::Variable, Variable.Name, Variable.Value));
        Gaps = PercentGaps(Line);
      }
    }
  }
  if (const SHELL_SCRIPT* Script = ShellCommandCurrentScript()) {
    for (const COMMAND_ALIAS& Variable : Script->LoopVariables) {
      TRY(ReplaceReferences(Line, Reference::LoopVariable, Variable.Alias, Variable.CommandString));
    }
  }
  DropUnsetVariableRefs(Line);
  RemoveCaretsBefore(Line, Percent);
  return EFI_SUCCESS;
}

EFI_STATUS ReplaceFirstWordAlias(String& Line) {
  Scratch<String> Word;
  TRY(Word.Assign(Line.View().substr(0, Line.View().find(u' '))));
  if (Word.empty() || ShellCommandIsKnown(Word)) {
    return EFI_SUCCESS;
  }
  const CHAR16* Command = ShellInfoObject.NewEfiShellProtocol->GetAlias(Word.c_str(), nullptr);
  return Command == nullptr ? EFI_SUCCESS : Line.Replace(0, Word.size(), Command);
}

// A failure is passed on: a command must not run when only its help was asked for.
EFI_STATUS RewriteHelpRequest(String& Line) {
  if (!Line.View().contains(u'?')) {
    return EFI_SUCCESS;
  }
  Scratch<String> Parameter;
  TRY(Parameter.Reserve(Line.size()));
  for (std::u16string_view Rest = Line; !IsError(NextParameter(Rest, Parameter)); Parameter.Clear()) {
    if (Parameter.View().starts_with(u"-?")) {
      return Line.Insert(0, u"help ");
    }
  }
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS PrepareCommandLine(String& Line) {
  TrimBlanks(Line);
  TRY(ReplaceFirstWordAlias(Line));
  TRY(ExpandVariableRefs(Line));
  TrimBlanks(Line);
  return RewriteHelpRequest(Line);
}

EFI_STATUS ReplacePositionalParameters(String& Line, std::span<const String> Arguments) {
  const auto IsParameter = [](CHAR16 First, CHAR16 Second) {
    return First == Percent && IsDecimalDigitChar(Second);
  };
  if (std::ranges::adjacent_find(Line, IsParameter) == Line.end()) {
    return EFI_SUCCESS;
  }
  const auto Replace = [&](UINTN Number, std::u16string_view Value) {
    const std::array Name{Percent, static_cast<CHAR16>(u'0' + Number)};
    return ReplaceReferences(Line, Reference::Positional, TextIn(Name), Value);
  };
  for (UINTN Number = std::min(Arguments.size(), PositionalParameterCount); Number-- > 0;) {
    TRY(Replace(Number, Arguments[Number]));
  }
  for (UINTN Number = 1; Number < PositionalParameterCount; ++Number) {
    TRY(Replace(Number, u"\"\""));
  }
  return EFI_SUCCESS;
}

}  // namespace shell
