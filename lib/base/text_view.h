// Views of text beyond std::u16string_view: one that firmware can take, and one over unaligned bytes.
#pragma once

#include <algorithm>
#include <string_view>

#include "base/memory.h"

// A view that a terminator is known to follow. Take one only to hand the text on to firmware.
template <typename Char>
class BasicZStringView : public std::basic_string_view<Char> {
  using Base = std::basic_string_view<Char>;

public:
  constexpr BasicZStringView() : Base(&Terminator, 0) {}

  // A null pointer is the empty text.
  constexpr BasicZStringView(const Char* Text) : Base(Text != nullptr ? Text : &Terminator) {}

  // Text[Length] must be the terminator.
  constexpr BasicZStringView(const Char* Text, UINTN Length) : Base(Text, Length) {}

  constexpr const Char* c_str() const { return this->data(); }
  ByteSpan BytesWithTerminator() const { return BytesAt(c_str(), (this->size() + 1) * sizeof(Char)); }

  // What follows the first Count characters.
  constexpr BasicZStringView After(UINTN Count) const {
    Count = std::min(Count, this->size());
    return {c_str() + Count, this->size() - Count};
  }

private:
  using Base::remove_suffix;

  static constexpr Char Terminator = 0;
};

using ZStringView = BasicZStringView<CHAR16>;
using AsciiZStringView = BasicZStringView<CHAR8>;

// The text in a field of fixed size: up to its terminator, or the whole field if there is none.
constexpr std::u16string_view TextIn(std::span<const CHAR16> Field) {
  const std::u16string_view Whole(Field.data(), Field.size());
  return Whole.substr(0, Whole.find(u'\0'));
}

constexpr std::string_view TextIn(std::span<const CHAR8> Field) {
  const std::string_view Whole(Field.data(), Field.size());
  return Whole.substr(0, Whole.find('\0'));
}

inline std::string_view AsciiTextIn(ByteSpan Field) {
  return TextIn(std::span(reinterpret_cast<const CHAR8*>(Field.data()), Field.size()));
}

// UCS-2 text inside a packed format, where it may lie at an odd address. It can be printed as it is;
// `String::Copy` makes ordinary text of it.
class PackedText {
public:
  constexpr PackedText() = default;

  // Up to the terminator, or every whole character if there is none.
  static PackedText In(ByteSpan Field) {
    PackedText Text(Field);
    UINTN Length = 0;
    while (Length < Text.size() && Text[Length] != 0) {
      ++Length;
    }
    return PackedText(Field.first(Length * sizeof(CHAR16)));
  }

  UINTN size() const { return mBytes.size() / sizeof(CHAR16); }
  bool empty() const { return mBytes.empty(); }
  CHAR16 operator[](UINTN Index) const { return LoadUnaligned<CHAR16>(&mBytes[Index * sizeof(CHAR16)]); }
  ByteSpan Bytes() const { return mBytes; }

  friend bool operator==(PackedText Left, std::u16string_view Right) {
    return SameBytes(Left.mBytes, BytesOf(Right));
  }

private:
  explicit PackedText(ByteSpan Bytes) : mBytes(Bytes) {}

  ByteSpan mBytes;
};
