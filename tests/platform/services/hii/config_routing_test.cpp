#include <ranges>

#include "base/string.h"
#include "base/text.h"
#include "hii_fixture.h"

namespace hii_test {
namespace {

class ConfigRouting : public HiiTest {
protected:
  Result<std::u16string> ToConfig(const std::u16string& Request) {
    CHAR16* Config = nullptr;
    const CHAR16* Progress = nullptr;
    const EFI_STATUS Status = Routing->BlockToConfig(Routing, Request.c_str(), Settings.data(),
                                                     Settings.size(), &Config, &Progress);
    Unread = Progress;
    TRY(Status);
    return std::u16string(String::Adopt(Config).View());
  }

  EFI_STATUS ToBlock(const std::u16string& Response, UINTN Room) {
    const CHAR16* Progress = nullptr;
    Size = Room;
    const EFI_STATUS Status =
        Routing->ConfigToBlock(Routing, Response.c_str(), Settings.data(), &Size, &Progress);
    Unread = Progress;
    return Status;
  }

  const EFI_HII_CONFIG_ROUTING_PROTOCOL* Routing = LocateProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>().value();
  const std::u16string Placeholder = u"GUID=00000000000000000000000000000000&NAME=0000&PATH=00";
  const Bytes Original{0x01, 0xAB, 0x03, 0x04, 0x05, 0x06};
  Bytes Settings = Original;
  std::u16string Unread;
  UINTN Size = 0;
};

TEST_F(ConfigRouting, EachRequestedRangeGetsItsValueAsOneNumber) {
  EXPECT_EQ(ToConfig(Placeholder + u"&OFFSET=0&WIDTH=0000000000000003&OFFSET=5&WIDTH=1"),
            Placeholder + u"&OFFSET=0&WIDTH=0000000000000003&VALUE=03ab01&OFFSET=5&WIDTH=1&VALUE=06");
  EXPECT_EQ(Unread, u"");
  EXPECT_EQ(ToConfig(u"GUID=aB&NAME=&PATH="), u"GUID=aB&NAME=&PATH=");

  EXPECT_EQ(StatusOf(ToConfig(Placeholder + u"&OFFSET=0&WIDTH=1&OFFSET=5&WIDTH=2")), EFI_DEVICE_ERROR);
  EXPECT_EQ(Unread, u"&OFFSET=5&WIDTH=2");
  EXPECT_EQ(StatusOf(ToConfig(u"OFFSET=0&WIDTH=1")), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Unread, u"OFFSET=0&WIDTH=1");
}

TEST_F(ConfigRouting, ValuesAreStoredOnlyOnceTheBlockIsLargeEnough) {
  const std::u16string Response = Placeholder + u"&OFFSET=2&WIDTH=3&VALUE=aBc&OFFSET=0&WIDTH=1&VALUE=00FF";
  for (const UINTN Room : {0, 4}) {
    EXPECT_EQ(ToBlock(Response, Room), EFI_BUFFER_TOO_SMALL);
    EXPECT_EQ(Size, 5u);
    EXPECT_EQ(Settings, Original);
  }
  EXPECT_EQ(ToBlock(Response, 5), EFI_SUCCESS);
  EXPECT_EQ(Settings, (Bytes{0xFF, 0xAB, 0xBC, 0x0A, 0x00, 0x06}));
  EXPECT_EQ(Unread, u"");
}

// A later element overwrites an earlier one, in a response of a few elements and in a long one alike.
TEST_F(ConfigRouting, ElementsAreStoredInTheirOrder) {
  for (const UINTN Count : {8, 20}) {
    std::u16string Response = Placeholder;
    Bytes Expected = Original;
    for (UINTN Index = 0; Index < Count; ++Index) {
      const auto Value = static_cast<UINT8>(Index * 0x0D);
      constexpr std::u16string_view Digits = u"0123456789abcdef";
      Response += u"&OFFSET=" + std::u16string(1, Digits[Index % Original.size()]) + u"&WIDTH=1&VALUE=" +
                  Digits[Value >> 4] + Digits[Value & 0xF];
      Expected[Index % Original.size()] = Value;
    }
    Settings = Original;
    EXPECT_EQ(ToBlock(Response, Settings.size()), EFI_SUCCESS);
    EXPECT_EQ(Settings, Expected) << Count;
    EXPECT_EQ(Unread, u"");
  }
}

TEST_F(ConfigRouting, ABadElementIsPointedAtAndNothingIsStored) {
  for (const std::u16string Bad :
       {u"&", u"&OFFSET=0&WIDTH=1", u"&OFFSET=&WIDTH=1&VALUE=0", u"&OFFSET=0&WIDTH=0&VALUE=0",
        u"&OFFSET=0&WIDTH=1&VALUE=", u"&OFFSET=0&WIDTH=1&VALUE=0g", u"&OFFSET=0&WIDTH=1&VALUE=100",
        u"&OFFSET=FFFFFFFFFFFFFFFF&WIDTH=2&VALUE=1", u"&OFFSET=10000000000000000&WIDTH=1&VALUE=1",
        u"&Name=1"}) {
    EXPECT_EQ(ToBlock(Placeholder + u"&OFFSET=0&WIDTH=1&VALUE=77" + Bad, Settings.size()),
              EFI_INVALID_PARAMETER);
    EXPECT_EQ(Unread, Bad);
    EXPECT_EQ(Settings, Original);
  }
}

// A value of hundreds of bytes, and of an odd length, goes both ways, and a bad digit anywhere in it is
// found.
TEST_F(ConfigRouting, ALongValueGoesBothWaysAndABadDigitAnywhereInItIsFound) {
  Settings.resize(515);
  for (UINTN Index = 0; Index < Settings.size(); ++Index) {
    Settings[Index] = static_cast<UINT8>(Index * 7 + 3);
  }
  const Bytes Block = Settings;
  const std::u16string Element = u"&OFFSET=0&WIDTH=203";
  std::u16string Value;
  for (const UINT8 Byte : std::views::reverse(Block)) {
    constexpr std::u16string_view Digits = u"0123456789abcdef";
    Value += {Digits[Byte >> 4], Digits[Byte & 0xF]};
  }
  EXPECT_EQ(ToConfig(Placeholder + Element), Placeholder + Element + u"&VALUE=" + Value);

  std::u16string Upper = Value;
  std::ranges::transform(Upper, Upper.begin(), [](CHAR16 Char) { return UpcaseChar(Char); });
  // Missing digits count as leading zeros.
  Bytes HalfLast = Block;
  HalfLast.back() &= 0x0F;
  Bytes NoLast = Block;
  NoLast.back() = 0;
  for (const auto& [Given, Expected] :
       {std::pair{Value, Block}, {Upper, Block}, {Value.substr(1), HalfLast}, {Value.substr(2), NoLast}}) {
    std::ranges::fill(Settings, 0xEE);
    EXPECT_EQ(ToBlock(Placeholder + Element + u"&VALUE=" + Given, Settings.size()), EFI_SUCCESS);
    EXPECT_EQ(Settings, Expected) << Given.size();
  }

  // Just outside the ranges of digits, and beyond ASCII with a digit's low bits.
  std::ranges::fill(Settings, 0xEE);
  for (const CHAR16 Bad : {u'/', u':', u'@', u'G', u'`', u'g', u'\u0130', u'\u8030', u'\uFF41'}) {
    for (UINTN Index = 0; Index < Value.size(); ++Index) {
      std::u16string Spoilt = Value;
      Spoilt[Index] = Bad;
      ASSERT_EQ(ToBlock(Placeholder + Element + u"&VALUE=" + Spoilt, Settings.size()), EFI_INVALID_PARAMETER)
          << Index;
      ASSERT_EQ(Settings, Bytes(Block.size(), 0xEE));
    }
  }
}

}  // namespace
}  // namespace hii_test
