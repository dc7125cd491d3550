#include "host/core/uart.h"

#include <utility>

namespace host {
namespace {

constexpr UINTN DataRegister = 0x000;
constexpr UINTN FlagRegister = 0x018;
constexpr UINTN ControlRegister = 0x030;
constexpr UINTN PeripheralId2Register = 0xFE8;

constexpr UINT32 ReceiveFifoEmpty = 0x10;
constexpr UINT32 TransmitFifoFull = 0x20;
constexpr UINT32 TransmitFifoEmpty = 0x80;
constexpr UINT32 EnabledToTransmit = 0x101;

constexpr UINT32 Revision3 = 0x34;
constexpr UINTN FifoDepth = 32;

}  // namespace

UINT64 Uart::ReadRegister(UINTN Offset, UINTN /*Width*/) {
  switch (Offset) {
    case FlagRegister:
      // A full FIFO drains once it has been seen to be full, so a driver that does not look loses bytes.
      if (mQueued == FifoDepth) {
        mQueued = 0;
        return ReceiveFifoEmpty | TransmitFifoFull;
      }
      return ReceiveFifoEmpty | TransmitFifoEmpty;
    case PeripheralId2Register: return Revision3;
    default: return mSettings[Offset];
  }
}

void Uart::WriteRegister(UINTN Offset, UINTN /*Width*/, UINT64 Value) {
  if (Offset != DataRegister) {
    mSettings[Offset] = static_cast<UINT32>(Value);
  } else if ((mSettings[ControlRegister] & EnabledToTransmit) == EnabledToTransmit && mQueued < FifoDepth) {
    ++mQueued;
    Send(static_cast<char>(Value));
  }
}

void Uart::Send(char Byte) {
  Sent += Byte;
  if (Byte == '\n') {
    const std::string Line = std::exchange(mLine, {});
    if (OnLine) {
      OnLine(Line);
    }
  } else if (Byte != '\r') {
    mLine += Byte;
  }
}

}  // namespace host
