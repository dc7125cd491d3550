// Turns the bytes that a terminal sends into key strokes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "uefi/console.h"

namespace host {

class KeyDecoder {
public:
  // Gives the keys that these bytes complete, and keeps an unfinished sequence for the next call.
  std::vector<EFI_KEY_DATA> Feed(std::string_view Bytes);

  // For when the terminal has fallen silent: a lone Esc was then the Esc key.
  std::vector<EFI_KEY_DATA> Flush();

private:
  std::string mUnfinished;
  bool mAfterCarriageReturn = false;
};

}  // namespace host
