#include "ipv4_stack/packet_record.h"

namespace {

// Under the address sanitizer nothing is kept, or it could not see a record being used after its end.
constinit std::array<void*, __has_feature(address_sanitizer) ? 0 : 8> gSlots{};

}  // namespace

constinit SpareBlocks gPacketRecords(gSlots);
