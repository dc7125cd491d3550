/*
 * Checks the framework's helpers for files, paths, match lists, line reading, variables and
 * aliases inside a running shell. A test first fills the volume from outside, then hands its
 * helper calls to Probe, which runs them as the body of a command. The volume has to be ready
 * before that call, because the body runs during it. The tests for creating and deleting list the
 * volume afterwards, to see what the calls really changed.
 */
#include "framework_fixture.h"
#include "shell/commands/file/paths.h"
#include "shell/framework/file_list.h"
#include "shell/framework/line_reader.h"
#include "shell/framework/session.h"

namespace shell {
namespace {

class FileTest : public FrameworkTest {};

// UINT64_MAX stands for a failed open or a failed query, so neither can be mistaken for the
// attributes a test expects.
UINT64 AttributesOf(const Result<ShellFile>& Opened) {
  const FileInfo Info = Opened ? OrEmpty(Opened->Info()) : nullptr;
  return Info ? Info->Attribute : UINT64_MAX;
}

TEST_F(FileTest, CreatingMakesOneParentAndLeavesWhatExistsAlone) {
  Volume().MakeDirectory("dir");
  Probe([] {
    // The directory "new" does not exist yet and is made along with the file. The second open
    // passes no attributes and must find the file still hidden, so opening an existing file does
    // not reset them.
    EXPECT_EQ(AttributesOf(ShellLibOpenByName(u"dir\\new\\a", OpenMode::Create, EFI_FILE_HIDDEN)),
              EFI_FILE_HIDDEN);
    EXPECT_EQ(AttributesOf(ShellLibOpenByName(u"dir\\new\\a", OpenMode::Create)), EFI_FILE_HIDDEN);
    EXPECT_EQ(StatusOf(ShellLibOpenByName(u"dir", OpenMode::Create)), EFI_ACCESS_DENIED);
    // Opening nul succeeds but leaves no entry on the volume, as the listing below shows.
    EXPECT_OK(ShellLibOpenByName(u"nul", OpenMode::Create));
  });
  EXPECT_EQ(Volume().List(), (std::vector<std::string>{"dir/", "dir/new/", "dir/new/a"}));
}

TEST_F(FileTest, DeletingTakesTheNameLiterallyAndSparesDirectories) {
  Volume().Write("a[1].txt", "");
  Volume().Write("a1.txt", "");
  Volume().MakeDirectory("dir");
  Probe([] {
    // Read as a pattern, a[1].txt would match a1.txt. The second call therefore has to fail while
    // a1.txt is still there.
    EXPECT_OK(ShellLibDeleteByName(u"a[1].txt"));
    EXPECT_EQ(ShellLibDeleteByName(u"a[1].txt"), EFI_NOT_FOUND);
    EXPECT_EQ(ShellLibDeleteByName(u"dir"), EFI_ACCESS_DENIED);
  });
  EXPECT_EQ(Volume().List(), (std::vector<std::string>{"a1.txt", "dir/"}));
}

TEST_F(FileTest, TellsFilesFromDirectoriesAndSearchesThePath) {
  Volume().Write("efi/boot/tool.efi", "");
  Volume().Write("efi/tools/tool.efi", "");
  Volume().Write("efi/boot/tool.nsh", "");
  Volume().MakeDirectory("efi/tools/tool");
  Probe([] {
    EXPECT_OK(ShellLibPathIsDirectory(u"fs0:\\"));
    EXPECT_EQ(ShellLibPathIsDirectory(u"fs0:b"), EFI_NOT_FOUND);
    EXPECT_EQ(ShellLibPathIsFile(u"efi"), EFI_NOT_FOUND);
    // Both directories hold a tool.efi, and efi\tools is searched before efi\boot. The leading
    // backslash does not stop the search.
    EXPECT_EQ(OrEmpty(ShellLibFindInPath(u"\\tool.efi")), u"FS0:\\efi\\tools\\tool.efi");
    // The first extension is tried in each directory before the second one. Otherwise
    // efi\tools\tool.efi would win, since its directory comes earlier. The result keeps the
    // extension as the list spells it.
    EXPECT_EQ(OrEmpty(ShellLibFindInPathWithExtensions(u"tool", u".NSH;.EFI")), u"FS0:\\efi\\boot\\tool.NSH");
    // The bare name matches only the directory efi\tools\tool, which does not count as a file.
    EXPECT_EQ(ShellLibPathIsFileInSearchPath(u"tool"), EFI_NOT_FOUND);

    EXPECT_OK(ShellLibSetCurrentDir(u"fs0:\\efi"));
    // "boot\.." cancels out and the trailing star is cut, leaving x under the current directory. A
    // path that names its own mapping, like fs1: below, gets no directory added and only has its
    // slash turned.
    EXPECT_EQ(OrEmpty(file::QualifyPath(u"boot\\..\\x*")), u"FS0:\\efi\\x");
    EXPECT_EQ(OrEmpty(file::QualifyPath(u"\\x")), u"FS0:\\x");
    EXPECT_EQ(OrEmpty(file::QualifyPath(u"fs1:a/b**")), u"fs1:a\\b");
    // The last component need not exist; only the directories above it must.
    EXPECT_OK(file::VerifyParentDirectories(u"fs0:\\efi\\boot\\new"));
    EXPECT_EQ(file::VerifyParentDirectories(u"fs0:\\efi\\new\\x"), EFI_NOT_FOUND);
  });
}

TEST_F(FileTest, AListHoldsEachMatchOnce) {
  Volume().Write("a b.txt", "12");
  Volume().Write("c.txt", "345");
  Probe([] {
    FileList Matches;
    EXPECT_EQ(Matches.AddMatches(u"*.efi", OpenMode::Read), EFI_NOT_FOUND);
    EXPECT_OK(Matches.AddMatches(u"\"a b\".*", OpenMode::Read));
    // This pattern matches both files, but "a b.txt" is already in the list from the partly quoted
    // pattern, so the count is 2 and not 3.
    EXPECT_OK(Matches.AddMatches(u"*.txt", OpenMode::Read));
    ASSERT_EQ(Matches.Count(), 2U);
    EXPECT_EQ(Matches.front().FullName(), u"FS0:\\a b.txt");

    const ShellFile Taken = Matches.front().TakeFile();
    // The file holds two bytes: position 1 is before the end, 2 is at it, and 3, past it, also
    // counts as the end.
    for (const auto& [Position, AtEnd] : {std::pair(1, false), {2, true}, {3, true}}) {
      EXPECT_OK(Taken.Seek(Position));
      EXPECT_EQ(ShellCommandFileAtEnd(Taken), AtEnd);
    }
  });
}

TEST_F(FileTest, ReadsLinesOfEitherWidthAcrossBlocks) {
  const std::string Long(5000, 'x');
  // Both carriage returns before a newline are dropped, the empty line is kept, and "cd" is
  // returned although no newline follows it.
  const std::string Text = "ab\r\r\n\n" + Long + "\ncd";
  Volume().Write("narrow", Text);
  // The extra byte is half a wide character and must not add anything to the last line.
  Volume().Write("wide", Ucs2File(Text) + "z");
  Probe([&] {
    for (const ZStringView Name : {u"narrow", u"wide"}) {
      const ShellFile Source = OrEmpty(ShellLibOpenByName(Name, OpenMode::Read));
      LineReader Reader(Source);
      std::vector<std::string> Lines;
      // At the end of the file Next succeeds with an empty optional, which stops the loop. A read
      // error is a failed Result instead, and that is what the last check in this block looks at.
      while (const std::optional<String> Line = OrEmpty(Reader.Next())) {
        Lines.emplace_back(Line->begin(), Line->end());
      }
      EXPECT_EQ(Lines, (std::vector<std::string>{"ab", "", Long, "cd"}));
      EXPECT_EQ(Reader.IsAscii(), Name == u"narrow");

      FailNth(Fault::FileOperation, 1);
      EXPECT_FALSE(Reader.Next());
    }
  });
}

TEST_F(FileTest, ReachesVariablesAndAliases) {
  const auto Use = [] {
    EXPECT_OK(ShellLibSetEnv(u"kept", u"1", false));
    EXPECT_FALSE(ShellLibGetEnvEx(u"kept").value().Volatile);
    EXPECT_TRUE(Contains(OrEmpty(ShellLibEnvNames()), ZStringView(u"kept")));

    EXPECT_OK(ShellLibSetAlias(u"say", {u"echo", true}, false));
    EXPECT_TRUE(Contains(OrEmpty(ShellLibAliasNames()), std::u16string_view(u"say")));
    EXPECT_OK(ShellLibDeleteAlias(u"say"));
    EXPECT_FALSE(ShellLibGetAlias(u"say"));
    // This alias is not set here, so it is one the shell already has.
    EXPECT_EQ(ShellLibGetAlias(u"cd..").value().Text, u"cd ..");
  };
  EXPECT_EQ(Probe(Use).Output, "");
}

}  // namespace
}  // namespace shell
