// if, else and endif: run one block of a script or the other.
#include "base/text.h"
#include "shell/commands/script/condition.h"
#include "shell/commands/script/flow.h"

namespace shell::script {
namespace {

constexpr CHAR8 IfPage[] = {
#embed "if.man"
};
constexpr CHAR8 ElsePage[] = {
#embed "else.man"
};
constexpr CHAR8 EndIfPage[] = {
#embed "endif.man"
};

enum END_TAG_TYPE { EndTagOr, EndTagAnd, EndTagThen, EndTagNone };

END_TAG_TYPE TagOf(std::u16string_view Word) {
  return EqualsIgnoreCase(Word, u"or")     ? EndTagOr
         : EqualsIgnoreCase(Word, u"and")  ? EndTagAnd
         : EqualsIgnoreCase(Word, u"then") ? EndTagThen
                                           : EndTagNone;
}

// The position of the next tag, or the word count.
UINTN FindStatementEnd(const Invocation& Call, UINTN Start) {
  while (Start < Call.WordCount() && TagOf(Call.Word(Start)) == EndTagNone) {
    ++Start;
  }
  return Start;
}

bool HasFlag(const Invocation& Call, std::u16string_view Flag) {
  return std::ranges::any_of(std::array{1, 2, 3},
                             [&](UINTN Index) { return EqualsIgnoreCase(Call.Word(Index), Flag); });
}

// Strictly from left to right, and the first statement that decides ends it. So whenever a statement is
// reached, its value is that of the whole condition so far.
Result<bool> EvaluateCondition(const Invocation& Call, const ScriptFlow& Flow) {
  const ComparisonRules Rules{.CaseInsensitive = HasFlag(Call, u"/i"),
                              .ForceStringCompare = HasFlag(Call, u"/s")};
  UINTN Position = 1 + UINTN{Rules.CaseInsensitive} + UINTN{Rules.ForceStringCompare};
  bool Value = false;
  while (TagOf(Call.Word(Position)) != EndTagThen) {
    const UINTN End = FindStatementEnd(Call, Position);
    const END_TAG_TYPE Tag = TagOf(Call.Word(End));
    if (Tag == EndTagNone) {
      return Flow.Missing(u"Then", u"If", SHELL_INVALID_PARAMETER);
    }
    Value = TRY(EvaluateStatement(Call, Position, End, Rules));
    if (Tag == (Value ? EndTagOr : EndTagAnd)) {
      return Value;
    }
    Position = Tag == EndTagThen ? End : End + 1;
  }
  if (Position + 1 < Call.WordCount()) {
    return Call.Refuse(Msg::TextAfterThen);
  }
  return Value;
}

SHELL_STATUS SkipFalseIfBlock(const Invocation& Call, const ScriptFlow& Flow) {
  const std::optional<UINTN> End = Flow.Find(Partner::ElseOrEndIfBelow);
  if (!End) {
    return Call.Refuse(Msg::BadSyntaxAfter, u"then");
  }
  Flow.JumpPast(*End);
  return SHELL_SUCCESS;
}

SHELL_STATUS IfCommandHandler(Invocation& Call) {
  const ScriptFlow Flow = TRY(ScriptFlow::Of(Call, u"if"));
  if (Call.WordCount() < 3) {
    return Call.Refuse(Msg::TooFewArguments);
  }
  if (!Flow.Find(Partner::EndIfBelow)) {
    return Flow.Missing(u"EndIf", u"If");
  }
  return TRY(EvaluateCondition(Call, Flow)) ? SHELL_SUCCESS : SkipFalseIfBlock(Call, Flow);
}

// What else and endif both need: no arguments, a script, and an if above.
Result<ScriptFlow> FlowInsideIf(const Invocation& Call, const CHAR16* Spelled, const CHAR16* Statement) {
  if (Call.WordCount() > 1) {
    Call.Print(Msg::TooManyArguments, u"if");
    return Failure(EFI_INVALID_PARAMETER);
  }
  const ScriptFlow Flow = TRY(ScriptFlow::Of(Call, Spelled));
  if (!Flow.Find(Partner::IfAbove)) {
    return Flow.Missing(u"If", Statement);
  }
  return Flow;
}

// A false condition jumps past the else, so it runs only at the end of the true block.
SHELL_STATUS ElseCommandHandler(Invocation& Call) {
  const ScriptFlow Flow = TRY(FlowInsideIf(Call, u"Else", u"Else"));
  if (!Flow.Find(Partner::IfAboveWithNoElse)) {
    return Flow.Missing(u"If", u"Else");
  }
  const std::optional<UINTN> End = Flow.Find(Partner::EndIfBelow);
  if (!End) {
    return Flow.Missing(u"EndIf", u"Else");
  }
  Flow.JumpTo(*End);
  return SHELL_SUCCESS;
}

SHELL_STATUS EndIfCommandHandler(Invocation& Call) {
  return ToShellStatus(StatusOf(FlowInsideIf(Call, u"Endif", u"EndIf")));
}

}  // namespace

constexpr CommandDescription IfCommand{
    .Name = u"if",
    .Handler = IfCommandHandler,
    .Help = {Msg::IfPage, IfPage},
    .ParseFirst = false,
    .AffectsLastError = false,
};

constexpr CommandDescription ElseCommand{
    .Name = u"else",
    .Handler = ElseCommandHandler,
    .Help = {Msg::ElsePage, ElsePage},
    .ParseFirst = false,
    .AffectsLastError = false,
};

constexpr CommandDescription EndIfCommand{
    .Name = u"endif",
    .Handler = EndIfCommandHandler,
    .Help = {Msg::EndIfPage, EndIfPage},
    .ParseFirst = false,
    .AffectsLastError = false,
};

}  // namespace shell::script
