#include "ipv4_stack/packet_record.h"

namespace {

constinit std::array<SpareBlocks::Block*, 8> gSlots{};

}  // namespace

constinit SpareBlocks gPacketRecords(gSlots);
