// The shell on a machine with the host's PCI bus, whose root bridge can be watched and made to fail.
#pragma once

#include <algorithm>
#include <cstring>

#include "host/devices/pci_bus.h"
#include "support/shell_fixture.h"

class PciTest : public ShellTest {
protected:
  using Bridge = EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL;
  using Written = std::pair<UINT32, UINT64>;  // register and value

  PciTest() {
    Current = this;
    Bus.Protocol().Pci = {Read, Write};
  }

  // The function that a test fills in for itself, which is "pci 0 9".
  host::PciFunction& Subject() { return Bus.At(0, 9); }

  // Makes it an Express function whose capability, at 0x40, has this Capabilities register.
  host::PciFunction& Express(UINT32 Capabilities = 0x0002) {
    return Subject().Set(0x04, {0x0010'0000}).Set(0x34, {0x40}).Set(0x40, {Capabilities << 16 | 0x10});
  }

  std::string Explained(const std::string& More = "") { return Output("pci 0 9 -i " + More); }

  static testing::AssertionResult Has(std::string_view Text, std::string_view Part) {
    return testing::AssertionResult(Text.contains(Part)) << "looking for\n" << Part << "\nin\n" << Text;
  }

  host::PciBus& Bus = Machine().Attach<host::PciBus>();
  std::function<bool(UINT64 Address, Bridge::Width Unit)> ReadFails = [](auto...) { return false; };
  std::vector<Written> Writes;

private:
  static EFI_STATUS Read(Bridge* This, Bridge::Width Unit, UINT64 Address, UINTN Count, void* Data) {
    return Current->ReadFails(Address, Unit)
               ? EFI_DEVICE_ERROR
               : pci::RootBridgeProtocol().Pci.Read(This, Unit, Address, Count, Data);
  }

  static EFI_STATUS Write(Bridge* This, Bridge::Width Unit, UINT64 Address, UINTN Count, const void* Data) {
    UINT64 Value = 0;
    std::memcpy(&Value, Data, Count << Unit);
    Current->Writes.emplace_back(Address & 0xFF, Value);
    return pci::RootBridgeProtocol().Pci.Write(This, Unit, Address, Count, Data);
  }

  static inline PciTest* Current = nullptr;
};
