// Registers the Debug1 set: this folder's commands, the hardware viewers and the editors.
#include "shell/framework/command_set.h"

#include "shell/commands/bcfg/registration.h"
#include "shell/commands/debug/commands.h"
#include "shell/commands/pci/pci.h"
#include "shell/commands/smbios/smbiosview.h"
#include "shell/editors/hex/hexedit.h"
#include "shell/editors/text/edit.h"

namespace shell::debug {
namespace {

constexpr const CommandDescription* Commands[] = {
    &SetSizeCommand,
    &CompCommand,
    &ModeCommand,
    &MemMapCommand,
    &EfiCompressCommand,
    &EfiDecompressCommand,
    &DmemCommand,
    &LoadPciRomCommand,
    &MmCommand,
    &SetVarCommand,
    &SerModeCommand,
    &pci::PciCommand,
    &smbios::SmbiosViewCommand,
    &DmpStoreCommand,
    &DblkCommand,
    &editor::text::EditCommand,
    &editor::hex::HexEditCommand,
};

constexpr AliasRow Aliases[] = {{u"mem", u"dmem"}};

constexpr EFI_GUID gDebug1StringsGuid = "25F200AA-D3CB-470A-BF51-E7D162D22E6F"_guid;
constexpr auto Strings = CommandStrings<debug_common::Msg::Table, Msg::Table, pci::Msg::Table,
                                        editor::Msg::Table, smbios::Msg::Table>(Commands);

constexpr CommandSet Debug1Set{
    .Enabled = IsProfileEnabled(CommandProfile::Debug1),
    .PackageListGuid = gDebug1StringsGuid,
    .Strings = Strings,
    .Common = {Msg::UnknownFlag, Msg::TooFewArguments, Msg::TooManyArguments, Msg::InvalidArgument,
               Msg::SfoHeader, Msg::OutOfMemory},
    .ManFileName = u"Debug1Commands",
    .Profile = u"Debug1",
    .Commands = Commands,
    .Aliases = Aliases,
};

constinit HiiPackageList Debug1StringsHandle;

}  // namespace
}  // namespace shell::debug

EFI_STATUS Debug1CommandSetConstructor(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  shell::debug::Debug1StringsHandle = TRY(shell::PublishCommandSet(shell::debug::Debug1Set));
  Ignore(shell::bcfg::BcfgCommandRegister(shell::CommandProfile::Debug1));
  return EFI_SUCCESS;
}

void Debug1CommandSetDestructor() {
  shell::debug::Debug1StringsHandle = {};
  shell::bcfg::BcfgCommandUnregister();
}
