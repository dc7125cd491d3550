/*
 * Checks that the network guard acts only on QEMU's "virt" machine, which is told by the
 * "compatible" names in the device tree. Each test installs a small tree built here, calls
 * GuardNetwork, and then looks at two traces: how many transport registers were read, and whether
 * the functions of the installed network interface were replaced.
 */
#include "virt_machine/network.h"

#include <bit>
#include <string>

#include "support/machine_test.h"
#include "uefi/device_tree.h"
#include "uefi/simple_network.h"
#include "virt_machine/machine.h"

namespace {

using namespace std::literals;

// The virtio-mmio transports of QEMU's "virt" machine, where nothing answers: every register reads 0.
constexpr UINTN FirstTransport = 0x0A000000;
// 32 transports of 0x200 bytes, 0x0A000000 to 0x0A003FFF; the tests' lower bound of 32 reads comes
// from this count.
constexpr UINTN TransportsSize = 32 * 0x200;

struct SilentTransports : host::Registers {
  UINTN Reads = 0;
  UINT64 ReadRegister(UINTN, UINTN) override {
    ++Reads;
    return 0;
  }
  // Nothing here identifies itself as a device, so a search may only read.
  void WriteRegister(UINTN, UINTN, UINT64) override { ADD_FAILURE() << "a transport was written"; }
};

// A flattened device tree whose root has only a "compatible" property, the names joined as that property
// joins them.
std::string DeviceTree(std::string_view Compatible) {
  // Device trees are big-endian: 3 becomes the bytes 00 00 00 03.
  const auto Word = [](UINTN Value) {
    const UINT32 Big = std::byteswap(static_cast<UINT32>(Value));
    return std::string(reinterpret_cast<const char*>(&Big), 4);
  };
  std::string Value(Compatible);
  Value.push_back('\0');
  // The property's length counts the closing NUL but not the padding: "linux,dummy-virt" has 17
  // bytes, padded to 20 so that the next token is aligned.
  const UINTN ValueSize = Value.size();
  Value.resize((ValueSize + 3) / 4 * 4, '\0');
  // Tokens: 1 begins the root, whose empty name fills four bytes, 3 is the property, 2 ends the
  // node and 9 the structure.
  const std::string Structure =
      Word(1) + std::string(4, '\0') + Word(3) + Word(ValueSize) + Word(0) + Value + Word(2) + Word(9);
  const std::string Strings("compatible\0", 11);
  constexpr UINT32 HeaderSize = 40;
  constexpr UINT32 ReservedMapSize = 16;
  const UINT32 StructureAt = HeaderSize + ReservedMapSize;
  // With "linux,dummy-virt" the structure is 48 bytes from 56, so the strings start at 104 and the
  // total is 115.
  const UINTN StringsAt = StructureAt + Structure.size();
  const UINTN Total = StringsAt + Strings.size();
  return Word(DEVICE_TREE_HEADER::ExpectedMagic) + Word(Total) + Word(StructureAt) + Word(StringsAt) +
         Word(HeaderSize) + Word(17) + Word(16) + Word(0) + Word(Strings.size()) + Word(Structure.size()) +
         std::string(ReservedMapSize, '\0') + Structure + Strings;
}

class VirtMachineTest : public MachineTest {
protected:
  VirtMachineTest() {
    Machine().ClaimRegisters(FirstTransport, TransportsSize, mTransports);
    mMode.CurrentAddress.Addr[0] = 0x52;
    mInterface.Mode = &mMode;
    mInterface.Transmit = mTransmit;
    mInterface.GetStatus = mGetStatus;
    Machine().Install(nullptr, mInterface);
  }

  // The table holds a pointer to mTree's bytes, so mTree must stay unchanged while it is in use; a
  // second call replaces both. A failed ASSERT_OK leaves only this function, not the test.
  void Describe(std::string_view Compatible) {
    mTree = DeviceTree(Compatible);
    ASSERT_OK(gBS->InstallConfigurationTable(&EFI_DTB_TABLE_GUID, mTree.data()));
  }

  // One replaced function is enough to count as guarded.
  bool IsGuarded() const { return mInterface.Transmit != mTransmit || mInterface.GetStatus != mGetStatus; }

  SilentTransports mTransports;
  std::string mTree;
  EFI_SIMPLE_NETWORK_MODE mMode{};
  EFI_SIMPLE_NETWORK_PROTOCOL mInterface{};
  // Kept apart from mInterface as the original pointer to compare with.
  decltype(EFI_SIMPLE_NETWORK_PROTOCOL::Transmit) mTransmit = [](auto...) -> EFI_STATUS {
    return EFI_SUCCESS;
  };
  decltype(EFI_SIMPLE_NETWORK_PROTOCOL::GetStatus) mGetStatus = [](auto...) -> EFI_STATUS {
    return EFI_SUCCESS;
  };
};

// On another board the transports may be anything, and its network is no libslirp.
TEST_F(VirtMachineTest, AnotherBoardsNetworkIsNeitherSearchedNorGuarded) {
  // The sv suffix keeps the text after an embedded NUL. The second list has a name that merely
  // begins with QEMU's, which must not match.
  for (const std::string_view Board : {"vendor,board"sv, "vendor,board\0linux,dummy-virt-like"sv, ""sv}) {
    Describe(Board);
    EXPECT_FALSE(virt_machine::IsQemuVirt()) << Board;
    EXPECT_OK(virt_machine::GuardNetwork(virt_machine::NetworkPeer::MaybeSlirp));
    EXPECT_EQ(mTransports.Reads, 0) << Board;
    EXPECT_FALSE(IsGuarded()) << Board;
  }
  // A null table removes the entry, leaving no device tree at all.
  ASSERT_OK(gBS->InstallConfigurationTable(&EFI_DTB_TABLE_GUID, nullptr));
  EXPECT_OK(virt_machine::GuardNetwork(virt_machine::NetworkPeer::MaybeSlirp));
  EXPECT_EQ(mTransports.Reads, 0) << "no device tree";
  EXPECT_FALSE(IsGuarded()) << "no device tree";
}

TEST_F(VirtMachineTest, QemusMachineIsSearchedAndGuarded) {
  // QEMU's name comes second, so looking at the first name alone would miss it.
  Describe("vendor,board\0linux,dummy-virt"sv);
  EXPECT_TRUE(virt_machine::IsQemuVirt());
  EXPECT_OK(virt_machine::GuardNetwork(virt_machine::NetworkPeer::MaybeSlirp));
  EXPECT_GE(mTransports.Reads, 32);
  EXPECT_TRUE(IsGuarded());
}

TEST_F(VirtMachineTest, AWireOnQemusMachineIsSearchedButNotGuarded) {
  Describe("linux,dummy-virt");
  // The search does not depend on the peer; only the replacing of the functions does.
  EXPECT_OK(virt_machine::GuardNetwork(virt_machine::NetworkPeer::Wire));
  EXPECT_GE(mTransports.Reads, 32);
  EXPECT_FALSE(IsGuarded());
}

}  // namespace
