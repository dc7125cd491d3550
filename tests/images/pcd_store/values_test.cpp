#include "pcd_fixture.h"
#include "support/stand_in.h"
#include "uefi/variable_lock.h"

namespace {

TEST_F(PcdTest, EveryWidthIsReadAndWrittenAndNoOther) {
  StartWith({.Tokens = {{EFI_PCD_TYPE_8, {{{1}}}},
                        {EFI_PCD_TYPE_64, {{{2}}}},
                        {EFI_PCD_TYPE_16, {{{3}}}},
                        {EFI_PCD_TYPE_32, {{{4}}}}}});
  const auto& [Read, Write] = std::pair(Pcd().Read, Pcd().Write);
  EXPECT_OK(Write.Set32(4, 0x44444444));
  EXPECT_OK(Write.Set16(3, 0x3333));
  EXPECT_OK(Write.Set64(2, 0x2222222222222222));
  EXPECT_OK(Write.Set8(1, 0x11));

  EXPECT_EQ(Write.Set16(1, 0), EFI_INVALID_PARAMETER);
  EXPECT_EQ(SetBuffer(3, {0, 0}), EFI_INVALID_PARAMETER);
  for (const EFI_STATUS Unknown :
       {Write.Set8(0, 0), Write.Set8(5, 0), SetBuffer(SIZE_MAX, {}), Pcd().WriteByGuid.Set8(&SpaceA, 1, 0),
        Pcd().WriteByGuid.Set8(nullptr, 1, 0)}) {
    EXPECT_EQ(Unknown, EFI_NOT_FOUND);
  }
  EXPECT_EQ(std::tuple(Read.Get8(1), Read.Get64(2), Read.Get16(3), Read.Get32(4)),
            std::tuple(0x11, 0x2222222222222222U, 0x3333, 0x44444444U));
}

TEST_F(PcdTest, AGetterStopsTheMachineForAnUnknownTokenOrAnotherWidth) {
  for (const Code& Get :
       {Code([] { Pcd().Read.Get8(0); }), Code([] { Pcd().Read.GetSize(2); }),
        Code([] { Pcd().Read.Get16(1); }), Code([] { Pcd().ReadByGuid.GetPtr(&SpaceA, 1); })}) {
    ASSERT_OK(StartPcdStore(*this));
    ExpectAssertion(Get);
    ReplaceMachine();
  }
}

TEST_F(PcdTest, BuffersKeepAValueAndASizeForEachSku) {
  StartWith({.Tokens = {{EFI_PCD_TYPE_PTR, {{{0x00, 0x10}}, {{0x00, 0x20}, 7}}, 2, PCD_KIND_VPD},
                        {EFI_PCD_TYPE_PTR, {{{0x77}, 7}, {{1, 2, 3}}}, 4},
                        {EFI_PCD_TYPE_PTR, {{{4, 5}}, {{6}, 7}}, 3, PCD_KIND_STRING}},
             .Skus = {7, 8}});
  EXPECT_EQ(Pcd().Read.GetPtr(1), reinterpret_cast<void*>(0x1000));
  EXPECT_EQ(SetBuffer(1, {1}), EFI_INVALID_PARAMETER);

  Pcd().SetSku(7);
  EXPECT_EQ(Pcd().Read.GetPtr(1), reinterpret_cast<void*>(0x2000));
  EXPECT_EQ(ValueOf(2), Hex("77"));
  EXPECT_OK(SetBuffer(3, Hex("aabbcc")));

  // This token does not list the SKU, and its default one is not the first.
  Pcd().SetSku(8);
  EXPECT_EQ(ValueOf(2), Hex("010203"));
  EXPECT_OK(SetBuffer(2, Hex("0809")));
  UINTN Size = 5;
  EXPECT_EQ(Pcd().Write.SetPtr(2, &Size, Bytes(Size).data()), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Size, 4U);

  Pcd().SetSku(99);
  EXPECT_EQ(Must(LocateProtocol<PCD_INFO_PROTOCOL>())->GetSku(), 0U);
  EXPECT_EQ(std::pair(ValueOf(2), ValueOf(3)), std::pair(Hex("0809"), Hex("0405")));
  Pcd().SetSku(7);
  EXPECT_EQ(std::pair(ValueOf(2), ValueOf(3)), std::pair(Hex("77"), Hex("aabbcc")));
  EXPECT_EQ(TakeDebugOutput(), "");
}

class VariablePcdTest : public PcdTest {
protected:
  VariablePcdTest() {
    StartWith(
        {.Tokens = {
             {.Type = EFI_PCD_TYPE_16, .Values = {{{0x11, 0x11}}}, .Variable = PcdVariable{u"V", SpaceA, 0}},
             {.Type = EFI_PCD_TYPE_8, .Values = {{{0x22}}}, .Variable = PcdVariable{u"V", SpaceA, 3}},
             {.Type = EFI_PCD_TYPE_8, .Values = {{{0x33}}}, .Variable = PcdVariable{u"V", SpaceA, 5}},
             {EFI_PCD_TYPE_PTR, {{{0x44}}}, 3, PCD_KIND_STRING, PcdVariable{u"V", SpaceA, 6}},
             {.Type = EFI_PCD_TYPE_8,
              .Values = {{{0x55}}},
              .Variable = PcdVariable{u"V", SpaceB, 9, 3, true}},
             {.Type = EFI_PCD_TYPE_8,
              .Values = {{{0x66}}},
              .Variable = PcdVariable{u"W", SpaceA, 9, 3, true}}}});
  }

