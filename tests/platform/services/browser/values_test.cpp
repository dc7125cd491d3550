// Showing, changing and saving the values of one form set.
#include "browser_fixture.h"

namespace browser_test {
namespace {

using namespace ifr;

// clang-format off
constexpr auto Settings = FormPackage([] {
  // Question 2 is hidden while 1 is 0, and 3 while 2 is 1 or 1 is 0. The text of 3 has room for
  // three characters, bytes 2 to 7 of the store, which puts 4 at byte 8.
  return FormSet(Heading(SetGuid), {
      SubClass(3),
      DefaultStores(),
      VarStore(Store),
      Form(1, Msg::Text, {
          CheckBox(Stored(1, 0, Calls)),
          SuppressIf(Equals(1, 0), CheckBox(Stored(2, 1), EFI_IFR_CHECKBOX_DEFAULT)),
          SuppressIf(Equals(2, 1) || Equals(1, 0), TextField(Stored(3, 2, Calls), 0, 3)),
          OneOf(Stored(4, 8, EFI_IFR_FLAG_RESET_REQUIRED), 0,
                {{Msg::Text, 0}, {Msg::Text, 5, EFI_IFR_OPTION_DEFAULT}}),
      }),
  });
});

constexpr auto Lists = FormPackage([] {
  // Question 1 has no option 0, and 2 is a list of three bytes with options 1 and 2. Question 6
  // lies at offset 16, the first byte past the store, so it has nowhere to be saved.
  return FormSet(Heading(SetGuid), {
      VarStore(Store),
      Form(1, Msg::Text, {
          OneOf(Stored(1, 0, Calls), 0, {{Msg::Text, 1}, {Msg::Text, 2}}),
          Scope(EncodeOrderedList(Stored(2, 1, Calls), 3, 0),
                {EncodeOption(Msg::Text, 0, 0, 1), EncodeOption(Msg::Text, 0, 0, 2)}),
          Subtitle(Msg::Text, {EncodeNumeric(Stored(3, 4), EFI_IFR_NUMERIC_SIZE_2, {0, 999}),
                               Subtitle(Msg::Text, Action(Unstored(4)))}),
          OneOf(Unstored(5, Calls), 0, {{Msg::Text, 0}, {Msg::Text, 1, EFI_IFR_OPTION_DEFAULT}, {Msg::Text, 2}}),
          CheckBox(Stored(6, Store.Size)),
      }),
  });
});

constexpr auto InVariable = FormPackage([] {
  // The store is a variable of two bytes, and the default of 2 differs from zero so that a test
  // can tell it from an empty block.
  return FormSet(Heading(SetGuid), {
      EfiVarStore({1, SetGuid, u"Data", 2}, MachineTest::LastingAttributes),
      Form(1, Msg::Text, OneOf(Stored(1, 0, Calls), 0, {{Msg::Text, 1}, {Msg::Text, 2, EFI_IFR_OPTION_DEFAULT}})),
  });
});
// clang-format on

TEST_F(BrowserTest, ConditionsFollowTheEditsAndASubmitStoresThem) {
  Publish(Settings);
  Data[8] = 5;
  // The text "abcd" is cut to its three characters, and the second text ends at its zero, so the
  // 'y' does not reach Data. Setting 2 hides question 3 but keeps its "x", which is stored with
  // the rest. The second Save has nothing to store, hence a single "route".
  EXPECT_EQ(Browse({Choose(1, 1), Fill(3, {'a', 0, 'b', 0, 'c', 0, 'd', 0}), Fill(3, {'x', 0, 0, 0, 'y', 0}),
                    Choose(2, 1), Save, Save, Escape}),
            EFI_BROWSER_ACTION_REQUEST_NONE);
  EXPECT_EQ(Shown,
            (Lines{"1: 1=0 4=5", "1!: >1=1 2=0 3= 4=5", "1!: 1=1 2=0 >3=abc 4=5", "1!: 1=1 2=0 >3=x 4=5",
                   "1!: 1=1 >2=1 4=5", "1: 1=1 >2=1 4=5", "1: 1=1 >2=1 4=5", "close"}));
  EXPECT_EQ(Heard, (Lines{"open 1", "open 3", "changing 1", "changed 1", "changing 3", "changed 3",
                          "changing 3", "changed 3", "route"}));
  EXPECT_EQ(Data, (Bytes{1, 1, 'x', 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(BrowserTest, TheDriverSeesTheOldValueAndThenTheNewAndMayRefuseEither) {
  Publish(Settings);
  Bytes Seen;
  const Reaction Look = [&](auto& Value, auto&) {
    // Each call adds the value passed in and the browser's own byte. Both calls get the new value
    // 1, but the browser still holds 0 on changing and 1 on changed, which gives {1, 0, 1, 1}.
    Seen.insert(Seen.end(), {Value.U8, BrowserData()[0]});
    return EFI_SUCCESS;
  };
  On(EFI_BROWSER_ACTION_CHANGING, 1, Look);
  On(EFI_BROWSER_ACTION_CHANGED, 1, Look);
  Browse({Choose(1, 1), Quit});
  EXPECT_EQ(Seen, (Bytes{1, 0, 1, 1}));

  // The order matters, since reactions stay in place: with changing refused first, the changed
  // call would not come in the second round.
  for (const EFI_BROWSER_ACTION Refused : {EFI_BROWSER_ACTION_CHANGED, EFI_BROWSER_ACTION_CHANGING}) {
    On(Refused, 1, Refuse);
    Browse({Choose(1, 1), Escape});
    EXPECT_EQ(Shown, (Lines{"1: 1=0 4=0", "1: >1=0 4=0", "close"}));
    EXPECT_EQ(Heard.back(), Refused == EFI_BROWSER_ACTION_CHANGED ? "changed 1" : "changing 1");
  }
}

TEST_F(BrowserTest, LeavingAsksAboutTheUsersChangesAndOnlyASavedOneNeedsAReset) {
  Publish(Settings);
  // The first answer keeps the form open, the second leaves without storing, and the third is for
  // the next Browse, which stores 5. Question 4 requires a reset, but only that last run reports
  // one.
  Confirmations = {FORM_ACTION_NONE, FORM_ACTION_DISCARD, FORM_ACTION_SUBMIT};
  EXPECT_EQ(Browse({Choose(4, 5), Escape, Escape}), EFI_BROWSER_ACTION_REQUEST_NONE);
  EXPECT_EQ(Shown, (Lines{"1: 1=0 4=0", "1!: 1=0 >4=5", "save?", "1!: 1=0 >4=5", "save?", "close"}));
  EXPECT_EQ(Data[8], 0);
  EXPECT_EQ(Browse({Choose(4, 5), Escape}), EFI_BROWSER_ACTION_REQUEST_RESET);
  EXPECT_EQ(Data[8], 5);

  // The driver overwrites byte 8 alone while the form opens, so 4 shows 0 though Data holds 5.
  // This is not the user's change: no mark appears, and once question 1 is set back to 0 the mark
  // goes and Escape does not ask.
  On(EFI_BROWSER_ACTION_FORM_OPEN, 1,
     [](auto&, auto&) { return HiiWriteBrowserData(SetGuid, u"Data", Bytes(16), u"&OFFSET=8&WIDTH=1"); });
  Browse({Choose(1, 1), Choose(1, 0), Escape});
  EXPECT_EQ(Shown, (Lines{"1: 1=0 4=0", "1!: >1=1 2=0 3= 4=0", "1: >1=0 4=0", "close"}));
}

TEST_F(BrowserTest, AFailedSaveKeepsTheChangesUntilTheUserDiscardsThem) {
  Publish(Settings);
  RouteStatus = EFI_DEVICE_ERROR;
  Confirmations = {FORM_ACTION_SUBMIT};
  // Both ways of saving meet the same error. The first status page is left with the edit kept,
  // while the second is answered with a discard, which brings 4 back to 0, so the last Escape asks
  // nothing.
  EXPECT_EQ(Browse({Choose(4, 5), Escape, Press(FORM_ACTION_OTHER_ANSWER), Save, Press(FORM_ACTION_DISCARD),
                    Escape}),
            EFI_BROWSER_ACTION_REQUEST_NONE);
  EXPECT_EQ(Shown, (Lines{"1: 1=0 4=0", "1!: 1=0 >4=5", "save?", "status 1", "1!: 1=0 >4=5", "status 1",
                          "1: 1=0 >4=0", "close"}));
}

TEST_F(BrowserTest, DefaultsAreEditsThatTheDriverHearsOf) {
  Publish(Settings);
  Data[0] = 1;
  // Question 1 falls from 1 to its default 0, which hides question 2. Its default is loaded all
  // the same, so Data[1] ends as 1 without being shown.
  Browse({Press(FORM_ACTION_LOAD_DEFAULTS), Save, Escape});
  EXPECT_EQ(Shown[1], "1!: 1=0 4=5");
  EXPECT_THAT(Heard, testing::Contains("changed 1"));
  EXPECT_EQ(Data[1], 1);
}

TEST_F(BrowserTest, ARepairStandsEvenIfTheDriverRefusesItButAnEditDoesNot) {
  Publish(Lists);
  // 7 is no option of question 1, and 9 is none of the list's, but both are shown as they are.
  // Replacing such a value stands although the driver refuses. The third and fourth steps start
  // from valid values, so they are undone and page 4 still has 1=1 and 2=120. Bytes 0x34 and 0x01
  // make 308.
  Data = {7, 2, 9, 0, 0x34, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  On(EFI_BROWSER_ACTION_CHANGING, 1, Refuse);
  On(EFI_BROWSER_ACTION_CHANGED, 2, Refuse);
  Browse({Choose(1, 1), Fill(2, {1, 2, 0}), Choose(1, 2), Fill(2, {2, 1, 0}), Quit});
  EXPECT_EQ(Shown[0], "1: 1=7 2=290 S( 3=308 S( ) 4 ) 5=1 6=0");
  EXPECT_EQ(Shown[4], "1!: 1=1 >2=120 S( 3=308 S( ) 4 ) 5=1 6=0");
}

TEST_F(BrowserTest, AQuestionWithoutStorageIsRetrievedAndNeverAskedAbout) {
  Publish(Lists);
  // The driver's 2 wins over the default of 1. Neither 5 nor 6 has a place in the store, so Escape
  // closes without asking.
  On(EFI_BROWSER_ACTION_RETRIEVE, 5, [](auto& Value, auto&) { return Value.U8 = 2, EFI_SUCCESS; });
  Browse({Choose(5, 0), Choose(6, 1), Escape});
  EXPECT_THAT(Shown, testing::ElementsAre(testing::EndsWith(" 5=2 6=0"), testing::EndsWith(">5=0 6=0"),
                                          testing::EndsWith(" 5=0 >6=1"), "close"));
}

TEST_F(BrowserTest, AVariableNeedsNoDriverAndIsNotOverwrittenUnread) {
  const EFI_HII_HANDLE Handle = Publish(InVariable, false);
  // The variable does not exist yet, so this Save writes the default without any edit.
  Browse({Save, Escape});
  EXPECT_EQ(VariableData(u"Data", SetGuid), (Bytes{2, 0}));
  EXPECT_EQ(VariableAttributes(u"Data", SetGuid), LastingAttributes);

  // The variable is one byte longer than the store; the save changes byte 0 and must carry over
  // the other two.
  PutVariable(u"Data", SetGuid, {2, 8, 9});
  Browse({Choose(1, 1), Save, Escape});
  EXPECT_EQ(VariableData(u"Data", SetGuid), (Bytes{1, 8, 9}));

  // A failed read must end SendForm, since going on with defaults would let a later save replace
  // the real data.
  FailNth(Fault::VariableRead, 1);
  EXPECT_EQ(Send(Handle), EFI_DEVICE_ERROR);
}

TEST_F(BrowserTest, ThePainterGetsTheHeadingItsHotKeysAndCopies) {
  Publish(Settings);
  const auto* Keys = Must(LocateProtocol<FORM_BROWSER_HOTKEY_PROTOCOL>());
  // The same key is registered twice and the second help text replaces the first. Key and Help end
  // with each round, so the browser has to keep its own copies.
  for (const std::u16string Help : {u"Old", u"Save"}) {
    const EFI_INPUT_KEY Key{SCAN_F10, 0};
    EXPECT_OK(Keys->RegisterHotKey(&Key, FORM_ACTION_SUBMIT, 0, Help.c_str()));
  }
  const Step Inspect = [](FORM_DISPLAY_FORM& Form, FORM_DISPLAY_USER_INPUT& Input) {
    const Statements Heading(Form.OutOfFormStatements);
    ASSERT_EQ(Heading.Count(), 2u);
    EXPECT_EQ(Heading.First()->OpCode->OpCode, EFI_IFR_FORM_SET_OP);
    EXPECT_TRUE(OpCodeView::From(Heading.Last()->OpCode).Is<IFR_SUBCLASS>());
    const ListView<&FORM_DISPLAY_HOTKEY::Link> HotKeys(Form.HotKeyList);
    ASSERT_EQ(HotKeys.Count(), 1u);
    EXPECT_EQ(HotKeys.First()->KeyData->ScanCode, SCAN_F10);
    EXPECT_EQ(std::u16string(HotKeys.First()->HelpString), u"Save");
    // Writes into the painter's statement without reporting an input; the next page still shows
    // 4=0, so the browser's value was not touched.
    StatementOf(Form, 4)->CurrentValue.Value.U8 = 5;
    Input.Action = FORM_ACTION_NONE;
  };
  Browse({Inspect, Escape});
  EXPECT_EQ(Shown, (Lines{"1: 1=0 4=0", "1: 1=0 4=0", "close"}));
}

TEST_F(BrowserTest, BrowserCallbackServesAnOpenStoreWithoutAHeader) {
  Publish(Settings);
  Data[0] = 0xAB;
  std::u16string Text(100, u'?');
  UINTN Size = 0;
  const auto Read = [&](const CHAR16* Name) {
    return Browser->BrowserCallback(Browser, &Size, Text.data(), true, &SetGuid, Name);
  };
  // No form set is open yet, so there is no store to read.
  EXPECT_EQ(Read(u"Data"), EFI_NOT_READY);
  On(EFI_BROWSER_ACTION_FORM_OPEN, 1, [&](auto&, auto&) {
    EXPECT_EQ(Read(u"Other"), EFI_NOT_FOUND);
    // Size is still 0, so this call fails and sets the size that the next one needs; the two
    // cannot change places.
    EXPECT_EQ(Read(u"Data"), EFI_BUFFER_TOO_SMALL);
    EXPECT_OK(Read(u"Data"));
    // One byte more than the store holds, so the write is refused as a whole, and the page still
    // shows 1=171.
    EXPECT_TRUE(IsError(HiiWriteBrowserData(SetGuid, u"Data", Bytes(17, 1))));
    return EFI_SUCCESS;
  });
  Browse({Escape});
  // Size is in bytes and counts the terminator: 142 / 2 - 1 gives the 70 characters compared. The
  // value is written from its last byte to its first, so byte 0, 0xAB, stands at the end.
  EXPECT_EQ(Text.substr(0, Size / 2 - 1),
            u"OFFSET=0&WIDTH=0000000000000010&VALUE=000000000000000000000000000000ab");
  EXPECT_EQ(Shown[0], "1: 1=171 2=0 3= 4=0");
}

TEST_F(BrowserTest, LackOfMemoryStoresAllOrNothingAndLeaksNothing) {
  const EFI_HII_HANDLE Handle = Publish(Settings);
  const Bytes Before(Store.Size, 0);
  // What publishing allocated stays for the whole test and must not count as a leak.
  ForgetLeaks();
  ForEachFault(
      Fault::Allocation,
      [&] {
        // A failed round may leave steps behind or have stored 5, so script and data are set anew
        // each time.
        Data = Before;
        Script = {Choose(4, 5), Save, Escape};
      },
      [&] { Ignore(Send(Handle)); },
      [&] {
        // Either outcome is allowed for byte 8, the old 0 or the new 5. A 5 is set back to 0, so
        // the comparison fails for any other value there and for a change in any other byte.
        Data[8] = Data[8] == 5 ? 0 : Data[8];
        EXPECT_EQ(Data, Before);
        ExpectNoLeaks();
      });
}

}  // namespace
}  // namespace browser_test
