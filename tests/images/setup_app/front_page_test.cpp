// The start of the application, its front page, and the lists of other drivers' form sets.
#include "hii/form_set.h"
#include "hii/package_view.h"
#include "hii/static_form.h"
#include "hii/string_package.h"
#include "setup_app/common/form_set_links.h"
#include "setup_fixture.h"
#include "support/hex.h"
#include "support/stand_in.h"
#include "uefi/form_browser.h"
#include "uefi/pci.h"
#include "uefi/smbios.h"
#include "uefi/splash_logo.h"

namespace {

using namespace std::string_literals;

struct FakeSmbios : EFI_SMBIOS_PROTOCOL {
  FakeSmbios() : EFI_SMBIOS_PROTOCOL{} {
    GetNext = [](const EFI_SMBIOS_PROTOCOL* This, EFI_SMBIOS_HANDLE* Handle, const EFI_SMBIOS_TYPE*,
                 const EFI_SMBIOS_TABLE_HEADER** Record, EFI_HANDLE*) {
      const auto& All = static_cast<const FakeSmbios*>(This)->Records;
      *Handle = *Handle == SMBIOS_HANDLE_PI_RESERVED ? 0 : *Handle + 1;
      if (*Handle == All.size()) {
        return EFI_NOT_FOUND;
      }
      *Record = reinterpret_cast<const EFI_SMBIOS_TABLE_HEADER*>(All[*Handle].data());
      return EFI_SUCCESS;
    };
  }

  // Each field is an offset and its bytes.
  void Add(UINT8 Type, UINT8 Length, std::map<UINTN, Bytes> Fields, const std::string& Strings = {}) {
    Bytes& Record = Records.emplace_back(Bytes{Type, Length});
    Record.resize(Length);
    for (const auto& [Offset, Value] : Fields) {
      std::ranges::copy(Value, Record.begin() + Offset);
    }
    std::ranges::copy(Strings + "\0\0"s, std::back_inserter(Record));
  }

  std::vector<Bytes> Records;
};

namespace Msg {
MESSAGE_TABLE;
MESSAGE(Title, 2, u"A driver's page");
MESSAGE(Inside, 3, u"Inside the driver");
}  // namespace Msg

constexpr EFI_GUID DriverGuid = "11111111-2222-3333-4444-555555555555"_guid;
constexpr auto Strings = StringPackages<EnglishOnly, Msg::Table>();

// Its help is a string that does not exist.
template <EFI_GUID Class>
constexpr auto FormsOfClass = FormPackage(
    [] { return ifr::FormSet({DriverGuid, Msg::Title, StringId(9), Class}, ifr::Form(1, Msg::Inside, {})); });

class FrontPageTest : public SetupTest {
public:
  template <EFI_GUID Class = EFI_HII_PLATFORM_SETUP_FORMSET_GUID>
  void PublishOn(EFI_HANDLE Device) {
    Must(HiiPublishPackages(DriverGuid, Device, {FormsOfClass<Class>, Strings})).Release();
  }

