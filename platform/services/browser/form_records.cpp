#include "services/browser/form_records.h"

#include "base/list.h"
#include "services/browser/hot_keys.h"

namespace services::browser {

FormRecords::FormRecords(const FormSet& Set, const EFI_SCREEN_DESCRIPTOR* Area) : mSet(Set) {
  InitializeEmptyList(&mForm.StatementList);
  InitializeEmptyList(&mForm.OutOfFormStatements);
  InitializeEmptyList(&mForm.HotKeyList);
  mForm.ScreenDimensions = Area;
  mForm.FormSetGuid = Set.Guid;
  mForm.HiiHandle = Set.Handle;
}

EFI_STATUS FormRecords::Fill(const Form& Page, Values& Current, const Statement* Highlight) {
  mForm.FormId = Page.Id;
  mForm.FormTitle = Page.Title;
  mForm.SettingChanged = Current.HasUnsavedChanges();
  TRY(mEntries.Resize(mSet.Heading.size() + Page.Statements.size()));
  for (const OpCodeView OpCode : mSet.Heading) {
    AddEntry(OpCode, mForm.OutOfFormStatements);
  }

  // The painter indents one level only, so deeper statements join their outermost subtitle.
  LIST_LINK* Nest = &mForm.StatementList;
  for (const Statement& Next : Page.Statements) {
    if (Current.IsSuppressed(mSet, Next)) {
      continue;
    }
    Entry& Added = AddEntry(Next.OpCode, Next.IsNested ? *Nest : mForm.StatementList);
    Added.Source = &Next;
    Added.Record.Attribute = Next.HasFlag(EFI_IFR_FLAG_READ_ONLY) ? FORM_STATEMENT_READ_ONLY : 0;
    TRY(CopyValue(Added, Current.Of(Next)));
    TRY(CopyOptions(Added));
    if (!Next.IsNested) {
      Nest = &Added.Record.NestedStatements;
    }
    if (&Next == Highlight) {
      mForm.HighlightedStatement = &Added.Record;
    }
  }
  return AddHotKeys();
}

const Statement* FormRecords::StatementOf(const FORM_DISPLAY_STATEMENT* Record) const {
  const Entry* Found = FindIf(mEntries, [&](const Entry& Candidate) { return &Candidate.Record == Record; });
  return Found != nullptr ? Found->Source : nullptr;
}

EFI_STATUS FormRecords::AddHotKeys() {
  TRY(mHotKeys.Reserve(HotKeys().size()));
  for (const HotKey& Next : HotKeys()) {
    TRY(mHotKeys.Append({FORM_DISPLAY_HOTKEY::ExpectedSignature,
                         {},
                         &Next.Key,
                         Next.Action,
                         Next.DefaultId,
                         Next.Help.c_str()}));
    ListView<&FORM_DISPLAY_HOTKEY::Link>(mForm.HotKeyList).Append(mHotKeys.back());
  }
  return EFI_SUCCESS;
}

FormRecords::Entry& FormRecords::AddEntry(OpCodeView OpCode, LIST_LINK& List) {
  Entry& Added = mEntries[mUsed++];
  Added.Record.Signature = FORM_DISPLAY_STATEMENT::ExpectedSignature;
  Added.Record.OpCode = OpCode.Raw();
  InitializeEmptyList(&Added.Record.NestedStatements);
  InitializeEmptyList(&Added.Record.Options);
  ListView<&FORM_DISPLAY_STATEMENT::Link>(List).Append(Added.Record);
  return Added;
}

EFI_STATUS FormRecords::CopyValue(Entry& Target, ByteSpan Value) {
  FP_HII_VALUE& Copy = Target.Record.CurrentValue;
  Copy.Type = Target.Source->ValueType();
  if (Copy.Type != EFI_IFR_TYPE_STRING && Copy.Type != EFI_IFR_TYPE_BUFFER) {
    CopyBytes(Copy.Value.Bytes, Value);
    return EFI_SUCCESS;
  }
  // A text that fills its field has no terminator there.
  TRY(Target.Value.Resize(Value.size() + (Copy.Type == EFI_IFR_TYPE_STRING ? sizeof(CHAR16) : 0)));
  CopyBytes(Target.Value, Value);
  Copy.Buffer = Target.Value.data();
  Copy.BufferLen = static_cast<UINT16>(Target.Value.size());
  return EFI_SUCCESS;
}

EFI_STATUS FormRecords::CopyOptions(Entry& Target) {
  TRY(Target.Options.Reserve(Target.Source->Options.size()));
  for (const OpCodeView Option : Target.Source->Options) {
    TRY(Target.Options.Append({FORM_DISPLAY_OPTION::ExpectedSignature, {}, Option.Raw()}));
    ListView<&FORM_DISPLAY_OPTION::Link>(Target.Record.Options).Append(Target.Options.back());
  }
  return EFI_SUCCESS;
}

}  // namespace services::browser
