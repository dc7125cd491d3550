// Lack of memory where there is nobody to tell: in a print, or in a question whose answer may be empty
// anyway. It is noted, so that a command which showed or did too little because of it does not end in
// success.
#pragma once

#include "base/result.h"

namespace shell {

// Passes the status on.
EFI_STATUS NoteShortage(EFI_STATUS Status);

template <typename T>
Result<T> NoteShortage(Result<T> Outcome) {
  Ignore(NoteShortage(StatusOf(Outcome)));
  return Outcome;
}

// `OrEmpty` for an answer that the command's outcome depends on.
template <typename T>
T OrEmptyNoted(Result<T> Outcome) {
  return OrEmpty(NoteShortage(std::move(Outcome)));
}

// Since the running command began.
bool HasNotedShortage();

// Gives the state before, so that a command that runs inside another starts afresh and leaves no trace.
bool ExchangeNotedShortage(bool Noted);

// Prints whose text could not be put together are also counted, so that a redirection can tell whether its
// target is whole.
void NoteLostPrint();
UINTN LostPrintCount();

}  // namespace shell
