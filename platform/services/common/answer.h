// The UEFI way to answer into a caller's buffer: a buffer that is too small is left alone, and the caller
// learns the size it needs. Nothing is allocated, so asking for a size cannot fail.
#pragma once

#include <optional>

#include "base/function_ref.h"
#include "base/memory.h"

namespace services {

class Answer {
public:
  // What Produce would write, in bytes.
  static UINTN Measure(FunctionRef<void(Answer&)> Produce);

  // Runs Produce twice, to measure and to write. Size is the room on entry, and the answer's size after.
  static EFI_STATUS Deliver(void* Destination, UINTN& Size, FunctionRef<void(Answer&)> Produce);
  // The same, for an answer whose size is known beforehand; Produce runs only to write.
  static EFI_STATUS Deliver(void* Destination, UINTN& Size, UINTN Needed, FunctionRef<void(Answer&)> Produce);

  // Whether Produce would write just these bytes, told without a copy.
  static bool Matches(ByteSpan Expected, FunctionRef<void(Answer&)> Produce);

  void WriteBytes(ByteSpan Bytes);

  template <typename T>
  void Write(const T& Value) {
    WriteBytes(BytesAt(&Value, sizeof(T)));
  }

private:
  explicit Answer(MutableByteSpan Room) : mRoom(Room) {}

  MutableByteSpan mRoom;
  UINTN mSize = 0;
  // What is compared with, instead of written; the bytes so far all matched while mMatches holds.
  std::optional<ByteSpan> mExpected;
  bool mMatches = true;
};

}  // namespace services
