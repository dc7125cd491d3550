// Registers the level 3 set.
#include "shell/framework/command_set.h"

#include "shell/commands/console/commands.h"

namespace shell::console {
namespace {

constexpr const CommandDescription* Commands[] = {
    &TypeCommand, &TouchCommand, &VerCommand,    &AliasCommand, &ClsCommand,
    &EchoCommand, &PauseCommand, &GetMtcCommand, &HelpCommand,
};

constexpr AliasRow Aliases[] = {{u"cat", u"type"}};

constexpr EFI_GUID gShellLevel3PackageListGuid = "4344558D-4EF9-4725-B1E4-3376E8D6974F"_guid;
constexpr auto Strings = CommandStrings<Msg::Table>(Commands);

constexpr CommandSet Level3Set{
    .Enabled = PcdShellSupportLevel > 2,
    .PackageListGuid = gShellLevel3PackageListGuid,
    .Strings = Strings,
    .Common = {Msg::UnknownFlag, Msg::TooFewArguments, Msg::TooManyArguments, Msg::InvalidArgument,
               Msg::SfoHeader},
    .ManFileName = u"ShellCommands",
    .SupportLevel = 3,
    .Commands = Commands,
    .Aliases = Aliases,
};

constinit HiiPackageList Level3HiiHandle;

}  // namespace
}  // namespace shell::console

EFI_STATUS Level3CommandSetConstructor(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  shell::console::Level3HiiHandle = TRY(shell::PublishCommandSet(shell::console::Level3Set));
  return EFI_SUCCESS;
}

void Level3CommandSetDestructor() { shell::console::Level3HiiHandle = {}; }
