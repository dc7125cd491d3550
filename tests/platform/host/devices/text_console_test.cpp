/*
 * Checks the text console from both sides: as a program using the UEFI text protocols, and as a
 * test that types keys and reads the screen or transcript. Output goes through Print, after which
 * the tests compare cells, cursor, transcript and change count. Keys are either typed ahead,
 * pressed at once, or tied to a cue that fires when given text is printed. Notifications are
 * counted in a static that WatchControlC resets.
 */
#include "host/devices/text_console.h"

#include <gmock/gmock.h>

#include "base/result.h"
#include "host/devices/utf8.h"
#include "support/machine_test.h"

namespace host {
namespace {

class TextConsoleTest : public MachineTest {
protected:
  EFI_STATUS Print(std::string_view Text) { return mOut->OutputString(mOut, FromUtf8(Text).c_str()); }

  // The protocol takes a plain function pointer with no context argument, so the count has to be
  // static.
  static EFI_STATUS CountNotification(EFI_KEY_DATA*) {
    ++gNotifications;
    return EFI_SUCCESS;
  }

  // Registers for left Ctrl with 'c' and returns the handle needed to unregister. It also fills
  // mInEx, so tests must call it before using that pointer.
  void* WatchControlC() {
    gNotifications = 0;
    EXPECT_EQ(Machine().Boot().HandleProtocol(mConsole.Handle(), &EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL::Guid,
                                              reinterpret_cast<void**>(&mInEx)),
              EFI_SUCCESS);
    const EFI_KEY_DATA Key{{SCAN_NULL, u'c'}, {EFI_SHIFT_STATE_VALID | EFI_LEFT_CONTROL_PRESSED}};
    void* Handle = nullptr;
    EXPECT_EQ(mInEx->RegisterKeyNotify(mInEx, &Key, CountNotification, &Handle), EFI_SUCCESS);
    return Handle;
  }

