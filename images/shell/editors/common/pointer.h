// The pointing device, if there is one, and the cell of the work area that it points at.
#pragma once

#include <optional>

#include "shell/editors/common/screen.h"
#include "uefi/pointer.h"

namespace shell::editor {

constexpr bool HasMoved(const EFI_SIMPLE_POINTER_STATE& State) {
  return State.RelativeMovementX != 0 || State.RelativeMovementY != 0;
}

class Pointer {
public:
  // The columns that it may visit, as far as the screen has them.
  struct Span {
    UINTN FirstColumn = 1;
    UINTN LastColumn = SIZE_MAX;
  };

  explicit Pointer(Span Columns) : mColumns(Columns) { GoHome(); }

  // Prefers the console's own device.
  void Find();
  bool MouseSupported() const { return mMouseInterface != nullptr; }

  // Does not wait. By the time that a report is given, the position has followed it.
  std::optional<EFI_SIMPLE_POINTER_STATE> Poll(const Screen& Display);

  void GoHome() { MousePosition = {Screen::FirstWorkRow, mColumns.FirstColumn}; }

  EDITOR_POSITION MousePosition;

private:
  // Turns movement into whole cells, and carries the rest over.
  struct Axis {
    INT64 Cells(INT32 Movement, UINT64 Resolution, UINTN CellsAcross);

    INT64 Accumulator = 0;
  };

  Span mColumns;
  EFI_SIMPLE_POINTER_PROTOCOL* mMouseInterface = nullptr;
  Axis mX;
  Axis mY;
};

}  // namespace shell::editor
