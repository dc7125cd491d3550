/*
 * Puts a serial I/O protocol on a handle whose device path ends in a UART node, and answers it as
 * a port with no peer. Its one changing state is the mode record, which SetAttributes replaces.
 */
#include "host/devices/serial_port.h"

#include <utility>

#include "serial/settings.h"

namespace host {
namespace {

OwnedPath PathOfPort(UINT32 Uid) {
  return OwnedPath()
      .Append(ACPI_HID_DEVICE_PATH{.HID = serial::PcPortHid, .UID = Uid})
      .Append(serial::DefaultUartNode);
}

}  // namespace

// The inner Install makes a handle for the device path, and the outer one adds the protocol to
// that same handle.
SerialPort::SerialPort(Machine& Owner, UINT32 Uid)
    : mPath(PathOfPort(Uid)),
      mMode(serial::Defaults),
      mProtocol{{EFI_SERIAL_IO_PROTOCOL_REVISION, Calls<&SerialPort::Reset>,
                 Calls<&SerialPort::SetAttributes>, Calls<&SerialPort::SetControl>,
                 Calls<&SerialPort::GetControl>, Calls<&SerialPort::Write>, Calls<&SerialPort::Read>, &mMode},
                this},
      mHandle(Owner.Install(Owner.Install(nullptr, *mPath.Get()), mProtocol)) {}

EFI_STATUS SerialPort::Reset() { return EFI_SUCCESS; }

EFI_STATUS SerialPort::SetAttributes(UINT64 BaudRate, UINT32 ReceiveFifoDepth, UINT32 Timeout,
                                     EFI_PARITY_TYPE Parity, UINT8 DataBits, EFI_STOP_BITS_TYPE StopBits) {
  // The protocol holds a pointer to mMode, so programs see new settings there at once.
  mMode = TRY(serial::ModeFor(BaudRate, ReceiveFifoDepth, Timeout, Parity, DataBits, StopBits));
  return EFI_SUCCESS;
}

EFI_STATUS SerialPort::SetControl(UINT32) { return EFI_UNSUPPORTED; }

EFI_STATUS SerialPort::GetControl(UINT32*) { return EFI_UNSUPPORTED; }

// Leaves the size as it was, so the caller takes all its bytes as sent.
EFI_STATUS SerialPort::Write(UINTN*, const void*) { return EFI_SUCCESS; }

EFI_STATUS SerialPort::Read(UINTN* Size, void*) {
  // Reports that no byte came. A request for 16 bytes times out with a size of 0, while a request
  // for none succeeds.
  return std::exchange(*Size, 0) == 0 ? EFI_SUCCESS : EFI_TIMEOUT;
}

}  // namespace host
