// Tells whoever runs the machine how the run is going. A report is an "application program command" on the
// serial line, which terminals do not show:  ESC _ TOKEN EVENT VALUE ESC backslash
// The listener chooses the token, so that no text printed on the console can pass for a report.
#pragma once

#include <string_view>

#include "uefi/types.h"

namespace qemu {

class Reporter {
public:
  // Without a token nobody listens, and nothing is sent.
  constexpr explicit Reporter(std::u16string_view Token) : mToken(Token) {}

  // From here on the serial line is the application's, and keys are kept.
  void Started() const { Send("started", 0); }
  void WaitingForKey(UINT64 Seconds) const { Send("waiting", Seconds); }
  void Ended(EFI_STATUS Status) const { Send("ended", static_cast<UINT64>(Status)); }
  // A tally kept for measuring, such as "calls": an event that the runner does not know is passed over.
  void Tally(const CHAR8* Name, UINT64 Value) const { Send(Name, Value); }

private:
  void Send(const CHAR8* Event, UINT64 Value) const;

  std::u16string_view mToken;
};

}  // namespace qemu
