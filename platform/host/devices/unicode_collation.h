// The Unicode collation protocol for English: case is known for ASCII and Latin-1.
#pragma once

#include <string>
#include <string_view>

#include "host/machine.h"
#include "uefi/collation.h"

namespace host {

// Texts that differ only in case have the same upper case.
std::u16string UpperCased(std::u16string_view Text);

class UnicodeCollation : public Device {
public:
  explicit UnicodeCollation(Machine& Owner);

private:
  EFI_UNICODE_COLLATION2_PROTOCOL mProtocol;
};

}  // namespace host
