#include "key_queue/key_queue.h"

namespace key_queue {

bool IsBreak(const EFI_KEY_DATA& Key) {
  const bool Control =
      (Key.KeyState.KeyShiftState & (EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED)) != 0;
  return Key.Key.UnicodeChar == u'\x03' || (Control && Key.Key.UnicodeChar == u'c');
}

void KeyQueue::Keep(const EFI_KEY_DATA& Key) {
  if (mKeys.size() == mCapacity) {
    ++mDropped;
    const EFI_KEY_DATA* Oldest = FindIf(mKeys, [](const EFI_KEY_DATA& Queued) { return !IsBreak(Queued); });
    if (Oldest == nullptr) {
      return;
    }
    Ignore(mKeys.Take(static_cast<UINTN>(Oldest - mKeys.begin())));
  }
  Ignore(mKeys.Append(Key));  // the room is reserved
}

}  // namespace key_queue
