#include "setup_app/file_explorer/listing.h"

#include "setup_app/file_explorer/file_explorer.h"
#include "setup_fixture.h"

namespace {

using ListingTest = SetupTest;

TEST_F(ListingTest, DotsAreResolvedOnceANameFollowsThem) {
  const std::array<std::u16string_view, 3> Cases[] = {
      {u"\\", u"a", u"\\a"},
      {u"\\a\\b", u"..", u"\\a\\b\\.."},
      {u"\\a\\b\\..", u"c", u"\\a\\c"},
      {u"\\a\\b\\..", u"..", u"\\a\\.."},
      {u"\\a\\..", u"c", u"\\c"},
      {u"\\..", u"c", u"\\c"},
      {u"\\a\\.", u"..c", u"\\a\\..c"},
  };
  for (const auto& [Path, Name, Joined] : Cases) {
    EXPECT_EQ(host::ToUtf8(Must(setup::FeAppendFileName(Path, Name)).View()), host::ToUtf8(Joined));
  }
}

TEST_F(ListingTest, MayBeginAtADirectory) {
  TemporaryVolume& Volume = AddVolume();
  Volume.Write("a/b/c.txt", "");
  const std::string Root = TextOf(Must(DevicePathOfHandle(Volume.Handle())));
  const auto List = [&](const std::string& Rest) {
    return setup::FeFindFiles(PathOf(Root + Rest), std::nullopt);
  };

  EXPECT_TRUE(Must(List("")).back().FileName == u"\\a");
  EXPECT_EQ(TextOf(Must(Must(List("/\\a/b")).back().Path())), Root + "/\\a\\b\\c.txt");
  EXPECT_EQ(StatusOf(List("/\\nowhere")), EFI_NOT_FOUND);
  EXPECT_EQ(StatusOf(List("/Pci(1,0)")), EFI_UNSUPPORTED);
}

TEST_F(ListingTest, IsWholeOrFailsWhenMemoryRunsOut) {
  const EFI_HANDLE Device = AddDiskWithShell().Handle();
  ForEachFault(Fault::Allocation, [&] {
    const auto Entries = setup::FeFindFiles(Device, u"\\efi\\tools", u".efi");
    EXPECT_TRUE(Entries ? Entries->size() == 3 : Entries.error() == EFI_OUT_OF_RESOURCES);
    for (const setup::FILE_MENU_ENTRY& Volume : OrEmpty(setup::FeListVolumes())) {
      EXPECT_TRUE(Volume.DisplayString.View().starts_with(u"DISK, ["));
    }
  });
}

TEST_F(ListingTest, WithoutAHandlerTheFirstPickIsTheAnswer) {
  AddDiskWithShell();
  StartDrivers();
  std::string Answer;
  const auto Ask = [&] {
    setup::FileExplorer Explorer;
    EXPECT_OK(Explorer.FileExplorerConstructor());
    const std::optional<DevicePath> File = Must(Explorer.SelectFile({}));
    Answer = File ? TextOf(*File) : "nothing";
  };
  Start(Ask);
  Choose({"DISK", "<efi>", "<tools>", "Shell.efi"});
  EXPECT_THAT(Answer, testing::EndsWith("/\\efi\\tools\\Shell.efi"));
  Start(Ask);
  Type("{Esc}");
  EXPECT_EQ(Answer, "nothing");
}

}  // namespace
