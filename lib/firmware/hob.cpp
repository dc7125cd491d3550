#include "firmware/hob.h"

#include "base/assert.h"
#include "base/byte_reader.h"
#include "base/services.h"

namespace {

constinit EFI_HOB_HANDOFF_INFO_TABLE* gHobList = nullptr;

}  // namespace

EFI_STATUS HobListConstructor(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const Result<void*> Table = FindConfigurationTableByGuid(EFI_HOB_LIST_GUID);
  ASSERT_EFI_ERROR(StatusOf(Table));
  gHobList = static_cast<EFI_HOB_HANDOFF_INFO_TABLE*>(OrEmpty(Table));
  ASSERT(gHobList != nullptr);
  return StatusOf(Table);
}

// A list that does not say where it ends is bounded by its end block alone.
MutableByteSpan HobListOf() {
  ASSERT(gHobList != nullptr);
  const auto Start = reinterpret_cast<UINTN>(gHobList);
  const bool HasBound = gHobList->Header.HobType == EFI_HOB_TYPE_HANDOFF &&
                        gHobList->Header.HobLength >= sizeof(*gHobList) && gHobList->EfiEndOfHobList > Start;
  return MutableBytesAt(gHobList, HasBound ? gHobList->EfiEndOfHobList - Start : UINT32_MAX);
}

EFI_BOOT_MODE GetBootModeFromHobList() {
  ASSERT(gHobList != nullptr);
  return gHobList->BootMode;
}

std::optional<Hob> GetNextHobOfType(UINT16 Type, MutableByteSpan HobStart) {
  while (const auto Header = ReadAt<EFI_HOB_GENERIC_HEADER>(HobStart)) {
    if (Header->HobType == EFI_HOB_TYPE_END_OF_HOB_LIST || Header->HobLength < sizeof(*Header) ||
        Header->HobLength > HobStart.size()) {
      break;
    }
    const Hob Block{HobStart.first(Header->HobLength), HobStart.subspan(Header->HobLength)};
    if (Header->HobType == Type) {
      return Block;
    }
    HobStart = Block.Rest;
  }
  return std::nullopt;
}

std::optional<Hob> GetNextGuidHobFrom(const EFI_GUID& Guid, MutableByteSpan HobStart) {
  while (const auto Block = GetNextHobOfType(EFI_HOB_TYPE_GUID_EXTENSION, HobStart)) {
    if (ReadAt<EFI_GUID>(Block->Bytes, offsetof(EFI_HOB_GUID_TYPE, Name)) == Guid) {
      return Block;
    }
    HobStart = Block->Rest;
  }
  return std::nullopt;
}
