#include "firmware/platform_value.h"

#include "base/assert.h"
#include "base/protocol.h"

const PCD_DATABASE_PROTOCOL& LocatePcdProtocol() {
  const auto Pcd = LocateProtocol<PCD_DATABASE_PROTOCOL>();
  ASSERT_EFI_ERROR(StatusOf(Pcd));
  ASSERT(*Pcd != nullptr);
  return **Pcd;
}
