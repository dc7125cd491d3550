// The variable that keeps an interface's configuration across boots. It is named for the MAC address:
//
//   checksum, count | count records {offset, size, type} | the items' data, the first record's last
#pragma once

#include "base/text_view.h"
#include "ipv4_stack/config/instance.h"

// Stores every item that is neither volatile nor in error.
EFI_STATUS Ip4CfgWriteConfigData(ZStringView VarName, const IP4_CFG_INSTANCE& Instance);

// Loads the items without applying them. A damaged variable is deleted, and gives EFI_NOT_FOUND.
EFI_STATUS Ip4CfgReadConfigData(ZStringView VarName, IP4_CFG_INSTANCE& Instance);
