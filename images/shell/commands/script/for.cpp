// for and endfor: repeat a block of a script for each item of a set, or each number of a range.
#include "base/text.h"
#include "base/text_builder.h"
#include "shell/commands/script/flow.h"
#include "shell/framework/file_list.h"

namespace shell::script {
namespace {

constexpr CHAR8 ForPage[] = {
#embed "for.man"
};
constexpr CHAR8 EndForPage[] = {
#embed "endfor.man"
};

using LoopVariables = Vector<COMMAND_ALIAS>;

COMMAND_ALIAS* ForVariableFind(LoopVariables& Variables, std::u16string_view Name) {
  return FindIf(Variables, [Name](const COMMAND_ALIAS& Variable) { return Variable.Alias == Name; });
}

EFI_STATUS ForVariableSet(LoopVariables& Variables, std::u16string_view Name, std::u16string_view Value) {
  if (COMMAND_ALIAS* Existing = ForVariableFind(Variables, Name)) {
    return Existing->CommandString.Assign(Value);
  }
  COMMAND_ALIAS Variable;
  TRY(Variable.Alias.Assign(Name));
  TRY(Variable.CommandString.Assign(Value));
  return Variables.Append(std::move(Variable));
}

void ForVariableRemove(LoopVariables& Variables, std::u16string_view Name) {
  Variables.EraseIf([Name](const COMMAND_ALIAS& Variable) { return Variable.Alias == Name; });
}

bool IsVariableName(std::u16string_view Word) {
  return Word.size() == 2 && Word[0] == u'%' && UpcaseChar(Word[1]) >= u'A' && UpcaseChar(Word[1]) <= u'Z';
}

// The variable of a for line, and the position of the "in" or "run" behind it.
struct LoopHead {
  std::u16string_view Name;
  UINTN Keyword;
};

// A variable that is still defined has been replaced by its value, which may be any number of words.
LoopHead ReadLoopHead(const Invocation& Call, const ScriptFlow& Flow) {
  const std::u16string_view Written = *++Split(TrimStart(Flow.Line().Text), u' ');
  const COMMAND_ALIAS* Defined = ForVariableFind(Flow.Script().LoopVariables, Written);
  if (Defined == nullptr) {
    return {Call.Word(1), 2};
  }
  LoopHead Head{Written, 1};
  for ([[maybe_unused]] const auto Word : Split(Defined->CommandString.View(), u' ')) {
    ++Head.Keyword;
  }
  return Head;
}

EFI_STATUS AddItem(FOR_LOOP_INFO& Loop, std::u16string_view Item) {
  return Loop.Set.Append(TRY(String::Copy(TrimEnd(Item, u"\""))));
}

// A pattern stands for the files that it matches or, without any, for itself.
EFI_STATUS AddItems(FOR_LOOP_INFO& Loop, std::u16string_view Word) {
  if (Word.find_first_of(u"*?[]") == Word.npos) {
    return AddItem(Loop, Word.starts_with(u'"') && Word.ends_with(u'"') ? Word.substr(1) : Word);
  }
  const Result<FileList> Matches = ShellLibOpenMatchingFiles(Word, OpenMode::Read);
  if (!Matches) {
    return Matches.error() == EFI_OUT_OF_RESOURCES ? EFI_OUT_OF_RESOURCES : AddItem(Loop, Word);
  }
  for (const FileEntry Match : *Matches) {
    TRY(AddItem(Loop, Match.FullName()));
  }
  return EFI_SUCCESS;
}

bool IsForRangeNumber(std::u16string_view Text) {
  constexpr UINTN LongestNumber = 6;
  ConsumePrefix(Text, u"-");
  return !Text.empty() && Text.size() <= LongestNumber && IsDecimalDigitChar(Text.front()) &&
         ShellLibIsNumberText(Text);
}

INTN ForRangeValue(std::u16string_view Text) {
  const INTN Sign = ConsumePrefix(Text, u"-") ? -1 : 1;
  return Sign * static_cast<INTN>(ShellLibTextToUintn(Text));
}

// Reads "(start end [step])".
bool ParseRange(FOR_LOOP_INFO& Loop, std::u16string_view Text) {
  Text = TrimEnd(Text, u" ");
  if (!ConsumePrefix(Text, u"(") || Text.empty() || Text.find(u')') != Text.size() - 1) {
    return false;
  }
  std::array<INTN, 3> Numbers{};
  UINTN Count = 0;
  for (const std::u16string_view Word : Split(Text.substr(0, Text.size() - 1), u' ')) {
    if (!IsForRangeNumber(Word) || Count == Numbers.size()) {
      return false;
    }
    Numbers[Count++] = ForRangeValue(Word);
  }
  const auto [Start, End, Step] = Numbers;
  Loop.CurrentNumber = Start;
  Loop.EndNumber = End;
  Loop.Step = Count == 3 ? Step : Start < End ? 1 : -1;
  return Count >= 2 && Loop.Step != 0;
}

Failure RefuseArgument(const Invocation& Call, const ScriptFlow& Flow, std::u16string_view Text) {
  Call.Print(Msg::BadLoopArgument, Text, Flow.Script().CurrentLineNumber());
  return Failure(EFI_INVALID_PARAMETER);
}

EFI_STATUS ReadRange(const Invocation& Call, const ScriptFlow& Flow, UINTN FirstWord, FOR_LOOP_INFO& Loop) {
  TextBuilder Range;
  for (UINTN Index = FirstWord; Index < Call.WordCount(); ++Index) {
    if (Call.Word(Index).contains(u')') && Index + 1 < Call.WordCount()) {
      return EFI_INVALID_PARAMETER;
    }
    Range.Append(Index == FirstWord ? u"" : u" ").Append(Call.Word(Index));
  }
  TRY(Range.Status());
  return ParseRange(Loop, Range.View()) ? EFI_SUCCESS : RefuseArgument(Call, Flow, Range.View());
}

Result<FOR_LOOP_INFO> BeginLoop(const Invocation& Call, const ScriptFlow& Flow) {
  const auto [Name, Keyword] = ReadLoopHead(Call, Flow);
  if (Call.WordCount() < Keyword + 2) {
    return Call.Refuse(Msg::TooFewArguments);
  }
  if (!Flow.Find(Partner::EndForBelow)) {
    return Flow.Missing(u"EndFor", u"For");
  }
  if (!IsVariableName(Name)) {
    Call.Print(Msg::BadLoopVariable, Name);
    return Failure(EFI_INVALID_PARAMETER);
  }

  FOR_LOOP_INFO Loop;
  TRY(Loop.VariableName.Assign(Name));
  Loop.RemoveVariable = ForVariableFind(Flow.Script().LoopVariables, Name) == nullptr;
  if (EqualsIgnoreCase(Call.Word(Keyword), u"run")) {
    TRY(ReadRange(Call, Flow, Keyword + 1, Loop));
    return Loop;
  }
  if (!EqualsIgnoreCase(Call.Word(Keyword), u"in")) {
    return RefuseArgument(Call, Flow, Call.Word(Keyword));
  }
  for (UINTN Index = Keyword + 1; Index < Call.WordCount(); ++Index) {
    TRY(AddItems(Loop, Call.Word(Index)));
  }
  return Loop;
}

// Gives the variable its next value, and tells whether the body is to run with it. A range that was left
// by goto goes on from where it was, even on a first pass.
Result<bool> Advance(FOR_LOOP_INFO& Loop, bool FirstPass, LoopVariables& Variables) {
  if (Loop.Step != 0) {
    Loop.CurrentNumber += FirstPass ? 0 : Loop.Step;
    TRY(ForVariableSet(Variables, Loop.VariableName,
                       ShortText<sizeof "-2147483648">(u"%d", Loop.CurrentNumber).View()));
    return Loop.Step > 0 ? Loop.CurrentNumber <= Loop.EndNumber : Loop.CurrentNumber >= Loop.EndNumber;
  }
  if (FirstPass) {
    Loop.NextItem = 0;
  }
  if (Loop.NextItem == Loop.Set.size()) {
    return false;
  }
  TRY(ForVariableSet(Variables, Loop.VariableName, Loop.Set[Loop.NextItem++]));
  return true;
}

SHELL_STATUS ForCommandHandler(Invocation& Call) {
  const ScriptFlow Flow = TRY(ScriptFlow::Of(Call, u"for"));
  std::optional<FOR_LOOP_INFO>& Loop = TRY(Flow.State())->Loop;
  const bool FirstPass = std::exchange(Flow.Line().StartFresh, false) || !Loop;
  if (!Loop) {
    Loop = TRY(BeginLoop(Call, Flow));
  }

  LoopVariables& Variables = Flow.Script().LoopVariables;
  if (!TRY(Advance(*Loop, FirstPass, Variables))) {
    if (Loop->RemoveVariable) {
      ForVariableRemove(Variables, Loop->VariableName);
    }
    Loop.reset();
    Flow.JumpPast(*Flow.Find(Partner::EndForBelow));
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS EndForCommandHandler(Invocation& Call) {
  const ScriptFlow Flow = TRY(ScriptFlow::Of(Call, u"endfor"));
  if (Call.WordCount() > 1) {
    return Call.Refuse(Msg::TooManyArguments);
  }
  const std::optional<UINTN> Head = Flow.Find(Partner::ForAbove);
  if (!Head) {
    return Flow.Missing(u"For", u"EndFor", SHELL_NOT_FOUND);
  }
  Flow.JumpTo(*Head);
  return SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription ForCommand{
    .Name = u"for",
    .Handler = ForCommandHandler,
    .Help = {Msg::ForPage, ForPage},
    .ParseFirst = false,
    .AffectsLastError = false,
};

constexpr CommandDescription EndForCommand{
    .Name = u"endfor",
    .Handler = EndForCommandHandler,
    .Help = {Msg::EndForPage, EndForPage},
    .ParseFirst = false,
    .AffectsLastError = false,
};

}  // namespace shell::script
