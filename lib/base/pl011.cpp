#include "base/pl011.h"

#include "base/mmio.h"
#include "base/result.h"

namespace {

constexpr UINTN UARTDR = 0x000;
constexpr UINTN UARTECR = 0x004;
constexpr UINTN UARTFR = 0x018;
constexpr UINTN UARTIBRD = 0x024;
constexpr UINTN UARTFBRD = 0x028;
constexpr UINTN UARTLCR_H = 0x02C;
constexpr UINTN UARTCR = 0x030;
constexpr UINTN UARTPeriphID2 = 0xFE8;

constexpr UINT32 TransmitFifoFull = 0x20;
constexpr UINT32 TransmitFifoEmpty = 0x80;

constexpr UINT32 ParityEnable = 0x02;
constexpr UINT32 ParityEven = 0x04;
constexpr UINT32 SecondStopBit = 0x08;
constexpr UINT32 FifoEnable = 0x10;
constexpr UINT32 WordLengthShift = 5;
constexpr UINT32 ParityStick = 0x80;

constexpr UINT32 UartEnable = 0x001;
constexpr UINT32 TransmitEnable = 0x100;
constexpr UINT32 ReceiveEnable = 0x200;

// 10 + 26/64 gives 115,200 baud from 19.2 MHz.
constexpr UINT32 IntegerDivisor = 10;
constexpr UINT32 FractionalDivisor = 26;

UINT32 ChooseFifo(UINTN UartBase, UINT32& Depth) {
  const UINT32 Revision = (MemoryMappedRead32(UartBase + UARTPeriphID2) >> 4) & 0xF;
  const UINT32 HardwareDepth = Revision > 2 ? 32 : 16;
  const bool UseFifo = Depth == 0 || Depth >= HardwareDepth;
  Depth = UseFifo ? HardwareDepth : 1;
  return UseFifo ? FifoEnable : 0;
}

Result<UINT32> ChooseParity(EFI_PARITY_TYPE& Parity) {
  switch (Parity) {
    case DefaultParity: Parity = NoParity; return 0;
    case NoParity: return 0;
    case EvenParity: return ParityEnable | ParityEven;
    case OddParity: return ParityEnable;
    case MarkParity: return ParityEnable | ParityStick;
    case SpaceParity: return ParityEnable | ParityEven | ParityStick;
    default: return Failure(EFI_INVALID_PARAMETER);
  }
}

Result<UINT32> ChooseWordLength(UINT8& DataBits) {
  if (DataBits == 0) {
    DataBits = 8;
  }
  if (DataBits < 5 || DataBits > 8) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return (DataBits - 5U) << WordLengthShift;
}

Result<UINT32> ChooseStopBits(EFI_STOP_BITS_TYPE& StopBits) {
  switch (StopBits) {
    case DefaultStopBits: StopBits = OneStopBit; return 0;
    case OneStopBit: return 0;
    case TwoStopBits: return SecondStopBit;
    default: return Failure(EFI_INVALID_PARAMETER);
  }
}

bool IsRunningWith(UINTN UartBase, UINT32 LineControl) {
  return (MemoryMappedRead32(UartBase + UARTCR) & UartEnable) != 0 &&
         MemoryMappedRead32(UartBase + UARTLCR_H) == LineControl &&
         MemoryMappedRead32(UartBase + UARTIBRD) == IntegerDivisor &&
         MemoryMappedRead32(UartBase + UARTFBRD) == FractionalDivisor;
}

}  // namespace

EFI_STATUS Pl011UartConfigure(UINTN UartBase, UartSettings& Settings) {
  UINT32 LineControl = ChooseFifo(UartBase, Settings.ReceiveFifoDepth);
  LineControl |= TRY(ChooseParity(Settings.Parity));
  LineControl |= TRY(ChooseWordLength(Settings.DataBits));
  LineControl |= TRY(ChooseStopBits(Settings.StopBits));

  // Every image configures the port as it starts; the later ones must not disturb it.
  if (IsRunningWith(UartBase, LineControl)) {
    return EFI_SUCCESS;
  }

  while ((MemoryMappedRead32(UartBase + UARTFR) & TransmitFifoEmpty) == 0) {
  }
  MemoryMappedWrite32(UartBase + UARTCR, 0);
  MemoryMappedWrite32(UartBase + UARTIBRD, IntegerDivisor);
  MemoryMappedWrite32(UartBase + UARTFBRD, FractionalDivisor);
  MemoryMappedWrite32(UartBase + UARTLCR_H, LineControl);
  MemoryMappedWrite32(UartBase + UARTECR, 0);
  MemoryMappedWrite32(UartBase + UARTCR, UartEnable | TransmitEnable | ReceiveEnable);
  return EFI_SUCCESS;
}

UINTN Pl011UartTransmit(UINTN UartBase, ByteSpan Bytes) {
  for (const UINT8 Byte : Bytes) {
    while ((MemoryMappedRead32(UartBase + UARTFR) & TransmitFifoFull) != 0) {
    }
    MemoryMappedWrite8(UartBase + UARTDR, Byte);
  }
  return Bytes.size();
}

EFI_STATUS SerialPortSetup() {
  UartSettings Settings{.ReferenceClock = 24'000'000,
                        .BaudRate = 115'200,
                        .ReceiveFifoDepth = 0,
                        .Parity = NoParity,
                        .DataBits = 8,
                        .StopBits = OneStopBit};
  return Pl011UartConfigure(gImage.DebugUartBase, Settings);
}

UINTN SerialPortSend(ByteSpan Bytes) { return Pl011UartTransmit(gImage.DebugUartBase, Bytes); }
