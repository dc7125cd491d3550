#include <gmock/gmock.h>

#include "hii/config_string.h"
#include "hii/strings.h"
#include "stack_fixture.h"
#include "support/stand_in.h"
#include "uefi/form_browser.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using List = std::vector<Ip>;

constexpr EFI_GUID FormSetGuid = "9B942747-154E-4D29-A436-BF7100C8B53B"_guid;

struct Fields {
  UINT8 Configure = 1;
  UINT8 Dhcp = 0;
  std::u16string Address = u"10.0.2.15";
  std::u16string Mask = u"255.255.255.0";
  std::u16string Gateway = u"10.0.2.2";
  std::u16string Dns;

  // Two flag bytes and then fixed-width UTF-16 fields, 2 + (3 * 16 + 255) * 2 = 608 bytes.
  // Resizing pads with zeros, so a text that fills its field has no terminator.
  Bytes Block() const {
    Bytes All{Configure, Dhcp};
    for (auto [Text, Length] : {std::pair{Address, 16}, {Mask, 16}, {Gateway, 16}, {Dns, 255}}) {
      Text.resize(Length);
      All = All + BytesOf(Text);
    }
    return All;
  }
};

class FormTest : public StackTest {
protected:
  void SetUp() override {
    StackTest::SetUp();
    ASSERT_OK(HiiServicesConstructor(gImageHandle, gST));
    mHandle = Must(HandlesWith<EFI_HII_CONFIG_ACCESS_PROTOCOL>()).back();
    Access = Must(ProtocolOn<EFI_HII_CONFIG_ACCESS_PROTOCOL>(mHandle));
    // The header names the driver's handle, so the handle must be found first.
    Header = Must(HiiBuildConfigHeader(&FormSetGuid, u"IP4_CONFIG2_IFR_NVDATA", mHandle)).c_str();
  }

  std::u16string ConfigOf(const Bytes& Block) {
    return Must(HiiBlockToConfigResponse(Must(HiiWholeBlockRequest(Header, Block.size())), Block)).c_str();
  }

  // A null request asks for the whole block. The driver allocates the answer, and Adopt takes over
  // its release.
  Result<std::u16string> Extract(const CHAR16* Request = nullptr) {
    CHAR16* Results = nullptr;
    TRY(Access->ExtractConfig(Access, Request, &Progress, &Results));
    return String::Adopt(Results).c_str();
  }

  EFI_STATUS Route(const Bytes& Block) {
    return Access->RouteConfig(Access, ConfigOf(Block).c_str(), &Progress);
  }

  // Runs Act with a key ready for a pop-up, and gives the pop-up's text.
  std::string PopUpOf(const Code& Act) {
    TakeOutput();
    Type("{Enter}");
    Act();
    // Drops the key if no pop-up took it, so that it cannot answer a later one.
    Ignore(gST->ConIn->Reset(gST->ConIn, false));
    const std::string Shown = TakeOutput();
    const UINTN Start = Shown.find("Invalid");
    // An empty result means that no pop-up appeared.
    return Start == Shown.npos ? "" : Shown.substr(Start, Shown.find('!') + 1 - Start);
  }

  // As the browser does it, with this as its working copy.
  EFI_STATUS Change(EFI_QUESTION_ID Question, const Fields& Now) {
    // Static, since the callback below is a plain function pointer and cannot capture. The text
    // goes without the header and the & after it.
    static std::u16string Copy;
    Copy = ConfigOf(Now.Block()).substr(Header.size() + 1);
    static EFI_FORM_BROWSER2_PROTOCOL Fake{
        .BrowserCallback = [](auto*, UINTN* Size, CHAR16* Data, BOOLEAN, auto*, auto*) {
          const UINTN Needed = (Copy.size() + 1) * sizeof(CHAR16);
          // Reports the needed size in either case and compares it with the size the caller gave.
          if (std::exchange(*Size, Needed) < Needed) {
            return EFI_BUFFER_TOO_SMALL;
          }
          CopyMem(Data, Copy.c_str(), Needed);
          return EFI_SUCCESS;
        }};
    InstallStandIn(Fake);
    return Access->Callback(Access, EFI_BROWSER_ACTION_CHANGED, Question, 0, nullptr, &Requested);
  }

