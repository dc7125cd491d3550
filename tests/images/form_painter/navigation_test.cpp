/*
 * Drives the form painter with keys and checks where the highlight goes, which rows the window
 * shows and which statement is returned. A test fills the form, starts it with Show, sends keys
 * with Type and ends it with Leave; Form carries the request and Input the answer, and both last
 * from one showing to the next. The first tests follow fixed steps. The last three build forms
 * from seeded random numbers and check rules that must hold after any step, or compare whole
 * screens.
 */
#include <random>

#include "base/event.h"
#include "painter_fixture.h"

namespace {

class Navigation : public PainterTest {
protected:
  // The window has 15 rows.
  void AddItems(int First, int Last) {
    for (int Count = First; Count <= Last; ++Count) {
      Items.push_back(&AddAction(Numbered(u"Item ", Count)));
    }
  }

  // The newline after the last row adds no row of its own: 4 rows and 12 items make 16, so with
  // the last item at the foot of the 15-row window, Row 2 is at its top.
  Statement& AddTallText(int Rows) {
    Text Lines;
    for (int Row = 1; Row <= Rows; ++Row) {
      Lines += Numbered(u"Row ", Row) + u"\n";
    }
    return AddText(Lines);
  }

  struct Step {
    const char* Keys;
    const char* Highlight;
    const char* TopRow;
  };

  // Steps build on each other, each starting where the last one ended. Screen row 4 is the
  // window's first, below the title's three rows and the row of the upper scroll arrow. An empty
  // Highlight means that nothing is highlighted.
  void ExpectSteps(std::initializer_list<Step> Steps) {
    for (const Step& Expected : Steps) {
      Type(Expected.Keys);
      EXPECT_EQ(Highlight(), Expected.Highlight) << Expected.Keys;
      EXPECT_EQ(Screen().Row(4), std::string("   ") + Expected.TopRow) << Expected.Keys;
    }
  }

  // Every cell, with its colour.
  std::u16string Cells() {
    std::u16string Found;
    for (UINTN Row = 0; Row < Screen().RowCount(); ++Row) {
      for (UINTN Column = 0; Column < Screen().ColumnCount(); ++Column) {
        // Two code units for each cell, so that screens which differ only in colour compare as
        // different.
        Found += {Screen().At({Column, Row}).Character, Screen().At({Column, Row}).Attribute};
      }
    }
    return Found;
  }

