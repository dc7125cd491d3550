// map: shows, adds, deletes and rebuilds the names of volumes and block devices.
#include "base/protocol.h"
#include "shell/commands/file/commands.h"
#include "shell/commands/file/map_table.h"
#include "shell/framework/handle_index.h"
#include "shell/framework/mappings.h"
#include "shell/framework/session.h"
#include "shell/framework/shortage.h"

namespace shell::file {
namespace {

constexpr CHAR8 Page[] = {
#embed "map.man"
};

constexpr COMMAND_SWITCH Switches[] = {
    {u"-d", ArgSwitchValue},  {u"-r"}, {u"-v"}, {u"-c"}, {u"-f"}, {u"-u"}, {u"-t", ArgSwitchValue},
    {u"-sfo", ArgSwitchValue}};

// With one of these, the first argument only selects what is shown.
constexpr const CHAR16* TableSwitches[] = {u"-r", u"-c", u"-f", u"-u", u"-t"};

bool HasTableSwitch(const Invocation& Call) {
  return std::ranges::any_of(TableSwitches, [&](ZStringView Switch) { return Call.Has(Switch); });
}

bool IsAlphaNumericString(std::u16string_view Text) {
  return std::ranges::all_of(Text, [](CHAR16 Character) {
    return IsDecimalDigitChar(Character) || UpcaseChar(Character) != DowncaseChar(Character);
  });
}

// Deletes the first name that matches, and tells whether there was one.
Result<bool> MapDeleteOne(ZStringView Pattern, EFI_HANDLE Device) {
  const Vector<String> Names = TRY(MapNamesOf(Device));
  const String* Name = MapSearchList(Names, Pattern);
  return Name != nullptr && !IsError(NoteShortage(ShellLibDeleteMapping(*Name)));
}

EFI_STATUS MapDelete(ZStringView Pattern) {
  EFI_STATUS Outcome = EFI_NOT_FOUND;
  for (const EFI_HANDLE Device : TRY(HandlesWith<EFI_DEVICE_PATH_PROTOCOL>())) {
    if (TRY(MapDeleteOne(Pattern, Device))) {
      Outcome = EFI_SUCCESS;
    }
  }
  return Outcome;
}

SHELL_STATUS DeleteNames(Invocation& Call) {
  if (HasTableSwitch(Call) || Call.Has(u"-v")) {
    return Call.Refuse(Msg::ParametersConflict);
  }
  const std::optional<ZStringView> Pattern = Call.Value(u"-d");
  if (!Pattern) {
    return Call.Refuse(Msg::TooFewArguments);
  }
  const EFI_STATUS Status = MapDelete(*Pattern);
  if (Status == EFI_NOT_FOUND) {
    return Call.Refuse(Msg::NoSuchMapping, *Pattern);
  }
  if (Status == EFI_ACCESS_DENIED) {
    return Call.Fail(SHELL_ACCESS_DENIED, Msg::AccessDenied);
  }
  return IsError(Status) ? Call.Fail(SHELL_UNSUPPORTED, Msg::Status, Status) : SHELL_SUCCESS;
}

SHELL_STATUS AddName(DevicePathView Device, std::u16string_view Name) {
  const String Mapping = TRY(WithColon(Name));
  return IsError(ShellLibSetMapping(Mapping, Device)) ? SHELL_DEVICE_ERROR : SHELL_SUCCESS;
}

SHELL_STATUS MapAddFromHandle(EFI_HANDLE Handle, std::u16string_view Name) {
  const Result<DevicePathView> Device = DevicePathOfHandle(Handle);
  return Device ? AddName(*Device, Name) : SHELL_DEVICE_ERROR;
}

// The path is copied, because it goes with its mapping if that is the one being replaced.
SHELL_STATUS MapAddFromMapping(ZStringView Mapping, std::u16string_view Name) {
  const Result<DevicePathView> Device = ShellLibDevicePathOfMapping(Mapping);
  return Device ? AddName(TRY(CloneDevicePath(*Device)), Name) : SHELL_INVALID_PARAMETER;
}

SHELL_STATUS AddMapping(Invocation& Call, ZStringView Name, ZStringView Target) {
  const EFI_HANDLE Handle = ShellLibIsNumberText(Target, {.ForceHex = true})
                                ? HandleParsingIndexToHandle(ShellLibTextToUintn(Target))
                                : nullptr;
  if (Handle == nullptr && !Target.ends_with(u':')) {
    return Call.Refuse(Msg::InvalidArgument, Target);
  }
  const std::u16string_view Bare = Name.substr(0, Name.size() - (Name.ends_with(u':') ? 1 : 0));
  if (Bare.empty() || !IsAlphaNumericString(Bare)) {
    return Call.Refuse(Msg::InvalidArgument, Name);
  }
  const SHELL_STATUS Status =
      Handle != nullptr ? MapAddFromHandle(Handle, Bare) : MapAddFromMapping(Target, Bare);
  switch (Status) {
    case SHELL_SUCCESS: return MapDisplay(Call, {.Specific = Name});
    case SHELL_DEVICE_ERROR: return Call.Fail(Status, Msg::NotMappable, Target);
    case SHELL_INVALID_PARAMETER: return Call.Refuse(Msg::InvalidArgument, Target);
    default: return Call.Fail(Status, Msg::Status, ToEfiStatus(Status));
  }
}

EFI_STATUS RenewMappings(const Invocation& Call) {
  if (Call.Has(u"-r")) {
    TRY(ShellCommandBuildMappings());
  }
  return Call.Has(u"-u") ? ShellCommandRefreshMappings() : EFI_SUCCESS;
}

// One table for each type, under one header.
SHELL_STATUS MapDisplayTypes(Invocation& Call, MapQuery Query, std::u16string_view Types) {
  for (; !Types.empty(); Query.Header = false) {
    Query.Type = TakeUntil(Types, u',');
    TRY(MapDisplay(Call, Query));
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS MapCommandHandler(Invocation& Call) {
  if (Call.Has(u"-d")) {
    return DeleteNames(Call);
  }
  const std::optional<ZStringView> Name = Call.Argument(0);
  if (Name && !HasTableSwitch(Call)) {
    const std::optional<ZStringView> Target = Call.Argument(1);
    return Target ? AddMapping(Call, *Name, *Target) : MapDisplay(Call, {.Specific = Name});
  }
  if (const EFI_STATUS Status = RenewMappings(Call); IsError(Status)) {
    return Call.Fail(SHELL_UNSUPPORTED, Msg::Status, Status);
  }
  MapQuery Query{
      .Specific = Name, .Consist = Call.Has(u"-c"), .Normal = Call.Has(u"-f"), .Verbose = Call.Has(u"-v")};
  if (const auto Types = Call.Value(u"-t")) {
    return MapDisplayTypes(Call, Query, *Types);
  }
  if (!Query.Consist && !Query.Normal) {
    Query.Consist = Query.Normal = true;
  }
  return MapDisplay(Call, Query);
}

}  // namespace

constexpr CommandDescription MapCommand{
    .Name = u"map",
    .Handler = MapCommandHandler,
    .Help = {Msg::MapPage, Page},
    .Switches = Switches,
    .Arguments = AtMost(2),
};

}  // namespace shell::file
