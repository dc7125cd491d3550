#include "base/c_string.h"

#include "base/assert.h"

// A condition that is both asserted and, for the image that runs on behind an assertion, answered.
#define REQUIRE(Condition, Status) \
  do {                             \
    if (!(Condition)) {            \
      ASSERT(Condition);           \
      return Status;               \
    }                              \
  } while (false)

namespace {

template <typename Char>
constexpr UINTN MaximumLength =
    sizeof(Char) == 1 ? PcdMaximumAsciiStringLength : PcdMaximumUnicodeStringLength;

template <typename Char>
UINTN BoundedLength(const Char* Text, UINTN MaxSize) {
  ASSERT(reinterpret_cast<UINTN>(Text) % sizeof(Char) == 0);
  UINTN Length = 0;
  while (Text != nullptr && Length < MaxSize && Text[Length] != 0) {
    ++Length;
  }
  return Length;
}

template <typename Char>
UINTN CheckedLength(const Char* Text) {
  ASSERT(Text != nullptr);
  const UINTN Length = BoundedLength(Text, SIZE_MAX);
  ASSERT(Length <= MaximumLength<Char>);
  return Length;
}

template <typename Char>
INTN Difference(std::basic_string_view<Char> First, std::basic_string_view<Char> Second) {
  const auto [Left, Right] = std::ranges::mismatch(First, Second);
  return (Left == First.end() ? 0 : INTN{*Left}) - (Right == Second.end() ? 0 : INTN{*Right});
}

bool InternalSafeStringIsOverlap(ByteSpan First, ByteSpan Second) {
  const auto FirstStart = reinterpret_cast<UINTN>(First.data());
  const auto SecondStart = reinterpret_cast<UINTN>(Second.data());
  return FirstStart - SecondStart < Second.size() || SecondStart - FirstStart < First.size();
}

enum class Placement { Replace, Append };

template <typename To, typename From>
EFI_STATUS StoreBounded(std::span<To> Destination, Placement Where, const From* Source,
                        UINTN Length = MaximumLength<To>) {
  REQUIRE(Destination.data() != nullptr, EFI_INVALID_PARAMETER);
  REQUIRE(Source != nullptr, EFI_INVALID_PARAMETER);
  REQUIRE(Destination.size() <= MaximumLength<To>, EFI_INVALID_PARAMETER);
  REQUIRE(Length <= MaximumLength<To>, EFI_INVALID_PARAMETER);
  REQUIRE(!Destination.empty(), EFI_INVALID_PARAMETER);

  const UINTN Kept = Where == Placement::Append ? BoundedLength(Destination.data(), Destination.size()) : 0;
  const std::span<To> Room = Destination.subspan(Kept);
  REQUIRE(!Room.empty(), EFI_BAD_BUFFER_SIZE);
  const UINTN SourceLength = BoundedLength(Source, std::min(Length, Room.size()));
  REQUIRE(Room.size() > SourceLength, EFI_BUFFER_TOO_SMALL);
  REQUIRE(
      !InternalSafeStringIsOverlap(BytesOf(Destination), BytesAt(Source, (SourceLength + 1) * sizeof(From))),
      EFI_ACCESS_DENIED);

  *std::transform(Source, Source + SourceLength, Room.begin(),
                  [](From Character) { return static_cast<To>(Character); }) = 0;
  return EFI_SUCCESS;
}

}  // namespace

UINTN StrLen(const CHAR16* Text) { return CheckedLength(Text); }
UINTN AsciiStrLen(const CHAR8* Text) { return CheckedLength(Text); }
UINTN StrLenSafe(const CHAR16* Text, UINTN MaxSize) { return BoundedLength(Text, MaxSize); }
UINTN AsciiStrLengthBounded(const CHAR8* Text, UINTN MaxSize) { return BoundedLength(Text, MaxSize); }
INTN StrCompare(std::u16string_view First, std::u16string_view Second) { return Difference(First, Second); }
INTN AsciiStrCompare(std::string_view First, std::string_view Second) { return Difference(First, Second); }

const CHAR16* StrStr(ZStringView Text, std::u16string_view Wanted) {
  const UINTN Position = Text.find(Wanted);
  return Position == Text.npos ? nullptr : Text.After(Position).c_str();
}

EFI_STATUS StrCopySafe(std::span<CHAR16> Destination, const CHAR16* Source) {
  return StoreBounded(Destination, Placement::Replace, Source);
}

EFI_STATUS StrNCopySafe(std::span<CHAR16> Destination, const CHAR16* Source, UINTN Length) {
  return StoreBounded(Destination, Placement::Replace, Source, Length);
}

EFI_STATUS StrAppendSafe(std::span<CHAR16> Destination, const CHAR16* Source) {
  return StoreBounded(Destination, Placement::Append, Source);
}

EFI_STATUS StrNAppendSafe(std::span<CHAR16> Destination, const CHAR16* Source, UINTN Length) {
  return StoreBounded(Destination, Placement::Append, Source, Length);
}

EFI_STATUS AsciiStrCopySafe(std::span<CHAR8> Destination, const CHAR8* Source) {
  return StoreBounded(Destination, Placement::Replace, Source);
}

EFI_STATUS AsciiStrNCopySafe(std::span<CHAR8> Destination, const CHAR8* Source, UINTN Length) {
  return StoreBounded(Destination, Placement::Replace, Source, Length);
}

EFI_STATUS AsciiStrAppendSafe(std::span<CHAR8> Destination, const CHAR8* Source) {
  return StoreBounded(Destination, Placement::Append, Source);
}

EFI_STATUS AsciiStrToStrSafe(const CHAR8* Source, std::span<CHAR16> Destination) {
  return StoreBounded(Destination, Placement::Replace, Source);
}

EFI_STATUS StrToAsciiSafe(const CHAR16* Source, std::span<CHAR8> Destination) {
  return StoreBounded(Destination, Placement::Replace, Source);
}
