// Registers the level 2 set.
#include "shell/framework/command_set.h"

#include "shell/commands/file/commands.h"

namespace shell::file {
namespace {

constexpr const CommandDescription* Commands[] = {
    &AttribCommand, &CdCommand,    &CpCommand,    &LoadCommand,     &MapCommand, &MkDirCommand,
    &MvCommand,     &ParseCommand, &ResetCommand, &SetCommand,      &LsCommand,  &RmCommand,
    &VolCommand,    &DateCommand,  &TimeCommand,  &TimeZoneCommand,
};

constexpr AliasRow Aliases[] = {{u"del", u"rm"},   {u"dir", u"ls"},     {u"copy", u"cp"},
                                {u"md", u"mkdir"}, {u"cd..", u"cd .."}, {u"cd\\", u"cd \\"},
                                {u"ren", u"mv"},   {u"move", u"mv"},    {u"mount", u"map"}};

constexpr EFI_GUID gShellLevel2PackageListGuid = "F95A7CCC-4C55-4426-A7B4-DC8961950BAE"_guid;
constexpr auto Strings = CommandStrings<Msg::Table>(Commands);

constexpr CommandSet Level2Set{
    .Enabled = PcdShellSupportLevel > 1,
    .PackageListGuid = gShellLevel2PackageListGuid,
    .Strings = Strings,
    .Common = {Msg::UnknownFlag, Msg::TooFewArguments, Msg::TooManyArguments, Msg::InvalidArgument,
               Msg::SfoHeader},
    .ManFileName = u"ShellCommands",
    .SupportLevel = 2,
    .Commands = Commands,
    .Aliases = Aliases,
};

constinit HiiPackageList Level2HiiHandle;

}  // namespace
}  // namespace shell::file

EFI_STATUS Level2CommandSetConstructor(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  shell::file::Level2HiiHandle = TRY(shell::PublishCommandSet(shell::file::Level2Set));
  return EFI_SUCCESS;
}

void Level2CommandSetDestructor() { shell::file::Level2HiiHandle = {}; }
