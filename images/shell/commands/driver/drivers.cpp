// drivers: lists the drivers of the driver model.
#include "device_path/text.h"
#include "shell/commands/driver/arguments.h"
#include "shell/commands/driver/handle_facts.h"
#include "shell/framework/driver_names.h"
#include "shell/framework/session.h"
#include "shell/framework/shortage.h"
#include "uefi/loaded_image.h"

namespace shell::driver {
namespace {

constexpr CHAR8 Page[] = {
#embed "drivers.man"
};

constexpr UINTN NameColumnWidth = 35;
constexpr UINT32 UnknownVersion = UINT32_MAX;

// As a shell path, if the image's device has a mapping.
Result<String> DriversImagePath(EFI_HANDLE Driver) {
  const auto* Image = TRY(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(Driver));
  const DevicePathView Device = TRY(DevicePathOfHandle(Image->DeviceHandle));
  const DevicePath FullPath = TRY(JoinDevicePaths(Device, OrEmpty(DevicePathView::From(Image->FilePath))));
  if (Result<String> Mapped = ShellLibFileOfDevicePath(FullPath)) {
    return Mapped;
  }
  return DevicePathToText(FullPath, {.DisplayOnly = true, .AllowShortcuts = true});
}

void PrintDriver(const Invocation& Call, EFI_HANDLE Driver, std::string_view Language) {
  const UINTN Children = OrEmptyNoted(HandleParsingDriverChildHandles(Driver)).size();
  const UINTN Devices = ControllersManagedBy(Driver).size();
  const auto* Binding = OrEmpty(ProtocolOn<EFI_DRIVER_BINDING_PROTOCOL>(Driver));
  const UINT32 Version = Binding != nullptr ? Binding->Version : UnknownVersion;
  const CHAR16 Type = Children != 0 ? u'B' : Devices != 0 ? u'D' : u'?';
  const CHAR16 Configurable = OffersConfiguration(Driver) ? u'Y' : u'N';
  const CHAR16 Diagnosable = OffersDiagnostics(Driver) ? u'Y' : u'N';
  const CHAR16* Name = HandleParsingDriverName(Driver, Language);
  const String Path = OrEmptyNoted(DriversImagePath(Driver));

  if (Call.Has(u"-sfo")) {
    Call.PrintRecord(Msg::DriversRecord, NumberOf(Driver), Version, Type, Configurable, Diagnosable, Devices,
                     Children, Name, Path);
  } else {
    const FormatArg Cut =
        Name != nullptr ? FormatArg(ZStringView(Name).substr(0, NameColumnWidth)) : FormatArg(Name);
    Call.Print(Msg::DriversLine, NumberOf(Driver), Version, Type, Configurable, Diagnosable, Devices,
               Children, Cut, Path);
  }
}

SHELL_STATUS DriversCommandHandler(Invocation& Call) {
  const AsciiString Language = TRY(LanguageOption(Call));
  if (Call.Has(u"-sfo")) {
    Call.PrintSfoHeader();
  } else {
    Call.Print(Msg::DriversHeading);
  }
  for (const EFI_HANDLE Driver : HandleParsingHandlesWithProtocol(&EFI_DRIVER_BINDING_PROTOCOL::Guid)) {
    PrintDriver(Call, Driver, Language.View());
    TRY(Call.CheckBreak());
  }
  return SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription DriversCommand{
    .Name = u"drivers",
    .Handler = DriversCommandHandler,
    .Help = {Msg::DriversPage, Page},
    .Switches = ListingSwitches,
    .Arguments = Exactly(0),
};

}  // namespace shell::driver
