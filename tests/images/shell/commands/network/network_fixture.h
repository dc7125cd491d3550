// The shell over the real IPv4 stack, with eth0 on a scripted link.
#pragma once

#include <gmock/gmock.h>

#include "support/scripted_link.h"
#include "support/shell_fixture.h"

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

class NetworkCommandTest : public ShellTest {
protected:
  explicit NetworkCommandTest(host::VolumeOptions FirstVolume = {}) : ShellTest(std::move(FirstVolume)) {
    EXPECT_OK(RunImage("Ipv4Stack"));
    EXPECT_OK(Link.Connect());
  }

  void GiveAddress() { ExpectCases({{"ifconfig -s eth0 static 10.0.2.15 255.255.255.0 10.0.2.2", ""}}); }

  ScriptedLink& AddInterface() {
    auto& Second = Machine().Attach<ScriptedLink>(UINT8{1});
    EXPECT_OK(Second.Connect());
    return Second;
  }

  ScriptedLink& Link = Machine().Attach<ScriptedLink>();
};
