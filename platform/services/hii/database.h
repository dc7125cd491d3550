// The HII database: every package list of the machine, in the order of their arrival. It has no package
// notifications and no keyboard layouts; those members give EFI_UNSUPPORTED.
#pragma once

#include "services/hii/package_list.h"

namespace services {

extern const EFI_HII_DATABASE_PROTOCOL gDatabase;

// EFI_NOT_FOUND for a handle that is not, or no longer, in the database.
Result<PackageList*> FindPackageList(EFI_HII_HANDLE Handle);

// See PackageList::Revision. EFI_NOT_FOUND as for FindPackageList.
Result<UINT64> PackageListRevision(EFI_HII_HANDLE Handle);

void RemoveAllPackageLists();

}  // namespace services
