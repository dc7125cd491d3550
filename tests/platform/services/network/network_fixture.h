// The network services on a scripted link, without the IPv4 stack.
#pragma once

#include "base/event.h"
#include "base/protocol.h"
#include "net/service_child.h"
#include "support/machine_test.h"
#include "support/scripted_link.h"

class NetworkServiceTest : public MachineTest {
protected:
  NetworkServiceTest() { EXPECT_OK(Link.Connect()); }

  // Stopping the interface destroys the children that are left.
  void TearDown() override {
    EXPECT_OK(Link.Disconnect());
    EXPECT_EQ(Link.Mode().State, EfiSimpleNetworkStopped);
    mEvents.clear();
    ExpectNoLeaks();
  }

  template <typename Binding, typename Protocol>
  Protocol* NewChild() {
    return Must(
        ProtocolOn<Protocol>(Must(NetCreateServiceChild(Link.Handle(), gImageHandle, Binding::Guid))));
  }

  EFI_EVENT NewEvent() { return mEvents.emplace_back(Must(Event::Create())).Handle(); }
  static bool WasSignalled(EFI_EVENT Handle) { return gBS->CheckEvent(Handle) == EFI_SUCCESS; }

  ScriptedLink& Link = Machine().Attach<ScriptedLink>();

private:
  std::vector<Event> mEvents;
};
