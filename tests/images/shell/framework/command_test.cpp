// Command sets, the registry, and what the framework does for every command.
#include "framework_fixture.h"
#include "shell/framework/command_set.h"
#include "shell/framework/help_page.h"
#include "shell/framework/script.h"

namespace shell {
namespace {

namespace Msg {
MESSAGE_TABLE;
MESSAGE(UnknownFlag, 2, u"%H%s%N: flag %s\r\n");
MESSAGE(TooFew, 3, u"%s: few\r\n");
MESSAGE(TooMany, 4, u"%s: many\r\n");
MESSAGE(Invalid, 5, u"%s: bad %s\r\n");
MESSAGE(Header, 9, u"ShellCommand,\"%s\"\r\n");
MESSAGE(Record, 73, u"Item,\"%d\",\"%s\"\r\n");
HELP_PAGE(EarlyPage, 74);
HELP_PAGE(SamplePage, 80);
HELP_PAGE(TwinPage, 81);
HELP_PAGE(TakenPage, 82);
// Not in the table: its command is added alone, not with the set.
inline constexpr Message LatePage{83, Message::Reserved};
}  // namespace Msg

// Reading Arguments()[0] without a check relies on Sample declaring Between(1, 2): the count is
// checked before the routine runs. Number accepts up to UINT8_MAX, so 255 passes, while 256 leaves
// through TRY after the set's Invalid message is printed.
SHELL_STATUS SampleHandler(Invocation& Call) {
  const UINT64 Number = TRY(Call.Number(Call.Arguments()[0], {}, UINT8_MAX));
  if (Call.Has(u"-sfo")) {
    Call.PrintSfoHeader();
    // The text tries the record's quoting: the caret and the quote each gain a caret, giving
    // a^^^"%Hb, and %H comes out as plain characters instead of switching colour.
    Call.PrintRecord(Msg::Record, Number, u"a^\"%Hb");
  }
  if (Call.Argument(1) == u"ask") {
    Ignore(Call.Ask(PromptYesNoAllCancel));
    // Asking about a break must not use it up. The two reads have to agree, and CheckBreak below
    // must still see the Ctrl-C to return SHELL_ABORTED.
    EXPECT_EQ(Call.BreakRequested(), Call.BreakRequested());
  }
  return Call.CheckBreak();
}

// The pages are arrays without a terminating zero, so their length comes from the array. This one
// has an empty line and no final newline: its help text is expected as "a", a line holding one
// space, then "b" with a line ending added.
constexpr CHAR8 FirstPage[] = {'a', '\n', '\n', 'b'};
constexpr CHAR8 SecondPage[] = {'c', '\n'};

constexpr CommandDescription Sample{.Name = u"sample",
                                    .Handler = SampleHandler,
                                    .Help = {Msg::SamplePage, SecondPage},
                                    .Switches = SfoSwitchOnly,
                                    .Arguments = Between(1, 2)};
constexpr CommandDescription Early{
    .Name = u"Early", .Handler = SampleHandler, .Help = {Msg::EarlyPage, FirstPage}};
// Differs from Sample only in case, so it counts as the same name. Sample stands earlier in
// Commands and keeps the entry, as its help text "c" shows.
constexpr CommandDescription Twin{
    .Name = u"SAMPLE", .Handler = SampleHandler, .Help = {Msg::TwinPage, FirstPage}};
// Carries the name of the command that the fixture has already installed in the shell, so the set
// must not register it.
constexpr CommandDescription Taken{
    .Name = u"Probe", .Handler = SampleHandler, .Help = {Msg::TakenPage, FirstPage}};

constexpr const CommandDescription* Commands[] = {&Sample, &Early, &Twin, &Taken};
// Two of the aliases differ only in case, and both are kept: the list is expected to hold three
// rows.
constexpr AliasRow Aliases[] = {{u"s", u"early"}, {u"a", u"early"}, {u"S", u"sample"}};
constexpr auto Strings = CommandStrings<Msg::Table>(Commands);
constexpr CommandSet Set{
    .PackageListGuid = "6B1F3C52-0D47-4E8A-9A35-7C2E5D90F1A4"_guid,
    .Strings = Strings,
    .Common = {Msg::UnknownFlag, Msg::TooFew, Msg::TooMany, Msg::Invalid, Msg::Header},
    .ManFileName = u"Samples",
    .Profile = u"Test1",
    .Commands = Commands,
    .Aliases = Aliases,
};

class CommandTest : public FrameworkTest {
protected:
  // Define stores the outer lambda and runs it later, when a probe line arrives, so Body is
  // captured by copy. Published is a local of that lambda and is held until Body has returned.
  void DefineWithSet(Code Body) {
    Define([Body] {
      const HiiPackageList Published = OrEmpty(PublishCommandSet(Set));
      Body();
    });
  }
};

TEST_F(CommandTest, ChecksTheLineBeforeTheRoutineRuns) {
  // The lookup ignores case, while messages use the name as the description spells it: SAMPLE is
  // invoked, "sample" is printed.
  DefineWithSet([&] { Status() = OrEmpty(ShellCommandInvoke(u"SAMPLE")).Status; });
  // The line with three arguments and -x breaks two rules at once. Only the flag is reported, so
  // flags are checked before the argument count.
  ExpectCases({
      {"probe 255", ""},
      {"probe", "sample: few\n", SHELL_INVALID_PARAMETER},
      {"probe 1 2 3", "sample: many\n", SHELL_INVALID_PARAMETER},
      {"probe 1 2 3 -x", "sample: flag -x\n", SHELL_INVALID_PARAMETER},
      {"probe 256", "sample: bad 256\n", SHELL_INVALID_PARAMETER},
      {"probe 7 -sfo", "ShellCommand,\"sample\"\nItem,\"7\",\"a^^^\"%Hb\"\n"},
  });

  // Run comes back while the command is still waiting at its question, and Answer then supplies
  // the key and collects the command's result.
  Run("probe 1 ask");
  EXPECT_EQ(Answer("{Ctrl-C}").LastError, SHELL_ABORTED);
}

TEST_F(CommandTest, AParseWithoutMemoryIsAFailure) {
  DefineWithSet([&] {
    ASSERT_OK(ShellLibRebind());
    // The call is built by hand, after the rebind and before the failure is armed, so that the
    // first allocation to fail is one made by Parse itself.
    Invocation Call(Sample, Set.Common, nullptr);
    FailNth(Fault::Allocation, 1);
    Status() = Call.Parse();
  });
  ExpectCases({{"probe 1", "", SHELL_OUT_OF_RESOURCES}});
}

TEST_F(CommandTest, RegistersEachNameOnceInOrderWithItsHelpPage) {
  DefineWithSet([] {
    // Four commands are described but two are registered. Early comes first although Sample
    // precedes it in Commands, so the list is not kept in the order of the set.
    ASSERT_EQ(ShellCommandList().size(), 2U);
    EXPECT_EQ(ShellCommandList()[0].CommandString, u"Early");
    EXPECT_EQ(OrEmpty(ShellCommandHelpText(u"early")), u"a\r\n \r\nb\r\n");
    EXPECT_EQ(OrEmpty(ShellCommandHelpText(u"sample")), u"c\r\n");
    EXPECT_EQ(StatusOf(ShellCommandHelpText(u"probe")), EFI_NOT_FOUND);
    EXPECT_EQ(StatusOf(ShellCommandInvoke(u"other")), EFI_NOT_FOUND);

    ASSERT_EQ(ShellCommandAliasList().size(), 3U);
    EXPECT_EQ(ShellCommandAliasList()[1].CommandString, u"sample");
    // EARLY is the command side of a row, in another case, and still matches.
    EXPECT_TRUE(ShellCommandIsAlias(u"EARLY"));

    static constexpr CommandDescription Late{.Name = u"late", .Help = {Msg::LatePage, FirstPage}};
    static constexpr CommandSet TooHigh{.SupportLevel = 4}, Other{.Profile = u"Test2"};
    // The refused set adds no profile. The accepted one does, and the names are joined with a
    // semicolon at both ends, so a search for ";Test1;" can only match a whole name.
    EXPECT_EQ(ShellCommandAdd(Late, TooHigh, nullptr), EFI_UNSUPPORTED);
    EXPECT_OK(ShellCommandAdd(Late, Other, nullptr));
    EXPECT_EQ(ShellCommandProfiles(), u";Test1;Test2;");
  });
  Run("probe");
}

TEST_F(CommandTest, APendingExitKeepsItsCode) {
  Probe([] {
    ShellCommandRequestExit(true, 5);
    ShellCommandWithdrawScriptExit();
    EXPECT_FALSE(ShellCommandExitRequested());

    // A request to leave the shell outranks one to leave a script. The later script request
    // neither replaces code 6 with 7 nor lets the withdrawal cancel the exit, whereas the lone
    // script request above is cancelled.
    ShellCommandRequestExit(false, 6);
    ShellCommandRequestExit(true, 7);
    ShellCommandWithdrawScriptExit();
    EXPECT_TRUE(ShellCommandExitRequested());
    EXPECT_EQ(ShellCommandExitValue(), 6U);
  });
}

TEST_F(CommandTest, EchoPrintsItsWordsOrTheEchoState) {
  // Quotes are dropped but the spaces inside them stay, and -5 is taken as a word, not a flag.
  // With -off and -on together the state ends up on and the word "text" is not printed.
  ExpectCases({
      {"echo a   \"b  c\" -5", "a b  c -5\n"},
      {"echo -off -on text\necho", "Echo is on.\n"},
      {"echo -OFF\necho", "Echo is off.\n"},
      {"echo -x", "echo: Unknown flag - '-x'\n"},
  });
}

TEST_F(CommandTest, ExitEndsTheScriptOrTheShellWithItsCode) {
  ExpectCases({{"exit zz", "exit: Invalid argument - 'zz'\n", SHELL_INVALID_PARAMETER}});
  // Inside a script /b ends the script alone: the second echo never runs and the word after the
  // code is ignored. SHELL_UNSUPPORTED is the status whose value is 3.
  ExpectScripts({{"echo a\nexit /b 3 ignored\necho b", "a\n", SHELL_UNSUPPORTED}});
  // With no script running, /b ends the shell itself. The code is read as hexadecimal without a
  // prefix, so 1A becomes 0x1A.
  Type("exit /b 1A{Enter}");
  EXPECT_FALSE(IsRunning());
  EXPECT_EQ(static_cast<UINT32>(EndShell()), 0x1AU);
}

}  // namespace
}  // namespace shell
