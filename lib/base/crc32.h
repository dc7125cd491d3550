// The CRC-32 of IEEE 802.3, as the firmware computes it.
#pragma once

#include "base/memory.h"
#include "base/services.h"

// The firmware refuses an empty span.
inline Result<UINT32> Crc32Of(ByteSpan Bytes) {
  UINT32 Sum = 0;
  TRY(gBS->CalculateCrc32(Bytes.data(), Bytes.size(), &Sum));
  return Sum;
}
