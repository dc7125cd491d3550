// U-Boot's own virtio-net driver gives each receive buffer that it has emptied back to the device's ring,
// but never tells the device so. A device that a burst has left without buffers waits for that notice, and
// hears nothing more however many buffers are back; QEMU's keeps what arrives meanwhile. This gives the
// notice for the driver once the frames that came have all been taken, which is when their buffers are back:
// the device is never reset, and what is in its rings is not lost.
#pragma once

#include "uefi/simple_network.h"

namespace link_watch {

// Replaces the interface's Receive with one that calls Notify after each run of frames that it gave. One
// interface at a time: another forgets the first.
void NoticeReceiveBuffers(EFI_SIMPLE_NETWORK_PROTOCOL& Interface, void (*Notify)());

}  // namespace link_watch
