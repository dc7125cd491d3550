// Text input on top of U-Boot's. U-Boot holds one key and looks no further until that has been read, so a
// Ctrl-C behind typed-ahead text would go unnoticed. This reads ahead, and notifies as the keys arrive.
#pragma once

#include "base/event.h"
#include "base/scope.h"
#include "base/vector.h"
#include "qemu/wait_watcher.h"
#include "uefi/console.h"

namespace qemu {

class Keyboard : Pinned {
public:
  explicit Keyboard(Reporter Listener) : mWatcher(Listener) {}

  // Takes the place of the system table's console input, for good.
  EFI_STATUS Install();

private:
  struct Subscription {
    UINTN Id;
    EFI_KEY_DATA Key;
    EFI_KEY_NOTIFY_FUNCTION Notify;
  };

  static EFI_SIMPLE_TEXT_INPUT_PROTOCOL SimpleShims();
  static EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL ExtendedShims();

  void Collect();
  void Keep(const EFI_KEY_DATA& Key);
  void Announce(EFI_KEY_DATA Key);
  bool HasKey();
  EFI_STATUS Reset(BOOLEAN ExtendedVerification);
  Result<EFI_KEY_DATA> Read();
  Result<UINTN> Subscribe(const EFI_KEY_DATA& Key, EFI_KEY_NOTIFY_FUNCTION Notify);
  EFI_STATUS Unsubscribe(UINTN Id);

  EFI_SIMPLE_TEXT_INPUT_PROTOCOL mSimple = SimpleShims();
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL mExtended = ExtendedShims();
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* mFirmware = nullptr;
  Event mKeyReady;
  Event mTick;
  Vector<EFI_KEY_DATA> mKeys;  // oldest first
  UINTN mDropped = 0;          // for a debugger
  Vector<Subscription> mSubscriptions;
  UINTN mLastId = 0;
  WaitWatcher mWatcher;
};

}  // namespace qemu
