#include "ipv4_stack/config/form.h"

#include "base/format.h"
#include "hii/browser_data.h"
#include "hii/config_string.h"
#include "hii/static_form.h"
#include "hii/strings.h"
#include "ipv4_stack/config/form_data.h"
#include "ipv4_stack/service.h"

namespace Msg {
MESSAGE_TABLE;
MESSAGE(FormSetTitle, 2, u"IPv4 Network Configuration");
MESSAGE(FormSetHelp, 3, u"Configure network parameters.");
MESSAGE(FormTitle, 4, u"");
MESSAGE(DeviceName, 5, u"");
MESSAGE(Configured, 6, u"Configured");
MESSAGE(EnableDhcp, 7, u"Enable DHCP");
MESSAGE(Address, 8, u"Local IP Address");
MESSAGE(AddressHelp, 9, u"Enter IP address in dotted-decimal notation. Example: 192.168.10.12\r\n");
MESSAGE(Mask, 10, u"Local NetMask");
MESSAGE(MaskHelp, 11, u"Enter NetMask in dotted-decimal notation. Example: 255.255.255.0\r\n");
MESSAGE(Gateway, 12, u"Local Gateway");
MESSAGE(GatewayHelp, 13, u"Enter Gateway in dotted-decimal notation. Example: 192.168.10.1\r\n");
MESSAGE(Dns, 14, u"Local DNS Servers");
MESSAGE(DnsHelp, 15, u"Enter DNS Servers in dotted-decimal notation. Example: 192.168.10.8 192.168.10.9\r\n");
MESSAGE(Save, 16, u"Save Changes and Exit");
MESSAGE(Blank, 17, u"");
}  // namespace Msg

#include "hii/string_package.h"

