// A bus driver for the tests of the driver commands. It brings its own controller, which gets two ports as
// children when it is connected. Diagnostics and SetOptions print how they were called. What fails:
// manufacturing diagnostics, validating port 1, setting options in French, and default types above 3.
// The other default types are the action that the driver asks for.
#include "base/console.h"
#include "hii/form_set.h"
#include "hii/string_package.h"
#include "uefi/device_path_nodes.h"
#include "uefi/driver_model.h"

namespace {

// It has no members. What counts is its presence on the controller and the record of who holds it
// open.
struct SAMPLE_BUS_PROTOCOL {
  static constexpr EFI_GUID Guid = "5A3B1E00-7C41-4D6B-9E52-0B8F6A1C2D01"_guid;
};

constexpr EFI_GUID SettingsGuid = "5A3B1E01-7C41-4D6B-9E52-0B8F6A1C2D01"_guid;
constexpr UINT32 PortCount = 2;

namespace Msg {
MESSAGE_TABLE;
MESSAGE(Setting, 2, u"Factory setting");
}  // namespace Msg

constexpr auto Strings = StringPackages<EnglishOnly, Msg::Table>();

// The order of the members matters, as they are destroyed from the last to the first: the parent
// is closed, then the path protocol is uninstalled, and only then is the path that it points to
// freed.
struct Device {
  DevicePath Path;
  InstalledProtocol InstalledPath;
  OpenedProtocol<SAMPLE_BUS_PROTOCOL> Parent;  // of a port

