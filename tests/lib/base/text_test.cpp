#include "base/text.h"

#include "base/c_string.h"
#include "base/language_table.h"
#include "base/path.h"
#include "support/machine_test.h"

namespace {

using TextTest = MachineTest;
using Text = std::u16string_view;

TEST_F(TextTest, NumbersAreReadForgivinglyOrStrictly) {
  const std::tuple<Text, UINT64, UINT64> Cases[] = {
      {u" \t0x1F", 0, 31},
      {u"x1F", 0, 0},
      {u"0X", 0, 0},
      {u"007", 7, 7},
      {u"12abc", 12, 0x12ABC},
      {u"", 0, 0},
      {u"18446744073709551617", 1, 0x6744073709551617},
  };
  for (const auto& [Digits, Decimal, Hex] : Cases) {
    EXPECT_EQ(DecimalStrToUint64(Digits), Decimal);
    EXPECT_EQ(HexStrToUint64(Digits), Hex);
  }
  EXPECT_EQ(ParseDigits(u"18446744073709551615", 10), UINT64_MAX);
  for (const Text Bad : {u"", u"1a", u" 1", u"18446744073709551616"}) {
    EXPECT_FALSE(ParseDigits(Bad, 10));
  }
}

TEST_F(TextTest, EachParentCancelsExactlyOneName) {
  const std::pair<Text, Text> Cases[] = {
      {uR"(fs0:\a\b\..\..\c)", uR"(fs0:\c)"},
      {uR"(fs0:/a/./b/)", uR"(fs0:\a\b\)"},
      {uR"(fs0:\..)", uR"(fs0:\)"},
      {uR"(\..\..\x)", uR"(\x)"},
      {uR"(a\..\b)", u"b"},
      {uR"(..\..\x)", uR"(..\..\x)"},
      {uR"(a\..\..\x)", uR"(..\x)"},
      {uR"(a\..)", u"."},
      {uR"(\\a\\.\\..\b\.)", uR"(\b\)"},
      {uR"(\a\..x\b\..\c)", uR"(\a\..x\c)"},
      {uR"(fs0:a\..\b)", u"fs0:b"},
      {uR"(\a\b\..)", uR"(\a\)"},
      {u"fs0:", u"fs0:"},
      {u"/", uR"(\)"},
      {u"", u""},
  };
  for (const auto& [Typed, Expected] : Cases) {
    String Path = Must(String::Copy(Typed));
    NormalizePath(Path);
    EXPECT_EQ(Path, Expected);
  }
}

TEST_F(TextTest, TheLastElementGoesAndItsSeparatorStays) {
  const std::pair<Text, Text> Cases[] = {
      {uR"(fs0:\a\b)", uR"(fs0:\a\)"},
      {uR"(fs0:\a\)", uR"(fs0:\)"},
      {u"fs0:a", u"fs0:"},
      {uR"(fs0:\)", uR"(fs0:\)"},
      {u"abc", u"abc"},
      {u"", u""},
  };
  for (const auto& [Whole, Expected] : Cases) {
    String Path = Must(String::Copy(Whole));
    EXPECT_EQ(RemoveLastPathElement(Path), Whole != Expected);
    EXPECT_EQ(Path, Expected);
  }
}

TEST_F(TextTest, BoundedRoutinesStoreEverythingOrNothing) {
  std::array<CHAR16, 6> Field{};
  EXPECT_OK(StrNCopySafe(Field, u"abcdefgh", 3));
  EXPECT_OK(StrAppendSafe(Field, u"xy"));

  const auto ExpectRefused = [&](EFI_STATUS Expected, const std::function<EFI_STATUS()>& Call) {
    EFI_STATUS Status = EFI_SUCCESS;
    ExpectAssertion([&] { Status = Call(); });
    EXPECT_EQ(Status, Expected);
    EXPECT_EQ(TextIn(Field), u"abcxy");
  };
  ExpectRefused(EFI_BUFFER_TOO_SMALL, [&] { return StrCopySafe(Field, u"123456"); });
  ExpectRefused(EFI_BUFFER_TOO_SMALL, [&] { return StrNAppendSafe(Field, u"z", 1); });
  ExpectRefused(EFI_BAD_BUFFER_SIZE, [&] { return StrAppendSafe(std::span(Field).first(5), u""); });
  ExpectRefused(EFI_ACCESS_DENIED, [&] { return StrCopySafe(Field, &Field[3]); });
  ExpectRefused(EFI_INVALID_PARAMETER, [&] { return StrCopySafe(Field, nullptr); });
  EXPECT_OK(StrCopySafe(std::span(Field).first(3), &Field[3]));

  std::array<CHAR8, 3> Bytes;
  EXPECT_OK(StrToAsciiSafe(u"\x141z", Bytes));
  EXPECT_EQ(TextIn(Bytes), "Az");
  EXPECT_EQ(StrCompare(u"\xFFFF", u"\x01"), 65534);
  EXPECT_EQ(StrNCompare(u"ab", u"a", 2), u'b');
}

TEST_F(TextTest, AsciiTextIsAppendedOnlyWhereItFits) {
  std::array<CHAR8, 5> Text{"ab"};
  EXPECT_OK(AsciiStrAppendSafe(Text, "c"));
  ExpectAssertion([&] { EXPECT_EQ(AsciiStrAppendSafe(Text, "de"), EFI_BUFFER_TOO_SMALL); });
  ExpectAssertion([&] { EXPECT_EQ(AsciiStrAppendSafe(Text, &Text[2]), EFI_ACCESS_DENIED); });
  ExpectAssertion([&] { EXPECT_EQ(AsciiStrAppendSafe({Text.data(), 3}, ""), EFI_BAD_BUFFER_SIZE); });
  ExpectAssertion([&] { EXPECT_EQ(AsciiStrAppendSafe({}, ""), EFI_INVALID_PARAMETER); });
  EXPECT_STREQ(Text.data(), "abc");
}

TEST_F(TextTest, LanguagesMatchByPrefixAndByFewerSubtags) {
  using enum LanguageForm;
  EXPECT_EQ(PickBestLanguage("en-US;fr-FR", Rfc4646, {"", "fr-CA-x"}), "fr-FR");
  EXPECT_EQ(PickBestLanguage(";en-US;fr-FR", Rfc4646, {"de-DE", "en-US;fr-FR"}), "en-US");
  EXPECT_EQ(PickBestLanguage("eng", Rfc4646, {"en-US"}), "eng");
  EXPECT_EQ(PickBestLanguage("engfra", Iso639, {"fr"}), "fra");
  EXPECT_FALSE(PickBestLanguage("engf", Iso639, {"", "fra"}));

  LanguageTable Table;
  EXPECT_OK(AddStringToTable("en", "en-US;en;fr", Table, u"Disk", Rfc4646));
  EXPECT_EQ(AddStringToTable("en-US", "en-US;en", Table, u"Again", Rfc4646), EFI_ALREADY_STARTED);
  EXPECT_EQ(AddStringToTable("deu", "engfra", Table, u"Platte", Iso639), EFI_UNSUPPORTED);
  EXPECT_EQ(Must(LookupStringByLanguage("eng", "fraeng", Table, Iso639)), u"Disk");
  EXPECT_EQ(StatusOf(LookupStringByLanguage("en", "en-US", Table, Rfc4646)), EFI_UNSUPPORTED);
}

}  // namespace
