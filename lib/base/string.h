// Text that owns its pool memory and always has a terminator behind it. Take `std::u16string_view` as a
// parameter and return `Result<String>`. A failed change leaves the text as it was.
#pragma once

#include <initializer_list>

#include "base/text_view.h"
#include "base/vector.h"

template <typename Char>
class BasicString {
public:
  using Text = std::basic_string_view<Char>;

  constexpr BasicString() = default;

  static Result<BasicString> Copy(Text Source);
  static Result<BasicString> Copy(PackedText Source)
    requires std::same_as<Char, CHAR16>;
  static Result<BasicString> Join(std::initializer_list<Text> Pieces);

  // Takes over a terminated pool string that the firmware allocated. Null gives the empty text.
  static BasicString Adopt(Char* Source);

  // Hands the text over to a caller that will free it. Only an empty one may need memory for that.
  Result<Char*> Release();

  UINTN size() const { return mChars.empty() ? 0 : mChars.size() - 1; }
  bool empty() const { return size() == 0; }
  Char* data() { return mChars.data(); }
  const Char* data() const { return c_str(); }
  const Char* c_str() const { return View().c_str(); }
  Char* begin() { return data(); }
  Char* end() { return data() + size(); }
  const Char* begin() const { return c_str(); }
  const Char* end() const { return c_str() + size(); }
  Char& operator[](UINTN Index) { return mChars[Index]; }
  Char operator[](UINTN Index) const { return View()[Index]; }
  Char front() const { return View().front(); }
  Char back() const { return View().back(); }

  BasicZStringView<Char> View() const {
    return mChars.empty() ? BasicZStringView<Char>() : BasicZStringView<Char>(mChars.data(), size());
  }
  operator BasicZStringView<Char>() const { return View(); }

  friend bool operator==(const BasicString& Left, Text Right) { return Text(Left.View()) == Right; }
  friend bool operator==(const BasicString& Left, const BasicString& Right) {
    return Left == Text(Right.View());
  }

  // Source may be a part of this text.
  EFI_STATUS Replace(UINTN Index, UINTN Count, Text Source);
  EFI_STATUS Assign(Text Source) { return Replace(0, size(), Source); }
  EFI_STATUS Insert(UINTN Index, Text Source) { return Replace(Index, 0, Source); }
  EFI_STATUS Append(Text Source) { return Replace(size(), 0, Source); }
  EFI_STATUS Append(Char Character) { return Append(Text(&Character, 1)); }

  EFI_STATUS Reserve(UINTN Length);
  EFI_STATUS Resize(UINTN Length, Char Fill = 0);
  // For characters that the caller is about to write: those added are left as the memory held them.
  EFI_STATUS ResizeForOverwrite(UINTN Length);

  // Removes what there is of Count characters from Index on.
  void Erase(UINTN Index, UINTN Count = 1);
  void Truncate(UINTN Length) { Erase(Length, SIZE_MAX); }
  void Clear() { Truncate(0); }

  // For after firmware has written into data(): the text ends at its first terminator.
  void TruncateAtTerminator() { Truncate(View().find(Char{0})); }

private:
  Vector<Char> mChars;  // empty, or the text and its terminator
};

extern template class BasicString<CHAR16>;
extern template class BasicString<CHAR8>;

using String = BasicString<CHAR16>;
using AsciiString = BasicString<CHAR8>;

Result<String> Widen(std::string_view Text);

// Keeps the low byte of each character.
Result<AsciiString> Narrow(std::u16string_view Text);

inline EFI_STATUS StrPrependGrow(String& Destination, std::u16string_view Source) {
  return Destination.Insert(0, Source);
}