  FakeSmbios Smbios;
};

TEST_F(FrontPageTest, ListsTheMenusAndContinuesOrResets) {
  Open();
  EXPECT_TRUE(Lists({"Select Language", "Device Manager", "Boot Manager", Maintenance, "Continue", "Reset"}));
  EXPECT_THAT(Page(), Not(ContainsRegex("File Explorer|WARNING")));
  Choose({"Continue"});
  EXPECT_EQ(Finish(), EFI_SUCCESS);

  Open();
  ExpectStop(StopReason::Reset, [&] { Choose({"Reset"}); });
  ForgetLeaks();
}

TEST_F(FrontPageTest, ReportsItsProgressAndClearsTheLogo) {
  static SPLASH_LOGO_PROTOCOL Logo{[](auto...) {
    OnReport({});
    return EFI_SUCCESS;
  }};
  InstallStandIn(Logo);
  InstallStandIn(*gStatusCodeProtocol);
  Open();
  std::vector<UINT32> Codes;
  std::ranges::transform(Reports, std::back_inserter(Codes), &Report::Value);
  EXPECT_EQ(Codes, (std::vector<UINT32>{0x03050007, 0, 0x03050006}));
}

TEST_F(FrontPageTest, EndsQuietlyWithoutABrowser) {
  const EFI_HANDLE Handle = Must(HandlesWith<EFI_FORM_BROWSER2_PROTOCOL>()).front();
  auto* Browser = Must(ProtocolOn<EFI_FORM_BROWSER2_PROTOCOL>(Handle));
  EXPECT_OK(gBS->UninstallProtocolInterface(Handle, &Browser->Guid, Browser));
  EXPECT_EQ(RunImage("SetupApp"), EFI_SUCCESS);
  Machine().Install(Handle, *Browser);
}

TEST_F(FrontPageTest, TheBannerDescribesTheMachine) {
  TestKeyUsed = true;
  Smbios.Add(0, 0x12, {{0x05, {1}}}, "1.0");
  Smbios.Add(1, 0x08, {{0x05, {3}}}, "Maker\0Board"s);
  Smbios.Add(4, 0x10, {});
  Smbios.Add(4, 0x1A, {{0x10, {1}}}, "Empty socket");
  Smbios.Add(4, 0x1A, {{0x10, {2}}, {0x16, Hex("02 08 41")}}, "Maker\0Fast core"s);
  Smbios.Add(4, 0x1A, {{0x10, {1}}, {0x18, {0x41}}}, "Later core");
  Smbios.Add(19, 0x0F, {{0x08, Hex("ff ff 3f 00")}});
  Smbios.Add(19, 0x1F, {{0x04, Hex("ff ff ff ff")}, {0x17, Hex("ff ff ff 3f")}});
  Smbios.Add(19, 0x0F, {{0x04, Hex("ff ff ff ff")}});
  InstallStandIn<EFI_SMBIOS_PROTOCOL>(Smbios);
  Open();
  EXPECT_TRUE(Lists({"Missing String\n", "Fast core", "2.05 GHz\n", "Alpha", "5120 MB RAM\n",
                     "WARNING: Test key detected."}));
}

TEST_F(FrontPageTest, TheLanguageChangesOnlyWhenItIsStored) {
  Open();
  Choose({"Select Language"});
  EXPECT_TRUE(Lists({"Standard English", "Standard Français", " English", " Français"}));
  FailNth(Fault::VariableWrite, 1);
  Type("{Down*3}{Enter}");
  EXPECT_TRUE(Lists({"Select Language", "<Standard English>"}));

  Type("{Enter}{Down*3}{Enter}");
  EXPECT_EQ(VariableData(u"PlatformLang"), ToBytes("fr-FR"));
  EXPECT_TRUE(Lists({"Choisir la Langue", "<Français>", "Continuer"}));
  Choose({"Boot Manager"});
  EXPECT_THAT(Page(), HasSubstr("le Menu d'Option de Botte"));
  Leave();

  PutGlobal(u"PlatformLangCodes", {'d', 'e', ';', 'f', 'r', '-', 'F', 'R'});
  Open();
  Choose({"<Français>"});
  EXPECT_THAT(Page(), ContainsRegex("│ de +│"));
}

TEST_F(FrontPageTest, EachMenuListsTheFormSetsOfItsClass) {
  PublishOn<"E58809F8-FBC1-48E2-883A-A30FDC4B441E"_guid>(AddDevice("Pci(1,0)"));
  PublishOn<"B2DEDC91-D59F-48D2-898A-12490C74A4E0"_guid>(AddDevice("Pci(2,0)"));
  PublishOn(AddDevice("Pci(3,0)"));
  Open();
  for (const std::string_view Menu : {Maintenance, std::string_view("Device Manager"), std::string_view()}) {
    if (!Menu.empty()) {
      Choose({Menu});
    }
    Choose({"A driver's page"});
    EXPECT_THAT(Page(), HasSubstr("Inside the driver"));
    Type("{Esc}");
    EXPECT_THAT(Page(), HasSubstr("Missing String"));
    EXPECT_THAT(Page(), Not(ContainsRegex("page(.|\n)*A driver's page")));
    Type("{Esc}");
  }
}

TEST_F(FrontPageTest, AHandlerMayRenameALinkAndSetItApart) {
  PublishOn(AddDevice("Pci(1,0)"));
  PublishOn(AddDevice("Pci(2,0)"));
  const HiiPackageList Own = Must(HiiPublishPackages(DriverGuid, gImageHandle, {Strings}));
  setup::PageStrings Texts;
  Texts.Restart(Own.Handle());
  HII_OPCODE_BUFFER Body;
  int Calls = 0;
  const auto RenameFirst = [&](ZStringView Name) -> std::optional<setup::SpecialEntry> {
    if (++Calls > 1) {
      return std::nullopt;
    }
    return setup::SpecialEntry{Must(String::Join({Name, u"!"})), true};
  };
  ASSERT_OK(setup::AddFormSetsOfClass({Body, Texts, Msg::Inside, Msg::Inside},
                                      EFI_HII_PLATFORM_SETUP_FORMSET_GUID, 1, RenameFirst));

  std::string Shown;
  for (const OpCodeView OpCode : Must(OpCodeSequence::Parse(Must(Body.Bytes())))) {
    Shown +=
        OpCode.Code() == EFI_IFR_SUBTITLE_OP
            ? "|"
            : host::ToUtf8(Must(HiiFetchString(Own.Handle(), StringId(OpCode.Statement().Prompt))).View());
  }
  EXPECT_EQ(Shown, "A driver's page!|A driver's page");
}

TEST_F(FrontPageTest, NetworkDevicesAreGatheredByAddress) {
  PublishOn(AddDevice("Pci(1,0)/MAC(001122AABBCC,1)/Vlan(5)"));
  PublishOn(AddDevice("Pci(1,0)/MAC(001122AABBCC,1)/Vlan(5)/Ctrl(1)"));
  static int PciIo;
  const EFI_HANDLE TwoPorts = Machine().Install(AddDevice("Pci(2,0)"), EFI_PCI_IO_PROTOCOL::Guid, &PciIo);
  PublishOn(TwoPorts);
  std::vector<OpenedProtocol<EFI_PCI_IO_PROTOCOL>> Ports;
  for (const char* Path : {"Pci(2,0)/MAC(000000000001,1)", "Pci(2,0)/MAC(000000000002,0)"}) {
    Ports.push_back(Must(OpenedProtocol<EFI_PCI_IO_PROTOCOL>::Open(TwoPorts, gImageHandle, AddDevice(Path),
                                                                   EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER)));
  }
  Open();
  Choose({"Device Manager"});
  EXPECT_THAT(Page(), Not(HasSubstr("A driver's page")));
  Choose({"Network Device List"});
  EXPECT_TRUE(Lists({"MAC:00:11:22:AA:BB:CC\\0005", "MAC:00:00:00:00:00:01", "MAC:00:00:00:00:00:02"}));
  EXPECT_THAT(Page(), Not(ContainsRegex("AA:BB(.|\n)*AA:BB")));

  Choose({"AA:BB:CC"});
  EXPECT_TRUE(Lists({"Network Device MAC:00:11:22:AA:BB:CC\\0005", "A driver's page", "A driver's page"}));
  Type("{Esc}");
  Choose({"00:00:02"});
  EXPECT_TRUE(Lists({" Network Device MAC:00:00:00:00:00:02 ", "A driver's page"}));
  EXPECT_THAT(Page(), Not(ContainsRegex("page(.|\n)*A driver's page")));
}

TEST_F(FrontPageTest, NoFailedAllocationAtTheStartStopsTheMachineOrLosesAnOption) {
  PutFourOptions();
  Open();
  Leave();
  for (UINTN Nth = 1, IsDone = false; !IsDone && !HasFailure(); ++Nth) {
    const EFI_HANDLE Image = Load("SetupApp");
    FailNth(Fault::Allocation, Nth);
    EFI_STATUS Status = EFI_SUCCESS;
    Start([&] { Status = gBS->StartImage(Image, nullptr, nullptr); });
    IsDone = !FaultFired();
    StopFailing();
    EXPECT_TRUE(IsRunning() || IsError(Status)) << Nth;
    Leave();
    EXPECT_EQ(Order(), (Numbers{1, 9, 2, 3})) << Nth;
  }
}

}  // namespace
