#include "ipv4_stack/config/form_data.h"

#include "base/tpl.h"
#include "hii/pop_up.h"
#include "ipv4_stack/config/address_text.h"
#include "ipv4_stack/config/items.h"
#include "ipv4_stack/service.h"
#include "net/ip4_address.h"
#include "net/ip4_config.h"

namespace {

constexpr std::u16string_view InvalidMask = u"Invalid Subnet Mask!";
constexpr std::u16string_view InvalidAddress = u"Invalid IP address!";
constexpr std::u16string_view InvalidGateway = u"Invalid Gateway!";
constexpr std::u16string_view InvalidDns = u"Invalid Dns Server!";

constexpr UINTN LightGrayOnBlue = EFI_LIGHTGRAY | EFI_BACKGROUND_BLUE;

struct IP4_CFG_APPLIED_DATA {
  EFI_IP4_CONFIG2_MANUAL_ADDRESS ManualAddress;
  EFI_IPv4_ADDRESS GatewayAddress;
  Vector<EFI_IPv4_ADDRESS> DnsAddress;
};

// 0 also for a mask that is not contiguous.
UINT32 Ip4MaskToPrefixLength(UINT32 SubnetMask) { return NetGetMaskLength(SubnetMask).value_or(0); }

void Complain(std::u16string_view Complaint) { ShowPopUpAndWaitForKey(LightGrayOnBlue, {Complaint}); }

Result<EFI_IPv4_ADDRESS> ReadField(std::span<const CHAR16> Field, std::u16string_view Complaint,
                                   FunctionRef<bool(UINT32 Ip)> IsAcceptable) {
  const Result<EFI_IPv4_ADDRESS> Address = Ip4StrToIp(TextIn(Field));
  if (!Address || !IsAcceptable(ToHostOrder(*Address))) {
    Complain(Complaint);
    return Failure(EFI_INVALID_PARAMETER);
  }
  return Address;
}

EFI_STATUS CheckDnsServers(std::span<const EFI_IPv4_ADDRESS> Servers) {
  if (!std::ranges::all_of(Servers, Ip4IsHostAddress)) {
    Complain(InvalidDns);
    return EFI_INVALID_PARAMETER;
  }
  return EFI_SUCCESS;
}

Result<IP4_CFG_APPLIED_DATA> ReadStaticFields(const IP4_CONFIG2_IFR_NVDATA& Form) {
  IP4_CFG_APPLIED_DATA Values{};
  Values.ManualAddress.SubnetMask =
      TRY(ReadField(Form.SubnetMask, InvalidMask, [](UINT32 Ip) { return Ip4MaskToPrefixLength(Ip) != 0; }));
  const UINT32 Mask = ToHostOrder(Values.ManualAddress.SubnetMask);
  Values.ManualAddress.Address = TRY(ReadField(Form.StationAddress, InvalidAddress,
                                               [Mask](UINT32 Ip) { return NetIp4IsUnicast(Ip, Mask); }));
  const UINT32 Station = ToHostOrder(Values.ManualAddress.Address);
  Values.GatewayAddress = TRY(ReadField(Form.GatewayAddress, InvalidGateway, [=](UINT32 Ip) {
    return Ip == 0 || Ip4IsGatewayFor(Station, Mask, Ip);
  }));

  // A list that cannot be read only earns a warning.
  Result<Vector<EFI_IPv4_ADDRESS>> Servers = Ip4StrToIpList(TextIn(Form.DnsAddress));
  if (StatusOf(Servers) == EFI_INVALID_PARAMETER) {
    Complain(InvalidDns);
    return Values;
  }
  Values.DnsAddress = TRY(std::move(Servers));
  TRY(CheckDnsServers(Values.DnsAddress));
  return Values;
}

}  // namespace

IP4_CONFIG2_IFR_NVDATA Ip4CfgConvertConfigNvDataToIfrNvData(const IP4_CFG_INSTANCE& Instance) {
  IP4_CONFIG2_IFR_NVDATA Form{};
  const RaisedTpl Raised(TPL_CALLBACK);
  const IP4_LINK_INTERFACE& Interface = *Instance.Service.DefaultInterface;
  Form.Configure = Interface.Configured;
  Form.DhcpEnable = Interface.Configured && Instance.Policy == Ip4Config2PolicyDhcp;
  if (!Form.Configure || Form.DhcpEnable) {
    return Form;
  }
  Ip4CfgIpToStr(ToIp4Address(Interface.Ip), Form.StationAddress);
  Ip4CfgIpToStr(ToIp4Address(Interface.SubnetMask), Form.SubnetMask);
  const auto Gateways = Instance.DataItem[Ip4Config2DataTypeGateway].Elements<EFI_IPv4_ADDRESS>();
  if (!Gateways.empty()) {
    Ip4CfgIpToStr(Gateways.front(), Form.GatewayAddress);
  }
  Ip4CfgIpListToStr(Instance.DataItem[Ip4Config2DataTypeDnsServer].Elements<EFI_IPv4_ADDRESS>(),
                    Form.DnsAddress);
  return Form;
}

EFI_STATUS Ip4CfgConvertIfrNvDataToConfigNvData(const IP4_CONFIG2_IFR_NVDATA& Form,
                                                IP4_CFG_INSTANCE& Instance) {
  EFI_IP4_CONFIG2_PROTOCOL& Config = Instance.Config2Protocol;
  if (Form.Configure != 1) {
    return EFI_SUCCESS;
  }
  if (Form.DhcpEnable == 1) {
    return NetSetConfigItem(Config, Ip4Config2DataTypePolicy, BytesOf(Ip4Config2PolicyDhcp));
  }
  const IP4_CFG_APPLIED_DATA Values = TRY(ReadStaticFields(Form));
  ManualAddressSetter Setter;
  TRY(Setter.Prepare());
  TRY(NetSetConfigItem(Config, Ip4Config2DataTypePolicy, BytesOf(Ip4Config2PolicyStatic)));
  TRY(Setter.SetAndWait(Config, Values.ManualAddress));
  TRY(NetSetConfigItem(Config, Ip4Config2DataTypeGateway, BytesOf(Values.GatewayAddress)));
  if (Values.DnsAddress.empty()) {
    return EFI_SUCCESS;
  }
  return NetSetConfigItem(Config, Ip4Config2DataTypeDnsServer, BytesOf(Values.DnsAddress));
}

EFI_STATUS Ip4CheckAddressField(const IP4_CONFIG2_IFR_NVDATA& Form) {
  return StatusOf(ReadField(Form.StationAddress, InvalidAddress,
                            [](UINT32 Ip) { return Ip4IsHostAddress(ToIp4Address(Ip)); }));
}

EFI_STATUS Ip4CheckMaskField(const IP4_CONFIG2_IFR_NVDATA& Form) {
  return StatusOf(ReadField(Form.SubnetMask, InvalidMask,
                            [](UINT32 Ip) { return Ip == 0 || Ip4MaskToPrefixLength(Ip) != 0; }));
}

EFI_STATUS Ip4CheckGatewayField(const IP4_CONFIG2_IFR_NVDATA& Form) {
  return StatusOf(ReadField(Form.GatewayAddress, InvalidGateway, [](UINT32 Ip) { return Ip != Ip4AllOnes; }));
}

EFI_STATUS Ip4CheckDnsField(const IP4_CONFIG2_IFR_NVDATA& Form) {
  const Result<Vector<EFI_IPv4_ADDRESS>> Servers = Ip4StrToIpList(TextIn(Form.DnsAddress));
  if (!Servers) {
    Complain(InvalidDns);
    return Servers.error();
  }
  return CheckDnsServers(*Servers);
}