  std::optional<Bytes> Stored() { return VariableData(u"V", SpaceA); }
};

TEST_F(VariablePcdTest, AVariableIsMadeOrGrownWithTheDefaultsOfItsOtherTokens) {
  EXPECT_OK(Pcd().Write.Set8(2, 0xAA));
  EXPECT_EQ(Stored(), Hex("1111 00 aa 00 33 44"));
  EXPECT_EQ(VariableAttributes(u"V", SpaceA), LastingAttributes);

  PutVariable(u"V", SpaceA, Hex("0102"), VolatileAttributes);
  EXPECT_OK(Pcd().Write.Set8(3, 0xBB));
  EXPECT_EQ(Stored(), Hex("0102 00 22 00 bb"));
  EXPECT_OK(Pcd().Write.Set16(1, 0xCCCC));
  EXPECT_EQ(Stored(), Hex("cccc 00 22 00 bb"));
  EXPECT_EQ(VariableAttributes(u"V", SpaceA), VolatileAttributes);
  ExpectNoLeaks();
}

TEST_F(VariablePcdTest, AValueComesFromItsVariableOrElseIsTheLastOneKnown) {
  PutVariable(u"V", SpaceA, Hex("01"));
  EXPECT_EQ(Pcd().Read.Get16(1), 0x1111);
  EXPECT_OK(SetBuffer(4, Hex("0708")));
  EXPECT_EQ(ValueOf(4), Hex("0708"));
  EXPECT_EQ(Pcd().Read.Get16(1), 0x1101);

  PutVariable(u"V", SpaceA, Hex("0203"));
  FailNth(Fault::VariableRead, 2);
  EXPECT_EQ(Pcd().Read.Get16(1), 0x1101);
  PutVariable(u"V", SpaceA, {});
  EXPECT_EQ(Pcd().Read.Get16(1), 0x1101);
}

TEST_F(VariablePcdTest, AFailedSetChangesNeitherTheVariableNorTheSize) {
  const Bytes Before = Hex("0102030405 06 07");
  EFI_STATUS Status = EFI_SUCCESS;
  const auto Reset = [&] {
    EXPECT_OK(SetBuffer(4, {7}));
    PutVariable(u"V", SpaceA, Before);
  };
  for (const Fault Kind : {Fault::VariableRead, Fault::VariableWrite, Fault::Allocation}) {
    ForEachFault(
        Kind, Reset, [&] { Status = SetBuffer(4, Hex("aabb")); },
        [&] {
          EXPECT_EQ(IsError(Status), FaultFired());
          EXPECT_EQ(Stored(), FaultFired() ? Before : Hex("0102030405 06 aabb"));
          EXPECT_EQ(ValueOf(4), FaultFired() ? Hex("07") : Hex("aabb"));
        });
  }
  ExpectNoLeaks();
}

TEST_F(VariablePcdTest, ReadOnlyVariablesAreLockedWhenTheLockArrivesEvenAfterARefusal) {
  static std::u16string Requests;
  static VARIABLE_WRITE_LOCK_PROTOCOL Lock{[](auto*, const CHAR16* Name, const EFI_GUID*) {
    Requests += Name;
    return Requests.size() == 1 ? EFI_ACCESS_DENIED : EFI_SUCCESS;
  }};
  Requests.clear();
  InstallStandIn(Lock);
  EXPECT_EQ(Requests, u"VW");
  EXPECT_EQ(TakeDebugOutput(), "\r\nASSERT_EFI_ERROR (Status = Access Denied)\r\n");
}

class CallbackPcdTest : public PcdTest {
protected:
  CallbackPcdTest() {
    Calls.clear();
    StartWith({.Tokens = {{EFI_PCD_TYPE_8, {{{1}}}},
                          {EFI_PCD_TYPE_8, {{{0, 0x10}}}, 0, PCD_KIND_VPD},
                          {.Type = EFI_PCD_TYPE_8, .Values = {{{3}}}, .Space = SpaceA, .NumberInSpace = 9}}});
  }

