#include "form_painter/menu/saved_position.h"

namespace painter {
namespace {

ByteSpan OpCodeBytes(const FP_MENU_OPTION& Option) { return OpCodeOf(*Option.Statement).Bytes(); }

EFI_QUESTION_ID QuestionIdOf(const FP_MENU_OPTION& Option) {
  const OpCodeView OpCode = OpCodeOf(*Option.Statement);
  const bool IsQuestion =
      OpCode.Bytes().size() >= sizeof(EFI_IFR_OP_HEADER) + sizeof(EFI_IFR_QUESTION_HEADER);
  return IsQuestion ? OpCode.Question().QuestionId : 0;
}

// Those with the same opcode as this one's statement.
UINTN CountOptionsBefore(const Menu& Options, UINTN Index) {
  const FP_MENU_OPTION& Option = Options[Index];
  return std::ranges::count_if(
      std::span(Options).first(Index - Option.Part),
      [&](const FP_MENU_OPTION& Other) { return SameBytes(OpCodeBytes(Other), OpCodeBytes(Option)); });
}

std::optional<UINTN> FpFindHighlightOption(const Menu& Options, const FORM_DISPLAY_STATEMENT* Statement) {
  const auto Found = std::ranges::find(Options, Statement, &FP_MENU_OPTION::Statement);
  return Found != Options.end() ? std::optional<UINTN>(Found - Options.begin()) : std::nullopt;
}

}  // namespace

StatementIdentity::StatementIdentity(const Menu& Options, UINTN Index)
    : mQuestionId(QuestionIdOf(Options[Index])) {
  if (mQuestionId == 0) {
    mLength = CopyBytes(mOpCode, OpCodeBytes(Options[Index]));
    mEqualsBefore = CountOptionsBefore(Options, Index);
  }
}

bool StatementIdentity::Matches(const Menu& Options, UINTN Index) const {
  if (mQuestionId != 0) {
    return QuestionIdOf(Options[Index]) == mQuestionId;
  }
  return SameBytes(OpCodeBytes(Options[Index]), OpCode()) &&
         CountOptionsBefore(Options, Index) == mEqualsBefore;
}

std::optional<UINTN> StatementIdentity::FindIn(const Menu& Options) const {
  for (UINTN Index = 0; Index < Options.size(); ++Index) {
    if (Matches(Options, Index)) {
      return Index;
    }
  }
  return std::nullopt;
}

void SavedPosition::FpFindTopAndHighlight(const FORM_DISPLAY_FORM& Form, const Menu& Options,
                                          Viewport& View) {
  const bool IsSameForm = Form.HiiHandle == mHiiHandle && Form.FormId == mFormId;
  const bool Restores = std::exchange(mRestorePosition, false) && IsSameForm;
  const std::optional<UINTN> Highlight =
      Restores ? mHighlight.FindIn(Options) : FpFindHighlightOption(Options, Form.HighlightedStatement);
  if (!Highlight) {
    View.ShowStart();
  } else if (IsSameForm && mHighlight.Matches(Options, *Highlight)) {
    Restore(Options, *Highlight, View);
  } else {
    View.ShowOption(*Highlight);
  }
}

void SavedPosition::Restore(const Menu& Options, UINTN Highlight, Viewport& View) const {
  if (IsDateOrTime(*Options[Highlight].Statement)) {
    Highlight += mHighlightPart;
  }
  if (const std::optional<UINTN> Top = mTopOfScreen.FindIn(Options)) {
    View.Restore({Highlight, *Top, mSkipValue});
  } else {
    View.ShowOption(Highlight);
  }
}

void SavedPosition::FpUpdateHighlightMenuInfo(const FORM_DISPLAY_FORM& Form, const Menu& Options,
                                              const MenuPosition& At) {
  mHiiHandle = Form.HiiHandle;
  mFormId = Form.FormId;
  mSkipValue = At.SkipValue;
  if (Options.empty()) {
    mHighlight = mTopOfScreen = {};
    return;
  }
  mHighlight = {Options, At.Highlight};
  mHighlightPart = Options[At.Highlight].Part;
  mTopOfScreen = {Options, At.TopOfScreen};
}

}  // namespace painter
