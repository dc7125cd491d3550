#include "painter_fixture.h"

namespace {

class Selection : public PainterTest {
protected:
  std::string Picked() { return TextIn(0x3F); }

  const std::vector<Choice> Three{{u"One", 1}, {u"Two", 2}, {u"Three", 3}};
};

TEST_F(Selection, CheckBoxTogglesAtOnce) {
  Statement& Box = AddCheckBox(u"Box", true);
  Complete(" ");
  EXPECT_EQ(Input.InputValue.Type, EFI_IFR_TYPE_BOOLEAN);
  EXPECT_EQ(InputNumber(), 0u);
  Box.CurrentValue.Value.Boolean = false;
  Complete("{Enter}");
  EXPECT_EQ(InputNumber(), 1u);
}

TEST_F(Selection, OneOfEndsTheFormOnlyWithAnotherValue) {
  AddOneOf(Three, 2);
  Show("{Enter}+-");
  ExpectScreen(R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│                                  Test Form                                   │
└──────────────────────────────────────────────────────────────────────────────┘

   Choice                     <Two>




                                  ┌──────────┐
                                  │ One      │
                                  │ Two      │
                                  │ Three    │
                                  └──────────┘






┌──────────────────────────────────────────────────────────────────────────────┐
│                                                                              │
│ ↑↓=Move Highlight       <Enter>=Complete Entry    Esc=Exit Entry             │
└──────────────────────────────────────────────────────────────────────────────┘
)");
  EXPECT_EQ(Picked(), "Two");
  Type("{Enter}{Enter}{Up}{Esc}");
  EXPECT_EQ(Highlight(), "<Two>");
  Type("{Enter}{Down*5}{Enter}");
  EXPECT_FALSE(IsRunning());
  EXPECT_EQ(InputNumber(), 3u);
}

TEST_F(Selection, WithoutOptionsNothingChanges) {
  AddOneOf({}, 0);
  AddOrderedList({}, 2, {1, 2});
  Show("{Enter}{Down}{Enter}");
  Leave();
}

TEST_F(Selection, LongListScrollsAndLongTextIsCut) {
  std::vector<Choice> Many;
  for (int Count = 1; Count <= 20; ++Count) {
    Many.push_back({Count == 5 ? Text(78, u'x') : Numbered(u"Option ", Count), UINT64(Count)});
  }
  AddOneOf(Many, 1);
  Show("{Enter}");
  EXPECT_TRUE(Shows("▼") && !Shows("▲"));
  Type("{Down*16}");
  ExpectScreen(R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│                                  Test Form                                   │
└──────────────────────────────────────────────────────────────────────────────┘
┌───────────────────────────────────────▲──────────────────────────────────────┐
│ Option 3                                                                     │
│ Option 4                                                                     │
│ xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx... │
│ Option 6                                                                     │
│ Option 7                                                                     │
│ Option 8                                                                     │
│ Option 9                                                                     │
│ Option 10                                                                    │
│ Option 11                                                                    │
│ Option 12                                                                    │
│ Option 13                                                                    │
│ Option 14                                                                    │
│ Option 15                                                                    │
│ Option 16                                                                    │
│ Option 17                                                                    │
└───────────────────────────────────────▼──────────────────────────────────────┘
┌──────────────────────────────────────────────────────────────────────────────┐
│                                                                              │
│ ↑↓=Move Highlight       <Enter>=Complete Entry    Esc=Exit Entry             │
└──────────────────────────────────────────────────────────────────────────────┘
)");
  Type("{Down*9}");
  EXPECT_TRUE(Shows("▲") && !Shows("▼") && Picked() == "Option 20");
  Type("{Up*25}{Down}");
  EXPECT_TRUE(Shows("▼") && !Shows("▲"));
  Type("{Enter}");
  EXPECT_EQ(InputNumber(), 2u);
}

// The arrows follow the view, also when it opens scrolled to a highlight near the end.
TEST_F(Selection, ListThatOpensScrolledShowsTheArrowsOfItsView) {
  std::vector<Choice> Many;
  for (int Count = 1; Count <= 20; ++Count) {
    Many.push_back({Numbered(u"Option ", Count), UINT64(Count)});
  }
  AddOneOf(Many, 20);
  Show("{Enter}");
  EXPECT_TRUE(Shows("▲") && !Shows("▼") && Picked() == "Option 20");
  Type("{Up*15}");
  EXPECT_TRUE(Shows("▲") && Shows("▼") && Picked() == "Option 5");
  Type("{Up*4}");
  EXPECT_TRUE(Shows("▼") && !Shows("▲"));
  Type("{Down*19}");
  EXPECT_TRUE(Shows("▲") && !Shows("▼") && Picked() == "Option 20");
}

// An option's text comes from a driver or a variable, and may hold line ends. Printed as they are, they would
// take the cursor down off the pop-up's row and, past the last row, scroll the screen under the painter.
TEST_F(Selection, ControlCharactersInATextKeepToItsRow) {
  AddOneOf({{u"One", 1}, {u"Two\b\r" + Text(22, u'\n') + u"lines", 2}}, 1);
  Show("{Enter}{Down}");
  ExpectScreen(R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│                                  Test Form                                   │
└──────────────────────────────────────────────────────────────────────────────┘

   Choice                     <One>




                    ┌─────────────────────────────────────┐
                    │ One                                 │
                    │ Two                        lines    │
                    └─────────────────────────────────────┘







┌──────────────────────────────────────────────────────────────────────────────┐
│                                                                              │
│ ↑↓=Move Highlight       <Enter>=Complete Entry    Esc=Exit Entry             │
└──────────────────────────────────────────────────────────────────────────────┘
)");
  EXPECT_EQ(Picked(), "Two                        lines");
  Type("{Esc}");
  ExpectScreen(R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│                                  Test Form                                   │
└──────────────────────────────────────────────────────────────────────────────┘

   Choice                     <One>















┌──────────────────────────────────────────────────────────────────────────────┐
│                         F9=Reset to Defaults      F10=Save                   │
│ ↑↓=Move Highlight       <Enter>=Select Entry      Esc=Exit                   │
└──────────────────────────────────────────────────────────────────────────────┘
)");
  Leave();
}

TEST_F(Selection, OrderedListMovesEntries) {
  AddOrderedList(Three, 4, {3, 1, 2, 0});
  Show("{Enter}-");
  ExpectScreen(R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│                                  Test Form                                   │
└──────────────────────────────────────────────────────────────────────────────┘

   Order                      <Three>
                              <One>
                              <Two>


                                  ┌──────────┐
                                  │ One      │
                                  │ Three    │
                                  │ Two      │
                                  └──────────┘






┌──────────────────────────────────────────────────────────────────────────────┐
│ + =Move Selection Up                              - =Move Selection Down     │
│ ↑↓=Move Highlight       <Enter>=Complete Entry    Esc=Exit Entry             │
└──────────────────────────────────────────────────────────────────────────────┘
)");
  EXPECT_EQ(Picked(), "Three");
  Type("{Esc}{Enter}{Enter}");
  EXPECT_EQ(Highlight(), "<Three><One><Two>");
  Type("{Enter}-{Down}+{Enter}");
  EXPECT_EQ(InputBytes(), (Bytes{1, 2, 3, 0}));
}

TEST_F(Selection, NothingMovesBeyondTheListedEntries) {
  AddOrderedList(Three, 200, {2, 1});
  Complete("{Enter}+---{Enter}");
  EXPECT_EQ(InputBytes(), (Bytes{1, 2}));
}

TEST_F(Selection, OrderedListKeepsTheWidthOfItsElements) {
  Statement& List = AddOrderedList({}, 2, {1, 1, 2, 2});
  AddOption(List, EncodeOption(Id(u"A"), 0, EFI_IFR_TYPE_NUM_SIZE_16, 0x101));
  AddOption(List, EncodeOption(Id(u"B"), 0, EFI_IFR_TYPE_NUM_SIZE_16, 0x202));
  Complete("{Enter}-{Enter}");
  EXPECT_EQ(InputBytes(), (Bytes{2, 2, 1, 1}));
}

TEST_F(Selection, OneOfWithAStrangeValueIsRepairedAndThePositionKept) {
  AddAction(u"First");
  Statement& Second = AddAction(u"Second");
  Statement& Strange = AddOneOf({}, 0);
  AddOption(Strange, EncodedOpCode(EFI_IFR_ONE_OF_OPTION{}, 4));
  AddOption(Strange, EncodeOption(Id(u"Long"), 0, 0, 5).AddBytes(Bytes(100, 0xEE)));
  Form.HighlightedStatement = &Second;
  Show("x");
  EXPECT_TRUE(Shows("Question value mismatch with Option value!"));
  Type("{Enter}");
  ASSERT_FALSE(IsRunning());
  EXPECT_OK(Status);
  EXPECT_EQ(Input.SelectedStatement, &Strange);
  EXPECT_EQ(InputNumber(), 5u);

  Strange.CurrentValue = Input.InputValue;
  Form.HighlightedStatement = &Strange;
  Show();
  EXPECT_EQ(Highlight(), "Second");
  Leave();
}

// A repair must lead to a value that the question can hold and that matches, or the message would come back
// after every Enter and the form could never be left.
TEST_F(Selection, OneOfIsRepairedOnlyToAnOptionItCanHold) {
  struct Case {
    EncodedOpCode Unfit;
    std::optional<UINT64> Repaired;  // by the option of value 7 that follows, if there is one
  };
  const Case Cases[] = {
      {EncodedOpCode(EFI_IFR_ONE_OF_OPTION{{}, 0, 0, 0x20}).AddBytes(Bytes(8, 0)), 7},
      {EncodeOption(Id(u"Wide"), 0, EFI_IFR_TYPE_NUM_SIZE_16, 0x100), 7},
      {EncodeOption(Id(u"Wide"), 0, EFI_IFR_TYPE_NUM_SIZE_16, 0x100), std::nullopt},
  };
  for (const auto& [Unfit, Repaired] : Cases) {
    NewForm();
    Statement& Choice = AddOneOf({}, 0);
    AddOption(Choice, Unfit);
    if (Repaired) {
      AddOption(Choice, EncodeOption(Id(u"Seven"), 0, EFI_IFR_TYPE_NUM_SIZE_8, *Repaired));
    }
    Show();
    if (Repaired) {
      ASSERT_TRUE(Shows("Question value mismatch with Option value!")) << Screen().Text();
      Type("{Enter}");
      ASSERT_FALSE(IsRunning()) << Screen().Text();
      EXPECT_EQ(InputNumber(), *Repaired);
      Choice.CurrentValue = Number(EFI_IFR_TYPE_NUM_SIZE_8, InputNumber());
      Show();
    }
    EXPECT_FALSE(Shows("mismatch")) << Screen().Text();
    Leave();
  }
}

TEST_F(Selection, OrderedListIsRepairedOnce) {
  const std::pair<Bytes, Bytes> Cases[] = {
      {{2, 1, 0}, {2, 1, 3}}, {{2, 9, 1, 0}, {1, 2, 3, 0}}, {{3, 0}, {3, 1}}, {{3, 0, 9, 9}, {3, 1, 2, 0}}};
  for (const auto& [Value, Repaired] : Cases) {
    NewForm();
    Statement& List = AddOrderedList({{u"Zero", 0}, {u"One", 1}, {u"Two", 2}, {u"Three", 3}}, 4, Value);
    ASSERT_NO_FATAL_FAILURE(Complete("{Enter}"));
    EXPECT_EQ(InputBytes(), Repaired);
    EXPECT_EQ(Input.InputValue.Type, EFI_IFR_TYPE_BUFFER);
    List.CurrentValue = Stored(EFI_IFR_TYPE_BUFFER, Repaired);
    ASSERT_NO_FATAL_FAILURE(Complete("{Esc}"));
  }
}

}  // namespace
