#include "setup_app/boot_manager/legacy_groups.h"

#include "base/debug.h"
#include "boot/option_store.h"
#include "setup_app/common/listed_options.h"

namespace setup {
namespace {

constexpr UINT16 KindMask = 0x0F;

constexpr std::array KnownKinds{
    u"Legacy BEV",    u"Legacy Floppy", u"Legacy Hard Drive",      u"Legacy CD ROM",
    u"Legacy PCMCIA", u"Legacy USB",    u"Legacy Embedded Network"};

std::optional<UINT16> StoredDeviceTypeOf(UINT16 Number) {
  const auto Option =
      EfiBootManagerReadLoadOptionVariable(LoadOptionVariableName(LoadOptionTypeBoot, Number));
  return Option ? LegacyDeviceTypeOf(*Option) : std::nullopt;
}

}  // namespace

ZStringView LegacyGroupTitle(UINT16 DeviceType) {
  const UINTN Kind = DeviceType & KindMask;
  return Kind < KnownKinds.size() ? KnownKinds[Kind] : u"Legacy Unknown Device";
}

EFI_STATUS GroupLegacyBootOptions() {
  const ZStringView OrderVariable = OrderVariableName(LoadOptionTypeBoot);
  OptionOrder Order = TRY(ReadOptionOrder(OrderVariable));
  std::array<std::optional<UINTN>, KnownKinds.size()> GroupEnds;

  for (UINTN Position = 0; Position < Order.size(); ++Position) {
    const std::optional<UINT16> DeviceType = StoredDeviceTypeOf(Order[Position]);
    if (!DeviceType) {
      continue;
    }
    PrintDebugMessage(DEBUG_ERROR, "[Varrow] ==== Find Legacy Boot Option  0x%x! ==== \n", Position);
    const UINTN Kind = *DeviceType & KindMask;
    if (Kind >= GroupEnds.size()) {
      continue;
    }
    if (!GroupEnds[Kind]) {
      GroupEnds[Kind] = Position + 1;
      continue;
    }
    const UINTN Place = *GroupEnds[Kind];
    MoveForward(Order, Position, Place);
    for (std::optional<UINTN>& End : GroupEnds) {
      if (End >= Place) {
        ++*End;
      }
    }
  }
  return Order.empty() ? EFI_SUCCESS : WriteOptionOrder(OrderVariable, Order);
}

}  // namespace setup
