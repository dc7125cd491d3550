// Takes over the terminal, and gives it back on every way out: destruction, exit, a fatal signal or a
// sanitizer's report. Only one may exist at a time.
#pragma once

#include <string_view>

namespace host {

class RawMode {
public:
  RawMode(int Input, int Output);
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
  ~RawMode();
};

// Gives up quietly if the terminal has gone. Safe in a signal handler.
void WriteToTerminal(int Output, std::string_view Bytes);

}  // namespace host
