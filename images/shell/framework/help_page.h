// A command's help page is a string of its set's package. It stays 8-bit text in the image, and its text is
// added when the set is published, after all of the set's messages. So its id is declared beside them, and
// lies above every one of them:
//
//   MESSAGE(EchoIsOff, 21, u"Echo is off.\r\n");
//   HELP_PAGE(EchoPage, 34);
//
// A message whose id lies above a help page of its set does not compile (see `CommandStrings`).
#pragma once

#include "hii/message.h"

#define HELP_PAGE(Name, Id) MESSAGE(Name, Id, Message::Reserved)
