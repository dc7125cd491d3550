// A framed list of texts over the statement area, with one of them highlighted.
#pragma once

#include "base/string.h"
#include "form_painter/display/console.h"

namespace painter {

class PickList {
public:
  // There is at least one text.
  PickList(const EFI_SCREEN_DESCRIPTOR& Area, Vector<String> Texts, UINTN Highlight);

  UINTN Highlight() const { return mHighlight; }
  void Draw() const;

  // Each tells whether the highlight moved, which at the end of the list it does not.
  bool MoveUp();
  bool MoveDown();

  void Exchange(UINTN First, UINTN Second) { std::swap(mTexts[First], mTexts[Second]); }

private:
  UINTN LinesInView() const { return mFrame.Bottom - mFrame.Top - 1; }
  void DrawEntry(UINTN Row, std::u16string_view Text) const;

  Vector<String> mTexts;
  Box mFrame;
  UINTN mHighlight;
  UINTN mTopIndex;
};

}  // namespace painter
