#include "form_painter/editors/pick_list.h"

namespace painter {
namespace {

constexpr UINTN PadColumns = 5;
constexpr UINTN TextIndent = 2;

Box FrameFor(const EFI_SCREEN_DESCRIPTOR& Area, std::span<const String> Texts) {
  UINTN Longest = 0;
  for (const String& Text : Texts) {
    Longest = std::max(Longest, ColumnsOf(Text.View()));
  }
  const UINTN Width = std::min(Longest + PadColumns + Box::FrameSize, WidthOf(Area));
  const UINTN Height = std::min(Texts.size() + Box::FrameSize, HeightOf(Area));
  const UINTN Left = Area.LeftColumn + (WidthOf(Area) - Width) / 2;
  const UINTN Top = Area.TopRow + (HeightOf(Area) - Height) / 2;
  return {Left, Left + Width, Top, Top + Height - 1};
}

}  // namespace

PickList::PickList(const EFI_SCREEN_DESCRIPTOR& Area, Vector<String> Texts, UINTN Highlight)
    : mTexts(std::move(Texts)),
      mFrame(FrameFor(Area, mTexts)),
      mHighlight(Highlight),
      mTopIndex(Excess(Highlight + 1, LinesInView())) {}

void PickList::Draw() const {
  mFrame.Fill(CdlPopupColour);
  mFrame.DrawFrame();
  // The arrows say where the view is, however it got there: a list may open scrolled to its highlight.
  const UINTN Middle = (mFrame.Left + mFrame.Right) / 2;
  if (mTopIndex > 0) {
    CdlPrintCharAt(Middle, mFrame.Top, GEOMETRICSHAPE_UP_TRIANGLE);
  }
  if (mTopIndex + LinesInView() < mTexts.size()) {
    CdlPrintCharAt(Middle, mFrame.Bottom, GEOMETRICSHAPE_DOWN_TRIANGLE);
  }
  for (UINTN Line = 0; Line < LinesInView(); ++Line) {
    SetColour(mTopIndex + Line == mHighlight ? CdlPickListColour : CdlPopupColour);
    DrawEntry(mFrame.Top + 1 + Line, mTexts[mTopIndex + Line].View());
  }
}

void PickList::DrawEntry(UINTN Row, std::u16string_view Text) const {
  if (ColumnsOf(Text) < mFrame.InnerWidth()) {
    CdlPrintStringAt(mFrame.Left + TextIndent, Row, Text);
    return;
  }
  CdlPrintStringAt(mFrame.Left + TextIndent, Row, ClipToColumns(Text, mFrame.InnerWidth() - PadColumns));
  CdlPrintStringAt(AtCursor, Row, u"...");
}

bool PickList::MoveUp() {
  if (mTopIndex > 0 && mHighlight == mTopIndex) {
    --mTopIndex;
  }
  return std::exchange(mHighlight, Excess(mHighlight, 1)) != 0;
}

bool PickList::MoveDown() {
  const UINTN Last = mTexts.size() - 1;
  if (mHighlight < Last && mHighlight == mTopIndex + LinesInView() - 1) {
    ++mTopIndex;
  }
  return std::exchange(mHighlight, std::min(mHighlight + 1, Last)) != Last;
}

}  // namespace painter
