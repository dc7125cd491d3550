#include "boot/option_order.h"

#include "base/assert.h"
#include "base/byte_reader.h"
#include "base/variable.h"

namespace {

Result<Buffer> ReadIfPresent(ZStringView Name) {
  Result<Buffer> Data = ReadGlobalVariableIntoPool(Name);
  return StatusOf(Data) == EFI_NOT_FOUND ? Buffer() : std::move(Data);
}

}  // namespace

Result<OptionOrder> ReadOptionOrder(ZStringView OrderVariable) {
  const Buffer Data = TRY(ReadIfPresent(OrderVariable));
  OptionOrder Order = TRY(OptionOrder::OfSize(Data.size() / sizeof(UINT16)));
  CopyBytes(MutableBytesOf(Order), Data);
  return Order;
}

EFI_STATUS WriteOptionOrder(ZStringView OrderVariable, std::span<const UINT16> Order) {
  return WriteVariable(OrderVariable, EFI_GLOBAL_VARIABLE, PersistentVariable, BytesOf(Order));
}

Result<std::optional<UINT16>> ReadBootNext() {
  const Buffer Data = TRY(ReadIfPresent(u"BootNext"));
  const Result<UINT16> Number = ReadAt<UINT16>(Data);
  return Number ? std::optional(*Number) : std::nullopt;
}

Result<UINT16> BmLowestFreeOptionNumber(LOAD_OPTION_TYPE Type) {
  ASSERT(HasOrderVariable(Type));
  OptionOrder Used = TRY(ReadOptionOrder(OrderVariableName(Type)));
  if (Type == LoadOptionTypeBoot) {
    if (const std::optional<UINT16> Next = TRY(ReadBootNext())) {
      TRY(Used.Append(*Next));
    }
  }

  // N numbers leave at least one of the lowest N + 1 free.
  Vector<bool> Taken = TRY(Vector<bool>::OfSize(Used.size() + 1));
  for (const UINT16 Number : Used) {
    if (Number < Taken.size()) {
      Taken[Number] = true;
    }
  }
  const UINTN Free = FindIf(Taken, [](bool IsTaken) { return !IsTaken; }) - Taken.begin();
  if (Free > UINT16_MAX) {
    return Failure(EFI_OUT_OF_RESOURCES);
  }
  return static_cast<UINT16>(Free);
}

EFI_STATUS BmInsertNumberIntoOrder(ZStringView OrderVariable, UINT16 Number, UINTN Position) {
  OptionOrder Order = TRY(ReadOptionOrder(OrderVariable));
  if (Contains(Order, Number)) {
    return EFI_ALREADY_STARTED;
  }
  TRY(Order.Insert(std::min(Position, Order.size()), Number));
  return WriteOptionOrder(OrderVariable, Order);
}

EFI_STATUS RemoveNumberFromOrder(ZStringView OrderVariable, UINT16 Number) {
  OptionOrder Order = TRY(ReadOptionOrder(OrderVariable));
  const UINT16* Entry = FindIf(Order, [Number](UINT16 Listed) { return Listed == Number; });
  if (Entry == nullptr) {
    return EFI_SUCCESS;
  }
  Order.Erase(Entry - Order.begin());
  return WriteOptionOrder(OrderVariable, Order);
}
