// The values of a form set's questions, while it is open. They outlast any change of its package.
#pragma once

#include "services/browser/var_store.h"

namespace services::browser {

class Values {
public:
  // Loads the varstores that it does not have yet, and finds a place for each question without one. Every
  // statement given to the other members is of the set that was last given here.
  EFI_STATUS Prepare(const FormSet& Set);

  // The value itself, as wide as the question says. It stays in place until the next Prepare.
  MutableByteSpan Of(const Statement& Question);
  bool IsStored(const Statement& Question) { return StoreOf(Question) != nullptr; }
  void MarkAsUsers(const Statement& Question);

  bool IsSuppressed(const FormSet& Set, const Statement& Subject);

  bool HasUnsavedChanges() const;
  bool WouldNeedReset(const FormSet& Set);
  EFI_STATUS Submit();
  void Discard();
  void Discard(const Form& Page);
  void Refresh(bool AfterSubmit);

  // Null stands for any.
  VarStore* FindStore(const EFI_GUID* Guid, const CHAR16* Name);

private:
  struct UnstoredValue {
    EFI_FORM_ID Form;
    EFI_QUESTION_ID Id;
    Buffer Bytes;
  };

  EFI_STATUS AddStore(const FormSet& Set, OpCodeView Declaration);
  EFI_STATUS AddUnstored(const Statement& Question);
  void ApplyDefault(const Statement& Question);
  VarStore* StoreOf(const Statement& Question);
  UnstoredValue* UnstoredOf(const Statement& Question);
  bool IsTrue(const FormSet& Set, const Condition& Test, EFI_FORM_ID Near);

  Vector<VarStore> mStores;
  Vector<UnstoredValue> mUnstored;
};

}  // namespace services::browser
