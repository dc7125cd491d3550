#include "base/memory.h"

#include <algorithm>

#include "base/assert.h"

namespace {

// Length is not 0.
void AssertRange(const void* Memory, UINTN Length) {
  ASSERT(Memory != nullptr);
  ASSERT(Length - 1 <= SIZE_MAX - reinterpret_cast<UINTN>(Memory));
}

}  // namespace

void* SetMem(void* Memory, UINTN Length, UINT8 Value) {
  if (Length != 0) {
    AssertRange(Memory, Length);
    __builtin_memset(Memory, Value, Length);
  }
  return Memory;
}

void* SetMem16(void* Memory, UINTN Length, UINT16 Value) {
  if (Length != 0) {
    AssertRange(Memory, Length);
    ASSERT(reinterpret_cast<UINTN>(Memory) % sizeof(Value) == 0);
    ASSERT(Length % sizeof(Value) == 0);
    std::fill_n(static_cast<UINT16*>(Memory), Length / sizeof(Value), Value);
  }
  return Memory;
}

void* ZeroMem(void* Memory, UINTN Length) { return SetMem(Memory, Length, 0); }

void* CopyMem(void* Destination, const void* Source, UINTN Length) {
  // Null is not refused: 0 is a real address on some boards, and the Shell's commands may be asked for it.
  if (Length != 0) {
    ASSERT(Length - 1 <= SIZE_MAX - reinterpret_cast<UINTN>(Destination));
    ASSERT(Length - 1 <= SIZE_MAX - reinterpret_cast<UINTN>(Source));
    __builtin_memmove(Destination, Source, Length);
  }
  return Destination;
}

INTN CompareMem(const void* First, const void* Second, UINTN Length) {
  if (Length == 0 || First == Second) {
    return 0;
  }
  AssertRange(First, Length);
  AssertRange(Second, Length);
  // Most comparisons find the bytes equal, and the library's routine reads a word at a time.
  if (__builtin_memcmp(First, Second, Length) == 0) {
    return 0;
  }
  const ByteSpan Left = BytesAt(First, Length);
  const auto [LeftByte, RightByte] =
      std::mismatch(Left.begin(), Left.end(), static_cast<const UINT8*>(Second));
  return LeftByte == Left.end() ? 0 : INTN{*LeftByte} - INTN{*RightByte};
}

UINTN CopyBytes(MutableByteSpan Destination, ByteSpan Source) {
  const UINTN Length = std::min(Destination.size(), Source.size());
  CopyMem(Destination.data(), Source.data(), Length);
  return Length;
}

bool SameBytes(ByteSpan First, ByteSpan Second) {
  return First.size() == Second.size() && CompareMem(First.data(), Second.data(), First.size()) == 0;
}

void WipeBytes(MutableByteSpan Secret) {
  for (volatile UINT8& Byte : Secret) {
    Byte = 0;
  }
}
