/*
 * Checks the routines that handle four UTF-16 hex digits at once in a 64-bit word, 16 bits to a
 * lane. One lane is varied while the others hold a fixed digit, so an error that spills into a
 * neighbouring lane shows up too. Results are compared with the routines for single characters.
 */
#include "hii/digit_lanes.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace {

using namespace digit_lanes;

// Every character, in each of the four lanes, among digits in the others.
TEST(DigitLanes, AFourIsDigitsJustWhenEachCharacterIs) {
  for (UINTN Lane = 0; Lane < 4; ++Lane) {
    for (UINT32 Char = 0; Char <= 0xFFFF; ++Char) {
      // The mask empties one lane and the character is put there: for lane 1 these are bits 16 to
      // 31.
      const UINT64 Four = (Each(u'7') & ~(UINT64{0xFFFF} << 16 * Lane)) | UINT64{Char} << 16 * Lane;
      ASSERT_EQ(AreDigits(Four), IsHexDigitChar(static_cast<CHAR16>(Char))) << Char << " in lane " << Lane;
    }
  }
}

TEST(DigitLanes, ValuesAndDigitsMatchOneAtATime) {
  constexpr std::u16string_view Digits = u"0123456789abcdefABCDEF";
  for (UINTN Lane = 0; Lane < 4; ++Lane) {
    const UINTN Shift = 16 * Lane;
    for (const CHAR16 Digit : Digits) {
      const UINT64 Four = (Each(u'f') & ~(UINT64{0xFFFF} << Shift)) | UINT64{Digit} << Shift;
      EXPECT_EQ(ValuesOf(Four),
                (Each(15) & ~(UINT64{0xFFFF} << Shift)) | UINT64{InternalHexCharToUintn(Digit)} << Shift)
          << static_cast<char>(Digit) << " in lane " << Lane;
    }
    for (UINT64 Value = 0; Value < 16; ++Value) {
      // Values 0 to 15 index the lower-case part of Digits, so digits are expected in lower case.
      // The upper-case ones serve only the reading test above.
      const UINT64 Lower = Digits[Value];
      EXPECT_EQ(DigitsOf(Value << Shift), (Each(u'0') & ~(UINT64{0xFFFF} << Shift)) | Lower << Shift)
          << Value << " in lane " << Lane;
    }
  }
}

}  // namespace
