#include "shell/commands/pci/registers.h"

#include "base/arithmetic.h"
#include "base/byte_reader.h"
#include "shell/framework/hex_dump.h"

namespace shell::pci {
namespace {

Result<ByteSpan> BytesHolding(ByteSpan Copy, Field Wanted) {
  return SliceAt(Copy, Wanted.Offset, DivideRoundingUp(Wanted.Shift + Wanted.Width, 8));
}

}  // namespace

bool Registers::Holds(Field Wanted) const { return BytesHolding(mCopy, Wanted).has_value(); }

UINT64 Registers::operator[](Field Wanted) const {
  UINT64 Value = 0;
  CopyBytes(MutableBytesOf(Value), OrEmpty(BytesHolding(mCopy, Wanted)));
  return Value >> Wanted.Shift & UINT64_MAX >> (64 - Wanted.Width);
}

Registers Registers::From(UINTN Offset) const {
  return Registers(mCopy.subspan(std::min(Offset, mCopy.size())), mOrigin + Offset);
}

void Registers::Dump(UINTN Indent, UINTN Size) const {
  ShellCommandHexDump(Indent, mOrigin, mCopy.first(std::min(Size, mCopy.size())));
}

}  // namespace shell::pci
