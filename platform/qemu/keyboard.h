// Text input on top of U-Boot's. U-Boot holds one key and looks no further until that has been read, so a
// Ctrl-C behind typed-ahead text would go unnoticed. This reads ahead, and notifies as the keys arrive.
#pragma once

#include "base/event.h"
#include "base/scope.h"
#include "base/vector.h"
#include "key_queue/key_queue.h"
#include "qemu/wait_watcher.h"
#include "uefi/console.h"

namespace qemu {

class Keyboard : Pinned {
public:
  explicit Keyboard(Reporter Listener) : mWatcher(Listener) {}

  // Takes the place of the system table's console input, for good.
  EFI_STATUS Install();

private:
  // Keys that nobody reads. The serial line is read on beyond them, since a Ctrl-C may follow.
  static constexpr UINTN ReadAhead = 256;

  struct Subscription {
    UINTN Id;
    EFI_KEY_DATA Key;
    EFI_KEY_NOTIFY_FUNCTION Notify;
  };

  static EFI_SIMPLE_TEXT_INPUT_PROTOCOL SimpleShims();
  static EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL ExtendedShims();

  void Collect();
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
  key_queue::KeyQueue mKeys{ReadAhead};
  Vector<Subscription> mSubscriptions;
  UINTN mLastId = 0;
  WaitWatcher mWatcher;
};

}  // namespace qemu
