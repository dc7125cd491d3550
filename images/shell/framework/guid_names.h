// Names for GUIDs: those of the well-known ones, and those that other images add at run time. The names
// are strings of a package list that is published on first use.
#pragma once

#include "base/string.h"
#include "hii/message.h"
#include "runtime/image.h"

EntryRoutine HandleParsingResetGuidList;
DestructorRoutine HandleParsingRelease;

namespace shell {

// The package list of the names and of the protocol dumps.
Result<EFI_HII_HANDLE> HandleParsingRegisterStrings();

bool HasGuidName(const EFI_GUID& Guid);

// "UnknownDevice" for a GUID without a name.
Result<String> HandleParsingGuidToName(const EFI_GUID& Guid, std::string_view Language = {});

// Case is ignored. The GUID lives until the image ends.
Result<const EFI_GUID*> HandleParsingNameToGuid(ZStringView Name, std::string_view Language = {});

// EFI_ACCESS_DENIED if the GUID has a name.
EFI_STATUS HandleParsingAddGuidName(const EFI_GUID& Guid, ZStringView Name, std::string_view Language = {});

}  // namespace shell
