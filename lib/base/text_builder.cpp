#include "base/text_builder.h"

#include "base/arithmetic.h"

TextBuilder& TextBuilder::Append(std::u16string_view Text) {
  if (!IsError(mStatus) && !Text.empty()) {
    mStatus = mText.Append(Text);
  }
  return *this;
}

TextBuilder& TextBuilder::Append(CHAR16 Character, UINTN Count) {
  if (!IsError(mStatus)) {
    mStatus = mText.Resize(CheckedAdd(size(), Count).value_or(SIZE_MAX), Character);
  }
  return *this;
}

TextBuilder& TextBuilder::FormatV(std::u16string_view Format, FormatArgs Arguments) {
  // Formatting apart from the text lets an argument be a view of the text itself.
  std::array<CHAR16, 128> Short;
  const UINTN Length = StrFormatV(Short, Format, Arguments);
  if (Length + 1 < Short.size()) {
    return Append({Short.data(), Length});
  }

  String Long;
  if (!IsError(mStatus)) {
    mStatus = Long.Resize(StrFormatLength(Format, Arguments));
  }
  if (!IsError(mStatus)) {
    StrFormatV({Long.data(), Long.size() + 1}, Format, Arguments);
  }
  return Append(Long);
}

TextBuilder& TextBuilder::Reserve(UINTN Length) {
  if (!IsError(mStatus)) {
    mStatus = mText.Reserve(Length);
  }
  return *this;
}

Result<String> TextBuilder::Finish() {
  String Text = std::move(mText);
  TRY(std::exchange(mStatus, EFI_SUCCESS));
  return Text;
}

Result<String> AppendFormatToPoolStringV(std::u16string_view Front, std::u16string_view Format,
                                         FormatArgs Arguments) {
  return TextBuilder().Append(Front).FormatV(Format, Arguments).Finish();
}
