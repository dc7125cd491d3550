#include "hii/form_update.h"

#include "hii/packages.h"

namespace {

bool IsLabel(OpCodeView OpCode, UINT16 Number) {
  return OpCode.Code() == EFI_IFR_GUID_OP &&
         SameBytes(OpCode.Bytes(), EncodeExtension<IFR_LABEL>(Number).Bytes());
}

Result<OpCodeView> FindStartLabel(OpCodeSequence OpCodes, const FormRegion& Region) {
  bool InFormSet = Region.FormSet == nullptr;
  bool InForm = false;
  for (const OpCodeView OpCode : OpCodes) {
    if (OpCode.Code() == EFI_IFR_FORM_SET_OP && Region.FormSet != nullptr) {
      InFormSet = OpCode.Padded<EFI_IFR_FORM_SET>().Guid == *Region.FormSet;
    } else if (OpCode.Code() == EFI_IFR_FORM_OP || OpCode.Code() == EFI_IFR_FORM_MAP_OP) {
      InForm = OpCode.Padded<EFI_IFR_FORM_MAP>().FormId == Region.Form;
    } else if (InFormSet && InForm && IsLabel(OpCode, Region.StartLabel)) {
      return OpCode;
    }
  }
  return Failure(EFI_NOT_FOUND);
}

Result<OpCodeSequence> SkipToLabel(OpCodeSequence OpCodes, UINT16 Number) {
  for (const OpCodeView OpCode : OpCodes) {
    if (IsLabel(OpCode, Number)) {
      return OpCodes.StartingAt(OpCode);
    }
  }
  return Failure(EFI_NOT_FOUND);
}

}  // namespace

Result<Buffer> HiiReplaceBetweenLabels(PackageView Package, const FormRegion& Region, ByteSpan Body) {
  const OpCodeSequence OpCodes = Package.OpCodes();
  const OpCodeView Start = TRY(FindStartLabel(OpCodes, Region));
  OpCodeSequence Tail = OpCodes.After(Start);
  if (Region.EndLabel) {
    Tail = TRY(SkipToLabel(Tail, *Region.EndLabel));
  }

  ByteWriter Updated;
  Updated.Reserve(Package.Bytes().size() + Body.size());
  Updated.WriteZeros(sizeof(EFI_HII_PACKAGE_HEADER)).WriteBytes(OpCodes.Before(Start).Bytes());
  Updated.WriteBytes(Start.Bytes()).WriteBytes(Body).WriteBytes(Tail.Bytes());
  if (Updated.size() > EFI_HII_PACKAGE_HEADER::MaxLength) {
    return Failure(EFI_OUT_OF_RESOURCES);
  }
  return Updated.Patch(0, EFI_HII_PACKAGE_HEADER::Of(Package.Type(), Updated.size())).Finish();
}

EFI_STATUS HiiUpdateFormBetweenLabels(EFI_HII_HANDLE HiiHandle, const FormRegion& Region,
                                      const HII_OPCODE_BUFFER& Body) {
  const ByteSpan Statements = TRY(Body.Bytes());
  const Buffer Exported = TRY(HiiExportPackageList(HiiHandle));
  const PackageListView List = OrEmpty(PackageListView::Parse(Exported));

  // The database replaces the packages of each type that an update holds and keeps the others, so the update
  // holds the form packages alone: the strings, most of a list, are neither copied here nor compared there.
  const auto IsSent = [](PackageView Package) {
    return Package.Type() == EFI_HII_PACKAGE_FORMS || Package.Type() == EFI_HII_PACKAGE_END;
  };
  UINTN Room = sizeof(EFI_HII_PACKAGE_LIST_HEADER) + Statements.size();
  for (const PackageView Package : List.Packages) {
    Room += IsSent(Package) ? Package.Bytes().size() : 0;
  }
  ByteWriter Updated;
  Updated.Reserve(Room);
  Updated.WriteZeros(sizeof(EFI_HII_PACKAGE_LIST_HEADER));
  bool Found = false;
  for (const PackageView Package : List.Packages) {
    if (!IsSent(Package)) {
      continue;
    }
    const Result<Buffer> Replaced = HiiReplaceBetweenLabels(Package, Region, Statements);
    if (!Replaced && Replaced.error() != EFI_NOT_FOUND) {
      return Replaced.error();
    }
    Updated.WriteBytes(Replaced ? ByteSpan(*Replaced) : Package.Bytes());
    Found |= Replaced.has_value();
  }
  if (!Found) {
    return EFI_NOT_FOUND;
  }

  TRY(Updated.Patch(0, EFI_HII_PACKAGE_LIST_HEADER{List.Guid, static_cast<UINT32>(Updated.size())}).Status());
  return gHiiDatabaseProtocol->UpdatePackageList(
      gHiiDatabaseProtocol, HiiHandle,
      reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(Updated.Bytes().data()));
}
