// The PCI root bridge of segment 0, PciRoot(0x0), for both platforms. It reaches all its address spaces
// through the processor's, at the places where QEMU's "virt" machine has them; the host imitates those.
#pragma once

#include "uefi/device_path.h"
#include "uefi/pci.h"

namespace pci {

struct Window {
  UINT64 Base;
  UINT64 Size;
};

inline constexpr Window ConfigurationWindow{0x40'1000'0000, 0x1000'0000};
inline constexpr Window PortWindow{0x3EFF'0000, 0x1'0000};
inline constexpr Window LowMemoryWindow{0x1000'0000, 0x2EFF'0000};
inline constexpr Window HighMemoryWindow{0x80'0000'0000, 0x80'0000'0000};

inline constexpr UINT64 FunctionSpaceSize = 0x1000;

// Where a function's registers begin in the configuration window.
constexpr UINT64 FunctionOffset(UINT8 Bus, UINT8 Device, UINT8 Function) {
  return (UINT64{Bus} << 8 | UINT64{Device} << 3 | Function) * FunctionSpaceSize;
}

// What a width of the protocol says of one access: the size of each item, whether the address stays put (a
// FIFO) and whether the buffer does (a fill). Meaningful only below EfiPciWidthMaximum.
struct AccessShape {
  UINT64 ItemSize;
  bool IsFifo;
  bool IsFill;
};

constexpr AccessShape ShapeOf(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH Unit) {
  return {.ItemSize = UINT64{1} << Unit % EfiPciWidthFifoUint8,
          .IsFifo = Unit >= EfiPciWidthFifoUint8 && Unit < EfiPciWidthFillUint8,
          .IsFill = Unit >= EfiPciWidthFillUint8};
}

// Offers Mem, Io, Pci and Configuration. Mem takes any address, not only those of the memory windows.
EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL RootBridgeProtocol();
const EFI_DEVICE_PATH_PROTOCOL& RootBridgePath();

}  // namespace pci
