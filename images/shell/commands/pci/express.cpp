// The PCI Express capability, register by register.
#include "shell/commands/pci/explanation.h"
#include "shell/commands/pci/express_fields.h"

namespace shell::pci {
namespace {

using namespace express;

constexpr UINTN LongestText = 64;

// The port type serves as a bit number. For a root port, type 4, SlotPorts is 0x50, and 0x50 >> 4
// & 1 is 1. The field has four bits, so the shift is at most 15.
bool IsAmong(const Registers& Capability, PortTypes Types) {
  return (Types >> Capability[PortType] & 1) != 0;
}

// The other registers are there too, but mean nothing.
bool Implements(const Registers& Capability, PCIE_FIELD_GROUP Group) {
  switch (Group) {
    case PCIE_FIELD_GROUP::Link: return IsAmong(Capability, Linked);
    // A port that could have a slot must also say that it has one.
    case PCIE_FIELD_GROUP::Slot: return IsAmong(Capability, SlotPorts) && Capability[SlotImplemented] != 0;
    case PCIE_FIELD_GROUP::Root: return IsAmong(Capability, RootPort);
    default: return true;
  }
}

std::string_view WordingOf(UINT64 Value, std::string_view Values) {
  // Drops one alternative for each step of Value and stops at the last one: 2 in
  // "Reserved|On|Blink|Off" leaves "Blink|Off", of which "Blink" is returned.
  for (; Value > 0 && Values.contains('|'); --Value) {
    Values.remove_prefix(Values.find('|') + 1);
  }
  return Values.substr(0, Values.find('|'));
}

void ShowMeaning(const Meaning& Line, UINT64 Value, UINTN Column) {
  // The format for a single bit uses only the first of the two numbers.
  const ShortText<LongestText> Label(Line.High == Line.Low ? u"  %a(%d):" : u"  %a(%d:%d):", Line.Name,
                                     Line.High, Line.Low);
  std::array<CHAR8, LongestText> Text;
  // The wording is itself a format: "x%d" takes the value, while a plain phrase ignores it.
  AsciiStrFormat(Text, WordingOf(Value, Line.Values), Value);
  ShellLibPrint(u"%-*s%E%a%N\r\n", Line.Column != 0 ? Line.Column : Column, Label.View(), Text.data());
}

void ExplainRegister(const Invocation& Call, const Registers& Capability, const PCIE_EXPLAIN_ROW& Row) {
  // The raw value is printed even where the register means nothing for this port; only its fields
  // are left out.
  Call.Print(Row.Token, Row.Register.Offset, Capability[Row.Register]);
  if (!Implements(Capability, Row.Group)) {
    return;
  }
  for (const Meaning& Line : Row.Meanings) {
    if (IsAmong(Capability, Line.Types)) {
      ShowMeaning(Line, Capability[Row.Register.Bits(Line.High, Line.Low)], Row.Column);
    }
  }
}

}  // namespace

EFI_STATUS PcieExplainCapability(const Subject& Header, UINT8 CapabilityPtr) {
  // Aligned because it is filled in 32-bit units.
  alignas(UINT32) std::array<UINT8, CapabilitySize> Copy{};
  TRY(Header.Function.Read<UINT32>(CapabilityPtr, Copy));
  const Registers Capability(Copy, CapabilityPtr);

  Header.Call.Print(u"\r\nPci Express device capability structure:\r\n");
  for (const PCIE_EXPLAIN_ROW& Row : PcieRegisterTable) {
    TRY(Header.Call.CheckBreak());
    ExplainRegister(Header.Call, Capability, Row);
  }
  return PcieExplainExtendedSpace(Header, Capability[MaximumLinkWidth]);
}

}  // namespace shell::pci
