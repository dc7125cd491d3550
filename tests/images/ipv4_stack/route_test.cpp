#include "net/ip4_address.h"
#include "stack_fixture.h"

namespace {

using RouteTest = StackTest;

constexpr Ip Router3{10, 0, 2, 3};
constexpr Ip Router4{10, 0, 2, 4};
constexpr Ip Mask8{255, 0, 0, 0};

TEST_F(RouteTest, TheLongestPrefixWinsThenTheChildsOwnThenTheNewest) {
  ASSERT_OK(SetAddress());
  ASSERT_OK(SetGateways({Peer}));
  Client& Sender = NewClient(OnDefault);
  ASSERT_OK(Sender.AddRoute({10, 9, 9, 9}, Mask8, Router3));
  ASSERT_OK(Sender.AddRoute({10, 0, 0, 0}, Mask8, Router4));
  EXPECT_EQ(NextHop(Sender, {10, 0, 2, 77}), (Ip{10, 0, 2, 77}));
  EXPECT_EQ(NextHop(Sender, {10, 1, 1, 1}), Router4);
  EXPECT_EQ(NextHop(Sender, Far), Peer);
  ASSERT_OK(Sender.AddRoute({}, {}, Router3));
  EXPECT_EQ(NextHop(Sender, {8, 8, 8, 8}), Router3);

  const EFI_IP4_MODE_DATA Mode = Sender.Mode();
  EXPECT_EQ(Routes(Mode.RouteTable, Mode.RouteTable + Mode.RouteCount),
            (Routes{{{10, 0, 2, 0}, Mask24, {}},
                    {{10, 0, 0, 0}, Mask8, Router4},
                    {{10, 0, 0, 0}, Mask8, Router3},
                    {{}, {}, Router3},
                    {{}, {}, Peer}}));
}

TEST_F(RouteTest, BadAndRepeatedRoutesAreRefused) {
  Client& Sender = NewClient(Static());
  EXPECT_EQ(Sender.AddRoute(Far, {255, 0, 255, 0}, Peer), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Sender.AddRoute(Far, Mask24, Far), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Sender.AddRoute(Far, Mask24, {10, 0, 2, 255}), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Sender.AddRoute({10, 0, 2, 1}, Mask24, {}), EFI_ACCESS_DENIED);
  EXPECT_EQ(Sender.DeleteRoute(Own, Mask24, Peer), EFI_NOT_FOUND);
}

TEST_F(RouteTest, AnAnswerIsKeptUntilItsRouteIsDeletedEvenFromTheServicesTable) {
  ASSERT_OK(SetAddress());
  ASSERT_OK(SetGateways({Peer}));
  Client& Sender = NewClient(OnDefault);
  Client& Apart = NewClient(Static());
  EXPECT_EQ(NextHop(Sender, Far), Peer);
  EXPECT_EQ(NextHop(Apart, Far), Peer) << "a static child falls back on the service's routes";
  ASSERT_OK(Sender.AddRoute(Far, Mask24, Router3));
  EXPECT_EQ(NextHop(Sender, Far), Peer);

  ASSERT_OK(SetGateways({Router4}));
  EXPECT_EQ(NextHop(Sender, Far), Router3);
  EXPECT_EQ(NextHop(Apart, Far), Router4);
  ASSERT_OK(Sender.DeleteRoute(Far, Mask24, Router3));
  EXPECT_EQ(NextHop(Sender, Far), Router4);
}

TEST_F(RouteTest, AFullBucketForgetsItsLeastRecentlyUsedAnswer) {
  Client& Sender = NewClient(Static());
  ASSERT_OK(Sender.AddRoute({}, {}, Peer));
  const auto InOneBucket = [](UINT32 Index) {
    return ToIp4Address((31 * (Index + 0x100000)) ^ ToHostOrder(Own));
  };
  for (UINT32 Index = 0; Index < 63; ++Index) {
    ASSERT_OK(NextHop(Sender, InOneBucket(Index)));
  }
  ASSERT_OK(Sender.AddRoute({}, {}, Router3));
  EXPECT_EQ(NextHop(Sender, InOneBucket(0)), Peer);
  EXPECT_EQ(NextHop(Sender, InOneBucket(63)), Router3);
  EXPECT_EQ(NextHop(Sender, InOneBucket(0)), Peer);
  EXPECT_EQ(NextHop(Sender, InOneBucket(1)), Router3);
}

}  // namespace
