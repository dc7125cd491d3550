/*
 * Checks what the shell adds to the machine's console: scrolling back, page breaks, halting and
 * breaking by key, and refusing output when started without a console. The printing is done
 * through gST inside the command "probe", whose body OnProbe sets, while the test types keys and
 * looks at the screen from outside. Output returns what was printed until the command ended or
 * began to wait for a key, and Answer then sends keys and returns what followed. The expected rows
 * rest on a screen of 80 columns and 25 rows.
 */
#include "protocol_fixture.h"
#include "shell/framework/ctrl_s_claim.h"

using testing::EndsWith;

namespace {

const std::string PageBreak = "Press ENTER to continue or 'Q' break:";

class ConsoleLoggerTest : public ProtocolTest {
protected:
  static EFI_STATUS Print(const std::string& Text) {
    return gST->ConOut->OutputString(gST->ConOut, host::FromUtf8(Text).c_str());
  }

  static std::string Lines(int Count) {
    std::string Text;
    for (int Number = 1; Number <= Count; ++Number) {
      Text += "line " + std::to_string(Number) + "\r\n";
    }
    return Text;
  }
};

TEST_F(ConsoleLoggerTest, ScrollsBackThroughThreeScreensInTheirColours) {
  OnProbe([] {
    EXPECT_OK(gST->ConOut->SetAttribute(gST->ConOut, EFI_GREEN));
    EXPECT_OK(Print(Lines(200) + std::string(100, 'w') + "\r\n"));
    EXPECT_OK(gST->ConOut->SetAttribute(gST->ConOut, EFI_LIGHTGRAY));
  });
  Run("probe");
  // The cursor is left inside the typed text, at column 7 + 2 - 1 = 8, to show that scrolling puts
  // it back there and not at the end.
  Type("ab{Left}");
  const auto Live = Screen().Rows();
  EXPECT_EQ(Live.front(), "line 179");

  Type("{PgDn}{PgUp}");
  EXPECT_EQ(Screen().Row(0), "line 167");
  EXPECT_EQ(Screen().At({0, 0}).Foreground(), EFI_GREEN);
  EXPECT_FALSE(Screen().IsCursorVisible());
  // Ten times 12 rows would be 120, but the view stops two screens above the live one: 179 - 50 =
  // 129.
  Type("{PgUp*9}");
  EXPECT_EQ(Screen().Row(0), "line 129");
  Type("{PgDn}");
  EXPECT_EQ(Screen().Row(0), "line 141");

  // A key that does not scroll brings back the live screen with its cursor and colour.
  Type("{F1}");
  EXPECT_EQ(Screen().Rows(), Live);
  EXPECT_EQ(Screen().Cursor(), (host::Position{8, 24}));
  EXPECT_TRUE(Screen().IsCursorVisible());
  EXPECT_EQ(Screen().Attribute(), EFI_LIGHTGRAY);
}

TEST_F(ConsoleLoggerTest, AClearKeepsEarlierScreensAndAResetOrANewModeDoesNot) {
  const auto TopAfter = [&](const Code& Act) {
    OnProbe([&] {
      EXPECT_OK(Print(Lines(100)));
      Act();
      EXPECT_OK(Print("fresh\r\n"));
    });
    Run("probe");
    Type("{PgUp}");
    const std::string Top = Screen().Row(0);
    Type("{PgDn}");
    EXPECT_EQ(Screen().Text(), "fresh\nFS0:\\>\n");
    return Top;
  };
  EXPECT_EQ(TopAfter([] { EXPECT_OK(gST->ConOut->ClearScreen(gST->ConOut)); }), "line 65");
  EXPECT_EQ(TopAfter([] { EXPECT_OK(gST->ConOut->Reset(gST->ConOut, false)); }), "fresh");
  EXPECT_EQ(TopAfter([] { EXPECT_OK(gST->ConOut->SetMode(gST->ConOut, 1)); }), "fresh");
}

TEST_F(ConsoleLoggerTest, APageBreakStopsAtEachScreenAndQuitRefusesTheRest) {
  OnProbe([&] {
    Shell().EnablePageBreak();
    EXPECT_EQ(Print(std::string(79, 'a') + "\r\n" + std::string(81, 'b') + "\r\n" + Lines(60)),
              EFI_DEVICE_ERROR);
    EXPECT_EQ(Print("refused"), EFI_DEVICE_ERROR);
    EXPECT_OK(gBS->CheckEvent(Shell().ExecutionBreak));
  });
  EXPECT_THAT(Output("probe"), EndsWith("line 21\n" + PageBreak));
  EXPECT_EQ(Screen().Row(0), std::string(79, 'a'));
  EXPECT_THAT(Answer("{Enter}").Output, EndsWith("line 45\n" + PageBreak));
  EXPECT_EQ(Answer("q").Output, "q\n");
  EXPECT_TRUE(IsAtPrompt());
  EXPECT_FALSE(Shell().GetPageBreak());
}

TEST_F(ConsoleLoggerTest, CtrlSHaltsOutputUntilAnotherKeyUnlessItIsClaimed) {
  AddImage("Shell");
  const auto PressAndPrint = [&] {
    Console().Press("{Ctrl-S}");
    // Gives the shell time to notice the pressed key before the text is printed.
    EXPECT_OK(gBS->Stall(50'000));
    EXPECT_OK(Print("after\r\n"));
  };
  OnProbe(PressAndPrint);
  EXPECT_EQ(Output("probe"), "");
  EXPECT_EQ(Answer("{Ctrl-S}").Output, "");
  EXPECT_EQ(Answer("x").Output, "after\n");

  // With one shell running inside another, a single key must still release the output.
  Run("Shell.efi -nomap -noversion -nostartup");
  EXPECT_EQ(Output("probe"), "");
  EXPECT_EQ(Answer("x").Output, "after\n");
  Run("exit");

  OnProbe([&] {
    // While the claim is held, Ctrl-S does not halt the output but reaches the command as an
    // ordinary key, which the read below takes.
    const InstalledProtocol Claim = Must(shell::ClaimCtrlS());
    PressAndPrint();
    EFI_INPUT_KEY Key{};
    EXPECT_OK(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key));
  });
  EXPECT_EQ(Output("probe"), "after\n");
}

TEST_F(ConsoleLoggerTest, OnlyCtrlCSignalsTheBreak) {
  for (const auto& [Keys, Status] : {std::pair{"c{Ctrl-Alt-C}", EFI_NOT_READY}, {"{Ctrl-C}", EFI_SUCCESS}}) {
    OnProbe([&] {
      Console().Press(Keys);
      EXPECT_OK(gBS->Stall(50'000));
      EXPECT_EQ(gBS->CheckEvent(Shell().ExecutionBreak), Status);
      // Drops unread keys, such as the "c", so that they do not end up at the prompt.
      EXPECT_OK(gST->ConIn->Reset(gST->ConIn, false));
    });
    Run("probe");
  }
}

TEST_F(ConsoleLoggerTest, WithoutAConsoleOutputIsRefusedAndInputIsEmpty) {
  OnProbe([&] {
    EXPECT_EQ(Print("hidden"), EFI_UNSUPPORTED);
    EXPECT_EQ(gST->ConOut->ClearScreen(gST->ConOut), EFI_UNSUPPORTED);
    EXPECT_OK(gST->ConOut->SetAttribute(gST->ConOut, EFI_LIGHTGRAY));

    const auto& Files = *Must(LocateProtocol<EFI_SHELL_PARAMETERS_PROTOCOL>());
    std::u16string Text = u"error, and more";
    // Ten bytes are five characters, hence "error". The refused write to StdOut must leave the
    // size alone, because the next write uses it again.
    UINTN Size = 10;
    EXPECT_EQ(Files.StdOut->Write(Files.StdOut, &Size, Text.data()), EFI_UNSUPPORTED);
    EXPECT_OK(Files.StdErr->Write(Files.StdErr, &Size, Text.data()));
    EXPECT_OK(Files.StdIn->Read(Files.StdIn, &Size, Text.data()));
    EXPECT_EQ(Size, 0U);
  });
  EXPECT_EQ(StartShell("-noconsoleout -noconsolein probe"), "error");
}

}  // namespace
