// A list of hand-off blocks of the test's own, in place of the platform's.
#pragma once

#include "base/arithmetic.h"
#include "support/machine_test.h"
#include "uefi/hob.h"

// `Machine().Attach<TestHobList>(Name, Data)`: the hand-off table, one GUID block and the end.
class TestHobList : public host::Device {
public:
  TestHobList(host::Machine& Owner, const EFI_GUID& Name, ByteSpan Contents)
      : mWords(DivideRoundingUp(sizeof(Front) + Contents.size(), sizeof(UINT64)) + 1) {
    const auto Length = static_cast<UINT16>(BytesOf(mWords).size() - sizeof(Front::HandOff) - sizeof(UINT64));
    Head() = {.HandOff = {.Header = {EFI_HOB_TYPE_HANDOFF, sizeof(Front::HandOff)},
                          .EfiEndOfHobList = reinterpret_cast<UINTN>(&mWords.back())},
              .Block = {{EFI_HOB_TYPE_GUID_EXTENSION, Length}, Name}};
    CopyBytes(Data(), Contents);
    StoreUnaligned(&mWords.back(), EFI_HOB_GENERIC_HEADER{EFI_HOB_TYPE_END_OF_HOB_LIST, sizeof(UINT64)});
    EXPECT_OK(Owner.Boot().InstallConfigurationTable(&EFI_HOB_LIST_GUID, mWords.data()));
  }

  struct Front {
    EFI_HOB_HANDOFF_INFO_TABLE HandOff;
    EFI_HOB_GUID_TYPE Block;
  };

  Front& Head() { return *reinterpret_cast<Front*>(mWords.data()); }
  MutableByteSpan Data() { return MutableBytesOf(mWords).subspan(sizeof(Front)); }

private:
  std::vector<UINT64> mWords;
};
