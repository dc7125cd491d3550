// Which options are in the window and which is highlighted, and how the keys change that. It draws nothing.
#pragma once

#include "form_painter/menu/menu.h"

namespace painter {

// Options are named by their index in the menu.
struct MenuPosition {
  UINTN Highlight = 0;
  UINTN TopOfScreen = 0;
  UINTN SkipValue = 0;  // the rows of the top option that lie above the window

  friend bool operator==(const MenuPosition&, const MenuPosition&) = default;
};

// What the screen needs after a move.
struct MoveOutcome {
  bool Repaint;
  bool ErasesInputError = true;
};

// The highlight rests on an option that cannot be selected only where no other is near enough. Only
// ShowStart may be called for an empty menu, and a move only after the window has been drawn.
class Viewport {
public:
  Viewport(const ShownForm& Form, Menu& Options);

  const MenuPosition& Position() const { return mAt; }

  void ShowStart();
  // As far down in the window as the options above it allow.
  void ShowOption(UINTN Highlight);
  void Restore(const MenuPosition& Saved);

  MoveOutcome Up();
  MoveOutcome Down();
  MoveOutcome PageUp();
  MoveOutcome PageDown();

  // Between the parts of a date or a time.
  void Left();
  void Right();

private:
  enum class Direction { Up, Down };

  struct Walk {
    UINTN Reached;                  // the first that is selectable or does not fit, else the menu's end
    UINTN LastFitting;              // the same, but the one before where it does not fit
    std::optional<UINTN> Distance;  // the rows passed; nothing if the menu ended first
  };

  Walk FpMoveToNextStatement(Direction Way, UINTN Start, UINTN Gap);
  void FpFindTopOfScreenStatement(UINTN Below, UINTN RowsAbove);
  void ScrollDown(UINTN Rows);
  MoveOutcome WrapToEnd();
  MoveOutcome WrapToStart();
  MoveOutcome Finish(MoveOutcome Outcome);
  void StayIfBetter(UINTN From, UINTN Distance);

  UINTN MeasuredRows(UINTN Index);
  UINTN FirstPart(UINTN Index) const;
  UINTN LastPart(UINTN Index) const;
  UINTN LastOption() const { return mOptions.size() - 1; }
  bool IsAtStart() const { return mAt.TopOfScreen == 0 && mAt.SkipValue == 0; }

  const ShownForm& mForm;
  Menu& mOptions;
  const UINTN mWindowRows;
  MenuPosition mAt;
};

}  // namespace painter
