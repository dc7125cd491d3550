// The way in: every frame is checked here once, and what is for this host goes on to its protocol.
#pragma once

#include "ipv4_stack/child.h"

// Handles one frame, or one failed receive, and arms the next.
void Ip4OnLinkReceive(IP4_SERVICE_CONTEXT& Service, Result<NBUF> Frame);
