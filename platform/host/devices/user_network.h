// The network 10.0.2.0/24 inside the process, played by libslirp. It is restricted: no packet leaves it.
// 10.0.2.2 answers ping and serves DHCP and TFTP.
#pragma once

#include <filesystem>
#include <functional>

#include "host/devices/ethernet_port.h"
#include "slirp_guard/fragment_order.h"

struct Slirp;

namespace host {

class UserNetwork {
public:
  using Receiver = std::function<void(std::span<const UINT8> Frame)>;

  // Without a folder, TFTP refuses every file.
  UserNetwork(Receiver ToMachine, const std::filesystem::path& TftpFolder);
  UserNetwork(const UserNetwork&) = delete;
  UserNetwork& operator=(const UserNetwork&) = delete;
  ~UserNetwork();

  // The answers go to the receiver before this returns.
  void Take(std::span<const UINT8> Frame);

private:
  Receiver mToMachine;
  slirp_guard::FragmentOrder mOrder;
  Slirp* mSlirp;
};

// The machine's interface on such a network.
class UserNetworkPort : public EthernetPort {
public:
  UserNetworkPort(Machine& Owner, const std::filesystem::path& TftpFolder)
      : EthernetPort(Owner), mNetwork(std::bind_front(&EthernetPort::Arrive, this), TftpFolder) {}

private:
  EFI_STATUS Carry(std::span<const UINT8> Frame) override {
    mNetwork.Take(Frame);
    return EFI_SUCCESS;
  }

  UserNetwork mNetwork;
};

}  // namespace host
