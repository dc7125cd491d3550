// Questions that the user answers at the console. Each ends the line, whatever the outcome. Ctrl-C gives
// EFI_ABORTED, and a key that cannot be read its error.
#pragma once

#include "base/string.h"
#include "hii/message.h"
#include "uefi/hii.h"

namespace shell {

enum class PROMPT_KIND : UINT32 {
  PromptYesNo,
  PromptYesNoCancel,
  PromptFreeText,      // see ShellLibPromptText
  PromptQuitContinue,  // 'q', or any other key; it does not look for Ctrl-C
  PromptYesNoAllCancel,
  PromptPressEnter,
  PromptPressAnyKey,
};
using enum PROMPT_KIND;

enum class PROMPT_ANSWER : UINT32 {
  AnswerYes,
  AnswerNo,
  AnswerCancel,
  AnswerQuit,
  AnswerContinue,
  AnswerAll,
  AnswerNone,
};
using enum PROMPT_ANSWER;

Result<PROMPT_ANSWER> ShellLibPromptResponse(PROMPT_KIND Kind, std::u16string_view Prompt = {});
Result<PROMPT_ANSWER> ShellLibPromptResponseHii(PROMPT_KIND Kind, StringId Prompt, EFI_HII_HANDLE HiiHandle);

// What is typed up to Enter.
Result<String> ShellLibPromptText(std::u16string_view Prompt = {});

}  // namespace shell
