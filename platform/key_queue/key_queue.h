// The keys that a console has read ahead and nobody has taken yet. It holds a bounded number, and a key that
// finds it full takes the place of the oldest one that is not a Ctrl-C: the line is always read on, so that a
// Ctrl-C behind many typed keys is seen, and one that waits is never the key that goes.
#pragma once

#include "base/vector.h"
#include "uefi/console.h"

namespace key_queue {

// 'c' with a control key, or the character 3.
bool IsBreak(const EFI_KEY_DATA& Key);

class KeyQueue {
public:
  explicit KeyQueue(UINTN Capacity) : mCapacity(Capacity) {}

  // Before the first key, since a full queue must take keys without allocating.
  EFI_STATUS Reserve() { return mKeys.Reserve(mCapacity); }

  // A queue that holds nothing but Ctrl-C drops the new key instead.
  void Keep(const EFI_KEY_DATA& Key);

  bool IsEmpty() const { return mKeys.empty(); }
  // The oldest. The queue must not be empty.
  EFI_KEY_DATA Take() { return mKeys.Take(0); }
  void Clear() { mKeys.Clear(); }

  // How many keys have gone untaken since the start.
  UINTN Dropped() const { return mDropped; }

private:
  UINTN mCapacity;
  Vector<EFI_KEY_DATA> mKeys;  // oldest first
  UINTN mDropped = 0;
};

}  // namespace key_queue
