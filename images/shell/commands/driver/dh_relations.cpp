#include "shell/commands/driver/dh_relations.h"

#include "device_path/text.h"
#include "shell/commands/driver/handle_facts.h"
#include "shell/commands/driver/messages.h"
#include "shell/framework/driver_names.h"
#include "shell/framework/session.h"
#include "shell/framework/shortage.h"
#include "uefi/loaded_image.h"

namespace shell::driver {
namespace {

constexpr const CHAR16* Unknown = u"<Unknown>";
constexpr const CHAR16* None = u"<None>";

const CHAR16* YesOrNo(bool Answer) { return Answer ? u"YES" : u"NO"; }

// The older protocol is asked only where the newer is missing.
Result<const CHAR16*> DhGetDriverName(EFI_HANDLE Driver, std::string_view Language) {
  const bool HasNewer = HasProtocol<EFI_COMPONENT_NAME2_PROTOCOL>(Driver);
  const CHAR16* Name = TRY(DriverNameBy(
      HasNewer ? EFI_COMPONENT_NAME2_PROTOCOL::Guid : EFI_COMPONENT_NAME_PROTOCOL::Guid, Driver, Language));
  return Name != nullptr ? Name : Unknown;
}

Result<String> DhGetImageFilePath(EFI_HANDLE Handle) {
  const auto* Image = TRY(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(Handle));
  return DevicePathToText(TRY(DevicePathView::From(Image->FilePath)),
                          {.DisplayOnly = true, .AllowShortcuts = true});
}

Result<String> PathTextOf(EFI_HANDLE Handle) {
  return DevicePathToText(TRY(DevicePathOfHandle(Handle)), {.DisplayOnly = true});
}

class RelationPrinter {
public:
  RelationPrinter(const MessagePrinter& Out, AsciiZStringView Language) : mOut(Out), mLanguage(Language) {}

  void PrintAsController(EFI_HANDLE Handle) const {
    const Handles Drivers = DriversOf(Handle);
    const Handles Parents = ParentsOf(Handle);
    const Handles Children = ChildrenOf(Handle);
    if (Drivers.empty() && Parents.empty() && Children.empty()) {
      return;
    }
    const CHAR16* Type = Parents.empty() ? u"ROOT" : Children.empty() ? u"DEVICE" : u"BUS";
    mOut.Print(Msg::ControllerName, TextOr(NameOf(Handle), Unknown));
    mOut.Print(Msg::ControllerFacts, TextOr(PathTextOf(Handle), None), Type,
               YesOrNo(OffersConfiguration(Handle)), YesOrNo(OffersDiagnostics(Handle)));
    mOut.Print(Msg::ManagedBy, Drivers.empty() ? None : u"");
    for (const EFI_HANDLE Driver : Drivers) {
      PrintManager(Driver);
    }
    mOut.Print(Msg::Parents, Parents.empty() ? None : u"");
    PrintDevices(Msg::Parent, Parents);
    mOut.Print(Msg::Children, Children.empty() ? None : u"");
    PrintDevices(Msg::Child, Children);
  }

  void PrintAsDriver(EFI_HANDLE Handle, const EFI_DRIVER_BINDING_PROTOCOL& Binding) const {
    const Handles Controllers = ControllersManagedBy(Handle);
    const CHAR16* Type = NoteShortage(HandleParsingDriverChildHandles(Handle)) ? u"Bus"
                         : Controllers.empty()                                 ? Unknown
                                                                               : u"Device";
    mOut.Print(Msg::Child, NumberOf(Handle), DhGetDriverName(Handle, mLanguage).value_or(Unknown));
    mOut.Print(Msg::DriverImageName, TextOr(DhGetImageFilePath(Handle), Unknown));
    mOut.Print(Msg::DriverFacts, Binding.Version, Type, YesOrNo(OffersConfiguration(Handle)),
               YesOrNo(OffersDiagnostics(Handle)));
    mOut.Print(Msg::Children, Controllers.empty() ? u"None" : u"");
    for (const EFI_HANDLE& Controller : Controllers) {
      PrintDevices(Msg::ManagedController, {&Controller, 1});
      PrintDevices(Msg::Child, ChildrenMadeBy(Handle, Controller));
    }
  }

private:
  Result<String> NameOf(EFI_HANDLE Device) const { return ShellLibDeviceName(Device, NameOrPath, mLanguage); }

  void PrintDevices(StringId Line, std::span<const EFI_HANDLE> Devices) const {
    for (const EFI_HANDLE Device : Devices) {
      mOut.Print(Line, NumberOf(Device), TextOr(NameOf(Device), Unknown));
    }
  }

  void PrintManager(EFI_HANDLE Driver) const {
    if (const Result<const CHAR16*> Name = DhGetDriverName(Driver, mLanguage)) {
      mOut.Print(Msg::DriverByName, NumberOf(Driver), *Name);
    } else if (const Result<String> File = DhGetImageFilePath(Driver)) {
      mOut.Print(Msg::DriverByImage, NumberOf(Driver), *File);
    } else {
      mOut.Print(Msg::DriverByName, NumberOf(Driver), Unknown);
    }
  }

  MessagePrinter mOut;
  AsciiZStringView mLanguage;
};

}  // namespace

void DhDisplayDriverModelInfo(const MessagePrinter& Out, EFI_HANDLE Handle, AsciiZStringView Language) {
  const RelationPrinter Printer(Out, Language);
  Printer.PrintAsController(Handle);
  if (const auto Binding = ProtocolOn<EFI_DRIVER_BINDING_PROTOCOL>(Handle)) {
    Printer.PrintAsDriver(Handle, **Binding);
  }
}

}  // namespace shell::driver
