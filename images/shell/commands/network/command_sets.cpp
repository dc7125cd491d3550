// Registers the network1 and tftp sets.
#include "shell/commands/network/commands.h"
#include "shell/commands/network/messages.h"
#include "shell/commands/network/tftp_messages.h"
#include "shell/framework/command_set.h"

namespace shell::network {
namespace {

// One condition governs both sets: tftp is enabled along with the network1 profile and has no
// condition of its own here.
constexpr bool Enabled = IsProfileEnabled(CommandProfile::Network1);

// Identifies this set's string package. The tftp set has a different GUID, so the two can be
// published and removed separately.
constexpr EFI_GUID gNetwork1StringsGuid = "F3D301BB-F4A5-45A8-B0B7-FA999C6237AE"_guid;
// The strings below are built from this array, and the set lists the same array. A command added
// here reaches both.
constexpr const CommandDescription* Network1Commands[] = {&PingCommand, &IfConfigCommand};
constexpr auto Network1Strings = CommandStrings<Msg::Table>(Network1Commands);

// Common takes its texts from the set's own message table. This one uses InvalidArgument in the
// first place too, where the tftp set has UnknownFlag.
constexpr CommandSet Network1Set{
    .Enabled = Enabled,
    .PackageListGuid = gNetwork1StringsGuid,
    .Strings = Network1Strings,
    .Common = {Msg::InvalidArgument, Msg::TooFewArguments, Msg::TooManyArguments, Msg::InvalidArgument},
    .ManFileName = u"ShellCommands",
    .Profile = u"network1",
    .Commands = Network1Commands,
};

constexpr EFI_GUID gTftpStringsGuid = "738A9314-82C1-4592-8FF7-C1BDF1B20ED4"_guid;
constexpr const CommandDescription* TftpCommands[] = {&TftpCommand};
constexpr auto TftpStrings = CommandStrings<TftpMsg::Table>(TftpCommands);

constexpr CommandSet TftpSet{
    .Enabled = Enabled,
    .PackageListGuid = gTftpStringsGuid,
    .Strings = TftpStrings,
    .Common = {TftpMsg::UnknownFlag, TftpMsg::TooFewArguments, TftpMsg::TooManyArguments,
               TftpMsg::InvalidArgument},
    .ManFileName = u"ShellCommand",
    .Profile = u"tftp",
    .Commands = TftpCommands,
};

// Filled by the constructors below and emptied by the destructors. With constinit they are
// initialized at compile time, so no start-up code can overwrite what a constructor has stored.
constinit HiiPackageList mNetwork1HiiHandle;
constinit HiiPackageList mTftpHiiHandle;

}  // namespace
}  // namespace shell::network

// If publishing fails, the error is returned and the handle stays empty.
EFI_STATUS Network1CommandSetConstructor(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  shell::network::mNetwork1HiiHandle = TRY(shell::PublishCommandSet(shell::network::Network1Set));
  return EFI_SUCCESS;
}

// The handle has static storage, so it is emptied here explicitly instead of being left to the end
// of a scope.
void Network1CommandSetDestructor() { shell::network::mNetwork1HiiHandle = {}; }

EFI_STATUS TftpCommandSetConstructor(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  shell::network::mTftpHiiHandle = TRY(shell::PublishCommandSet(shell::network::TftpSet));
  return EFI_SUCCESS;
}

void TftpCommandSetDestructor() { shell::network::mTftpHiiHandle = {}; }
