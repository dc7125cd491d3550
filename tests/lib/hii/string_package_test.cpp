/*
 * Checks that packed string packages unpack to exactly the bytes of the plain ones. Both forms are
 * made at compile time from the same messages and languages, which are chosen to reach the special
 * cases of the packing. Unpacking is then repeated with failing allocations.
 */
#include "hii/string_package.h"

#include "support/machine_test.h"

namespace {

// Unpacked in runs of 64 characters.
constexpr auto Letters = [] {
  std::array<CHAR16, 129> Text{};
  for (UINTN Index = 0; Index < Text.size(); ++Index) {
    // The letters start again after z, so index 26 is a again.
    Text[Index] = static_cast<CHAR16>(u'a' + Index % 26);
  }
  return Text;
}();

namespace Msg {
MESSAGE_TABLE;
constexpr CHAR8 Page[] = {'a', '\n', '\n', 'b', '\t', 0xE9, '\n'};
MESSAGE(Plain, 2, u"%H%s%N: Too few arguments.\r\n");
MESSAGE(Latin, 3, u"Continue", u"Continuer à ¿sí?");
MESSAGE(Escape, 4, u"\x1B[0m");
MESSAGE(Wide, 5, u"<\u2191\u2193>", u"\uFFFF");
MESSAGE(Empty, 6, u"");
// This number is reserved and has no text, so the table entry is written by hand instead of with
// MESSAGE.
inline constexpr Message Kept{7, Message::Reserved};
template <>
inline constexpr Message Table::Entry<7> = Kept;
// The jump from 10 to 300 makes a long gap in the numbers, which the packages have to bridge.
MESSAGE(Far, 300, TextFile(Page));
MESSAGE(Edges, 8, u"\x7F\x80\xFF");
MESSAGE(OneRun, 9, std::u16string_view(Letters.data(), 64));
// 129 characters are two full runs of 64 and a third with a single character, while the message
// before fills one run exactly.
MESSAGE(ThreeRuns, 10, std::u16string_view(Letters.data(), Letters.size()));
}  // namespace Msg

constexpr std::array Languages{EnglishLanguage, FrenchLanguage, PackageLanguage{"x-test", u"Noms"}};
constexpr auto Plain = StringPackages<Languages, Msg::Table>();
constexpr auto Packed = PackedStringPackages<Languages, Msg::Table>();

using StringPackageTest = MachineTest;

// Text, gaps, line ends, Latin-1, the control characters that SCSU reads as tags, wider characters, long
// strings and a package of the name alone.
TEST_F(StringPackageTest, UnpackingGivesTheFirmwaresPackagesByteForByte) {
  // Packing has to pay off for this set of messages, or the build stops.
  static_assert(Packed.size() < Plain.size());
  const Buffer Unpacked = Must(UnpackStringPackages(Packed));
  EXPECT_EQ(Bytes(Unpacked.begin(), Unpacked.end()), Bytes(Plain.begin(), Plain.end()));
}

TEST_F(StringPackageTest, UnpackingWithoutMemoryFails) {
  ForEachFault(Fault::Allocation, [] {
    const Result<Buffer> Unpacked = UnpackStringPackages(Packed);
    // Either the whole result is right or the error is reported; a partly filled buffer would fail
    // here.
    EXPECT_TRUE(Unpacked ? Bytes(Unpacked->begin(), Unpacked->end()) == Bytes(Plain.begin(), Plain.end())
                         : Unpacked.error() == EFI_OUT_OF_RESOURCES);
  });
}

}  // namespace