  template <char Letter>
  static void Note(const EFI_GUID* Space, UINTN Number, void*, UINTN Size) {
    Calls += std::string{Letter, Space != nullptr ? '.' : ':'} + std::to_string(Number) + "/" +
             std::to_string(Size) + " ";
  }

  static inline std::string Calls;
};

TEST_F(CallbackPcdTest, CallbacksRunOnceEachInOrderBeforeTheStoreAndMayChangeTheData) {
  const PCD_SET_CALLBACK AddOld = [](const EFI_GUID*, UINTN Number, void* Data, UINTN) {
    *static_cast<UINT8*>(Data) += Pcd().Read.Get8(Number);
  };
  for (const PCD_SET_CALLBACK Callback : {&Note<'a'>, AddOld, &Note<'b'>, &Note<'a'>}) {
    EXPECT_OK(Pcd().Tokens.CallbackOnSet(nullptr, 1, Callback));
  }
  EXPECT_OK(Pcd().Write.Set8(1, 10));
  EXPECT_EQ(Pcd().Read.Get8(1), 11);
  EXPECT_EQ(Calls, "a:1/1 b:1/1 ");

  EXPECT_OK(Pcd().Tokens.CancelCallback(nullptr, 1, Note<'a'>));
  EXPECT_EQ(Pcd().Tokens.CancelCallback(nullptr, 1, Note<'a'>), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Pcd().Tokens.CallbackOnSet(nullptr, 1, nullptr), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Pcd().Tokens.CallbackOnSet(nullptr, 0, AddOld), EFI_NOT_FOUND);
  EXPECT_EQ(Pcd().Tokens.CancelCallback(&SpaceA, 1, AddOld), EFI_NOT_FOUND);
}

TEST_F(CallbackPcdTest, SomeRefusedValuesAreHeardOfFirst) {
  EXPECT_OK(Pcd().Tokens.CallbackOnSet(nullptr, 1, Note<'a'>));
  EXPECT_OK(Pcd().Tokens.CallbackOnSet(nullptr, 2, Note<'b'>));
  EXPECT_OK(Pcd().Tokens.CallbackOnSet(&SpaceA, 9, Note<'c'>));
  EXPECT_EQ(Pcd().Write.Set16(1, 0), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Pcd().Write.Set8(2, 0), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Pcd().WriteByGuid.Set16(&SpaceA, 9, 0), EFI_INVALID_PARAMETER);
  EXPECT_OK(Pcd().WriteByGuid.Set8(&SpaceA, 9, 0));
  EXPECT_EQ(Calls, "b:2/1 c.9/2 c.9/1 ");
}

TEST_F(CallbackPcdTest, TheWalkSurvivesCallbacksThatCancelAndRegister) {
  static const PCD_SET_CALLBACK Meddler = [](const EFI_GUID*, UINTN, void*, UINTN) {
    EXPECT_OK(Pcd().Tokens.CancelCallback(nullptr, 1, Meddler));
    EXPECT_OK(Pcd().Tokens.CancelCallback(nullptr, 1, Note<'a'>));
    EXPECT_OK(Pcd().Tokens.CallbackOnSet(nullptr, 1, Meddler));
  };
  for (const PCD_SET_CALLBACK Callback : {Meddler, &Note<'a'>, &Note<'b'>}) {
    EXPECT_OK(Pcd().Tokens.CallbackOnSet(nullptr, 1, Callback));
  }
  EXPECT_OK(Pcd().Write.Set8(1, 0));
  EXPECT_EQ(Calls, "b:1/1 ");
}

}  // namespace
