#include "shell/commands/bcfg/registration.h"

#include "shell/commands/bcfg/bcfg.h"
#include "shell/framework/command_set.h"

namespace shell::bcfg {
namespace {

constexpr const CommandDescription* Commands[] = {&BcfgCommand};

constexpr EFI_GUID gBcfgStringsGuid = "3B05804D-35AD-4AE0-B2F5-5B6F986D0F14"_guid;
constexpr auto Strings = CommandStrings<Msg::Table>(Commands);

consteval CommandSet SetFor(CommandProfile Profile, const CHAR16* ProfileName) {
  return {
      .Enabled = IsProfileEnabled(Profile),
      .PackageListGuid = gBcfgStringsGuid,
      .Strings = Strings,
      .Common = {Msg::UnknownFlag,
                 Msg::TooFewArguments,
                 Msg::TooManyArguments,
                 Msg::InvalidArgument,
                 {},
                 Msg::AllocationFailed},
      .ManFileName = u"ShellCommands",
      .Profile = ProfileName,
      .Commands = Commands,
  };
}

constexpr CommandSet InDebug1 = SetFor(CommandProfile::Debug1, u"Debug1");
constexpr CommandSet InInstall1 = SetFor(CommandProfile::Install1, u"Install1");

constinit HiiPackageList gBcfgStrings;

}  // namespace

EFI_STATUS BcfgCommandRegister(CommandProfile Profile) {
  if (gBcfgStrings.Handle() == nullptr) {
    gBcfgStrings = TRY(PublishCommandSet(Profile == CommandProfile::Debug1 ? InDebug1 : InInstall1));
  }
  return EFI_SUCCESS;
}

void BcfgCommandUnregister() { gBcfgStrings = {}; }

}  // namespace shell::bcfg

EFI_STATUS Install1CommandSetConstructor(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  return shell::bcfg::BcfgCommandRegister(shell::CommandProfile::Install1);
}

void Install1CommandSetDestructor() { shell::bcfg::BcfgCommandUnregister(); }
