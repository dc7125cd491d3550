// A form set as the browser reads it: a copy of its package list, sorted into forms and statements.
#pragma once

#include "hii/package_view.h"

namespace services::browser {

// A position in FormSet::Conditions, or none.
using Guard = std::optional<UINTN>;

// What a suppress-if tests.
struct Condition {
  Guard Enclosing;
  Vector<OpCodeView> Terms;
};

struct Statement {
  OpCodeView OpCode;
  EFI_FORM_ID Form = 0;
  Guard SuppressedBy;
  bool IsNested = false;  // in the subtitle before it
  Vector<OpCodeView> Options;

  bool IsQuestion() const;
  // All zero for a statement that is no question.
  EFI_IFR_QUESTION_HEADER Question() const;
  bool HasFlag(UINT8 Flag) const { return (Question().Flags & Flag) != 0; }

  UINT8 ValueType() const;
  // In bytes; 0 for a statement without a value.
  UINTN ValueWidth() const;
  std::optional<EFI_IFR_TYPE_VALUE> DefaultValue() const;
};

// Names a statement in a way that outlasts a change of the form. Ids may be 0, and may repeat.
struct StatementKey {
  EFI_QUESTION_ID Id = 0;
  UINTN Namesakes = 0;  // how many statements with this id come before it
};

struct Form {
  EFI_FORM_ID Id = 0;
  EFI_STRING_ID Title = 0;
  Vector<Statement> Statements;

  StatementKey KeyOf(const Statement& Own) const;
  const Statement* Find(StatementKey Key) const;
};

// A copy of a package list in the database, and the database's revision of the list that it copies.
struct ExportedList {
  static Result<ExportedList> Of(EFI_HII_HANDLE Handle);

  Buffer Packages;
  UINT64 Revision = 0;
};

struct FormSet {
  // The list's first form set with this GUID or of this class; EFI_NOT_FOUND if there is none.
  static Result<FormSet> Read(EFI_HII_HANDLE Handle, const EFI_GUID& GuidOrClass);
  // The same, from the list as exported already.
  static Result<FormSet> Parse(EFI_HII_HANDLE Handle, const EFI_GUID& GuidOrClass, ExportedList List);
  // Whether Parse would give this set again from a list as exported now.
  bool IsReadFrom(ByteSpan Exported, const EFI_GUID& GuidOrClass) const;
  // The same for the list as the database has it, if that is still the one that this set was read from.
  Result<bool> IsCurrent(const EFI_GUID& GuidOrClass) const;

  // Form 0 is the first.
  const Form* FindForm(EFI_FORM_ID Id) const;
  // Ids may repeat, so the form Near is searched first.
  const Statement* FindQuestion(EFI_QUESTION_ID Id, EFI_FORM_ID Near) const;

  EFI_HII_HANDLE Handle = nullptr;
  EFI_GUID Guid{};
  Buffer Packages;             // what all the views point into
  UINT64 Revision = 0;         // of the list that Packages copies
  Vector<OpCodeView> Heading;  // the form set's own opcode, then the GUID opcodes outside its forms
  Vector<OpCodeView> VarStores;
  Vector<Condition> Conditions;
  Vector<Form> Forms;
};

}  // namespace services::browser
