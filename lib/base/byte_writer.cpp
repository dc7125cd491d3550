#include "base/byte_writer.h"

#include "base/arithmetic.h"

ByteWriter& ByteWriter::WriteBytes(ByteSpan Bytes) {
  if (!IsError(mStatus)) {
    mStatus = mBytes.AppendAll(Bytes);
  }
  return *this;
}

ByteWriter& ByteWriter::WriteZeros(UINTN Count) {
  if (!IsError(mStatus)) {
    mStatus = mBytes.Resize(CheckedAdd(size(), Count).value_or(SIZE_MAX));
  }
  return *this;
}

ByteWriter& ByteWriter::Reserve(UINTN Size) {
  if (!IsError(mStatus)) {
    mStatus = mBytes.Reserve(Size);
  }
  return *this;
}

ByteWriter& ByteWriter::PatchBytes(UINTN Offset, ByteSpan Bytes) {
  if (!IsError(mStatus)) {
    ASSERT(Offset <= size() && Bytes.size() <= size() - Offset);
    mStatus = mBytes.Replace(Offset, Bytes.size(), Bytes);
  }
  return *this;
}

Result<Buffer> ByteWriter::Finish() {
  Buffer Written = std::move(mBytes);
  TRY(std::exchange(mStatus, EFI_SUCCESS));
  return Written;
}
