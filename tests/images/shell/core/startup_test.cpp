#include "base/protocol.h"
#include "core_fixture.h"
#include "uefi/loaded_image.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;

class StartupTest : public CoreTest {
public:
  // All that a shell prints which ends by itself.
  std::pair<std::string, EFI_STATUS> RunToEnd(const std::string& Options) {
    std::string Printed = StartShell("-nomap -noversion " + Options);
    Ignore(Finish());
    return {Printed + TakeOutput(), EndShell()};
  }
};

std::string Countdown(int From) {
  std::string Text;
  for (int Seconds = From; Seconds > 0; --Seconds) {
    Text += "Press ESC in " + std::to_string(Seconds) +
            " seconds to skip startup.nsh or any other key to continue.";
  }
  return Text + "\n";
}

TEST_F(StartupTest, ShowsItsBannerAndSetsItsVariables) {
  EXPECT_THAT(StartShell("-NoStartup -nomap"),
              testing::MatchesRegex(
                  "UEFI Interactive Shell v2.1\nKESTRANE\nUEFI v2\\.[0-9]+ \\(.+, 0x[0-9A-F]{8}\\)\n"));
  EXPECT_THAT(Screen().Text(), HasSubstr("Shell>"));
  EXPECT_EQ(Output("w %uefishellsupport% %uefishellversion% %nonesting%\nfs0:"), "[3][2.1][False]\n");
  EXPECT_THAT(Env("uefiversion"), testing::StartsWith("2."));
  EXPECT_EQ(EndShell(), EFI_SUCCESS);
  EXPECT_EQ(Env("cwd"), "");
}

TEST_F(StartupTest, CountsDownBeforeTheStartupScript) {
  Volume().Write("startup.nsh", "@w ran\n@exit");
  for (const auto& [Options, Seconds] : std::map<std::string, int>{{"", 5},
                                                                   {"-delay 3", 3},
                                                                   {"-delay:2", 2},
                                                                   {"-delay :1", 1},
                                                                   {"-delay 9 -nointerrupt", 0},
                                                                   {"-delay -startup other.nsh", 5},
                                                                   {"-noconsolein", 5}}) {
    EXPECT_EQ(RunToEnd(Options).first, Countdown(Seconds) + "[ran]\n") << Options;
  }
}

TEST_F(StartupTest, EscSkipsTheStartupScriptAndAnotherKeyRunsIt) {
  Volume().Write("efi/boot/startup.nsh", "@w ran");
  Type("{Esc}");
  EXPECT_THAT(StartShell("-nomap"),
              EndsWith("5 seconds to skip startup.nsh or any other key to continue.\n"));
  EXPECT_OK(EndShell());
  Type("x");
  EXPECT_THAT(StartShell("-nomap"),
              EndsWith("5 seconds to skip startup.nsh or any other key to continue.\n[ran]\n"));
}

TEST_F(StartupTest, RunsTheNamedFileAndExitsWithItsStatus) {
  Volume().Write("three.nsh", "@exit 3");
  const std::map<std::string, std::pair<std::string, EFI_STATUS>> Cases{
      {R"(-_exit w "a b" "" -nomap)", {"[a b][][-nomap]\n", EFI_SUCCESS}},
      {R"(-noconsolein w "a b" "" -nomap)", {"[a b][][-nomap]\n", EFI_SUCCESS}},
      {"-_exit status 7", {"", EFI_DEVICE_ERROR}},
      {"-_exit s exit 8000000000000007", {"", EFI_STATUS{7}}},
      {"-_exit three", {"", EFI_STATUS{3}}},
      {"-_exit nothing", {Unknown("nothing"), EFI_NOT_FOUND}},
      {"-_exit w > a 1> b",
       {"Unable to redirect file.\nCommand Error Status: Invalid Parameter\n", EFI_INVALID_PARAMETER}},
      {"-noconsoleout -_exit echo unseen", {"", EFI_SUCCESS}},
      {"-wrong", {"The argument '-wrong' is incorrect.\n", EFI_INVALID_PARAMETER}},
      {"w \"a", {"The argument 'Shell.efi -nomap -noversion w \"a' is incorrect.\n", EFI_INVALID_PARAMETER}},
  };
  for (const auto& [Options, Expected] : Cases) {
    EXPECT_EQ(RunToEnd(Options), Expected) << Options;
  }
}

TEST_F(StartupTest, LoadOptionsWinOverShellOpt) {
  PutEnv("ShellOpt", "-nomap -noversion -_exit status 3");
  EXPECT_EQ(RunImage("Shell"), EFI_UNSUPPORTED);
  EXPECT_EQ(RunImage("Shell", u"-nomap -_exit status 7"), EFI_DEVICE_ERROR);
}

TEST_F(StartupTest, LoadOptionsEndWithTheirLastWholeCharacter) {
  const std::u16string_view Options = u"-nomap -_exit status 73";
  const EFI_HANDLE Image = Load("Shell", Options, Volume().Handle());
  Must(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(Image))->LoadOptionsSize =
      static_cast<UINT32>(BytesOf(Options).size() - 1);
  EXPECT_EQ(gBS->StartImage(Image, nullptr, nullptr), EFI_DEVICE_ERROR);
}

