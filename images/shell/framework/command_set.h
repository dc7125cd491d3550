// A command set: commands that share a string package, a profile and a help file. Its constructor publishes
// the package and registers the commands, and its destructor drops what `PublishCommandSet` gave.
#pragma once

#include "hii/packages.h"
#include "hii/string_package.h"
#include "shell/framework/build_values.h"
#include "shell/framework/command.h"

namespace shell {

struct AliasRow {
  const CHAR16* Alias;
  const CHAR16* Command;
};

struct CommandSet {
  bool Enabled = true;
  EFI_GUID PackageListGuid;
  ByteSpan Strings;  // from `CommandStrings`; the help pages have higher ids than all of these
  CommonMessages Common;
  const CHAR16* ManFileName;  // without its extension
  const CHAR16* Profile = u"";
  UINT8 SupportLevel = 0;
  bool HasHelp = true;
  std::span<const CommandDescription* const> Commands;
  std::span<const AliasRow> Aliases;
};

inline constexpr std::array CommandLanguages{PackageLanguage{"en-US", u"english", &Message::English}};

namespace detail {

// Never defined: reaching one stops the compiler with its name.
void EveryMessageIdOfASetLiesBelowAllOfItsHelpPageIds();
void ACommandWhoseHelpPageTheSetDeclaresIsMissingFromItsTable();
void TwoCommandsOfTheSetShareAHelpPage();

}  // namespace detail

// The messages of one or more tables, packed (hii/string_package.h), for the set whose table is Commands.
// Every header that declares some of them must be included first. The help pages that the tables declare
// are added when the set is published, after the messages, which are then unpacked. Each command has a page
// of its own, so a set that declares more pages than its table has commands has left one out of the table.
template <typename... Tables>
consteval auto CommandStrings(std::span<const CommandDescription* const> Commands) {
  bool HasPageBelow = false;
  UINTN Pages = 0;
  for (const Message* Entry : AllMessagesOf<Tables...>()) {
    if (Entry == nullptr) {
      continue;
    }
    if (!Entry->IsReserved && HasPageBelow) {
      detail::EveryMessageIdOfASetLiesBelowAllOfItsHelpPageIds();
    }
    HasPageBelow |= Entry->IsReserved;
    Pages += Entry->IsReserved ? 1 : 0;
  }
  if (Pages > Commands.size()) {
    detail::ACommandWhoseHelpPageTheSetDeclaresIsMissingFromItsTable();
  }
  if (Pages < Commands.size()) {
    detail::TwoCommandsOfTheSetShareAHelpPage();
  }
  return PackedStringPackages<CommandLanguages, Tables...>();
}

// The set must be a constant. One that is not enabled gives an empty owner. EFI_DEVICE_ERROR if the package
// was not published; a command or an alias that the registry refuses is simply absent.
Result<HiiPackageList> PublishCommandSet(const CommandSet& Set);

}  // namespace shell
