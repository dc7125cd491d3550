// The file in which dmpstore saves variables. It is nothing but records, one after the other:
//
//   UINT32 NameSize, UINT32 DataSize, the name with its terminator, the vendor's GUID, UINT32 Attributes,
//   the data, and the CRC-32 of all that.
#pragma once

#include "base/file.h"

namespace shell::debug {

// It refers to a name and data that lie elsewhere.
struct VariableView {
  ZStringView Name;
  EFI_GUID Guid;
  UINT32 Attributes;
  ByteSpan Data;
};

struct DMPSTORE_LOADED_VARIABLE {
  VariableView View() const { return {Name.c_str(), Guid, Attributes, Data}; }

  String Name;
  EFI_GUID Guid;
  UINT32 Attributes;
  ByteSpan Data;  // in the bytes of the file
};

EFI_STATUS DmpStoreAppendRecord(FileView File, const VariableView& Variable);

// All records or none: a bad one gives EFI_VOLUME_CORRUPTED.
Result<Vector<DMPSTORE_LOADED_VARIABLE>> ParseVariableFile(ByteSpan Contents);

}  // namespace shell::debug
