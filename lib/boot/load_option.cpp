#include "boot/load_option.h"

Result<LOAD_OPTION_RECORD> EfiBootManagerMakeLoadOption(UINTN OptionNumber, LOAD_OPTION_TYPE OptionType,
                                                        UINT32 Attributes, std::u16string_view Description,
                                                        DevicePathView FilePath, ByteSpan OptionalData) {
  if (!IsLoadOptionType(OptionType)) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  LOAD_OPTION_RECORD Option;
  Option.OptionNumber = OptionNumber;
  Option.OptionType = OptionType;
  Option.Attributes = Attributes;
  Option.Description = TRY(String::Copy(Description));
  Option.FilePath = TRY(CloneDevicePath(FilePath));
  Option.OptionalData = TRY(Buffer::CopyOf(OptionalData));
  return Option;
}

bool IsSameLoadOption(const LOAD_OPTION_RECORD& First, const LOAD_OPTION_RECORD& Second) {
  return First.OptionType == Second.OptionType && First.Attributes == Second.Attributes &&
         First.Description == Second.Description && First.FilePath == Second.FilePath &&
         SameBytes(First.OptionalData, Second.OptionalData);
}

const LOAD_OPTION_RECORD* EfiBootManagerFindLoadOption(const LOAD_OPTION_RECORD& Key,
                                                       std::span<const LOAD_OPTION_RECORD> Options) {
  return FindIf(Options, [&](const LOAD_OPTION_RECORD& Option) { return IsSameLoadOption(Key, Option); });
}

bool BmIsAutoCreatedOption(const LOAD_OPTION_RECORD& Option) {
  return SameBytes(Option.OptionalData, BytesOf(gAutoCreatedBootOptionGuid));
}

bool IsLegacyOption(const LOAD_OPTION_RECORD& Option) {
  return Option.FilePath.View().FirstNode().Kind() == DevicePathKind{BBS_DEVICE_PATH, BBS_BBS_DP};
}
