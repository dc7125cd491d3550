#include "base/byte_reader.h"

Result<ByteSpan> ByteReader::Take(UINTN Size) {
  if (Size > Remaining()) {
    return Failure(mWhenShort);
  }
  const ByteSpan Taken = Rest().first(Size);
  mPosition += Size;
  return Taken;
}

Result<PackedText> ByteReader::ReadString16() {
  const PackedText Text = PackedText::In(Rest());
  TRY(Skip(Text.Bytes().size() + sizeof(CHAR16)));
  return Text;
}

Result<AsciiZStringView> ByteReader::ReadString8() {
  const std::string_view Text = AsciiTextIn(Rest());
  TRY(Skip(Text.size() + 1));
  return AsciiZStringView(Text.data(), Text.size());
}

Result<ByteSpan> SliceAt(ByteSpan Bytes, UINTN Offset, UINTN Size) {
  ByteReader Reader(Bytes);
  TRY(Reader.Skip(Offset));
  return Reader.Take(Size);
}
