#include "base/variable.h"

Result<VariableContents> ReadVariable(ZStringView Name, const EFI_GUID& Vendor) {
  VariableContents Contents;
  UINTN Size = 0;
  EFI_STATUS Status = gRT->GetVariable(Name.c_str(), &Vendor, &Contents.Attributes, &Size, nullptr);
  if (Status == EFI_BUFFER_TOO_SMALL) {
    TRY(Contents.Data.Resize(Size));
    Status = gRT->GetVariable(Name.c_str(), &Vendor, &Contents.Attributes, &Size, Contents.Data.data());
  }
  TRY(Status);
  Contents.Data.Truncate(Size);
  return Contents;
}

Result<Buffer> ReadVariableIntoPool(ZStringView Name, const EFI_GUID& Vendor) {
  return TRY(ReadVariable(Name, Vendor)).Data;
}

Result<Buffer> ReadGlobalVariableIntoPool(ZStringView Name) {
  return ReadVariableIntoPool(Name, EFI_GLOBAL_VARIABLE);
}

Result<AsciiString> ReadGlobalAsciiVariable(ZStringView Name) {
  const Buffer Data = TRY(ReadGlobalVariableIntoPool(Name));
  return AsciiString::Copy(AsciiTextIn(Data));
}

EFI_STATUS WriteVariable(ZStringView Name, const EFI_GUID& Vendor, UINT32 Attributes, ByteSpan Data) {
  return gRT->SetVariable(Name.c_str(), &Vendor, Attributes, Data.size(), Data.data());
}

EFI_STATUS DeleteVariable(ZStringView Name, const EFI_GUID& Vendor) {
  return WriteVariable(Name, Vendor, 0, {});
}

EFI_STATUS ForEachVariable(FunctionRef<EFI_STATUS(ZStringView Name, const EFI_GUID& Vendor)> Visit) {
  constexpr UINTN UsualNameLength = 64;
  Vector<CHAR16> Name = TRY(Vector<CHAR16>::OfSize(UsualNameLength));
  EFI_GUID Vendor{};
  for (;;) {
    UINTN Size = BytesOf(Name).size();
    EFI_STATUS Status = gRT->GetNextVariableName(&Size, Name.data(), &Vendor);
    if (Status == EFI_BUFFER_TOO_SMALL) {
      // Growing keeps the last name, from which the firmware goes on.
      TRY(Name.Resize(Size / sizeof(CHAR16) + 1));
      Status = gRT->GetNextVariableName(&Size, Name.data(), &Vendor);
    }
    if (Status == EFI_NOT_FOUND) {
      return EFI_SUCCESS;
    }
    TRY(Status);
    TRY(Visit(Name.data(), Vendor));
  }
}
