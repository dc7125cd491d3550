#include "services/hii/database.h"

#include "base/list.h"
#include "services/common/unsupported.h"

namespace services {
namespace {

using Protocol = EFI_HII_DATABASE_PROTOCOL;

struct Registration {
  LIST_LINK Link;
  EFI_HII_HANDLE Handle;
  PackageList Packages;
};

constinit List<&Registration::Link> gRegistrations;

// Handles are serial numbers and not addresses, so that a stale one never names a later list.
constinit UINTN gLastHandle = 0;

Result<Registration*> Find(EFI_HII_HANDLE Handle) {
  for (Registration& Candidate : gRegistrations) {
    if (Candidate.Handle == Handle) {
      return &Candidate;
    }
  }
  return Failure(EFI_NOT_FOUND);
}

void Remove(Registration& Entry) {
  const Owned<Registration> Removed(&Entry);
  gRegistrations.Remove(Entry);
}

ByteSpan WholeList(const EFI_HII_PACKAGE_LIST_HEADER* Header) {
  return BytesAt(Header, Header->PackageLength);
}

EFI_STATUS NewPackageList(const Protocol*, const EFI_HII_PACKAGE_LIST_HEADER* Header, EFI_HANDLE Driver,
                          EFI_HII_HANDLE* Handle) {
  if (Header == nullptr || Handle == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  Owned<Registration> Entry = TRY(New<Registration>());
  Entry->Packages = TRY(PackageList::Create(WholeList(Header), Driver));
  *Handle = Entry->Handle = reinterpret_cast<EFI_HII_HANDLE>(++gLastHandle);
  gRegistrations.Append(*Entry.release());
  return EFI_SUCCESS;
}

EFI_STATUS RemovePackageList(const Protocol*, EFI_HII_HANDLE Handle) {
  Remove(*TRY(Find(Handle)));
  return EFI_SUCCESS;
}

EFI_STATUS UpdatePackageList(const Protocol*, EFI_HII_HANDLE Handle,
                             const EFI_HII_PACKAGE_LIST_HEADER* Header) {
  if (Header == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  return TRY(FindPackageList(Handle))->Update(WholeList(Header));
}

EFI_STATUS ListPackageLists(const Protocol*, UINT8 Type, const EFI_GUID* PackageGuid, UINTN* Size,
                            EFI_HII_HANDLE* Handles) {
  if (Size == nullptr || (Type == EFI_HII_PACKAGE_TYPE_GUID) != (PackageGuid != nullptr)) {
    return EFI_INVALID_PARAMETER;
  }
  TRY(Answer::Deliver(Handles, *Size, [&](Answer& Output) {
    for (const Registration& Entry : gRegistrations) {
      if (Entry.Packages.HasPackage(Type, PackageGuid)) {
        Output.Write(Entry.Handle);
      }
    }
  }));
  return *Size == 0 ? EFI_NOT_FOUND : EFI_SUCCESS;
}

// A null handle asks for every list.
EFI_STATUS ExportPackageLists(const Protocol*, EFI_HII_HANDLE Handle, UINTN* Size,
                              EFI_HII_PACKAGE_LIST_HEADER* Lists) {
  if (Size == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const auto ForEachExported = [Handle](FunctionRef<void(const PackageList&)> Take) {
    for (const Registration& Entry : gRegistrations) {
      if (Handle == nullptr || Entry.Handle == Handle) {
        Take(Entry.Packages);
      }
    }
  };
  // Callers ask for the size and then for the lists, and neither needs the lists written out to measure them.
  UINTN Needed = 0;
  ForEachExported([&](const PackageList& List) { Needed += List.Size(); });
  TRY(Answer::Deliver(Lists, *Size, Needed, [&](Answer& Output) {
    ForEachExported([&](const PackageList& List) { List.Write(Output); });
  }));
  return *Size == 0 ? EFI_NOT_FOUND : EFI_SUCCESS;
}

EFI_STATUS GetPackageListHandle(const Protocol*, EFI_HII_HANDLE Handle, EFI_HANDLE* Driver) {
  const auto Found = FindPackageList(Handle);
  if (!Found || Driver == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Driver = (*Found)->Driver();
  return EFI_SUCCESS;
}

}  // namespace

constinit const Protocol gDatabase{
    .NewPackageList = NewPackageList,
    .RemovePackageList = RemovePackageList,
    .UpdatePackageList = UpdatePackageList,
    .ListPackageLists = ListPackageLists,
    .ExportPackageLists = ExportPackageLists,
    .RegisterPackageNotify = Unsupported,
    .UnregisterPackageNotify = Unsupported,
    .FindKeyboardLayouts = Unsupported,
    .GetKeyboardLayout = Unsupported,
    .SetKeyboardLayout = Unsupported,
    .GetPackageListHandle = GetPackageListHandle,
};

Result<PackageList*> FindPackageList(EFI_HII_HANDLE Handle) { return &TRY(Find(Handle))->Packages; }

Result<UINT64> PackageListRevision(EFI_HII_HANDLE Handle) { return TRY(Find(Handle))->Packages.Revision(); }

void RemoveAllPackageLists() {
  for (Registration& Entry : gRegistrations) {
    Remove(Entry);
  }
}

}  // namespace services
