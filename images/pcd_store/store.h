// Getting and setting the database's values, and the callbacks that hear of a change before it is made.
#pragma once

#include "base/tpl.h"
#include "pcd_store/database.h"

// A token as a caller names it: by its number in a token space, or without one in the whole database.
struct TokenName {
  const EFI_GUID* Space;
  UINTN Number;
};

class PcdStore : Pinned {
public:
  constexpr PcdStore() = default;

  EFI_STATUS Start();
  PcdDatabase& Database() { return mPcdDatabase; }

  // Gives the address of the value. GetSize must be its size, or 0.
  Result<void*> PcdGetWorker(TokenName Name, UINTN GetSize);
  Result<UINTN> SizeOf(TokenName Name) const;

  // Callbacks may change the data. Data that is too long for a buffer leaves the maximum in Size.
  EFI_STATUS PcdSetWorker(TokenName Name, void* Data, UINTN& Size, bool PtrType);

  EFI_STATUS PcdRegisterSetCallback(TokenName Name, PCD_SET_CALLBACK Callback);
  EFI_STATUS PcdUnregisterSetCallback(TokenName Name, PCD_SET_CALLBACK Callback);

private:
  struct SET_CALLBACK_ENTRY {
    PCD_SET_CALLBACK Callback;
    UINT64 Serial;  // in the order of registration
  };

  Result<UINTN> NumberOf(TokenName Name) const {
    return mPcdDatabase.PcdExTokenToLocal(Name.Space, Name.Number);
  }
  std::optional<SET_CALLBACK_ENTRY> CallbackAfter(UINTN TokenNumber, UINT64 Serial);
  void PcdInvokeCallbacks(TokenName Name, UINTN TokenNumber, void* Data, UINTN Size);
  EFI_STATUS Store(UINTN TokenNumber, ByteSpan Data);

  PcdDatabase mPcdDatabase;
  TPL_LOCK mPcdDatabaseLock = InitializeTplLock<TPL_NOTIFY>();
  Vector<Vector<SET_CALLBACK_ENTRY>> mCallbackFnTable;  // indexed by token number
  UINT64 mLastSerial = 0;
};