  EFI_HANDLE Handle() const { return InstalledPath.Handle(); }
};

// What is made later is taken down earlier.
struct Driver {
  // InstalledBus publishes this very object, so a Driver must stay at its address. Moving an
  // Owned<Driver> moves only the pointer.
  SAMPLE_BUS_PROTOCOL Bus;
  Device Controller;
  InstalledProtocol InstalledBus;
  PublishedFormSet Settings;
  Vector<InstalledProtocol> Interfaces;
  // Holds the controller open by this driver, and is empty while the controller is not started.
  OpenedProtocol<SAMPLE_BUS_PROTOCOL> Managed;
  // The index is the port number, and an empty slot is a port that is not there now.
  std::array<Owned<Device>, PortCount> Ports;
};

// Set as the last step of SampleBusEntry. The binding functions and PortOf reach all their state
// through it.
constinit Owned<Driver> gDriver;

// Gives the device a path of the parent's nodes and one more, and a new handle to carry it, which
// the null handle asks for. The path is stored in the device first because the protocol points
// into it. An empty parent makes a root device.
template <typename Node>
EFI_STATUS Attach(Device& Added, DevicePathView Parent, const Node& Last) {
  Added.Path = TRY(AddDevicePathNode(Parent, BytesOf(Last)));
  Added.InstalledPath =
      TRY(InstalledProtocol::Install(nullptr, EFI_DEVICE_PATH_PROTOCOL::Guid, Added.Path.Raw()));
  return EFI_SUCCESS;
}

// PortCount for the controller itself, or a stranger.
UINTN PortOf(EFI_HANDLE Child) {
  // Empty slots are skipped, and a search without a match stops at the end of the array. The
  // second port's handle gives 1; the controller's handle or a null child gives 2.
  return std::ranges::find_if(gDriver->Ports,
                              [Child](const auto& Port) { return Port && Port->Handle() == Child; }) -
         gDriver->Ports.begin();
}

// Binding

EFI_STATUS Supported(EFI_DRIVER_BINDING_PROTOCOL*, EFI_HANDLE Controller, const EFI_DEVICE_PATH_PROTOCOL*) {
  if (Controller != gDriver->Controller.Handle()) {
    return EFI_UNSUPPORTED;
  }
  // One empty slot is enough for success, so a port that was stopped alone can be made again by
  // another Start.
  return Contains(gDriver->Ports, nullptr) ? EFI_SUCCESS : EFI_ALREADY_STARTED;
}

EFI_STATUS Start(EFI_DRIVER_BINDING_PROTOCOL*, EFI_HANDLE Controller, const EFI_DEVICE_PATH_PROTOCOL*) {
  using Opened = OpenedProtocol<SAMPLE_BUS_PROTOCOL>;
  // After a stop of single ports the controller is still held. Opening it a second time by driver
  // would be refused as already started.
  if (!gDriver->Managed) {
    gDriver->Managed = TRY(Opened::Open(Controller, gImageHandle, Controller, EFI_OPEN_PROTOCOL_BY_DRIVER));
  }
  for (UINT32 Number = 0; Number < PortCount; ++Number) {
    if (!gDriver->Ports[Number]) {
      auto Node = MakeDevicePathNode<CONTROLLER_DEVICE_PATH>();
      Node.ControllerNumber = Number;
      Owned<Device> Port = TRY(New<Device>());
      TRY(Attach(*Port, gDriver->Controller.Path, Node));
      // This open records the port as a child of the controller. It needs the port's handle, so it
      // comes after Attach. If it fails, Port goes out of scope and takes its path and handle
      // along.
      Port->Parent =
          TRY(Opened::Open(Controller, gImageHandle, Port->Handle(), EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER));
      // A port enters its slot only when it is complete, so PortOf and Supported meet no half-made
      // one.
      gDriver->Ports[Number] = std::move(Port);
    }
  }
  return EFI_SUCCESS;
}

// The firmware stops the children first and then calls again with a count of 0, and only that last
// call lets go of the controller.
EFI_STATUS Stop(EFI_DRIVER_BINDING_PROTOCOL*, EFI_HANDLE, UINTN ChildCount, const EFI_HANDLE* Children) {
  for (const EFI_HANDLE Child : std::span(Children, ChildCount)) {
    gDriver->Ports[PortOf(Child)].reset();
  }
  if (ChildCount == 0) {
    gDriver->Managed = {};
  }
  return EFI_SUCCESS;
}

// Names

bool IsFrench(std::string_view Language) { return Language.starts_with("fr"); }

// Serves both generations of the name protocol, since "fra" and "fr-FR" both start with "fr". A
// language that is not French gets the English name rather than an error.
EFI_STATUS GetDriverName(ComponentNameInterface*, const CHAR8* Language, const CHAR16** Name) {
  *Name = IsFrench(Language) ? u"Pilote de bus" : u"Sample Bus Driver With A Rather Long Name";
  return EFI_SUCCESS;
}

// The names are in the order of PortOf's results, so a null child picks entry 2, the name of the
// bus itself.
EFI_STATUS GetControllerName(ComponentNameInterface*, EFI_HANDLE Controller, EFI_HANDLE Child,
                             const CHAR8* Language, const CHAR16** Name) {
  if (Controller != gDriver->Controller.Handle()) {
    return EFI_UNSUPPORTED;
  }
  *Name =
      std::array{u"Port 0", u"Port 1", IsFrench(Language) ? u"Bus exemple" : u"Sample Bus"}[PortOf(Child)];
  return EFI_SUCCESS;
}

// Diagnostics and configuration

EFI_STATUS RunDiagnostics(DriverDiagnosticsInterface*, EFI_HANDLE, EFI_HANDLE,
                          EFI_DRIVER_DIAGNOSTIC_TYPE Type, const CHAR8* Language, EFI_GUID** ErrorType,
                          UINTN* ReportSize, CHAR16** Report) {
  PrintToConsole(u"test %d in %a\n", Type, Language);
  if (Type != EfiDriverDiagnosticTypeManufacturing) {
    return EFI_SUCCESS;
  }
  // The caller gets a pointer to this GUID and keeps it after the return, so it has to be static.
  static constinit EFI_GUID Broken = SAMPLE_BUS_PROTOCOL::Guid;
  // The report goes out as a pool copy because the caller frees it. Its size is in bytes with the
  // terminator: 7 characters make 14.
  constexpr CHAR16 Text[] = u"Broken";
  *ErrorType = &Broken;
  *ReportSize = sizeof(Text);
  *Report = static_cast<CHAR16*>(AllocatePoolCopy(sizeof(Text), Text));
  return EFI_DEVICE_ERROR;
}

EFI_STATUS SetOptions(DriverConfigurationInterface*, EFI_HANDLE, EFI_HANDLE, const CHAR8* Language,
                      EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED* ActionRequired) {
  PrintToConsole(u"<options in %a>", Language);
  *ActionRequired = EfiDriverConfigurationActionNone;
  return IsFrench(Language) ? EFI_UNSUPPORTED : EFI_SUCCESS;
}

// Port 0 and the controller itself, for which PortOf gives 2, are valid.
EFI_STATUS OptionsValid(DriverConfigurationInterface*, EFI_HANDLE, EFI_HANDLE Child) {
  return PortOf(Child) == 1 ? EFI_DEVICE_ERROR : EFI_SUCCESS;
}

EFI_STATUS ForceDefaults(DriverConfigurationInterface*, EFI_HANDLE, EFI_HANDLE, UINT32 DefaultType,
                         EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED* ActionRequired) {
  // The type is used directly as the action, and RestartPlatform with the value 3 is the highest
  // that there is. Type 2, for example, asks for a restart of the controller.
  if (DefaultType > EfiDriverConfigurationActionRestartPlatform) {
    return EFI_UNSUPPORTED;
  }
  *ActionRequired = static_cast<EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED>(DefaultType);
  return EFI_SUCCESS;
}

// The older protocols take three-letter codes run together without a separator, the newer ones
// take tags divided by semicolons.
constexpr const CHAR8* Codes = "engfra";
constexpr const CHAR8* Tags = "en-US;fr-FR";

// Not constant like the tables below, because SampleBusEntry fills in its two handles.
constinit EFI_DRIVER_BINDING_PROTOCOL gBinding{Supported, Start, Stop, 0x12};
constexpr EFI_COMPONENT_NAME_PROTOCOL Names{{GetDriverName, GetControllerName, Codes}};
constexpr EFI_COMPONENT_NAME2_PROTOCOL Names2{{GetDriverName, GetControllerName, Tags}};
constexpr EFI_DRIVER_DIAGNOSTICS_PROTOCOL Diagnostics{{RunDiagnostics, Codes}};
constexpr EFI_DRIVER_DIAGNOSTICS2_PROTOCOL Diagnostics2{{RunDiagnostics, Tags}};
constexpr EFI_DRIVER_CONFIGURATION_PROTOCOL Configuration{{SetOptions, OptionsValid, ForceDefaults, Codes}};
constexpr EFI_DRIVER_CONFIGURATION2_PROTOCOL Configuration2{{SetOptions, OptionsValid, ForceDefaults, Tags}};
constexpr EFI_HII_CONFIG_ACCESS_PROTOCOL Access{ExtractNoConfig, RouteNoConfig};

// Installs the interfaces one by one on the image handle and keeps each in Owner. If one fails,
// those before it are taken down together with Owner.
template <typename First, typename... Rest>
EFI_STATUS Offer(Driver& Owner, const First& Interface, const Rest&... More) {
  TRY(Owner.Interfaces.Append(TRY(InstalledProtocol::Install(gImageHandle, Interface))));
  if constexpr (sizeof...(More) != 0) {
    return Offer(Owner, More...);
  }
  return EFI_SUCCESS;
}

}  // namespace

