/*
 * Checks, on IPv4 values held as host-order numbers, the length of a mask, the class of an address
 * and whether an address can name a single host.
 */
#include "net/ip4_address.h"

#include "support/machine_test.h"

namespace {

using Ip4AddressTest = MachineTest;

TEST_F(Ip4AddressTest, OnlyContiguousMasksHaveALength) {
  EXPECT_EQ(NetGetMaskLength(0), 0);
  EXPECT_EQ(NetGetMaskLength(0xFFFFFF00), 24);
  EXPECT_EQ(NetGetMaskLength(0xFFFFFFFF), 32);
  // These have a hole, a clear top bit and a lone lowest bit, so no prefix length describes them.
  for (const UINT32 Mask : {0xFF00FF00U, 0x7FFFFFFFU, 1U}) {
    EXPECT_EQ(NetGetMaskLength(Mask), std::nullopt);
  }
}

TEST_F(Ip4AddressTest, ClassesEndWhereTheyShould) {
  using enum IpClass;
  const std::pair<UINT8, IpClass> Cases[] = {{127, A}, {128, B}, {191, B}, {192, C}, {223, C},
                                             {224, D}, {239, D}, {240, E}, {255, E}};
  for (const auto& [First, Class] : Cases) {
    EXPECT_EQ(NetGetIpClass(ToHostOrder({First, 255, 255, 255})), Class) << +First;
  }
}

TEST_F(Ip4AddressTest, ASubnetsOwnAddressAndItsBroadcastAreNotUnicast) {
  EXPECT_TRUE(NetIp4IsUnicast(0xC0A80101, 0xFFFFFF00));
  EXPECT_FALSE(NetIp4IsUnicast(0xC0A80100, 0xFFFFFF00));
  EXPECT_FALSE(NetIp4IsUnicast(0xC0A801FF, 0xFFFFFF00));
  EXPECT_FALSE(NetIp4IsUnicast(0xC0A80101, 0xFFFFFFFF));
}

}  // namespace
