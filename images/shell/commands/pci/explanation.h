// What "pci -i" prints, part by part.
#pragma once

#include "shell/commands/pci/function.h"
#include "shell/commands/pci/header_fields.h"
#include "shell/commands/pci/messages.h"
#include "shell/framework/command.h"

namespace shell::pci {

// Which extended capabilities to explain: one of these, or a capability's id.
inline constexpr UINT16 DumpExtendedSpace = 0;
inline constexpr UINT16 EveryExtendedCapability = 0xFFFF;

// The function that is being explained.
struct Subject {
  // A message that takes each field's offset and then its value.
  void Show(StringId Line, Field First, Field Second = Byte(0)) const {
    Call.Print(Line, First.Offset, PciConfigSpaceCopy[First], Second.Offset, PciConfigSpaceCopy[Second]);
  }

  UINT64 operator[](Field Wanted) const { return PciConfigSpaceCopy[Wanted]; }

  Invocation& Call;
  PciFunction Function;
  Registers PciConfigSpaceCopy;
  UINT16 ExtendedCapability;
};

void PciExplainConfigSpace(const Subject& Header);

// Registers, bit by bit. A status register is the main one, or the secondary one of that kind of bridge.
void PciExplainCommand(const Subject& Header);
void PciExplainStatus(const Subject& Header, Field Status, HeaderKind Kind = HeaderKind::Device);
void PciExplainBridgeControl(const Subject& Header, HeaderKind Kind);

// Sizes each base address register by writing to it, and puts back what it held.
void PciExplainBars(const Subject& Header, UINTN Count, StringId Title, StringId Columns);

// These end without a word where the function cannot be read.
EFI_STATUS PcieExplainCapability(const Subject& Header, UINT8 CapabilityPtr);
EFI_STATUS PcieExplainExtendedSpace(const Subject& Header, UINTN MaximumLinkWidth);

}  // namespace shell::pci