  static inline int gNotifications;
  // Must stay ahead of mScreen, whose initialiser uses it.
  TextConsole& mConsole = Console();
  const host::Screen& mScreen = mConsole.Screen();
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* mOut = Machine().SystemTable().ConOut;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* mIn = Machine().SystemTable().ConIn;
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* mInEx = nullptr;
};

TEST_F(TextConsoleTest, TextWrapsAndKeepsItsColoursWhileTheTranscriptHasNeither) {
  ASSERT_EQ(mOut->SetCursorPosition(mOut, 78, 0), EFI_SUCCESS);
  ASSERT_EQ(mOut->SetAttribute(mOut, EFI_TEXT_ATTR(EFI_YELLOW, EFI_BLUE)), EFI_SUCCESS);
  // From column 78, 'a' and 'b' fill the row and '─' wraps. The backspace lets 'y' overwrite 'x'
  // on screen, while the transcript keeps both. A bare line feed keeps the column, so 'z' appears
  // at column 2.
  EXPECT_EQ(Print("ab─x\by\nz\r\n"), EFI_SUCCESS);
  // The escape character has no glyph and gives the warning, but the rest is still printed, which
  // leaves the cursor at column 3.
  EXPECT_EQ(Print("\x1B[2J"), EFI_WARN_UNKNOWN_GLYPH);

  EXPECT_EQ(mScreen.Text(), std::string(78, ' ') + "ab\n─y\n  z\n[2J\n");
  EXPECT_EQ(mScreen.At(mScreen.Find("y")).Foreground(), EFI_YELLOW);
  EXPECT_EQ(mScreen.At(mScreen.Find("y")).Background(), EFI_BLUE);
  EXPECT_EQ(mOut->Mode->CursorColumn, 3);
  EXPECT_EQ(mOut->Mode->CursorRow, 3);
  EXPECT_EQ(mConsole.Transcript(), "ab─xy\nz\n[2J");
}

TEST_F(TextConsoleTest, TheLastCellScrollsAndTheOtherModeClears) {
  Ignore(Print("first\r\nsecond"));
  ASSERT_EQ(mOut->SetCursorPosition(mOut, 79, 24), EFI_SUCCESS);
  // Going past the bottom right cell scrolls by one row: '!' moves up to row 23, '?' starts row 24
  // and "first" is lost.
  Ignore(Print("!?"));
  EXPECT_EQ(mScreen.Row(0), "second");
  EXPECT_EQ(mScreen.Find("!"), (Position{79, 23}));
  EXPECT_EQ(mScreen.Find("?"), (Position{0, 24}));
  EXPECT_EQ(mOut->SetCursorPosition(mOut, 0, 25), EFI_UNSUPPORTED);

  EXPECT_EQ(mOut->SetMode(mOut, 2), EFI_UNSUPPORTED);
  ASSERT_EQ(mOut->SetMode(mOut, 1), EFI_SUCCESS);
  EXPECT_EQ(mScreen.Text(), "");
  // Row 49 is valid only because mode 1 has more rows than the 25 of mode 0.
  EXPECT_EQ(mOut->SetCursorPosition(mOut, 0, 49), EFI_SUCCESS);
}

// A reader keeps what it took from the screen until the count moves.
TEST_F(TextConsoleTest, EveryChangeToTheCellsAndNothingElseMovesTheCount) {
  const auto Moves = [&](const std::function<void()>& Act) {
    const UINT64 Before = mScreen.Changes();
    Act();
    return mScreen.Changes() != Before;
  };
  EXPECT_TRUE(Moves([&] { Ignore(Print("a")); }));
  EXPECT_TRUE(Moves([&] { Ignore(mOut->ClearScreen(mOut)); }));
  // The screen is already blank here, yet a scroll must still count as a change.
  EXPECT_TRUE(Moves([&] {
    Ignore(mOut->SetCursorPosition(mOut, 0, 24));
    Ignore(Print("\n"));
  }));
  EXPECT_FALSE(Moves([&] {
    Ignore(mOut->SetCursorPosition(mOut, 5, 5));
    Ignore(mOut->SetAttribute(mOut, EFI_TEXT_ATTR(EFI_YELLOW, EFI_BLUE)));
    Ignore(mOut->EnableCursor(mOut, false));
    // The carriage return goes to column 0, where the backspace has nowhere to go, so no cell
    // changes.
    Ignore(Print("\r\b"));
  }));
}

TEST_F(TextConsoleTest, TypedKeysComeInOrderAndNotifyOnlyWhenReached) {
  WatchControlC();
  // A doubled brace types one '{', and "*2" repeats a key. Ctrl-C is at index 4, so the count must
  // stay 0 up to there, even though a plain 'c' comes first, and then remain 1.
  mConsole.Type("c{{{Up*2}{Ctrl-C}{F10}{Ctrl-S}");
  const EFI_INPUT_KEY Expected[] = {{0, u'c'}, {0, u'{'}, {SCAN_UP}, {SCAN_UP}, {0, 3}, {SCAN_F10}};
  for (UINTN Index = 0; Index < std::size(Expected); ++Index) {
    UINTN Signalled;
    EFI_INPUT_KEY Key;
    ASSERT_EQ(Machine().Boot().WaitForEvent(1, &mIn->WaitForKey, &Signalled), EFI_SUCCESS);
    ASSERT_EQ(mIn->ReadKeyStroke(mIn, &Key), EFI_SUCCESS);
    EXPECT_EQ(Key, Expected[Index]);
    EXPECT_EQ(gNotifications, Index >= 4 ? 1 : 0);
  }
  EFI_KEY_DATA Data;
  // The extended protocol reports Ctrl-S as 's' plus a shift state, whereas the simple one gave
  // Ctrl-C as the character 3.
  ASSERT_EQ(mInEx->ReadKeyStrokeEx(mInEx, &Data), EFI_SUCCESS);
  EXPECT_EQ(Data.Key.UnicodeChar, u's');
  EXPECT_EQ(Data.KeyState.KeyShiftState, EFI_SHIFT_STATE_VALID | EFI_LEFT_CONTROL_PRESSED);
  EXPECT_EQ(mInEx->ReadKeyStrokeEx(mInEx, &Data), EFI_NOT_READY);
  EXPECT_THROW(mConsole.Type("{Entre}"), std::invalid_argument);
}

TEST_F(TextConsoleTest, CuesThatNeverFiredOrFiredBeforeEnterAreNamed) {
  EXPECT_EQ(mConsole.CueReport(), "");
  mConsole.PressWhenPrinted("echo", "x");
  mConsole.PressWhenPrinted("never", "y");
  mConsole.PressWhenPrinted("output", "z");
  mConsole.Type("ec{Enter}");
  // Echoes the keys up to Enter, and then the pressed one.
  const auto EchoUntil = [&](CHAR16 Last) {
    for (EFI_INPUT_KEY Key{}; Key.UnicodeChar != Last;) {
      Machine().NoteIdlePoll();
      if (mIn->ReadKeyStroke(mIn, &Key) == EFI_SUCCESS) {
        Ignore(Print(std::string(1, static_cast<char>(Key.UnicodeChar))));
      }
    }
  };
  EchoUntil(u'c');
  // Together with the echoed "ec" this completes "echo" while the typed Enter is still unread, so
  // that cue counts as early. "output" is printed after Enter and is not reported.
  Ignore(Print("ho"));
  EchoUntil(u'\r');
  Ignore(Print("output"));
  EXPECT_EQ(mConsole.CueReport(),
            "cues never printed: 'never'\ncues printed before the Enter of a typed line: 'echo'\n");
}

// A long run that never reads the transcript has it kept no more, yet a cue still hears every print.
TEST_F(TextConsoleTest, AForgottenTranscriptStaysEmptyWhileCuesStillFire) {
  Ignore(Print("before "));
  mConsole.ForgetTranscript();
  mConsole.PressWhenPrinted("ready", "x");
  Ignore(Print("rea"));
  EXPECT_EQ(mConsole.UnreadKeys(), 0);
  // Completes "ready" across two prints, so cue matching cannot depend on the transcript.
  Ignore(Print("dy ─"));
  EXPECT_EQ(mConsole.Transcript(), "");
  EXPECT_EQ(mConsole.UnreadKeys(), 1);
  EXPECT_EQ(mConsole.CueReport(), "");
  Ignore(Print("\tdone\b!"));
  EXPECT_EQ(mConsole.Transcript(), "");
  // The tab takes a single blank cell, from column 14 to 15, and '!' replaces the 'e' of "done".
  EXPECT_EQ(mScreen.Row(0), "before ready ─ don!");
}

TEST_F(TextConsoleTest, PressedKeysNotifyAProgramThatOnlyPrintsOrStalls) {
  void* Handle = WatchControlC();
  mConsole.PressWhenPrinted("line 2", "{Ctrl-C}");
  Ignore(Print("line 1\r\nli"));
  EXPECT_EQ(gNotifications, 0);
  // No key is read anywhere in this test, so the notification has to come from printing itself,
  // and further down from Stall.
  Ignore(Print("ne 2"));
  EXPECT_EQ(gNotifications, 1);

  mConsole.Press("{Ctrl-C}");
  Ignore(Machine().Boot().Stall(20'000));
  EXPECT_EQ(gNotifications, 2);

  EXPECT_EQ(mInEx->UnregisterKeyNotify(mInEx, Handle), EFI_SUCCESS);
  EXPECT_EQ(mInEx->UnregisterKeyNotify(mInEx, Handle), EFI_INVALID_PARAMETER);
  mConsole.Press("{Ctrl-C}");
  Ignore(Print("."));
  EXPECT_EQ(gNotifications, 2);
}

TEST_F(TextConsoleTest, AWaitingProgramGoesOnAsTheTestTypes) {
  Start([this] {
    EFI_INPUT_KEY Key{};
    // The echo sits in the loop's step, so each key is printed before the test for Esc ends the
    // loop.
    for (UINTN Index; Key.ScanCode != SCAN_ESC; Ignore(Print(ToUtf8({&Key.UnicodeChar, 1})))) {
      Ignore(gBS->WaitForEvent(1, &mIn->WaitForKey, &Index));
      Ignore(mIn->ReadKeyStroke(mIn, &Key));
    }
  });
  Type("ab");
  EXPECT_EQ(TakeOutput(), "ab");
  Type("{Esc}");
  EXPECT_FALSE(IsRunning());
}

}  // namespace
}  // namespace host
