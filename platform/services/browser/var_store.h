// The browser's copy of one varstore: what is stored, and what the user and the driver have made of it.
#pragma once

#include "services/browser/form_driver.h"

namespace services::browser {

// A question's place in a varstore.
struct Field {
  UINTN Offset;
  UINTN Width;
};

class VarStore {
public:
  // A store that holds nothing yet is all zeros. One that cannot be read is a failure, lest zeros be saved
  // over it.
  static Result<VarStore> Load(OpCodeView Declaration, FormDriver Driver);

  EFI_VARSTORE_ID Id() const { return mId; }
  // Null stands for any.
  bool Matches(const EFI_GUID* Guid, const CHAR16* Name) const;
  bool WasAbsent() const { return mWasAbsent; }
  bool Holds(Field Place) const { return Place.Offset + Place.Width <= mEdited.size(); }

  MutableByteSpan Edited(Field Place) { return MutableByteSpan(mEdited).subspan(Place.Offset, Place.Width); }
  bool Differs(Field Place) const;
  void Revert(Field Place);
  void RevertAll() { Revert({0, mEdited.size()}); }

  // Drivers write into the copy too, to prepare a page. Only what the user changed is worth asking about.
  void MarkAsUsers(Field Place);
  bool HasUnsavedChanges() const;

  EFI_STATUS Submit();

  // Reads the store again and keeps the edits, except those that another submit has overtaken.
  EFI_STATUS Refresh(bool AfterSubmit);

  // The copy as a configuration string without a header, valid until the copy next changes.
  Result<ZStringView> Export();
  EFI_STATUS Import(std::u16string_view Elements);

private:
  explicit VarStore(FormDriver Driver) : mDriver(Driver) {}

  Result<String> Header() const;
  Result<Buffer> ReadStored() const;
  EFI_STATUS WriteStored() const;

  FormDriver mDriver;
  EFI_VARSTORE_ID mId = 0;
  EFI_GUID mGuid{};
  String mName;
  std::optional<UINT32> mAttributes;  // of a variable; none for a buffer that the driver serves
  bool mWasAbsent = false;

  // These three have the store's size.
  Buffer mStored;
  Buffer mEdited;
  Vector<bool> mIsUsers;

  // The last export, and the copy that it was made of.
  String mExported;
  Buffer mExportedFrom;
  String mImported;  // room for the last import's response
};

}  // namespace services::browser
