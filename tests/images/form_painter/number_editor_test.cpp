/*
 * Puts a numeric, date or time question on a form, types keys at it and checks what the screen
 * shows and what comes back in Input. The fixture's Add functions build the question, Show or
 * Complete runs the form on the keys, and InputNumber reads the result once the form has ended.
 * The table tests call NewForm for each row, so that a row has one question to act on.
 */
#include "painter_fixture.h"

namespace {

using NumberEditor = PainterTest;

// The low two bits give the width, from 0 for one byte to 3 for eight; the high digit gives the
// display: 0 signed, 1 unsigned, 2 hexadecimal.
constexpr UINT8 Signed8 = 0x00, Signed64 = 0x03, Unsigned8 = 0x10, Unsigned64 = 0x13, Hex16 = 0x21;

// Unsigned negation wraps, so Minus(5) is -5 in 64-bit two's complement, the form in which even a
// Signed8 result is expected.
constexpr UINT64 Minus(UINT64 Magnitude) { return -Magnitude; }

TEST_F(NumberEditor, RefusesADigitThatLeavesTheRange) {
  AddNumeric(Unsigned8, {5, 100, 1}, 50);
  // The 3 would make 123, above the maximum of 100, so it is refused and 12 stays.
  Show("{Enter}123");
  ExpectScreen(R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│                                  Test Form                                   │
└──────────────────────────────────────────────────────────────────────────────┘

   Number                     [12 ]















┌──────────────────────────────────────────────────────────────────────────────┐
│                         0123456789 are valid inputs                          │
│                         <Enter>=Complete Entry    Esc=Exit Entry             │
└──────────────────────────────────────────────────────────────────────────────┘
                          !!
)");
  EXPECT_EQ(ColourOf("!!"), 0x0C);
  Type("{Backspace}");
  EXPECT_TRUE(Shows("[1  ]") && !Shows("!!"));
  // 1 is below the minimum of 5, which only Enter can find out, since more digits might follow.
  Type("{Enter}");
  EXPECT_TRUE(IsRunning() && Shows("!!"));
  Type("{Esc}");
  EXPECT_EQ(Highlight(), "[50]");
  Type("{Down}{Up}");
  EXPECT_FALSE(Shows("!!"));
  Leave();
  EXPECT_EQ(InputNumber(), 0u);
}

TEST_F(NumberEditor, TypesAndSteps) {
  const struct {
    UINT8 Flags;
    // With both limits 0 the width alone bounds the entry: 999 in one byte stops at 99.
    NumericLimits Limits;
    UINT64 Value;
    const char* Keys;
    // A step beyond a limit stops there, and a step from the limit goes round: with {2, 20, 5}, 18
    // becomes 20 and 20 becomes 2.
    UINT64 Expected;
  } Cases[] = {
      {Unsigned8, {0, 100}, 7, "+{Enter}{Enter}", 7},
      {Unsigned8, {0, 100}, 7, "{Enter}1a2{Down}", 12},
      {Unsigned8, {0, 100}, 7, "{Enter}0012+", 1},
      {Unsigned8, {0, 0}, 7, "{Enter}999{Enter}", 99},
      {Unsigned8, {0, 9}, 77, "{Enter}{Enter}3{Enter}", 3},
      {Unsigned64, {0, 0}, 7, "{Enter}18446744073709551616{Enter}", 1844674407370955161},
      {Hex16, {0, 0}, 7, "{Enter}aBg1F2{Enter}", 0xAB1F},
      {Signed8, {Minus(10), 10}, 7, "{Enter}--+5{Enter}", Minus(5)},
      {Signed8, {Minus(10), 10}, 7, "{Enter}-15{Enter}", Minus(1)},
      {Signed8, {Minus(10), 10}, 7, "{Enter}-{Backspace}{Backspace}1-0{Enter}", 10},
      {Signed8, {Minus(10), 0}, 0, "{Enter}1-3{Enter}", Minus(3)},
      {Signed64, {UINT64{1} << 63, INT64_MAX}, 7, "{Enter}-9223372036854775808{Enter}", UINT64{1} << 63},
      {Signed64, {UINT64{1} << 63, INT64_MAX}, 7, "{Enter}9223372036854775808{Enter}", 922337203685477580},
      {Unsigned8, {2, 20, 5}, 7, "+", 12},
      {Unsigned8, {2, 20, 5}, 18, "+", 20},
      {Unsigned8, {2, 20, 5}, 20, "+", 2},
      {Unsigned8, {2, 20, 5}, 4, "-", 2},
      {Unsigned8, {2, 20, 5}, 2, "-", 20},
      {Unsigned8, {2, 20, 5}, 99, "+", 20},
      {Signed8, {Minus(10), 10, 3}, 0xFE, "+", 1},
      {Signed8, {Minus(10), 10, 3}, 0xF8, "-", Minus(10)},
      {Unsigned64, {0, 0, 5}, UINT64_MAX - 1, "+", UINT64_MAX},
      {Unsigned64, {UINT64_MAX - 2, 0, 5}, UINT64_MAX, "-", UINT64_MAX - 2},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(&Case - Cases);
    NewForm();
    const Statement& Question = AddNumeric(Case.Flags, Case.Limits, Case.Value);
    // An ASSERT inside Complete leaves just Complete, so this macro is needed to stop the test
    // before the next row.
    ASSERT_NO_FATAL_FAILURE(Complete(Case.Keys));
    EXPECT_EQ(InputNumber(), Case.Expected);
    EXPECT_EQ(Input.InputValue.Type, Question.CurrentValue.Type);
    // With a step, the question's own record takes the new value; without one it keeps the old,
    // and Input alone carries the result.
    EXPECT_EQ(UINT64{Question.CurrentValue.Value.U64}, Case.Limits.Step != 0 ? Case.Expected : Case.Value);
  }
}

// Changing one field may correct the day: 31 March plus a month gives 30 April, while 29 February
// 2024 minus a year gives 1 February 2023.
TEST_F(NumberEditor, KeepsDatesValid) {
  const struct {
    EFI_HII_DATE Date;
    const char* Keys;
    EFI_HII_DATE Expected;
  } Cases[] = {
      {{2024, 3, 31}, "+", {2024, 4, 30}},
      {{2024, 3, 31}, "-", {2024, 2, 29}},
      {{1900, 2, 28}, "{Right}+", {1900, 2, 1}},
      {{2000, 2, 28}, "{Right}+", {2000, 2, 29}},
      {{2024, 2, 29}, "{Right}{Right}-", {2023, 2, 1}},
      {{2024, 0xFF, 5}, "-", {2024, 12, 5}},
      {{2024, 4, 5}, "{Right}{Enter}31{Enter}", {2024, 4, 3}},
      {{2024, 4, 5}, "{Right}{Right}{Enter}19999{Enter}", {1999, 4, 5}},
  };
  for (const auto& Case : Cases) {
    NewForm();
    AddDate(Case.Date);
    ASSERT_NO_FATAL_FAILURE(Complete(Case.Keys));
    EXPECT_EQ(UINT32{Input.InputValue.Value.U32}, std::bit_cast<UINT32>(Case.Expected)) << &Case - Cases;
  }
}

TEST_F(NumberEditor, EditsATimeWhereItStands) {
  AddTime({23, 0, 30});
  Complete("+");
  EXPECT_TRUE(Shows("[00:00:30]"));
  EXPECT_EQ(InputNumber() & 0xFFFFFF, 0x1E0000u);
  Complete("{Right}-");
  EXPECT_TRUE(Shows("[23:59:30]"));
  // The hour and minute are back at 23:00, because the earlier runs returned their results in
  // Input and left the question's record alone.
  Show("{Right}{Right}{Enter}7");
  EXPECT_TRUE(Shows("[23:00:7 ]"));
  Type("{Enter}");
  // Hour, minute and second fill the bytes from the lowest up: 0x17 is 23, then 0, then 7. The
  // mask drops what lies above them.
  EXPECT_EQ(InputNumber() & 0xFFFFFF, 0x070017u);
}

}  // namespace
