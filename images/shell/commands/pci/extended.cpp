// The extended configuration space of a PCI Express function: all of it in hex, or capability by capability.
#include <tuple>

#include "base/vector.h"
#include "shell/commands/pci/explanation.h"

namespace shell::pci {
namespace {

// The copied space starts where the ordinary configuration space ends, so a position in it is
// ConfigSpaceSize lower than the offset a capability holds. With 0x100 bytes below it, this is
// 0xF00 bytes, or 960 dwords.
constexpr UINTN ExtendedSpaceSize = 0x1000 - ConfigSpaceSize;

constexpr UINTN SpaceIndent = 2;
constexpr UINTN CapabilityIndent = 4;
constexpr UINTN TableIndent = 8;

// Every capability begins with these.
constexpr Field CapabilityId = Dword(0).Bits(15, 0);
constexpr Field Version = Dword(0).Bits(19, 16);
constexpr Field NextOffset = Dword(0).Bits(31, 20);

// The fields that each message shows, in its order.
constexpr Field AerFields[] = {Dword(0x04), Dword(0x08), Dword(0x0C), Dword(0x10), Dword(0x14), Dword(0x18),
                               Dword(0x1C), Dword(0x20), Dword(0x24), Dword(0x28), Dword(0x2C), Dword(0x30),
                               Word(0x34),  Word(0x36),  Dword(0x38), Dword(0x3C), Dword(0x40), Dword(0x44)};
// Kept apart from the list because PcieExtPrintVirtualChannel also reads it, to learn how many
// entries follow.
constexpr Field ChannelCount = Dword(0x04).Bits(2, 0);
constexpr Field ChannelFields[] = {
    ChannelCount, Dword(0x04).Bits(31, 3), Dword(0x08).Bits(23, 0), Byte(0x0B), Word(0x0C), Word(0x0E)};
constexpr Field PowerBudgetFields[] = {Byte(0x04), Dword(0x08), Byte(0x0C).Bit(0)};
constexpr Field LinkControlFields[] = {Dword(0x04), Word(0x08), Word(0x0A)};
constexpr Field RcrbFields[] = {Word(0x04), Word(0x06), Dword(0x08), Dword(0x0C)};
constexpr Field MulticastFields[] = {Word(0x04),  Word(0x06),  Qword(0x08), Qword(0x10),
                                     Qword(0x18), Qword(0x20), Qword(0x28)};
constexpr Field DpaFields[] = {Dword(0x04), Dword(0x08), Word(0x0C), Word(0x0E)};
constexpr Field TwoWords[] = {Word(0x04), Word(0x06)};
constexpr Field OneDword[] = {Dword(0x04)};
constexpr Field TwoDwords[] = {Dword(0x04), Dword(0x08)};
constexpr Field OneQword[] = {Qword(0x04)};

// An array within a capability. Its message takes the entry's number and then the entry's fields.
struct EntryList {
  StringId Line;
  UINT8 Start;
  UINT8 Stride;
  std::span<const Field> Fields;
};

// Offsets in the entry lists count from the start of an entry, not of the capability. The second
// channel starts at 0x10 + 12 = 0x1C, so its Word(10) is read at 0x26.
constexpr Field ChannelEntryFields[] = {Dword(0).Bits(23, 0), Byte(3), Dword(4), Word(10)};
constexpr Field BarEntryFields[] = {Dword(0), Word(4)};
constexpr Field DwordEntry[] = {Dword(0)};
constexpr Field ByteEntry[] = {Byte(0)};

constexpr EntryList Channels{Msg::VirtualChannelEntry, 0x10, 12, ChannelEntryFields};
constexpr EntryList Links{Msg::LinkEntry, 0x0C, 4, DwordEntry};
constexpr EntryList EgressBytes{Msg::EgressControlByte, 0x08, 1, ByteEntry};
constexpr EntryList ResizableBars{Msg::ResizableBarEntry, 0x04, 8, BarEntryFields};
constexpr EntryList PowerAllocations{Msg::PowerAllocationEntry, 0x10, 1, ByteEntry};

// Where the steering tags and the lanes' equalization controls begin.
constexpr UINTN TableOffset = 0x0C;

struct Capability {
  // Leaves out a message of which any field would lie beyond the end of the space.
  void Show(StringId Line, Registers Source, std::span<const Field> Fields, UINTN EntryNumber = 0) const {
    // The array has room for the longest list, the 18 fields of AerFields. A list may have no more
    // than that, or 17 when an entry number takes the first place; a longer one would be written
    // past the end. With EntryNumber 0 the first field overwrites that place.
    std::array<UINT64, std::size(AerFields)> Values{EntryNumber};
    UINTN Count = EntryNumber != 0 ? 1 : 0;
    for (const Field Next : Fields) {
      if (!Source.Holds(Next)) {
        return;
      }
      Values[Count++] = Source[Next];
    }
    // All 18 values are passed whatever the message needs, and those beyond Count are 0. Printing
    // waits until each field has been read, so a message appears whole or not at all.
    std::apply([&](auto... Value) { Printer.Print(Line, Value...); }, Values);
  }

