// The table of mappings that `map` shows.
#pragma once

#include "shell/framework/command.h"

namespace shell::file {

// Which devices are shown, and how. A device needs to meet only one of the four conditions.
struct MapQuery {
  std::optional<ZStringView> Specific;      // a pattern for one of its names; it overrides the next two
  bool Consist = false;                     // it has a consistent name
  bool Normal = false;                      // it has an FS or a BLK name
  std::optional<std::u16string_view> Type;  // as typed: cd, hd or fp
  bool Verbose = false;
  bool Header = true;
};

// Finding nothing is reported, but is no failure.
SHELL_STATUS MapDisplay(Invocation& Call, const MapQuery& Query);

// Every name of the handle's device path; the first is its own, and the others are its aliases.
Result<Vector<String>> MapNamesOf(EFI_HANDLE Device);

// The first name that matches, or null.
const String* MapSearchList(std::span<const String> Names, ZStringView Pattern);

// The name as mappings have it, with a ':' at its end.
Result<String> WithColon(std::u16string_view Name);

}  // namespace shell::file
