// A simple network interface, shared by everything that sends or receives frames on it. All its routines
// are called at TPL_CALLBACK.
#pragma once

#include "base/event.h"
#include "base/list.h"
#include "base/protocol.h"
#include "services/network/ethernet.h"
#include "services/network/received_frame.h"
#include "uefi/network_fragment.h"
#include "uefi/simple_network.h"

namespace services {

// Hears every frame that arrives, and the passing of time. It may send and signal, but it runs no deferred
// calls: the link does that once every listener has had its turn.
class Listener {
public:
  static constexpr UINT64 TickPeriod = Milliseconds(10);

  struct Needs {
    bool BackgroundPolling = true;
    bool Promiscuous = false;
    std::span<const EthernetAddress> Groups;
  };

  virtual Needs NeedsOfLink() const { return {}; }
  virtual void OnFrame(const EthernetHeader& Header, ByteSpan Payload) = 0;
  virtual void OnTick() = 0;

  bool IsListening() const { return mNode.ForwardLink != nullptr; }

protected:
  ~Listener() = default;

private:
  friend class Link;
  LIST_LINK mNode{};
};

// The device is initialised only while somebody listens.
class Link : Pinned {
public:
  Link(EFI_HANDLE Controller, OpenedProtocol<EFI_SIMPLE_NETWORK_PROTOCOL> Device)
      : mController(Controller), mDevice(std::move(Device)) {}
  ~Link() { GiveBackLoan(); }

  EFI_HANDLE Controller() const { return mController; }
  EthernetAddress Address() const { return ToEthernetAddress(mDevice->Mode->CurrentAddress); }

  // The device's mode, with the state of the medium as it is now.
  void ReadMode(EFI_SIMPLE_NETWORK_MODE& Mode);

  // Call the first again whenever the listener's needs have changed. Both may be called twice.
  EFI_STATUS Listen(Listener& Added);
  void StopListening(Listener& Removed);

  // Both return when the frame has left. The pieces of the second begin with a header if none is given.
  EFI_STATUS Send(const EthernetAddress& Destination, UINT16 Type, ByteSpan Payload);
  EFI_STATUS Send(const EthernetHeader* Header, std::span<const NetworkFragment> Pieces);

  // Hands one frame to the listeners; EFI_NOT_READY if there is none. A frame too long for them is dropped,
  // and the next call hears the one behind it. Poll then runs the deferred calls.
  EFI_STATUS Hear();
  EFI_STATUS Poll();

  // A frame of a client's own with what a listener heard. The first to ask for the frame being heard gets
  // the very bytes that the device filled; the others get copies. The bytes stay whole until every listener
  // has heard them, since a client's frame comes back only through a notification at TPL_CALLBACK.
  Result<ReceivedFrame*> FrameFor(const EthernetHeader& Header, ByteSpan Payload);

private:
  EFI_STATUS Open();
  void Close();
  EFI_STATUS SetFilters();
  EFI_STATUS Transmit(UINTN Size);
  EFI_STATUS DropLongFrame(UINTN Size);
  void OnTick();
  void GiveBackLoan();

  EFI_HANDLE mController;
  OpenedProtocol<EFI_SIMPLE_NETWORK_PROTOCOL> mDevice;
  List<&Listener::mNode> mListeners;
  Event mTimer;
  FrameBuffer mSent;
  FrameBuffer mReceived;           // for frames while there is no memory for a loan
  ReceivedFrame* mLoan = nullptr;  // a spare frame that the device fills, until a client takes it
};

}  // namespace services
