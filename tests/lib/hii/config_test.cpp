/*
 * Checks how configuration strings are built, matched and exchanged with the form browser. A block
 * of bytes is turned into OFFSET, WIDTH and VALUE text, handed to a fake browser that keeps it,
 * and read back from there into a block. Tests also change the kept text directly, to play a user
 * who edits a form. The last test adds a room, which remembers a text between calls and must not
 * return stale bytes.
 */
#include "device_path/device_path.h"
#include "hii/browser_data.h"
#include "hii/config_string.h"
#include "hii/packages.h"
#include "support/hex.h"
#include "support/machine_test.h"
#include "support/stand_in.h"
#include "uefi/form_browser.h"

namespace {

constexpr EFI_GUID Store = "0000AB12-0000-0000-0000-0000000000EF"_guid;
// The GUID is spelled byte by byte as it lies in memory, so the first field 0000AB12 becomes
// 12ab0000.
const std::u16string StoreKey = u"GUID=12ab00000000000000000000000000ef";

// Keeps the last string that it was given.
struct FakeBrowser : EFI_FORM_BROWSER2_PROTOCOL, host::Device {
  explicit FakeBrowser(host::Machine&) : EFI_FORM_BROWSER2_PROTOCOL{.BrowserCallback = Exchange} {
    InstallStandIn<EFI_FORM_BROWSER2_PROTOCOL>(*this);
  }

  static EFI_STATUS Exchange(const EFI_FORM_BROWSER2_PROTOCOL* This, UINTN* Size, CHAR16* Text,
                             BOOLEAN Retrieve, const EFI_GUID*, const CHAR16*) {
    // The protocol passes its own base part as This, so the cast gets back to the whole object and
    // its kept text.
    auto& Self = const_cast<FakeBrowser&>(static_cast<const FakeBrowser&>(*This));
    if (Retrieve == 0) {
      // A write passes size zero, and the length of the text comes from its terminator.
      EXPECT_EQ(*Size, 0U);
      Self.Kept = Text;
    } else if (!Self.Kept.empty()) {
      const ByteSpan Answer = ZStringView(Self.Kept.c_str()).BytesWithTerminator();
      // The needed size is stored in any case, and the old value decides whether the text fits. A
      // caller whose buffer is too small thus learns how much to provide.
      if (std::exchange(*Size, Answer.size()) < Answer.size()) {
        return EFI_BUFFER_TOO_SMALL;
      }
      CopyMem(Text, Answer.data(), Answer.size());
    }
    // Status is returned after the exchange has taken place, so a write told to fail has still
    // changed Kept. With nothing kept, a read leaves size and text untouched.
    return Self.Status;
  }

