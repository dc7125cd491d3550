/*
 * Runs one libslirp instance that is driven entirely by its caller. A frame given to Take goes
 * through mOrder into the stack, and answers come back through send_packet to the receiver while
 * Take still runs. Nothing here runs between calls, so work that the stack has put off waits for
 * the poll at the end of the next Take.
 */
#include "host/devices/user_network.h"

#include <slirp/libslirp.h>

#include <chrono>
#include <stdexcept>

#include "base/result.h"

namespace host {
namespace {

// inet_addr gives network byte order, which is what an in_addr holds.
in_addr AddressOf(const char* Text) { return {inet_addr(Text)}; }

// A restricted network without IPv6 has no sockets to watch and no timers.
constexpr SlirpCb Callbacks{
    .send_packet =
        [](const void* Frame, size_t Size, void* Receiver) {
          (*static_cast<UserNetwork::Receiver*>(Receiver))({static_cast<const UINT8*>(Frame), Size});
          return static_cast<ssize_t>(Size);
        },
    .guest_error = [](const char*, void*) {},
    .clock_get_ns = [](void*) -> int64_t {
      // libslirp measures ages by this clock, so it must not jump when the calendar time is set.
      return std::chrono::nanoseconds(std::chrono::steady_clock::now().time_since_epoch()).count();
    },
    .register_poll_fd = [](int, void*) {},
    .unregister_poll_fd = [](int, void*) {},
    .notify = [](void*) {},
};

}  // namespace

UserNetwork::UserNetwork(Receiver ToMachine, const std::filesystem::path& TftpFolder)
    : mToMachine(std::move(ToMachine)) {
  const SlirpConfig Config{.version = 1,
                           .restricted = 1,
                           .in_enabled = true,
                           .vnetwork = AddressOf("10.0.2.0"),
                           .vnetmask = AddressOf("255.255.255.0"),
                           .vhost = AddressOf("10.0.2.2"),
                           .tftp_path = TftpFolder.empty() ? nullptr : TftpFolder.c_str(),
                           .vdhcp_start = AddressOf("10.0.2.15"),
                           .vnameserver = AddressOf("10.0.2.3"),
                           .disable_host_loopback = true};
  // libslirp keeps the pointers to the callbacks and to mToMachine, so both must outlive mSlirp;
  // Config is needed only during the call.
  mSlirp = slirp_new(&Config, &Callbacks, &mToMachine);
  if (mSlirp == nullptr) {
    throw std::runtime_error("the network cannot be made");
  }
}

UserNetwork::~UserNetwork() { slirp_cleanup(mSlirp); }

void UserNetwork::Take(std::span<const UINT8> Frame) {
  Ignore(mOrder.Pass(Frame, [this](ByteSpan Next) {
    slirp_input(mSlirp, Next.data(), static_cast<int>(Next.size()));
    return EFI_SUCCESS;
  }));
  // This sends what was held back for an ARP answer, and ages half-assembled datagrams.
  uint32_t Timeout = 0;
  // There are no descriptors to watch: -1 stands for no index here, and the 0 below for no events.
  slirp_pollfds_fill(mSlirp, &Timeout, [](int, int, void*) { return -1; }, nullptr);
  slirp_pollfds_poll(mSlirp, 0, [](int, void*) { return 0; }, nullptr);
}

}  // namespace host
