#include "shell/framework/command.h"

#include "shell/framework/binding.h"
#include "shell/framework/session.h"

namespace shell {

UINTN Invocation::WordCount() const { return ShellLibCommandWords().size(); }

ZStringView Invocation::Word(UINTN Index) const {
  return Index < WordCount() ? ShellLibCommandWords()[Index] : nullptr;
}

SHELL_STATUS Invocation::Parse() {
  const EFI_STATUS Status = ShellLibParseArgs(ShellLibCommandWords(), mCommand.Switches,
                                              {.AlwaysAllowNumbers = mCommand.AlwaysAllowNumbers});
  if (Status == EFI_VOLUME_CORRUPTED) {
    return Refuse(mCommon.UnknownFlag, Rejected());
  }
  if (IsError(Status) && mCommon.OutOfMemory) {
    return Fail(SHELL_OUT_OF_RESOURCES, mCommon.OutOfMemory);
  }
  TRY(Status);
  return Expect(mCommand.Arguments);
}

SHELL_STATUS Invocation::Expect(ArgumentCount Count) const {
  if (Arguments().size() < Count.Least) {
    return Refuse(mCommon.TooFewArguments);
  }
  if (Count.Most != Count.Unlimited && Arguments().size() > Count.Most) {
    return Refuse(mCommon.TooManyArguments);
  }
  return SHELL_SUCCESS;
}

Result<UINT64> Invocation::Number(ZStringView Text, NumberRules Rules, UINT64 Largest) const {
  const Result<UINT64> Converted = ShellLibTextToUint64(Text, Rules);
  if (!Converted || *Converted > Largest) {
    return Refuse(mCommon.InvalidArgument, Text);
  }
  return Converted;
}

bool Invocation::BreakRequested() {
  mBroken = mBroken || ShellLibBreakRequested();
  return mBroken;
}

Result<PROMPT_ANSWER> Invocation::Ask(PROMPT_KIND Kind, StringId Prompt) {
  const Result<PROMPT_ANSWER> Answer = ShellLibPromptResponseHii(Kind, Prompt, HiiHandle());
  mBroken = mBroken || StatusOf(Answer) == EFI_ABORTED;
  return Answer;
}

Result<String> Invocation::AskForText() {
  Result<String> Typed = ShellLibPromptText();
  mBroken = mBroken || StatusOf(Typed) == EFI_ABORTED;
  return Typed;
}

}  // namespace shell
