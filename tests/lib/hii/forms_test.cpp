/*
 * Checks form packages from their bytes up to their life in the package database. Op-codes are
 * built at run time into a buffer or at compile time into an array, and are compared with
 * written-out hex. Other tests publish a package, replace the op-codes between two labels and
 * print the outcome as a short outline. The fixture owns the published list, and updates go
 * through its handle. Damaged lengths, short op-codes and failed allocations are tried as well.
 */
#include "hii/form_set.h"
#include "hii/form_update.h"
#include "hii/static_form.h"
#include "hii/string_package.h"
#include "hii/strings.h"
#include "support/hex.h"
#include "support/machine_test.h"

namespace {

constexpr EFI_GUID SetGuid = "11111111-1111-1111-1111-111111111111"_guid;
constexpr EFI_GUID ClassGuid = "22222222-2222-2222-2222-222222222222"_guid;
const std::string Set(32, '1');
const std::string Extension = "35170b0f a087 9341 b266538c38af48ce";

namespace Msg {
MESSAGE_TABLE;
MESSAGE(Name, 2, u"A name");
}  // namespace Msg

constexpr auto Strings = StringPackages<EnglishOnly, Msg::Table>();

constexpr StringId Title{2};
constexpr IfrQuestion Question{0x1234, StringId(5), StringId(6), EFI_IFR_FLAG_CALLBACK, 0x1000, 0x0203};
// The question's fields as they stand in an op-code, low byte first: prompt, help, question id,
// the two storage numbers, and flags. The order differs from that of the initializer above.
const std::string Asked = "0500 0600 3412 0010 0302 04";

constexpr auto TwoForms = FormPackage([] {
  using namespace ifr;
  return FormSet({SetGuid, Title, Title, ClassGuid},
                 {Form(1, Title, {Region(1), Label(7)}), Form(2, Title, Region(1, 9))});
});

class FormsTest : public MachineTest {
protected:
  FormsTest() { EXPECT_OK(HiiServicesConstructor(gImageHandle, gST)); }

  void Publish(ByteSpan Forms = TwoForms) { mPackages = Must(HiiPublishPackages(SetGuid, nullptr, {Forms})); }

  // The new content is a single subtitle whose prompt number marks it, so an update with 10
  // appears in the outline as s10.
  EFI_STATUS Update(const FormRegion& Region, UINT16 Prompt) {
    HII_OPCODE_BUFFER Body;
    HiiAppendSubtitleOpCode(Body, StringId(Prompt));
    return HiiUpdateFormBetweenLabels(mPackages.Handle(), Region, Body);
  }

  // Forms, labels and subtitles of the first form package, as the database has them now.
  std::string Outline() {
    const Buffer List = Must(HiiExportPackageList(mPackages.Handle()));
    std::string Text;
    OpCodeSequence OpCodes;
    for (const PackageView Package : Must(PackageListView::Parse(List)).Packages) {
      if (Package.Type() == EFI_HII_PACKAGE_FORMS) {
        OpCodes = Package.OpCodes();
        // Stopping at the first form package keeps the forms of a second one out of the outline.
        break;
      }
    }
    for (const OpCodeView OpCode : OpCodes) {
      if (const auto Form = OpCode.As<EFI_IFR_FORM>()) {
        Text += " F" + std::to_string(+Form->FormId);
      } else if (const auto Label = OpCode.As<IFR_LABEL>()) {
        Text += Label->Number == EndOfRegionLabel ? " end" : " L" + std::to_string(+Label->Number);
      } else if (OpCode.Is<EFI_IFR_SUBTITLE>()) {
        Text += " s" + std::to_string(+OpCode.Statement().Prompt);
      }
    }
    return Text;
  }

