/*
 * Checks how the shell's protocol turns path patterns into lists of files, and how it creates and
 * deletes files by name. The constructor puts the same small tree on the volume for each test. A
 * search hands back a linked list through a head pointer, and a later search or open with the same
 * pointer adds to it. Duplicates are removed in place, and TakeNames comes last, because it frees
 * the list it reads.
 */
#include "base/list.h"
#include "protocol_fixture.h"

using testing::ElementsAre;

namespace {

using Names = std::vector<std::string>;

class FileSearchTest : public ProtocolTest {
protected:
  FileSearchTest() {
    // "e.txt" lies beside the directories so that "e?" must pass it over, and "C.EFI" is in
    // capitals so that "*.efi" must ignore case.
    for (const char* Path : {"e.txt", "e1/none.txt", "e2/boot/a.efi", "e2/boot/b.txt", "e3/boot/C.EFI"}) {
      Volume().Write(Path, "data");
    }
  }

  // The head is not a file itself: it just anchors the ring of entries.
  static auto Entries(EFI_SHELL_FILE_INFO* Head) { return ListView<&EFI_SHELL_FILE_INFO::Link>(Head->Link); }

  // Frees the list.
  Names TakeNames(EFI_SHELL_FILE_INFO*& Head) {
    Names Found;
    if (Head != nullptr) {
      for (const EFI_SHELL_FILE_INFO& Entry : Entries(Head)) {
        Found.push_back(TextOf(Entry.FullName));
      }
      EXPECT_OK(Shell().FreeFileList(&Head));
    }
    return Found;
  }

