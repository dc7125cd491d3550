#include "qemu/serial_port.h"

#include "base/protocol.h"
#include "serial/settings.h"
#include "services/common/unsupported.h"

namespace qemu {
namespace {

constexpr struct [[gnu::packed]] {
  ACPI_HID_DEVICE_PATH Port{{ACPI_DEVICE_PATH, ACPI_DP, sizeof(ACPI_HID_DEVICE_PATH)}, serial::PcPortHid, 0};
  UART_DEVICE_PATH Uart = serial::DefaultUartNode;
  EFI_DEVICE_PATH_PROTOCOL End{END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE,
                               sizeof(EFI_DEVICE_PATH_PROTOCOL)};
} PortPath;

constinit SERIAL_IO_MODE gMode = serial::Defaults;

EFI_STATUS SetAttributes(EFI_SERIAL_IO_PROTOCOL*, UINT64 BaudRate, UINT32 ReceiveFifoDepth, UINT32 Timeout,
                         EFI_PARITY_TYPE Parity, UINT8 DataBits, EFI_STOP_BITS_TYPE StopBits) {
  gMode = TRY(serial::ModeFor(BaudRate, ReceiveFifoDepth, Timeout, Parity, DataBits, StopBits));
  return EFI_SUCCESS;
}

EFI_STATUS ReadNothing(EFI_SERIAL_IO_PROTOCOL*, UINTN* Size, void*) {
  return std::exchange(*Size, 0) == 0 ? EFI_SUCCESS : EFI_TIMEOUT;
}

constinit EFI_SERIAL_IO_PROTOCOL gPort{.Revision = EFI_SERIAL_IO_PROTOCOL_REVISION,
                                       .Reset = [](auto...) { return EFI_SUCCESS; },
                                       .SetAttributes = SetAttributes,
                                       .SetControl = services::Unsupported,
                                       .GetControl = services::Unsupported,
                                       .Write = [](auto...) { return EFI_SUCCESS; },
                                       .Read = ReadNothing,
                                       .Mode = &gMode};

}  // namespace

EFI_STATUS InstallSerialPort() {
  const EFI_HANDLE Handle =
      TRY(InstalledProtocol::Install(nullptr, EFI_DEVICE_PATH_PROTOCOL::Guid, &PortPath)).Release();
  TRY(InstalledProtocol::Install(Handle, gPort)).Release();
  return EFI_SUCCESS;
}

}  // namespace qemu