  HiiPackageList mPackages;
};

TEST_F(FormsTest, EveryBuilderWritesItsOpCode) {
  HII_OPCODE_BUFFER Options;
  // Flags and value are both trimmed: of 0xFF only 0x30 is left, and the 16-bit type keeps the low
  // two bytes of 0xAABBCCDD, written as ddcc.
  HiiAppendOneOfOptionOpCode(Options, Title, 0xFF, EFI_IFR_TYPE_NUM_SIZE_16, 0xAABBCCDD);
  const std::string Option = "09 08 0200 30 01 ddcc";
  HII_OPCODE_BUFFER Built;
  Bytes Expected;
  // Expected grows with each call and is compared with the whole buffer, so a builder that
  // disturbs earlier op-codes is caught too.
  const auto Gains = [&](const std::string& Digits) {
    std::ranges::copy(Hex(Digits), std::back_inserter(Expected));
    EXPECT_EQ(Copied(Must(Built.Bytes())), Expected) << Digits;
  };

  // The second byte holds the length in its low seven bits and the scope flag in the top one: 0x87
  // is a 7-byte op-code that opens a scope.
  HiiAppendSubtitleOpCode(Built, Title, StringId(3), EFI_IFR_FLAGS_HORIZONTAL, true);
  Gains("02 87 0200 0300 01");
  HiiAppendGuidOpCode(Built, SetGuid, Hex("aabb"));
  Gains("5f 14" + Set + "aabb");
  HiiAppendActionOpCode(Built, Question, Title);
  Gains("0c 0f" + Asked + "0200");
  HiiAppendGotoOpCode(Built, Question, 9);
  Gains("0f 0f" + Asked + "0900");
  // The op-code is only as long as its last given target needs: 17 bytes for a question, 33 for a
  // form set, 35 for a device path. Targets before that one are filled with zeros, because the
  // fields have fixed places.
  HiiAppendGotoTargetOpCode(Built, Question, {.Question = 8});
  Gains("0f 11" + Asked + "0000 0800");
  HiiAppendGotoTargetOpCode(Built, Question, {.FormSet = SetGuid});
  Gains("0f 21" + Asked + "0000 0000" + Set);
  HiiAppendGotoTargetOpCode(Built, Question, {.DevicePath = Title});
  Gains("0f 23" + Asked + "0000 0000" + std::string(32, '0') + "0200");
  HiiAppendCheckBoxOpCode(Built, Question, EFI_IFR_CHECKBOX_DEFAULT);
  Gains("06 0e" + Asked + "01");
  // The size bits in 0x11 select two-byte limits, so the three limits take six bytes. Because
  // options follow, the op-code opens a scope, which 2902 closes.
  HiiAppendNumericOpCode(Built, Question, 0x11, {1, 0xFFFF, 2}, &Options);
  Gains("07 94" + Asked + "11 0100 ffff 0200" + Option + "2902");
  HiiAppendStringOpCode(Built, Question, 6, 75, 0xFF);
  Gains("1c 10" + Asked + "06 4b 01");
  // A one-of has no limits to give, yet their room is kept: three zero fields of four bytes, hence
  // 24 digits.
  HiiAppendOneOfOpCode(Built, Question, EFI_IFR_NUMERIC_SIZE_4, Options);
  Gains("05 9a" + Asked + "02" + std::string(24, '0') + Option + "2902");
  HiiAppendOrderedListOpCode(Built, Question, 100, Options, 1);
  Gains("23 8f" + Asked + "64 01" + Option + "2902");

  ExpectAssertion([&] { HiiAppendActionOpCode(Built, {.Flags = EFI_IFR_FLAG_OPTIONS_ONLY}); });
}

TEST_F(FormsTest, AStaticFormNestsItsScopesAndConditions) {
  constexpr auto Package = FormPackage([] {
    using namespace ifr;
    return OpCodes{VarStore({1, SetGuid, u"Ab", 608}), SubClass(3), Banner(Title, 4, IFR_BANNER_ALIGN_RIGHT),
                   SuppressIf(Always(), Action({.Id = 9})),
                   SuppressIf(Equals(1, 2) || Equals(3, 4), TextField(Question, 7, 15))};
  });
  // The leading count 0x8b covers the whole array, itself included, and the package's own length
  // 0x87 is four less. Conditions are written with operands first: two equalities, then the
  // operator 1602, inside a scope that the first equality opens. Of the closing pairs 2902 2902,
  // the first ends the question and the second its suppression.
  EXPECT_EQ(Copied(Package),
            Hex("8b000000 87000002 24 19" + Set + "0100 6002 416200  5f 15" + Extension + "04 0300  5f 18" +
                Extension + "01 0200 0400 02" + "0a82 4602 0c8f 0000 0000 0900 0000 ffff 00 0000 2902 2902" +
                "0a82 1286 0100 0200 1206 0300 0400 1602 2902 1c90" + Asked + "070f00 2902 2902"));
}

TEST_F(FormsTest, AnUpdateReplacesOrInsertsInTheChosenFormOnly) {
  Publish();
  EXPECT_OK(Update({&SetGuid, 1, 1}, 10));
  // The region runs up to the end label, so the second update removes s10 and leaves s11 in its
  // place.
  EXPECT_OK(Update({&SetGuid, 1, 1}, 11));
  // Without an end label nothing is removed and the content goes right behind the start label, so
  // the later 21 stands before 20.
  EXPECT_OK(Update({nullptr, 2, 1, std::nullopt}, 20));
  EXPECT_OK(Update({nullptr, 2, 1, std::nullopt}, 21));
  const std::string Updated = " F1 L1 s11 end L7 F2 L1 s21 s20 L9";
  EXPECT_EQ(Outline(), Updated);

  for (const FormRegion& Missing :
       {FormRegion{&ClassGuid, 1, 1}, {&SetGuid, 3, 1}, {&SetGuid, 1, 9}, {&SetGuid, 2, 1}}) {
    EXPECT_EQ(Update(Missing, 30), EFI_NOT_FOUND);
  }
  EXPECT_EQ(Outline(), Updated);

  // The end label is also found beyond the chosen form. Label 9 is in form 2, so all from label 7
  // up to it goes, the start of form 2 included.
  EXPECT_OK(Update({&SetGuid, 1, 7, 9}, 40));
  EXPECT_EQ(Outline(), " F1 L1 s11 end L7 s40 L9");
}

// The update hands the database the form packages alone, which replaces those and keeps the rest.
TEST_F(FormsTest, AnUpdateKeepsTheStringsAsSetAndTheOtherFormPackagesAsTheyWere) {
  constexpr auto Other = FormPackage([] {
    using namespace ifr;
    return FormSet({ClassGuid, Title, Title, ClassGuid}, {Form(5, Title, {Label(1)})});
  });
  mPackages = Must(HiiPublishPackages(SetGuid, nullptr, {TwoForms, Strings, Other}));
  EXPECT_EQ(Must(HiiUpdateString(mPackages.Handle(), Title, u"Renamed")), Title);
  EXPECT_OK(Update({&SetGuid, 1, 1}, 10));

  EXPECT_EQ(Outline(), " F1 L1 s10 end L7 F2 L1 L9");
  EXPECT_EQ(Must(HiiFetchString(mPackages.Handle(), Title)), u"Renamed");
  const Buffer List = Must(HiiExportPackageList(mPackages.Handle()));
  UINTN Forms = 0;
  for (const PackageView Package : Must(PackageListView::Parse(List)).Packages) {
    // The count rises for form packages only, and the second is the one published as Other. The
    // array's leading four-byte count is skipped, since the database holds the bare package.
    if (Package.Type() == EFI_HII_PACKAGE_FORMS && ++Forms == 2) {
      EXPECT_EQ(Bytes(Package.Bytes().begin(), Package.Bytes().end()),
                Bytes(Other.begin() + sizeof(UINT32), Other.end()));
    }
  }
  EXPECT_EQ(Forms, 2);
}

TEST_F(FormsTest, AnUpdateWithoutMemoryFailsAndChangesNothing) {
  EFI_STATUS Status = EFI_SUCCESS;
  const auto UpdateWithOptions = [&] {
    HII_OPCODE_BUFFER Options;
    HII_OPCODE_BUFFER Body;
    HiiAppendSubtitleOpCode(Options, Title);
    HiiAppendOneOfOpCode(Body, Question, 0, Options);
    // The append calls report nothing, so an allocation that failed in one of them has to come out
    // here as the status of the update.
    Status = HiiUpdateFormBetweenLabels(mPackages.Handle(), {&SetGuid, 1, 1}, Body);
  };
  ForEachFault(
      Fault::Allocation, [&] { Publish(); }, UpdateWithOptions,
      [&] {
        EXPECT_EQ(Status, FaultFired() ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS);
        EXPECT_EQ(Outline(), FaultFired() ? " F1 L1 end L7 F2 L1 L9" : " F1 L1 s2 end L7 F2 L1 L9");
        // The list is dropped within the check, so that leaks are counted with nothing published
        // and the next round starts afresh.
        mPackages = {};
        ExpectNoLeaks();
      });
}

TEST_F(FormsTest, ImpossibleLengthsEndAWalkWithNothingFound) {
  for (const UINT8 Length : Hex("00 01 7f")) {
    auto Damaged = TwoForms;
    // The last byte is the length of the final end op-code. 0 and 1 are less than its two-byte
    // header, and 0x7f runs past the package.
    Damaged.back() = Length;
    Publish(Damaged);
    EXPECT_EQ(StatusOf(HiiCollectFormSetOpCodes(mPackages.Handle())), EFI_NOT_FOUND);
    EXPECT_EQ(Update({&SetGuid, 1, 1}, 10), EFI_NOT_FOUND);
  }
  for (const char* Rest :
       {"18000000 000000df", "18000000 050000df", "19000000 040000df", "13000000 040000df"}) {
    EXPECT_EQ(StatusOf(PackageListView::Parse(Hex(Set + Rest))), EFI_INVALID_PARAMETER) << Rest;
  }
}

TEST_F(FormsTest, AShortOpCodeGivesNoFieldsBeyondItsEnd) {
  // The 18 bytes end after the second two-byte limit, so the step is missing and must read as
  // zero.
  const Bytes Numeric = Hex("07 12" + Asked + "01 0100 0200");
  const NumericLimits Limits = OpCodeView(Numeric).Limits();
  EXPECT_EQ(std::tuple(Limits.Minimum, Limits.Maximum, Limits.Step), std::tuple(1, 2, 0));
  // A label needs 21 bytes, and this one stops at 19, before its number. The next has the full
  // length but another GUID.
  EXPECT_FALSE(OpCodeView(Hex("5f 13" + Extension + "00")).Is<IFR_LABEL>());
  EXPECT_FALSE(OpCodeView(Hex("5f 15" + Set + "00 0100")).Is<IFR_LABEL>());
  // The low bits of the flags promise three class GUIDs, but the op-code ends at 23 bytes, before
  // the first of them.
  EXPECT_FALSE(OpCodeView(Hex("0e 17" + Set + "0200 0200 03")).IsFormSetOfClass(EFI_GUID{}));
}

TEST_F(FormsTest, APublishedFormSetIsFoundByItsGuidAndClassUntilItIsReplaced) {
  // The check below expects this very address from the handle, so the object has to outlive the
  // published form set, which static storage ensures.
  static constexpr EFI_HII_CONFIG_ACCESS_PROTOCOL Access{ExtractNoConfig, RouteNoConfig};
  PublishedFormSet FormSet =
      Must(PublishedFormSet::Publish(SetGuid, &Access, ClassGuid, {TwoForms, TwoForms}));
  Publish();
  EXPECT_EQ(Must(ProtocolOn<EFI_HII_CONFIG_ACCESS_PROTOCOL>(FormSet.DriverHandle())), &Access);
  EXPECT_EQ(Copied(Must(DevicePathOfHandle(FormSet.DriverHandle())).Bytes()),
            Hex("0104 1400" + Set + "7fff 0400"));
  // Without a GUID both lists count, the form set's and the fixture's. Asking for ClassGuid leaves
  // the form set's alone.
  EXPECT_EQ(Must(HiiCollectPackageListHandles()).size(), 2U);
  EXPECT_EQ(Must(HiiCollectPackageListHandles(&ClassGuid)).back(), FormSet.HiiHandle());
  {
    const Buffer Collected = Must(HiiCollectFormSetOpCodes(FormSet.HiiHandle()));
    EXPECT_EQ(std::ranges::count_if(Must(OpCodeSequence::Parse(Collected)),
                                    [](OpCodeView OpCode) { return OpCode.IsFormSetOfClass(ClassGuid); }),
              2);
  }

  // Assigning an empty object withdraws the packages, after which the same search finds nothing.
  FormSet = {};
  EXPECT_EQ(StatusOf(HiiCollectPackageListHandles(&ClassGuid)), EFI_NOT_FOUND);
  mPackages = {};
  ExpectNoLeaks();
}

}  // namespace