  void ShowEntries(const EntryList& List, UINTN Count) const {
    for (UINTN Index = 0; Index < Count; ++Index) {
      // Entries are numbered from 1, since Show takes 0 to mean that there is no number.
      Show(List.Line, Bytes.From(List.Start + Index * List.Stride), List.Fields, Index + 1);
    }
  }

  const MessagePrinter& Printer;
  Registers Bytes;  // to the end of the space
  UINTN MaximumLinkWidth;
};

// These print what follows a capability's fixed fields, and give the number of bytes to dump. People compare
// such dumps, so the lengths stay as they are even where the structure's true size is another.

UINTN PcieExtPrintVirtualChannel(const Capability& Found) {
  constexpr UINTN DumpedPerChannel = 28;
  const UINTN Count = Found.Bytes[ChannelCount];
  Found.ShowEntries(Channels, Count);
  // Testing for 0 first keeps Count - 1 from wrapping round. A count of 0 gives 16 bytes, 1 gives
  // 12 and 3 gives 28 * 2 + 12 = 68.
  return Count == 0 ? Channels.Start : DumpedPerChannel * (Count - 1) + Channels.Stride;
}

UINTN PcieExtPrintLinkDeclaration(const Capability& Found) {
  const UINTN Count = Found.Bytes[Dword(0x04).Bits(15, 8)];
  Found.ShowEntries(Links, Count);
  return Links.Start + Count * Links.Stride;
}

// The capability states its own length in the top 12 bits of this dword: 0x01810002 gives 0x018,
// so 24 bytes are dumped.
UINTN PcieExtPrintVendorSpecific(const Capability& Found) { return Found.Bytes[Dword(0x04).Bits(31, 20)]; }

UINTN PcieExtPrintAcs(const Capability& Found) {
  constexpr Field HasEgressControl = Word(0x04).Bit(5);
  constexpr UINTN VectorSize = 32;
  // The vector is shown only if the bit is set: then 32 entries of one byte are printed and 8 + 32
  // = 40 bytes dumped, otherwise none and 8.
  const UINTN Count = Found.Bytes[HasEgressControl] != 0 ? VectorSize : 0;
  Found.ShowEntries(EgressBytes, Count);
  return EgressBytes.Start + Count;
}

UINTN PcieExtPrintResizableBar(const Capability& Found) {
  // The count stands inside the first entry. That entry starts at 0x04, so its control word,
  // Word(4) in BarEntryFields, is the word at 0x08.
  const UINTN Count = Found.Bytes[Word(0x08).Bits(7, 5)];
  Found.ShowEntries(ResizableBars, Count);
  return Count * ResizableBars.Stride;
}

UINTN PcieExtPrintDpa(const Capability& Found) {
  const UINTN LastSubstate = Found.Bytes[Dword(0x04).Bits(3, 0)];
  // The field holds the number of the last substate and not a count, so 3 means four entries, at
  // 0x10 to 0x13.
  Found.ShowEntries(PowerAllocations, LastSubstate + 1);
  return PowerAllocations.Start + LastSubstate;
}

UINTN PcieExtPrintTph(const Capability& Found) {
  const UINTN TableSize = Found.Bytes[Dword(0x04).Bits(26, 16)] * sizeof(UINT16);
  // The table is dumped by itself here, indented further, and appears once more in the dump of the
  // whole capability that the caller makes with the returned size.
  Found.Bytes.From(TableOffset).Dump(TableIndent, TableSize);
  return TableOffset + TableSize;
}

UINTN PcieExtPrintSecondaryPcie(const Capability& Found) {
  constexpr UINTN DumpedBesidesLanes = 10;
  // The number of lanes is not read from this capability: it is the MaximumLinkWidth handed to
  // PcieExplainExtendedSpace. A width of 4 dumps 4 bytes here and returns 14.
  Found.Bytes.From(TableOffset).Dump(TableIndent, Found.MaximumLinkWidth);
  return DumpedBesidesLanes + Found.MaximumLinkWidth;
}

// How to show one capability ID. Without a Line the fixed fields are skipped, as for ID 21, whose
// output comes from PrintRest and the dump alone. DumpSize counts from the capability's header and
// is ignored where PrintRest is set, which is why those rows hold 0.
struct KnownCapability {
  UINT16 Id;
  StringId Line;
  std::span<const Field> Fields;
  UINT8 DumpSize;
  UINTN (*PrintRest)(const Capability&) = nullptr;  // and then this gives the size
};

constexpr KnownCapability KnownCapabilities[] = {
    {1, Msg::ErrorReporting, AerFields, 72},
    {2, Msg::VirtualChannel, ChannelFields, 0, PcieExtPrintVirtualChannel},
    {3, Msg::SerialNumber, OneQword, 12},
    {4, Msg::PowerBudget, PowerBudgetFields, 16},
    {5, Msg::LinkDeclaration, OneDword, 0, PcieExtPrintLinkDeclaration},
    {6, Msg::RootComplexLinkControl, LinkControlFields, 12},
    {7, Msg::EventCollector, OneDword, 8},
    {8, Msg::VirtualChannel, ChannelFields, 0, PcieExtPrintVirtualChannel},
    {10, Msg::RegisterBlock, RcrbFields, 20},
    {11, Msg::VendorSpecific, OneDword, 0, PcieExtPrintVendorSpecific},
    {13, Msg::AccessControl, TwoWords, 0, PcieExtPrintAcs},
    {14, Msg::AlternativeRouting, TwoWords, 8},
    {18, Msg::Multicast, MulticastFields, 48},
    {21, {}, {}, 0, PcieExtPrintResizableBar},
    {22, Msg::PowerAllocation, DpaFields, 0, PcieExtPrintDpa},
    {23, Msg::ProcessingHints, TwoDwords, 0, PcieExtPrintTph},
    {24, Msg::LatencyTolerance, TwoWords, 8},
    {25, Msg::SecondaryExpress, TwoDwords, 0, PcieExtPrintSecondaryPcie},
};

void PcieExtPrintCapability(const Capability& Found) {
  const UINT64 Id = Found.Bytes[CapabilityId];
  const auto* Known = std::ranges::find(KnownCapabilities, Id, &KnownCapability::Id);
  if (Known == std::end(KnownCapabilities)) {
    Found.Printer.Print(u"Unknown PCIe extended capability ID (%04xh).  No interpretation available.\r\n",
                        Id);
    return;
  }
  if (Known->Line) {
    Found.Show(Known->Line, Found.Bytes, Known->Fields);
  }
  // PrintRest runs while the arguments are worked out, so its entries are printed before the dump
  // begins.
  Found.Bytes.Dump(CapabilityIndent, Known->PrintRest != nullptr ? Known->PrintRest(Found) : Known->DumpSize);
}

void WalkCapabilities(const Subject& Header, const Registers& Space, UINTN MaximumLinkWidth) {
  // One flag for each dword at which a capability can start. The list comes from the device and
  // may lead back to itself; meeting a flagged place again ends the walk.
  std::array<bool, ExtendedSpaceSize / sizeof(UINT32)> Seen{};
  // The usual end is a next offset of 0, which is below ConfigSpaceSize. The 12-bit field cannot
  // exceed 0xFFF, and with the alignment test the highest start is 0xFFC, so Position stays within
  // the copy and Seen. A header of all ones ends the walk too, as its next offset 0xFFF is not
  // aligned.
  for (UINTN Offset = ConfigSpaceSize; Offset >= ConfigSpaceSize && Offset % sizeof(UINT32) == 0;) {
    const UINTN Position = Offset - ConfigSpaceSize;
    const Registers Bytes = Space.From(Position);
    if (std::exchange(Seen[Position / sizeof(UINT32)], true) || Bytes[CapabilityId] == 0 ||
        Bytes[Version] == 0) {
      return;
    }
    // The walk goes on after a match, so a capability that occurs several times is shown each
    // time. If the wanted ID is not in the list, nothing is printed.
    if (Header.ExtendedCapability == EveryExtendedCapability ||
        Header.ExtendedCapability == Bytes[CapabilityId]) {
      PcieExtPrintCapability({Header.Call, Bytes, MaximumLinkWidth});
    }
    Offset = Bytes[NextOffset];
  }
}

}  // namespace

EFI_STATUS PcieExplainExtendedSpace(const Subject& Header, UINTN MaximumLinkWidth) {
  Buffer PcieExtendedSpaceCopy = TRY(Buffer::OfSize(ExtendedSpaceSize));
  // The whole space is read once, in dwords, before anything is printed. A failed read therefore
  // returns its error without partial output, and the dump or walk works on this one copy.
  TRY(Header.Function.Read<UINT32>(ConfigSpaceSize, PcieExtendedSpaceCopy));
  const Registers Space(PcieExtendedSpaceCopy, ConfigSpaceSize);
  if (Header.ExtendedCapability == DumpExtendedSpace) {
    Header.Call.Print(u"\r\n%HStart dumping PCIex extended configuration space (0x100 - 0xFFF).%N\r\n\r\n");
    Space.Dump(SpaceIndent);
  } else {
    WalkCapabilities(Header, Space, MaximumLinkWidth);
  }
  return EFI_SUCCESS;
}

}  // namespace shell::pci
