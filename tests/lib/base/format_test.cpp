/*
 * Checks the text formatter through the functions built on it: pool strings, fixed buffers,
 * console printing, the text builder and the formatting of single values. The conversions are
 * tables of format, arguments and expected text, and each row goes through both the formatting and
 * the length function. The other tests deal with limits: cuts to a buffer, the console's maximum
 * and failing allocations.
 */
#include "base/format.h"

#include "base/console.h"
#include "base/text_builder.h"
#include "base/value_text.h"
#include "support/machine_test.h"

namespace {

using FormatTest = MachineTest;

struct FormatCase {
  std::u16string_view Format;
  std::vector<FormatArg> Arguments;
  std::u16string_view Expected;
};

TEST_F(FormatTest, ConversionsAndFlags) {
  const EFI_TIME Time{.Year = 2026, .Month = 3, .Day = 4, .Hour = 5, .Minute = 6};
  // Skipping the first byte leaves h and i as 16-bit characters at an odd address, and half a
  // character that has to be dropped.
  const UINT8 Odd[] = {0, 'h', 0, 'i', 0, '!'};
  // Without l an integer is cut to 32 bits, so 0x1FFFFFFFF prints as -1 with %d. Zero padding
  // gives way to commas and to a precision: %07.4d of 5 is "   0005". Statuses without a name
  // print as eight hexadecimal digits, so an error of 34 gives 00000022.
  const FormatCase Cases[] = {
      {u"a\nb a\r\nb a\n\rb a\rb", {}, u"a\r\nb a\r\nb a\r\nb a\rb"},
      {u"%x|%5x|%05x|%5X|%-5X|", {255, 255, 255, 255, 255}, u"FF|   FF|000FF|000FF|FF   |"},
      {u"%d|%05d|%+d|% d|%+x|%+u|% u", {-42, -42, 7, 7, 10, 7, 7}, u"-42|-0042|+7| 7|+A|7| 7"},
      {u"%u|%ld|%d|%x|%lx",
       {-1, -1, 0x1FFFFFFFF, 0x123456789, 0x123456789},
       u"4294967295|-1|-1|23456789|123456789"},
      {u"%ld|%lu", {INT64_MIN, UINT64_MAX}, u"-9223372036854775808|18446744073709551615"},
      {u"%,d|%,d|%,8d|%,08d|%,x",
       {1234567, -1234, 1234, 1234, 0x1234},
       u"1,234,567|-1,234|   1,234|   1,234|1234"},
      {u"%.0d|%d|%.4d|%7.4d|%07.4d", {0, 0, -5, 5, 5}, u"|0|-0005|   0005|   0005"},
      {u"%*d|%.*a|%-*s|", {4, 7, 2, "abc", 3, u"x"}, u"   7|ab|x  |"},
      {u"%.3s|%5s|%-6s|%.5S", {u"abcde", u"abcdefg", u"ab", u"ab"}, u"abc|abcdefg|ab    |   ab"},
      {u"%c%c%3c", {u'a', 0, u'b'}, u"a   b"},
      {u"%r|%r|%r",
       {EFI_SUCCESS, EFI_WARN_STALE_DATA, EFI_NOT_FOUND},
       u"Success|Warning Stale Data|Not Found"},
      {u"%r|%r|%r|%r|%r",
       {EFI_ERROR_BIT | 29, EFI_COMPROMISED_DATA, EFI_ERROR_BIT | 34, 6, EFI_ERROR_BIT},
       u"Reserved (29)|Compromised Data|00000022|00000006|00000000"},
      {u"%g|%t", {EFI_GLOBAL_VARIABLE, Time}, u"8BE4DF61-93CA-11D2-AA0D-00E098032B8C|03/04/2026  05:06"},
      {u"%g%t%s%a",
       {nullptr, nullptr, nullptr, static_cast<const CHAR8*>(nullptr)},
       u"<null guid><null time><null string><null string>"},
      {u"%p|%+18p", {reinterpret_cast<void*>(0x123456789), nullptr}, u"123456789|000000000000000000"},
      {u"%%|%q|%", {}, u"%|q|"},
      {u"[%s][%s][%s]",
       {std::u16string_view(), std::u16string_view(u"abc", 2), PackedText::In(ByteSpan(Odd).subspan(1))},
       u"[][ab][hi]"},
      // A format that disagrees with its arguments reads no memory through them.
      {u"%s|%g|%t|%s|%d", {0xBAD, 0xBAD, u"x", "narrow"}, u"<null string>|<null guid>|<null time>|narrow|0"},
  };
  for (const auto& [Format, Arguments, Expected] : Cases) {
    EXPECT_EQ(Must(AppendFormatToPoolStringV({}, Format, std::span(Arguments))), Expected);
    // The length has to agree with the text that is really made, without the terminator.
    EXPECT_EQ(StrFormatLength(Format, std::span(Arguments)), Expected.size());
  }
}

TEST_F(FormatTest, CutsToTheBufferAndAlwaysTerminates) {
  std::array<CHAR16, 5> Wide;
  // Five places hold four characters and the terminator. The result counts what was stored, not
  // what the whole text would need.
  EXPECT_EQ(StrFormat(Wide, u"%s", u"abcdefg"), 4U);
  EXPECT_EQ(TextIn(Wide), u"abcd");
  // The huge width must neither wrap nor be written out; the buffer gets four spaces. An empty
  // buffer has no room even for a terminator and gives 0.
  EXPECT_EQ(StrFormat(Wide, u"%*d", SIZE_MAX, 1), 4U);
  EXPECT_EQ(StrFormat({}, u"x"), 0U);

  std::array<CHAR8, 4> Bytes;
  // The escape is the single character U+0141, and narrowing keeps its low byte 0x41, which is A.
  AsciiStrFormat(Bytes, "%s", u"\x141z");
  EXPECT_EQ(TextIn(Bytes), "Az");
}

TEST_F(FormatTest, ConsolePrintsAreCutAtTheImagesLimit) {
  const std::u16string Long(gImage.PcdConsolePrintBufferSize + 5, u'x');
  EXPECT_EQ(PrintToConsole(u"%s", Long.c_str()), gImage.PcdConsolePrintBufferSize);
  EXPECT_EQ(TakeOutput().size(), gImage.PcdConsolePrintBufferSize);
}

TEST_F(FormatTest, TheBuilderGivesTheWholeTextOrItsFirstFailure) {
  ForEachFault(Fault::Allocation, [&] {
    TextBuilder Text;
    Text.Append(u"<").Format(u"%200d", 1).Append(u'-', 3);
    // The builder's own text is the argument here, so its buffer may have to grow while it is
    // being read. A failure in an earlier call of the chain must still come out of Finish.
    const Result<String> Built = Text.Format(u"%s", Text.View()).Finish();
    EXPECT_EQ(StatusOf(Built), FaultFired() ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS);
    if (Built) {
      // One bracket, the number padded to 200 characters and three dashes make 204; appending the
      // text to itself doubles that.
      const std::u16string Half = u"<" + std::u16string(199, u' ') + u"1---";
      EXPECT_EQ(*Built, Half + Half);
    }
  });
  ExpectNoLeaks();
}

TEST_F(FormatTest, ValuesKeepTheirMostSignificantDigits) {
  // Width is a limit, and shorter values are filled up only with LeadingZeros. 0x1FF in two places
  // keeps 1F and loses its last digit, and the sign of -005 takes one of the four places.
  const std::tuple<INT64, ValueStyle, std::u16string_view> Cases[] = {
      {0xA5, {.Hexadecimal = true, .LeadingZeros = true, .Width = 2}, u"A5"},
      {0x1FF, {.Hexadecimal = true, .Width = 2}, u"1F"},
      {-5, {.LeadingZeros = true, .Width = 4}, u"-005"},
      {7, {.Width = 4}, u"7"},
      {1234567, {.Commas = true, .LeadingZeros = true}, u"1,234,567"},
  };
  for (const auto& [Value, Style, Expected] : Cases) {
    std::array<CHAR16, 38> Text;
    EXPECT_EQ(FormatValueToStr(Text, Value, Style), Expected.size());
    EXPECT_EQ(TextIn(Text), Expected);
  }
}

}  // namespace
