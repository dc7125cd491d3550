#include "shell/commands/script/flow.h"

#include "base/text.h"
#include "shell/framework/text.h"

namespace shell::script {
namespace {

// Adding Up to an index wraps round to the line before.
constexpr UINTN Down = 1;
constexpr UINTN Up = SIZE_MAX;

struct Search {
  UINTN Step;
  const CHAR16* CloseTag;
  const CHAR16* OpenTag;
  const CHAR16* OuterCloseTag = u"";  // closes too, but only the outermost block
};

// By `Partner`.
constexpr Search Searches[] = {
    {Down, u"endfor", u"for"},        {Up, u"for", u"endfor"}, {Down, u"endif", u"if"},
    {Down, u"endif", u"if", u"else"}, {Up, u"if", u"endif"},   {Up, u"if", u"else"},
};

std::u16string_view FirstWord(const SCRIPT_LINE& Line) {
  std::u16string_view Text = TrimStart(Line.Text);
  return TakeUntil(Text, u' ');
}

std::optional<UINTN> FindClosingLine(const SHELL_SCRIPT& Script, const Search& Rule) {
  UINTN Depth = 1;
  for (UINTN Index = Script.CurrentLine + Rule.Step; Index < Script.Lines.size(); Index += Rule.Step) {
    const std::u16string_view Word = FirstWord(Script.Lines[Index]);
    const bool ClosesOuter = Depth == 1 && !Word.empty() && EqualsIgnoreCase(Word, Rule.OuterCloseTag);
    if (EqualsIgnoreCase(Word, Rule.OpenTag)) {
      ++Depth;
    } else if ((ClosesOuter || EqualsIgnoreCase(Word, Rule.CloseTag)) && --Depth == 0) {
      return Index;
    }
  }
  return std::nullopt;
}

bool IsLabel(std::u16string_view Word, std::u16string_view Name) {
  if (!ConsumePrefix(Word, u":") || Word.size() != Name.size()) {
    return false;
  }
  if (EqualsIgnoreCase(Word, Name)) {
    return true;
  }
  // Only the firmware knows the case of letters beyond ASCII.
  const Result<String> First = String::Copy(Word);
  const Result<String> Second = String::Copy(Name);
  return First && Second && SameName(*First, *Second);
}

// Of the labels on one side of the current line that no other loop hides, the first in the file.
std::optional<UINTN> FindVisibleLabel(const SHELL_SCRIPT& Script, Partner Side, std::u16string_view Name) {
  const Search& Rule = Searches[std::to_underlying(Side)];
  std::optional<UINTN> Found;
  UINTN Depth = 0;
  for (UINTN Index = Script.CurrentLine + Rule.Step; Index < Script.Lines.size(); Index += Rule.Step) {
    const std::u16string_view Word = FirstWord(Script.Lines[Index]);
    if (EqualsIgnoreCase(Word, Rule.OpenTag)) {
      ++Depth;
    } else if (Depth > 0) {
      Depth -= EqualsIgnoreCase(Word, Rule.CloseTag) ? 1 : 0;
    } else if (IsLabel(Word, Name)) {
      Found = Index;
      if (Rule.Step == Down) {
        break;
      }
    }
  }
  return Found;
}

}  // namespace

Result<ScriptFlow> ScriptFlow::Of(const Invocation& Call, const CHAR16* Spelled) {
  SHELL_SCRIPT* Script = ShellCommandCurrentScript();
  if (Script == nullptr || Script->CurrentLine >= Script->Lines.size()) {
    Call.Print(Msg::NotInScript, Spelled);
    return Failure(EFI_UNSUPPORTED);
  }
  return ScriptFlow(Call, *Script);
}

Result<LineState*> ScriptFlow::State() const {
  if (!Line().LineData) {
    Line().LineData = TRY(New<LineState>());
  }
  return static_cast<LineState*>(Line().LineData.get());
}

std::optional<UINTN> ScriptFlow::Find(Partner Wanted) const {
  const auto Index = std::to_underlying(Wanted);
  const Result<LineState*> Kept = State();
  std::optional<UINTN> Unkept;
  std::optional<UINTN>& Found = Kept ? (*Kept)->Partners[Index] : Unkept;
  if (!Found) {
    Found = FindClosingLine(mScript, Searches[Index]);
  }
  return Found;
}

std::optional<UINTN> ScriptFlow::FindLabel(std::u16string_view Name) const {
  LineState* Kept = OrEmpty(State());
  if (Kept != nullptr && !Name.empty() && Kept->Label == Name) {
    return Kept->LabelLine;
  }
  std::optional<UINTN> Found = FindVisibleLabel(mScript, Partner::EndForBelow, Name);
  if (!Found) {
    Found = FindVisibleLabel(mScript, Partner::ForAbove, Name);
  }
  if (Found && Kept != nullptr && !IsError(Kept->Label.Assign(Name))) {
    Kept->LabelLine = *Found;
  }
  return Found;
}

Failure ScriptFlow::Missing(const CHAR16* Tag, const CHAR16* Statement, SHELL_STATUS Status) const {
  mCall.Print(Msg::NoMatchingTag, Tag, Statement, mScript.CurrentLineNumber());
  return Failure(ToEfiStatus(Status));
}

void ScriptFlow::JumpPast(UINTN Target) const {
  JumpTo(Target + 1);
  if (mScript.CurrentLine < mScript.Lines.size()) {
    Line().StartFresh = true;
  }
}

}  // namespace shell::script
