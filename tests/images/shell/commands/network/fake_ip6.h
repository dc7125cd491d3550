// An IPv6 driver with one child, whose peer is the test.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <list>

#include "base/event.h"
#include "host/devices/binding.h"
#include "net/address_text.h"
#include "support/machine_test.h"
#include "uefi/ip6.h"

class FakeIp6 : public host::Device {
public:
  static EFI_IPv6_ADDRESS Address(std::string_view Text) { return Must(NetAsciiTextToIp6(Text)); }

  explicit FakeIp6(host::Machine& Owner) {
    Owner.Install(Owner.Install(nullptr, EFI_IP6_SERVICE_BINDING_PROTOCOL::Guid, &mBinding), mConfiguration);
  }

  // The message arrives in two fragments, of which the first has a single byte.
  void Arrive(Bytes Message, const EFI_IPv6_ADDRESS& Source, UINT8 NextHeader = 58) {
    Datagram& Next = mArrived.emplace_back(this, std::move(Message));
    Next.Header = {.NextHeader = NextHeader, .HopLimit = 63, .SourceAddress = Source};
    const auto Size = static_cast<UINT32>(Next.Message.size());
    Next.Recycled = Must(Event::Calling<&Datagram::OnRecycled>(Next, TPL_NOTIFY));
    Next.Data = {.RecycleSignal = Next.Recycled.Handle(),
                 .Header = &Next.Header,
                 .DataLength = Size,
                 .FragmentCount = 2,
                 .FragmentTable = {{1, Next.Message.data()}}};
    Next.SecondFragment = {Size - 1, Next.Message.data() + 1};
    Deliver();
  }

  void Reply(Bytes Request) {
    Request[0] = 129;
    Arrive(std::move(Request), Config.DestinationAddress);
  }

  std::vector<EFI_IP6_ADDRESS_INFO> Addresses{{Address("fe80::5"), 64}, {Address("2000::5"), 64}};
  EFI_STATUS GetDataStatus = EFI_SUCCESS;
  EFI_STATUS ConfigureStatus = EFI_SUCCESS;
  EFI_IP6_CONFIG_DATA Config{};
  // A request is never completed: it stays with the driver until it is cancelled.
  std::function<EFI_STATUS(const Bytes& Request)> OnRequest = [this](const Bytes& Request) {
    Reply(Request);
    return EFI_SUCCESS;
  };

private:
  struct Datagram {
    void OnRecycled() { --Owner->mLent; }

    FakeIp6* Owner;
    Bytes Message;
    EFI_IP6_HEADER Header;
    Event Recycled;
    EFI_IP6_RECEIVE_DATA Data;
    NetworkFragment SecondFragment;
  };

  EFI_STATUS CreateChild(EFI_HANDLE* Child) {
    return gBS->InstallProtocolInterface(Child, &EFI_IP6_PROTOCOL::Guid, EFI_NATIVE_INTERFACE, &mChild);
  }

  EFI_STATUS DestroyChild(EFI_HANDLE Child) {
    EXPECT_TRUE(mSending.empty() && mReceiving == nullptr) << "a token was left with the driver";
    EXPECT_EQ(mLent, 0) << "a datagram was not recycled";
    mArrived.clear();
    mDelivered = 0;
    return gBS->UninstallProtocolInterface(Child, &EFI_IP6_PROTOCOL::Guid, &mChild);
  }

  EFI_STATUS GetData(EFI_IP6_CONFIG_DATA_TYPE, UINTN* Size, void* Data) {
    TRY(GetDataStatus);
    if (std::exchange(*Size, sizeof(EFI_IP6_CONFIG_INTERFACE_INFO)) == 0) {
      return EFI_BUFFER_TOO_SMALL;
    }
    *static_cast<EFI_IP6_CONFIG_INTERFACE_INFO*>(Data) = {
        .AddressInfoCount = static_cast<UINT32>(Addresses.size()), .AddressInfo = Addresses.data()};
    return EFI_SUCCESS;
  }

  EFI_STATUS Configure(const EFI_IP6_CONFIG_DATA* Given) {
    Config = *Given;
    return ConfigureStatus;
  }

  EFI_STATUS Transmit(EFI_IP6_COMPLETION_TOKEN* Token) {
    const NetworkFragment Whole = Token->Packet.TxData->FragmentTable[0];
    const ByteSpan Request = BytesAt(Whole.FragmentBuffer, Whole.FragmentLength);
    TRY(OnRequest({Request.begin(), Request.end()}));
    mSending.push_back(Token);
    return EFI_SUCCESS;
  }

  EFI_STATUS Receive(EFI_IP6_COMPLETION_TOKEN* Token) {
    mReceiving = Token;
    Deliver();
    return EFI_SUCCESS;
  }

  EFI_STATUS Cancel(EFI_IP6_COMPLETION_TOKEN* Token) {
    if (Token == mReceiving) {
      mReceiving = nullptr;
    } else if (mSending.remove(Token) == 0) {
      return EFI_NOT_FOUND;
    }
    return gBS->SignalEvent(Token->Event);
  }

  EFI_STATUS PollChild() { return EFI_NOT_READY; }

  void Deliver() {
    if (mReceiving != nullptr && mDelivered < mArrived.size()) {
      ++mLent;
      mReceiving->Status = EFI_SUCCESS;
      mReceiving->Packet.RxData = &mArrived[mDelivered++].Data;
      EXPECT_OK(gBS->SignalEvent(std::exchange(mReceiving, nullptr)->Event));
    }
  }

  host::Bound<EFI_SERVICE_BINDING_PROTOCOL> mBinding{
      {host::Calls<&FakeIp6::CreateChild>, host::Calls<&FakeIp6::DestroyChild>}, this};
  host::Bound<EFI_IP6_CONFIG_PROTOCOL> mConfiguration{{.GetData = host::Calls<&FakeIp6::GetData>}, this};
  host::Bound<EFI_IP6_PROTOCOL> mChild{{.Configure = host::Calls<&FakeIp6::Configure>,
                                        .Transmit = host::Calls<&FakeIp6::Transmit>,
                                        .Receive = host::Calls<&FakeIp6::Receive>,
                                        .Cancel = host::Calls<&FakeIp6::Cancel>,
                                        .Poll = host::Calls<&FakeIp6::PollChild>},
                                       this};
  std::list<EFI_IP6_COMPLETION_TOKEN*> mSending;
  EFI_IP6_COMPLETION_TOKEN* mReceiving = nullptr;
  std::deque<Datagram> mArrived;
  UINTN mDelivered = 0;
  int mLent = 0;
};
