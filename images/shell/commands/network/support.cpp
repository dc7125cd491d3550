/*
 * Reads a numeric switch of a network command, taking the default when it is absent and refusing a
 * value outside its bounds.
 */
#include "shell/commands/network/support.h"

namespace shell::network {

Result<UINT16> NumberSwitch::Read(const Invocation& Call, StringId InvalidArgument) const {
  const std::optional<ZStringView> Text = Call.Value(Name);
  const UINTN Number = Text ? ShellLibTextToUintn(*Text) : Default;
  // The check comes before the cast to 16 bits, so 65536 is refused and does not turn into 0.
  if (Text && (Number < Least || Number > Most)) {
    return Call.Refuse(InvalidArgument, *Text);
  }
  return static_cast<UINT16>(Number);
}

}  // namespace shell::network
