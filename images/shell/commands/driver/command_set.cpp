// Registers the Driver1 set.
#include "shell/framework/command_set.h"

#include "shell/commands/driver/commands.h"

namespace shell::driver {
namespace {

constexpr const CommandDescription* Commands[] = {
    &ConnectCommand, &DevicesCommand, &OpenInfoCommand, &DisconnectCommand, &ReconnectCommand, &UnloadCommand,
    &DrvDiagCommand, &DhCommand,      &DriversCommand,  &DevTreeCommand,    &DrvCfgCommand,
};

constexpr EFI_GUID gShellDriver1PackageListGuid = "0AF0B742-63EC-45BD-8DB6-71AD7F2FE8E8"_guid;
constexpr auto Strings = CommandStrings<Msg::Table>(Commands);

constexpr CommandSet Driver1Set{
    .Enabled = IsProfileEnabled(CommandProfile::Driver1),
    .PackageListGuid = gShellDriver1PackageListGuid,
    .Strings = Strings,
    .Common = Driver1Messages,
    .ManFileName = u"Driver1Commands",
    .Profile = u"Driver1",
    .Commands = Commands,
};

constinit HiiPackageList Driver1HiiHandle;

}  // namespace
}  // namespace shell::driver

EFI_STATUS Driver1CommandSetConstructor(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  shell::driver::Driver1HiiHandle = TRY(shell::PublishCommandSet(shell::driver::Driver1Set));
  return EFI_SUCCESS;
}

void Driver1CommandSetDestructor() { shell::driver::Driver1HiiHandle = {}; }
