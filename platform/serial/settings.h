// What the serial port of either platform is, and which settings it takes.
#pragma once

#include "base/result.h"
#include "uefi/device_path_nodes.h"
#include "uefi/serial_io.h"

namespace serial {

inline constexpr UINT32 PcPortHid = EISA_PNP_ID(0x0501);

inline constexpr SERIAL_IO_MODE Defaults{.Timeout = 1'000'000,
                                         .BaudRate = 115200,
                                         .ReceiveFifoDepth = 1,
                                         .DataBits = 8,
                                         .Parity = NoParity,
                                         .StopBits = OneStopBit};

inline constexpr UART_DEVICE_PATH DefaultUartNode{
    .Header = {MESSAGING_DEVICE_PATH, MSG_UART_DP, sizeof(UART_DEVICE_PATH)},
    .BaudRate = Defaults.BaudRate,
    .DataBits = Defaults.DataBits,
    .Parity = Defaults.Parity,
    .StopBits = Defaults.StopBits};

// The mode that SetAttributes asks for with these arguments, of which each zero stands for the default.
inline Result<SERIAL_IO_MODE> ModeFor(UINT64 BaudRate, UINT32 ReceiveFifoDepth, UINT32 Timeout,
                                      EFI_PARITY_TYPE Parity, UINT32 DataBits, EFI_STOP_BITS_TYPE StopBits) {
  constexpr UINT64 HighestBaudRate = 921600;
  constexpr UINT32 FewestDataBits = 5;
  constexpr UINT32 MostDataBits = 8;
  const auto OrDefault = []<typename T>(T Wanted, T Default) { return Wanted != T{} ? Wanted : Default; };
  const SERIAL_IO_MODE Wanted{.Timeout = OrDefault(Timeout, Defaults.Timeout),
                              .BaudRate = OrDefault(BaudRate, Defaults.BaudRate),
                              .ReceiveFifoDepth = OrDefault(ReceiveFifoDepth, Defaults.ReceiveFifoDepth),
                              .DataBits = OrDefault(DataBits, Defaults.DataBits),
                              .Parity = OrDefault(Parity, Defaults.Parity),
                              .StopBits = OrDefault(StopBits, Defaults.StopBits)};
  if (Wanted.BaudRate > HighestBaudRate || Wanted.DataBits < FewestDataBits ||
      Wanted.DataBits > MostDataBits || Wanted.Parity > SpaceParity || Wanted.StopBits > TwoStopBits) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return Wanted;
}

}  // namespace serial