  std::u16string Kept;
  EFI_STATUS Status = EFI_SUCCESS;
};

class ConfigTest : public MachineTest {
protected:
  ConfigTest() { EXPECT_OK(HiiServicesConstructor(gImageHandle, gST)); }
};

TEST_F(ConfigTest, AHeaderSpellsOutWhatItIsGivenInLowerCase) {
  // One node of type 1, subtype 1 and length 6, the last two bytes being its data. The end node
  // 7fff0400 shows up in the expected header.
  const DevicePath Path = Must(DevicePath::OfNodes({Hex("0101 0600 0a1f")}));
  const auto Device = Must(InstalledProtocol::Install(nullptr, *Path.Raw()));
  const auto Pathless = Must(InstalledProtocol::Install(nullptr, Store, nullptr));

  EXPECT_EQ(Must(HiiBuildConfigHeader(nullptr, {}, nullptr)), u"GUID=&NAME=&PATH=");
  // Name characters are written as four-digit numbers, high digits first, so A and U+20AC give
  // 004120ac. The path is written in memory order instead.
  EXPECT_EQ(Must(HiiBuildConfigHeader(&Store, u"A\u20AC", Device.Handle())),
            StoreKey + u"&NAME=004120ac&PATH=010106000a1f7fff0400");
  // The handle exists but carries no device path, and this fails, whereas a null handle above
  // gives an empty PATH.
  EXPECT_FALSE(HiiBuildConfigHeader(&Store, u"A", Pathless.Handle()));
  EXPECT_EQ(Must(HiiWholeBlockRequest(u"H", 3576)), u"H&OFFSET=0&WIDTH=0000000000000DF8");
}

TEST_F(ConfigTest, MatchingHeedsCaseAndIgnoresThePath) {
  const std::u16string Header = StoreKey + u"&NAME=004a&PATH=77&OFFSET=0";
  EXPECT_TRUE(HiiConfigHeaderMatches(Header, &Store, u"J"));
  // A null GUID or an absent name leaves that part unchecked. An empty name is different: it is
  // compared, and so doesn't match J.
  EXPECT_TRUE(HiiConfigHeaderMatches(Header, nullptr, u"J"));
  EXPECT_TRUE(HiiConfigHeaderMatches(u"anything", nullptr, std::nullopt));
  EXPECT_FALSE(HiiConfigHeaderMatches(Header, &Store, u""));
  EXPECT_FALSE(HiiConfigHeaderMatches(Header, &EFI_GLOBAL_VARIABLE, u"J"));
  EXPECT_FALSE(HiiConfigHeaderMatches(StoreKey + u"&NAME=004A&PATH=", &Store, u"J"));
  // The name must be followed by the PATH element, even though the value of that element is
  // ignored.
  EXPECT_FALSE(HiiConfigHeaderMatches(StoreKey + u"&NAME=004a", &Store, u"J"));
}

TEST_F(ConfigTest, ABlockGoesToTheBrowserAndBackWithoutAHeader) {
  FakeBrowser& Browser = Machine().Attach<FakeBrowser>();
  ForgetLeaks();
  EXPECT_EQ(Must(CallFormBrowserCallback(Store, u"S")), u"");

  Bytes Block(3);
  EXPECT_OK(HiiWriteBrowserData(Store, u"S", Hex("0102ab")));
  // VALUE is one number with its highest byte first, so the block 01 02 ab is written as ab0201.
  EXPECT_EQ(Browser.Kept, u"OFFSET=0&WIDTH=0000000000000003&VALUE=ab0201");
  EXPECT_OK(HiiReadBrowserData(Store, u"S", Block));
  EXPECT_EQ(Block, Hex("0102ab"));

  // The extra elements limit the exchange to one byte at offset 1. Only 08 reaches the block, and
  // 01 and ab stay from the earlier read.
  EXPECT_OK(HiiWriteBrowserData(Store, u"S", Hex("070809"), u"&OFFSET=1&WIDTH=1"));
  EXPECT_OK(HiiReadBrowserData(Store, u"S", Block));
  EXPECT_EQ(Block, Hex("0108ab"));

  Browser.Status = EFI_DEVICE_ERROR;
  EXPECT_EQ(HiiReadBrowserData(Store, u"S", Block), EFI_DEVICE_ERROR);
  EXPECT_EQ(HiiWriteBrowserData(Store, u"S", Block), EFI_DEVICE_ERROR);
  ExpectNoLeaks();
}

// A room spares reading again just the text that it last wrote or read whole; any other is read.
TEST_F(ConfigTest, ARoomReadsEveryTextButTheOneItKnowsAndNoneOfPartOfTheBlock) {
  FakeBrowser& Browser = Machine().Attach<FakeBrowser>();
  ForgetLeaks();
  {
    BrowserDataRoom Room;
    Bytes Block(3);
    const auto Read = [&](const std::string& Before) {
      // Filling the block first shows which bytes the read sets and which it leaves alone.
      Block = Hex(Before);
      EXPECT_OK(HiiReadBrowserData(Store, u"S", Block, Room));
      return Block;
    };
    EXPECT_OK(HiiWriteBrowserData(Store, u"S", Hex("0102ab"), Room));
    EXPECT_EQ(Browser.Kept, u"OFFSET=0&WIDTH=0000000000000003&VALUE=ab0201");
    // The text is already known from the write, yet the block must still be filled, since the
    // caller's bytes may have changed.
    EXPECT_EQ(Read("ffffff"), Hex("0102ab"));

    Browser.Kept = u"OFFSET=0&WIDTH=0000000000000003&VALUE=cd0201";
    EXPECT_EQ(Read("000000"), Hex("0102cd"));
    EXPECT_EQ(Read("ffffff"), Hex("0102cd"));
    // A value shorter than its width is the low end of the number, so 02 goes to the first byte
    // and the other two become zero.
    Browser.Kept = u"OFFSET=0&WIDTH=0000000000000003&VALUE=02";
    EXPECT_EQ(Read("ffffff"), Hex("020000"));
    Browser.Kept = u"OFFSET=1&WIDTH=1&VALUE=77";
    EXPECT_EQ(Read("000000"), Hex("007700"));
    // The text is the same as in the read before, but it covers one byte only. Had the room
    // treated it as known, the block would come out as 007700 rather than 117711.
    EXPECT_EQ(Read("111111"), Hex("117711"));

    // A write that fails leaves the room knowing no text that the browser might not have.
    const std::u16string Before = u"OFFSET=0&WIDTH=0000000000000003&VALUE=030201";
    ForEachFault(
        Fault::Allocation,
        [&] {
          // Putting the old text back and reading it makes the room know it before the write is
          // tried. Afterwards the read must agree with whatever the browser holds, whether or not
          // the write got through.
          Browser.Kept = Before;
          EXPECT_EQ(Read("ffffff"), Hex("010203"));
        },
        [&] { Ignore(HiiWriteBrowserData(Store, u"S", Hex("0a0b0c"), Room)); },
        [&] { EXPECT_EQ(Read("ffffff"), Browser.Kept == Before ? Hex("010203") : Hex("0a0b0c")); });
  }
  ExpectNoLeaks();
}

}  // namespace
