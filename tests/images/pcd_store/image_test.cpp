#include "base/string.h"
#include "firmware/file_guids.h"
#include "pcd_fixture.h"

namespace {

// Four tokens: a boolean, 16 bits in the zero-filled tail, a buffer with SKUs in the string pool, and 32 bits
// in a variable, which are number 0x77 of a token space.
const Bytes HandWritten =
    Hex("3c197d3c 2c68 144c a68f552dea4f437e 06000000 e8000000 0500000000000000 02000000"  // 00: header
        "48000000 58000000 60000000 70000000 80000000 88000000 c8000000 0400 0100 0100 0000"
        "86001001 e8000002 a0000030 b0000084"                      // 48: tokens
        "77000000 0400 0000"                                       // 58: ex-token map
        "0a000000 00000000 0000000000000000"                       // 60: GUIDs
        "56000000 a1a2a3 b1b2b3 5300 5400 0000"                    // 70: string pool
        "0300 0100 0200 01 00"                                     // 80: sizes, and the boolean
        "0200000000000000 0000000000000000 0500000000000000"       // 88: SKUs
        "a8000000 88000000 04000000 07000000"                      // a0: SKU head and entries
        "00000000 c4000000 0000 0200 03000000 0000 0000 44332211"  // b0: variable head and default
        "0a0000000c000000 0a0000000c000000 0a0000000c000000 0a0000000c000000");  // c8: names

TEST_F(PcdTest, AnImageWrittenByHandIsRead) {
  Bytes Section = HandWritten;
  Section.push_back(0xEE);
  ASSERT_OK(StartPcdStore(*this, Section));
  EXPECT_EQ(Pcd().Read.GetBool(1), 1);
  EXPECT_EQ(Pcd().Read.Get16(2), 0);
  EXPECT_EQ(ValueOf(3), Hex("b1b2"));
  EXPECT_EQ(Pcd().ReadByGuid.Get32(&SpaceA, 0x77), 0x11223344U);
  EXPECT_OK(Pcd().WriteByGuid.Set32(&SpaceA, 0x77, 1));
  EXPECT_EQ(VariableData(u"V", SpaceA), Hex("0000 01000000"));
  EXPECT_EQ(VariableAttributes(u"V", SpaceA), 3U);

  EFI_PCD_INFO Info{};
  ASSERT_OK(Must(LocateProtocol<PCD_INFO_PROTOCOL>())->GetInfoByToken(1, &Info));
  EXPECT_EQ(AsciiString::Adopt(Info.PcdName), "S.T");
}

TEST_F(PcdTest, ABadImageOfEitherKindOrASecondDriverStopsTheMachine) {
  const std::pair<UINTN, UINT8> Damages[] = {{0, 0},     {16, 5},    {20, 0xF8}, {20, 8},     {36, 0xE4},
                                             {40, 0xF0}, {44, 0x61}, {45, 1},    {49, 1},     {53, 1},
                                             {60, 0xE0}, {66, 5},    {0x5E, 1},  {0x8F, 0x20}};
  for (const auto& [Offset, Value] : Damages) {
    SCOPED_TRACE(Offset);
    Bytes Damaged = HandWritten;
    Damaged[Offset] = Value;
    ExpectAssertion([&] { Ignore(StartPcdStore(*this, Damaged)); });
    ReplaceMachine();
    HandOver(Damaged);
    ExpectAssertion([&] { Ignore(StartPcdStore(*this)); });
    ReplaceMachine();
  }

  ExpectAssertion([&] { Ignore(RunImage("PcdStore")); });
  ReplaceMachine();
  ASSERT_OK(StartPcdStore(*this));
  EXPECT_TRUE(
      ExpectAssertion([&] { Ignore(StartPcdStore(*this)); }).contains("already installed in database"));
}

TEST_F(PcdTest, WithoutMemoryItStopsTheMachineRatherThanServeHalfADatabase) {
  bool Fired = true;
  for (UINTN N = 1; Fired && !HasFailure(); ++N) {
    SCOPED_TRACE(N);
    ReplaceMachine();
    auto& Volume =
        Machine().Attach<TestFirmwareVolume>().With(gPcdStoreImageGuid, EFI_SECTION_RAW, HandWritten);
    const EFI_HANDLE Driver = Load("PcdStore", {}, Volume.Handle());
    FailNth(Fault::Allocation, N);
    ExpectAssertion([&] {
      EXPECT_OK(gBS->StartImage(Driver, nullptr, nullptr));
      Fired = FaultFired();
      EXPECT_FALSE(Fired);
      // The last round has no fault, so it is a getter that stops it.
      Pcd().Read.Get8(0);
    });
  }
}

TEST_F(PcdTest, ATokenThatLeadsOutOfTheImageCannotBeSet) {
  Bytes Damaged = HandWritten;
  Damaged[0x4C] = 0xE9;  // half of it is in the tail
  Damaged[0xAC] = 0xFF;
  Damaged[0xB8] = 1;
  ASSERT_OK(StartPcdStore(*this, Damaged));
  EXPECT_EQ(Pcd().Write.Set16(2, 1), EFI_NOT_FOUND);
  EXPECT_EQ(SetBuffer(3, {1}), EFI_NOT_FOUND);
  EXPECT_EQ(Pcd().Write.Set32(4, 1), EFI_NOT_FOUND);
}

TEST_F(PcdTest, ThePlatformsOwnImageHoldsOneFalseFlag) {
  ASSERT_OK(StartPcdStore(*this));
  EXPECT_FALSE(PcdTokenGetBool(PcdTestKeyUsedToken));
  EXPECT_EQ(Pcd().Write.SetBool(2, 1), EFI_NOT_FOUND);
  const EFI_GUID* Space = nullptr;
  EXPECT_EQ(Pcd().Tokens.GetNextTokenSpace(&Space), EFI_NOT_FOUND);
}

class JoinedPcdTest : public PcdTest {
protected:
  JoinedPcdTest() {
    mEarly = &HandOver(
        Image({.Tokens = {{EFI_PCD_TYPE_8, {{{1}}}},
                          {EFI_PCD_TYPE_8, {{{2}}}},
                          {.Type = EFI_PCD_TYPE_8, .Values = {{{3}}}, .Space = SpaceB, .NumberInSpace = 9},
                          {.Type = EFI_PCD_TYPE_8, .Values = {{{4}}}, .Space = SpaceA, .NumberInSpace = 8},
                          {.Type = EFI_PCD_TYPE_8, .Values = {{{5}}}, .Space = SpaceB, .NumberInSpace = 7}},
               .CurrentSku = 3}));
    StartWith({.Tokens = {{.Type = EFI_PCD_TYPE_32,
                           .Values = {{{6}}, {{0x63}, 3}},
                           .SpaceName = "gSpace",
                           .Name = "PcdX"},
                          {EFI_PCD_TYPE_BOOL, {{{1}}}},
                          {.Type = EFI_PCD_TYPE_PTR,
                           .Values = {{{8, 8}}},
                           .MaxSize = 4,
                           .Space = SpaceC,
                           .NumberInSpace = 1,
                           .SpaceName = "gC",
                           .Name = "PcdY"},
                          {.Type = EFI_PCD_TYPE_8, .Values = {{{9}}}, .Space = SpaceB, .NumberInSpace = 20}},
               .Skus = {3},
               .FirstTokenNumber = 6});
  }

