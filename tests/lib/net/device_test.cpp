/*
 * Checks that a network handle leads to its device and that its MAC address is spelled as text,
 * whether the address comes from the device or, failing that, from the managed network.
 */
#include "net/device.h"

#include "base/protocol.h"
#include "device_path/device_path.h"
#include "support/machine_test.h"
#include "support/scripted_link.h"
#include "uefi/device_path_nodes.h"
#include "uefi/managed_network.h"

namespace {

using NetDeviceTest = MachineTest;

TEST_F(NetDeviceTest, AVlanHandleFindsItsDeviceAndAddsItsIdToTheName) {
  ScriptedLink& Link = Machine().Attach<ScriptedLink>();
  auto Vlan = MakeDevicePathNode<VLAN_DEVICE_PATH>();
  Vlan.VlanId = 10;
  const DevicePath Path = Must(AddDevicePathNode(Must(DevicePathOfHandle(Link.Handle())), BytesOf(Vlan)));
  // Nothing but a path is on this handle: the link's own path with a VLAN node appended, which is
  // the way back to the device.
  const InstalledProtocol OnVlan = Must(InstalledProtocol::Install(nullptr, *Path.Raw()));

  EXPECT_EQ(NetFindSnpHandle(OnVlan.Handle())->Handle, Link.Handle());
  EXPECT_FALSE(NetFindSnpHandle(gImageHandle));
  EXPECT_EQ(Must(NetLibGetMacString(Link.Handle())), u"525400123456");
  // The id 10 is written after a backslash as four hexadecimal digits, 000A.
  EXPECT_EQ(Must(NetLibGetMacString(OnVlan.Handle())), u"525400123456\\000A");
}

TEST_F(NetDeviceTest, WithoutADeviceTheAddressComesFromTheManagedNetwork) {
  ScriptedLink& Link = Machine().Attach<ScriptedLink>();
  ASSERT_OK(Link.Connect());
  const auto* Binding = Must(ProtocolOn<EFI_MANAGED_NETWORK_SERVICE_BINDING_PROTOCOL>(Link.Handle()));
  // The binding is put alone on this handle, so there is no device path to follow.
  const InstalledProtocol Elsewhere = Must(InstalledProtocol::Install(nullptr, *Binding));

  EXPECT_EQ(Must(NetLibGetMacString(Elsewhere.Handle())), u"525400123456");
  EXPECT_FALSE(HandlesWith<EFI_MANAGED_NETWORK_PROTOCOL>()) << "the child is gone again";
}

}  // namespace
