#include "setup_app/maintenance/terminals.h"

#include "base/protocol.h"
#include "uefi/device_path_nodes.h"
#include "uefi/serial_io.h"

namespace setup {
namespace {

constexpr UINT32 SerialPortHid = EISA_PNP_ID(0x0501);

std::optional<UINT32> UidOfSerialPortNode(DevicePathNode Node) {
  const auto Acpi = Node.As<ACPI_HID_DEVICE_PATH>();
  return Acpi && Acpi->HID == SerialPortHid ? std::optional(UINT32{Acpi->UID}) : std::nullopt;
}

// That of the node before the first UART node, if it is a PC serial port's.
std::optional<UINT32> BmmSerialPortUid(DevicePathView Path) {
  std::optional<UINT32> Uid;
  for (const DevicePathNode Node : Path) {
    if (Node.Is<UART_DEVICE_PATH>()) {
      return Uid;
    }
    Uid = UidOfSerialPortNode(Node);
  }
  return std::nullopt;
}

void BmmUpdateUartNodes(DevicePath& Path, const ComValues& Settings) {
  for (const DevicePathNode Node : Path) {
    if (auto Uart = Node.As<UART_DEVICE_PATH>()) {
      Uart->BaudRate = Settings[BaudRate];
      Uart->DataBits = static_cast<UINT8>(Settings[DataBits]);
      Uart->Parity = static_cast<UINT8>(Settings[Parity]);
      Uart->StopBits = static_cast<UINT8>(Settings[StopBits]);
      CopyBytes(Path.PayloadOf(Node), BytesOf(*Uart).subspan(sizeof(Uart->Header)));
      return;
    }
  }
}

// From a port's mode, or from a UART node.
template <typename Source>
ComValues ValuesOf(const Source& Line) {
  return {Line.BaudRate, static_cast<UINT8>(Line.DataBits), static_cast<UINT8>(Line.StopBits),
          static_cast<UINT8>(Line.Parity)};
}

}  // namespace

Result<DevicePath> BMM_TERMINAL_INFO::InstanceWith(const ComValues& Settings) const {
  auto Type = MakeDevicePathNode<MESSAGING_VENDOR_DEVICE_PATH>();
  Type.Guid = TerminalTypeGuid[Settings[TerminalType]];
  DevicePath Instance = TRY(AddDevicePathNode(Port, BytesOf(Type)));
  BmmUpdateUartNodes(Instance, Settings);
  return Instance;
}

Result<Terminals> BmmBuildTerminalMenu() {
  const auto Handles = HandlesWith<EFI_SERIAL_IO_PROTOCOL>();
  Terminals Ports;
  if (!Handles) {
    return Handles.error() == EFI_NOT_FOUND ? Result<Terminals>(std::move(Ports)) : Failure(Handles.error());
  }
  for (const EFI_HANDLE Handle : *Handles) {
    const DevicePathView Path = OrEmpty(DevicePathOfHandle(Handle));
    if (const std::optional<UINT32> Uid = BmmSerialPortUid(Path)) {
      const SERIAL_IO_MODE& Mode = *TRY(ProtocolOn<EFI_SERIAL_IO_PROTOCOL>(Handle))->Mode;
      const UINTN Position =
          std::ranges::upper_bound(Ports, *Uid, {}, &BMM_TERMINAL_INFO::Uid) - Ports.begin();
      TRY(Ports.Insert(Position, {*Uid, TRY(CloneDevicePath(Path)), ValuesOf(Mode)}));
    }
  }
  return Ports;
}

void BmmTerminalsFromConsoleVariable(Terminals& Ports, const DeviceInstances& Instances) {
  UINT32 Uid = 0;
  for (const DevicePath& Instance : Instances) {
    for (const DevicePathNode Node : Instance) {
      Uid = UidOfSerialPortNode(Node).value_or(Uid);
      if (const auto Uart = Node.As<UART_DEVICE_PATH>()) {
        if (auto* Port = FindIf(Ports, [Uid](const BMM_TERMINAL_INFO& Other) { return Other.Uid == Uid; })) {
          Port->Values = ValuesOf(*Uart);
        }
      }
    }
  }
}

bool BmmIsTerminalPath(DevicePathView Path) {
  const auto Type = Path.LastNode().As<MESSAGING_VENDOR_DEVICE_PATH>();
  return Type && Contains(TerminalTypeGuid, EFI_GUID{Type->Guid}) && BmmSerialPortUid(Path);
}

}  // namespace setup
