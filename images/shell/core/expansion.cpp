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

// Of the variables from position First on, in the cache's order, the first whose name the line holds between
// two percent signs, or the number of positions. Only the texts between the signs are looked up, so that a
// line costs the same however many variables there are.
UINTN FirstNamedVariable(std::u16string_view Line, std::span<const ENV_VAR_ENTRY> Variables, UINTN First) {
  const bool NamesHoldPercent = EnvCacheAnyNameHoldsPercent();
  UINTN Found = Variables.size();
  for (UINTN Opening = Line.find(Percent); Opening != NoPosition; Opening = Line.find(Percent, Opening + 1)) {
    for (UINTN Closing = Line.find(Percent, Opening + 1); Closing != NoPosition;
         Closing = NamesHoldPercent ? Line.find(Percent, Closing + 1) : NoPosition) {
      const ENV_VAR_ENTRY* Named = EnvCacheGet(Line.substr(Opening + 1, Closing - Opening - 1));
      const UINTN Position = Named == nullptr ? Found : static_cast<UINTN>(Named - Variables.data());
      if (Position >= First) {
        Found = std::min(Found, Position);
      }
    }
  }
  return Found;
}

// Each variable has its turn in the cache's order, so a value that is put in may name one that comes later.
EFI_STATUS ExpandVariableRefs(String& Line) {
  const UINTN FirstPercent = Line.View().find(Percent);
  if (FirstPercent == NoPosition) {
    return EFI_SUCCESS;
  }
  if (Line.View().rfind(Percent) != FirstPercent) {
    const std::span<const ENV_VAR_ENTRY> Variables = EnvCacheEntries().Slots();
    for (UINTN Next = FirstNamedVariable(Line, Variables, 0); Next < Variables.size();
         Next = FirstNamedVariable(Line, Variables, Next + 1)) {
      TRY(ReplaceReferences(Line, Reference::Variable, Variables[Next].Name, Variables[Next].Value));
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
  return ExpandCommandLine(Line);
}

bool KeepsItsFirstWord(std::u16string_view Line) {
  Scratch<String> Word;
  return !IsError(Word.Assign(Line.substr(0, Line.find(u' ')))) && ShellCommandIsRegistered(Word);
}

EFI_STATUS ExpandCommandLine(String& Line) {
  TRY(ExpandVariableRefs(Line));
  TrimBlanks(Line);
  return RewriteHelpRequest(Line);
}

bool HoldsPositionalParameter(std::u16string_view Line) {
  const auto IsParameter = [](CHAR16 First, CHAR16 Second) {
    return First == Percent && IsDecimalDigitChar(Second);
  };
  return std::ranges::adjacent_find(Line, IsParameter) != Line.end();
}

EFI_STATUS ReplacePositionalParameters(String& Line, std::span<const String> Arguments) {
  if (!HoldsPositionalParameter(Line)) {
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
