// Replacing the statements between two labels of a published form.
#pragma once

#include "hii/opcode_buffer.h"
#include "hii/package_view.h"

struct FormRegion {
  const EFI_GUID* FormSet = nullptr;  // null for any
  EFI_FORM_ID Form = 0;
  UINT16 StartLabel = 0;

  // It may lie in a later form. Without one, statements are inserted and nothing is removed.
  std::optional<UINT16> EndLabel = EndOfRegionLabel;
};

// The package with Body in the region. EFI_NOT_FOUND if it has no such region.
Result<Buffer> HiiReplaceBetweenLabels(PackageView Package, const FormRegion& Region, ByteSpan Body);

// Does that to every form package of the list. EFI_NOT_FOUND if none of them has the region.
EFI_STATUS HiiUpdateFormBetweenLabels(EFI_HII_HANDLE HiiHandle, const FormRegion& Region,
                                      const HII_OPCODE_BUFFER& Body);
