#include "form_painter/pop_ups.h"

#include "base/event.h"
#include "base/text_builder.h"
#include "form_painter/display/dialog.h"
#include "form_painter/text/messages.h"

namespace painter {
namespace {

struct StatusTexts {
  FORM_BROWSER_STATUS Status;
  StringId Text;

  // Only for a question.
  StringId Hint;
  StringId Discard;
  StringId Other;
};

using enum FORM_BROWSER_STATUS;

constexpr StatusTexts KnownStatuses[] = {
    {SaveFailed, Msg::SaveFailed, Msg::DiscardOrGoHint, Msg::DiscardAnswer, Msg::GoAnswer},
    {FormNotFound, Msg::FormNotFound},
    {FormSuppressed, Msg::FormSuppressed},
    {BadDevicePath, Msg::BadDevicePath},
    {NoSubmitQuestion, Msg::NoSubmitCheckFailed, Msg::DiscardOrCheckHint, Msg::DiscardAnswer,
     Msg::CheckAnswer},
    {ReconnectRequired, Msg::ReconnectRequired},
    {ReconnectFailed, Msg::ReconnectFailed},
    {ReconnectQuestion, Msg::ReconnectQuestion, Msg::SaveOrDiscardHint, Msg::NoAnswer, Msg::YesAnswer},
};
constexpr StatusTexts OtherStatus{None, Msg::BrowserError};

// How each action is named at the start of the question, and further on.
struct ActionTexts {
  UINT32 Action;
  StringId First;
  StringId Later;
};

constexpr ActionTexts ConfirmedActions[] = {
    {FORM_ACTION_DISCARD, Msg::DiscardFirst},
    {FORM_ACTION_LOAD_DEFAULTS, Msg::DefaultsFirst, Msg::DefaultsLater},
    {FORM_ACTION_SUBMIT, Msg::SaveFirst, Msg::SaveLater},
    {FORM_ACTION_RESET, Msg::ResetFirst, Msg::ResetLater},
    {FORM_ACTION_EXIT, Msg::ExitFirst, Msg::ExitLater},
};

// What the form itself has to say about a check that failed.
struct Condition {
  StringId Text;
  UINT8 TimeOut = 0;
};

Condition FailedCondition(const FORM_DISPLAY_FORM& Form) {
  if (Form.HighlightedStatement == nullptr) {
    return {};
  }
  const OpCodeView OpCode = OpCodeOf(*Form.HighlightedStatement);
  if (Form.BrowserStatus == Warning && OpCode.Code() == EFI_IFR_WARNING_IF_OP) {
    const auto Fields = OpCode.Padded<EFI_IFR_WARNING_IF>();
    return {StringId(Fields.Warning), Fields.TimeOut};
  }
  if ((Form.BrowserStatus == NoSubmit && OpCode.Code() == EFI_IFR_NO_SUBMIT_IF_OP) ||
      (Form.BrowserStatus == Inconsistent && OpCode.Code() == EFI_IFR_INCONSISTENT_IF_OP)) {
    return {StringId(OpCode.Padded<EFI_IFR_NO_SUBMIT_IF>().Error)};
  }
  return {};
}

struct WARNING_TIMEOUT_CONTEXT {
  std::u16string_view ErrorInfo;
  UINT8 TimeOut;
  Event SyncEvent;

  void FpWarningTimeoutNotify() {
    if (TimeOut == 0) {
      SyncEvent.Signal();
      return;
    }
    const ShortText<4> Count(u"%d", TimeOut--);
    CreatePopUpDialog({{}, ErrorInfo, DisplayString(Msg::PressEnter), {}, Count.View()});
  }
};

void FpEmptyNotify(EFI_EVENT, void*) {}

// Counts the seconds down, unless Enter ends it early.
EFI_STATUS ShowTimedWarning(std::u16string_view Text, UINT8 TimeOut) {
  WARNING_TIMEOUT_CONTEXT Context{Text, TimeOut};
  Context.SyncEvent = TRY(Event::Create(EVT_NOTIFY_WAIT, TPL_CALLBACK, FpEmptyNotify));

  // Made last and so closed first: its notification uses the context.
  const Event Timer =
      TRY(Event::Calling<&WARNING_TIMEOUT_CONTEXT::FpWarningTimeoutNotify>(Context, TPL_CALLBACK, EVT_TIMER));
  Timer.Signal();
  TRY(Timer.SetTimer(TimerPeriodic, Seconds(1)));

  const std::array Events{Context.SyncEvent.Handle(), gST->ConIn->WaitForKey};
  for (;;) {
    const Result<EFI_INPUT_KEY> Key = ReadKey();
    if (Key ? Key->UnicodeChar == CHAR_CARRIAGE_RETURN
            : Key.error() == EFI_NOT_READY && TRY(WaitForAny(Events)) == 0) {
      return EFI_SUCCESS;
    }
  }
}

UINT32 AskAboutStatus(std::u16string_view Text, const StatusTexts& Texts) {
  const Answer Given = AskInDialog({.Text = Text,
                                    .Hint = DisplayString(Texts.Hint),
                                    .Yes = DisplayString(Texts.Other),
                                    .No = DisplayString(Texts.Discard)});
  return Given == Answer::No ? FORM_ACTION_DISCARD : FORM_ACTION_OTHER_ANSWER;
}

}  // namespace

void ShowMessage(StringId Text) { WaitForEnterInDialog(DisplayString(Text), DisplayString(Msg::PressEnter)); }

EFI_STATUS FpShowBrowserStatus(const FORM_DISPLAY_FORM& Form, FORM_DISPLAY_USER_INPUT& Input) {
  const StatusTexts* Known =
      FindIf(KnownStatuses, [&](const StatusTexts& Entry) { return Entry.Status == Form.BrowserStatus; });
  const StatusTexts& Texts = Known != nullptr ? *Known : OtherStatus;
  const Condition Failed = FailedCondition(Form);

  ZStringView Text = Form.ErrorString != nullptr ? Form.ErrorString : DisplayString(Texts.Text);
  String FormsOwnText;
  if (Failed.Text) {
    FormsOwnText = TRY(FpGetToken(Failed.Text, Form.HiiHandle));
    Text = FormsOwnText;
  }

  if (Texts.Hint) {
    Input.Action = AskAboutStatus(Text, Texts);
  } else if (Failed.TimeOut == 0 || IsError(ShowTimedWarning(Text, Failed.TimeOut))) {
    WaitForEnterInDialog(Text, DisplayString(Msg::PressEnter));
  }
  return EFI_SUCCESS;
}

bool FpConfirmHotKeyAction(UINT32 Action) {
  TextBuilder Text;
  bool IsFirst = true;
  for (const ActionTexts& Entry : ConfirmedActions) {
    if ((Action & Entry.Action) == 0) {
      continue;
    }
    if (std::exchange(IsFirst, false)) {
      Text.Append(DisplayString(Entry.First));
    } else {
      Text.Append(DisplayString(Msg::And)).Append(DisplayString(Entry.Later));
    }
  }
  if (IsFirst) {
    return true;
  }
  // Nobody can agree to a question that was not put in full.
  Text.Append(DisplayString(Msg::QuestionMark));
  return !IsError(Text.Status()) && AskInDialog({.Text = Text.View(),
                                                 .Hint = DisplayString(Msg::ConfirmHint),
                                                 .Yes = DisplayString(Msg::YesAnswer),
                                                 .No = DisplayString(Msg::NoAnswer),
                                                 .AllowsEscape = true}) == Answer::Yes;
}

}  // namespace painter
