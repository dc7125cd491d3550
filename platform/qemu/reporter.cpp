#include "qemu/reporter.h"

#include "base/format.h"
#include "base/pl011.h"

namespace qemu {

void Reporter::Send(const CHAR8* Event, UINT64 Value) const {
  if (mToken.empty()) {
    return;
  }
  // The console would count these characters into its cursor position, so they go around it.
  std::array<CHAR8, 80> Report;
  const UINTN Length = AsciiStrFormat(Report, "\x1B_%s %a %lx\x1B\\", mToken, Event, Value);
  SerialPortSend(BytesAt(Report.data(), Length));
}

}  // namespace qemu
