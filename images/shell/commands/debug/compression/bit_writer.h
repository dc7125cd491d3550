// Packs bits into bytes, the most significant first.
#pragma once

#include "base/byte_writer.h"

namespace shell::debug {

class BitWriter {
public:
  explicit BitWriter(ByteWriter& Output) : mOutput(Output) {}

  // The low Count bits of Value, at most 16.
  void Put(UINT32 Value, UINT32 Count) {
    mPending = mPending << Count | (Value & ((1U << Count) - 1));
    for (mPendingCount += Count; mPendingCount >= 8; mPendingCount -= 8) {
      mOutput.Write(static_cast<UINT8>(mPending >> (mPendingCount - 8)));
    }
  }

  void FillLastByte() { Put(0, (8 - mPendingCount) % 8); }

private:
  ByteWriter& mOutput;
  UINT32 mPending = 0;
  UINT32 mPendingCount = 0;
};

}  // namespace shell::debug
