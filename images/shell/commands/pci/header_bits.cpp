// The command, status and bridge control registers, bit by bit.
#include "shell/commands/pci/explanation.h"

namespace shell::pci {
namespace {

// One line of output for one bit of a register. Lines appear in the order of their table, and a
// bit without an entry is not shown.
struct BitLine {
  UINT8 Bit;
  StringId Line;
  bool IsDiscardTimer = false;  // shown as a number of clocks
};

constexpr BitLine CommandBits[] = {
    {0, Msg::IoEnabled},          {1, Msg::MemoryEnabled},
    {2, Msg::BusMaster},          {3, Msg::SpecialCycles},
    {4, Msg::WriteAndInvalidate}, {5, Msg::PaletteSnooping},
    {6, Msg::AssertParityError},  {7, Msg::Stepping},
    {8, Msg::SystemErrorDriver},  {9, Msg::BackToBackTransactions},
};

constexpr StringId SelectTimings[] = {Msg::TimingFast, Msg::TimingMedium, Msg::TimingSlow,
                                      Msg::TimingReserved};

// The bits that mean the same for both kinds of bridge. Others differ: bit 7 is back-to-back
// enable in one kind and interrupt enable in the other, so each kind has a further list.
constexpr BitLine SharedControlBits[] = {
    {0, Msg::ParityErrorResponse}, {1, Msg::SystemErrorEnable}, {2, Msg::IsaEnable},
    {3, Msg::VgaEnable},           {5, Msg::MasterAbortMode},
};

constexpr BitLine BridgeControlBits[] = {
    {6, Msg::SecondaryBusReset},           {7, Msg::BackToBackEnable},    {8, Msg::PrimaryDiscardTimer, true},
    {9, Msg::SecondaryDiscardTimer, true}, {10, Msg::DiscardTimerStatus}, {11, Msg::DiscardTimerErrorEnable},
};

constexpr BitLine CardBusControlBits[] = {
    {6, Msg::CardBusReset},
    {7, Msg::CardBusInterruptEnable},
    {10, Msg::WritePostingEnable},
};

void ShowBits(const Subject& Header, Field Register, std::span<const BitLine> Lines) {
  for (const auto& [Bit, Line, IsDiscardTimer] : Lines) {
    const UINT64 Value = Header[Register.Bit(Bit)];
    // A discard timer's bit selects a duration, so the message gets text in place of the bit: 2^10
    // if it is set and 2^15 if it is clear.
    Header.Call.Print(Line, IsDiscardTimer ? FormatArg(Value != 0 ? "2^10" : "2^15") : FormatArg(Value));
  }
}

}  // namespace

void PciExplainCommand(const Subject& Header) {
  Header.Show(Msg::Command, Common::Command);
  ShowBits(Header, Common::Command, CommandBits);
}

void PciExplainStatus(const Subject& Header, Field Status, HeaderKind Kind) {
  const bool MainStatus = Kind == HeaderKind::Device;
  // These two tables are built on each call because bits 5 and 14 have a message that depends on
  // Kind.
  const BitLine Abilities[] = {
      {4, Msg::HasCapabilities},
      {5, Kind == HeaderKind::CardBus ? StringId(Msg::NoFastClock) : Msg::FastClockCapable},
      {7, Msg::BackToBackCapable},
      {8, Msg::MasterParityError},
  };
  const BitLine Errors[] = {
      {11, Msg::SignaledTargetAbort},
      {12, Msg::ReceivedTargetAbort},
      {13, Msg::ReceivedMasterAbort},
      {14, MainStatus ? StringId(Msg::SignaledSystemError) : Msg::ReceivedSystemError},
      {15, Msg::DetectedParityError},
  };
  Header.Show(MainStatus ? StringId(Msg::Status) : Msg::SecondaryStatus, Status);
  ShowBits(Header, Status, Abilities);
  Header.Call.Print(Msg::SelectTiming);
  // Two bits give an index from 0 to 3, which the four names cover completely. The timing is
  // printed between the tables to keep the output in bit order, after bit 8 and before bit 11.
  Header.Call.Print(SelectTimings[Header[Status.Bits(10, 9)]]);
  ShowBits(Header, Status, Errors);
}

void PciExplainBridgeControl(const Subject& Header, HeaderKind Kind) {
  Header.Show(Msg::BridgeControl, Common::BridgeControl);
  ShowBits(Header, Common::BridgeControl, SharedControlBits);
  if (Kind == HeaderKind::Bridge) {
    ShowBits(Header, Common::BridgeControl, BridgeControlBits);
  } else {
    // Every kind but Bridge comes here; the callers in header.cpp pass only Bridge and CardBus.
    // The CardBus prefetch bits of this register are not listed, as ExplainCardBusWindows shows
    // them with their windows.
    ShowBits(Header, Common::BridgeControl, CardBusControlBits);
  }
}

}  // namespace shell::pci
