#include "form_painter/menu/statement_drawing.h"

#include "base/function_ref.h"
#include "form_painter/display/console.h"
#include "form_painter/values/clock_field.h"
#include "form_painter/values/option_text.h"

namespace painter {
namespace {

// How far left of a goto's prompt its marker stands.
constexpr UINTN MarkerDistance = 2;

class StatementDrawing {
public:
  StatementDrawing(const Layout& Columns, FP_MENU_OPTION& Option, const StatementStyle& Style)
      : mColumns(Columns), mOption(Option), mStyle(Style) {}

  // Gives the rows that it drew on.
  UINTN Draw(std::u16string_view Value) {
    FpSetMenuColour(false);

    // Where there is a value, it is that and not the prompt which is highlighted.
    UINTN OptionLines =
        IsDateOrTime(*mOption.Statement) ? DrawClockField(Value) : DrawOption(Value, mStyle.Highlight);
    const UINTN PromptLines = DrawPrompt(mStyle.Highlight && Value.empty());
    UINTN Lines = std::max(OptionLines, PromptLines);
    if (!mOption.SecondText.empty()) {
      OptionLines = DrawOption(mOption.SecondText.View(), false);
      Lines = std::max(Lines, OptionLines);
    }
    if (FpHasOptionColumn(mOption)) {
      for (UINTN Line = OptionLines; Line < PromptLines; ++Line) {
        PrintBlanks(mOption.OptionCol, mOption.Row + Line, mColumns.OptionColumnWidth);
      }
      for (UINTN Line = PromptLines; Line < OptionLines; ++Line) {
        BlankPromptSide(mOption.Row + Line);
      }
    }
    return Lines;
  }

private:
  void FpSetMenuColour(bool Highlight) const {
    if (Highlight) {
      SetColour(CdlHighlightColour);
    } else if (mOption.GreyOut) {
      SetColour(CdlGreyedTextColour);
    } else {
      SetColour(KindOf(*mOption.Statement) == EFI_IFR_SUBTITLE_OP ? CdlSubtitleColour : CdlFieldColour);
    }
  }

  // Only the text itself is highlighted, not the blanks behind it.
  void FpPrintMenuLine(UINTN Column, UINTN Row, TextLine Line, UINTN Width, bool Highlight) const {
    if (!Highlight) {
      PrintAtPosition(Column, Row, Line, Width);
      return;
    }
    FpSetMenuColour(true);
    const UINTN Printed = PrintAtPosition(Column, Row, Line);
    FpSetMenuColour(false);
    PrintBlanks(AtCursor, Row, Excess(Width, Printed));
  }

  struct DrawnLines {
    UINTN Rows;   // drawn on, within the window
    UINTN Lines;  // of the whole text, as RowsOf counts them
  };

  // Passes on the lines that lie within the window. The text is cut once, since cutting reads every
  // character: its lines are counted on the way.
  DrawnLines DrawLines(LineCutter Lines, FunctionRef<void(UINTN Row, TextLine)> DrawLine) const {
    UINTN Count = 0;
    UINTN Row = mOption.Row;
    for (; const std::optional<TextLine> Line = Lines.CutLineToWidth(); ++Count) {
      if (Count >= mStyle.SkipLine && Row <= mColumns.BottomRow()) {
        DrawLine(Row++, *Line);
      }
    }
    return {Row - mOption.Row, std::max<UINTN>(Count, 1)};
  }

  UINTN DrawOption(std::u16string_view Text, bool Highlight) {
    const UINTN Width = mColumns.OptionColumnWidth;
    const DrawnLines Drawn = DrawLines({Text, Width - 1}, [&](UINTN Row, TextLine Line) {
      FpPrintMenuLine(mOption.OptionCol, Row, Line, Width, Highlight);
    });
    mOption.Rows = std::max(mOption.Rows, Drawn.Lines);
    return Drawn.Rows;
  }

  // Only the last field blanks the rest of the column, so that each can be redrawn without the others.
  UINTN DrawClockField(std::u16string_view Text) const {
    const UINTN ColumnEnd = mColumns.OptionColumn() + mColumns.OptionColumnWidth;
    const UINTN Room = Excess(ColumnEnd, mOption.OptionCol);
    FpPrintMenuLine(mOption.OptionCol, mOption.Row, {ClipToColumns(Text, Room)}, mOption.Rows != 0 ? Room : 0,
                    mStyle.Highlight);
    return 1;
  }

  UINTN DrawPrompt(bool Highlight) const {
    if (mOption.Prompt.empty()) {
      BlankPromptSide(mOption.Row);
      return 1;
    }
    const auto DrawLine = [&](UINTN Row, TextLine Line) {
      PrintBlanks(mStyle.BeginCol, Row, mOption.PromptCol - mStyle.BeginCol);
      if (KindOf(*mOption.Statement) == EFI_IFR_REF_OP && Row == mOption.Row) {
        CdlPrintCharAt(mOption.PromptCol - MarkerDistance, Row, GEOMETRICSHAPE_RIGHT_TRIANGLE);
      }
      FpPrintMenuLine(mOption.PromptCol, Row, Line, PromptEnd() - mOption.PromptCol, Highlight);
    };
    if (mOption.PromptLine) {
      const bool Shown = mStyle.SkipLine == 0 && mOption.Row <= mColumns.BottomRow();
      if (Shown) {
        DrawLine(mOption.Row, *mOption.PromptLine);
      }
      return Shown ? 1 : 0;
    }
    return DrawLines({mOption.Prompt.View(), FpGetPromptWidth(mColumns, mOption).Text}, DrawLine).Rows;
  }

  void BlankPromptSide(UINTN Row) const { PrintBlanks(mStyle.BeginCol, Row, PromptEnd() - mStyle.BeginCol); }

  // A modal form's prompts may be as wide as the form, but their blanks must not wipe out a value.
  UINTN PromptEnd() const {
    const PromptWidth Width = FpGetPromptWidth(mColumns, mOption);
    return FpHasOptionColumn(mOption) ? mColumns.OptionColumn()
                                      : mOption.PromptCol + Width.Text + Width.Extra;
  }

  const Layout& mColumns;
  FP_MENU_OPTION& mOption;
  const StatementStyle& mStyle;
};

}  // namespace

void PlaceStatement(const Layout& Columns, FP_MENU_OPTION& Option, UINTN Row) {
  Option.Row = Row;
  Option.PromptCol = Columns.PromptColumn() + (Option.Nested ? Layout::NestingIndent : 0);
  Option.OptionCol = Columns.OptionColumn();
  if (IsDateOrTime(*Option.Statement)) {
    Option.OptionCol += ClockField(*Option.Statement, Option.Part).Indent();
  }
}

Result<UINTN> FpDrawStatement(const ShownForm& Form, FP_MENU_OPTION& Option, const StatementStyle& Style) {
  const String Value = TRY(BuildOptionString(Form, *Option.Statement, Option.Part));
  return StatementDrawing(Form.Columns, Option, Style).Draw(Value.View());
}

}  // namespace painter
