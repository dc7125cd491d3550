// The routines that the compiler calls on its own. Memory may be mapped so that a misaligned access
// faults, so every access is aligned to its size.
#include <string.h>

#include "runtime/memory_move.h"
#include "uefi/types.h"

namespace {

using memory_move::Word;

bool IsAligned(const void* Memory) { return memory_move::Misalignment(Memory) == 0; }

}  // namespace

void* memmove(void* Destination, const void* Source, size_t Length) {
  memory_move::Move(Destination, Source, Length);
  return Destination;
}

void* memcpy(void* Destination, const void* Source, size_t Length) {
  return memmove(Destination, Source, Length);
}

void* memset(void* Destination, int Value, size_t Length) {
  const auto Byte = static_cast<UINT8>(Value);
  const Word Pattern = Byte * Word{0x0101010101010101};
  auto* To = static_cast<UINT8*>(Destination);
  for (; Length > 0 && !IsAligned(To); --Length) {
    *To++ = Byte;
  }
  for (; Length >= sizeof(Word); Length -= sizeof(Word), To += sizeof(Word)) {
    *reinterpret_cast<Word*>(To) = Pattern;
  }
  for (; Length > 0; --Length) {
    *To++ = Byte;
  }
  return Destination;
}

int memcmp(const void* Left, const void* Right, size_t Length) {
  UINTN Index = 0;
  if (IsAligned(Left) && IsAligned(Right)) {
    const auto* LeftWord = static_cast<const Word*>(Left);
    const auto* RightWord = static_cast<const Word*>(Right);
    while (Length - Index >= sizeof(Word) && *LeftWord++ == *RightWord++) {
      Index += sizeof(Word);
    }
  }
  for (; Index < Length; ++Index) {
    const int Difference = static_cast<const UINT8*>(Left)[Index] - static_cast<const UINT8*>(Right)[Index];
    if (Difference != 0) {
      return Difference;
    }
  }
  return 0;
}

void* memchr(const void* Memory, int Value, size_t Length) {
  for (const auto* Byte = static_cast<const UINT8*>(Memory); Length > 0; --Length, ++Byte) {
    if (*Byte == static_cast<UINT8>(Value)) {
      return const_cast<UINT8*>(Byte);
    }
  }
  return nullptr;
}

size_t strlen(const char* Text) {
  UINTN Length = 0;
  while (Text[Length] != '\0') {
    ++Length;
  }
  return Length;
}
