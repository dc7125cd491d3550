// Applying the words that follow "ifconfig -s NAME".
#include "net/address_text.h"
#include "shell/commands/network/ifconfig_interface.h"
#include "shell/commands/network/messages.h"

namespace shell::network {
namespace {

constexpr const CHAR16* Permanent = u"PERMANENT";

class Settings;

struct IFCONFIG_SETTING {
  const CHAR16* Name;
  UINT32 Id;
  UINT32 ConflictMask;  // settings that share a bit exclude each other
  SHELL_STATUS (Settings::*Apply)();
};

class Settings {
public:
  Settings(const Invocation& Call, const IFCONFIG_INTERFACE& Interface,
           std::span<const std::u16string_view> Words)
      : mCall(Call), mInterface(Interface), mWords(Words) {}

  SHELL_STATUS ApplyAll() {
    // The third number is what keeps settings apart: "static" and "dhcp" share bit 0x1, so the
    // second of them is refused, while "dns" has 0x4 to itself and goes with either.
    static constexpr IFCONFIG_SETTING Table[] = {{u"static", 0x1, 0x1, &Settings::ApplyStatic},
                                                 {u"dhcp", 0x2, 0x1, &Settings::ApplyDhcp},
                                                 {u"dns", 0x8, 0x4, &Settings::ApplyDns}};
    // This comes before the first word is read, so a failure here leaves the interface as it was.
    if (IsError(mAddressSetter.Prepare())) {
      return mCall.Fail(SHELL_ACCESS_DENIED, Msg::AccessDenied);
    }
    while (!mWords.empty()) {
      const std::u16string_view Word = TakeWord();
      const IFCONFIG_SETTING* Setting =
          FindIf(Table, [Word](const IFCONFIG_SETTING& Row) { return Word == Row.Name; });
      // The table is searched first, so this sees only words that name no setting. It ends the
      // reading but not with an error: settings already applied stay, and the result is still
      // success.
      if (Setting == nullptr && EqualsIgnoreCase(Word, Permanent)) {
        mCall.Print(Msg::UnsupportedOption, Permanent);
        break;
      }
      // Only the refused word is skipped. What follows it stays in mWords and is looked up as
      // settings in turn.
      if (const StringId Objection = IfConfigCheckSetting(Setting)) {
        mCall.Print(Objection, Word);
      } else {
        TRY((this->*Setting->Apply)());
      }
    }
    return SHELL_SUCCESS;
  }

private:
  // The message that says why the setting is skipped, or none.
  StringId IfConfigCheckSetting(const IFCONFIG_SETTING* Setting) {
    // This test must stay first, since the others read the row. The Id comes before the conflict
    // mask because a second "static" matches both (0x1 and 0x1) and should be called a duplicate.
    if (Setting == nullptr) {
      return Msg::UnknownSetting;
    }
    if ((mSettingIdsSeen & Setting->Id) != 0) {
      return Msg::DuplicateSetting;
    }
    if ((mSettingConflictsSeen & Setting->ConflictMask) != 0) {
      return Msg::ConflictingSetting;
    }
    // Only an accepted setting is recorded, so a refused one can't block a later word.
    mSettingIdsSeen |= Setting->Id;
    mSettingConflictsSeen |= Setting->ConflictMask;
    return {};
  }

  // Needs a word to be left. The exchange stores the tail and returns the old span, whose front is
  // the word.
  std::u16string_view TakeWord() { return std::exchange(mWords, mWords.subspan(1)).front(); }

  Result<EFI_IPv4_ADDRESS> TakeAddress() {
    if (mWords.empty()) {
      mCall.Print(Msg::LackConfigOption);
      return Failure(EFI_INVALID_PARAMETER);
    }
    const std::u16string_view Word = TakeWord();
    const Result<EFI_IPv4_ADDRESS> Address = NetTextToIp4(Word);
    if (StatusOf(Address) == EFI_OUT_OF_RESOURCES) {
      return mCall.Fail(SHELL_OUT_OF_RESOURCES, Msg::OutOfMemory);
    }
    if (!Address) {
      mCall.Print(Msg::InvalidAddress, Word);
    }
    return Address;
  }

  SHELL_STATUS ApplyDhcp() { return IfConfigSetPolicy(mCall, mInterface, Ip4Config2PolicyDhcp); }

  SHELL_STATUS ApplyStatic() {
    // All three addresses are read before anything is set, so a mistyped gateway leaves the policy
    // and the address alone.
    const EFI_IPv4_ADDRESS Address = TRY(TakeAddress());
    const EFI_IPv4_ADDRESS SubnetMask = TRY(TakeAddress());
    const EFI_IPv4_ADDRESS Gateway = TRY(TakeAddress());
    // The policy goes first because IP4 Config2 refuses a manual address while the policy is DHCP.
    TRY(IfConfigSetPolicy(mCall, mInterface, Ip4Config2PolicyStatic));
    if (IsError(mAddressSetter.SetAndWait(*mInterface.Config, {Address, SubnetMask})) ||
        IsError(mInterface.Set(Ip4Config2DataTypeGateway, BytesOf(Gateway)))) {
      return mCall.Fail(SHELL_ACCESS_DENIED, Msg::SetAddressFailed);
    }
    return SHELL_SUCCESS;
  }

  SHELL_STATUS ApplyDns() {
    // Each remaining word becomes a server, so "dns" has to be the last setting. The count is
    // taken now because TakeAddress shortens mWords.
    Result<Vector<EFI_IPv4_ADDRESS>> Servers = Vector<EFI_IPv4_ADDRESS>::OfSize(mWords.size());
    if (!Servers) {
      return mCall.Fail(SHELL_OUT_OF_RESOURCES, Msg::OutOfMemory);
    }
    for (EFI_IPv4_ADDRESS& Server : *Servers) {
      Server = TRY(TakeAddress());
    }
    if (IsError(mInterface.Set(Ip4Config2DataTypeDnsServer, BytesOf(*Servers)))) {
      return mCall.Fail(SHELL_ACCESS_DENIED, Msg::AccessDenied);
    }
    return SHELL_SUCCESS;
  }

  const Invocation& mCall;
  const IFCONFIG_INTERFACE& mInterface;
  std::span<const std::u16string_view> mWords;  // those not yet read
  UINT32 mSettingIdsSeen = 0;
  UINT32 mSettingConflictsSeen = 0;
  ManualAddressSetter mAddressSetter;
};

}  // namespace

SHELL_STATUS IfConfigSetPolicy(const Invocation& Call, const IFCONFIG_INTERFACE& Interface,
                               EFI_IP4_CONFIG2_POLICY Policy) {
  if (IsError(Interface.Set(Ip4Config2DataTypePolicy, BytesOf(Policy)))) {
    return Call.Fail(SHELL_ACCESS_DENIED, Msg::AccessDenied);
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS IfConfigApplySettings(const Invocation& Call, const IFCONFIG_INTERFACE& Interface,
                                   std::span<const std::u16string_view> Words) {
  return Settings(Call, Interface, Words).ApplyAll();
}

}  // namespace shell::network