  EFI_HII_CONFIG_ACCESS_PROTOCOL* Access = nullptr;
  std::u16string Header;
  const CHAR16* Progress = nullptr;
  EFI_BROWSER_ACTION_REQUEST Requested = EFI_BROWSER_ACTION_REQUEST_NONE;

private:
  EFI_HANDLE mHandle = nullptr;
};

TEST_F(FormTest, ItShowsTheConfigurationInForce) {
  // An interface without an address shows 608 zero bytes, with the Configure flag off too.
  EXPECT_EQ(Extract(), ConfigOf(Bytes(608)));
  ASSERT_OK(SetAddress());
  EXPECT_EQ(Extract(), ConfigOf(Fields{.Gateway = u""}.Block()));

  ASSERT_OK(SetGateways({Peer, {10, 0, 2, 3}}));
  List Servers;
  std::u16string Fitting;
  // Each server takes 15 characters and a space. Fifteen of them make 15 * 16 - 1 = 239
  // characters; a sixteenth would make 255 and leave the field no terminator, so the list ends at
  // 192.168.100.114. Of the two gateways only the first is shown.
  for (UINT8 Last = 100; Last < 120; ++Last) {
    Servers.push_back({192, 168, 100, Last});
    Fitting += Last < 115 ? u"192.168.100.1" +
                                std::u16string{CHAR16(u'0' + Last / 10 % 10), CHAR16(u'0' + Last % 10), u' '}
                          : u"";
  }
  Fitting.pop_back();
  ASSERT_OK(SetDns(Servers));
  EXPECT_EQ(Extract(), ConfigOf(Fields{.Dns = Fitting}.Block()));

  Link->JoinUserNetwork();
  ASSERT_OK(SetPolicy(Ip4Config2PolicyDhcp));
  Flow();
  // Under DHCP the text fields stay empty, even with a lease in force.
  EXPECT_EQ(Extract(), ConfigOf(Fields{1, 1, u"", u"", u""}.Block()));
}

TEST_F(FormTest, ItAnswersOnlyForItsOwnVarStore) {
  ASSERT_OK(SetAddress());
  EXPECT_EQ(Extract(Header.c_str()), Extract());
  EXPECT_EQ(Progress, nullptr);
  // The bytes are 01 00, Configure on and DHCP off, and they are written as one number with the
  // high byte first.
  EXPECT_EQ(Extract((Header + u"&OFFSET=0&WIDTH=2").c_str()), Header + u"&OFFSET=0&WIDTH=2&VALUE=0001");

  const CHAR16* Other = u"GUID=00&NAME=0041&PATH=00&OFFSET=0&WIDTH=1&VALUE=01";
  EXPECT_EQ(StatusOf(Extract(Other)), EFI_NOT_FOUND);
  EXPECT_EQ(Access->RouteConfig(Access, Other, &Progress), EFI_NOT_FOUND);
  // Progress points at the start of the string, as nothing of it was taken.
  EXPECT_EQ(Progress, Other);
  EXPECT_EQ(Route(Fields().Block() + Bytes(1)), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Access->Callback(Access, EFI_BROWSER_ACTION_CHANGING, 258, 0, nullptr, &Requested),
            EFI_UNSUPPORTED);
}

