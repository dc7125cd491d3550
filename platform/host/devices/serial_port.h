// A PC serial port with nothing plugged in: Serial(Uid)/Uart(115200,8,N,1). It keeps its settings.
#pragma once

#include "host/devices/binding.h"
#include "host/devices/owned_path.h"
#include "host/machine.h"
#include "uefi/serial_io.h"

namespace host {

// Keeps the port's path, settings and protocol together for as long as programs may use its
// handle. The protocol record points back into this object, at mMode and at the object itself, so
// it must stay at one address.
class SerialPort : public Device {
public:
  explicit SerialPort(Machine& Owner, UINT32 Uid = 0);

  EFI_HANDLE Handle() const { return mHandle; }
  const EFI_DEVICE_PATH_PROTOCOL* DevicePath() const { return mPath.Get(); }
  const SERIAL_IO_MODE& Mode() const { return mMode; }

private:
  EFI_STATUS Reset();
  EFI_STATUS SetAttributes(UINT64 BaudRate, UINT32 ReceiveFifoDepth, UINT32 Timeout, EFI_PARITY_TYPE Parity,
                           UINT8 DataBits, EFI_STOP_BITS_TYPE StopBits);
  EFI_STATUS SetControl(UINT32 Control);
  EFI_STATUS GetControl(UINT32* Control);
  EFI_STATUS Write(UINTN* Size, const void* Data);
  EFI_STATUS Read(UINTN* Size, void* Data);

  OwnedPath mPath;
  SERIAL_IO_MODE mMode;
  Bound<EFI_SERIAL_IO_PROTOCOL> mProtocol;
  // Must stay below mPath and mProtocol: members are initialised in this order, and its
  // initialiser uses both.
  EFI_HANDLE mHandle;
};

}  // namespace host
