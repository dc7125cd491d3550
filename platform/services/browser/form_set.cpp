#include "services/browser/form_set.h"

#include "services/hii/database.h"

namespace services::browser {
namespace {

constexpr std::array QuestionCodes{EFI_IFR_ONE_OF_OP, EFI_IFR_CHECKBOX_OP,     EFI_IFR_NUMERIC_OP,
                                   EFI_IFR_STRING_OP, EFI_IFR_ORDERED_LIST_OP, EFI_IFR_ACTION_OP,
                                   EFI_IFR_REF_OP};
constexpr std::array OtherStatementCodes{EFI_IFR_SUBTITLE_OP, EFI_IFR_TEXT_OP, EFI_IFR_GUID_OP};

// Sorts the opcodes of one form set. Those it does not know are passed over.
class Parser {
public:
  explicit Parser(FormSet& Target) : mSet(Target) {}

  // OpCodes begin with the form set's own.
  EFI_STATUS Parse(OpCodeSequence OpCodes) {
    mOpCodes = OpCodes;
    for (const OpCodeView OpCode : OpCodes) {
      if (OpCode.Code() == EFI_IFR_END_OP) {
        mScopes.Erase(mScopes.size() - 1);
      } else {
        Scope Inside = mScopes.empty() ? Scope{} : mScopes.back();
        TRY(Take(OpCode, Inside));
        if (OpCode.OpensScope()) {
          TRY(mScopes.Append(Inside));
        }
      }
      if (mScopes.empty()) {
        break;
      }
    }
    return EFI_SUCCESS;
  }

private:
  struct Scope {
    Guard SuppressedBy;
    bool InForm = false;
    bool InSubtitle = false;
    std::optional<UINTN> Question;  // in the last form
  };

  // Here is where the opcode stands, and becomes what holds inside it.
  EFI_STATUS Take(OpCodeView OpCode, Scope& Here) {
    const UINT8 Code = OpCode.Code();
    if (Contains(QuestionCodes, Code) || Contains(OtherStatementCodes, Code)) {
      mInCondition = false;
      return TakeStatement(OpCode, Here);
    }
    switch (Code) {
      case EFI_IFR_FORM_SET_OP: return mSet.Heading.Append(OpCode);
      case EFI_IFR_VARSTORE_OP:
      case EFI_IFR_VARSTORE_EFI_OP: return mSet.VarStores.Append(OpCode);
      case EFI_IFR_FORM_OP: {
        const auto Fields = OpCode.Padded<EFI_IFR_FORM>();
        mInCondition = false;
        // A form inside another is counted within the outer one, so that no opcode is counted twice.
        const UINTN Statements = !Here.InForm && OpCode.OpensScope() ? StatementsIn(OpCode) : 0;
        Here = {.SuppressedBy = Here.SuppressedBy, .InForm = true};
        TRY(mSet.Forms.Append({.Id = Fields.FormId, .Title = Fields.FormTitle}));
        return mSet.Forms.back().Statements.Reserve(Statements);
      }
      case EFI_IFR_SUPPRESS_IF_OP:
        mInCondition = true;
        return mSet.Conditions.Append(
            {.Enclosing = std::exchange(Here.SuppressedBy, mSet.Conditions.size())});
      case EFI_IFR_ONE_OF_OPTION_OP: mInCondition = false; return TakeOption(OpCode, Here);
      default:
        return mInCondition && Here.SuppressedBy ? mSet.Conditions[*Here.SuppressedBy].Terms.Append(OpCode)
                                                 : EFI_SUCCESS;
    }
  }

  EFI_STATUS TakeStatement(OpCodeView OpCode, Scope& Here) {
    if (!Here.InForm) {
      return OpCode.Code() == EFI_IFR_GUID_OP ? mSet.Heading.Append(OpCode) : EFI_SUCCESS;
    }
    Form& Owner = mSet.Forms.back();
    Statement Taken{OpCode, Owner.Id, Here.SuppressedBy, Here.InSubtitle};
    Here.InSubtitle |= OpCode.Code() == EFI_IFR_SUBTITLE_OP;
    Here.Question = Owner.Statements.size();
    return Owner.Statements.Append(std::move(Taken));
  }