  // As an application may bring it: only zero-filled.
  static EFI_SHELL_FILE_INFO* NewHead() { return Must(New<EFI_SHELL_FILE_INFO>()).release(); }
};

TEST_F(FileSearchTest, PatternsAreExpandedAtEveryLevel) {
  const struct {
    // The typed part of a path keeps its spelling, as in "fs0:", and matched names take theirs
    // from the volume, as in "C.EFI". Without a root, "fs0:e?" starts from the current directory
    // and gets "FS0:". A "*" also finds the directory itself and its parent. A pattern without a
    // mapping is invalid, not merely unmatched.
    const CHAR16* Pattern;
    Names Found;
    EFI_STATUS Status = EFI_SUCCESS;
  } Cases[] = {
      {u"fs0:\\", {"fs0:\\"}},
      {u"fs0:e?", {"FS0:\\e1", "FS0:\\e2", "FS0:\\e3"}},
      {u"fs0:\\e*\\boot\\*.efi", {"fs0:\\e2\\boot\\a.efi", "fs0:\\e3\\boot\\C.EFI"}},
      {u"fs0:/e1/../e[2-3]/*/", {"fs0:\\e2\\boot", "fs0:\\e3\\boot"}},
      {u"fs0:\\e1\\*", {"fs0:\\e1\\", "fs0:\\", "fs0:\\e1\\none.txt"}},
      {u"fs0:\\e*\\*\\x", {}, EFI_NOT_FOUND},
      {u"e.txt", {}, EFI_INVALID_PARAMETER},
      {u"fs9:\\*", {}, EFI_INVALID_PARAMETER},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(TextOf(Case.Pattern));
    EFI_SHELL_FILE_INFO* Head = nullptr;
    EXPECT_EQ(Shell().FindFiles(Case.Pattern, &Head), Case.Status);
    EXPECT_EQ(TakeNames(Head), Case.Found);
  }
}

TEST_F(FileSearchTest, AnOpenedListGathersRelativePathsAndDropsLaterDuplicates) {
  // Opening this file for writing fails, but the call still succeeds: the failure is kept in the
  // Status of its entry.
  Volume().MakeReadOnly("e2/boot/b.txt");
  ASSERT_OK(Shell().SetCurDir(nullptr, u"\\e2"));
  EFI_SHELL_FILE_INFO* Head = NewHead();
  constexpr UINT64 Mode = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE;
  // The third pattern finds a.efi and b.txt, so five entries are gathered. b.txt and e.txt are
  // there twice, under "FS0:" and "fs0:" in the first case, and the earlier entry of each is kept.
  for (const CHAR16* Path : {u".\\boot\\b*", u"\\e.txt", u"fs0:\\e2\\boot\\?.???", u"..\\e.txt"}) {
    EXPECT_OK(Shell().OpenFileList(Path, Mode, &Head));
  }
  EXPECT_EQ(Shell().OpenFileList(u"none", Mode, &Head), EFI_NOT_FOUND);
  EXPECT_EQ(Entries(Head).First()->Status, EFI_ACCESS_DENIED);
  EXPECT_NE(Entries(Head).Last()->Handle, nullptr);

  ASSERT_OK(Shell().RemoveDupInFileList(&Head));
  EXPECT_THAT(TakeNames(Head), ElementsAre("FS0:\\e2\\boot\\b.txt", "FS0:\\e.txt", "fs0:\\e2\\boot\\a.efi"));
}

TEST_F(FileSearchTest, OnlyARootListsItsEntriesWithTheirMapping) {
  SHELL_FILE_HANDLE Root = nullptr;
  SHELL_FILE_HANDLE Inner = nullptr;
  ASSERT_OK(Shell().OpenRoot(Shell().GetDevicePathFromMap(u"fs0"), &Root));
  ASSERT_OK(Shell().OpenFileByName(u"e3\\boot", &Inner, EFI_FILE_MODE_READ));
  EFI_SHELL_FILE_INFO* Head = nullptr;
  // Entries of a root carry the mapping in their full names; those of a deeper directory have just
  // the path on the volume.
  for (const auto& [Directory, Last] : {std::pair{Root, "FS0:\\e3"}, {Inner, "\\e3\\boot\\C.EFI"}}) {
    ASSERT_OK(Shell().FindFilesInDir(Directory, &Head));
    EXPECT_EQ(TakeNames(Head).back(), Last);
    EXPECT_OK(Shell().CloseFile(Directory));
  }
}

TEST_F(FileSearchTest, ASearchThatRunsOutOfMemoryIsNeverPassedOffAsWhole) {
  // Starts the shell first, so that the faults hit the search and not the start.
  Shell();
  EFI_SHELL_FILE_INFO* Head = nullptr;
  EFI_STATUS Status{};
  ForEachFault(
      Fault::Allocation, [] {}, [&] { Status = Shell().FindFiles(u"fs0:\\e*\\boot\\*.efi", &Head); },
      [&] {
        const UINTN Count = TakeNames(Head).size();
        // A partial list is acceptable only together with an error; success must come with both
        // files.
        EXPECT_TRUE(IsError(Status) || Count == 2);
      });
}

TEST_F(FileSearchTest, TenThousandFilesCostInStepWithTheirNumber) {
  constexpr UINTN Count = 10'000;
  for (UINTN Number = 0; Number < Count; ++Number) {
    Volume().Write("many/f" + std::to_string(Number), "");
  }
  Shell();
  // Two searches at one operation per file need about 20,000 of the 30,000 allowed. A second
  // operation per file would need 40,000 and fail.
  FailFromNth(Fault::FileOperation, 3 * Count);
  EFI_SHELL_FILE_INFO* Head = nullptr;
  ASSERT_OK(Shell().FindFiles(u"fs0:\\many\\f*", &Head));
  // Adds the same files under another spelling, so the removal has 20,000 entries to bring down to
  // 10,000.
  ASSERT_OK(Shell().FindFiles(u"FS0:\\many\\f*", &Head));
  ASSERT_OK(Shell().RemoveDupInFileList(&Head));
  EXPECT_EQ(TakeNames(Head).size(), Count);
}

TEST_F(FileSearchTest, FilesAreCreatedAndDeletedByName) {
  SHELL_FILE_HANDLE Made = nullptr;
  EXPECT_EQ(Shell().CreateFile(u"no\\parent", EFI_FILE_DIRECTORY, &Made), EFI_NOT_FOUND);
  EXPECT_EQ(Shell().CreateFile(u"fs9:\\x", 0, &Made), EFI_NOT_FOUND);
  ASSERT_OK(Shell().CreateFile(u"e1\\new", EFI_FILE_DIRECTORY, &Made));
  EXPECT_OK(Shell().CloseFile(Made));
  EXPECT_OK(Shell().DeleteFileByName(u"e1\\none.txt"));
  // Deleting a file that does not exist succeeds and leaves nothing new in the directory.
  EXPECT_OK(Shell().DeleteFileByName(u"e1\\missing"));
  EXPECT_THAT(Volume().List("e1"), ElementsAre(testing::EndsWith("new/")));
}

}  // namespace
