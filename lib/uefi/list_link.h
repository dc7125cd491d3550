// The node of an intrusive list, as it appears in the records that images hand to each other.
#pragma once

struct LIST_LINK {
  LIST_LINK* ForwardLink;
  LIST_LINK* BackLink;
};
static_assert(sizeof(LIST_LINK) == 16);
