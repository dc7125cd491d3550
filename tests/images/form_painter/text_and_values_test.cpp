#include "form_painter/text/lines.h"
#include "form_painter/values/hii_value.h"
#include "painter_fixture.h"

namespace {

using namespace painter;

TEST(Lines, AreCutAtBlanksLineEndsAndTheWidth) {
  const struct {
    std::u16string_view Text;
    UINTN Width;
    std::u16string_view Lines;  // "W" before a line that starts wide, "|" behind each
  } Cases[] = {
      {u"", 3, u""},
      {u"abcd", 3, u"abc|d|"},
      {u"ab cd", 3, u"ab|cd|"},
      {u"abc de", 3, u"abc|de|"},
      {u"a bc de", 4, u"a|bc|de|"},
      {u"a\r\nb\n\rc\n\nd\r", 9, u"a|b|c||d|"},
      {u"abc \uFFF0\rd", 3, u"abc|d|"},
      {u"\uFFF1xyz\uFFF0st", 4, u"\uFFF1xy|Wz\uFFF0st|"},
      {u"x \uFFF1yz", 4, u"x|\uFFF1yz|"},
      {u"\uFFF1xy", 1, u"\uFFF1x|Wy|"},
  };
  for (const auto& Case : Cases) {
    std::u16string Lines;
    LineCutter Cutter(Case.Text, Case.Width);
    while (const auto Line = Cutter.CutLineToWidth()) {
      Lines.append(Line->GlyphWidth - 1, u'W').append(Line->Text).push_back(u'|');
    }
    EXPECT_EQ(std::u16string_view(Lines), Case.Lines);
  }
}

using Values = PainterTest;

TEST_F(Values, CompareWithinTheirGroup) {
  const auto Compare = [&](const FP_HII_VALUE& First, const FP_HII_VALUE& Second) {
    return FpCompareHiiValue(First, Second, Form.HiiHandle);
  };
  const auto Words = [&](const Text& Contents) { return Number(EFI_IFR_TYPE_STRING, Id(Contents).Value); };
  EXPECT_LT(Must(Compare(Number(0, 0xEE05), Number(2, 7))), 0);
  EXPECT_GT(Must(Compare(Number(3, UINT64_MAX), Number(3, 1))), 0);
  EXPECT_LT(Must(Compare(Stored(EFI_IFR_TYPE_BUFFER, {1, 2}), Stored(EFI_IFR_TYPE_BUFFER, {1, 2, 0}))), 0);
  EXPECT_EQ(Must(Compare(Number(EFI_IFR_TYPE_TIME, 0xEE030201), Stored(EFI_IFR_TYPE_BUFFER, {1, 2, 3}))), 0);
  EXPECT_EQ(Must(Compare(Words(u"same"), Words(u"same"))), 0);
  EXPECT_GT(Must(Compare(Words(u"b"), Words(u"a"))), 0);
  EXPECT_EQ(StatusOf(Compare(Words(u"a"), Words(u""))), EFI_INVALID_PARAMETER);
  EXPECT_EQ(StatusOf(Compare(Words(u"a"), Number(0, 1))), EFI_UNSUPPORTED);
}

}  // namespace
