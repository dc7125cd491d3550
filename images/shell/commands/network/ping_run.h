// One run of ping: a request each second, the replies, and the totals.
#pragma once

#include "shell/commands/network/ping_child.h"

namespace shell::network {

struct PingOrder {
  UINT16 SendNum;
  UINT16 EchoSize;  // with the ICMP header
  PingRoute Route;
  ZStringView SourceText;
  ZStringView TargetText;
};

// SHELL_SUCCESS once the requests are under way, whatever is answered.
SHELL_STATUS PingRun(Invocation& Call, const PingOrder& Order);

}  // namespace shell::network
