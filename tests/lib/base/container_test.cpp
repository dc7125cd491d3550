/*
 * Runs the base containers, byte streams, sorting and linked lists beside a model or a known
 * result and compares the two. The random tests use fixed seeds, so a failing round comes back on
 * the next run. Where allocations are made to fail, an edit reaches the model only if the
 * container reported success, which keeps both sides equal after a failure. The list tests build
 * their nodes on the stack and follow the links in both directions.
 */
#include <random>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "base/list.h"
#include "base/sort.h"
#include "base/string.h"
#include "base/text.h"
#include "support/machine_test.h"

namespace {

using ContainerTest = MachineTest;

TEST_F(ContainerTest, AStringEditedFromItselfFollowsTheStandardOne) {
  std::mt19937 Random(1);
  std::u16string Model = u"seed text";
  String Text = Must(String::Copy(Model));
  for (UINTN Round = 0; Round < 2000; ++Round) {
    // The position may be the end itself, and the removed count may reach past it, where both
    // sides have to cut it.
    const UINTN At = Random() % (Model.size() + 1);
    const UINTN From = Random() % (Model.size() + 1);
    const UINTN Removed = Random() % 9;
    const UINTN Added = Random() % 9;
    // The appended character is Round + 1 because a zero would end the comparison through c_str()
    // below too early. The model edits from a copy that substr makes, while Text is given a view
    // into its own buffer, which may move or shift during the edit.
    Model.replace(At, Removed, Model.substr(From, Added)).push_back(static_cast<CHAR16>(Round + 1));
    ASSERT_OK(Text.Replace(At, Removed, Text.View().substr(From, Added)));
    ASSERT_OK(Text.Append(Model.back()));
    ASSERT_EQ(std::u16string_view(Text.c_str()), Model);
  }
}

// Room that a callee is to fill is made with zeros, and may be shrunk and grown again over what it wrote.
TEST_F(ContainerTest, AResizedStringFollowsTheStandardOne) {
  std::mt19937 Random(3);
  std::u16string Model;
  String Text;
  for (UINTN Round = 0; Round < 500; ++Round) {
    const UINTN Length = Random() % 40;
    const CHAR16 Fill = Random() % 2 == 0 ? 0 : static_cast<CHAR16>(u'a' + Round % 26);
    Model.resize(Length, Fill);
    ASSERT_OK(Text.Resize(Length, Fill));
    // The steps of 1 to 4 leave gaps, so that some of the fill stays visible between the written
    // letters.
    for (UINTN Written = 0; Written < Model.size(); Written += 1 + Random() % 4) {
      Model[Written] = Text[Written] = static_cast<CHAR16>(u'A' + Random() % 26);
    }
    // The lengths are given because the text may hold zeros, and the extra one takes in the
    // terminator.
    ASSERT_EQ(std::u16string_view(Text.c_str(), Text.size() + 1),
              std::u16string_view(Model.c_str(), Model.size() + 1));
  }
}

TEST_F(ContainerTest, AFailedGrowthLosesAndLeaksNothing) {
  ForEachFault(Fault::Allocation, [&] {
    Vector<String> Names;
    std::vector<std::u16string> Model;
    for (CHAR16 Letter = u'a'; Letter < u'm'; ++Letter) {
      Result<String> Name = String::Copy({&Letter, 1});
      // Both the copy and the insertion may fail, and in either case the letter must be absent
      // from both sides.
      if (Name && !IsError(Names.Insert(Model.size() / 2, std::move(*Name)))) {
        Model.insert(Model.begin() + Model.size() / 2, {Letter});
      }
    }
    // Erase takes an index and a count, the standard vector a range: both drop elements 1 and 2.
    Names.Erase(1, 2);
    Model.erase(Model.begin() + 1, Model.begin() + 3);
    EXPECT_TRUE(std::ranges::equal(
        Names, Model, [](const String& Name, std::u16string_view Other) { return Name == Other; }));
  });
  ExpectNoLeaks();
  // The sizes would wrap if they were multiplied blindly: 2^62 - 1 elements of 8 bytes come to
  // 2^65 - 8, which is 2^64 - 8 in 64 bits. Likewise SIZE_MAX characters and a terminator would
  // make 0.
  EXPECT_EQ(StatusOf(Vector<UINT64>::OfSize(SIZE_MAX / 4)), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(String().Resize(SIZE_MAX), EFI_OUT_OF_RESOURCES);
}

// Plain elements are appended in place where there is room, and spliced in where there is not.
TEST_F(ContainerTest, AVectorOfPlainElementsFollowsTheStandardOneWithRoomOrWithout) {
  ForEachFault(Fault::Allocation, [&] {
    std::mt19937 Random(2);
    Vector<UINT32> Numbers;
    std::vector<UINT32> Model;
    for (UINT32 Round = 0; Round < 64; ++Round) {
      const bool Appends = Random() % 2 == 0;
      const UINTN At = Appends ? Model.size() : Random() % (Model.size() + 1);
      if (!IsError(Appends ? Numbers.Append(Round) : Numbers.Insert(At, Round))) {
        Model.insert(Model.begin() + static_cast<std::ptrdiff_t>(At), Round);
      }
      // Taking the front every fifth round shifts the rest down and leaves room, so later rounds
      // meet both cases.
      if (Round % 5 == 4 && !Model.empty()) {
        EXPECT_EQ(Numbers.Take(0), Model.front());
        Model.erase(Model.begin());
      }
      ASSERT_TRUE(std::ranges::equal(Numbers, Model)) << "after round " << Round;
    }
  });
  ExpectNoLeaks();
}

TEST_F(ContainerTest, AReaderTakesBackWhatAWriterWroteAndNoMore) {
  ByteWriter Writer;
  // The first byte is a placeholder that is patched to 7 at the end. It also puts the 16-bit
  // values behind it at odd offsets.
  Writer.Write<UINT8>(0)
      .WriteString16(u"odd")
      .WriteBigEndian<UINT16>(0x0102)
      .Write<CHAR16>(u'x')
      .Patch<UINT8>(0, 7);
  const Buffer Packed = Must(Writer.Finish());

  ByteReader Reader(Packed, EFI_VOLUME_CORRUPTED);
  EXPECT_EQ(Must(Reader.Read<UINT8>()), 7);
  EXPECT_TRUE(Must(Reader.ReadString16()) == u"odd");
  // The big-endian 0x0102 lies as the bytes 01 02, which a little-endian read turns into 0x0201.
  EXPECT_EQ(Must(Reader.Read<UINT16>()), 0x0201);
  // The x that is left has no terminator. Neither failing call may use it up, so 2 bytes remain.
  EXPECT_EQ(StatusOf(Reader.ReadString16()), EFI_VOLUME_CORRUPTED);
  EXPECT_EQ(Reader.Skip(SIZE_MAX), EFI_VOLUME_CORRUPTED);
  EXPECT_EQ(Reader.Remaining(), 2U);
  // An offset of SIZE_MAX plus 2 bytes would wrap to 1 and seem to lie inside.
  EXPECT_FALSE(ReadAt<UINT16>(Packed, SIZE_MAX));
}

TEST_F(ContainerTest, SortingNearlyOrderedOrEqualInputIsNotQuadratic) {
  constexpr UINTN Count = 4096;
  // In turn: ordered but for the smallest value at the end, reversed, all equal but the first, and
  // 100 values repeated many times.
  const std::function<UINTN(UINTN)> Shapes[] = {
      [](UINTN Index) { return (Index + 1) % Count; }, [](UINTN Index) { return Count - Index; },
      [](UINTN Index) { return Index == 0 ? 2 : 1; }, [](UINTN Index) { return Index * 7919 % 100; }};
  for (const auto& Shape : Shapes) {
    std::vector<UINTN> Values(Count);
    std::ranges::generate(Values, [&, Index = 0]() mutable { return Shape(Index++); });
    std::vector<UINTN> Expected = Values;
    std::ranges::sort(Expected);
    UINTN Comparisons = 0;
    QuickSortBuffer(Values, [&](UINTN First, UINTN Second) { return ++Comparisons, First < Second; });
    EXPECT_EQ(Values, Expected);
    // The limit is 122880. An n log n sort needs about 4096 * 12 = 49152 comparisons, a quadratic
    // one millions.
    EXPECT_LT(Comparisons, Count * 30);
  }
}

// Letters that differ only in case compare as equal here, so an exchange of equal neighbours would
// show in the result.
TEST_F(ContainerTest, SortingLeavesOrderedInputAsItIs) {
  std::string Letters = "aAaBbbBc";
  QuickSortBuffer(Letters, [](CHAR8 First, CHAR8 Second) { return UpcaseChar(First) < UpcaseChar(Second); });
  EXPECT_EQ(Letters, "aAaBbbBc");
}

struct Item {
  static constexpr UINT32 ExpectedSignature = Signature32("item");

  CHAR8 Name;
  UINT32 Signature = ExpectedSignature;
  LIST_LINK Link{};
};

std::string NamesIn(LIST_LINK& Head) {
  std::string Names;
  for (const Item& Entry : ListView<&Item::Link>(Head)) {
    Names += Entry.Name;
  }
  return Names;
}

TEST_F(ContainerTest, AnyTwoNodesChangePlaces) {
  // Pair holds two indexes: 6 stands for 1 and 2 and turns abcd into acbd. The 16 values cover
  // neighbours, both orders, and a node exchanged with itself.
  for (UINTN Pair = 0; Pair < 16; ++Pair) {
    Item Items[] = {{'a'}, {'b'}, {'c'}, {'d'}};
    LIST_LINK Head;
    InitializeEmptyList(&Head);
    for (Item& Entry : Items) {
      InsertNodeAtTail(&Head, &Entry.Link);
    }
    std::string Expected = "abcd";
    std::swap(Expected[Pair / 4], Expected[Pair % 4]);
    ExchangeListNodes(&Items[Pair / 4].Link, &Items[Pair % 4].Link);
    EXPECT_EQ(NamesIn(Head), Expected);
    // NamesIn walks forward only. The node before the head is the last one, which checks a
    // backward link as well.
    EXPECT_EQ(ContainingRecord<&Item::Link>(GetNodeBefore(&Head, &Head)).Name, Expected.back());
  }
}

TEST_F(ContainerTest, ATypedListSurvivesRemovalDuringAWalkAndChecksSignatures) {
  Item Items[] = {{'a'}, {'b'}, {'c'}};
  List<&Item::Link> Listed;
  for (Item& Entry : Items) {
    // Prepending reverses the order, so the walk below meets c, b, a.
    Listed.Prepend(Entry);
  }
  for (Item& Entry : Listed) {
    if (Entry.Name != 'b') {
      Listed.Remove(Entry);
      // With the link wiped, the walk can go on only if it took the next node before the body ran.
      Entry.Link = {};
    }
  }
  EXPECT_EQ(Listed.Count(), 1U);
  EXPECT_EQ(Listed.After(Items[1]), nullptr);

  // A list checks the signature when it turns a link back into its item, so First has to assert on
  // this one.
  Items[1].Signature = 0;
  EXPECT_NE(ExpectAssertion([&] { Listed.First(); }).find("CR has Bad Signature"), std::string::npos);
}

}  // namespace
