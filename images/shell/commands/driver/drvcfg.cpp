// drvcfg: configures drivers, through their HII packages or their configuration protocols.
#include "shell/commands/driver/arguments.h"
#include "shell/commands/driver/drvcfg_files.h"
#include "shell/commands/driver/drvcfg_options.h"
#include "shell/commands/driver/handle_facts.h"
#include "shell/framework/file_list.h"

namespace shell::driver {
namespace {

constexpr CHAR8 Page[] = {
#embed "drvcfg.man"
};

constexpr COMMAND_SWITCH Switches[] = {
    {u"-c"},
    {u"-s"},
    {u"-v"},
    {u"-l", ArgSwitchValue},
    {u"-f", ArgSwitchValue},
    {u"-o", ArgSwitchValue},
    {u"-i", ArgSwitchValue},
};

constexpr std::pair<const CHAR16*, const CHAR16*> Conflicts[] = {
    {u"-v", u"-f"}, {u"-v", u"-s"}, {u"-s", u"-f"}, {u"-i", u"-o"},
    {u"-s", u"-i"}, {u"-s", u"-o"}, {u"-f", u"-i"}, {u"-f", u"-o"},
};

// Children, validation and devices are notions of the configuration protocols alone.
bool UsesHii(const Invocation& Call) {
  return !Call.Has(u"-c") && !Call.Has(u"-v") && Call.Arguments().size() <= 1;
}

bool UsesFile(const Invocation& Call) { return Call.Has(u"-i") || Call.Has(u"-o"); }

std::optional<ZStringView> FileOption(const Invocation& Call) {
  return Call.Value(Call.Has(u"-o") ? u"-o" : u"-i");
}

SHELL_STATUS CheckFile(const Invocation& Call) {
  if (const std::optional<ZStringView> Name = FileOption(Call)) {
    const EFI_STATUS Found = ShellLibPathExists(*Name);
    if (Found == EFI_OUT_OF_RESOURCES) {
      return Call.Fail(SHELL_DEVICE_ERROR, Msg::OutOfMemory);
    }
    if (Call.Has(u"-i") && IsError(Found)) {
      return Call.Refuse(Msg::FileNotFound, *Name);
    }
    if (Call.Has(u"-o") && !IsError(Found)) {
      return Call.Refuse(Msg::FileExists, *Name);
    }
  }
  return SHELL_SUCCESS;
}

Result<UINT32> DefaultTypeOption(const Invocation& Call) {
  if (!Call.Has(u"-f")) {
    return 0;
  }
  const std::optional<ZStringView> Text = Call.Value(u"-f");
  if (!Text) {
    return Call.Refuse(Msg::MissingFlagValue, u"-f");
  }
  const Result<UINT64> Type = ShellLibTextToUint64(*Text);
  if (!Type) {
    return Call.Refuse(Msg::BadFlagValue, *Text, u"-f");
  }
  return static_cast<UINT32>(*Type);
}

SHELL_STATUS CheckCombination(const Invocation& Call) {
  const CHAR16* FileSwitch = Call.Has(u"-i") ? u"-i" : u"-o";
  if (UsesFile(Call) && !FileOption(Call)) {
    return Call.Refuse(Msg::MissingFlagValue, FileSwitch);
  }
  if (UsesFile(Call) && !UsesHii(Call)) {
    return Call.Refuse(Msg::InvalidArgument, FileSwitch);
  }
  for (const auto& [One, Other] : Conflicts) {
    if (Call.Has(One) && Call.Has(Other)) {
      return Call.Refuse(Msg::FlagsConflict, One, Other);
    }
  }
  return SHELL_SUCCESS;
}

ConfigurationTask TaskOption(const Invocation& Call) {
  return Call.Has(u"-f")   ? ConfigurationTask::ForceDefaults
         : Call.Has(u"-v") ? ConfigurationTask::ValidateOptions
         : Call.Has(u"-s") ? ConfigurationTask::SetOptions
                           : ConfigurationTask::List;
}

SHELL_STATUS DrvCfgListConfigurable(Invocation& Call, const ConfigurationRequest& Request) {
  const Handles WithAccess = HandleParsingHandlesWithProtocol(&EFI_HII_CONFIG_ACCESS_PROTOCOL::Guid);
  for (const EFI_HANDLE Handle : WithAccess) {
    Call.Print(Msg::ConfigAccessLine, NumberOf(Handle));
  }
  if (DrvCfgRunDriverConfiguration(Call, Request) != SHELL_SUCCESS && WithAccess.empty()) {
    Call.Print(Msg::NothingConfigurable);
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS Configure(Invocation& Call, const ConfigurationRequest& Request) {
  const EFI_HANDLE Driver = Request.Given.Driver;
  if (Driver != nullptr && !HasProtocol<EFI_HII_CONFIG_ACCESS_PROTOCOL>(Driver)) {
    return UsesFile(Call) ? SHELL_UNSUPPORTED : DrvCfgRunDriverConfiguration(Call, Request);
  }
  if (!UsesHii(Call) || Request.Task != ConfigurationTask::List) {
    return DrvCfgRunDriverConfiguration(Call, Request);
  }
  if (UsesFile(Call)) {
    return (Call.Has(u"-i") ? DrvCfgImportFromFile : DrvCfgExportToFile)(Call, Driver, *FileOption(Call));
  }
  if (Driver == nullptr) {
    return DrvCfgListConfigurable(Call, Request);
  }
  Call.Print(Msg::ConfigAccessLine, NumberOf(Driver));
  return SHELL_SUCCESS;
}

SHELL_STATUS DrvCfgCommandHandler(Invocation& Call) {
  const AsciiString Language = TRY(LanguageOption(Call));
  TRY(CheckFile(Call));
  const UINT32 DefaultType = TRY(DefaultTypeOption(Call));
  const Subject Given = TRY(SubjectArguments(Call));
  TRY(CheckCombination(Call));

  const SHELL_STATUS Status =
      Configure(Call, {TaskOption(Call), DefaultType, Language.View(), Call.Has(u"-c"), Given});
  if (Status == SHELL_UNSUPPORTED) {
    Call.Print(Msg::NotConfigurable, NumberOf(Given.Driver));
  }
  return Status;
}

}  // namespace

constexpr CommandDescription DrvCfgCommand{
    .Name = u"drvcfg",
    .Handler = DrvCfgCommandHandler,
    .Help = {Msg::DrvCfgPage, Page},
    .Switches = Switches,
    .Arguments = AtMost(3),
};

}  // namespace shell::driver
