#include "shell/commands/file/clock.h"

#include "base/services.h"
#include "base/text.h"

namespace shell::file {

Result<EFI_TIME> ReadClock(const Invocation& Call) {
  EFI_TIME Now{};
  if (const EFI_STATUS Status = gRT->GetTime(&Now, nullptr); IsError(Status)) {
    return Call.Fail(SHELL_DEVICE_ERROR, Msg::FirmwareCallFailed, u"gRT->GetTime", Status);
  }
  return Now;
}

Result<ClockFields> ReadClockFields(std::u16string_view Text, CHAR16 Separator, UINTN MostFields) {
  const UINTN Count = std::ranges::count(Text, Separator) + 1;
  if (Count < 2 || Count > MostFields || Text.starts_with(Separator)) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  ClockFields Fields;
  for (std::optional<UINT16>& Field : Fields) {
    if (const std::u16string_view Digits = TakeUntil(Text, Separator); !Digits.empty()) {
      const UINT64 Value = ParseDigits(Digits, 10).value_or(UINT64_MAX);
      if (Value > UINT16_MAX) {
        return Failure(EFI_INVALID_PARAMETER);
      }
      Field = static_cast<UINT16>(Value);
    }
  }
  return Fields;
}

Result<UINT8> ByteField(std::optional<UINT16> Field) {
  if (!Field || *Field > UINT8_MAX) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return static_cast<UINT8>(*Field);
}

bool NamesLocalTime(std::u16string_view Text) { return StartsWithIgnoreCase(u"_local", Text); }

}  // namespace shell::file
