#include "host/devices/serial_port.h"

#include <utility>

namespace host {
namespace {

constexpr UINT16 PcSerialPortProduct = 0x0501;
constexpr UINT64 HighestBaudRate = 921600;
constexpr UINT32 FewestDataBits = 5;
constexpr UINT32 MostDataBits = 8;

constexpr SERIAL_IO_MODE Defaults{.Timeout = 1'000'000,
                                  .BaudRate = 115200,
                                  .ReceiveFifoDepth = 1,
                                  .DataBits = 8,
                                  .Parity = NoParity,
                                  .StopBits = OneStopBit};

// Zero asks for the default, in every attribute.
template <class T>
T OrDefault(T Wanted, T Default) {
  return Wanted != T{} ? Wanted : Default;
}

OwnedPath PathOfPort(UINT32 Uid) {
  return OwnedPath()
      .Append(ACPI_HID_DEVICE_PATH{.HID = EISA_PNP_ID(PcSerialPortProduct), .UID = Uid})
      .Append(UART_DEVICE_PATH{.BaudRate = Defaults.BaudRate,
                               .DataBits = Defaults.DataBits,
                               .Parity = Defaults.Parity,
                               .StopBits = Defaults.StopBits});
}

}  // namespace

SerialPort::SerialPort(Machine& Owner, UINT32 Uid)
    : mPath(PathOfPort(Uid)),
      mMode(Defaults),
      mProtocol{{EFI_SERIAL_IO_PROTOCOL_REVISION, Calls<&SerialPort::Reset>,
                 Calls<&SerialPort::SetAttributes>, Calls<&SerialPort::SetControl>,
                 Calls<&SerialPort::GetControl>, Calls<&SerialPort::Write>, Calls<&SerialPort::Read>, &mMode},
                this},
      mHandle(Owner.Install(Owner.Install(nullptr, *mPath.Get()), mProtocol)) {}

EFI_STATUS SerialPort::Reset() { return EFI_SUCCESS; }

EFI_STATUS SerialPort::SetAttributes(UINT64 BaudRate, UINT32 ReceiveFifoDepth, UINT32 Timeout,
                                     EFI_PARITY_TYPE Parity, UINT8 DataBits, EFI_STOP_BITS_TYPE StopBits) {
  const SERIAL_IO_MODE Wanted{.Timeout = OrDefault(Timeout, Defaults.Timeout),
                              .BaudRate = OrDefault(BaudRate, Defaults.BaudRate),
                              .ReceiveFifoDepth = OrDefault(ReceiveFifoDepth, Defaults.ReceiveFifoDepth),
                              .DataBits = OrDefault<UINT32>(DataBits, Defaults.DataBits),
                              .Parity = OrDefault(Parity, Defaults.Parity),
                              .StopBits = OrDefault(StopBits, Defaults.StopBits)};
  if (Wanted.BaudRate > HighestBaudRate || Wanted.DataBits < FewestDataBits ||
      Wanted.DataBits > MostDataBits || Wanted.Parity > SpaceParity || Wanted.StopBits > TwoStopBits) {
    return EFI_INVALID_PARAMETER;
  }
  mMode = Wanted;
  return EFI_SUCCESS;
}

EFI_STATUS SerialPort::SetControl(UINT32) { return EFI_UNSUPPORTED; }

EFI_STATUS SerialPort::GetControl(UINT32*) { return EFI_UNSUPPORTED; }

EFI_STATUS SerialPort::Write(UINTN*, const void*) { return EFI_SUCCESS; }

EFI_STATUS SerialPort::Read(UINTN* Size, void*) {
  return std::exchange(*Size, 0) == 0 ? EFI_SUCCESS : EFI_TIMEOUT;
}

}  // namespace host
