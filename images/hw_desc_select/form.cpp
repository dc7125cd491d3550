#include "hw_desc_select/form.h"

#include "firmware/description_preference.h"
#include "hii/form_set.h"
#include "hii/static_form.h"
#include "hii/string_package.h"

namespace {

namespace Msg {
MESSAGE_TABLE;
MESSAGE(FormSetTitle, 2, u"O/S Hardware Description Selection");
MESSAGE(FormSetHelp, 3, u"Press <Enter> to choose between ACPI and DT hardware descriptions.");
MESSAGE(FormTitle, 4, u"O/S Hardware Description Selection");
MESSAGE(Blank, 5, u"");
MESSAGE(Prompt, 6, u"O/S Hardware Description");
MESSAGE(Help, 7, u"Select the hardware description that will be exposed to the O/S.");
MESSAGE(DeviceTree, 8, u"Device Tree");
MESSAGE(Acpi, 9, u"ACPI");
}  // namespace Msg

constexpr auto Strings = StringPackages<EnglishOnly, Msg::Table>();

constexpr EFI_FORM_ID FormId = 0x1000;

constexpr ifr::FormSetHeading Heading{gHwDescSelectFormSetGuid, Msg::FormSetTitle, Msg::FormSetHelp,
                                      EFI_HII_PLATFORM_SETUP_FORMSET_GUID};
constexpr ifr::Storage Stored{1, gHwDescSelectFormSetGuid, PreferenceVariable, sizeof(DT_ACPI_PREF_DATA)};
constexpr IfrQuestion Choice{.Id = 1,
                             .Prompt = Msg::Prompt,
                             .Help = Msg::Help,
                             .Flags = EFI_IFR_FLAG_CALLBACK | EFI_IFR_FLAG_RESET_REQUIRED,
                             .VarStore = Stored.Id,
                             .Offset = offsetof(DT_ACPI_PREF_DATA, Preference)};

// clang-format off
constexpr auto Forms = FormPackage([] {
  using namespace ifr;
  return FormSet(Heading, {
      DefaultStores(),
      EfiVarStore(Stored, PreferenceAttributes),
      Form(FormId, Msg::FormTitle, {
          OneOf(Choice, EFI_IFR_NUMERIC_SIZE_1 | EFI_IFR_DISPLAY_UINT_DEC, {
              {Msg::DeviceTree, std::to_underlying(Description::DeviceTree), EFI_IFR_OPTION_DEFAULT},
              {Msg::Acpi, std::to_underlying(Description::Acpi)},
          }),
          Subtitle(Msg::Blank),
      }),
  });
});
// clang-format on

constinit PublishedFormSet gFormSet;

}  // namespace

EFI_STATUS InstallHwDescSelectForm() {
  gFormSet = TRY(PublishedFormSet::Publish(gHwDescSelectFormSetGuid, nullptr, gHwDescSelectFormSetGuid,
                                           {Strings, Forms}));
  return EFI_SUCCESS;
}