namespace {

using NvData = IP4_CONFIG2_IFR_NVDATA;

constexpr EFI_GUID gIpv4ConfigFormSetGuid = "9B942747-154E-4D29-A436-BF7100C8B53B"_guid;
constexpr EFI_GUID gIpv4StackImageGuid = "9FB1A1F3-3B71-4324-B39A-745CBB015FFF"_guid;
constexpr ZStringView VarStoreName = u"IP4_CONFIG2_IFR_NVDATA";
constexpr EFI_VARSTORE_ID VarStoreId = 1;
constexpr EFI_FORM_ID MainFormId = 1;
constexpr UINT16 NetworkDeviceClass = 0x0004;
constexpr UINT16 SingleUseSubClass = 0x0003;
constexpr UINTN MacTextCapacity = 64;

enum Question : EFI_QUESTION_ID {
  ConfiguredQuestion = 256,
  DhcpQuestion,
  AddressQuestion,
  MaskQuestion,
  GatewayQuestion,
  DnsQuestion,
  SaveQuestion,
};

constexpr IfrQuestion Field(Question Id, UINT16 Offset, StringId Prompt, StringId Help) {
  return {Id, Prompt, Help, EFI_IFR_FLAG_CALLBACK, VarStoreId, Offset};
}

constexpr auto Strings = StringPackages<EnglishOnly, Msg::Table>();

// clang-format off
constexpr auto Forms = FormPackage([] {
  using namespace ifr;
  constexpr UINT8 Shortest = 7;
  constexpr UINT8 LongestAddress = 15;
  constexpr UINT8 LongestList = 255;
  return FormSet({gIpv4ConfigFormSetGuid, Msg::FormSetTitle, Msg::FormSetHelp, EFI_HII_PLATFORM_SETUP_FORMSET_GUID}, {
      Class(NetworkDeviceClass),
      SubClass(SingleUseSubClass),
      DefaultStores(),
      VarStore({VarStoreId, gIpv4ConfigFormSetGuid, VarStoreName, sizeof(NvData)}),
      Form(MainFormId, Msg::FormTitle, {
          CheckBox(Field(ConfiguredQuestion, offsetof(NvData, Configure), Msg::Configured, Msg::Configured)),
          SuppressIf(Equals(ConfiguredQuestion, 0), {
              CheckBox(Field(DhcpQuestion, offsetof(NvData, DhcpEnable), Msg::EnableDhcp, Msg::EnableDhcp)),
          }),
          SuppressIf(Equals(DhcpQuestion, 1) || Equals(ConfiguredQuestion, 0), {
              TextField(Field(AddressQuestion, offsetof(NvData, StationAddress), Msg::Address, Msg::AddressHelp),
                        Shortest, LongestAddress),
              TextField(Field(MaskQuestion, offsetof(NvData, SubnetMask), Msg::Mask, Msg::MaskHelp),
                        Shortest, LongestAddress),
              TextField(Field(GatewayQuestion, offsetof(NvData, GatewayAddress), Msg::Gateway, Msg::GatewayHelp),
                        Shortest, LongestAddress),
              TextField(Field(DnsQuestion, offsetof(NvData, DnsAddress), Msg::Dns, Msg::DnsHelp),
                        Shortest, LongestList),
          }),
          Subtitle(Msg::Blank),
          Action({.Id = SaveQuestion, .Prompt = Msg::Save, .Help = Msg::Save, .Flags = EFI_IFR_FLAG_CALLBACK}),
      }),
  });
});
// clang-format on

IP4_CFG_INSTANCE& InstanceOf(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This) {
  return ContainingRecord<&IP4_CFG_INSTANCE::FormContext>(
      &ContainingRecord<&IP4_CFG_FORM_CONTEXT::ConfigAccess>(This));
}

bool NamesVarStore(std::u16string_view ConfigString) {
  return HiiConfigHeaderMatches(ConfigString, &gIpv4ConfigFormSetGuid, VarStoreName);
}

EFI_STATUS Ipv4StackFormExtractConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This, const CHAR16* Request,
                                      const CHAR16** Progress, CHAR16** Results) {
  if (Progress == nullptr || Results == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Progress = Request;
  const ZStringView Asked = Request;
  if (Request != nullptr && !NamesVarStore(Asked)) {
    return EFI_NOT_FOUND;
  }
  const IP4_CFG_INSTANCE& Instance = InstanceOf(This);
  const NvData Form = Ip4CfgConvertConfigNvDataToIfrNvData(Instance);
  if (Asked.contains(u"OFFSET")) {
    return gHiiConfigRoutingProtocol->BlockToConfig(gHiiConfigRoutingProtocol, Request, BytesOf(Form).data(),
                                                    sizeof(Form), Results, Progress);
  }
  *Progress = Request != nullptr ? Request + Asked.size() : nullptr;
  const String Header = TRY(HiiBuildConfigHeader(&gIpv4ConfigFormSetGuid, VarStoreName,
                                                 Instance.FormContext.FormSet.DriverHandle()));
  const String WholeBlock = TRY(HiiWholeBlockRequest(Header.View(), sizeof(Form)));
  *Results = TRY(TRY(HiiBlockToConfigResponse(WholeBlock, BytesOf(Form))).Release());
  return EFI_SUCCESS;
}

EFI_STATUS Ipv4StackFormRouteConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This, const CHAR16* Configuration,
                                    const CHAR16** Progress) {
  if (Configuration == nullptr || Progress == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Progress = Configuration;
  if (!NamesVarStore(Configuration)) {
    return EFI_NOT_FOUND;
  }
  NvData Form{};
  UINTN Size = sizeof(Form);
  const EFI_STATUS Status = gHiiConfigRoutingProtocol->ConfigToBlock(
      gHiiConfigRoutingProtocol, Configuration, MutableBytesOf(Form).data(), &Size, Progress);
  TRY(Status == EFI_BUFFER_TOO_SMALL ? EFI_INVALID_PARAMETER : Status);
  return Ip4CfgConvertIfrNvDataToConfigNvData(Form, InstanceOf(This));
}

EFI_STATUS Ipv4StackFormCallback(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This, EFI_BROWSER_ACTION Action,
                                 EFI_QUESTION_ID QuestionId, UINT8, EFI_IFR_TYPE_VALUE*,
                                 EFI_BROWSER_ACTION_REQUEST* ActionRequest) {
  if (Action != EFI_BROWSER_ACTION_CHANGED) {
    return EFI_UNSUPPORTED;
  }
  NvData Form{};
  if (IsError(HiiReadBrowserData(gIpv4ConfigFormSetGuid, VarStoreName, MutableBytesOf(Form)))) {
    return EFI_NOT_FOUND;
  }
  switch (QuestionId) {
    case AddressQuestion: return Ip4CheckAddressField(Form);
    case MaskQuestion: return Ip4CheckMaskField(Form);
    case GatewayQuestion: return Ip4CheckGatewayField(Form);
    case DnsQuestion: return Ip4CheckDnsField(Form);
    case SaveQuestion:
      if (ActionRequest != nullptr) {
        *ActionRequest = EFI_BROWSER_ACTION_REQUEST_SUBMIT;
      }
      return Ip4CfgConvertIfrNvDataToConfigNvData(Form, InstanceOf(This));
    default: return EFI_SUCCESS;
  }
}

// The form works without these, so a failure is passed over.
void NameTheInterface(EFI_HII_HANDLE HiiHandle, std::u16string_view MacString) {
  if (const Result<String> Help = HiiFetchString(HiiHandle, Msg::FormSetHelp)) {
    Ignore(HiiUpdateString(HiiHandle, Msg::FormSetHelp,
                           ShortText<MacTextCapacity>(u"%s (MAC:%s)", *Help, MacString)));
  }
  Ignore(HiiUpdateString(HiiHandle, Msg::DeviceName, ShortText<MacTextCapacity>(u"MAC:%s", MacString)));
}

}  // namespace

EFI_STATUS Ip4CfgFormInit(IP4_CFG_INSTANCE& Instance) {
  const EFI_HANDLE Controller = Instance.Service.Controller;
  IP4_CFG_FORM_CONTEXT& Context = Instance.FormContext;
  Context.ConfigAccess = {Ipv4StackFormExtractConfig, Ipv4StackFormRouteConfig, Ipv4StackFormCallback};
  PublishedFormSet FormSet =
      TRY(PublishedFormSet::Publish(gIpv4StackImageGuid, &Context.ConfigAccess, gIpv4ConfigFormSetGuid,
                                    {Strings, Forms}, TRY(DevicePathOfHandle(Controller))));
  void* Binding = nullptr;
  TRY(gBS->OpenProtocol(Controller, &EFI_MANAGED_NETWORK_SERVICE_BINDING_PROTOCOL::Guid, &Binding,
                        gImageHandle, FormSet.DriverHandle(), EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER));
  NameTheInterface(FormSet.HiiHandle(), Instance.Service.MacString.View());
  Context.FormSet = std::move(FormSet);
  return EFI_SUCCESS;
}

void Ip4CfgFormUnload(IP4_CFG_INSTANCE& Instance) {
  if (const PublishedFormSet FormSet = std::move(Instance.FormContext.FormSet);
      FormSet.DriverHandle() != nullptr) {
    Ignore(gBS->CloseProtocol(Instance.Service.Controller,
                              &EFI_MANAGED_NETWORK_SERVICE_BINDING_PROTOCOL::Guid, gImageHandle,
                              FormSet.DriverHandle()));
  }
}
