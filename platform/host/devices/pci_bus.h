// The PCI root bridge of segment 0, and these functions behind it:
//
//   00:00.0  the host bridge
//   00:01.0  an endpoint (Ethernet) with a 32-bit, an I/O and a 64-bit base address register
//   00:02.0  a PCI-to-PCI bridge to bus 1, which is empty
//   00:03.0  an Express root port with a slot and extended capabilities, to bus 2
//   02:00.0  an Express endpoint (NVM Express)
//
// The bridge's memory and port windows are plain storage that starts as zeros. Its memory accesses reach only
// what the machine has mapped, and refuse any other address.
#pragma once

#include <array>
#include <map>

#include "host/machine.h"
#include "pci/root_bridge.h"

namespace host {

// One function's configuration space. Nothing but the command register can be written unless it says so.
class PciFunction {
public:
  // Sets one 32-bit register after another.
  PciFunction& Set(UINTN Offset, std::initializer_list<UINT32> Values);
  // A base address register that answers the size probe. Value includes the type bits; a 64-bit type
  // takes two registers.
  PciFunction& SetBar(UINTN Index, UINT64 Value, UINT64 Size);

  UINT64 Read(UINTN Offset, UINTN Width) const;
  void Write(UINTN Offset, UINTN Width, UINT64 Value);

private:
  std::array<UINT8, pci::FunctionSpaceSize> mBytes{};
  std::array<UINT8, pci::FunctionSpaceSize> mWritable{0, 0, 0, 0, 0xFF, 0x07};
};

class PciBus : public Device, Registers {
public:
  explicit PciBus(Machine& Owner);

  // Makes the function, all zeros, if it is absent.
  PciFunction& At(UINT8 Bus, UINT8 Slot, UINT8 Function = 0) {
    return mFunctions[pci::FunctionOffset(Bus, Slot, Function)];
  }

  // A test may replace its members.
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL& Protocol() { return mProtocol; }

private:
  class Storage : public Registers {
    UINT64 ReadRegister(UINTN Offset, UINTN Width) override;
    void WriteRegister(UINTN Offset, UINTN Width, UINT64 Value) override;

    std::map<UINTN, UINT8> mBytes;
  };

  void AddConventionalFunctions();
  void AddExpressFunctions();
  PciFunction* Holding(UINTN Offset);
  UINT64 ReadRegister(UINTN Offset, UINTN Width) override;
  void WriteRegister(UINTN Offset, UINTN Width, UINT64 Value) override;

  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL mProtocol = pci::RootBridgeProtocol();
  std::map<UINT64, PciFunction> mFunctions;
  Storage mPorts;
  Storage mLowMemory;
  Storage mHighMemory;
};

}  // namespace host
