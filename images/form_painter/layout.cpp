#include "form_painter/layout.h"

#include "form_painter/display/console.h"

namespace painter {

Result<Layout> Layout::Of(const EFI_SCREEN_DESCRIPTOR& StatementArea, bool Modal) {
  const UINTN Width = WidthOf(StatementArea);
  const UINTN OptionWidth = Width / 3 + 1;
  const UINTN HelpWidth = Excess(OptionWidth, Margin + 1);

  // The help is the narrowest column, and its last cell stays blank.
  if (HelpWidth <= 1) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return Layout{.Area = StatementArea,
                .IsModal = Modal,
                .PromptColumnWidth = Width - 2 * OptionWidth + 1,
                .OptionColumnWidth = OptionWidth,
                .HelpBlockWidth = HelpWidth,
                .ModalIndent = Modal ? Width / 6 : 0};
}

}  // namespace painter
