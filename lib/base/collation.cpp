#include "base/collation.h"

#include "base/protocol.h"
#include "base/text.h"
#include "uefi/collation.h"

constinit EFI_UNICODE_COLLATION2_PROTOCOL* gSortCollationProtocol = nullptr;

INTN CompareStringsIgnoreCase(ZStringView First, ZStringView Second) {
  if (gSortCollationProtocol == nullptr) {
    gSortCollationProtocol = OrEmpty(LocateProtocol<EFI_UNICODE_COLLATION2_PROTOCOL>());
  }
  if (gSortCollationProtocol != nullptr) {
    return gSortCollationProtocol->StriColl(gSortCollationProtocol, First.c_str(), Second.c_str());
  }
  const auto [Left, Right] = std::ranges::mismatch(First, Second, {}, UpcaseChar<CHAR16>, UpcaseChar<CHAR16>);
  return INTN{Left == First.end() ? 0 : UpcaseChar(*Left)} -
         INTN{Right == Second.end() ? 0 : UpcaseChar(*Right)};
}
