// A bound on scripts, pipes and images that run inside one another, all on the firmware's small stack.
#pragma once

#include "base/result.h"
#include "base/scope.h"

namespace shell {

// Gives this shell its share of the levels. It follows the installation of its parameters protocol.
void SetNestingLimit();

// One level, for as long as this lives.
class [[nodiscard]] NestingLevel : Pinned {
public:
  NestingLevel();
  ~NestingLevel();

  // EFI_OUT_OF_RESOURCES if this level is one too many.
  EFI_STATUS Status() const;
};

}  // namespace shell
