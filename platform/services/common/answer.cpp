#include "services/common/answer.h"

namespace services {

UINTN Answer::Measure(FunctionRef<void(Answer&)> Produce) {
  Answer Counter({});
  Produce(Counter);
  return Counter.mSize;
}

EFI_STATUS Answer::Deliver(void* Destination, UINTN& Size, FunctionRef<void(Answer&)> Produce) {
  const UINTN Needed = Measure(Produce);
  if (Size < Needed) {
    Size = Needed;
    return EFI_BUFFER_TOO_SMALL;
  }
  if (Destination == nullptr && Needed != 0) {
    return EFI_INVALID_PARAMETER;
  }
  Answer Writer(MutableBytesAt(Destination, Needed));
  Produce(Writer);
  Size = Needed;
  return EFI_SUCCESS;
}

void Answer::WriteBytes(ByteSpan Bytes) {
  mSize += Bytes.size();
  if (!mRoom.empty()) {
    mRoom = mRoom.subspan(CopyBytes(mRoom, Bytes));
  }
}

}  // namespace services
