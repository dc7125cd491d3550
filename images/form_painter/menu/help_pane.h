// The column at the right that explains the highlighted statement, in pages if it has much to say.
#pragma once

#include "form_painter/menu/menu.h"
#include "form_painter/text/lines.h"

namespace painter {

class HelpPane {
public:
  explicit HelpPane(const ShownForm& Form) : mForm(Form), mColumns(Form.Columns) {}

  // Starts at the first page. Option is null in an empty menu.
  EFI_STATUS Explain(const FP_MENU_OPTION* Option);

  void NextPage() { mPage = std::min(mPage + 1, PageCount() - 1); }
  void PreviousPage() { mPage = Excess(mPage, 1); }

  // Intact says that nothing has drawn over the pane since it was drawn last; then only the rows that
  // change are printed, since the highlight's moves redraw the pane at most keys.
  EFI_STATUS Draw(bool Intact);

private:
  EFI_STATUS FpProcessHelpString();
  UINTN PageCount() const;
  EFI_STATUS DrawMore(UINTN Row, StringId Text) const;
  void DrawRow(UINTN Offset, TextLine Line, bool Intact);

  const ShownForm& mForm;
  const Layout& mColumns;
  String mText;
  Vector<TextLine> mLines;  // of mText
  UINTN mPage = 0;

  // The line that each row of the window shows, or none where that is not known. They may lie in the text
  // that was explained before, which is kept until they are drawn over.
  Vector<std::optional<TextLine>> mShown;
  String mShownText;
};

}  // namespace painter
