// Looking at package lists: checked views, and reading the lists of the HII database.
#pragma once

#include "base/vector.h"
#include "hii/opcode_view.h"

class PackageView {
public:
  using HeaderType = EFI_HII_PACKAGE_HEADER;

  // Bytes are as many as the header says, and at least the header.
  explicit PackageView(ByteSpan Bytes) : mBytes(Bytes) {}

  UINT8 Type() const { return LoadUnaligned<HeaderType>(mBytes.data()).Type(); }
  ByteSpan Bytes() const { return mBytes; }
  ByteSpan Payload() const { return mBytes.subspan(sizeof(HeaderType)); }

  // None, unless this is a well-formed form package.
  OpCodeSequence OpCodes() const;

private:
  ByteSpan mBytes;
};

using PackageSequence = RecordSequence<PackageView>;

struct PackageListView {
  // The list that Bytes begin with. A malformed one gives EFI_INVALID_PARAMETER.
  static Result<PackageListView> Parse(ByteSpan Bytes);

  EFI_GUID Guid{};
  PackageSequence Packages;  // the end package among them
};

// A copy of a list in the database.
Result<Buffer> HiiExportPackageList(EFI_HII_HANDLE HiiHandle);

// A copy of every list, back to back.
Result<Buffer> HiiExportAllPackageLists();

Result<EFI_GUID> HiiPackageListGuidOfHandle(EFI_HII_HANDLE HiiHandle);

// The lists with this GUID, or all of them, in the database's order. EFI_NOT_FOUND where there is none.
Result<Vector<EFI_HII_HANDLE>> HiiCollectPackageListHandles(const EFI_GUID* PackageListGuid = nullptr);

// The first form-set opcode of each form package, as an opcode sequence. EFI_NOT_FOUND where there is none.
Result<Buffer> HiiCollectFormSetOpCodes(EFI_HII_HANDLE HiiHandle);
