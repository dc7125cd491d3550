#include "link_watch/receive_notice.h"

#include <deque>

#include "support/machine_test.h"

namespace {

constexpr UINTN RingSize = 32;

// U-Boot's driver over QEMU's device, as far as the notice matters: the device fills the buffers of its ring
// with what arrives, and once a frame finds none left it waits for a notice, keeping what comes meanwhile.
// The driver gives each buffer back as it empties it, and says nothing.
struct ForgetfulDevice {
  std::deque<UINT8> Ring;     // frames in buffers, for the driver to take
  std::deque<UINT8> Waiting;  // frames that the device keeps until it hears of buffers
  bool WantsNotice = false;
  UINTN Notices = 0;

  void Arrive(UINT8 Frame) {
    Waiting.push_back(Frame);
    Fill();
  }

  void Notify() {
    ++Notices;
    WantsNotice = false;
    Fill();
  }

  void Fill() {
    while (!WantsNotice && !Waiting.empty()) {
      if (Ring.size() == RingSize) {
        WantsNotice = true;
      } else {
        Ring.push_back(Waiting.front());
        Waiting.pop_front();
      }
    }
  }
};

constinit ForgetfulDevice* gDevice = nullptr;

EFI_STATUS DriverReceive(EFI_SIMPLE_NETWORK_PROTOCOL*, UINTN*, UINTN* Size, void* Frame, EFI_MAC_ADDRESS*,
                         EFI_MAC_ADDRESS*, UINT16*) {
  if (gDevice->Ring.empty()) {
    return EFI_NOT_READY;
  }
  *static_cast<UINT8*>(Frame) = gDevice->Ring.front();
  *Size = 1;
  gDevice->Ring.pop_front();
  return EFI_SUCCESS;
}

class ReceiveNoticeTest : public MachineTest {
protected:
  ReceiveNoticeTest() { gDevice = &Device; }
  ~ReceiveNoticeTest() override { gDevice = nullptr; }

  void Watch() {
    link_watch::NoticeReceiveBuffers(Interface, [] { gDevice->Notify(); });
  }

  // What a caller that polls until nothing comes hears.
  Bytes Drain() {
    Bytes Heard;
    UINT8 Frame = 0;
    UINTN Size = 1;
    while (Interface.Receive(&Interface, nullptr, &Size, &Frame, nullptr, nullptr, nullptr) == EFI_SUCCESS) {
      Heard.push_back(Frame);
    }
    return Heard;
  }

  ForgetfulDevice Device;
  EFI_SIMPLE_NETWORK_PROTOCOL Interface{.Receive = DriverReceive};
};

// Each round, a burst larger than the ring comes while the caller is busy, and the caller then drains.
TEST_F(ReceiveNoticeTest, ABurstThatEmptiedTheRingIsHeardWholeAndInOrder) {
  for (const bool Watched : {false, true}) {
    Device = {};
    if (Watched) {
      Watch();
    }
    Bytes Sent;
    Bytes Heard;
    for (UINT8 Round = 0; Round < 3; ++Round) {
      for (UINTN Index = 0; Index < RingSize + 10; ++Index) {
        Sent.push_back(static_cast<UINT8>(Sent.size()));
        Device.Arrive(Sent.back());
      }
      for (Bytes More = Drain(); !More.empty(); More = Drain()) {
        Heard.insert(Heard.end(), More.begin(), More.end());
      }
    }
    if (Watched) {
      EXPECT_EQ(Heard, Sent);
      EXPECT_EQ(Device.Notices, 6U) << "one after each run of frames";
    } else {
      EXPECT_EQ(Heard.size(), RingSize) << "the fault that the notice is for";
    }
  }
}

TEST_F(ReceiveNoticeTest, AnIdleDeviceIsLeftAlone) {
  Watch();
  for (UINTN Poll = 0; Poll < 1000; ++Poll) {
    EXPECT_TRUE(Drain().empty());
  }
  Device.Arrive(7);
  EXPECT_EQ(Drain(), Bytes{7});
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(Device.Notices, 1U);
}

}  // namespace
