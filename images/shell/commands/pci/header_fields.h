// The layouts of the three kinds of configuration header.
#pragma once

#include "shell/commands/pci/registers.h"

namespace shell::pci {

inline constexpr UINTN CommonHeaderSize = 0x10;
inline constexpr UINTN HeaderSize = 0x40;
inline constexpr UINTN ConfigSpaceSize = 0x100;

enum class HeaderKind : UINT8 { Device, Bridge, CardBus };

namespace Common {
inline constexpr Field VendorId = Word(0x00);
inline constexpr Field DeviceId = Word(0x02);
inline constexpr Field Command = Word(0x04);
inline constexpr Field Status = Word(0x06);
inline constexpr Field HasCapabilities = Status.Bit(4);
inline constexpr Field Revision = Byte(0x08);
inline constexpr Field ProgrammingInterface = Byte(0x09);
inline constexpr Field ClassCode{0x09, 24};
inline constexpr Field CacheLineSize = Byte(0x0C);
inline constexpr Field LatencyTimer = Byte(0x0D);
inline constexpr Field HeaderType = Byte(0x0E);
inline constexpr Field Kind = HeaderType.Bits(6, 0);
inline constexpr Field IsMultiFunction = HeaderType.Bit(7);
inline constexpr Field SelfTest = Byte(0x0F);
inline constexpr Field SelfTestResult = SelfTest.Bits(3, 0);
inline constexpr Field HasSelfTest = SelfTest.Bit(7);
inline constexpr Field InterruptLine = Byte(0x3C);
inline constexpr Field InterruptPin = Byte(0x3D);

// Not in a CardBus bridge.
inline constexpr Field FirstBar = Dword(0x10);
inline constexpr Field CapabilityPointer = Byte(0x34);

// Only in the two kinds of bridge.
inline constexpr Field PrimaryBus = Byte(0x18);
inline constexpr Field SecondaryBus = Byte(0x19);
inline constexpr Field SubordinateBus = Byte(0x1A);
inline constexpr Field SecondaryLatencyTimer = Byte(0x1B);
inline constexpr Field BridgeControl = Word(0x3E);
}  // namespace Common

namespace Device {
inline constexpr UINTN BarCount = 6;
inline constexpr Field CisPointer = Dword(0x28);
inline constexpr Field SubsystemVendor = Word(0x2C);
inline constexpr Field Subsystem = Word(0x2E);
inline constexpr Field Rom = Dword(0x30);
inline constexpr Field MinimumGrant = Byte(0x3E);
inline constexpr Field MaximumLatency = Byte(0x3F);
}  // namespace Device

namespace Bridge {
inline constexpr UINTN BarCount = 2;
inline constexpr Field IoBase = Byte(0x1C);
inline constexpr Field IoLimit = Byte(0x1D);
inline constexpr Field SecondaryStatus = Word(0x1E);
inline constexpr Field MemoryBase = Word(0x20);
inline constexpr Field MemoryLimit = Word(0x22);
inline constexpr Field PrefetchableBase = Word(0x24);
inline constexpr Field PrefetchableLimit = Word(0x26);
inline constexpr Field PrefetchableBaseUpper = Dword(0x28);
inline constexpr Field PrefetchableLimitUpper = Dword(0x2C);
inline constexpr Field IoBaseUpper = Word(0x30);
inline constexpr Field IoLimitUpper = Word(0x32);
inline constexpr Field Rom = Dword(0x38);
}  // namespace Bridge

namespace CardBus {
struct Window {
  Field Base;
  Field Limit;
};

inline constexpr Field Socket = Dword(0x10);
inline constexpr Field CapabilityPointer = Byte(0x14);
inline constexpr Field SecondaryStatus = Word(0x16);
inline constexpr Window MemoryWindows[] = {{Dword(0x1C), Dword(0x20)}, {Dword(0x24), Dword(0x28)}};
inline constexpr Window IoWindows[] = {{Dword(0x2C), Dword(0x30)}, {Dword(0x34), Dword(0x38)}};
inline constexpr UINT8 FirstPrefetchBit = 8;  // of the bridge control; one for each memory window
inline constexpr Field SubsystemVendor = Word(0x40);
inline constexpr Field Subsystem = Word(0x42);
inline constexpr Field LegacyBase = Dword(0x44);
}  // namespace CardBus

}  // namespace shell::pci
