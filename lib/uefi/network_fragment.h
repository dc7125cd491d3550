// One piece of a packet that lies scattered in memory. Every network protocol lays it out alike, so a
// table of them passes from layer to layer unchanged.
#pragma once

#include "uefi/types.h"

struct NetworkFragment {
  UINT32 FragmentLength;
  void* FragmentBuffer;
};
static_assert(sizeof(NetworkFragment) == 16);
