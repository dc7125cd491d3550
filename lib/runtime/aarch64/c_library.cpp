// The routines that the compiler calls on its own. Memory may be mapped so that a misaligned access
// faults, so whole words move only between addresses that can be aligned together.
#include <string.h>

#include "uefi/types.h"

namespace {

using Word = UINT64;

UINTN AddressOf(const void* Memory) { return reinterpret_cast<UINTN>(Memory); }

template <typename Unit>
bool IsAligned(const void* Memory) {
  return AddressOf(Memory) % sizeof(Unit) == 0;
}

template <typename Unit>
void CopyUpwards(UINT8* To, const UINT8* From, UINTN Length) {
  for (; Length > 0 && !IsAligned<Unit>(To); --Length) {
    *To++ = *From++;
  }
  for (; Length >= sizeof(Unit); Length -= sizeof(Unit), To += sizeof(Unit), From += sizeof(Unit)) {
    *reinterpret_cast<Unit*>(To) = *reinterpret_cast<const Unit*>(From);
  }
  for (; Length > 0; --Length) {
    *To++ = *From++;
  }
}

template <typename Unit>
void CopyDownwards(UINT8* To, const UINT8* From, UINTN Length) {
  for (; Length > 0 && !IsAligned<Unit>(To + Length); --Length) {
    To[Length - 1] = From[Length - 1];
  }
  while (Length >= sizeof(Unit)) {
    Length -= sizeof(Unit);
    *reinterpret_cast<Unit*>(To + Length) = *reinterpret_cast<const Unit*>(From + Length);
  }
  for (; Length > 0; --Length) {
    To[Length - 1] = From[Length - 1];
  }
}

template <typename Unit>
void Copy(void* To, const void* From, UINTN Length) {
  const bool WouldOverwriteSource = AddressOf(To) - AddressOf(From) < Length;
  const auto Routine = WouldOverwriteSource ? CopyDownwards<Unit> : CopyUpwards<Unit>;
  Routine(static_cast<UINT8*>(To), static_cast<const UINT8*>(From), Length);
}

}  // namespace

void* memmove(void* Destination, const void* Source, size_t Length) {
  const UINTN Distance = AddressOf(Destination) - AddressOf(Source);
  if (Distance % sizeof(Word) == 0) {
    Copy<Word>(Destination, Source, Length);
  } else if (Distance % sizeof(UINT32) == 0) {
    Copy<UINT32>(Destination, Source, Length);
  } else if (Distance % sizeof(UINT16) == 0) {
    Copy<UINT16>(Destination, Source, Length);
  } else {
    Copy<UINT8>(Destination, Source, Length);
  }
  return Destination;
}

void* memcpy(void* Destination, const void* Source, size_t Length) {
  return memmove(Destination, Source, Length);
}

void* memset(void* Destination, int Value, size_t Length) {
  const auto Byte = static_cast<UINT8>(Value);
  const Word Pattern = Byte * Word{0x0101010101010101};
  auto* To = static_cast<UINT8*>(Destination);
  for (; Length > 0 && !IsAligned<Word>(To); --Length) {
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
  if (IsAligned<Word>(Left) && IsAligned<Word>(Right)) {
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
