/*
 * Checks fetching and updating of strings by number and language. Two message tables are joined
 * into one set of packages and published anew for each test, so updates don't carry over. Fetches
 * then go through the published handle, and the platform's language variable decides when the
 * asked language is not there.
 */
#include "hii/strings.h"

#include "hii/string_package.h"
#include "support/machine_test.h"

namespace {

namespace Msg {
MESSAGE_TABLE;
constexpr CHAR8 Page[] = {'a', '\n', 'b', '\n'};
MESSAGE(Help, 700, TextFile(Page));
MESSAGE(Continue, 2, u"Continue", u"Continuer");
}  // namespace Msg

namespace MoreMsg {
MESSAGE_TABLE;
MESSAGE(Reset, 9, u"Reset");
}  // namespace MoreMsg

// The third package is for programs rather than readers and takes its texts from the English
// member, so it holds Continue too.
constexpr std::array Languages{EnglishLanguage, FrenchLanguage,
                               PackageLanguage{"x-UEFI-ns", u"Keywords", &Message::English}};
constexpr auto Strings = StringPackages<Languages, Msg::Table, MoreMsg::Table>();

class HiiStringsTest : public MachineTest {
protected:
  void SetUp() override {
    ASSERT_OK(HiiServicesConstructor(gImageHandle, gST));
    mPublished = Must(HiiPublishPackages({1}, nullptr, {Strings}));
  }

  String Fetch(StringId Id, std::string_view Language = {}) {
    return Must(HiiFetchString(mPublished.Handle(), Id, Language));
  }

  HiiPackageList mPublished;
};

TEST_F(HiiStringsTest, AMessageComesInTheAskedLanguageElseThePlatformsElseTheFirst) {
  PutVariable(u"PlatformLang", EFI_GLOBAL_VARIABLE, {});
  EXPECT_EQ(Fetch(Msg::Continue, "de"), u"Continue");
  // The variable holds just the two letters, without a terminator.
  PutVariable(u"PlatformLang", EFI_GLOBAL_VARIABLE, {'f', 'r'});
  EXPECT_EQ(Fetch(Msg::Continue, "de"), u"Continuer");
  EXPECT_EQ(Fetch(Msg::Continue, "en-GB"), u"Continue");
  // Reset has no French text, so English is used although the platform asks for French.
  EXPECT_EQ(Fetch(MoreMsg::Reset), u"Reset");
  // Line feeds of the page come out as carriage return and line feed.
  EXPECT_EQ(Fetch(Msg::Help), u"a\r\nb\r\n");
  EXPECT_FALSE(HiiFetchString(mPublished.Handle(), StringId(8)));
}

TEST_F(HiiStringsTest, AnUpdateReachesEveryLanguageThatPeopleRead) {
  // An empty number asks for a new string, and the number given to it is returned.
  const StringId Made = Must(HiiUpdateString(mPublished.Handle(), {}, u"new"));
  EXPECT_EQ(Fetch(Made, "fr"), u"new");
  EXPECT_OK(HiiUpdateString(mPublished.Handle(), Msg::Continue, u"all"));
  // The order matters: the update without a language sets English and French alike, and this one
  // then changes French alone. The x-UEFI text keeps its old value through both.
  EXPECT_OK(HiiUpdateString(mPublished.Handle(), Msg::Continue, u"seul", "fr-FR"));
  EXPECT_EQ(Fetch(Msg::Continue, "en"), u"all");
  EXPECT_EQ(Fetch(Msg::Continue, "fr"), u"seul");
  EXPECT_EQ(Fetch(Msg::Continue, "x-UEFI"), u"Continue");
  // The array's count of four covers only itself, so there is no package to publish.
  EXPECT_FALSE(HiiPublishPackages({2}, nullptr, {Bytes{4, 0, 0, 0}}));
}

// Short texts are fetched in one call, and longer ones in two.
TEST_F(HiiStringsTest, ATextOfAnyLengthComesWhole) {
  // With the terminator, 95 characters take 96 places and 96 take 97, so these two lie on either
  // side of a limit. Zero covers the empty text.
  for (const UINTN Length : {0, 95, 96, 300}) {
    const String Text = Must(String::Copy(std::u16string(Length, u'x')));
    const StringId Made = Must(HiiUpdateString(mPublished.Handle(), {}, Text));
    EXPECT_EQ(Fetch(Made).View(), Text.View()) << Length;
  }
}

}  // namespace
