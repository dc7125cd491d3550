/*
 * Drives the boxes that the driver puts up over or in place of a form: the save question, the
 * confirmation of hot keys, the browser's status messages and the timed warning. The save question
 * is started through AskToSave and leaves its result in Answer; the others run through ShowForm,
 * with the outcome in Input.Action. A box waits between calls to Type, so a test can look at the
 * screen, send keys that must be ignored, and then the one that answers.
 */
#include "painter_fixture.h"

namespace {

using enum FORM_BROWSER_STATUS;

class PopUps : public PainterTest {
protected:
  void AskToSave() {
    FORM_PAINTER_PROTOCOL& Protocol = Painter();
    // Answer is written when the question is answered, so read it only after the key that does so.
    Start([&] { Answer = Protocol.ConfirmChanges(); });
  }

  void Warn(UINT8 TimeOut) {
    Form.BrowserStatus = Warning;
    // The warning's text and its time in seconds are taken from the highlighted statement's
    // opcode, not from ErrorString.
    Form.HighlightedStatement = &Add(EncodedOpCode(EFI_IFR_WARNING_IF{{}, Id(u"Careful").Value, TimeOut}));
    Show();
  }

  UINTN Answer = 0;
};

TEST_F(PopUps, SaveQuestionTakesOnlyItsAnswers) {
  for (const auto& [Key, Action] :
       {std::pair{"y", FORM_ACTION_SUBMIT}, {"N", FORM_ACTION_DISCARD}, {"{Esc}", FORM_ACTION_NONE}}) {
    // This key is waiting before the question appears and must be thrown away; if it counted, the
    // question would be gone, with the changes discarded, before anyone saw it.
    Console().Press("n");
    AskToSave();
    // None of these is an answer, so the box must still stand afterwards.
    Type("{F1}x{Enter}");
    ExpectScreen(R"(








     ┌─────────────────────────────────────────────────────────────────────┐
     │                                                                     │
     │           Changes have not saved. Save Changes and exit?            │
     │Press 'Y' to save and exit, 'N' to discard and exit, 'ESC' to cancel.│
     │                                                                     │
     └─────────────────────────────────────────────────────────────────────┘
)");
    EXPECT_EQ(ColourOf("Changes"), 0x17);
    Type(Key);
    EXPECT_EQ(Answer, Action);
    // Checked after the question has ended, so that hiding the cursor for the box does not outlast
    // it.
    EXPECT_TRUE(Screen().IsCursorVisible());
  }
}

TEST_F(PopUps, SaveQuestionSpeaksFrench) {
  // Comes before AskToSave, which loads the driver, so the language is in place from the start.
  UseFrench();
  AskToSave();
  ExpectScreen(R"(








    ┌───────────────────────────────────────────────────────────────────────┐
    │                                                                       │
    │               Enregistrer les modifications et quitter?               │
    │Pressez 'Y' pour sauvegarder et quitter, 'N' de se défaire et de sortie│
    │                                                                       │
    └───────────────────────────────────────────────────────────────────────┘
)");
  // Answers the question so that it is not still open at TearDown, which would then skip its leak
  // check.
  Type("y");
}

TEST_F(PopUps, HotKeysAreConfirmed) {
  AddHotKey(SCAN_F1, 0x1F, u"F1=All");
  AddHotKey(SCAN_F2, 0x14, u"F2=Done");
  // 0x40 has no question of its own: F3 ends the form at once, as the last step shows, while the
  // other keys ask first.
  AddHotKey(SCAN_F3, 0x40, u"F3=Other");
  AddAction(u"Go");
  Show("{F2}x");
  ExpectScreen(R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│                                  Test Form                                   │
└──────────────────────────────────────────────────────────────────────────────┘

   Go



                  ┌──────────────────────────────────────────┐
                  │                                          │
                  │   Save configuration changes and exit?   │
                  │Press 'Y' to confirm, 'N'/'ESC' to ignore.│
                  │                                          │
                  └──────────────────────────────────────────┘





┌──────────────────────────────────────────────────────────────────────────────┐
│                         F3=Other                  F2=Done                    │
│ F1=All                  F9=Reset to Defaults      F10=Save                   │
│ ↑↓=Move Highlight       <Enter>=Select Entry      Esc=Exit                   │
└──────────────────────────────────────────────────────────────────────────────┘
)");
  // Refusing with n returns to the form, where F1 can be pressed at once. Its question joins
  // several actions in one sentence, which is cut off at the box's edge.
  Type("n{F1}");
  EXPECT_TRUE(Shows("│Discard configuration changes and load default configuration and save configu│"));
  Type("{Esc}{F10}");
  EXPECT_TRUE(Shows("Save configuration changes?") && !Shows("Discard"));
  Type("Y");
  // F10 was added without a DefaultId, so 0 comes back; F9 below returns the 7 that NewForm gave
  // it.
  EXPECT_EQ(std::pair(Input.Action, Input.DefaultId), std::pair(FORM_ACTION_SUBMIT, UINT16{0}));
  Complete("{F9}y");
  EXPECT_EQ(std::pair(Input.Action, Input.DefaultId), std::pair(FORM_ACTION_LOAD_DEFAULTS, UINT16{7}));
  Complete("{F3}");
  EXPECT_EQ(Input.Action, 0x40u);
}

TEST_F(PopUps, EachStatusHasItsMessageAndAnswers) {
  // A status with more than one answer has a row for each: SaveFailed gives 0x20 for g and 0x01
  // for D, and ReconnectQuestion the same for y and n.
  const struct {
    FORM_BROWSER_STATUS Status;
    const char* Words;
    const char* Keys;
    UINT32 Action;
  } Cases[] = {
      {SaveFailed, "Failed to Save", "{Enter}g", 0x20},
      {SaveFailed, "Press G(g) to go to this form", "cD", 0x01},
      {NoSubmit, "Browser met some error, return!", "{Enter}", 0},
      {FormNotFound, "Form not found, return!", "{Enter}", 0},
      {FormSuppressed, "Form is suppressed.", "{Enter}", 0},
      {BadDevicePath, "Convert string to device path fail.", "{Enter}", 0},
      {Warning, "Browser met some error, return!", "{Enter}", 0},
      {NoSubmitQuestion, "NO_SUBMIT_IF check fail.", "gc", 0x20},
      {ReconnectRequired, "Reconnect is required, exit and reconnect", "{Enter}", 0},
      {ReconnectFailed, "Reconnect the controller failed!", "{Enter}", 0},
      {ReconnectQuestion, "confirm the changes then exit", "y", 0x20},
      {ReconnectQuestion, "Press 'Y' to save, 'N' to discard", "n", 0x01},
  };
  for (const auto& Case : Cases) {
    Form.BrowserStatus = Case.Status;
    // In the first row this comes before any form has been shown, so closing must also work with
    // nothing open.
    Painter().CloseDisplay();
    // Esc must not dismiss the message, or the keys that follow could not bring about 0x20 or
    // 0x01.
    Show("{Esc}");
    EXPECT_TRUE(Shows(Case.Words) && !Shows("Test Form")) << Screen().Text();
    Type(Case.Keys);
    ASSERT_FALSE(IsRunning());
    EXPECT_EQ(Input.Action, Case.Action) << Case.Words;
  }
}

TEST_F(PopUps, FormsOwnErrorTextComesBeforeTheBrowsers) {
  Form.ErrorString = u"The browser's text";
  // The highlighted opcode carries its own text, which wins for Inconsistent. NoSubmit below takes
  // ErrorString, though the same statement is still highlighted.
  Form.HighlightedStatement = &Add(EncodedOpCode(EFI_IFR_INCONSISTENT_IF{{}, Id(u"The form's text").Value}));
  Form.BrowserStatus = Inconsistent;
  Complete("{Enter}");
  // The form has ended by now, but its message is still on the screen to be read.
  EXPECT_TRUE(Shows("The form's text"));
  Form.BrowserStatus = NoSubmit;
  Complete("{Enter}");
  EXPECT_TRUE(Shows("The browser's text"));
}

TEST_F(PopUps, WarningCountsDownAndEndsByItself) {
  Warn(5);
  Type("x");
  ExpectScreen(R"(








                            ┌───────────────────────┐
                            │                       │
                            │        Careful        │
                            │Press ENTER to continue│
                            │                       │
                            │           5           │
                            └───────────────────────┘
)");
  // Four whole seconds have gone by, so 5 has counted down to 1; another 600 ms makes 5.1 seconds
  // and the warning closes without a key.
  PassMilliseconds(4500);
  EXPECT_TRUE(IsRunning() && Shows(" 1 "));
  PassMilliseconds(600);
  EXPECT_FALSE(IsRunning());
}

TEST_F(PopUps, EnterEndsAWarningAndItsTimer) {
  // With 0 there is no countdown and the warning waits for Enter; with 9 Enter comes after three
  // seconds, while the count is still running.
  for (const UINT8 TimeOut : {UINT8{0}, UINT8{9}}) {
    Warn(TimeOut);
    PassMilliseconds(3000);
    ASSERT_TRUE(IsRunning());
    Type("{Enter}");
    ASSERT_FALSE(IsRunning());
    // Drops what has been drawn so far, so that the last check sees just what comes after the
    // warning's end.
    TakeOutput();
    // Longer than the six seconds left of the 9, so a timer still alive would have drawn its count
    // by then.
    PassMilliseconds(9000);
    EXPECT_EQ(TakeOutput(), "");
  }
}

}  // namespace
