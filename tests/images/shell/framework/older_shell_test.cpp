// The framework under a small fake of the older shell.
#include "shell/framework/older_shell.h"

#include "base/list.h"
#include "base/protocol.h"
#include "shell/framework/binding.h"
#include "shell/framework/file_list.h"
#include "shell/framework/options.h"
#include "shell/framework/output.h"
#include "shell/framework/session.h"
#include "support/machine_test.h"

namespace shell {
namespace {

// Global because the functions in Environment are lambdas without captures. The fixture's
// constructor assigns it afresh, so nothing carries over between tests.
struct {
  EFI_HANDLE Volume;
  bool PageBreak;
  UINTN Written;
  FileInfo Info;
  std::array<OLD_FILE_RECORD, 2> Records;
} gFake;

// Matches one file that did not open, and a.txt.
EFI_STATUS ExpandPattern(const CHAR16*, LIST_LINK* Head) {
  File Opened = TRY(TRY(File::OpenVolume(gFake.Volume)).Open(u"a.txt", OpenMode::Read));
  // The record below only points at this information, so it is kept in gFake until FreeExpansion.
  // It has to be read before Opened gives up its handle.
  gFake.Info = TRY(Opened.Info());
  gFake.Records = {{{.Status = EFI_ACCESS_DENIED},
                    {.FullName = u"fs0:\\a.txt",
                     .FileName = u"a.txt",
                     .Handle = Opened.Release(),
                     .Info = gFake.Info.get()}}};
  for (OLD_FILE_RECORD& Record : gFake.Records) {
    Record.Signature = 0x66617267;
    InsertNodeAtTail(Head, &Record.Link);
  }
  return EFI_SUCCESS;
}

const SHELL_ENVIRONMENT2_PROTOCOL Environment{
    .GetVariable = [](const CHAR16* Name) { return Name; },
    .CurrentDirectory = [](const CHAR16*) { return u"fs0:\\"; },
    .ExpandPattern = ExpandPattern,
    .FreeExpansion =
        [](LIST_LINK*) {
          gFake.Info.reset();
          // Takes over whatever handle is left in the record and closes it on leaving. Whoever
          // keeps a handle from the list must clear it in the record first, or it would be closed
          // twice.
          const File Untaken(gFake.Records[1].Handle);
          return EFI_SUCCESS;
        },
    .Signature = SHELL_ENVIRONMENT2_PROTOCOL::ExpectedSignature,
    .EnablePageBreak = [](INT32, BOOLEAN) { gFake.PageBreak = true; },
    .BreakRequested = []() -> BOOLEAN { return true; },
    .PathOfName =
        [](const CHAR16* Name) { return Must(Must(BuildFileDevicePath(gFake.Volume, Name)).Release()); },
};

class OlderShellTest : public MachineTest {
protected:
  // Members are built before the constructor's body runs, so mVolume already exists here although
  // it is declared further down.
  OlderShellTest() { gFake = {.Volume = mVolume.Handle()}; }
  ~OlderShellTest() override { ShellLibReleaseProtocols(); }

  // Installs an environment without the expected signature first and leaves it in place. Rebinding
  // must fail while it is the only one, and must later choose by signature. The released protocols
  // stay installed, so ForgetLeaks keeps them out of the leak check at the end of a test.
  void Bind() {
    static constexpr SHELL_ENVIRONMENT2_PROTOCOL FirstVersion{};
    Must(InstalledProtocol::Install(gImageHandle, FirstVersion)).Release();
    Must(InstalledProtocol::Install(gImageHandle, mInterface)).Release();
    EXPECT_EQ(ShellLibRebind(), EFI_NOT_FOUND);
    Must(InstalledProtocol::Install(nullptr, Environment)).Release();
    ASSERT_OK(ShellLibRebind());
    ForgetLeaks();
  }

  TemporaryVolume& mVolume = AddVolume();
  EFI_FILE_PROTOCOL mStdOut{.Write = [](auto*, UINTN* Size, const void*) {
    gFake.Written = *Size;
    return EFI_SUCCESS;
  }};
  const CHAR16* mWords[2] = {u"old", u"-b"};
  SHELL_INTERFACE_PROTOCOL mInterface{.Argv = const_cast<CHAR16**>(mWords), .Argc = 2, .StdOut = &mStdOut};
};

TEST_F(OlderShellTest, ServesArgumentsQueriesAndOutput) {
  // Before binding there is no shell to serve these calls, and they must still return a plain
  // answer.
  EXPECT_EQ(ShellLibWriteText(u"abc"), EFI_UNSUPPORTED);
  EXPECT_EQ(ShellLibPathExists(u"*"), EFI_UNSUPPORTED);
  EXPECT_FALSE(ShellLibBreakRequested());
  Bind();

  // The words come from mWords, and the -b among them must switch on the page break.
  EXPECT_OK(ParsedArguments().ShellLibParseArgs(ShellLibCommandWords(), {}, {}));
  EXPECT_TRUE(gFake.PageBreak);
  EXPECT_TRUE(ShellLibBreakRequested());
  EXPECT_EQ(ShellLibGetEnv(u"name"), u"name");
  EXPECT_EQ(ShellLibCurrentDir(), u"fs0:\\");
  EXPECT_EQ(ShellLibSetEnv(u"name", u"1", true), EFI_UNSUPPORTED);

  ShellLibPrint(u"abc");
  // Three characters arrive as three bytes, one each. Once the interface reports a redirection,
  // the same text takes six, two per character.
  EXPECT_EQ(gFake.Written, 3U);
  mInterface.RedirectionCount = 1;
  ShellLibPrint(u"abc");
  EXPECT_EQ(gFake.Written, 6U);
}

TEST_F(OlderShellTest, OpensFilesAndConvertsLists) {
  Bind();
  EXPECT_OK(ShellLibMakeDirectory(u"dir"));
  EXPECT_OK(ShellLibPathIsDirectory(u"dir"));
  EXPECT_OK(ShellLibFileWrite(Must(ShellLibOpenByName(u"a.txt", OpenMode::Create)),
                              BytesOf(std::string_view("hi"))));
  EXPECT_EQ(mVolume.Read("a.txt"), "hi");

  // Repeats the conversion with allocations failing at different points. Each run must give either
  // the complete list or a failure caused by the fault, and neither outcome may leak.
  ForEachFault(Fault::Allocation, [&] {
    if (const Result<FileList> Matches = ShellLibOpenMatchingFiles(u"*", OpenMode::Read)) {
      // The pattern yields two records, but the one with EFI_ACCESS_DENIED has no open file and is
      // left out.
      ASSERT_EQ(Matches->Count(), 1U);
      EXPECT_EQ(Matches->front().FullName(), u"fs0:\\a.txt");
      EXPECT_EQ(Matches->front().Info().FileSize, 2U);
    } else {
      EXPECT_TRUE(FaultFired());
    }
  });
  ExpectNoLeaks();
}

}  // namespace
}  // namespace shell
