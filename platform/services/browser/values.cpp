#include "services/browser/values.h"

namespace services::browser {
namespace {

Field FieldOf(const Statement& Question) { return {Question.Question().VarOffset, Question.ValueWidth()}; }

EFI_VARSTORE_ID IdOf(OpCodeView Declaration) {
  return Declaration.Code() == EFI_IFR_VARSTORE_EFI_OP ? Declaration.Padded<EFI_IFR_VARSTORE_EFI>().VarStoreId
                                                       : Declaration.Padded<EFI_IFR_VARSTORE>().VarStoreId;
}

}  // namespace

EFI_STATUS Values::Prepare(const FormSet& Set) {
  for (const OpCodeView Declaration : Set.VarStores) {
    if (FindIf(mStores, [&](const VarStore& Store) { return Store.Id() == IdOf(Declaration); }) == nullptr) {
      TRY(AddStore(Set, Declaration));
    }
  }
  for (const Form& Page : Set.Forms) {
    for (const Statement& Question : Page.Statements) {
      if (Of(Question).size() != Question.ValueWidth()) {
        TRY(AddUnstored(Question));
      }
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS Values::AddStore(const FormSet& Set, OpCodeView Declaration) {
  TRY(mStores.Append(TRY(VarStore::Load(Declaration, FormDriver(Set.Handle)))));
  for (const Form& Page : Set.Forms) {
    for (const Statement& Question : Page.Statements) {
      if (mStores.back().WasAbsent() && StoreOf(Question) == &mStores.back()) {
        ApplyDefault(Question);
      }
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS Values::AddUnstored(const Statement& Question) {
  TRY(mUnstored.Append(
      {Question.Form, Question.Question().QuestionId, TRY(Buffer::OfSize(Question.ValueWidth()))}));
  ApplyDefault(Question);
  return EFI_SUCCESS;
}

void Values::ApplyDefault(const Statement& Question) {
  if (const auto Default = Question.DefaultValue()) {
    CopyBytes(Of(Question), Default->Bytes);
  }
}

// A question that reaches beyond its store counts as having none.
VarStore* Values::StoreOf(const Statement& Question) {
  const EFI_VARSTORE_ID Id = Question.Question().VarStoreId;
  return FindIf(mStores, [&](const VarStore& Store) {
    return Id != 0 && Store.Id() == Id && Store.Holds(FieldOf(Question));
  });
}

Values::UnstoredValue* Values::UnstoredOf(const Statement& Question) {
  return FindIf(mUnstored, [&](const UnstoredValue& Value) {
    return Value.Form == Question.Form && Value.Id == Question.Question().QuestionId &&
           Value.Bytes.size() == Question.ValueWidth();
  });
}

MutableByteSpan Values::Of(const Statement& Question) {
  if (VarStore* Store = StoreOf(Question)) {
    return Store->Edited(FieldOf(Question));
  }
  UnstoredValue* Value = UnstoredOf(Question);
  return Value != nullptr ? MutableByteSpan(Value->Bytes) : MutableByteSpan();
}

void Values::MarkAsUsers(const Statement& Question) {
  if (VarStore* Store = StoreOf(Question)) {
    Store->MarkAsUsers(FieldOf(Question));
  }
}

// OR is the only operator, so a condition holds if any operand does. One with an opcode that is not known
// here hides nothing.
bool Values::IsTrue(const FormSet& Set, const Condition& Test, EFI_FORM_ID Near) {
  bool Holds = false;
  for (const OpCodeView Term : Test.Terms) {
    if (const auto Comparison = Term.As<EFI_IFR_EQ_ID_VAL>()) {
      if (const Statement* Question = Set.FindQuestion(Comparison->QuestionId, Near)) {
        UINT64 Number = 0;
        Holds |= CopyBytes(MutableBytesOf(Number), Of(*Question)) != 0 && Number == Comparison->Value;
      }
    } else if (Term.Is<EFI_IFR_TRUE>()) {
      Holds = true;
    } else if (!Term.Is<EFI_IFR_OR>()) {
      return false;
    }
  }
  return Holds;
}

bool Values::IsSuppressed(const FormSet& Set, const Statement& Subject) {
  for (Guard Next = Subject.SuppressedBy; Next; Next = Set.Conditions[*Next].Enclosing) {
    if (IsTrue(Set, Set.Conditions[*Next], Subject.Form)) {
      return true;
    }
  }
  return false;
}

bool Values::HasUnsavedChanges() const { return std::ranges::any_of(mStores, &VarStore::HasUnsavedChanges); }

bool Values::WouldNeedReset(const FormSet& Set) {
  const auto NeedsReset = [&](const Statement& Question) {
    const VarStore* Store = StoreOf(Question);
    return Question.HasFlag(EFI_IFR_FLAG_RESET_REQUIRED) && Store != nullptr &&
           Store->Differs(FieldOf(Question));
  };
  return std::ranges::any_of(
      Set.Forms, [&](const Form& Page) { return std::ranges::any_of(Page.Statements, NeedsReset); });
}

EFI_STATUS Values::Submit() {
  for (VarStore& Store : mStores) {
    TRY(Store.Submit());
  }
  return EFI_SUCCESS;
}

void Values::Discard() {
  for (VarStore& Store : mStores) {
    Store.RevertAll();
  }
}

void Values::Discard(const Form& Page) {
  for (const Statement& Question : Page.Statements) {
    if (VarStore* Store = StoreOf(Question)) {
      Store->Revert(FieldOf(Question));
    }
  }
}

void Values::Refresh(bool AfterSubmit) {
  for (VarStore& Store : mStores) {
    // One that cannot be read now keeps what it has.
    Ignore(Store.Refresh(AfterSubmit));
  }
}

VarStore* Values::FindStore(const EFI_GUID* Guid, const CHAR16* Name) {
  return FindIf(mStores, [&](const VarStore& Store) { return Store.Matches(Guid, Name); });
}

}  // namespace services::browser
