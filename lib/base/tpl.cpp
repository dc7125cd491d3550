#include "base/tpl.h"

#include "base/assert.h"

void AcquireTplLock(TPL_LOCK& Lock) {
  ASSERT(Lock.Lock == EfiLockReleased);
  Lock.OwnerTpl = gBS->RaiseTPL(Lock.Tpl);
  Lock.Lock = EfiLockAcquired;
}

void ReleaseTplLock(TPL_LOCK& Lock) {
  ASSERT(Lock.Lock == EfiLockAcquired);
  Lock.Lock = EfiLockReleased;
  gBS->RestoreTPL(Lock.OwnerTpl);
}

EFI_STATUS AcquireTplLockOrFail(TPL_LOCK& Lock) {
  if (Lock.Lock == EfiLockAcquired) {
    return EFI_ACCESS_DENIED;
  }
  AcquireTplLock(Lock);
  return EFI_SUCCESS;
}
