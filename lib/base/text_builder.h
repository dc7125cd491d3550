// Builds a text piece by piece. It remembers its first failure, so that ten appends need one check.
#pragma once

#include "base/format.h"

class TextBuilder {
public:
  TextBuilder& Append(std::u16string_view Text);
  TextBuilder& Append(CHAR16 Character, UINTN Count = 1);
  TextBuilder& FormatV(std::u16string_view Format, FormatArgs Arguments);

  // Makes room for a text of Length characters in all, so that one whose length is known grows in one step.
  TextBuilder& Reserve(UINTN Length);

  template <typename... Types>
  TextBuilder& Format(std::u16string_view Text, const Types&... Arguments) {
    return FormatV(Text, {Arguments...});
  }

  // The text so far, which stops short after a failure.
  ZStringView View() const { return mText; }
  UINTN size() const { return mText.size(); }
  bool empty() const { return mText.empty(); }
  void Truncate(UINTN Length) { mText.Truncate(Length); }

  EFI_STATUS Status() const { return mStatus; }

  // Gives the text away, and leaves the builder as new.
  Result<String> Finish();

private:
  String mText;
  EFI_STATUS mStatus = EFI_SUCCESS;
};

// A new text: Front, then the formatted text.
Result<String> AppendFormatToPoolStringV(std::u16string_view Front, std::u16string_view Format,
                                         FormatArgs Arguments);

template <typename... Types>
Result<String> AppendFormatToPoolString(std::u16string_view Front, std::u16string_view Format,
                                        const Types&... Arguments) {
  return AppendFormatToPoolStringV(Front, Format, {Arguments...});
}

template <typename... Types>
Result<String> FormatString(std::u16string_view Format, const Types&... Arguments) {
  return AppendFormatToPoolStringV({}, Format, {Arguments...});
}
