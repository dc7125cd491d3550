// Task priority levels, which are how code shares data with event notifications.
#pragma once

#include "base/scope.h"
#include "base/services.h"

// Holds off every notification of this level and below until the scope ends. When the level already stood,
// nothing is restored: that would not lower it, and no notification above it can be waiting, since one
// runs when it is signalled or when the level falls below its own.
class [[nodiscard]] RaisedTpl : Pinned {
public:
  explicit RaisedTpl(EFI_TPL Level) : mPrevious(gBS->RaiseTPL(Level)), mIsRaised(mPrevious != Level) {}
  ~RaisedTpl() {
    if (mIsRaised) {
      gBS->RestoreTPL(mPrevious);
    }
  }

  EFI_TPL Previous() const { return mPrevious; }

private:
  EFI_TPL mPrevious;
  bool mIsRaised;
};

inline EFI_TPL QueryCurrentTpl() { return RaisedTpl(TPL_HIGH_LEVEL).Previous(); }

enum TPL_LOCK_STATE { EfiLockUninitialized, EfiLockReleased, EfiLockAcquired };

// A raised level that also catches a second acquisition.
struct TPL_LOCK {
  EFI_TPL Tpl;
  EFI_TPL OwnerTpl;
  TPL_LOCK_STATE Lock;
};

template <EFI_TPL Priority>
  requires(Priority <= TPL_HIGH_LEVEL)
constexpr TPL_LOCK InitializeTplLock() {
  return {Priority, TPL_APPLICATION, EfiLockReleased};
}

void AcquireTplLock(TPL_LOCK& Lock);
void ReleaseTplLock(TPL_LOCK& Lock);

// EFI_ACCESS_DENIED if the lock is held, as it is for a notification that interrupted the holder.
EFI_STATUS AcquireTplLockOrFail(TPL_LOCK& Lock);

class [[nodiscard]] HeldLock : Pinned {
public:
  explicit HeldLock(TPL_LOCK& Lock) : mLock(Lock) { AcquireTplLock(Lock); }
  ~HeldLock() { ReleaseTplLock(mLock); }

private:
  TPL_LOCK& mLock;
};
