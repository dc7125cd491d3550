// Room for blocks, at an address that their device will accept. The pool alone does not promise one.
#pragma once

#include "base/arithmetic.h"
#include "base/vector.h"

namespace shell::debug_common {

struct TransferRoom {
  // It begins as zeros.
  static Result<TransferRoom> Make(UINTN Length, UINT32 IoAlign) {
    const UINTN Alignment = std::max<UINTN>(IoAlign, 1);
    TransferRoom Room;
    TRY(Room.Storage.Resize(CheckedAdd(Length, Alignment).value_or(SIZE_MAX)));
    const auto Address = reinterpret_cast<UINTN>(Room.Storage.data());
    Room.Bytes = std::span(Room.Storage).subspan(AlignUp(Address, Alignment) - Address, Length);
    return Room;
  }

  // Gives the bytes away as an ordinary buffer.
  Buffer Take() {
    CopyBytes(Storage, Bytes);
    Storage.Truncate(Bytes.size());
    return std::move(Storage);
  }

  Buffer Storage;
  MutableByteSpan Bytes;
};

}  // namespace shell::debug_common
