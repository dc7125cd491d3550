// The configuration header, field by field, and the way to the Express capability.
#include "shell/commands/pci/class_names.h"
#include "shell/commands/pci/explanation.h"

namespace shell::pci {
namespace {

constexpr UINT8 ExpressCapabilityId = 0x10;
// Each capability takes at least one dword after the header, so a list without a loop cannot have
// more entries than this.
constexpr UINTN MostCapabilities = (ConfigSpaceSize - HeaderSize) / sizeof(UINT32);

constexpr UINT8 RomEnableBit = 0;

// The low bits that a window's registers do not hold: all 0 in its base, all 1 in its limit.
constexpr UINT64 BridgeIoGrain = 0xFFF;
constexpr UINT64 BridgeMemoryGrain = 0xF'FFFF;
constexpr UINT64 CardBusMemoryGrain = 0xFFF;
constexpr UINT64 CardBusIoGrain = 0x3;

constexpr std::string_view BusRule = "               ------------------------------------------------------";
constexpr std::string_view WindowRule =
    "----------------------------------------------------------------------";

constexpr StringId KindNames[] = {Msg::KindDevice, Msg::KindBridge, Msg::KindCardBus, Msg::KindReserved};

struct FieldLine {
  StringId Line;
  Field Shown;
};

constexpr FieldLine DeviceLines[] = {
    {Msg::CisPointer, Device::CisPointer},
    {Msg::SubsystemVendor, Device::SubsystemVendor},
    {Msg::Subsystem, Device::Subsystem},
    {Msg::DeviceCapabilityPointer, Common::CapabilityPointer},
    {Msg::DeviceInterruptLine, Common::InterruptLine},
    {Msg::InterruptPin, Common::InterruptPin},
    {Msg::MinimumGrant, Device::MinimumGrant},
    {Msg::MaximumLatency, Device::MaximumLatency},
};

void ExplainCommonFields(const Subject& Header) {
  using namespace Common;
  const Invocation& Call = Header.Call;
  Call.Print(u"\r\n");
  Header.Show(Msg::VendorAndDevice, VendorId, DeviceId);
  PciExplainCommand(Header);
  PciExplainStatus(Header, Status);
  Call.Print(u"\r\n");
  Header.Show(Msg::Revision, Revision);
  Header.Show(Msg::SelfTest, SelfTest);
  // The result is passed with either message, so both calls have the same arguments.
  Call.Print(Header[HasSelfTest] ? StringId(Msg::SelfTestCapable) : Msg::SelfTestIncapable,
             Header[SelfTestResult]);
  Header.Show(Msg::CacheLineSize, CacheLineSize);
  Header.Show(Msg::LatencyTimer, LatencyTimer);
  Header.Show(Msg::HeaderType, HeaderType);
  Call.Print(Header[IsMultiFunction] ? StringId(Msg::MultiFunction) : Msg::SingleFunction);
  // Kinds above the last name are shown as reserved, which keeps the index within the table.
  Call.Print(KindNames[std::min<UINTN>(Header[Kind], std::size(KindNames) - 1)]);
  Call.Print(Msg::Class);
  PciPrintClassCode(static_cast<UINT32>(Header[ClassCode]), true);
  Call.Print(u"\r\n");
}

// Bit 0 of the register only chooses the message; both messages get the register's full value.
void ExplainRom(const Subject& Header, Field Rom, StringId Enabled, StringId Disabled) {
  Header.Show(Header[Rom.Bit(RomEnableBit)] ? Enabled : Disabled, Rom);
}

// Columns takes the three registers' offsets for the heading. Cells must be in the order primary,
// secondary, subordinate, because each is printed with the register at the same place.
void ExplainBusNumbers(const Subject& Header, StringId Columns, std::array<StringId, 3> Cells) {
  using namespace Common;
  Header.Call.Print(Columns, PrimaryBus.Offset, SecondaryBus.Offset, SubordinateBus.Offset);
  Header.Call.Print(u"%a\r\n", BusRule);
  Header.Call.Print(Cells[0], Header[PrimaryBus]);
  Header.Call.Print(Cells[1], Header[SecondaryBus]);
  Header.Call.Print(Cells[2], Header[SubordinateBus]);
}

void PciExplainDeviceHeader(const Subject& Header) {
  PciExplainBars(Header, Device::BarCount, Msg::DeviceBars, Msg::DeviceBarColumns);
  ExplainRom(Header, Device::Rom, Msg::DeviceRom, Msg::DeviceRomDisabled);
  for (const auto& [Line, Shown] : DeviceLines) {
    Header.Show(Line, Shown);
  }
}

void ExplainBridgeWindows(const Subject& Header) {
  using namespace Bridge;
  const Invocation& Call = Header.Call;
  // The lower register holds address bits 15 to 8 and the upper one bits 31 to 16. A lower value
  // of 0x21 with an upper of 0x0001 makes 0x12100; clearing the grain gives the base 0x12000, and
  // setting it in a limit gives 0x12FFF.
  const auto Port = [&](Field Lower, Field Upper) { return Header[Upper] << 16 | Header[Lower] << 8; };
  // The register's low four bits are not address bits, and after the shift they fall within the
  // grain. 0xE011 becomes 0xE0110000, then 0xE0100000 as a base or 0xE01FFFFF as a limit.
  const auto Base = [&](Field Upper) { return Header[Upper] << 16 & ~BridgeMemoryGrain; };
  const auto Limit = [&](Field Upper) { return Header[Upper] << 16 | BridgeMemoryGrain; };

  Call.Print(Msg::BridgeWindowColumns);
  Call.Print(u"%a\r\n", WindowRule);
  Call.Print(Msg::BridgeIoBase, IoBase.Offset, Port(IoBase, IoBaseUpper) & ~BridgeIoGrain);
  Call.Print(Msg::BridgeLimit, Port(IoLimit, IoLimitUpper) | BridgeIoGrain);
  Call.Print(Msg::BridgeMemoryBase, MemoryBase.Offset, Base(MemoryBase));
  Call.Print(Msg::BridgeLimit, Limit(MemoryLimit));
  // The upper 32 bits are passed as a value of their own, so Base has only the lower half to work
  // out.
  Call.Print(Msg::BridgePrefetchableBase, PrefetchableBase.Offset, Header[PrefetchableBaseUpper],
             Base(PrefetchableBase));
  Call.Print(Msg::BridgePrefetchableLimit, Header[PrefetchableLimitUpper], Limit(PrefetchableLimit));
}

void PciExplainBridgeHeader(const Subject& Header) {
  PciExplainBars(Header, Bridge::BarCount, Msg::BridgeBars, Msg::BridgeBarColumns);
  ExplainRom(Header, Bridge::Rom, Msg::BridgeRom, Msg::BridgeRomDisabled);
  ExplainBusNumbers(Header, Msg::BridgeBusColumns, {Msg::BridgeBus, Msg::BridgeBus, Msg::BridgeBus});
  Header.Show(Msg::SecondaryLatencyTimer, Common::SecondaryLatencyTimer);
  PciExplainStatus(Header, Bridge::SecondaryStatus, HeaderKind::Bridge);
  ExplainBridgeWindows(Header);
  Header.Show(Msg::BridgeCapabilityPointer, Common::CapabilityPointer);
  PciExplainBridgeControl(Header, HeaderKind::Bridge);
  Header.Show(Msg::BridgeInterruptLine, Common::InterruptLine);
  Header.Show(Msg::InterruptPin, Common::InterruptPin);
}

void ExplainCardBusWindows(const Subject& Header) {
  const Invocation& Call = Header.Call;
  Call.Print(Msg::CardBusWindowColumns);
  Call.Print(u"%a\r\n", WindowRule);
  // The prefetch bits lie side by side in the bridge control register, one for each memory window.
  // The bit moves on with each turn of the loop, so MemoryWindows has to stay in the order of
  // these bits.
  UINT8 PrefetchBit = CardBus::FirstPrefetchBit;
  for (const auto& [Base, Limit] : CardBus::MemoryWindows) {
    const bool IsPrefetchable = Header[Common::BridgeControl.Bit(PrefetchBit++)];
    Call.Print(Msg::CardBusMemoryWindow, Base.Offset,
               IsPrefetchable ? "    Prefetchable" : "Non-Prefetchable", Header[Base] & ~CardBusMemoryGrain,
               Header[Limit] | CardBusMemoryGrain);
  }
  for (const auto& [Base, Limit] : CardBus::IoWindows) {
    // Bit 0 of the base decides the width for the limit as well. In a 16-bit window the upper
    // halves are dropped: a base of 0xABCDE000 is shown as 0xE000, and a limit of 0xABCDE0FC as
    // 0xE0FF once its two low bits are set.
    const bool IsWide = Header[Base.Bit(0)];
    const UINT64 Decoded = IsWide ? UINT32_MAX : UINT16_MAX;
    Call.Print(Msg::CardBusIoWindow, Base.Offset, IsWide ? "          32 bit" : "          16 bit",
               Header[Base] & Decoded & ~CardBusIoGrain, (Header[Limit] & Decoded) | CardBusIoGrain);
  }
}

void PciExplainCardBusHeader(const Subject& Header) {
  Header.Show(Msg::CardBusSocket, CardBus::Socket);
  PciExplainStatus(Header, CardBus::SecondaryStatus, HeaderKind::CardBus);
  ExplainBusNumbers(Header, Msg::CardBusBusColumns,
                    {Msg::CardBusPciBus, Msg::CardBusOwnBus, Msg::CardBusSubordinateBus});
  Header.Show(Msg::CardBusLatencyTimer, Common::SecondaryLatencyTimer);
  ExplainCardBusWindows(Header);
  Header.Show(Msg::CardBusInterrupt, Common::InterruptLine, Common::InterruptPin);
  PciExplainBridgeControl(Header, HeaderKind::CardBus);
  Header.Show(Msg::CardBusSubsystem, CardBus::SubsystemVendor, CardBus::Subsystem);
  Header.Show(Msg::CardBusLegacyBase, CardBus::LegacyBase);
}

// Gives the header's capability pointer.
UINT64 ExplainOwnFields(const Subject& Header) {
  // The pointer is chosen here because a CardBus header keeps it in another register than the
  // other two kinds. Kind may be any value the device gives; one without a case prints nothing
  // more and yields 0, which PciFindExpressCapability does not follow.
  switch (static_cast<HeaderKind>(Header[Common::Kind])) {
    case HeaderKind::Device: PciExplainDeviceHeader(Header); return Header[Common::CapabilityPointer];
    case HeaderKind::Bridge: PciExplainBridgeHeader(Header); return Header[Common::CapabilityPointer];
    case HeaderKind::CardBus: PciExplainCardBusHeader(Header); return Header[CardBus::CapabilityPointer];
  }
  return 0;
}

// Follows the list in the device itself, one 16-bit read for each entry, and gives the offset of
// the Express capability. A pointer into the header, such as the closing 0, or one that is not
// aligned ends the search with EFI_NOT_FOUND, while a failed read returns its own error.
Result<UINT8> PciFindExpressCapability(const PciFunction& Function, UINT8 Pointer) {
  struct Entry {
    UINT8 Id;
    UINT8 Next;
  };
  // A list with more entries than there are places for goes round in a circle.
  for (UINTN Step = 0; Step < MostCapabilities && Pointer >= HeaderSize && Pointer % sizeof(UINT32) == 0;
       ++Step) {
    // The ID is the low byte and the next pointer the high byte, so a word of 0x5010 is an Express
    // capability with the next entry at 0x50. Entry relies on UEFI's little-endian order for this.
    const auto [Id, Next] = std::bit_cast<Entry>(TRY(Function.Read<UINT16>(Pointer)));
    if (Id == ExpressCapabilityId) {
      return Pointer;
    }
    Pointer = Next;
  }
  return Failure(EFI_NOT_FOUND);
}

}  // namespace

void PciExplainConfigSpace(const Subject& Header) {
  ExplainCommonFields(Header);
  if (Header.Call.BreakRequested()) {
    return;
  }
  // The fields are printed by this call, so it has to come before the test for capabilities; the
  // pointer it gives is used only if the status register says that there is a list.
  const auto FirstCapability = static_cast<UINT8>(ExplainOwnFields(Header));
  if (!Header[Common::HasCapabilities]) {
    return;
  }
  // A function without an Express capability is not an error: the explanation just ends after the
  // header.
  if (const Result<UINT8> Express = PciFindExpressCapability(Header.Function, FirstCapability)) {
    Ignore(PcieExplainCapability(Header, *Express));
  }
}

}  // namespace shell::pci
