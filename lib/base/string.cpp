#include "base/string.h"

#include "base/arithmetic.h"

namespace {

template <typename To, typename From>
Result<BasicString<To>> Convert(std::basic_string_view<From> Text) {
  BasicString<To> Converted;
  TRY(Converted.Resize(Text.size()));
  std::ranges::transform(Text, Converted.begin(), [](From Character) { return static_cast<To>(Character); });
  return Converted;
}

}  // namespace

template <typename Char>
Result<BasicString<Char>> BasicString<Char>::Copy(Text Source) {
  return Join({Source});
}

template <typename Char>
Result<BasicString<Char>> BasicString<Char>::Copy(PackedText Source)
  requires std::same_as<Char, CHAR16>
{
  BasicString Made;
  TRY(Made.Resize(Source.size()));
  CopyBytes(MutableBytesOf(Made), Source.Bytes());
  return Made;
}

template <typename Char>
Result<BasicString<Char>> BasicString<Char>::Join(std::initializer_list<Text> Pieces) {
  UINTN Length = 0;
  for (const Text Piece : Pieces) {
    Length += Piece.size();
  }
  BasicString Made;
  TRY(Made.Reserve(Length));
  for (const Text Piece : Pieces) {
    TRY(Made.Append(Piece));
  }
  return Made;
}

template <typename Char>
BasicString<Char> BasicString<Char>::Adopt(Char* Source) {
  BasicString Made;
  if (Source != nullptr) {
    Made.mChars = Vector<Char>::Adopt(Source, Text(Source).size() + 1);
  }
  return Made;
}

template <typename Char>
Result<Char*> BasicString<Char>::Release() {
  TRY(Reserve(size()));
  return mChars.Release();
}

template <typename Char>
EFI_STATUS BasicString<Char>::Reserve(UINTN Length) {
  TRY(mChars.Reserve(CheckedAdd(Length, 1).value_or(SIZE_MAX)));
  return mChars.empty() ? mChars.Append(0) : EFI_SUCCESS;
}

template <typename Char>
EFI_STATUS BasicString<Char>::Replace(UINTN Index, UINTN Count, Text Source) {
  if (mChars.empty()) {
    TRY(Reserve(Source.size()));
  }
  if (Index > size()) {
    detail::VectorStorage::ReportBadIndex();
    return EFI_INVALID_PARAMETER;
  }
  Count = std::min(Count, size() - Index);
  // Most texts are assigned or appended to in the room that they have, and then nothing follows the change
  // but the terminator.
  if (Index + Count == size() && Index + Source.size() < mChars.capacity()) {
    const UINTN Length = Index + Source.size();
    CopyMem(data() + Index, Source.data(), Source.size() * sizeof(Char));
    TRY(mChars.ResizeForOverwrite(Length + 1));
    mChars[Length] = 0;
    return EFI_SUCCESS;
  }
  return mChars.Replace(Index, Count, Source);
}

template <typename Char>
EFI_STATUS BasicString<Char>::Resize(UINTN Length, Char Fill) {
  const UINTN OldLength = std::min(size(), Length);
  TRY(Reserve(Length));
  TRY(mChars.Resize(Length + 1));
  // The vector grows with zeros, so room for a text of kilobytes that is about to be written is not filled
  // twice; only the old terminator may lie in the new part of the text.
  if (Fill != 0) {
    std::fill(begin() + OldLength, end(), Fill);
  } else if (OldLength < Length) {
    (*this)[OldLength] = 0;
  }
  mChars.back() = 0;
  return EFI_SUCCESS;
}

template <typename Char>
EFI_STATUS BasicString<Char>::ResizeForOverwrite(UINTN Length) {
  TRY(Reserve(Length));
  TRY(mChars.ResizeForOverwrite(Length + 1));
  mChars.back() = 0;
  return EFI_SUCCESS;
}

template <typename Char>
void BasicString<Char>::Erase(UINTN Index, UINTN Count) {
  if (Index >= size()) {
    return;
  }
  if (Count >= size() - Index) {
    mChars[Index] = 0;
    mChars.Truncate(Index + 1);
  } else {
    mChars.Erase(Index, Count);
  }
}

template class BasicString<CHAR16>;
template class BasicString<CHAR8>;

Result<String> Widen(std::string_view Text) { return Convert<CHAR16>(Text); }
Result<AsciiString> Narrow(std::u16string_view Text) { return Convert<CHAR8>(Text); }