TEST_F(FormTest, SavingAppliesTheFields) {
  ASSERT_OK(Route(Fields{.Configure = 0}.Block()));
  EXPECT_EQ(Info().StationAddress, Ip{});
  // With DHCP chosen the address text is not even parsed.
  ASSERT_OK(Route(Fields{.Dhcp = 1, .Address = u"rubbish"}.Block()));
  EXPECT_EQ(Policy(), Ip4Config2PolicyDhcp);

  // Question 262 saves. An empty part counts as 0, 015 is decimal, a dot after the fourth part is
  // allowed, and extra spaces between servers are skipped, so the address is 10.0.2.15.
  ASSERT_OK(Change(262, {.Address = u"10..2.015.", .Dns = u" 8.8.8.8  9.9.9.9"}));
  EXPECT_EQ(Requested, EFI_BROWSER_ACTION_REQUEST_SUBMIT);
  EXPECT_EQ(Get(Ip4Config2DataTypeManualAddress), (List{Own, Mask24}));
  EXPECT_EQ(Get(Ip4Config2DataTypeGateway), List{Peer});
  EXPECT_EQ(Get(Ip4Config2DataTypeDnsServer), (List{{8, 8, 8, 8}, {9, 9, 9, 9}}));

  // 248 spaces and 7 characters fill all 255 places.
  ASSERT_OK(Route(Fields{.Dns = std::u16string(248, u' ') + u"1.2.3.4"}.Block()));
  EXPECT_EQ(Get(Ip4Config2DataTypeDnsServer), (List{{1, 2, 3, 4}})) << "a full field has no terminator";

  // A DNS text without an address brings the complaint, but the save succeeds and the new address
  // applies.
  EXPECT_EQ(PopUpOf([&] { EXPECT_OK(Route(Fields{.Address = u"10.0.2.16", .Dns = u"x"}.Block())); }),
            "Invalid Dns Server!");
  EXPECT_EQ(Info().StationAddress, (Ip{10, 0, 2, 16}));
  EXPECT_EQ(Route(Fields{.Gateway = u"0.0.0.0"}.Block()), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Info().StationAddress, Own) << "the protocol refused the gateway only after the address was set";
}

