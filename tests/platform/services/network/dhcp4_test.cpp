#include "uefi/dhcp4.h"

#include "network_fixture.h"

namespace {

class Dhcp4Test : public NetworkServiceTest {
protected:
  Dhcp4Test() {
    Link.JoinUserNetwork();
    const EFI_DHCP4_CONFIG_DATA Config{};
    EXPECT_OK(Dhcp->Configure(Dhcp, &Config));
  }

  EFI_DHCP4_MODE_DATA Mode() {
    EFI_DHCP4_MODE_DATA Read;
    EXPECT_OK(Dhcp->GetModeData(Dhcp, &Read));
    return Read;
  }

  EFI_DHCP4_PROTOCOL* Dhcp = NewChild<EFI_DHCP4_SERVICE_BINDING_PROTOCOL, EFI_DHCP4_PROTOCOL>();
  EFI_EVENT Done = NewEvent();
};

TEST_F(Dhcp4Test, GetsALeaseAndParsesItsOptions) {
  EXPECT_OK(Dhcp->Start(Dhcp, Done));
  EXPECT_TRUE(WasSignalled(Done));
  const EFI_DHCP4_MODE_DATA Lease = Mode();
  ASSERT_EQ(Lease.State, Dhcp4Bound);
  EXPECT_EQ(Lease.ClientAddress, (EFI_IPv4_ADDRESS{10, 0, 2, 15}));
  EXPECT_EQ(Lease.SubnetMask, (EFI_IPv4_ADDRESS{255, 255, 255, 0}));
  EXPECT_EQ(Lease.ServerAddress, (EFI_IPv4_ADDRESS{10, 0, 2, 2}));

  UINT32 Count = 0;
  EXPECT_EQ(Dhcp->Parse(Dhcp, Lease.ReplyPacket, &Count, nullptr), EFI_BUFFER_TOO_SMALL);
  std::vector<EFI_DHCP4_PACKET_OPTION*> Options(Count);
  EXPECT_OK(Dhcp->Parse(Dhcp, Lease.ReplyPacket, &Count, Options.data()));
  EXPECT_EQ(Options.at(0)->OpCode, 53);

  Lease.ReplyPacket->Length = sizeof(EFI_DHCP4_HEADER) + sizeof(UINT32) + 2;
  EXPECT_EQ(Dhcp->Parse(Dhcp, Lease.ReplyPacket, &Count, Options.data()), EFI_INVALID_PARAMETER);
}

TEST_F(Dhcp4Test, OutlastsTheLossOfEachOfItsFourMessages) {
  // A discover, an offer, a request and an acknowledgement.
  int Frames = 0;
  Link.Loses = [&](const LinkFrame&) { return Contains(std::array{1, 3, 6, 8}, ++Frames); };
  EXPECT_OK(Dhcp->Start(Dhcp, Done));
  EXPECT_EQ(Dhcp->Start(Dhcp, Done), EFI_ALREADY_STARTED);
  PassMilliseconds(15'000);
  EXPECT_TRUE(WasSignalled(Done));
  EXPECT_EQ(Mode().State, Dhcp4Bound);
  EXPECT_EQ(Frames, 10);
}

TEST_F(Dhcp4Test, GivesUpOnDamagedAnswersWithoutKeepingItsCallerWaiting) {
  Link.Loses = [&](const LinkFrame& Frame) {
    if (Frame.Source == Link.Address()) {
      return false;
    }
    for (UINTN Index = 0; Index < 300; ++Index) {
      Bytes Damaged = Frame.Payload;
      Damaged[Index] ^= 0x10;
      Link.Inject(EtherTypeIp4, Damaged);
      Link.Inject(EtherTypeIp4, std::span(Frame.Payload).first(Index));
    }
    return true;
  };
  const UINT64 Before = ElapsedMilliseconds();
  EXPECT_OK(Dhcp->Start(Dhcp, Done));
  EXPECT_LT(ElapsedMilliseconds() - Before, 100U);
  PassMilliseconds(60'000);
  EXPECT_EQ(Mode().State, Dhcp4Selecting);
  PassMilliseconds(3000);
  EXPECT_TRUE(WasSignalled(Done));
  EXPECT_EQ(Mode().State, Dhcp4Init);
}

}  // namespace
