// The console of a script run: its text goes to standard output as it is printed, and no key ever comes.
#pragma once

#include <iostream>

#include "host/devices/console_back_end.h"

namespace host {

class PlainOutput : public ConsoleBackEnd {
public:
  void Transcribe(std::string_view Text) override { std::cout << Text << std::flush; }
  bool HearsTranscript() const override { return true; }
};

}  // namespace host
