#include "setup_app/file_explorer/listing.h"

#include "boot/boot_fixture.h"

namespace {

using ListingTest = BootTest;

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

}  // namespace
