/*
 * Simulates a PCI root bridge by answering register accesses in the windows that it claims from
 * the machine. Configuration accesses reach PciBus itself, which finds the function by offset and
 * lets PciFunction apply its write mask; port and memory accesses land in three Storage objects.
 * The protocol is a copy of the shared root bridge protocol with its Mem members replaced by
 * MemoryTransfer, which checks the address and then calls the shared code. The constructor fills
 * in the functions and claims the windows before it installs the protocol, so the bridge is
 * complete once it can be found.
 */
#include "host/devices/pci_bus.h"

#include <cstring>
#include <optional>

#include "host/core/core.h"

namespace host {
namespace {

constexpr UINTN FirstBar = 0x10;
constexpr UINT64 BarIsPort = 0x1;
constexpr UINT64 BarIs64Bit = 0x4;
constexpr UINT64 BarIsPrefetchable = 0x8;

using Protocol = EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL;

// The bytes that an access touches; nothing if they cannot be counted.
std::optional<UINT64> BytesTouched(Protocol::Width Unit, UINTN Count) {
  if (Unit >= EfiPciWidthMaximum) {
    return std::nullopt;
  }
  const pci::AccessShape Shape = pci::ShapeOf(Unit);
  // Dividing first keeps the product below from wrapping. A FIFO access repeats one address, so 16
  // items of 4 bytes touch 4 bytes there, but 64 otherwise.
  if (!Shape.IsFifo && Count > UINT64_MAX / Shape.ItemSize) {
    return std::nullopt;
  }
  return Shape.IsFifo ? Shape.ItemSize : Count * Shape.ItemSize;
}

// As on a board, memory is reached only where something answers.
template <typename Void, auto Shared>
EFI_STATUS MemoryTransfer(Protocol* This, Protocol::Width Unit, UINT64 Address, UINTN Count, Void* Data) {
  // When the bytes cannot be counted, the call goes on to the shared code, which gives the answer.
  // That code is taken from pci::RootBridgeProtocol() and not from This, whose Mem members are
  // this very function and would recurse.
  if (const auto Bytes = BytesTouched(Unit, Count); Bytes && !Core::Current().HasMapped(Address, *Bytes)) {
    return EFI_INVALID_PARAMETER;
  }
  return (pci::RootBridgeProtocol().Mem.*Shared)(This, Unit, Address, Count, Data);
}

}  // namespace

PciFunction& PciFunction::Set(UINTN Offset, std::initializer_list<UINT32> Values) {
  // Goes straight to the bytes, past the write mask, so read-only registers can be set up here.
  std::memcpy(&mBytes.at(Offset), Values.begin(), Values.size() * sizeof(UINT32));
  return *this;
}

PciFunction& PciFunction::SetBar(UINTN Index, UINT64 Value, UINT64 Size) {
  const UINTN Offset = FirstBar + Index * sizeof(UINT32);
  // Bit 2 means a 64-bit type only in a memory register; in a port register it belongs to the
  // address.
  const UINTN Width = (Value & (BarIsPort | BarIs64Bit)) == BarIs64Bit ? sizeof(UINT64) : sizeof(UINT32);
  // For a power of two, the negated size has ones in just the address bits that can change. Size
  // 0x2'0000 gives 0xFFFE'0000 in the low half, so a register written with all ones reads back the
  // size mask plus its fixed type bits.
  const UINT64 AddressBits = -Size;
  std::memcpy(&mBytes.at(Offset), &Value, Width);
  std::memcpy(&mWritable.at(Offset), &AddressBits, Width);
  return *this;
}

UINT64 PciFunction::Read(UINTN Offset, UINTN Width) const {
  UINT64 Value = 0;
  std::memcpy(&Value, &mBytes.at(Offset), Width);
  return Value;
}

void PciFunction::Write(UINTN Offset, UINTN Width, UINT64 Value) {
  for (UINTN At = Offset; At < Offset + Width; ++At, Value >>= 8) {
    // Bits outside the mask keep their value. Writing 0xFFFF to the command register leaves
    // 0x07FF, since its mask bytes are 0xFF and 0x07.
    mBytes.at(At) = (mBytes.at(At) & ~mWritable[At]) | (Value & mWritable[At]);
  }
}

PciBus::PciBus(Machine& Owner) {
  mProtocol.Mem = {MemoryTransfer<void, &Protocol::Access::Read>,
                   MemoryTransfer<const void, &Protocol::Access::Write>};
  AddConventionalFunctions();
  AddExpressFunctions();
  const auto Claim = [&](pci::Window Range, Registers& Answering) {
    Owner.ClaimRegisters(Range.Base, Range.Size, Answering);
  };
  Claim(pci::ConfigurationWindow, *this);
  Claim(pci::PortWindow, mPorts);
  Claim(pci::LowMemoryWindow, mLowMemory);
  Claim(pci::HighMemoryWindow, mHighMemory);
  Owner.Install(Owner.Install(nullptr, const_cast<EFI_DEVICE_PATH_PROTOCOL&>(pci::RootBridgePath())),
                mProtocol);
}

// A header begins: device and vendor; status and command; class and revision; header type.
void PciBus::AddConventionalFunctions() {
  // Registers are little-endian, so the low half comes first: 0x0001'4B53 is vendor 0x4B53 at
  // offset 0 and device 1 at offset 2.
  At(0, 0).Set(0, {0x0001'4B53, 0x0000'0006, 0x060000'00});
  At(0, 1)
      .Set(0, {0x0002'4B53, 0x0200'0007, 0x020000'01})
      .SetBar(0, 0x1000'0000, 0x2'0000)
      .SetBar(1, 0x1000 | BarIsPort, 0x100)
      .SetBar(2, 0x80'0000'0000 | BarIs64Bit | BarIsPrefetchable, 0x4000)
      .Set(0x2C, {0x0100'4B53})   // subsystem
      .Set(0x3C, {0x0000'010B});  // interrupt pin and line
  // The memory window 0x1010'1010 spans 0x1010'0000 to 0x101F'FFFF. The prefetchable one has its
  // base, 0xFFF1, above its limit, 0x0001, which closes it.
  At(0, 2)
      .Set(0, {0x0003'4B53, 0x0000'0007, 0x060400'00, 0x0001'0000})
      .Set(0x18, {0x00'01'01'00, 0x0000'20'20, 0x1010'1010, 0x0001'FFF1});  // buses; port and memory windows
}

void PciBus::AddExpressFunctions() {
  // Status bit 0x0010 announces the capability list, which runs from 0x34 to 0x40, then 0x50,
  // where a next pointer of zero ends it. The extended list runs from 0x100 through 0x148 to 0x150
  // in the same way.
  At(0, 3)
      .Set(0, {0x0004'4B53, 0x0010'0007, 0x060400'00, 0x0001'0000})
      .Set(0x18, {0x00'02'02'00, 0x0000'00'F0, 0x1020'1020, 0x0001'FFF1})
      .Set(0x34, {0x40})
      .Set(0x40, {0x0003'50'01})  // power management
      // Express: a root port with a slot, then its device, link and slot registers.
      .Set(0x50, {0x0142'00'10, 0x0000'8001, 0x0000'2810, 0x0112'AC43, 0x2043'0040, 0x0008'0CFB, 0x0040'01C0})
      .Set(0x100, {0x148'2'0001, 0, 0, 0x0046'2030, 0, 0x0000'2000, 0x0000'00A0})  // error reporting
      .Set(0x148, {0x150'1'000D, 0x0000'001F})                                     // access control
      .Set(0x150, {0x000'1'0019});                                                 // secondary Express
  // The base address must stay inside the memory window of the root port above, 0x1020'0000 to
  // 0x102F'FFFF.
  At(2, 0)
      .Set(0, {0x0005'4B53, 0x0010'0006, 0x010802'00})
      .SetBar(0, 0x1020'0000 | BarIs64Bit, 0x4000)
      .Set(0x34, {0x40})
      .Set(0x40, {0x0002'00'10, 0x1000'8FC1, 0x0000'2810, 0x0002'AC43, 0x0043'0040})  // Express: an endpoint
      .Set(0x100, {0x000'1'0003, 0x89AB'CDEF, 0x0123'4567});                          // serial number
}

PciFunction* PciBus::Holding(UINTN Offset) {
  // Rounds down to the start of the function's space, which is its key. A lookup with find keeps a
  // scan of the bus from creating the functions it probes.
  const auto Found = mFunctions.find(Offset - Offset % pci::FunctionSpaceSize);
  return Found != mFunctions.end() ? &Found->second : nullptr;
}

UINT64 PciBus::ReadRegister(UINTN Offset, UINTN Width) {
  const PciFunction* Function = Holding(Offset);
  // An absent function reads as all ones, which is how a bus scan recognizes an empty slot.
  return Function != nullptr ? Function->Read(Offset % pci::FunctionSpaceSize, Width) : UINT64_MAX;
}

void PciBus::WriteRegister(UINTN Offset, UINTN Width, UINT64 Value) {
  if (PciFunction* Function = Holding(Offset)) {
    Function->Write(Offset % pci::FunctionSpaceSize, Width, Value);
  }
}

UINT64 PciBus::Storage::ReadRegister(UINTN Offset, UINTN Width) {
  UINT64 Value = 0;
  for (UINTN Index = 0; Index < Width; ++Index) {
    if (const auto Stored = mBytes.find(Offset + Index); Stored != mBytes.end()) {
      // Widened before the shift, which reaches 56 bits in an eight-byte access. Bytes never
      // written add nothing and so read as zero.
      Value |= UINT64{Stored->second} << 8 * Index;
    }
  }
  return Value;
}

void PciBus::Storage::WriteRegister(UINTN Offset, UINTN Width, UINT64 Value) {
  for (UINTN Index = 0; Index < Width; ++Index) {
    // Kept byte by byte, so a later access may differ in width or alignment: 0x1234 written at
    // offset 5 puts 0x34 at 5 and 0x12 at 6.
    mBytes[Offset + Index] = static_cast<UINT8>(Value >> 8 * Index);
  }
}

}  // namespace host
