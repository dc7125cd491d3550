#include "shell/commands/debug/address_space.h"

#include "base/processor.h"
#include "base/protocol.h"
#include "shell/commands/debug_common/root_bridge.h"

namespace shell::debug {
namespace {

struct PciAddress {
  UINT8 Segment;
  UINT8 Bus;
  UINT8 Device;
  UINT8 Function;
  UINT32 Register;
};

// Typed as ssbbddffrr, or for PCI Express as ssbbddffrrr.
PciAddress MmSplitPciAddress(MmAccessKind Kind, UINT64 Address) {
  const UINT32 RegisterBits = Kind == MmAccessPci ? 8 : 12;
  const auto Field = [&](UINT32 Index) { return static_cast<UINT8>(Address >> (RegisterBits + 8 * Index)); };
  return {Field(3), Field(2), Field(1), Field(0), static_cast<UINT32>(Address % (1U << RegisterBits))};
}

bool HasRange(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL& Bridge, UINT8 ResourceType, UINT64 Wanted) {
  return std::ranges::any_of(OrEmpty(debug_common::ResourcesOf(Bridge)), [&](const auto& Range) {
    return Range.ResType == ResourceType && Range.AddrRangeMin <= Wanted && Wanted <= Range.AddrRangeMax;
  });
}

}  // namespace

AddressSpace::AddressSpace(MmAccessKind Kind, UINT64 Address, UINTN Width) : mKind(Kind), mWidth(Width) {
  if (Kind != MmAccessMemory) {
    MmFindIoProtocols(Address);
  }
}

Result<UINT64> AddressSpace::Read(UINT64 Address) const {
  UINT64 Item = 0;
  TRY(MmPerformAccess(Direction::Read, Address, Item));
  return Item;
}

EFI_STATUS AddressSpace::Write(UINT64 Address, UINT64 Value) const {
  return MmPerformAccess(Direction::Write, Address, Value);
}

void AddressSpace::MmFindIoProtocols(UINT64 Address) {
  mCpuIo = OrEmpty(LocateProtocol<EFI_CPU_IO2_PROTOCOL>());
  for (const EFI_HANDLE Handle : OrEmpty(HandlesWith<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>())) {
    mMachineHasRootBridge = true;
    auto* Bridge = OrEmpty(ProtocolOn<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>(Handle));
    if (Bridge != nullptr && Decodes(*Bridge, Address)) {
      mRootBridgeIo = Bridge;
      return;
    }
  }
}

bool AddressSpace::Decodes(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL& Bridge, UINT64 Address) const {
  if (!IsConfigurationSpace()) {
    return HasRange(Bridge, mKind == MmAccessIo ? ACPI_ADDRESS_SPACE_TYPE_IO : ACPI_ADDRESS_SPACE_TYPE_MEM,
                    Address);
  }
  const PciAddress Place = MmSplitPciAddress(mKind, Address);
  return Bridge.SegmentNumber == Place.Segment && HasRange(Bridge, ACPI_ADDRESS_SPACE_TYPE_BUS, Place.Bus);
}

EFI_STATUS AddressSpace::MmPerformAccess(Direction Way, UINT64 Address, UINT64& Item) const {
  const auto Unit = static_cast<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH>(std::countr_zero(mWidth));
  const auto Through = [&](auto* Protocol, const auto& Access, UINT64 Target) {
    return !IsError(Way == Direction::Read ? Access.Read(Protocol, Unit, Target, 1, &Item)
                                           : Access.Write(Protocol, Unit, Target, 1, &Item));
  };
  const auto Serves = [&](auto* Protocol) {
    return Protocol != nullptr &&
           Through(Protocol, mKind == MmAccessIo ? Protocol->Io : Protocol->Mem, Address);
  };

  if (IsConfigurationSpace()) {
    const PciAddress Place = MmSplitPciAddress(mKind, Address);
    const UINT64 Target = EFI_PCI_ADDRESS(Place.Bus, Place.Device, Place.Function, Place.Register);
    return HasRootBridge() && Through(mRootBridgeIo, mRootBridgeIo->Pci, Target) ? EFI_SUCCESS
                                                                                 : EFI_DEVICE_ERROR;
  }
  if (Serves(mRootBridgeIo) || Serves(mCpuIo)) {
    return EFI_SUCCESS;
  }
  if (mKind == MmAccessIo) {
    return EFI_DEVICE_ERROR;  // the processor has no ports of its own
  }
  AccessDirectly(Way, Address, Item);
  return EFI_SUCCESS;
}

void AddressSpace::AccessDirectly(Direction Way, UINT64 Address, UINT64& Item) const {
  if (mKind == MmAccessMemory) {
    Way == Direction::Read ? ProcessorReadMemory(Address, &Item, mWidth)
                           : ProcessorWriteMemory(Address, &Item, mWidth);
  } else if (Way == Direction::Read) {
    Item = ProcessorReadRegister(Address, mWidth);
  } else {
    ProcessorWriteRegister(Address, mWidth, Item);
  }
}

}  // namespace shell::debug
