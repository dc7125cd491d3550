#include "pcd_store/store.h"

#include "pcd_store/variables.h"

namespace {

EFI_STATUS CheckSize(const PcdToken& Token, UINTN& Size, bool PtrType) {
  if (!PtrType) {
    return Size == Token.Size() ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
  }
  if (!Token.IsBuffer()) {
    return EFI_INVALID_PARAMETER;
  }
  if (Size > Token.Room().size()) {
    Size = Token.Room().size();
    return EFI_INVALID_PARAMETER;
  }
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS PcdStore::Start() {
  TRY(mPcdDatabase.BuildPcdDatabase());
  return mCallbackFnTable.Resize(mPcdDatabase.TokenCount() + 1);
}

Result<void*> PcdStore::PcdGetWorker(TokenName Name, UINTN GetSize) {
  const HeldLock Held(mPcdDatabaseLock);
  const PcdToken Token = TRY(mPcdDatabase.PcdLocalTokenOf(TRY(NumberOf(Name))));
  if (GetSize != 0 && GetSize != Token.Size()) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  if (Token.Variable()) {
    ReadHiiVariable(Token, GetSize);
  }
  return Token.Room().data();
}

Result<UINTN> PcdStore::SizeOf(TokenName Name) const {
  return TRY(mPcdDatabase.PcdLocalTokenOf(TRY(NumberOf(Name)))).Size();
}

// The callbacks of a token space hear even of a value of the wrong size; those of a plain token do not.
EFI_STATUS PcdStore::PcdSetWorker(TokenName Name, void* Data, UINTN& Size, bool PtrType) {
  const UINTN TokenNumber = TRY(NumberOf(Name));
  if (Name.Space != nullptr) {
    PcdInvokeCallbacks(Name, TokenNumber, Data, Size);
  }
  TRY(CheckSize(TRY(mPcdDatabase.PcdLocalTokenOf(TokenNumber)), Size, PtrType));
  if (Data == nullptr && Size != 0) {
    return EFI_INVALID_PARAMETER;
  }
  if (mPcdDatabase.IsPlainToken(TokenNumber)) {
    PcdInvokeCallbacks({nullptr, TokenNumber}, TokenNumber, Data, Size);
  }
  return Store(TokenNumber, BytesAt(Data, Size));
}

// The token is resolved anew, since a callback may have chosen another SKU.
EFI_STATUS PcdStore::Store(UINTN TokenNumber, ByteSpan Data) {
  const HeldLock Held(mPcdDatabaseLock);
  const PcdToken Token = TRY(mPcdDatabase.PcdLocalTokenOf(TokenNumber));
  if (Token.IsProductData()) {
    return EFI_INVALID_PARAMETER;
  }

  // A variable that must be made is sized by its tokens, so the new size comes first.
  ScopeExit RestoreSize([&Token, OldSize = Token.Size()] { Token.SetSize(OldSize); });
  Token.SetSize(Data.size());
  EFI_STATUS Status = EFI_SUCCESS;
  if (Token.Variable()) {
    Status = WriteHiiVariable(mPcdDatabase, *Token.Variable(), Data);
  } else {
    CopyBytes(Token.Room(), Data);
  }
  if (!IsError(Status)) {
    RestoreSize.Dismiss();
  }
  return Status;
}

EFI_STATUS PcdStore::PcdRegisterSetCallback(TokenName Name, PCD_SET_CALLBACK Callback) {
  const HeldLock Held(mPcdDatabaseLock);
  Vector<SET_CALLBACK_ENTRY>& Entries = mCallbackFnTable[TRY(NumberOf(Name))];
  if (FindIf(Entries, [&](const SET_CALLBACK_ENTRY& Entry) { return Entry.Callback == Callback; }) !=
      nullptr) {
    return EFI_SUCCESS;
  }
  return Entries.Append({Callback, ++mLastSerial});
}

EFI_STATUS PcdStore::PcdUnregisterSetCallback(TokenName Name, PCD_SET_CALLBACK Callback) {
  const HeldLock Held(mPcdDatabaseLock);
  Vector<SET_CALLBACK_ENTRY>& Entries = mCallbackFnTable[TRY(NumberOf(Name))];
  const UINTN Removed =
      Entries.EraseIf([&](const SET_CALLBACK_ENTRY& Entry) { return Entry.Callback == Callback; });
  return Removed != 0 ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}

std::optional<PcdStore::SET_CALLBACK_ENTRY> PcdStore::CallbackAfter(UINTN TokenNumber, UINT64 Serial) {
  const HeldLock Held(mPcdDatabaseLock);
  const auto* Next = FindIf(mCallbackFnTable[TokenNumber],
                            [&](const SET_CALLBACK_ENTRY& Entry) { return Entry.Serial > Serial; });
  return Next != nullptr ? std::optional(*Next) : std::nullopt;
}

// Callbacks run without the lock and may register and cancel, so each is looked up afresh. One that is
// registered meanwhile waits for the next change: otherwise the walk might never end.
void PcdStore::PcdInvokeCallbacks(TokenName Name, UINTN TokenNumber, void* Data, UINTN Size) {
  const UINT64 Newest = mLastSerial;
  for (auto Entry = CallbackAfter(TokenNumber, 0); Entry && Entry->Serial <= Newest;
       Entry = CallbackAfter(TokenNumber, Entry->Serial)) {
    Entry->Callback(Name.Space, Name.Number, Data, Size);
  }
}
