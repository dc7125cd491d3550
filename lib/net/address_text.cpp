#include "net/address_text.h"

#include "base/text.h"

namespace {

constexpr Failure Malformed(EFI_INVALID_PARAMETER);

constexpr UINTN GroupCount = 8;
constexpr UINTN FullGroupLength = 4;

// The value of one part. Only the last may go on after a '/', with more digits and slashes.
Result<UINT16> ValueOfPart(std::string_view Part, bool IsLast, UINT32 Radix, UINT16 Largest) {
  const auto IsAllowed = [&](CHAR8 Char) {
    return (Radix == 16 ? AsciiIsHexDigitChar(Char) : AsciiIsDecimalDigitChar(Char)) ||
           (IsLast && Char == '/');
  };
  const std::string_view Digits = Part.substr(0, Part.find('/'));
  const UINT64 Value = Digits.empty() ? 0 : ParseDigits(Digits, Radix).value_or(UINT64_MAX);
  if (!std::ranges::all_of(Part, IsAllowed) || Value > Largest) {
    return Malformed;
  }
  return static_cast<UINT16>(Value);
}

// The groups of one IPv6 address, which must agree on whether they are filled up with zeros.
class GroupReader {
public:
  Result<UINT16> Read(std::string_view Group, bool IsLast) {
    const UINT16 Value = TRY(ValueOfPart(Group, IsLast, 16, UINT16_MAX));
    const bool IsFilled = Group.starts_with('0') && Group.size() == FullGroupLength;
    if ((Group.starts_with('0') && Value != 0 && !IsFilled) || Group == "00" || Group == "000") {
      return Malformed;
    }
    mSawFilled |= IsFilled;
    mSawShort |= !Group.empty() && Group.size() < FullGroupLength;
    return mSawFilled && mSawShort ? Malformed : Result<UINT16>(Value);
  }

  // A list of groups with single colons between them, into as many places.
  EFI_STATUS ReadAll(std::string_view List, std::span<UINT16> Places, bool EndsAddress) {
    for (UINT16& Place : Places) {
      const std::string_view Group = TakeUntil(List, ':');
      if (Group.empty()) {
        return Malformed;
      }
      Place = std::byteswap(TRY(Read(Group, EndsAddress && &Place == &Places.back())));
    }
    return EFI_SUCCESS;
  }

private:
  bool mSawFilled = false;
  bool mSawShort = false;
};

UINTN GroupsIn(std::string_view List) { return List.empty() ? 0 : std::ranges::count(List, ':') + 1; }

}  // namespace

Result<EFI_IPv4_ADDRESS> NetAsciiTextToIp4(std::string_view Text) {
  EFI_IPv4_ADDRESS Address{};
  if (std::ranges::count(Text, '.') != std::ssize(Address.Addr) - 1) {
    return Malformed;
  }
  for (UINT8& Byte : Address.Addr) {
    Byte = static_cast<UINT8>(
        TRY(ValueOfPart(TakeUntil(Text, '.'), &Byte == &Address.Addr.back(), 10, UINT8_MAX)));
  }
  return Address;
}

Result<EFI_IPv6_ADDRESS> NetAsciiTextToIp6(std::string_view Text) {
  constexpr std::string_view Gap = "::";
  const std::string_view Head = Text.substr(0, Text.find(Gap));
  const bool HasGap = Head.size() < Text.size();
  const std::string_view Tail = HasGap ? Text.substr(Head.size() + Gap.size()) : "";
  const UINTN HeadCount = GroupsIn(Head);
  const UINTN TailCount = GroupsIn(Tail);
  if (HasGap ? HeadCount + TailCount >= GroupCount : HeadCount != GroupCount) {
    return Malformed;
  }
  std::array<UINT16, GroupCount> Groups{};
  GroupReader Reader;
  TRY(Reader.ReadAll(Head, std::span(Groups).first(HeadCount), !HasGap));
  TRY(Reader.ReadAll(Tail, std::span(Groups).last(TailCount), true));
  if (TailCount != 0 && Groups[GroupCount - TailCount] == 0) {
    return Malformed;
  }
  return std::bit_cast<EFI_IPv6_ADDRESS>(Groups);
}

Result<EFI_IPv4_ADDRESS> NetTextToIp4(std::u16string_view Text) {
  const AsciiString Narrowed = TRY(NetNarrowText(Text));
  return NetAsciiTextToIp4(Narrowed.View());
}

Result<EFI_IPv6_ADDRESS> NetTextToIp6(std::u16string_view Text) {
  const AsciiString Narrowed = TRY(NetNarrowText(Text));
  return NetAsciiTextToIp6(Narrowed.View());
}

Result<AsciiString> NetNarrowText(std::u16string_view Text) {
  if (std::ranges::any_of(Text, [](CHAR16 Char) { return Char > UINT8_MAX; })) {
    return Malformed;
  }
  return Narrow(Text);
}