TEST_F(FormTest, ABadFieldIsNamedWhenChangedOrWhenSaved) {
  const struct {
    Fields Typed;
    EFI_QUESTION_ID Question;
    const char* Complaint;
    bool OnlyWhenSaved = false;
  } Cases[] = {
      {{.Address = u"10.0.2.300"}, 258, "Invalid IP address!"},
      {{.Address = u"10.0.2"}, 258, "Invalid IP address!"},
      {{.Address = u"10.0.2."}, 258, "Invalid IP address!"},
      {{.Address = u"10.0.2.1.1"}, 258, "Invalid IP address!"},
      {{.Address = u"10.0.2.1 "}, 258, "Invalid IP address!"},
      {{.Address = u"..1.4294967297"}, 258, "Invalid IP address!"},
      {{.Address = u"0.0.0.0"}, 258, "Invalid IP address!"},
      {{.Address = u"10.0.2.255"}, 258, "Invalid IP address!", true},
      {{.Mask = u"255.255.0.255"}, 259, "Invalid Subnet Mask!"},
      {{.Mask = u"0.0.0.0"}, 259, "Invalid Subnet Mask!", true},
      {{.Gateway = u"255.255.255.255"}, 260, "Invalid Gateway!"},
      {{.Gateway = u"10.0.2.0"}, 260, "Invalid Gateway!", true},
      {{.Gateway = u"10.0.2.15"}, 260, "Invalid Gateway!", true},
      {{.Gateway = u"10.0.3.1"}, 260, "Invalid Gateway!", true},
      {{.Dns = u"8.8.8.8 0.0.0.0"}, 261, "Invalid Dns Server!"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(&Case - Cases);
    EXPECT_EQ(PopUpOf([&] {
                EXPECT_EQ(Change(Case.Question, Case.Typed),
                          Case.OnlyWhenSaved ? EFI_SUCCESS : EFI_INVALID_PARAMETER);
              }),
              Case.OnlyWhenSaved ? "" : Case.Complaint);
    EXPECT_EQ(PopUpOf([&] { EXPECT_EQ(Route(Case.Typed.Block()), EFI_INVALID_PARAMETER); }), Case.Complaint);
  }
  // 18446744073709551617 is 2^64 + 1, so a 64-bit wrap would read this as 1.1.1.1.
  EXPECT_EQ(
      PopUpOf([&] { EXPECT_EQ(Change(261, {.Dns = u"1.1.1.18446744073709551617"}), EFI_INVALID_PARAMETER); }),
      "Invalid Dns Server!");
  // The bad gateways and servers above were also caught before the address was set.
  EXPECT_EQ(Info().StationAddress, Ip{});
}

TEST_F(FormTest, AUserSetsAnAddressInTheBrowser) {
  ASSERT_OK(RunImage("FormPainter"));
  EFI_HII_HANDLE Packages = nullptr;
  UINTN Size = sizeof(Packages);
  // The buffer holds one handle, so success also means that there is just one package list with
  // forms.
  ASSERT_OK(gHiiDatabaseProtocol->ListPackageLists(gHiiDatabaseProtocol, EFI_HII_PACKAGE_FORMS, nullptr,
                                                   &Size, &Packages));
  EXPECT_EQ(Must(HiiFetchString(Packages, StringId(3))), u"Configure network parameters. (MAC:525400123456)");
  EXPECT_EQ(Must(HiiFetchString(Packages, StringId(5))), u"MAC:525400123456");
  const auto* Browser = Must(LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>());
  // SendForm returns only when the form is left, so it runs beside the test while keys are typed.
  Start([&] { EXPECT_OK(Browser->SendForm(Browser, &Packages, 1, nullptr, 0, nullptr, nullptr)); });
  EXPECT_THAT(Screen().Text(), Not(HasSubstr("Enable DHCP")));

  Type(" {Down} ");
  EXPECT_THAT(Screen().Text(), Not(HasSubstr("Local IP Address")));
  Type(" {Down}{Enter}10.0.2.300{Enter}");
  EXPECT_THAT(Screen().Text(), HasSubstr("Invalid IP address!"));
  // The first Enter closes the pop-up and the second opens the field; 15 backspaces clear even the
  // longest dotted address.
  Type("{Enter}{Enter}{Backspace*15}10.0.2.15{Enter}");
  Type(
      "{Down}{Enter}255.255.255.0{Enter}{Down}{Enter}10.0.2.2{Enter}{Down}{Enter}8.8.8.8{Enter}{Down}{Enter}");
  EXPECT_FALSE(IsRunning()) << Screen().Text();
  EXPECT_EQ(DefaultRoutes(), (Routes{{{10, 0, 2, 0}, Mask24, {}}, {{}, {}, Peer}}));
  EXPECT_EQ(Get(Ip4Config2DataTypeDnsServer), (List{{8, 8, 8, 8}}));
}

TEST_F(FormTest, WithoutMemoryASaveSucceedsOnlyWithEveryFieldApplied) {
  const std::u16string Wanted = ConfigOf(Fields{.Dns = u"8.8.8.8 9.9.9.9"}.Block());
  ASSERT_OK(Access->RouteConfig(Access, Wanted.c_str(), &Progress));
  // Taken from a save with enough memory, as the measure for the runs below.
  const Bytes WantedVariable = Stored();
  EFI_STATUS Status = EFI_SUCCESS;
  // Each run starts from DHCP, which drops the manual items, so a save that skips one cannot look
  // complete. A failed save may leave some fields applied.
  ForEachFault(
      Fault::Allocation, [&] { EXPECT_OK(SetPolicy(Ip4Config2PolicyDhcp)); },
      [&] { Status = Access->RouteConfig(Access, Wanted.c_str(), &Progress); },
      [&] {
        if (!IsError(Status)) {
          EXPECT_EQ(Extract(), Wanted);
          EXPECT_EQ(Stored(), WantedVariable);
        }
      });
  // Extracting may fail, but must not succeed with part of the text.
  ForEachFault(Fault::Allocation, [&] { EXPECT_EQ(Extract().value_or(Wanted), Wanted); });
}

}  // namespace
