#include "services/browser/var_store.h"

#include "base/variable.h"
#include "device_path/view.h"
#include "hii/config_string.h"
#include "hii/packages.h"

namespace services::browser {
namespace {

EFI_STATUS ConfigToBlock(ZStringView Response, MutableByteSpan Block) {
  UINTN Size = Block.size();
  const CHAR16* Progress = nullptr;
  return gHiiConfigRoutingProtocol->ConfigToBlock(gHiiConfigRoutingProtocol, Response.c_str(), Block.data(),
                                                  &Size, &Progress);
}

Result<String> BlockToConfig(std::u16string_view Header, ByteSpan Block) {
  const String Request = TRY(HiiWholeBlockRequest(Header, Block.size()));
  return HiiBlockToConfigResponse(Request, Block);
}

}  // namespace

Result<VarStore> VarStore::Load(OpCodeView Declaration, FormDriver Driver) {
  VarStore Store(Driver);
  const auto Describe = [&](const auto& Fields) -> EFI_STATUS {
    Store.mId = Fields.VarStoreId;
    Store.mGuid = Fields.Guid;
    Store.mName = TRY(Widen(AsciiTextIn(Declaration.BytesAfter(sizeof(Fields)))));
    TRY(Store.mStored.Resize(Fields.Size));
    TRY(Store.mEdited.Resize(Fields.Size));
    return Store.mIsUsers.Resize(Fields.Size);
  };
  if (Declaration.Code() == EFI_IFR_VARSTORE_EFI_OP) {
    const auto Variable = Declaration.Padded<EFI_IFR_VARSTORE_EFI>();
    Store.mAttributes = UINT32{Variable.Attributes};
    TRY(Describe(Variable));
  } else {
    TRY(Describe(Declaration.Padded<EFI_IFR_VARSTORE>()));
  }

  const EFI_STATUS Status = Store.Refresh(false);
  Store.mWasAbsent = Status == EFI_NOT_FOUND;
  if (!Store.mWasAbsent) {
    TRY(Status);
  }
  return Store;
}

bool VarStore::Matches(const EFI_GUID* Guid, const CHAR16* Name) const {
  return (Guid == nullptr || *Guid == mGuid) && (Name == nullptr || mName == std::u16string_view(Name));
}

bool VarStore::Differs(Field Place) const {
  return CompareMem(mStored.data() + Place.Offset, mEdited.data() + Place.Offset, Place.Width) != 0;
}

void VarStore::Revert(Field Place) {
  CopyBytes(Edited(Place), ByteSpan(mStored).subspan(Place.Offset));
  std::fill_n(mIsUsers.begin() + Place.Offset, Place.Width, false);
}

void VarStore::MarkAsUsers(Field Place) { std::fill_n(mIsUsers.begin() + Place.Offset, Place.Width, true); }

bool VarStore::HasUnsavedChanges() const {
  // It is asked at every step, and most often nothing differs at all.
  if (SameBytes(mStored, mEdited)) {
    return false;
  }
  for (UINTN Index = 0; Index < mEdited.size(); ++Index) {
    if (mIsUsers[Index] && mEdited[Index] != mStored[Index]) {
      return true;
    }
  }
  return false;
}

EFI_STATUS VarStore::Submit() {
  if (SameBytes(mStored, mEdited)) {
    return EFI_SUCCESS;
  }
  if (const EFI_STATUS Status = WriteStored(); IsError(Status)) {
    // Some of it may have been stored, and a discard must not go back behind that.
    Ignore(Refresh(true));
    return Status;
  }
  CopyBytes(mStored, mEdited);
  RevertAll();
  // A driver may store something other than it was given. If it will not tell, the copy is the best guess.
  Ignore(Refresh(true));
  return EFI_SUCCESS;
}

// A driver that mirrors the browser's copy reports unsaved edits as if they were stored, so a new value
// counts against an edit only after a submit.
EFI_STATUS VarStore::Refresh(bool AfterSubmit) {
  const Buffer Fresh = TRY(ReadStored());
  for (UINTN Index = 0; Index < mEdited.size(); ++Index) {
    const bool IsOvertaken = AfterSubmit && Fresh[Index] != mStored[Index];
    if (mEdited[Index] == mStored[Index] || IsOvertaken) {
      mEdited[Index] = mStored[Index] = Fresh[Index];
    }
  }
  return EFI_SUCCESS;
}

// A driver's callbacks read the whole copy, often many times between two edits of it, and comparing
// kilobytes costs far less than writing them out as digits again.
Result<ZStringView> VarStore::Export() {
  if (mExported.empty() || !SameBytes(mExportedFrom, mEdited)) {
    mExported = String();
    TRY(mExportedFrom.Resize(mEdited.size()));
    CopyBytes(mExportedFrom, mEdited);
    mExported = TRY(HiiWholeBlockElement(mEdited));
  }
  return mExported.View();
}

// The routing protocol wants a header, but reads nothing in it. A driver hands back its whole copy at most
// callbacks, so the response is put together in room that is kept.
EFI_STATUS VarStore::Import(std::u16string_view Elements) {
  constexpr std::u16string_view EmptyHeader = u"GUID=&NAME=&PATH=";
  TRY(mImported.Assign(EmptyHeader));
  TRY(mImported.Append(Elements.empty() ? u"" : u"&"));
  TRY(mImported.Append(Elements));
  return ConfigToBlock(mImported, mEdited);
}

Result<String> VarStore::Header() const {
  const EFI_HANDLE Driver = OrEmpty(mDriver.Handle());
  return HiiBuildConfigHeader(&mGuid, mName.View(),
                              Driver != nullptr && DevicePathOfHandle(Driver) ? Driver : nullptr);
}

// At least as long as the store. A variable may be longer.
Result<Buffer> VarStore::ReadStored() const {
  Buffer Block;
  if (mAttributes) {
    Block = TRY(ReadVariableIntoPool(mName, mGuid));
  }
  TRY(Block.Resize(std::max(Block.size(), mStored.size())));
  if (!mAttributes) {
    const String Front = TRY(Header());
    const String Request = TRY(HiiWholeBlockRequest(Front.View(), Block.size()));
    const String Response = TRY(mDriver.Extract(Request));
    TRY(ConfigToBlock(Response, Block));
  }
  return Block;
}

EFI_STATUS VarStore::WriteStored() const {
  if (!mAttributes) {
    const String Front = TRY(Header());
    const String Response = TRY(BlockToConfig(Front.View(), mEdited));
    return mDriver.Route(Response);
  }
  Result<Buffer> Whole = ReadStored();
  if (StatusOf(Whole) == EFI_NOT_FOUND) {
    return WriteVariable(mName, mGuid, *mAttributes, mEdited);
  }
  TRY(StatusOf(Whole));
  CopyBytes(*Whole, mEdited);
  return WriteVariable(mName, mGuid, *mAttributes, *Whole);
}

}  // namespace services::browser
