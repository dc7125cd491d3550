#include "shell/framework/prompt.h"

#include "base/event.h"
#include "base/scope.h"
#include "base/text.h"
#include "shell/framework/output.h"
#include "shell/framework/session.h"
#include "uefi/console.h"

namespace shell {
namespace {

bool IsEchoed(PROMPT_KIND Kind, CHAR16 Character) {
  constexpr CHAR16 LastAscii = 0x7F;
  if (Kind == PromptYesNoAllCancel) {
    return Character >= u' ' && Character <= LastAscii;
  }
  return Kind != PromptPressAnyKey && Character != CHAR_NULL;
}

Result<CHAR16> ReadCharacter(PROMPT_KIND Kind) {
  // The page break asks this kind, and must leave a break for the command to find.
  if (Kind != PromptQuitContinue && ShellLibBreakRequested()) {
    return Failure(EFI_ABORTED);
  }
  EFI_INPUT_KEY Key{};
  Ignore(WaitFor(gST->ConIn->WaitForKey));
  TRY(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key));
  if (IsEchoed(Kind, Key.UnicodeChar)) {
    ShellLibPrint(u"%c", Key.UnicodeChar);
  }
  return Key.UnicodeChar;
}

PROMPT_ANSWER AnswerOf(PROMPT_KIND Kind, CHAR16 Character) {
  const CHAR16 Letter = UpcaseChar(Character);
  switch (Kind) {
    case PromptPressAnyKey: return AnswerContinue;
    case PromptQuitContinue: return Letter == u'Q' ? AnswerQuit : AnswerContinue;
    case PromptFreeText:
    case PromptPressEnter: return Letter == CHAR_CARRIAGE_RETURN ? AnswerContinue : AnswerNone;
    case PromptYesNoAllCancel:
      if (Letter == u'A') {
        return AnswerAll;
      }
      [[fallthrough]];
    case PromptYesNoCancel:
      if (Letter == u'C') {
        return AnswerCancel;
      }
      [[fallthrough]];
    case PromptYesNo: break;
  }
  return Letter == u'Y' ? AnswerYes : Letter == u'N' ? AnswerNo : AnswerNone;
}

// Typed collects the characters of free text.
Result<PROMPT_ANSWER> Converse(PROMPT_KIND Kind, std::u16string_view Prompt, String& Typed) {
  ShellLibPrint(u"%s", Prompt);
  const ScopeExit EndLine([] { ShellLibPrint(u"\r\n"); });
  for (;;) {
    const CHAR16 Character = TRY(ReadCharacter(Kind));
    if (const PROMPT_ANSWER Answer = AnswerOf(Kind, Character); Answer != AnswerNone) {
      return Answer;
    }
    if (Kind == PromptFreeText && Character != CHAR_NULL) {
      TRY(Typed.Append(Character));
    }
  }
}

}  // namespace

Result<PROMPT_ANSWER> ShellLibPromptResponse(PROMPT_KIND Kind, std::u16string_view Prompt) {
  String Typed;
  return Converse(Kind, Prompt, Typed);
}

// A question whose text cannot be fetched is not asked: the wait would look like a hang.
Result<PROMPT_ANSWER> ShellLibPromptResponseHii(PROMPT_KIND Kind, StringId Prompt, EFI_HII_HANDLE HiiHandle) {
  return ShellLibPromptResponse(Kind, Prompt ? TRY(MessagePrinter(HiiHandle).Text(Prompt)) : String());
}

Result<String> ShellLibPromptText(std::u16string_view Prompt) {
  String Typed;
  TRY(Converse(PromptFreeText, Prompt, Typed));
  return Typed;
}

}  // namespace shell
