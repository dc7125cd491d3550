/*
 * Asks NetDetectMediaPresent about a scripted link in several interface states. The cable and
 * parts of the interface's mode are set by hand, and after the call the mode is read again to see
 * that looking for media left the state and the receive filters as they were.
 */
#include "net/media.h"

#include "base/protocol.h"
#include "support/machine_test.h"
#include "support/scripted_link.h"

namespace {

class MediaTest : public MachineTest {
protected:
  ScriptedLink& Link = Machine().Attach<ScriptedLink>();
  // Link must be declared first, since this initialiser takes its handle.
  EFI_SIMPLE_NETWORK_PROTOCOL* Snp = Must(ProtocolOn<EFI_SIMPLE_NETWORK_PROTOCOL>(Link.Handle()));
};

TEST_F(MediaTest, ARestartKeepsTheFilters) {
  const EFI_MAC_ADDRESS Group{{1, 0, 0x5E, 0, 0, 1}};
  EXPECT_OK(Snp->Start(Snp));
  EXPECT_OK(Snp->Initialize(Snp, 0, 0));
  EXPECT_OK(Snp->ReceiveFilters(Snp, EFI_SIMPLE_NETWORK_RECEIVE_MULTICAST, 0, false, 1, &Group));
  EXPECT_TRUE(Must(NetDetectMediaPresent(Link.Handle())));

  Link.SetCablePlugged(false);
  EXPECT_FALSE(Must(NetDetectMediaPresent(Link.Handle())));
  EXPECT_EQ(Link.Mode().State, EfiSimpleNetworkInitialized);
  EXPECT_EQ(Link.Mode().ReceiveFilterSetting, EFI_SIMPLE_NETWORK_RECEIVE_MULTICAST);
  EXPECT_EQ(Link.Mode().MCastFilterCount, 1U);
  EXPECT_EQ(Link.Mode().MCastFilter[0], Group);
}

TEST_F(MediaTest, AnIdleInterfaceIsInitialisedToLookAndLeftAsItWas) {
  EXPECT_EQ(StatusOf(NetDetectMediaPresent(Link.Handle())), EFI_NOT_STARTED);
  // GetStatus now succeeds in any state, so the loop gets past the refusal seen above.
  Snp->GetStatus = [](auto...) { return EFI_SUCCESS; };
  for (const EFI_SIMPLE_NETWORK_STATE State : {EfiSimpleNetworkStopped, EfiSimpleNetworkStarted}) {
    Link.Mode().State = State;
    // The flag is cleared by hand, so a true answer shows that it was refreshed and not read as it
    // stood.
    Link.Mode().MediaPresent = false;
    EXPECT_TRUE(Must(NetDetectMediaPresent(Link.Handle())));
    EXPECT_EQ(Link.Mode().State, State);
  }
  Link.Mode().MediaPresentSupported = false;
  EXPECT_EQ(StatusOf(NetDetectMediaPresent(Link.Handle())), EFI_UNSUPPORTED);
  EXPECT_EQ(StatusOf(NetDetectMediaPresent(gImageHandle)), EFI_INVALID_PARAMETER);
}

}  // namespace
