// Device registers: one access of the named width, at an address aligned to it.
#pragma once

#include "base/assert.h"
#include "base/processor.h"

template <typename T>
T MemoryMappedRead(UINTN Address) {
  ASSERT(Address % sizeof(T) == 0);
  return static_cast<T>(ProcessorReadRegister(Address, sizeof(T)));
}

template <typename T>
T MemoryMappedWrite(UINTN Address, T Value) {
  ASSERT(Address % sizeof(T) == 0);
  ProcessorWriteRegister(Address, sizeof(T), Value);
  return Value;
}

inline constexpr auto MemoryMappedRead8 = MemoryMappedRead<UINT8>;
inline constexpr auto MemoryMappedRead16 = MemoryMappedRead<UINT16>;
inline constexpr auto MemoryMappedRead32 = MemoryMappedRead<UINT32>;
inline constexpr auto MemoryMappedRead64 = MemoryMappedRead<UINT64>;
inline constexpr auto MemoryMappedWrite8 = MemoryMappedWrite<UINT8>;
inline constexpr auto MemoryMappedWrite16 = MemoryMappedWrite<UINT16>;
inline constexpr auto MemoryMappedWrite32 = MemoryMappedWrite<UINT32>;
inline constexpr auto MemoryMappedWrite64 = MemoryMappedWrite<UINT64>;

// AArch64 has no I/O ports: any access is a mistake, and touches nothing.
template <typename T>
T PortIoRead(UINTN /*Port*/) {
  ASSERT(false);
  return 0;
}

template <typename T>
T PortIoWrite(UINTN /*Port*/, T Value) {
  ASSERT(false);
  return sizeof(T) < sizeof(UINT64) ? Value : 0;
}

inline constexpr auto PortIoRead8 = PortIoRead<UINT8>;
inline constexpr auto PortIoRead16 = PortIoRead<UINT16>;
inline constexpr auto PortIoRead32 = PortIoRead<UINT32>;
inline constexpr auto PortIoRead64 = PortIoRead<UINT64>;
inline constexpr auto PortIoWrite8 = PortIoWrite<UINT8>;
inline constexpr auto PortIoWrite16 = PortIoWrite<UINT16>;
inline constexpr auto PortIoWrite32 = PortIoWrite<UINT32>;
inline constexpr auto PortIoWrite64 = PortIoWrite<UINT64>;
