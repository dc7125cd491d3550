#include "services/common/answer.h"

namespace services {

UINTN Answer::Measure(FunctionRef<void(Answer&)> Produce) {
  Answer Counter({});
  Produce(Counter);
  return Counter.mSize;
}

EFI_STATUS Answer::Deliver(void* Destination, UINTN& Size, FunctionRef<void(Answer&)> Produce) {
  return Deliver(Destination, Size, Measure(Produce), Produce);
}

EFI_STATUS Answer::Deliver(void* Destination, UINTN& Size, UINTN Needed, FunctionRef<void(Answer&)> Produce) {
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

bool Answer::Matches(ByteSpan Expected, FunctionRef<void(Answer&)> Produce) {
  Answer Comparer({});
  Comparer.mExpected = Expected;
  Produce(Comparer);
  return Comparer.mMatches && Comparer.mSize == Expected.size();
}

void Answer::WriteBytes(ByteSpan Bytes) {
  // While all matched, no more was written than was expected.
  if (mExpected) {
    mMatches = mMatches && Bytes.size() <= mExpected->size() - mSize &&
               SameBytes(mExpected->subspan(mSize, Bytes.size()), Bytes);
  }
  mSize += Bytes.size();
  if (!mRoom.empty()) {
    mRoom = mRoom.subspan(CopyBytes(mRoom, Bytes));
  }
}

}  // namespace services