// Everything is built in Made, so a failure at any step undoes the earlier ones on return. The
// handles in gBinding are set before Offer, which makes the binding visible to others.
EFI_STATUS SampleBusEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE*) {
  Owned<Driver> Made = TRY(New<Driver>());
  auto Node = MakeDevicePathNode<VENDOR_DEVICE_PATH>();
  Node.Guid = SAMPLE_BUS_PROTOCOL::Guid;
  TRY(Attach(Made->Controller, {}, Node));
  Made->InstalledBus = TRY(InstalledProtocol::Install(Made->Controller.Handle(), Made->Bus));
  Made->Settings = TRY(PublishedFormSet::Publish(SettingsGuid, &Access, SettingsGuid, {Strings}));
  gBinding.ImageHandle = gBinding.DriverBindingHandle = ImageHandle;
  TRY(Offer(*Made, gBinding, Names, Names2, Diagnostics, Diagnostics2, Configuration, Configuration2));
  gDriver = std::move(Made);
  return EFI_SUCCESS;
}

EFI_STATUS SampleBusUnload(EFI_HANDLE ImageHandle) {
  if (gDriver->Managed) {
    // Disconnecting calls Stop, which still needs gDriver, so this comes before the reset. If it
    // fails, the driver stays loaded with its state whole.
    TRY(gBS->DisconnectController(gDriver->Controller.Handle(), ImageHandle, nullptr));
  }
  gDriver.reset();
  return EFI_SUCCESS;
}
