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

  EFI_STATUS Draw() const;

private:
  EFI_STATUS FpProcessHelpString();
  UINTN PageCount() const;
  EFI_STATUS DrawMore(UINTN Row, StringId Text) const;

  const ShownForm& mForm;
  const Layout& mColumns;
  String mText;
  Vector<TextLine> mLines;  // of mText
  UINTN mPage = 0;
};

}  // namespace painter