TEST_F(StartupTest, AFailedAllocationDuringStartUpLeavesNothingBehind) {
  const auto* Console = gST->ConOut;
  // A constructor that fails is reported, and the shell goes on.
  ExpectAssertion([&] {
    UINTN N = 0;
    do {
      const EFI_HANDLE Image = Load("Shell", u"Shell.efi -nomap -noconsolein -_exit w a", Volume().Handle());
      FailNth(Fault::Allocation, ++N);
      Ignore(gBS->StartImage(Image, nullptr, nullptr));
      StopFailing();
      ASSERT_EQ(gST->ConOut, Console) << N;
      ASSERT_THAT(Leaks(), testing::IsEmpty()) << N;
    } while (FaultFired());
  });
}

class NestedShellTest : public CoreTest {
public:
  NestedShellTest() { AddImage("Shell"); }

  const std::string Nested = "shell -nomap -noversion -nostartup";
};

TEST_F(NestedShellTest, StandsWhereItsParentStoodAndHandsItsVariablesBack) {
  EXPECT_EQ(Output(Nested + "\ns note\nexit 5"), "note.txt 8\n");
  EXPECT_EQ(LastError(), SHELL_BUFFER_TOO_SMALL);
  EXPECT_EQ(Output("w %noted% %cwd%"), "[yes][FS0:]\n");
}

TEST_F(NestedShellTest, PrefersTheStartupScriptBesideItsImage) {
  Volume().Write("sub/other.efi", Volume().Read("Shell.efi"));
  Volume().Write("sub/startup.nsh", "@w beside\n@exit");
  Volume().Write("startup.nsh", "@w root\n@exit");
  EXPECT_EQ(Output("sub\\other -nomap -noversion -delay 0"), "\n[beside]\n");
  Volume().Remove("sub/startup.nsh");
  EXPECT_EQ(Output("sub\\other -nomap -noversion -delay 0"), "\n[root]\n");
}

TEST_F(NestedShellTest, EndsWithItsRedirectedInput) {
  Volume().Write("narrow", "w 1\r\nw 2");
  Volume().Write("wide", Ucs2File("w 1\r\nw 2\r\n"));
  PutEnv("v", "w 1\nw 2");
  const std::string NoKeys = "No SimpleTextInputEx was found. CTRL-based features are not usable.\n";
  const std::string Session = NoKeys + NoKeys + "FS0:\\> w 1\n[1]\nFS0:\\> w 2\n[2]\n";
  ExpectCases({
      {Nested + " < narrow", Session},
      {Nested + " <a narrow", Session},
      {Nested + " < wide", Session},
      {Nested + " <v v", Session},
      {Nested + " < NUL", NoKeys + NoKeys},
      {"echo w 1 | " + Nested, "FS0:\\> w 1\n[1]\n"},
  });
}

TEST_F(NestedShellTest, EndsWhenAShellAroundItHasNoConsoleInput) {
  Volume().Write("inner.nsh", "@" + Nested + "\n@w back");
  EXPECT_THAT(Output(Nested + " -noconsolein inner.nsh"), EndsWith("[back]\n"));
  EXPECT_TRUE(IsAtPrompt());
}

TEST_F(NestedShellTest, ExecuteHandsItsLineOverUnchanged) {
  // Executes: w "a b" "c|d" e^^f g^#h i^"j k^ l ">" m
  EXPECT_THAT(Output(R"(s execute "w ^"a b^" ^"c^|d^" e^^^^f g^^^^#h i^^^"j k^^ l ^">^" m")"),
              EndsWith("[a b][c|d][e^f][g#h][i\"j][k l][>][m]\nSuccess, 0\n"));
  EXPECT_THAT(Output("s execute \"status 7\""), EndsWith("Success, 8000000000000007\n"));
}

TEST_F(NestedShellTest, ShellsThatStartOneAnotherAreRefusedInTime) {
  EXPECT_THAT(RunScript("@" + Nested + " -_exit test.nsh").Output, HasSubstr("Out of Resources"));
  EXPECT_EQ(Output("w alive"), "[alive]\n");
}

TEST_F(CoreTest, AnEnvironmentForOneLineIsTakenBack) {
  const UINT32 Lasting = EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_NON_VOLATILE;
  const std::string LongName(100, 'n');
  PutEnv(LongName, "old", Lasting);
  StartShell(std::string(QuietOptions) + " -nonest");
  ExpectCases({
      {"s execute \"w ^%a^% ^%b^% ^%path^%\" a=1 b=x=y", "[1][x=y]\nSuccess, 0\n"},
      {"s execute w a=1 noequals", "Invalid Parameter, 0\n"},
      {"w %a% %" + LongName + "%", "[old]\n"},
  });
  EXPECT_EQ(VariableAttributes(host::FromUtf8(LongName), EnvironmentGuid), Lasting);
}

}  // namespace
