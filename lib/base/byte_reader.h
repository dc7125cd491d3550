// Reads a packed format from the front, never past its end. A read that does not fit consumes nothing and
// fails with the status that the reader was made with.
#pragma once

#include "base/result.h"
#include "base/text_view.h"

class ByteReader {
public:
  constexpr explicit ByteReader(ByteSpan Bytes, EFI_STATUS WhenShort = EFI_INVALID_PARAMETER)
      : mBytes(Bytes), mWhenShort(WhenShort) {}

  UINTN Position() const { return mPosition; }
  UINTN Remaining() const { return mBytes.size() - mPosition; }
  bool AtEnd() const { return Remaining() == 0; }
  ByteSpan Rest() const { return mBytes.subspan(mPosition); }

  Result<ByteSpan> Take(UINTN Size);
  EFI_STATUS Skip(UINTN Size) { return StatusOf(Take(Size)); }

  // A little-endian number, or a packed record.
  template <typename T>
  Result<T> Read() {
    return LoadUnaligned<T>(TRY(Take(sizeof(T))).data());
  }

  template <std::integral T>
  Result<T> ReadBigEndian() {
    return std::byteswap(TRY(Read<T>()));
  }

  template <typename T>
  Result<T> Peek() const {
    return ByteReader(*this).Read<T>();
  }

  // Text and its terminator, which must be there.
  Result<PackedText> ReadString16();
  Result<AsciiZStringView> ReadString8();

private:
  ByteSpan mBytes;
  UINTN mPosition = 0;
  EFI_STATUS mWhenShort;
};

// Size bytes at Offset, if they lie wholly inside Bytes; else EFI_INVALID_PARAMETER.
Result<ByteSpan> SliceAt(ByteSpan Bytes, UINTN Offset, UINTN Size);

template <typename T>
Result<T> ReadAt(ByteSpan Bytes, UINTN Offset = 0) {
  return LoadUnaligned<T>(TRY(SliceAt(Bytes, Offset, sizeof(T))).data());
}
