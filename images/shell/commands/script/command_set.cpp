// Registers the level 1 set.
#include "shell/framework/command_set.h"

#include "shell/commands/script/commands.h"

namespace shell::script {
namespace {

constexpr const CommandDescription* Commands[] = {
    &StallCommand, &ForCommand,  &GotoCommand,  &IfCommand,     &ShiftCommand,
    &ExitCommand,  &ElseCommand, &EndIfCommand, &EndForCommand,
};

constexpr EFI_GUID gShellLevel1PackageListGuid = "DEC5DAA4-6781-4820-9C63-A7B0E4F1DB31"_guid;
constexpr auto Strings = CommandStrings<Msg::Table>(Commands);

constexpr CommandSet Level1Set{
    .Enabled = PcdShellSupportLevel != 0,
    .PackageListGuid = gShellLevel1PackageListGuid,
    .Strings = Strings,
    .Common = {Msg::UnknownFlag, Msg::TooFewArguments, Msg::TooManyArguments, Msg::InvalidArgument},
    .ManFileName = u"ShellCommands",
    .SupportLevel = 1,
    .HasHelp = PcdShellSupportLevel > 2,
    .Commands = Commands,
};

constinit HiiPackageList Level1HiiHandle;

}  // namespace
}  // namespace shell::script

EFI_STATUS Level1CommandSetConstructor(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  shell::script::Level1HiiHandle = TRY(shell::PublishCommandSet(shell::script::Level1Set));
  return EFI_SUCCESS;
}

void Level1CommandSetDestructor() { shell::script::Level1HiiHandle = {}; }
