#include "boot/consoles.h"

#include "base/debug.h"
#include "base/protocol.h"
#include "boot/connect.h"
#include "boot/instances.h"
#include "boot/variable_report.h"
#include "firmware/performance.h"
#include "uefi/console.h"
#include "uefi/device_path_nodes.h"

namespace {

constexpr std::array<ZStringView, 6> VariableNames{u"ConIn",    u"ConOut",    u"ErrOut",
                                                   u"ConInDev", u"ConOutDev", u"ErrOutDev"};

constexpr bool IsChosenKind(ConsoleKind Kind) { return Kind <= ConsoleKind::ErrOut; }

Result<DeviceInstances> ReadConsoles(ConsoleKind Kind) {
  return ReadInstanceVariable(ConsoleVariableName(Kind), EFI_GLOBAL_VARIABLE);
}

EFI_STATUS WriteConsoles(ConsoleKind Kind, const DeviceInstances& Instances) {
  return WriteInstanceVariable(ConsoleVariableName(Kind), EFI_GLOBAL_VARIABLE,
                               IsChosenKind(Kind) ? PersistentVariable : VolatileVariable, Instances);
}

std::optional<DevicePathNode> FindVideoOutputNode(DevicePathView Instance) {
  for (const DevicePathNode Node : Instance) {
    const DevicePathNode Output =
        Node.Kind() == CONTROLLER_DEVICE_PATH::Kind ? Instance.After(Node).FirstNode() : Node;
    if (Output.Kind() == ACPI_ADR_DEVICE_PATH::Kind) {
      return Node;
    }
  }
  return std::nullopt;
}

// The empty path is a prefix of every other, so in its case only the instance itself goes.
EFI_STATUS ForgetConsole(ConsoleKind Kind, DevicePathView Instance, DevicePathView Device) {
  if (!Device.empty()) {
    return EfiBootManagerChangeConsoleVariable(Kind, std::nullopt, Device);
  }
  DeviceInstances Instances = TRY(ReadConsoles(Kind));
  Instances.EraseIf([Instance](DevicePathView Listed) { return Listed == Instance; });
  return WriteConsoles(Kind, Instances);
}

EFI_STATUS ConnectConsole(ConsoleKind Kind, DevicePathView Instance) {
  if (IsUsbShortFormNode(Instance.FirstNode())) {
    return BmConnectUsbShortForm(Instance);
  }
  const std::optional<DevicePathNode> Output = FindVideoOutputNode(Instance);
  const DevicePath Device =
      TRY(DevicePath::OfNodes({Output ? Instance.NodeBytesBefore(*Output) : Instance.NodeBytes()}));
  const Result<EFI_HANDLE> Handle = BmConnectDevicePath(Device);
  if (!Handle) {
    Ignore(ForgetConsole(Kind, Instance, Device));
  } else if (Output) {
    // The screen may be on any of the controller's outputs by now.
    Ignore(gBS->ConnectController(*Handle, nullptr, nullptr, true));
  }
  return StatusOf(Handle);
}

void MakeReady(EFI_SIMPLE_TEXT_INPUT_PROTOCOL&) {}

void MakeReady(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Output) {
  constexpr INT32 NoModeYet = -1;
  if (Output.Mode->Mode == NoModeYet) {
    Ignore(Output.SetMode(&Output, 0));
  }
}

// Tells whether it changed the two fields of the system table.
template <typename Protocol>
bool BmRefreshSystemTableConsole(ConsoleKind Kind, EFI_HANDLE& Handle, Protocol*& Interface) {
  if (Handle != nullptr && ProtocolOn<Protocol>(Handle) == Interface) {
    return false;
  }
  const Result<DeviceInstances> Instances = ReadConsoles(Kind);
  if (!Instances) {
    return false;
  }
  for (const DevicePath& Instance : *Instances) {
    const Result<LocatedDevice> Device = LocateDevice(Protocol::Guid, Instance);
    if (Protocol* Found = Device ? OrEmpty(ProtocolOn<Protocol>(Device->Handle)) : nullptr) {
      Handle = Device->Handle;
      Interface = Found;
      MakeReady(*Found);
      return true;
    }
  }
  PrintDebugMessage(DEBUG_ERROR, "[Bds] No valid console instance is found for %s!\n",
                    ConsoleVariableName(Kind));
  return false;
}

bool ConnectAndMeasure(ConsoleKind Kind, std::string_view Token) {
  const EFI_STATUS Status = EfiBootManagerConnectConsoleDevices(Kind);
  if (PerfMeasureIsEnabled()) {
    const PerfSubject Ready{.Token = Token, .Module = "BDS"};
    PerfMeasureBegin(Ready, 1);
    PerfMeasureEnd(Ready);
  }
  return !IsError(Status);
}

}  // namespace

ZStringView ConsoleVariableName(ConsoleKind Kind) { return VariableNames[std::to_underlying(Kind)]; }

EFI_STATUS EfiBootManagerChangeConsoleVariable(ConsoleKind Kind, std::optional<DevicePathView> Customized,
                                               std::optional<DevicePathView> Exclusive) {
  if (Kind > ConsoleKind::ErrOutDev) {
    return EFI_INVALID_PARAMETER;
  }
  if ((Customized ? Customized->Raw() : nullptr) == (Exclusive ? Exclusive->Raw() : nullptr)) {
    return EFI_UNSUPPORTED;
  }
  Result<DeviceInstances> Stored = ReadConsoles(Kind);
  DeviceInstances Instances = StatusOf(Stored) == EFI_NOT_FOUND ? DeviceInstances() : TRY(std::move(Stored));
  if (Exclusive) {
    BmDropMatchingInstances(Instances, *Exclusive);
  }
  if (Customized && !BmMatchDevicePathInstance(Instances, *Customized)) {
    BmDropMatchingInstances(Instances, *Customized);
    TRY(Instances.Append(TRY(CloneDevicePath(*Customized))));
  }
  return WriteConsoles(Kind, Instances);
}

EFI_STATUS EfiBootManagerConnectConsoleDevices(ConsoleKind Kind) {
  if (!IsChosenKind(Kind)) {
    return EFI_INVALID_PARAMETER;
  }
  const Result<DeviceInstances> Instances = ReadConsoles(Kind);
  if (!Instances) {
    return Instances.error() == EFI_NOT_FOUND ? EFI_UNSUPPORTED : Instances.error();
  }
  bool AnyPresent = false;
  for (const DevicePath& Instance : *Instances) {
    AnyPresent |= !IsError(ConnectConsole(Kind, Instance));
  }
  return AnyPresent ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS EfiBootManagerConnectDefaultConsoles() {
  bool AnyPresent = ConnectAndMeasure(ConsoleKind::ConOut, "ConOutReady");
  AnyPresent |= ConnectAndMeasure(ConsoleKind::ConIn, "ConInReady");
  AnyPresent |= ConnectAndMeasure(ConsoleKind::ErrOut, "ErrOutReady");

  bool Changed = BmRefreshSystemTableConsole(ConsoleKind::ConIn, gST->ConsoleInHandle, gST->ConIn);
  Changed |= BmRefreshSystemTableConsole(ConsoleKind::ConOut, gST->ConsoleOutHandle, gST->ConOut);
  Changed |= BmRefreshSystemTableConsole(ConsoleKind::ErrOut, gST->StandardErrorHandle, gST->StdErr);
  if (Changed) {
    Ignore(UpdateSystemTableCrc());
  }
  return AnyPresent ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}
