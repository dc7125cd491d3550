/*
 * Converts between single UTF-16 units and UTF-8 sequences of up to three bytes, and never fails
 * on bad input. Surrogates are not joined, so a four-byte sequence becomes one replacement
 * character, and a surrogate pair becomes two.
 */
#include "host/devices/utf8.h"

#include <algorithm>
#include <bit>

namespace host {
namespace {

constexpr UINTN BitsPerContinuation = 6;
constexpr UINT8 ContinuationMask = 0x3F;
constexpr char32_t FirstOfTwoBytes = 0x80;
constexpr char32_t FirstOfThreeBytes = 0x800;

bool IsContinuation(char Byte) { return std::countl_one(static_cast<UINT8>(Byte)) == 1; }

char Continuation(char32_t Bits) { return static_cast<char>(0x80 | (Bits & ContinuationMask)); }

CHAR16 Decode(std::string_view Sequence) {
  const auto Lead = static_cast<UINT8>(Sequence.front());
  if (Lead < FirstOfTwoBytes) {
    return Lead;
  }
  const UINTN Length = Sequence.size();
  // The first test finds sequences that were cut short. The second finds a stray continuation
  // byte, whose length is 1 by both counts, and the four-byte sequences that no single unit can
  // hold.
  if (Length != Utf8SequenceLength(Sequence.front()) || (Length != 2 && Length != 3)) {
    return ReplacementCharacter;
  }
  // The mask keeps the lead's payload, five bits for two bytes and four for three. E2 82 AC goes
  // from 0x2 through 0x82 to 0x20AC.
  char32_t Value = Lead & (0x7F >> Length);
  for (const char Byte : Sequence.substr(1)) {
    Value = Value << BitsPerContinuation | (Byte & ContinuationMask);
  }
  // An overlong form spells a character in more bytes than it needs: C0 80 would give 0, which is
  // below 0x80.
  const bool IsOverlong = Value < (Length == 2 ? FirstOfTwoBytes : FirstOfThreeBytes);
  return IsOverlong || IsSurrogate(Value) ? ReplacementCharacter : static_cast<CHAR16>(Value);
}

}  // namespace

UINTN Utf8SequenceLength(char Lead) {
  const UINTN Ones = std::countl_one(static_cast<UINT8>(Lead));
  return Ones >= 2 && Ones <= 4 ? Ones : 1;
}

char* EncodeUtf8(CHAR16 Unit, char* To) {
  const char32_t Character = IsSurrogate(Unit) ? ReplacementCharacter : Unit;
  if (Character < FirstOfTwoBytes) {
    *To++ = static_cast<char>(Character);
  } else if (Character < FirstOfThreeBytes) {
    *To++ = static_cast<char>(0xC0 | Character >> BitsPerContinuation);
    *To++ = Continuation(Character);
  } else {
    *To++ = static_cast<char>(0xE0 | Character >> 2 * BitsPerContinuation);
    *To++ = Continuation(Character >> BitsPerContinuation);
    *To++ = Continuation(Character);
  }
  return To;
}

std::string ToUtf8(std::u16string_view Text) {
  // Sized for the worst case, because EncodeUtf8 checks no bounds; the excess is cut off below.
  std::string Bytes(LongestUtf8Sequence * Text.size(), '\0');
  char* End = Bytes.data();
  for (const CHAR16 Unit : Text) {
    End = EncodeUtf8(Unit, End);
  }
  Bytes.resize(static_cast<UINTN>(End - Bytes.data()));
  return Bytes;
}

std::u16string FromUtf8(std::string_view Text) {
  std::u16string Characters;
  while (!Text.empty()) {
    const UINTN Limit = std::min(Utf8SequenceLength(Text.front()), Text.size());
    UINTN Length = 1;
    // Stops before a byte that is no continuation, so that it is decoded on its own: E2 41 gives a
    // replacement character and then 'A'. Length is at least 1, so the outer loop always advances.
    while (Length < Limit && IsContinuation(Text[Length])) {
      ++Length;
    }
    Characters += Decode(Text.substr(0, Length));
    Text.remove_prefix(Length);
  }
  return Characters;
}

}  // namespace host
