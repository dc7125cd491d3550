// How the statement area is divided: prompts, option texts and help side by side, in a window of rows
// between those of the two scroll arrows.
#pragma once

#include "base/result.h"
#include "uefi/form_browser.h"

namespace painter {

struct Layout {
  // Left of the prompts; a goto's marker stands in it.
  static constexpr UINTN Margin = 3;
  static constexpr UINTN NestingIndent = 2;

  // EFI_INVALID_PARAMETER if a column would have no room for text.
  static Result<Layout> Of(const EFI_SCREEN_DESCRIPTOR& StatementArea, bool Modal);

  UINTN TopRow() const { return Area.TopRow + 1; }
  UINTN BottomRow() const { return Area.BottomRow - 2; }
  UINTN WindowRows() const { return BottomRow() - TopRow() + 1; }

  UINTN LeftEdge() const { return Area.LeftColumn + ModalIndent; }
  UINTN RightEdge() const { return Area.RightColumn - ModalIndent; }
  UINTN PromptColumn() const { return LeftEdge() + Margin; }
  UINTN OptionColumn() const { return PromptColumn() + PromptColumnWidth; }
  UINTN ArrowColumn() const { return Area.LeftColumn + PromptColumnWidth + OptionColumnWidth + 1; }
  UINTN HelpColumn() const { return Area.RightColumn - HelpBlockWidth; }

  EFI_SCREEN_DESCRIPTOR Area;
  bool IsModal;
  UINTN PromptColumnWidth;
  UINTN OptionColumnWidth;
  UINTN HelpBlockWidth;
  UINTN ModalIndent;  // on both sides; 0 unless the form is modal
};

}  // namespace painter
