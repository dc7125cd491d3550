// Serial ports.
#pragma once

#include "uefi/types.h"

// Describes a serial port as a table of functions, with Mode showing the settings in force.
// SetAttributes changes the line's settings, the control functions handle its signal bits, and
// Read and Write move the data.
enum EFI_PARITY_TYPE : UINT32 { DefaultParity, NoParity, EvenParity, OddParity, MarkParity, SpaceParity };
enum EFI_STOP_BITS_TYPE : UINT32 { DefaultStopBits, OneStopBit, OneFiveStopBits, TwoStopBits };

inline constexpr UINT32 EFI_SERIAL_IO_PROTOCOL_REVISION = 0x00010000;

struct SERIAL_IO_MODE {
  UINT32 ControlMask;
  // In microseconds, and applied to each character.
  UINT32 Timeout;
  UINT64 BaudRate;
  UINT32 ReceiveFifoDepth;
  UINT32 DataBits;
  EFI_PARITY_TYPE Parity;
  EFI_STOP_BITS_TYPE StopBits;
};
static_assert(sizeof(SERIAL_IO_MODE) == 32);

struct EFI_SERIAL_IO_PROTOCOL {
  static constexpr EFI_GUID Guid = "BB25CF6F-F1D4-11D2-9A0C-0090273FC1FD"_guid;

  UINT32 Revision;
  EFI_STATUS (*Reset)(EFI_SERIAL_IO_PROTOCOL* This);
  EFI_STATUS (*SetAttributes)(EFI_SERIAL_IO_PROTOCOL* This, UINT64 BaudRate, UINT32 ReceiveFifoDepth,
                              UINT32 Timeout, EFI_PARITY_TYPE Parity, UINT8 DataBits,
                              EFI_STOP_BITS_TYPE StopBits);
  EFI_STATUS (*SetControl)(EFI_SERIAL_IO_PROTOCOL* This, UINT32 Control);
  EFI_STATUS (*GetControl)(EFI_SERIAL_IO_PROTOCOL* This, UINT32* Control);
  // Size holds the bytes wanted on entry and the bytes moved on return, so after a timeout it
  // tells how much of the data went out.
  EFI_STATUS (*Write)(EFI_SERIAL_IO_PROTOCOL* This, UINTN* Size, const void* Data);
  EFI_STATUS (*Read)(EFI_SERIAL_IO_PROTOCOL* This, UINTN* Size, void* Data);
  SERIAL_IO_MODE* Mode;
};
static_assert(sizeof(EFI_SERIAL_IO_PROTOCOL) == 64);
