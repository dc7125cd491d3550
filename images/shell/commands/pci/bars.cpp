// Base address registers: what they hold, and how much they decode.
#include "shell/commands/pci/explanation.h"

namespace shell::pci {
namespace {

constexpr std::string_view Rule =
    "  --------------------------------------------------------------------------";

constexpr UINT16 DecodeEnableBits = 0x3;  // of the command register

constexpr UINT64 IoBit = 0x1;
constexpr UINT64 IoTypeBits = 0x3;
constexpr UINT64 MemoryTypeBits = 0xF;
constexpr UINT64 PrefetchableBit = 0x8;
constexpr UINT64 MemoryWidthBits = 0x6;
constexpr UINT64 MemoryWidth32 = 0x0;
constexpr UINT64 MemoryWidth64 = 0x4;

// What the register holds after all ones were written. Meanwhile the function decodes nothing, since it
// would answer at other devices' addresses; and so nothing may be printed, for it may be the console.
UINT64 Probe(const Subject& Header, Field Bar) {
  const PciFunction& Function = Header.Function;
  const UINTN Size = Bar.Width / 8;
  const auto SetCommand = [&](UINT64 Value) {
    Ignore(Function.Write<UINT16>(Common::Command.Offset, BytesOf(static_cast<UINT16>(Value))));
  };
  const auto SetBar = [&](UINT64 Value) {
    Ignore(Function.Write<UINT32>(Bar.Offset, BytesOf(Value).first(Size)));
  };

  UINT64 ReadBack = 0;
  SetCommand(Header[Common::Command] & ~DecodeEnableBits);
  SetBar(UINT64_MAX);
  Ignore(Function.Read<UINT32>(Bar.Offset, MutableBytesOf(ReadBack).first(Size)));
  SetBar(Header[Bar]);
  SetCommand(Header[Common::Command]);
  return ReadBack;
}

void ExplainIoBar(const Subject& Header, Field Bar) {
  const UINT64 Base = Header[Bar] & ~IoTypeBits;
  const auto Size = static_cast<UINT16>(-(Probe(Header, Bar) & ~IoTypeBits));
  Header.Call.Print(Msg::IoStart, Base);
  Header.Call.Print(u"I/O                               ");
  Header.Call.Print(Msg::IoSize, Size);
  Header.Call.Print(Msg::IoLimit, Base + Size - 1);
}

// The messages show the low 32 bits of what they are given.
void ExplainMemoryBar(const Subject& Header, Field Bar) {
  const Invocation& Call = Header.Call;
  const UINT64 Base = Header[Bar] & ~MemoryTypeBits;
  const UINT64 Size = -(Probe(Header, Bar) & ~MemoryTypeBits);
  const UINT64 Limit = Base + Size - 1;
  const StringId Prefetch =
      (Header[Bar] & PrefetchableBit) != 0 ? StringId(Msg::Prefetchable) : Msg::NotPrefetchable;

  if (Bar.Width == 64) {
    Call.Print(Msg::Start64Upper, Base >> 32);
    Call.Print(Msg::Start64Lower, Base);
    Call.Print(Msg::MemoryType);
    Call.Print(Msg::Space64);
    Call.Print(Prefetch);
    Call.Print(Msg::HalfOf64, Size >> 32);
    Call.Print(Msg::HalfOf64, Size);
    Call.Print(u"  ");
    Call.Print(Msg::HalfOf64, Limit >> 32);
    Call.Print(Msg::HalfOf64, Limit);
    return;
  }
  Call.Print(Msg::Start32, Base);
  if ((Header[Bar] & MemoryWidthBits) == MemoryWidth32) {
    Call.Print(Msg::MemoryType);
    Call.Print(Msg::Space32);
  } else {
    Call.Print(Msg::OtherMemoryType);
  }
  Call.Print(Prefetch);
  Call.Print(Msg::Size32, Size);
  Call.Print(Msg::Limit32, Limit);
}

void PciExplainBar(const Subject& Header, Field Bar) {
  if ((Header[Bar] & IoBit) != 0) {
    ExplainIoBar(Header, Bar);
  } else {
    ExplainMemoryBar(Header, Bar);
  }
}

// The last register has no upper half, whatever it says: what follows it must never be probed.
Field BarAt(const Subject& Header, UINT8 Offset, UINTN End) {
  const bool IsWide = (Header[Dword(Offset)] & (IoBit | MemoryWidthBits)) == MemoryWidth64;
  return IsWide && Offset + sizeof(UINT64) <= End ? Qword(Offset) : Dword(Offset);
}

}  // namespace

void PciExplainBars(const Subject& Header, UINTN Count, StringId Title, StringId Columns) {
  Header.Show(Title, Common::FirstBar);
  const UINTN End = Common::FirstBar.Offset + Count * sizeof(UINT32);
  bool HasShownAny = false;
  for (UINT8 Offset = Common::FirstBar.Offset; Offset < End;) {
    const Field Bar = BarAt(Header, Offset, End);
    Offset += Bar.Width / 8;
    if (Header[Bar] == 0) {
      continue;
    }
    if (!std::exchange(HasShownAny, true)) {
      Header.Call.Print(Columns);
      Header.Call.Print(u"%a", Rule);
    }
    PciExplainBar(Header, Bar);
  }
  if (HasShownAny) {
    Header.Call.Print(u"\r\n%a", Rule);
  } else {
    Header.Call.Print(Msg::NoBars);
  }
}

}  // namespace shell::pci
