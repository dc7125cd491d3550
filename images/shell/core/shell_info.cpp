#include "shell/core/shell_info.h"

#include "shell/framework/output.h"
#include "shell/framework/shortage.h"

namespace shell {

constinit ShellInfo ShellInfoObject;

const CHAR16* ListBufferForFree(Result<String> Text) {
  Vector<String>& List = ShellInfoObject.BufferToFreeList;
  const EFI_STATUS Status = NoteShortage(Text ? List.Append(std::move(*Text)) : Text.error());
  return IsError(Status) ? nullptr : List.back().c_str();
}

void AddToHistory(std::u16string_view Line) {
  Vector<String>& History = ShellInfoObject.HistoryList;
  auto Copy = String::Copy(Line);
  if (Copy && !IsError(History.Append(std::move(*Copy))) && History.size() > HistoryLimit) {
    History.Erase(0);
  }
}

void PrintCoreMessage(StringId Id, FormatArgs Arguments) {
  Ignore(ShellLibPrintHiiAt({}, Id, ShellInfoObject.ShellHiiHandle.Handle(), Arguments));
}

}  // namespace shell
