#include "services/browser/visit.h"

#include "base/protocol.h"
#include "services/browser/edit.h"
#include "services/browser/goto_target.h"
#include "services/hii/database.h"

namespace services::browser {
namespace {

constexpr UINTN DeepestVisit = 16;

// The painter has a general message for every status that it does not know.
constexpr FORM_BROWSER_STATUS OtherTrouble{0x80000000};

constinit Visit* gInnermost = nullptr;

FORM_BROWSER_STATUS StatusOfFailedGoto(EFI_STATUS Status) {
  return Status == EFI_NOT_FOUND           ? FORM_BROWSER_STATUS::FormNotFound
         : Status == EFI_INVALID_PARAMETER ? FORM_BROWSER_STATUS::BadDevicePath
                                           : OtherTrouble;
}

}  // namespace

Visit::Visit(FormSet Set, const EFI_SCREEN_DESCRIPTOR* Area)
    : mOuter(std::exchange(gInnermost, this)),
      mSet(std::move(Set)),
      mArea(Area),
      mDepth(mOuter != nullptr ? mOuter->mDepth + 1 : 1) {}

Visit::~Visit() { gInnermost = mOuter; }

Visit* Visit::Innermost() { return gInnermost; }

EFI_STATUS Visit::Run(EFI_FORM_ID Form, EFI_QUESTION_ID Question) {
  if (mDepth > DeepestVisit) {
    return EFI_OUT_OF_RESOURCES;
  }
  const auto Painter = LocateProtocol<FORM_PAINTER_PROTOCOL>();
  if (!Painter) {
    return EFI_UNSUPPORTED;
  }
  mPainter = **Painter;
  TRY(Enter(Form, Question));
  TRY(PrepareValues());

  EFI_STATUS Status = EFI_SUCCESS;
  while (!mPath.empty() && !IsError(Status)) {
    Status = TakeTurn();
  }
  mPainter.CloseDisplay();
  if (mOuter != nullptr) {
    mOuter->mHasSubmitted |= mHasSubmitted;
    mOuter->mNeedsReset |= mNeedsReset;
    mOuter->mValues.Refresh(mHasSubmitted);
  }
  return Status;
}

// Any callback may have rewritten the package, so each turn starts from the database.
EFI_STATUS Visit::TakeTurn() {
  const EFI_STATUS Status = Reread();
  if (Status == EFI_OUT_OF_RESOURCES) {
    return Status;
  }
  const Form* Page = IsError(Status) ? nullptr : mSet.FindForm(mPath.back().Form);
  if (Page == nullptr) {
    ShowStatus(FORM_BROWSER_STATUS::FormNotFound);
    mPath.TakeLast();
    return EFI_SUCCESS;
  }
  return std::exchange(mPath.back().IsOpen, true) ? ShowForm(*Page) : OpenForm(*Page);
}

// Most turns find the list as it was, which the database's revision tells without a copy, and parsing it
// again would only give the same forms. A list that was rewritten with the same bytes keeps them too.
EFI_STATUS Visit::Reread() {
  if (TRY(PackageListRevision(mSet.Handle)) != mSet.Revision) {
    ExportedList List = TRY(ExportedList::Of(mSet.Handle));
    if (SameBytes(List.Packages, mSet.Packages)) {
      mSet.Revision = List.Revision;
    } else {
      mSet = TRY(FormSet::Parse(mSet.Handle, mSet.Guid, std::move(List)));
      mAreValuesPrepared = false;
    }
  }
  return PrepareValues();
}

// Preparing looks at every question of the set, and a turn that finds the forms as they were leaves it
// nothing to do.
EFI_STATUS Visit::PrepareValues() {
  if (!mAreValuesPrepared) {
    TRY(mValues.Prepare(mSet));
    mAreValuesPrepared = true;
  }
  return EFI_SUCCESS;
}

// Suppressed questions are opened too: a hidden one is how a driver learns that it is to build the page.
EFI_STATUS Visit::OpenForm(const Form& Page) {
  for (const Statement& Question : Page.Statements) {
    TRY(OpenQuestion(Driver(), mValues, Question));
  }
  return EFI_SUCCESS;
}

EFI_STATUS Visit::ShowForm(const Form& Page) {
  std::optional<StatementKey>& Highlight = mPath.back().Highlight;
  FormRecords Records(mSet, mArea);
  TRY(Records.Fill(Page, mValues, Highlight ? Page.Find(*Highlight) : nullptr));

  FORM_DISPLAY_USER_INPUT Input{};
  const EFI_STATUS Status = mPainter.ShowForm(&Records.Record(), &Input);
  const Owned<UINT8> EditedBytes(Input.InputValue.Buffer);
  TRY(Status);

  const Statement* Selected = Records.StatementOf(Input.SelectedStatement);
  if (Selected != nullptr) {
    Highlight = Page.KeyOf(*Selected);
  }
  if (Input.Action != 0) {
    return DoActions(Input.Action, Page);
  }
  if (Selected == nullptr || !Selected->IsQuestion()) {
    return EFI_SUCCESS;
  }
  return Selected->ValueType() == EFI_IFR_TYPE_REF ? FollowGoto(*Selected)
                                                   : Change(*Selected, Input.InputValue, Page);
}

// Gives the answer, for a status that is a question.
UINT32 Visit::ShowStatus(FORM_BROWSER_STATUS Status) {
  FormRecords Records(mSet, mArea);
  Records.Record().BrowserStatus = Status;
  FORM_DISPLAY_USER_INPUT Input{};
  Ignore(mPainter.ShowForm(&Records.Record(), &Input));
  return Input.Action;
}

EFI_STATUS Visit::DoActions(UINT32 Actions, const Form& Page) {
  if ((Actions & FORM_ACTION_DISCARD) != 0) {
    mValues.Discard();
  }
  if ((Actions & FORM_ACTION_LOAD_DEFAULTS) != 0) {
    TRY(LoadDefaults(Page));
  }
  if ((Actions & FORM_ACTION_SUBMIT) != 0 && !Submit()) {
    return EFI_SUCCESS;
  }
  if ((Actions & (FORM_ACTION_RESET | FORM_ACTION_EXIT)) != 0) {
    mNeedsReset |= (Actions & FORM_ACTION_RESET) != 0;
    LeaveBrowser();
  } else if ((Actions & FORM_ACTION_LEAVE_FORM) != 0) {
    LeaveForm();
  }
  return EFI_SUCCESS;
}

// Only the form in view changes, and its driver hears of it as if the user had chosen each value.
EFI_STATUS Visit::LoadDefaults(const Form& Page) {
  for (const Statement& Question : Page.Statements) {
    const auto Default = Question.DefaultValue();
    const ByteSpan Now = mValues.Of(Question);
    if (Default && !Question.HasFlag(EFI_IFR_FLAG_READ_ONLY) &&
        !SameBytes(Now, ByteSpan(Default->Bytes).first(Now.size()))) {
      TRY(StatusOf(ChangeValue(Driver(), mValues, Question, {.Value = *Default})));
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS Visit::Change(const Statement& Question, const FP_HII_VALUE& Input, const Form& Page) {
  const FormDriver::Reply Answer = TRY(ChangeValue(Driver(), mValues, Question, Input));
  // Without storage there is no submit to wait for.
  mNeedsReset |=
      Answer.Accepted && Question.HasFlag(EFI_IFR_FLAG_RESET_REQUIRED) && !mValues.IsStored(Question);
  Honour(Answer.Request, Page);
  return EFI_SUCCESS;
}

void Visit::Honour(EFI_BROWSER_ACTION_REQUEST Request, const Form& Page) {
  switch (Request) {
    case EFI_BROWSER_ACTION_REQUEST_RESET:
      mNeedsReset = true;
      LeaveBrowser();
      break;
    case EFI_BROWSER_ACTION_REQUEST_SUBMIT:
      if (Submit()) {
        mPath.Clear();
      }
      break;
    case EFI_BROWSER_ACTION_REQUEST_EXIT: LeaveBrowser(); break;
    case EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT:
      if (Submit()) {
        LeaveForm();
      }
      break;
    case EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT:
      mValues.Discard(Page);
      LeaveForm();
      break;
    default: break;
  }
}

// False if it failed and the user wants to keep the changes.
bool Visit::Submit() {
  const bool NeedsReset = mValues.WouldNeedReset(mSet);
  if (!IsError(mValues.Submit())) {
    mHasSubmitted = true;
    mNeedsReset |= NeedsReset;
    return true;
  }
  if (ShowStatus(FORM_BROWSER_STATUS::SaveFailed) != FORM_ACTION_DISCARD) {
    return false;
  }
  mValues.Discard();
  return true;
}

EFI_STATUS Visit::FollowGoto(const Statement& Goto) {
  const auto Fields = Goto.OpCode.Padded<EFI_IFR_REF>();
  EFI_IFR_TYPE_VALUE Value{.Ref = {Fields.QuestionId, Fields.FormId, Fields.FormSetId, Fields.DevicePath}};
  if (!Driver().Call(EFI_BROWSER_ACTION_CHANGING, Goto, Value).Accepted) {
    return EFI_SUCCESS;
  }
  Result<std::optional<FormSet>> Target = FindGotoTarget(mSet, Fields);
  const EFI_STATUS Status = !Target   ? Target.error()
                            : *Target ? EnterSet(std::move(**Target), Fields)
                                      : Enter(Fields.FormId, Fields.QuestionId);
  if (IsError(Status)) {
    ShowStatus(StatusOfFailedGoto(Status));
  }
  return EFI_SUCCESS;
}

// A goto to a form on the way back goes back there, so that Esc never walks in a circle.
EFI_STATUS Visit::Enter(EFI_FORM_ID Form, EFI_QUESTION_ID Question) {
  const auto* Page = mSet.FindForm(Form);
  if (Page == nullptr) {
    return EFI_NOT_FOUND;
  }
  Place Next{Page->Id};
  if (const Place* Earlier = FindIf(mPath, [&](const Place& Passed) { return Passed.Form == Page->Id; })) {
    // A form that leads to itself does so to show something new, from the top.
    Next.Highlight = Earlier != &mPath.back() ? Earlier->Highlight : std::nullopt;
    mPath.Truncate(Earlier - mPath.begin());
  }
  if (Question != 0) {
    Next.Highlight = StatementKey{Question};
  }
  return mPath.Append(Next);
}

EFI_STATUS Visit::EnterSet(FormSet Target, const EFI_IFR_REF& Goto) {
  if (Target.Handle == mSet.Handle && Target.Guid == mSet.Guid) {
    mSet = std::move(Target);
    mAreValuesPrepared = false;
    return Enter(Goto.FormId, Goto.QuestionId);
  }
  mPainter.CloseDisplay();
  Visit Inner(std::move(Target), mArea);
  TRY(Inner.Run(Goto.FormId, Goto.QuestionId));
  mPath.back().IsOpen = false;
  if (Inner.mLeavesBrowser) {
    LeaveBrowser();
  }
  return EFI_SUCCESS;
}

void Visit::LeaveForm() {
  if (mPath.size() == 1 && !SettleChanges()) {
    return;
  }
  mPath.TakeLast();
  if (!mPath.empty()) {
    mPath.back().IsOpen = false;
  }
}

// False if the user would rather stay.
bool Visit::SettleChanges() {
  if (!mValues.HasUnsavedChanges()) {
    return true;
  }
  const UINTN Choice = mPainter.ConfirmChanges();
  return Choice == FORM_ACTION_SUBMIT ? Submit() : Choice == FORM_ACTION_DISCARD;
}

// Ends this SendForm, without saving.
void Visit::LeaveBrowser() {
  mLeavesBrowser = true;
  mPath.Clear();
}

}  // namespace services::browser
