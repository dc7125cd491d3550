// An image file, checked and laid out as it lies in memory.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "uefi/types.h"

namespace host {

struct PeFile {
  // EFI_LOAD_ERROR for a damaged file; EFI_UNSUPPORTED for one that is not a host image for AArch64.
  static Result<PeFile> Parse(std::span<const UINT8> File);

  UINT16 Subsystem;
  std::vector<UINT8> Mapped;
  // From the section ".native": which shared object holds the code.
  std::string NativeName;
};

}  // namespace host
