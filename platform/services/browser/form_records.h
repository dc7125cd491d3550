// One form as the painter takes it. The values and the option lists are copies, which it may change.
#pragma once

#include "base/scope.h"
#include "services/browser/values.h"
#include "uefi/form_painter.h"

namespace services::browser {

class FormRecords : Pinned {
public:
  // With no statements, which is enough to show a status.
  FormRecords(const FormSet& Set, const EFI_SCREEN_DESCRIPTOR* Area);

  // Once only. A highlight that is null or suppressed leaves the choice to the painter.
  EFI_STATUS Fill(const Form& Page, Values& Current, const Statement* Highlight);

  FORM_DISPLAY_FORM& Record() { return mForm; }
  // Null for a record that is none of the form's statements.
  const Statement* StatementOf(const FORM_DISPLAY_STATEMENT* Record) const;

private:
  struct Entry {
    FORM_DISPLAY_STATEMENT Record{};
    const Statement* Source = nullptr;
    Buffer Value;
    Vector<FORM_DISPLAY_OPTION> Options;
  };

  EFI_STATUS AddHotKeys();
  Entry& AddEntry(OpCodeView OpCode, LIST_LINK& List);
  static EFI_STATUS CopyValue(Entry& Target, ByteSpan Value);
  static EFI_STATUS CopyOptions(Entry& Target);

  const FormSet& mSet;
  FORM_DISPLAY_FORM mForm{};
  Vector<Entry> mEntries;  // sized once, since the records are linked
  UINTN mUsed = 0;
  Vector<FORM_DISPLAY_HOTKEY> mHotKeys;
};

}  // namespace services::browser
