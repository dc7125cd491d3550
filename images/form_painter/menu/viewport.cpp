#include "form_painter/menu/viewport.h"

#include "form_painter/text/lines.h"
#include "form_painter/values/clock_field.h"

namespace painter {

Viewport::Viewport(const ShownForm& Form, Menu& Options)
    : mForm(Form), mOptions(Options), mWindowRows(Form.Columns.WindowRows()) {}

void Viewport::ShowStart() {
  mAt = {.Highlight = FpMoveToNextStatement(Direction::Down, 0, mWindowRows).LastFitting};
}

void Viewport::ShowOption(UINTN Highlight) {
  mAt = {.Highlight = Highlight, .TopOfScreen = Highlight};
  const UINTN Rows = MeasuredRows(LastPart(Highlight));
  if (Rows < mWindowRows) {
    FpFindTopOfScreenStatement(Highlight, mWindowRows - Rows);
  }
  mAt.TopOfScreen = FirstPart(mAt.TopOfScreen);
}

void Viewport::Restore(const MenuPosition& Saved) {
  mAt = Saved;
  mAt.TopOfScreen = FirstPart(mAt.TopOfScreen);
  MeasuredRows(mAt.Highlight);

  // The top option may have shrunk since.
  if (mAt.SkipValue >= MeasuredRows(mAt.TopOfScreen)) {
    mAt.SkipValue = 0;
  }
}

MoveOutcome Viewport::Up() {
  const UINTN From = mAt.Highlight;
  const UINTN RowsAbove = Excess(mOptions[From].Row, mForm.Columns.TopRow());
  const Walk Next = FpMoveToNextStatement(Direction::Up, FirstPart(From) - 1, RowsAbove);
  if (!Next.Distance) {
    if (IsAtStart()) {
      return WrapToEnd();
    }
    mAt = {.Highlight = From};
    return Finish({.Repaint = true});
  }

  mAt.Highlight = Next.Reached;
  const bool Scrolls = RowsAbove < *Next.Distance + mOptions[Next.Reached].Rows;
  if (Scrolls) {
    mAt.TopOfScreen = Next.Reached;
    mAt.SkipValue = 0;
  }
  StayIfBetter(From, *Next.Distance);
  return Finish({.Repaint = Scrolls});
}

MoveOutcome Viewport::Down() {
  const UINTN From = mAt.Highlight;
  const FP_MENU_OPTION& Current = mOptions[LastPart(From)];
  const UINTN Skipped = From == mAt.TopOfScreen ? mAt.SkipValue : 0;
  const UINTN RowsUsed = Excess(Current.Row + Current.Rows, mForm.Columns.TopRow() + Skipped);
  const UINTN Successor = LastPart(From) + 1;

  // An option that runs past the window gives way to the very next one, whatever that is.
  const Walk Next = RowsUsed > mWindowRows && Successor <= LastOption()
                        ? Walk{.Reached = Successor, .Distance = 0}
                        : FpMoveToNextStatement(Direction::Down, Successor, Excess(mWindowRows, RowsUsed));
  if (!Next.Distance) {
    return WrapToStart();
  }

  mAt.Highlight = LastPart(Next.Reached);
  const UINTN Overhang = Excess(RowsUsed + *Next.Distance + MeasuredRows(mAt.Highlight), mWindowRows);
  if (Overhang != 0) {
    ScrollDown(Overhang);
  }
  StayIfBetter(From, *Next.Distance);
  return Finish({.Repaint = Overhang != 0});
}

MoveOutcome Viewport::PageUp() {
  if (mAt.SkipValue >= mWindowRows) {
    mAt.SkipValue -= mWindowRows;
    mAt.Highlight = mAt.TopOfScreen;
    return {.Repaint = true, .ErasesInputError = false};
  }
  FpFindTopOfScreenStatement(mAt.TopOfScreen, mWindowRows - mAt.SkipValue);
  const UINTN Top = mAt.TopOfScreen;
  mAt.Highlight = FpMoveToNextStatement(Direction::Down, Top, mWindowRows - 1).Reached;

  // An option's value stands on its first row. One whose first rows lie above the window gives the highlight
  // to those after it, which begin in the window, so that no key changes a value that cannot be seen.
  const UINTN ShownRows = mOptions[Top].Rows - mAt.SkipValue;
  if (mAt.Highlight == Top && mAt.SkipValue != 0 && ShownRows < mWindowRows &&
      FpIsSelectable(mOptions[Top])) {
    mAt.Highlight = FpMoveToNextStatement(Direction::Down, Top + 1, mWindowRows - 1 - ShownRows).Reached;
  }
  return Finish({.Repaint = true});
}

MoveOutcome Viewport::PageDown() {
  UINTN Last = mAt.TopOfScreen;
  UINTN RowsUsed = Excess(mOptions[Last].Rows, mAt.SkipValue);
  while (RowsUsed <= mWindowRows && Last != LastOption()) {
    RowsUsed += mOptions[++Last].Rows;
  }
  if (RowsUsed <= mWindowRows) {
    mAt.Highlight = FpMoveToNextStatement(Direction::Up, Last, RowsUsed).LastFitting;
    return Finish({.Repaint = false});
  }
  const UINTN PreviousTop = std::exchange(mAt.TopOfScreen, Last);
  mAt.SkipValue = mOptions[Last].Rows - (RowsUsed - mWindowRows);
  mAt.Highlight = FpMoveToNextStatement(Direction::Down, Last, mWindowRows - 1).LastFitting;

  // The option that ran past the window's end is shown from its first row, where its value stands, when it
  // takes the highlight. It began in the window, so the page still moves on.
  if (mAt.Highlight == Last && Last != PreviousTop && FpIsSelectable(mOptions[Last])) {
    mAt.SkipValue = 0;
  }
  return Finish({.Repaint = true});
}

void Viewport::Left() { mAt.Highlight = std::max(Excess(mAt.Highlight, 1), FirstPart(mAt.Highlight)); }

void Viewport::Right() { mAt.Highlight = std::min(mAt.Highlight + 1, LastPart(mAt.Highlight)); }

// Looks for a selectable option within Gap rows, from Start on. Start may lie just outside the menu.
Viewport::Walk Viewport::FpMoveToNextStatement(Direction Way, UINTN Start, UINTN Gap) {
  UINTN Previous = Start;
  UINTN Distance = 0;
  for (UINTN Index = Start; Index < mOptions.size(); Way == Direction::Up ? --Index : ++Index) {
    const UINTN Rows = MeasuredRows(Index);
    if (Gap < Distance + Rows) {
      return {Index, Previous, Distance};
    }
    if (FpIsSelectable(mOptions[Index])) {
      return {Index, Index, Distance};
    }
    Distance += Rows;
    Previous = Index;
  }
  return {Previous, Previous, std::nullopt};
}

// Scrolls so that RowsAbove rows are filled by the options before Below, or as many as they have.
void Viewport::FpFindTopOfScreenStatement(UINTN Below, UINTN RowsAbove) {
  mAt.TopOfScreen = Below;
  mAt.SkipValue = 0;
  while (mAt.TopOfScreen != 0 && RowsAbove != 0) {
    const UINTN Rows = MeasuredRows(--mAt.TopOfScreen);
    mAt.SkipValue = Excess(Rows, RowsAbove);
    RowsAbove = Excess(RowsAbove, Rows);
  }
}

// Never so far that the highlighted option's first row leaves the window.
void Viewport::ScrollDown(UINTN Rows) {
  mAt.SkipValue += Rows;
  while (mAt.TopOfScreen < mAt.Highlight && mAt.SkipValue >= mOptions[mAt.TopOfScreen].Rows) {
    mAt.SkipValue -= mOptions[mAt.TopOfScreen++].Rows;
  }
  if (mAt.TopOfScreen == mAt.Highlight) {
    mAt.SkipValue = 0;
  }
}

MoveOutcome Viewport::WrapToEnd() {
  FpFindTopOfScreenStatement(LastOption(), mWindowRows - 1);
  mAt.Highlight = FpMoveToNextStatement(Direction::Up, LastOption(), mWindowRows - 1).LastFitting;
  return Finish({.Repaint = true});
}

MoveOutcome Viewport::WrapToStart() {
  const bool Scrolls = !IsAtStart();
  mAt = {.Highlight = FpMoveToNextStatement(Direction::Down, 0, mWindowRows - 1).LastFitting};
  return Finish({.Repaint = Scrolls, .ErasesInputError = false});
}

MoveOutcome Viewport::Finish(MoveOutcome Outcome) {
  mAt.Highlight = FirstPart(mAt.Highlight);
  mAt.TopOfScreen = FirstPart(mAt.TopOfScreen);
  return Outcome;
}

// While text that cannot be selected scrolls in, the highlight stays where it was for as long as that is
// in the window.
void Viewport::StayIfBetter(UINTN From, UINTN Distance) {
  const FP_MENU_OPTION& Reached = mOptions[mAt.Highlight];
  if (!FpIsSelectable(Reached) && FpIsSelectable(mOptions[From]) && Reached.Rows + Distance < mWindowRows) {
    mAt.Highlight = From;
  }
}

// An option that was never drawn knows only the rows of its prompt.
UINTN Viewport::MeasuredRows(UINTN Index) {
  FP_MENU_OPTION& Option = mOptions[Index];
  if (Option.Row == 0) {
    FpUpdateOptionSkip(mForm, Option);
  }
  return Option.Rows;
}

UINTN Viewport::FirstPart(UINTN Index) const { return Index - mOptions[Index].Part; }

UINTN Viewport::LastPart(UINTN Index) const {
  return IsDateOrTime(*mOptions[Index].Statement) ? FirstPart(Index) + ClockField::PartCount - 1 : Index;
}

}  // namespace painter
