#include "setup_app/device_manager/device_manager.h"

#include "base/text_builder.h"
#include "hii/static_form.h"
#include "hii/string_package.h"
#include "setup_app/device_manager/mac_addresses.h"

namespace setup {
namespace {

constexpr EFI_GUID gDeviceManagerFormSetGuid = "3EBFA8E6-511D-4B5B-A95F-FB38260F1C27"_guid;
constexpr EFI_GUID gDeviceManagerVendorDpGuid = "102579A0-3686-466E-ACD8-80C087044F4A"_guid;

namespace Msg {
MESSAGE_TABLE;
MESSAGE(Title, 2, u"Device Manager");
MESSAGE(Help, 3, u"This selection will take you to the Device Manager");
MESSAGE(Heading, 4, u"Devices List");
MESSAGE(Missing, 5, u"Missing String");
MESSAGE(Blank, 6, u"");
MESSAGE(ExitHint, 7, u"Press ESC to exit.");
MESSAGE(DeviceTitle, 8, u"Network Device");
MESSAGE(DeviceHeading, 9, u"Network Device");
MESSAGE(ListHelp, 10, u"Select the network device according the MAC address");
MESSAGE(ListTitle, 11, u"Network Device List");
MESSAGE(ListHeading, 12, u"Network Device List");
MESSAGE(DeviceHelp, 13, u"Network Device");
}  // namespace Msg

constexpr auto Strings = StringPackages<EnglishAndFrench, Msg::Table>();

constexpr FormRegion MainPage{.Form = 0x1000, .StartLabel = 0x1100};
constexpr FormRegion ListPage{.Form = 0x1001, .StartLabel = 0x1101};
constexpr FormRegion DevicePage{.Form = 0x1002, .StartLabel = 0x1102};

constexpr EFI_QUESTION_ID FirstAddressQuestion = 0x2000;
constexpr EFI_QUESTION_ID NetworkListQuestion = 0x3FFF;
constexpr EFI_QUESTION_ID FirstFormSetQuestion = 0x4000;

// clang-format off
constexpr auto Forms = FormPackage([] {
  using namespace ifr;
  const OpCodes Footer{Subtitle(Msg::Blank), Subtitle(Msg::ExitHint)};
  return FormSet({gDeviceManagerFormSetGuid, Msg::Title, Msg::Help, gFrontPageClassGuid}, {
      DefaultStores(),
      Form(MainPage.Form, Msg::Title,
           {Subtitle(Msg::Heading), Region(MainPage.StartLabel), Subtitle(Msg::Blank), Footer}),
      Form(ListPage.Form, Msg::ListTitle,
           {Subtitle(Msg::ListHeading), Region(ListPage.StartLabel), Footer}),
      Form(DevicePage.Form, Msg::DeviceTitle,
           {Subtitle(Msg::DeviceHeading), Region(DevicePage.StartLabel), Footer}),
  });
});
// clang-format on
static_assert(Forms.size() == 301);

struct DriverFormSet {
  FORM_SET_LINK Link;
  EFI_QUESTION_ID Question;
  Vector<String> Addresses;  // of the network devices that it belongs to
};

Result<Vector<DriverFormSet>> FindDriverFormSets() {
  const Vector<EFI_HII_HANDLE> Lists = TRY(HiiCollectPackageListHandles());
  Vector<DriverFormSet> Found;
  for (UINTN Position = 0; Position < Lists.size(); ++Position) {
    const EFI_HII_HANDLE List = Lists[Position];
    for (const FORM_SET_LINK& Link : TRY(FindFormSetsOfClass(List, EFI_HII_PLATFORM_SETUP_FORMSET_GUID))) {
      TRY(Found.Append({Link, NthQuestion(FirstFormSetQuestion, Position), TRY(DmMacAddressesOf(List))}));
    }
  }
  return Found;
}

}  // namespace

DeviceManager::DeviceManager() : Menu(this, gDeviceManagerFormSetGuid) {}

EFI_STATUS DeviceManager::DeviceManagerConstructor() {
  TRY(PublishFormSet(gDeviceManagerVendorDpGuid, Forms, Strings));
  mDeviceTitle = TRY(HiiFetchString(HiiHandle(), Msg::DeviceTitle));
  return FillRegion(MainPage, [this](HII_OPCODE_BUFFER& Body) { return BuildMainPage(Body); });
}

EFI_STATUS DeviceManager::Callback(const QuestionEvent& Event) {
  if (Event.Action != EFI_BROWSER_ACTION_CHANGING) {
    return EFI_UNSUPPORTED;
  }
  if (!Event.HasValueAndRequest()) {
    return EFI_INVALID_PARAMETER;
  }
  if (Event.Question == NetworkListQuestion) {
    return FillRegion(ListPage, [this](HII_OPCODE_BUFFER& Body) { return BuildNetworkListPage(Body); });
  }
  if (const auto Position = PositionOfQuestion(Event.Question, FirstAddressQuestion, mMacDeviceList.size())) {
    return FillRegion(DevicePage, [&](HII_OPCODE_BUFFER& Body) {
      return BuildNetworkDevicePage(Body, mMacDeviceList[*Position]);
    });
  }
  return EFI_SUCCESS;
}

EFI_STATUS DeviceManager::BuildMainPage(HII_OPCODE_BUFFER& Body) {
  mMainStrings.Restart(HiiHandle());
  bool HasNetworkEntry = false;
  for (const DriverFormSet& FormSet : TRY(FindDriverFormSets())) {
    if (FormSet.Addresses.empty()) {
      TRY(AppendFormSetGoto({Body, mMainStrings, Msg::Missing, Msg::Blank}, FormSet.Link, FormSet.Question));
    } else if (!std::exchange(HasNetworkEntry, true)) {
      HiiAppendGotoOpCode(Body, Interactive(NetworkListQuestion, Msg::ListTitle, Msg::ListHelp),
                          ListPage.Form);
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS DeviceManager::BuildNetworkListPage(HII_OPCODE_BUFFER& Body) {
  mListStrings.Restart(HiiHandle());
  mMacDeviceList.Clear();
  for (DriverFormSet& FormSet : TRY(FindDriverFormSets())) {
    for (String& Address : FormSet.Addresses) {
      if (!Contains(mMacDeviceList, Address)) {
        const EFI_QUESTION_ID Question = NthQuestion(FirstAddressQuestion, mMacDeviceList.size());
        const StringId Prompt = TRY(mListStrings.Add(Address));
        HiiAppendGotoOpCode(Body, Interactive(Question, Prompt, Msg::DeviceHelp), DevicePage.Form);
        TRY(mMacDeviceList.Append(std::move(Address)));
      }
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS DeviceManager::BuildNetworkDevicePage(HII_OPCODE_BUFFER& Body, const String& Address) {
  TRY(HiiUpdateString(HiiHandle(), Msg::DeviceTitle, TRY(FormatString(u"%s %s", mDeviceTitle, Address))));
  mDeviceStrings.Restart(HiiHandle());
  for (const DriverFormSet& FormSet : TRY(FindDriverFormSets())) {
    if (Contains(FormSet.Addresses, Address)) {
      TRY(AppendFormSetGoto({Body, mDeviceStrings, Msg::Missing, Msg::Blank}, FormSet.Link,
                            FormSet.Question));
    }
  }
  return EFI_SUCCESS;
}

}  // namespace setup