  TestHobList* mEarly;
};

TEST_F(JoinedPcdTest, TheHandedOverImageComesFirstChoosesTheSkuAndIsWrittenInPlace) {
  EXPECT_EQ(Pcd().Read.Get8(5), 5);
  EXPECT_EQ(Pcd().Read.Get32(6), 0x63U);
  EXPECT_EQ(Pcd().Read.GetSize(9), 1U);
  EXPECT_EQ(Must(LocateProtocol<EFI_GET_PCD_INFO_PROTOCOL>())->GetSku(), 3U);

  const auto& Standard = *Must(LocateProtocol<EFI_PCD_PROTOCOL>());
  EXPECT_EQ(Standard.Read.Get8(&SpaceB, 20), 9);
  EXPECT_OK(Standard.Write.Set8(&SpaceB, 7, 0xD7));
  EXPECT_TRUE(Contains(mEarly->Data(), 0xD7));
}

TEST_F(JoinedPcdTest, EnumerationFollowsTheStoredOrderThroughBothImages) {
  const auto TokensOf = [](const EFI_GUID* Space, UINTN Number = 0) {
    std::vector<UINTN> Numbers;
    for (bool More = true; More; Numbers.push_back(Number)) {
      More = Pcd().Tokens.GetNextToken(Space, &Number) == EFI_SUCCESS;
    }
    return Numbers;
  };
  using Numbers = std::vector<UINTN>;
  EXPECT_EQ(TokensOf(nullptr), (Numbers{1, 2, 6, 7, 0}));
  EXPECT_EQ(TokensOf(&SpaceB), (Numbers{9, 7, 20, 0}));
  EXPECT_EQ(TokensOf(&SpaceA), (Numbers{8, 0}));
  EXPECT_EQ(TokensOf(nullptr, 3), Numbers{3});
  EXPECT_EQ(TokensOf(&SpaceB, 8), Numbers{8});

  std::vector<EFI_GUID> Spaces;
  const EFI_GUID* Space = nullptr;
  while (Pcd().Tokens.GetNextTokenSpace(&Space) == EFI_SUCCESS) {
    Spaces.push_back(*Space);
  }
  EXPECT_EQ(Spaces, (std::vector{SpaceB, SpaceA, SpaceC}));
  EXPECT_EQ(Space, nullptr);
  Space = &EFI_GLOBAL_VARIABLE;
  EXPECT_EQ(Pcd().Tokens.GetNextTokenSpace(&Space), EFI_NOT_FOUND);
}

TEST_F(JoinedPcdTest, InformationGivesTypeSizeAndName) {
  const auto Describe = [](const EFI_GUID* Space, UINTN Number) -> std::string {
    EFI_PCD_INFO Info{};
    if (Must(LocateProtocol<EFI_GET_PCD_INFO_PROTOCOL>())->GetInfo(Space, Number, &Info) == EFI_NOT_FOUND) {
      return "none";
    }
    return std::to_string(Info.PcdType) + " " + std::to_string(Info.PcdSize) + " " +
           (Info.PcdName != nullptr ? AsciiString::Adopt(Info.PcdName).c_str() : "-");
  };
  EXPECT_EQ(Describe(nullptr, 0), "0 0 -");
  EXPECT_EQ(Describe(nullptr, 1), "0 1 -");
  EXPECT_EQ(Describe(nullptr, 6), "2 4 gSpace.PcdX");
  EXPECT_EQ(Describe(nullptr, 7), "4 1 .");
  EXPECT_EQ(Describe(&SpaceC, 0), "0 0 gC");
  EXPECT_EQ(Describe(&SpaceC, 1), "5 2 gC.PcdY");
  for (const auto& Unknown : {Describe(nullptr, 3), Describe(nullptr, 10), Describe(&SpaceC, 2),
                              Describe(&EFI_GLOBAL_VARIABLE, 0)}) {
    EXPECT_EQ(Unknown, "none");
  }
  ExpectNoLeaks();
}

TEST_F(JoinedPcdTest, NamesAndCallbacksReportALackOfMemory) {
  static UINTN Calls;
  const PCD_SET_CALLBACK Count = [](const EFI_GUID*, UINTN, void*, UINTN) { ++Calls; };
  const auto* Information = Must(LocateProtocol<EFI_GET_PCD_INFO_PROTOCOL>());
  const auto* Standard = Must(LocateProtocol<EFI_PCD_PROTOCOL>());
  ForEachFault(Fault::Allocation, [&] {
    EFI_PCD_INFO Info{};
    const EFI_STATUS Described = Information->GetInfo(&SpaceC, 1, &Info);
    const EFI_STATUS Registered = Standard->Tokens.CallbackOnSet(nullptr, 1, Count);
    EXPECT_EQ(Described == EFI_OUT_OF_RESOURCES || Registered == EFI_OUT_OF_RESOURCES, FaultFired());
    EXPECT_EQ(Info.PcdName == nullptr, IsError(Described));
    FreePool(Info.PcdName);
    Calls = 0;
    EXPECT_OK(Pcd().Write.Set8(1, 0));
    EXPECT_EQ(Calls, IsError(Registered) ? 0U : 1U);
    Ignore(Standard->Tokens.CancelCallback(nullptr, 1, Count));
  });
  ExpectNoLeaks();
}

}  // namespace
