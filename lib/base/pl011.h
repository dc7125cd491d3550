// A polled, transmit-only driver for the PL011 UART, and the board's debug port on top of it.
#pragma once

#include "base/memory.h"
#include "uefi/serial_io.h"

struct UartSettings {
  UINT32 ReferenceClock;
  UINT64 BaudRate;
  UINT32 ReceiveFifoDepth;  // 0 asks for the hardware's
  EFI_PARITY_TYPE Parity;
  UINT8 DataBits;
  EFI_STOP_BITS_TYPE StopBits;
};

// Programs the UART, and replaces each default in Settings by what it chose. The baud divisor is fixed,
// whatever the clock and the rate say. A refused setting writes no register.
EFI_STATUS Pl011UartConfigure(UINTN UartBase, UartSettings& Settings);
UINTN Pl011UartTransmit(UINTN UartBase, ByteSpan Bytes);

EFI_STATUS SerialPortSetup();
UINTN SerialPortSend(ByteSpan Bytes);
