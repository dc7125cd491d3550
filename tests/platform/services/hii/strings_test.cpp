#include <map>

#include "hii_fixture.h"

namespace hii_test {
namespace {

using HiiStrings = HiiTest;

TEST_F(HiiStrings, EveryKindOfBlockIsReadAndSurvivesAChangeAndAnExport) {
  const Bytes Font{0x31, 0x40, 6, 0, 0xAB, 0xCD};
  const Bytes Blocks = Font + Bytes{0x10} + Ascii("caf\xE9") + Bytes{0x11, 7} + Ascii("two") +  //
                       Bytes{0x12, 2, 0} + Ascii("three") + Ascii("") +                         //
                       Bytes{0x13, 7, 1, 0} + Ascii("five") + Bytes{0x22, 1} +                  //
                       Block(u"\u0100\u4E00") + Bytes{0x30, 0x50, 3} +                          //
                       Bytes{0x15, 7} + Ucs2(u"eight") + Bytes{0x32, 0x50, 7, 0, 0, 0, 0x14} +  //
                       Bytes{0x16, 2, 0} + Ucs2(u"nine") + Ucs2(u"ten") +                       //
                       Bytes{0x17, 7, 1, 0} + Ucs2(u"eleven") +                                 //
                       Bytes{0x21, 0, 1} + Bytes{0x20, 2, 0};
  std::map<EFI_STRING_ID, std::u16string> Expected{
      {1, u"caf\u00E9"}, {2, u"two"},  {3, u"three"}, {4, u""},        {5, u"five"}, {7, u"\u0100\u4E00"},
      {8, u"eight"},     {9, u"nine"}, {10, u"ten"},  {11, u"eleven"}, {268, u"two"}};
  const auto Contents = [&](EFI_HII_HANDLE Handle) {
    decltype(Expected) Found;
    for (EFI_STRING_ID Id = 0; Id < 300; ++Id) {
      if (const auto Text = Get(Handle, Id)) {
        Found[Id] = *Text;
      }
    }
    return Found;
  };
  const EFI_HII_HANDLE Handle = Add(ListOf(StringPackage("en-US", Blocks)));
  EXPECT_EQ(Contents(Handle), Expected);

  for (const auto& [Id, Text] : decltype(Expected){{2, u"\u03A9"}, {9, u""}, {100, u"was skipped"}}) {
    ASSERT_EQ(Strings->SetString(Strings, Handle, Id, "en-US", Text.c_str(), nullptr), EFI_SUCCESS);
    Expected[Id] = Text;
  }
  EXPECT_EQ(Contents(Handle), Expected);

  const Bytes Exported = Export(Handle);
  EXPECT_EQ(Contents(Add(Exported)), Expected);
  EXPECT_TRUE(std::ranges::search(Exported, Font));
}

TEST_F(HiiStrings, ANewIdIsFreeInEveryLanguage) {
  const EFI_HII_HANDLE Handle = Add(ListOf(StringPackage("en-US", Block(u"English")) +
                                           StringPackage("fr-FR", Block(u"French") + Block(u"deux"))));
  EFI_STRING_ID Id = 0;
  ASSERT_EQ(Strings->NewString(Strings, Handle, &Id, "en-US", nullptr, u"three", nullptr), EFI_SUCCESS);
  EXPECT_EQ(Id, 3);
  EXPECT_EQ(StatusOf(Get(Handle, 3, "fr-FR")), EFI_INVALID_LANGUAGE);
  EXPECT_EQ(StatusOf(Get(Handle, 4, "fr-FR")), EFI_NOT_FOUND);

  EXPECT_EQ(Strings->SetString(Strings, Handle, 3, "fr-FR", u"trois", nullptr), EFI_SUCCESS);
  EXPECT_EQ(Strings->SetString(Strings, Handle, 4, "fr-FR", u"x", nullptr), EFI_NOT_FOUND);
  EXPECT_EQ(Strings->SetString(Strings, Handle, 0, "fr-FR", u"x", nullptr), EFI_NOT_FOUND);
  EXPECT_EQ(Strings->SetString(Strings, Handle, 3, "de", u"x", nullptr), EFI_NOT_FOUND);
  EXPECT_EQ(Get(Handle, 3), u"three");
  EXPECT_EQ(Get(Handle, 3, "FR-fr"), u"trois");
}

TEST_F(HiiStrings, IdsRunOutInsteadOfWrapping) {
  const EFI_HII_HANDLE Handle = Add(ListOf(StringPackage("en-US", {0x21, 0xFE, 0xFF})));
  EFI_STRING_ID Id = 0;
  EXPECT_EQ(Strings->NewString(Strings, Handle, &Id, "en-US", nullptr, u"last", nullptr), EFI_SUCCESS);
  EXPECT_EQ(Strings->NewString(Strings, Handle, &Id, "en-US", nullptr, u"over", nullptr),
            EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(Get(Add(Export(Handle)), 0xFFFF), u"last");
}

TEST_F(HiiStrings, ListsLanguagesAndAddsOneThatHasAName) {
  const EFI_HII_HANDLE Handle = Add(ListOf(StringPackage("en-US;en;en-GB", Block(u"English"))));
  EFI_STRING_ID Id = 0;
  EXPECT_EQ(Strings->NewString(Strings, Handle, &Id, "de", nullptr, u"zwei", nullptr), EFI_INVALID_PARAMETER);
  ASSERT_EQ(Strings->NewString(Strings, Handle, &Id, "de", u"Deutsch", u"zwei", nullptr), EFI_SUCCESS);
  EXPECT_EQ(Get(Handle, 1, "de"), u"Deutsch");
  EXPECT_EQ(Get(Handle, Id, "de"), u"zwei");

  char Languages[9] = "intact";
  UINTN Size = 8;
  EXPECT_EQ(Strings->GetLanguages(Strings, Handle, Languages, &Size), EFI_BUFFER_TOO_SMALL);
  EXPECT_STREQ(Languages, "intact");
  ASSERT_EQ(Size, 9u);
  EXPECT_EQ(Strings->GetLanguages(Strings, Handle, Languages, &Size), EFI_SUCCESS);
  EXPECT_STREQ(Languages, "en-US;de");
  EXPECT_EQ(Strings->GetSecondaryLanguages(Strings, Handle, "en-US", Languages, &Size), EFI_SUCCESS);
  EXPECT_STREQ(Languages, "en;en-GB");
}

}  // namespace
}  // namespace hii_test
