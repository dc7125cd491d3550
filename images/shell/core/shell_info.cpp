#include "shell/core/shell_info.h"

#include "shell/framework/output.h"

namespace shell {

constinit ShellInfo ShellInfoObject;

const CHAR16* ListBufferForFree(Result<String> Text) {
  Vector<String>& List = ShellInfoObject.BufferToFreeList;
  return Text && !IsError(List.Append(std::move(*Text))) ? List.back().c_str() : nullptr;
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
