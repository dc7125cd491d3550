// A copy of configuration registers, and the one way to read it. Tables name what to read as `Field`s.
#pragma once

#include "base/memory.h"

namespace shell::pci {

// Some bits of a little-endian register.
struct Field {
  UINT8 Offset;
  UINT8 Width;  // in bits
  UINT8 Shift = 0;

  constexpr Field Bits(UINT8 High, UINT8 Low) const {
    return {Offset, static_cast<UINT8>(High - Low + 1), Low};
  }
  constexpr Field Bit(UINT8 Number) const { return Bits(Number, Number); }
};

constexpr Field Byte(UINT8 Offset) { return {Offset, 8}; }
constexpr Field Word(UINT8 Offset) { return {Offset, 16}; }
constexpr Field Dword(UINT8 Offset) { return {Offset, 32}; }
constexpr Field Qword(UINT8 Offset) { return {Offset, 64}; }

class Registers {
public:
  // Origin is the offset of the first byte in configuration space.
  explicit Registers(ByteSpan Copy, UINTN Origin = 0) : mCopy(Copy), mOrigin(Origin) {}

  bool Holds(Field Wanted) const;

  // 0 for a field that is not wholly inside the copy.
  UINT64 operator[](Field Wanted) const;

  // What lies from there on, which may be nothing.
  Registers From(UINTN Offset) const;

  // As many of the first Size bytes as there are, with their offsets in configuration space.
  void Dump(UINTN Indent, UINTN Size = SIZE_MAX) const;

private:
  ByteSpan mCopy;
  UINTN mOrigin;
};

}  // namespace shell::pci