  std::vector<Statement*> Items;
};

TEST_F(Navigation, PassesOverWhatCannotBeChosenAndWrapsRound) {
  AddSubtitle(u"Top");
  AddItems(1, 1);
  AddAction(u"Locked").Attribute = FORM_STATEMENT_LOCKED;
  AddAction(u"Read only").Attribute = FORM_STATEMENT_READ_ONLY;
  AddText(u"");
  AddDate({2024, 2, 9});
  AddItems(2, 2);
  AddSubtitle(u"Bottom");
  Show();
  // The first keys must all leave the highlight alone. A date is one stop for up and down but
  // three for left and right, which halt at its ends: Left stays on the month, and the second
  // Right on the year. V and ^ act as the arrows do. The whole form fits the window, so a page
  // goes straight to its last or first choice.
  ExpectSteps({{"{Left}{Right} +x{F1}", "Item 1", "Top"},
               {"{Down}{Left}", "[02/", "Top"},
               {"{Right}", "09/", "Top"},
               {"{Right}{Right}", "2024]", "Top"},
               {"V", "Item 2", "Top"},
               {"v", "Item 1", "Top"},
               {"{Up}", "Item 2", "Top"},
               {"^", "[02/", "Top"},
               {"{PgDn}", "Item 2", "Top"},
               {"{PgUp}", "Item 1", "Top"}});
  Type("{Enter}");
  EXPECT_FALSE(IsRunning());
  EXPECT_EQ(Input.SelectedStatement, Items[0]);
  EXPECT_EQ(Input.Action, 0u);
}

TEST_F(Navigation, ScrollsByRowsAndByPages) {
  AddItems(1, 40);
  Show("{Down*16}");
  ExpectScreen(R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│                                  Test Form                                   │
└──────────────────────────────────────────────────────────────────────────────┘
                                                       ↑
   Item 3
   Item 4
   Item 5
   Item 6
   Item 7
   Item 8
   Item 9
   Item 10
   Item 11
   Item 12
   Item 13
   Item 14
   Item 15
   Item 16
   Item 17
                                                       ↓
┌──────────────────────────────────────────────────────────────────────────────┐
│                         F9=Reset to Defaults      F10=Save                   │
│ ↑↓=Move Highlight       <Enter>=Select Entry      Esc=Exit                   │
└──────────────────────────────────────────────────────────────────────────────┘
)");
  EXPECT_EQ(Screen().At({55, 3}).Attribute, 0x7C);
  // A page is 15 rows, so Item 2 leads to 17 and then 32. The next page has only Item 40 to reach,
  // and the top stays at 32. Going up from 17 gives 2, then stops at 1. Wrapping up to Item 40
  // puts it at the foot, with 40 - 14 = 26 on top.
  ExpectSteps({{"{Up*15}", "Item 2", "Item 2"},
               {"{PgDn}", "Item 17", "Item 17"},
               {"{PgDn}", "Item 32", "Item 32"},
               {"{PgDn}", "Item 40", "Item 32"},
               {"{PgUp}", "Item 17", "Item 17"},
               {"{PgUp}{PgUp}", "Item 1", "Item 1"},
               {"{Up}", "Item 40", "Item 26"},
               {"{Down}", "Item 1", "Item 1"}});
  Leave();
}

TEST_F(Navigation, TallStatementsScrollPartly) {
  AddTallText(4);
  AddItems(1, 12);
  AddTallText(40).Attribute = FORM_STATEMENT_GREYED;
  Show();
  // The plain text can be highlighted, the greyed one only scrolled through, which is why the
  // highlight is empty there. With Item 12 on top, 14 rows of the greyed text fit below it, so the
  // next page begins at Row 15 and the one after at Row 30.
  ExpectSteps({{"{Down*12}", "Item 12", "Row 2"},
               {"{PgUp}", "Row 1Row 2Row 3Row 4", "Row 1"},
               {"{PgDn}", "Item 12", "Item 12"},
               {"{PgDn}", "", "Row 15"},
               {"{PgDn}", "", "Row 30"},
               {"{PgUp}", "", "Row 15"},
               {"{PgUp}", "Item 12", "Item 12"}});
  Leave();
}

// A box's value stands on the first row of its prompt, which a page must not leave above the window while the
// box is highlighted: Space would tick a box that the user cannot see.
TEST_F(Navigation, PagesShowTheFirstRowOfTheHighlightedBox) {
  for (int Count = 1; Count <= 20; ++Count) {
    Items.push_back(&AddCheckBox(Numbered(u"Box ", Count) + u" of a list whose names wrap", false));
  }
  // Looks through the window's 15 rows, 4 to 18, for the first one highlighted at column 30. The
  // whole row is returned, so that its start shows whether it is the first row of a prompt.
  const auto HighlightedRow = [&] {
    for (UINTN Row = 4; Row < 19; ++Row) {
      if (Screen().At({30, Row}).Attribute == 0x07) {
        return Screen().Row(Row);
      }
    }
    return std::string();
  };
  struct PageStep {
    const char* Keys;
    int Box;
    const char* TopRow;
  };
  Show();
  // Each box takes two rows, so the first page ends with the first row of Box 8, and the next
  // begins there. Going up from Box 15, at row 29 of the form, puts row 14 on top. That is the
  // second row of Box 7, whose first row is out of sight, so the highlight goes to Box 8.
  for (const PageStep& Step : {PageStep{"{PgDn}", 8, "Box 8 of"}, PageStep{"{PgDn}", 15, "Box 15 of"},
                               PageStep{"{PgDn}", 20, "Box 15 of"}, PageStep{"{PgUp}", 8, "names wrap"},
                               PageStep{"{PgUp}", 1, "Box 1 of"}}) {
    Type(Step.Keys);
    EXPECT_EQ(Input.SelectedStatement, Items[Step.Box - 1]) << Step.Keys << Screen().Text();
    EXPECT_TRUE(HighlightedRow().starts_with("   Box " + std::to_string(Step.Box) + " of"))
        << Step.Keys << Screen().Text();
    EXPECT_TRUE(Screen().Row(4).starts_with(std::string("   ") + Step.TopRow))
        << Step.Keys << Screen().Text();
  }
  Leave();
}

TEST_F(Navigation, HighlightStaysWhileTextScrollsIn) {
  AddItems(1, 15);
  AddSubtitle(u"Note 1");
  AddSubtitle(u"Note 2");
  Show("{Down*14}");
  // There are 17 rows, two more than the window holds. Each of the first two keys brings in one
  // note while the highlight waits on Item 15, and only the third wraps round.
  ExpectSteps(
      {{"{Down}", "Item 15", "Item 2"}, {"{Down}", "Item 15", "Item 3"}, {"{Down}", "Item 1", "Item 1"}});
  Leave();
}

TEST_F(Navigation, FormsWithNothingToChooseOnlyEnd) {
  Show("{Down}{Up}{PgDn}{PgUp}{Left}{Enter} +d");
  EXPECT_EQ(Screen().Row(22),
            "│                                                   Esc=Exit                   │");
  Leave();
  EXPECT_EQ(Input.SelectedStatement, nullptr);

  Form.Attribute = FORM_DISPLAY_LOCKED;
  AddItems(1, 2);
  // The form asks for a label, which is no choice, and the form is locked as well. Nothing is
  // highlighted, yet the last item is returned as selected.
  Form.HighlightedStatement = &Add(EncodeExtension<IFR_LABEL>(1));
  Show("{Enter}");
  EXPECT_EQ(Highlight(), "");
  Leave();
  EXPECT_EQ(Input.SelectedStatement, Items[1]);
}

TEST_F(Navigation, AKeyThatIsLostAfterTheWaitDoesNotRepeatTheLastOne) {
  // Static because the replacement below must convert to a plain function pointer, and so cannot
  // capture anything.
  static decltype(gST->ConIn->ReadKeyStroke) Read;
  AddItems(1, 3);
  Show("{Down}");
  Read = std::exchange(gST->ConIn->ReadKeyStroke, [](auto* This, EFI_INPUT_KEY* Key) {
    // Puts the real routine back first, so that just one read fails. The key is still taken from
    // the queue, and is therefore lost and not merely late. Had the painter used the earlier
    // {Down} again, the highlight would be on Item 3.
    This->ReadKeyStroke = Read;
    Ignore(Read(This, Key));
    return EFI_DEVICE_ERROR;
  });
  Type("{Down}");
  EXPECT_EQ(Highlight(), "Item 2");
  Leave();
}

TEST_F(Navigation, NamedStatementIsBroughtIntoView) {
  AddItems(1, 30);
  Statement& Date = AddDate({2024, 2, 9});
  Form.HighlightedStatement = Items[24];
  Show();
  // A named statement below the window is brought to its foot: Item 25 leaves 25 - 14 = 11 on top.
  // The date further down is row 31, which leaves Item 17.
  ExpectSteps({{"", "Item 25", "Item 11"}});
  Leave();

  Form.HighlightedStatement = &Date;
  Show();
  ExpectSteps({{"", "[02/", "Item 17"}});
  Leave();
}

TEST_F(Navigation, RefreshComesBackToTheSamePlace) {
  const Event Refresh = Must(Event::Create());
  Form.RefreshEvent = Refresh.Handle();
  AddTallText(3);
  AddItems(1, 12);
  AddDate({2024, 2, 9});
  Show("{Down*13}{Right}");
  Refresh.Signal();
  Settle();
  ASSERT_FALSE(IsRunning());
  EXPECT_EQ(Input.Action, FORM_ACTION_NONE);

  // Only an end by the refresh event is remembered, down to the field within the date and the row
  // on top. After an ordinary Leave the same form starts again from its first row.
  Show();
  ExpectSteps({{"", "09/", "Row 2"}});
  Leave();
  Show();
  ExpectSteps({{"", "Row 1Row 2Row 3", "Row 1"}});
  Leave();
}

TEST_F(Navigation, EqualStatementsAreToldApartAndGrowthIsFollowed) {
  Statement& Heading = AddSubtitle(u"Top");
  // Both statements have the same bytes, so only their addresses tell them apart.
  const EncodedOpCode Same(EFI_IFR_TEXT{{}, {Id(u"Same").Value, 0}, 0});
  Add(Same);
  Statement& Second = Add(Same);
  Complete("{Esc}");
  Form.HighlightedStatement = &Second;
  Complete("{Esc}");
  EXPECT_EQ(Input.SelectedStatement, &Second);

  for (int Count = 1; Count <= 20; ++Count) {
    // The new statements go in under the heading, above the named one, which moves from row 3 to
    // row 23. The window must then start at row 9, which is New 8, indented by two more columns
    // for its nesting.
    Add(EncodeAction(Question(Numbered(u"New ", Count)), {}), {}, &Heading.NestedStatements);
  }
  Show();
  ExpectSteps({{"", "Same", "  New 8"}});
  Leave();
}

TEST_F(Navigation, AnyKeysKeepTheHighlightInTheWindow) {
  std::mt19937 Random(1);
  for (int Round = 0; Round < 12; ++Round) {
    NewForm();
    for (int Count = 0; Count < 14; ++Count) {
      switch (Random() % 6) {
        case 0: AddTallText(1 + Random() % 20).Attribute = Random() % 2; break;
        case 1: AddTime({1, 2, 3}).Attribute = Random() % 2; break;
        case 2: AddString(0, 90, Field(Text(27 * (1 + Random() % 3), u'x'), 90)); break;
        case 3: AddSubtitle(u"Subtitle"); break;
        default: AddAction(u"Action");
      }
    }
    Show();
    const std::string Title = Screen().Row(0) + Screen().Row(1) + Screen().Row(2);
    for (int Count = 0; Count < 60; ++Count) {
      Type(std::array{"{Down}", "{Down}", "{Up}", "{Up}", "{PgDn}", "{PgUp}", "{Right}"}[Random() % 7]);
      // The painter keeps SelectedStatement up to date while the form is still shown, so it can be
      // read between keys. It may be a statement that is only scrolled through, and then nothing
      // may be highlighted.
      const Statement& Current = *Input.SelectedStatement;
      const bool IsSelectable = Current.Attribute == 0 && painter::KindOf(Current) != EFI_IFR_SUBTITLE_OP;
      ASSERT_EQ(!Highlight().empty(), IsSelectable) << Screen().Text();
      ASSERT_EQ(Screen().Row(0) + Screen().Row(1) + Screen().Row(2), Title);
    }
    Leave();
  }
}

// The highlight's moves print only what changes: what they leave must be what drawing the form afresh at the
// new place leaves, cell for cell and colour for colour, with the help and the footer of each kind.
TEST_F(Navigation, MovesLeaveTheScreenThatDrawingAfreshLeaves) {
  std::mt19937 Random(2);
  const auto Help = [&] {
    Text Words;
    for (UINTN Count = std::array{0, 1, 3, 90}[Random() % 4]; Count > 0; --Count) {
      Words += Numbered(u"word", Random() % 100) + u" ";
    }
    return Words;
  };
  for (int Round = 0; Round < 6; ++Round) {
    NewForm();
    for (int Count = 0; Count < 24; ++Count) {
      switch (Random() % 7) {
        case 0: AddTallText(1 + Random() % 4); break;
        case 1: AddTime({1, 2, 3}); break;
        case 2: AddNumeric(EFI_IFR_DISPLAY_UINT_DEC, {0, 9, Random() % 2}, 4, Help()); break;
        case 3: AddCheckBox(Help(), Random() % 2); break;
        case 4: AddSubtitle(u"Subtitle"); break;
        default: AddAction(Numbered(u"Action ", Count), Help());
      }
    }
    Show();
    for (int Count = 0; Count < 25; ++Count) {
      Type(std::array{"{Down}", "{Down}", "{Up}", "{PgDn}", "{PgUp}", "{Right}", "d{Down}",
                      "dd{Up}"}[Random() % 8]);
      // Each comparison covers the keys since the last drawing, as the Show below both gives the
      // screen to compare with and is where the next keys start. The form has to name the
      // statement, since an ordinary Leave does not bring the next Show back to it.
      const std::u16string Moved = Cells();
      Leave();
      Form.HighlightedStatement = Input.SelectedStatement;
      Show();
      ASSERT_TRUE(Cells() == Moved) << "round " << Round << ", step " << Count << ":\n" << Screen().Text();
    }
    Leave();
  }
}

// The first form of a form set finds its window blank, and leaves the rows below its options as they are:
// what it leaves must be what drawing it again over itself leaves. A date's prompt is drawn on every row
// that it needs, though the date counts only one, so that prompt runs on into those rows.
TEST_F(Navigation, FirstFormOfAFormSetLeavesTheScreenThatDrawingAgainLeaves) {
  std::mt19937 Random(3);
  const Text LongPrompt = u"The day on which the machine was last started from the second disk";
  for (UINT32 Round = 1; Round <= 8; ++Round) {
    NewForm();
    // A new number makes each round another form set, so its first Show is that of a first form.
    // The second Show has the same number and draws over what the first one left.
    Form.FormSetGuid.Data1 = Round;
    for (UINTN Count = Random() % 6; Count > 0; --Count) {
      Random() % 2 != 0 ? AddTallText(1 + Random() % 4) : AddAction(Numbered(u"Action ", Round));
    }
    // The date comes last, so that the extra rows of its wrapped prompt fall below the options,
    // where the first drawing leaves the screen as it is.
    if (Round % 2 == 0) {
      Add(EncodedOpCode(EFI_IFR_DATE{{}, Header(LongPrompt), 0}),
          {.Type = EFI_IFR_TYPE_DATE, .Value = {.Date = {2024, 2, 29}}});
    }
    Show();
    const std::u16string First = Cells();
    Leave();
    Form.HighlightedStatement = Input.SelectedStatement;
    Show();
    ASSERT_TRUE(Cells() == First) << "round " << Round << ":\n" << Screen().Text();
    Leave();
  }
}

}  // namespace
