#include "painter_fixture.h"

namespace {

class Page : public PainterTest {
protected:
  void AddBanner(const Text& Words, UINT16 Line, UINT8 Alignment) {
    Add(EncodedOpCode(
        IFR_BANNER{{}, gIfrExtensionGuid, IFR_BANNER::Extension, Id(Words).Value, Line, Alignment}));
  }
  void AddFormSet(const EncodedOpCode& OpCode) { Add(OpCode, {}, &Form.OutOfFormStatements); }
};

constexpr EFI_GUID FrontPage = "9E0C30BC-3F06-4BA6-8288-09179B855DBE"_guid;

TEST_F(Page, DrawsEveryKindOfStatement) {
  Statement& Heading = AddSubtitle(u"Heading");
  Add(EncodeNumeric(Question(u"A nested prompt wraps too soon", u"Help for the nested number"), 0x20,
                    {0, 0, 1}),
      Number(0, 0xFF), &Heading.NestedStatements);
  Add(EncodeExtension<IFR_LABEL>(1));
  AddText(u"Text", u"and a second text that needs two rows");
  Add(EncodeGoto(Question(u"A goto may use the option column for its prompt"), {.Form = 2}));
  AddCheckBox(u"Grey", true).Attribute = FORM_STATEMENT_GREYED;
  AddOneOf({{u"One", 1}, {u"Two", 2}}, 2);
  AddOrderedList({{u"Disk", 1}, {u"Net", 2}}, 3, {2, 1, 0});
  AddString(0, 4, Field(u"", 4));
  AddDate({2024, 2, 9});
  AddTime({7, 5, 0}, EFI_QF_TIME_SECOND_SUPPRESS);
  Add(EncodedOpCode(EFI_IFR_PASSWORD{{}, Header(u"Password"), 0, 8}));
  Add(EncodedOpCode(EFI_IFR_RESET_BUTTON{{}, {0x7777, 0}}));
  Form.SettingChanged = true;
  Show();
  ExpectScreen(R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│                                  Test Form                                   │
└──────────────────────────────────────────────────────────────────────────────┘

   Heading                                               Help for the nested
     A nested prompt wraps    [FF]                       number
     too soon
   Text                       and a second text that
                              needs two rows
 ► A goto may use the option column for its prompt
   Grey                       [X]
   Choice                     <Two>
   Order                      <Net>
                              <Disk>
   Name                       _
   Date                       [02/09/2024]
   Time                       [07:05:  ]
   Password
   !

┌──────────────────────────────────────────────────────────────────────────────┐
│ +/- =Adjust Value       F9=Reset to Defaults      F10=Save                   │
│ ↑↓=Move Highlight       <Enter>=Select Entry      Esc=Exit                   │
└──────────────────────────────────────────────────────────────────────────────┘
                                                    Configuration changed
)");
  EXPECT_EQ(Highlight(), "[FF]");
  for (const auto& [Words, Colour] : {std::pair{"Test Form", 0x1F},
                                      {"Heading", 0x71},
                                      {"Text", 0x70},
                                      {"Grey", 0x78},
                                      {"Help for", 0x71},
                                      {"Esc=Exit", 0x07},
                                      {"Configuration", 0x0E}}) {
    EXPECT_EQ(ColourOf(Words), Colour) << Words;
  }
  EXPECT_FALSE(Screen().IsCursorVisible());
  Leave();
  EXPECT_EQ(Screen().Attribute(), 0x07);
}

TEST_F(Page, ShowsNumbersAsTheyAre) {
  AddNumeric(0x00, {}, 0xFF, u"Signed byte");
  AddNumeric(0x10, {}, 0xFF, u"Unsigned byte");
  AddNumeric(0x03, {}, UINT64{1} << 63, u"Lowest");
  AddNumeric(0x13, {}, UINT64_MAX, u"Highest");
  AddNumeric(0x30, {}, 1, u"Unknown display");
  Form.HighlightedStatement = &AddDate({0xFF, 0xFF, 0xFF});
  AddDate({2020, 3, 4}, EFI_QF_DATE_MONTH_SUPPRESS);
  Show();
  ExpectScreen(R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│                                  Test Form                                   │
└──────────────────────────────────────────────────────────────────────────────┘

   Signed byte                [-1]                        Get date/time fail,
   Unsigned byte              [255]                      display ??.
   Lowest                     [-9223372036854775808]
   Highest                    [18446744073709551615]
   Unknown display            []
   Date                       [??/??/????]
   Date                       [  /04/2020]









┌──────────────────────────────────────────────────────────────────────────────┐
│ +/- =Adjust Value       F9=Reset to Defaults      F10=Save                   │
│ ↑↓→←=Move Highlight     <Enter>=Select Entry      Esc=Exit                   │
└──────────────────────────────────────────────────────────────────────────────┘
)");
  Leave();
}

TEST_F(Page, FrontPageHasABannerAndNoWayOut) {
  AddBanner(u"Too early", 0, 0);
  Add(EncodeExtension<IFR_SUBCLASS>(2));
  AddBanner(u"Left", 1, 0);
  AddBanner(u"Centre", 1, 1);
  AddBanner(u"Right", 5, 2);
  AddBanner(u"Below", 6, 0);
  AddBanner(u"Beside", 2, 3);
  AddAction(u"Continue", u"Goes on");
  Show("{Esc}");
  ExpectScreen(R"(

 Left                     Centre



                                                     Right

   Continue                                              Goes on













                          F9=Reset to Defaults      F10=Save
  ↑↓=Move Highlight       <Enter>=Select Entry
)");
  Type("{Enter}");
  EXPECT_FALSE(IsRunning());
}

TEST_F(Page, FrontPageIsKnownByItsGuidOrAClassInsideTheOpcode) {
  const EncodedOpCode Other(EFI_IFR_FORM_SET{{}, EFI_GUID{}});
  const std::pair<EncodedOpCode, bool> Cases[] = {
      {EncodedOpCode(EFI_IFR_FORM_SET{{}, FrontPage}), true},
      {EncodedOpCode(Other).AddNumber(2, 1).AddBytes(BytesOf(EFI_GUID{})).AddBytes(BytesOf(FrontPage)), true},
      {EncodedOpCode(Other).AddNumber(3, 1), false},
      {Other, false}};
  for (const auto& [OpCode, IsFrontPage] : Cases) {
    NewForm();
    AddFormSet(OpCode);
    AddAction(u"Continue");
    Complete("{Enter}");
    EXPECT_EQ(Shows("Test Form"), !IsFrontPage);
  }
}

TEST_F(Page, ModalFormHasNoFrameAndIgnoresEscAndHotKeys) {
  Form.Attribute = FORM_DISPLAY_MODAL;
  AddSubtitle(u"The lines of a modal form are cut to forty-eight columns");
  AddCheckBox(u"Agreed", true);
  Statement& Done = AddAction(u"Done", u"Never shown");
  Show("{Esc}{F10}{Down}");
  ExpectScreen(R"(




                The lines of a modal form are cut to
                forty-eight columns
                Agreed                     [X]
                Done
)");
  Type("{Enter}");
  EXPECT_EQ(Input.SelectedStatement, &Done);
  EXPECT_EQ(Input.Action, 0u);
}

TEST_F(Page, StaysInsideTheAreaAskedForAndCutsWhatIsTooLong) {
  const EFI_SCREEN_DESCRIPTOR Area{10, 58, 2, 20};
  Form.ScreenDimensions = &Area;
  Form.FormTitle = Id(u"A title that is far too long for the box it stands in").Value;
  AddHotKey(SCAN_F1, 0x20, u"F1=Third");
  AddHotKey(SCAN_F2, 0x20, u"F2=Fourth");
  AddCheckBox(u"Box", false);
  Show("{F9}");
  ExpectScreen(R"(


          ┌──────────────────────────────────────────────┐
          │A title that is far too long for the box it s │
          └──────────────────────────────────────────────┘

             Box            [ ]
            ┌──────────────────────────────────────────┐
            │                                          │
            │        Load default configuration?       │
            │Press 'Y' to confirm, 'N'/'ESC' to ignore.│
            │                                          │
            └──────────────────────────────────────────┘

          ┌──────────────────────────────────────────────┐
          │                               F2=Fourth      │
          │ F1=Third      F9=Reset to DefaF10=Save       │
          │ ↑↓=Move Highli<Spacebar>ToggleEsc=Exit       │
          └──────────────────────────────────────────────┘
)");
  Type("n");
  Leave();
}

TEST_F(Page, RefusesAreasThatCannotHoldAForm) {
  AddAction(u"Go");
  for (const EFI_SCREEN_DESCRIPTOR Area : {EFI_SCREEN_DESCRIPTOR{0, 81, 0, 25},
                                           {0, 80, 0, 26},
                                           {9, 8, 0, 25},
                                           {0, 80, 0, 14},
                                           {0, 2, 0, 25},
                                           {0, 3, 0, 25},
                                           {0, 14, 0, 25}}) {
    Form.ScreenDimensions = &Area;
    Show();
    ASSERT_FALSE(IsRunning());
    EXPECT_EQ(Status, EFI_INVALID_PARAMETER);
  }
}

TEST_F(Page, WorksInTheSmallestArea) {
  const EFI_SCREEN_DESCRIPTOR Area{0, 15, 0, 15};
  Form.ScreenDimensions = &Area;
  AddFormSet(EncodedOpCode(EFI_IFR_FORM_SET{{}, FrontPage}));
  AddAction(u"\uFFF1Wide", u"\uFFF1More help than two rows hold");
  AddOneOf({{u"A long option", 1}, {u"B", 2}, {u"C", 3}}, 3);
  AddDate({2024, 1, 1});
  AddString(0, 20, Field(u"A long string value", 20));
  Complete("d{Down}{Enter}{Up}{Esc}{Down}{Down}{Enter}x{Esc}{PgDn}{PgUp}{F10}y");
}

TEST_F(Page, KeyHelpFollowsTheStatement) {
  AddText(u"Text");
  AddCheckBox(u"Box", false);
  AddNumeric(0x10, {0, 9, 0}, 1);
  AddTime({1, 2, 3});
  Show();
  std::string Footers = "\n";
  for (int Count = 0; Count < 4; ++Count, Type("v")) {
    Footers += Screen().Row(21) + "\n" + Screen().Row(22) + "\n";
  }
  EXPECT_EQ(Footers, R"(
│                         F9=Reset to Defaults      F10=Save                   │
│ ↑↓=Move Highlight                                 Esc=Exit                   │
│                         F9=Reset to Defaults      F10=Save                   │
│ ↑↓=Move Highlight       <Spacebar>Toggle Checkbox Esc=Exit                   │
│                         F9=Reset to Defaults      F10=Save                   │
│ ↑↓=Move Highlight       <Enter>=Select Entry      Esc=Exit                   │
│ +/- =Adjust Value       F9=Reset to Defaults      F10=Save                   │
│ ↑↓→←=Move Highlight     <Enter>=Select Entry      Esc=Exit                   │
)");
  Leave();
}

TEST_F(Page, SpeaksFrench) {
  UseFrench();
  AddString(0, 8, Field(u"été", 8));
  Show("{Enter}");
  ExpectScreen(R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│                                  Test Form                                   │
└──────────────────────────────────────────────────────────────────────────────┘

   Name                       été


                       ┌────────────────────────────────┐
                       │                                │
                       │S'il vous plaît tape vos données│
                       │été                             │
                       │                                │
                       └────────────────────────────────┘







┌──────────────────────────────────────────────────────────────────────────────┐
│                                                                              │
│                         <Enter>=Compléter l'EntréeEsc=Sortir l'Entrée        │
└──────────────────────────────────────────────────────────────────────────────┘
)");
  Type("{Esc}");
  EXPECT_EQ(Screen().Row(22),
            "│ ↑↓=Essentiel de mouvemen<Enter>=Choisir l'Entrée  Esc=Sortir                 │");
  Leave();
}

TEST_F(Page, LongHelpComesInPages) {
  Text Help;
  for (int Line = 1; Line <= 30; ++Line) {
    Help += Numbered(u"Line ", Line) + u"\n";
  }
  AddAction(u"Go", Help);
  Show("d");
  ExpectScreen(R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│                                  Test Form                                   │
└──────────────────────────────────────────────────────────────────────────────┘

   Go                                                               More (U/u)
                                                         Line 15
                                                         Line 16
                                                         Line 17
                                                         Line 18
                                                         Line 19
                                                         Line 20
                                                         Line 21
                                                         Line 22
                                                         Line 23
                                                         Line 24
                                                         Line 25
                                                         Line 26
                                                         Line 27
                                                                    More (D/d)

┌──────────────────────────────────────────────────────────────────────────────┐
│                         F9=Reset to Defaults      F10=Save                   │
│ ↑↓=Move Highlight       <Enter>=Select Entry      Esc=Exit                   │
└──────────────────────────────────────────────────────────────────────────────┘
)");
  EXPECT_EQ(ColourOf("More (D/d)"), 0x7E);
  Type("Dd");
  EXPECT_TRUE(Shows("More (U/u)") && Shows("Line 28") && Shows("Line 30") && !Shows("Line 27") &&
              !Shows("(D/d)"));
  Type("uUu");
  EXPECT_TRUE(Shows("More (D/d)") && Shows("Line 1\n") && Shows("Line 14") && !Shows("Line 15") &&
              !Shows("(U/u)"));
  Leave();
}

}  // namespace
