// dmpstore: shows, deletes, saves or loads firmware variables.
#include "base/services.h"
#include "shell/commands/debug/commands.h"
#include "shell/commands/debug/hex_text.h"
#include "shell/commands/debug/variable_operations.h"

namespace shell::debug {
namespace {

constexpr CHAR8 Page[] = {
#embed "dmpstore.man"
};

constexpr COMMAND_SWITCH Switches[] = {
    {u"-d"},   {u"-l", ArgSwitchValue},    {u"-s", ArgSwitchValue},
    {u"-all"}, {u"-guid", ArgSwitchValue}, {u"-sfo"},
};

SHELL_STATUS CheckConflicts(const Invocation& Call) {
  if (Call.Has(u"-all") && Call.Has(u"-guid")) {
    return Call.Refuse(Msg::FlagsConflict, u"-all", u"-guid");
  }
  if (Call.Has(u"-l") && Call.Has(u"-s")) {
    return Call.Refuse(Msg::FlagsConflict, u"-l", u"-s");
  }
  for (const CHAR16* Switch : {u"-d", u"-sfo"}) {
    if ((Call.Has(u"-l") || Call.Has(u"-s")) && Call.Has(Switch)) {
      return Call.Refuse(Msg::FlagsConflict, u"-l or -s", Switch);
    }
  }
  return SHELL_SUCCESS;
}

Result<ZStringView> RequiredValue(const Invocation& Call, ZStringView Switch) {
  if (const std::optional<ZStringView> Value = Call.Value(Switch)) {
    return *Value;
  }
  return Call.Refuse(Msg::MissingFlagValue, Switch);
}

Result<EFI_GUID> WantedGuid(const Invocation& Call) {
  if (!Call.Has(u"-guid")) {
    return EFI_GLOBAL_VARIABLE;
  }
  const ZStringView Text = TRY(RequiredValue(Call, u"-guid"));
  const Result<EFI_GUID> Guid = GuidFromText36(Text);
  return Guid ? Guid : Call.Refuse(Msg::InvalidArgument, Text);
}

// Takes the outcome of an open, and refuses all but an ordinary file.
Result<ShellFile> OrdinaryFile(const Invocation& Call, Result<ShellFile> Opened, ZStringView Name,
                               SHELL_STATUS WithoutInfo = SHELL_INVALID_PARAMETER) {
  if (!Opened) {
    return Call.Refuse(Msg::CannotOpenFile, Name);
  }
  const FileInfo Info = OrEmpty(Opened->Info());
  if (!Info) {
    return Call.Fail(WithoutInfo, Msg::CannotOpenFile, Name);
  }
  if (IsDirectory(*Info)) {
    return Call.Refuse(Msg::FileIsDirectory, Name);
  }
  return Opened;
}

Result<ShellFile> CreateAnew(const Invocation& Call, ZStringView Name) {
  Result<ShellFile> Old = ShellLibOpenByName(Name, OpenMode::ReadWrite);
  if (StatusOf(Old) != EFI_NOT_FOUND &&
      TRY(OrdinaryFile(Call, std::move(Old), Name)).Delete() != EFI_SUCCESS) {
    return Call.Refuse(Msg::CannotDeleteFile, Name);
  }
  Result<ShellFile> Created = ShellLibOpenByName(Name, OpenMode::Create);
  return Created ? std::move(Created) : Call.Refuse(Msg::CannotOpenFile, Name);
}

SHELL_STATUS SaveVariables(Invocation& Call, DmpStoreRequest Request) {
  const ZStringView Name = TRY(RequiredValue(Call, u"-s"));
  ShellFile File = TRY(CreateAnew(Call, Name));
  Call.Print(Msg::SavingVariables, Name);
  Request.Operation = DMPSTORE_OPERATION::Save;
  Request.File = File;
  TRY(DmpStoreProcessVariables(Call, Request));
  return IsError(File.Close()) ? Call.Fail(SHELL_DEVICE_ERROR, Msg::WriteError, Name) : SHELL_SUCCESS;
}

SHELL_STATUS LoadVariables(Invocation& Call, DmpStoreRequest Request) {
  const ZStringView Name = TRY(RequiredValue(Call, u"-l"));
  const ShellFile File =
      TRY(OrdinaryFile(Call, ShellLibOpenByName(Name, OpenMode::Read), Name, SHELL_DEVICE_ERROR));
  Call.Print(Msg::LoadingVariables, Name);
  Request.Operation = DMPSTORE_OPERATION::Load;
  Request.File = File;
  return DmpStoreProcessVariables(Call, Request);
}

SHELL_STATUS DmpStoreCommandHandler(Invocation& Call) {
  TRY(CheckConflicts(Call));
  DmpStoreRequest Request{.NamePattern = Call.Argument(0), .Sfo = Call.Has(u"-sfo")};
  if (!Call.Has(u"-all")) {
    Request.Guid = TRY(WantedGuid(Call));
  }
  if (Call.Has(u"-s")) {
    return SaveVariables(Call, Request);
  }
  if (Call.Has(u"-l")) {
    return LoadVariables(Call, Request);
  }
  Request.Operation = Call.Has(u"-d") ? DMPSTORE_OPERATION::Delete : DMPSTORE_OPERATION::Display;
  return DmpStoreProcessVariables(Call, Request);
}

}  // namespace

constexpr CommandDescription DmpStoreCommand{
    .Name = u"dmpstore",
    .Handler = DmpStoreCommandHandler,
    .Help = {Msg::DmpStorePage, Page},
    .Switches = Switches,
    .Arguments = AtMost(1),
};

}  // namespace shell::debug
