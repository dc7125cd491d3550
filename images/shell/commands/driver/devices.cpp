// devices: lists the controllers of the driver model.
#include "shell/commands/driver/arguments.h"
#include "shell/commands/driver/handle_facts.h"
#include "shell/framework/session.h"

namespace shell::driver {
namespace {

constexpr CHAR8 Page[] = {
#embed "devices.man"
};

struct DeviceInfo {
  String Name;
  UINTN Parents;
  UINTN Drivers;
  UINTN Children;
  bool Configurable;
  bool Diagnosable;

  // Root, bus or device.
  CHAR16 Type() const { return Parents == 0 ? u'R' : Children != 0 ? u'B' : u'D'; }
};

// EFI_NOT_FOUND for a handle that takes no part in the driver model.
Result<DeviceInfo> DevicesGetInfo(EFI_HANDLE Handle, AsciiZStringView Language) {
  String Name = TRY(ShellLibDeviceName(Handle, NameOrPath, Language));
  const Handles Drivers = DriversOf(Handle);
  DeviceInfo Info{std::move(Name),
                  ParentsOf(Handle).size(),
                  Drivers.size(),
                  ChildrenOf(Handle).size(),
                  std::ranges::any_of(Drivers, OffersConfiguration),
                  std::ranges::any_of(Drivers, OffersDiagnostics)};
  if (Info.Parents + Info.Drivers + Info.Children == 0) {
    return Failure(EFI_NOT_FOUND);
  }
  return Info;
}

void PrintDevice(const Invocation& Call, UINTN Number, const DeviceInfo& Info) {
  if (Call.Has(u"-sfo")) {
    Call.PrintRecord(Msg::DevicesRecord, Number, Info.Type(), Info.Configurable ? u'Y' : u'N',
                     Info.Diagnosable ? u'Y' : u'N', Info.Parents, Info.Drivers, Info.Children, Info.Name);
  } else {
    Call.Print(Msg::DevicesLine, Number, Info.Type(), Info.Configurable ? u'X' : u'-',
               Info.Diagnosable ? u'X' : u'-', Info.Parents, Info.Drivers, Info.Children, Info.Name);
  }
}

SHELL_STATUS DevicesCommandHandler(Invocation& Call) {
  const AsciiString Language = TRY(LanguageOption(Call));
  if (Call.Has(u"-sfo")) {
    Call.PrintSfoHeader();
  } else {
    Call.Print(Msg::DevicesHeading);
  }
  for (const EFI_HANDLE Handle : TRY(EveryHandle())) {
    if (const Result<DeviceInfo> Info = DevicesGetInfo(Handle, Language)) {
      PrintDevice(Call, NumberOf(Handle), *Info);
    }
    TRY(Call.CheckBreak());
  }
  return SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription DevicesCommand{
    .Name = u"devices",
    .Handler = DevicesCommandHandler,
    .Help = {Msg::DevicesPage, Page},
    .Switches = ListingSwitches,
    .Arguments = Exactly(0),
};

}  // namespace shell::driver
