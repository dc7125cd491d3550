#include "form_painter/menu/menu.h"

#include "form_painter/text/lines.h"
#include "form_painter/values/clock_field.h"
#include "form_painter/values/option_text.h"

namespace painter {
namespace {

// A platform may want these shown as it shows what cannot be chosen.
constexpr bool GreyTextStatements = false;
constexpr bool GreyReadOnlyStatements = false;

bool IsGrey(const FORM_DISPLAY_FORM& Form, const FORM_DISPLAY_STATEMENT& Statement) {
  return (Statement.Attribute & (FORM_STATEMENT_GREYED | FORM_STATEMENT_LOCKED)) != 0 ||
         (Form.Attribute & FORM_DISPLAY_LOCKED) != 0 ||
         (GreyTextStatements && KindOf(Statement) == EFI_IFR_TEXT_OP) ||
         (GreyReadOnlyStatements && (Statement.Attribute & FORM_STATEMENT_READ_ONLY) != 0);
}

Result<bool> FpStatementHasText(const ShownForm& Form, const FP_MENU_OPTION& Option) {
  return !Option.Prompt.empty() || !Option.SecondText.empty() ||
         !TRY(BuildOptionString(Form, *Option.Statement, Option.Part)).empty();
}

Result<FP_MENU_OPTION> MakeOption(const ShownForm& Form, FORM_DISPLAY_STATEMENT& Statement, bool Nested,
                                  UINTN Part) {
  const OpCodeView OpCode = OpCodeOf(Statement);
  FP_MENU_OPTION Option{.Statement = &Statement,
                        .Part = Part,
                        .GreyOut = IsGrey(Form.FormData, Statement),
                        .ReadOnly = (Statement.Attribute & FORM_STATEMENT_READ_ONLY) != 0,
                        .Nested = Nested};
  Option.Prompt = TRY(Form.FetchIfAny(OpCode.Statement().Prompt));
  if (const auto Text = OpCode.As<EFI_IFR_TEXT>()) {
    Option.SecondText = TRY(Form.FetchIfAny(Text->TextTwo));
  }
  Option.HasText = TRY(FpStatementHasText(Form, Option));
  if (!IsDateOrTime(Statement)) {
    LineCutter Lines(Option.Prompt.View(), FpGetPromptWidth(Form.Columns, Option).Text);
    const std::optional<TextLine> First = Lines.CutLineToWidth();
    UINTN Count = First ? 1 : 0;
    while (Lines.CutLineToWidth()) {
      ++Count;
    }
    // As RowsOf counts them.
    Option.Rows = std::max<UINTN>(Count, 1);
    if (Count == 1) {
      Option.PromptLine = First;
    }
  } else if (Part == ClockField::PartCount - 1) {
    Option.Rows = 1;
  }
  return Option;
}

void FpUpdateSkipFromString(const Layout& Columns, FP_MENU_OPTION& Option, std::u16string_view Text) {
  Option.Rows = std::max(Option.Rows, RowsOf(Text, Columns.OptionColumnWidth));
}

UINTN PartsOf(const FORM_DISPLAY_STATEMENT& Statement) {
  return KindOf(Statement) == EFI_IFR_GUID_OP ? 0 : IsDateOrTime(Statement) ? ClockField::PartCount : 1;
}

// The menu is made afresh for every form that is shown, so its room is taken at once.
UINTN CountOptions(FORM_DISPLAY_FORM& Form) {
  UINTN Count = 0;
  for (FORM_DISPLAY_STATEMENT& Statement : StatementList(Form.StatementList)) {
    if (KindOf(Statement) != EFI_IFR_GUID_OP) {
      Count += PartsOf(Statement);
      for (const FORM_DISPLAY_STATEMENT& Nested : StatementList(Statement.NestedStatements)) {
        Count += PartsOf(Nested);
      }
    }
  }
  return Count;
}

EFI_STATUS FpAddMenuOption(Menu& Options, const ShownForm& Form, FORM_DISPLAY_STATEMENT& Statement,
                           bool Nested) {
  const UINTN Parts = PartsOf(Statement);
  for (UINTN Part = 0; Part < Parts; ++Part) {
    TRY(Options.Append(TRY(MakeOption(Form, Statement, Nested, Part))));
  }
  return EFI_SUCCESS;
}

}  // namespace

bool FpIsSelectable(const FP_MENU_OPTION& Option) {
  return KindOf(*Option.Statement) != EFI_IFR_SUBTITLE_OP && !Option.IsLocked() && Option.HasText;
}

bool FpHasOptionColumn(const FP_MENU_OPTION& Option) {
  switch (KindOf(*Option.Statement)) {
    case EFI_IFR_SUBTITLE_OP:
    case EFI_IFR_REF_OP:
    case EFI_IFR_PASSWORD_OP:
    case EFI_IFR_ACTION_OP:
    case EFI_IFR_RESET_BUTTON_OP: return false;
    case EFI_IFR_TEXT_OP: return !Option.SecondText.empty();
    default: return true;
  }
}

PromptWidth FpGetPromptWidth(const Layout& Columns, const FP_MENU_OPTION& Option) {
  if (Columns.IsModal) {
    return {Columns.RightEdge() - Columns.PromptColumn() - Layout::Margin, Layout::Margin};
  }
  const UINTN Room = Columns.PromptColumnWidth - (Option.Nested ? Layout::NestingIndent : 0);
  return FpHasOptionColumn(Option) ? PromptWidth{Room - 1, 1}
                                   : PromptWidth{Room + Columns.OptionColumnWidth - 2, 2};
}

void FpUpdateOptionSkip(const ShownForm& Form, FP_MENU_OPTION& Option) {
  if (IsDateOrTime(*Option.Statement)) {
    return;
  }
  // An estimate is enough here, even one made without memory: drawing puts it right.
  const String Value = OrEmpty(BuildOptionString(Form, *Option.Statement, Option.Part));
  FpUpdateSkipFromString(Form.Columns, Option, Value.View());
  FpUpdateSkipFromString(Form.Columns, Option, Option.SecondText.View());
}

Result<Menu> FpConvertStatementsToMenu(const ShownForm& Form) {
  Menu Options;
  TRY(Options.Reserve(CountOptions(Form.FormData)));
  for (FORM_DISPLAY_STATEMENT& Statement : StatementList(Form.FormData.StatementList)) {
    if (KindOf(Statement) == EFI_IFR_GUID_OP) {
      continue;
    }
    TRY(FpAddMenuOption(Options, Form, Statement, false));
    for (FORM_DISPLAY_STATEMENT& Nested : StatementList(Statement.NestedStatements)) {
      if (KindOf(Nested) != EFI_IFR_GUID_OP) {
        TRY(FpAddMenuOption(Options, Form, Nested, true));
      }
    }
  }
  return Options;
}

}  // namespace painter
