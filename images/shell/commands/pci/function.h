// All that pci asks of the firmware: the root bridges, their buses, and a function's configuration space.
#pragma once

#include <bit>
#include <optional>

#include "base/memory.h"
#include "base/result.h"
#include "uefi/pci.h"

namespace shell::pci {

inline constexpr UINT8 LastBus = 0xFF;
inline constexpr UINT8 LastDevice = 0x1F;
inline constexpr UINT8 LastFunction = 7;

struct BusRange {
  UINT16 MinBus;
  UINT16 MaxBus;  // at most LastBus
};

class RootBridge {
public:
  // A bridge that cannot tell its resources has all buses.
  static Result<RootBridge> PciRootBridgeResources(EFI_HANDLE Handle);

  // Each range once, then nothing.
  std::optional<BusRange> PciNextBusRange();

  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* RootBridgeIo = nullptr;

private:
  std::span<const EFI_ACPI_ADDRESS_SPACE_DESCRIPTOR> mDescriptors;
  bool mHasAllBuses = false;
};

Result<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL*> PciFindRootBridgeForBus(std::span<const EFI_HANDLE> Handles,
                                                                 UINT16 Segment, UINT8 Bus);

struct PciFunction {
  // Unit is the integer type of each access.
  template <typename Unit>
  EFI_STATUS Read(UINT32 Register, MutableByteSpan Data) const {
    return RootBridgeIo->Pci.Read(RootBridgeIo, WidthOf<Unit>, AddressOf(Register),
                                  Data.size() / sizeof(Unit), Data.data());
  }

  template <typename Unit>
  Result<Unit> Read(UINT32 Register) const {
    Unit Value = 0;
    TRY(Read<Unit>(Register, MutableBytesOf(Value)));
    return Value;
  }

  template <typename Unit>
  EFI_STATUS Write(UINT32 Register, ByteSpan Data) const {
    return RootBridgeIo->Pci.Write(RootBridgeIo, WidthOf<Unit>, AddressOf(Register),
                                   Data.size() / sizeof(Unit), Data.data());
  }

  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* RootBridgeIo;
  UINT8 Bus;
  UINT8 Device;
  UINT8 Function;

private:
  template <typename Unit>
  static constexpr auto WidthOf =
      static_cast<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH>(std::countr_zero(sizeof(Unit)));

  UINT64 AddressOf(UINT32 Register) const { return EFI_PCI_ADDRESS(Bus, Device, Function, Register); }
};

}  // namespace shell::pci
