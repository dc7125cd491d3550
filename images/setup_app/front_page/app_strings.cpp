#include "setup_app/front_page/app_strings.h"

#include "hii/string_package.h"

namespace setup {
namespace {

constexpr EFI_GUID gSetupAppStringsGuid = "136A3048-752A-4BF6-A757-0936119538ED"_guid;

// The last two only give their codes a name in the choice of language.
constexpr std::array Languages{EnglishLanguage, FrenchLanguage,
                               PackageLanguage{"en", u"Standard English", nullptr},
                               PackageLanguage{"fr", u"Standard Français", nullptr}};

constexpr auto Strings = StringPackages<Languages, AppMsg::Table>();
static_assert(Strings.size() == 1060);

}  // namespace

ByteSpan AppStringBlob() { return Strings; }

Result<HiiPackageList> PublishAppStrings() {
  return HiiPublishPackages(gSetupAppStringsGuid, gImageHandle, {Strings});
}

}  // namespace setup
