// Builds a packed format. Like the text builder, it remembers its first failure.
#pragma once

#include "base/text_view.h"
#include "base/vector.h"

class ByteWriter {
public:
  ByteWriter& WriteBytes(ByteSpan Bytes);
  ByteWriter& WriteZeros(UINTN Count);

  // Makes room for Size bytes in all, so that a format whose size is known grows in one step.
  ByteWriter& Reserve(UINTN Size);

  // The text and a terminator.
  ByteWriter& WriteString16(std::u16string_view Text) { return WriteBytes(BytesOf(Text)).Write<CHAR16>(0); }
  ByteWriter& WriteString8(std::string_view Text) { return WriteBytes(BytesOf(Text)).Write<CHAR8>(0); }

  // A little-endian number, or a packed record.
  template <typename T>
  ByteWriter& Write(const T& Value) {
    return WriteBytes(BytesOf(Value));
  }

  template <std::integral T>
  ByteWriter& WriteBigEndian(T Value) {
    return Write(std::byteswap(Value));
  }

  // Overwrites what was written at Offset, such as a length that was not yet known.
  template <typename T>
  ByteWriter& Patch(UINTN Offset, const T& Value) {
    return PatchBytes(Offset, BytesOf(Value));
  }

  UINTN size() const { return mBytes.size(); }
  ByteSpan Bytes() const { return mBytes; }
  EFI_STATUS Status() const { return mStatus; }

  // Gives the bytes away, and leaves the writer as new.
  Result<Buffer> Finish();

private:
  ByteWriter& PatchBytes(UINTN Offset, ByteSpan Bytes);

  Buffer mBytes;
  EFI_STATUS mStatus = EFI_SUCCESS;
};