  EFI_STATUS TakeOption(OpCodeView OpCode, const Scope& Here) {
    if (!Here.Question || *Here.Question >= mSet.Forms.back().Statements.size()) {
      return EFI_SUCCESS;
    }
    return mSet.Forms.back().Statements[*Here.Question].Options.Append(OpCode);
  }

  // The statements within the scope that Opener opens, at any depth: those of a form all become its own.
  // Counting them first spares the copies that growing one at a time makes of a form of hundreds.
  UINTN StatementsIn(OpCodeView Opener) const {
    UINTN Count = 0;
    UINTN Depth = 1;
    for (const OpCodeView OpCode : mOpCodes.After(Opener)) {
      if (OpCode.Code() == EFI_IFR_END_OP) {
        if (--Depth == 0) {
          break;
        }
        continue;
      }
      Count += Contains(QuestionCodes, OpCode.Code()) || Contains(OtherStatementCodes, OpCode.Code()) ? 1 : 0;
      Depth += OpCode.OpensScope() ? 1 : 0;
    }
    return Count;
  }

  FormSet& mSet;
  OpCodeSequence mOpCodes;
  Vector<Scope> mScopes;
  bool mInCondition = false;  // between a suppress-if and the first thing that it governs
};

// The opcodes from the list's first form set with this GUID or of this class on.
Result<OpCodeSequence> FindFormSetIn(ByteSpan Packages, const EFI_GUID& GuidOrClass) {
  const PackageListView List = TRY(PackageListView::Parse(Packages));
  for (const PackageView Package : List.Packages) {
    const OpCodeSequence OpCodes = Package.OpCodes();
    for (const OpCodeView OpCode : OpCodes) {
      const auto Fields = OpCode.As<EFI_IFR_FORM_SET>();
      if (Fields && (Fields->Guid == GuidOrClass || OpCode.IsFormSetOfClass(GuidOrClass))) {
        return OpCodes.StartingAt(OpCode);
      }
    }
  }
  return Failure(EFI_NOT_FOUND);
}

}  // namespace

bool Statement::IsQuestion() const { return Contains(QuestionCodes, OpCode.Code()); }

EFI_IFR_QUESTION_HEADER Statement::Question() const {
  return IsQuestion() ? OpCode.Question() : EFI_IFR_QUESTION_HEADER{};
}

UINT8 Statement::ValueType() const {
  switch (OpCode.Code()) {
    case EFI_IFR_ONE_OF_OP:
    case EFI_IFR_NUMERIC_OP: return OpCode.Padded<EFI_IFR_NUMERIC>().Flags & EFI_IFR_NUMERIC_SIZE;
    case EFI_IFR_CHECKBOX_OP: return EFI_IFR_TYPE_BOOLEAN;
    case EFI_IFR_STRING_OP: return EFI_IFR_TYPE_STRING;
    case EFI_IFR_ORDERED_LIST_OP: return EFI_IFR_TYPE_BUFFER;
    case EFI_IFR_ACTION_OP: return EFI_IFR_TYPE_ACTION;
    case EFI_IFR_REF_OP: return EFI_IFR_TYPE_REF;
    default: return EFI_IFR_TYPE_OTHER;
  }
}

UINTN Statement::ValueWidth() const {
  switch (ValueType()) {
    case EFI_IFR_TYPE_STRING: return OpCode.Padded<EFI_IFR_STRING>().MaxSize * sizeof(CHAR16);
    case EFI_IFR_TYPE_BUFFER:
      return Options.empty() ? 0
                             : OpCode.Padded<EFI_IFR_ORDERED_LIST>().MaxContainers *
                                   IfrValueWidth(Options.front().Padded<EFI_IFR_ONE_OF_OPTION>().Type);
    default: return IfrValueWidth(ValueType());
  }
}

std::optional<EFI_IFR_TYPE_VALUE> Statement::DefaultValue() const {
  if (const auto CheckBox = OpCode.As<EFI_IFR_CHECKBOX>()) {
    EFI_IFR_TYPE_VALUE Value{};
    Value.Boolean = (CheckBox->Flags & EFI_IFR_CHECKBOX_DEFAULT) != 0;
    return Value;
  }
  const OpCodeView* Marked = FindIf(Options, [](OpCodeView Option) {
    return (Option.Padded<EFI_IFR_ONE_OF_OPTION>().Flags & EFI_IFR_OPTION_DEFAULT) != 0;
  });
  if (Marked == nullptr || OpCode.Code() != EFI_IFR_ONE_OF_OP) {
    return std::nullopt;
  }
  return Marked->OptionValue();
}

StatementKey Form::KeyOf(const Statement& Own) const {
  StatementKey Key{Own.Question().QuestionId};
  Key.Namesakes = std::count_if(Statements.begin(), &Own, [&](const Statement& Other) {
    return Other.Question().QuestionId == Key.Id;
  });
  return Key;
}

const Statement* Form::Find(StatementKey Key) const {
  return FindIf(Statements, [&](const Statement& Candidate) {
    return Candidate.Question().QuestionId == Key.Id && Key.Namesakes-- == 0;
  });
}

// Nothing runs between the copy and the question, so the revision is the copy's.
Result<ExportedList> ExportedList::Of(EFI_HII_HANDLE Handle) {
  Buffer Packages = TRY(HiiExportPackageList(Handle));
  return ExportedList{std::move(Packages), TRY(PackageListRevision(Handle))};
}

Result<FormSet> FormSet::Read(EFI_HII_HANDLE Handle, const EFI_GUID& GuidOrClass) {
  return Parse(Handle, GuidOrClass, TRY(ExportedList::Of(Handle)));
}

Result<FormSet> FormSet::Parse(EFI_HII_HANDLE Handle, const EFI_GUID& GuidOrClass, ExportedList List) {
  FormSet Set{.Handle = Handle, .Packages = std::move(List.Packages), .Revision = List.Revision};
  const OpCodeSequence OpCodes = TRY(FindFormSetIn(Set.Packages, GuidOrClass));
  Set.Guid = (*OpCodes.begin()).As<EFI_IFR_FORM_SET>()->Guid;
  TRY(Parser(Set).Parse(OpCodes));
  return Set;
}

// Parsing is a matter of the bytes alone, so the same bytes give the same set, once the same form set is the
// first to match.
bool FormSet::IsReadFrom(ByteSpan Exported, const EFI_GUID& GuidOrClass) const {
  if (Heading.empty() || !SameBytes(Exported, Packages)) {
    return false;
  }
  const Result<OpCodeSequence> Again = FindFormSetIn(Packages, GuidOrClass);
  return Again && (*Again->begin()).Bytes().data() == Heading.front().Bytes().data();
}

Result<bool> FormSet::IsCurrent(const EFI_GUID& GuidOrClass) const {
  return TRY(PackageListRevision(Handle)) == Revision && IsReadFrom(Packages, GuidOrClass);
}

const Form* FormSet::FindForm(EFI_FORM_ID Id) const {
  return FindIf(Forms, [&](const Form& Candidate) { return Id == 0 || Candidate.Id == Id; });
}

const Statement* FormSet::FindQuestion(EFI_QUESTION_ID Id, EFI_FORM_ID Near) const {
  const Statement* Found = nullptr;
  for (const Form& Next : Forms) {
    const Statement* Candidate = Next.Find({Id});
    if (Candidate != nullptr && (Found == nullptr || Next.Id == Near)) {
      Found = Candidate;
    }
  }
  return Found;
}

}  // namespace services::browser
