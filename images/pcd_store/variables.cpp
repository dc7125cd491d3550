#include "pcd_store/variables.h"

#include "base/debug.h"
#include "base/variable.h"

namespace {

EFI_STATUS ForEachTokenInAVariable(const PcdDatabase& Database,
                                   FunctionRef<EFI_STATUS(const PcdToken&)> Visit) {
  for (UINTN Number = 1; Number <= Database.TokenCount(); ++Number) {
    if (const Result<PcdToken> Token = Database.PcdLocalTokenOf(Number); Token && Token->Variable()) {
      TRY(Visit(*Token));
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS PlaceAt(Buffer& Contents, UINTN Offset, ByteSpan Data) {
  TRY(Contents.Resize(std::max(Contents.size(), Offset + Data.size())));
  CopyBytes(MutableByteSpan(Contents).subspan(Offset), Data);
  return EFI_SUCCESS;
}

// What the variable holds when every token in it has its default.
Result<Buffer> HiiVariableSizeAndDefaults(const PcdDatabase& Database, const VariableField& Field) {
  Buffer Defaults;
  TRY(ForEachTokenInAVariable(Database, [&](const PcdToken& Token) {
    return Token.Variable()->InSameVariableAs(Field)
               ? PlaceAt(Defaults, Token.Variable()->Offset, Token.Room().first(Token.Size()))
               : EFI_SUCCESS;
  }));
  return Defaults;
}

EFI_STATUS RequestLock(const VARIABLE_WRITE_LOCK_PROTOCOL& VariableLock, const VariableField& Field) {
  const String Name = TRY(String::Copy(Field.Name));
  return VariableLock.RequestToLock(&VariableLock, Name.c_str(), Field.Vendor);
}

}  // namespace

void ReadHiiVariable(const PcdToken& Token, UINTN WantedSize) {
  const VariableField& Field = *Token.Variable();
  const Result<String> Name = String::Copy(Field.Name);
  const Buffer Contents = Name ? OrEmpty(ReadVariableIntoPool(*Name, *Field.Vendor)) : Buffer();
  const UINTN Needed = Token.IsBuffer() ? WantedSize : Token.Size();
  if (Contents.size() >= Field.Offset + Needed) {
    CopyBytes(Needed != 0 ? Token.Room().first(Needed) : Token.Room(),
              ByteSpan(Contents).subspan(Field.Offset));
  }
}

EFI_STATUS WriteHiiVariable(const PcdDatabase& Database, const VariableField& Field, ByteSpan Data) {
  const String Name = TRY(String::Copy(Field.Name));
  const Result<VariableContents> Old = ReadVariable(Name, *Field.Vendor);
  if (!Old && Old.error() != EFI_NOT_FOUND) {
    return Old.error();
  }

  Buffer Contents = TRY(HiiVariableSizeAndDefaults(Database, Field));
  if (Old) {
    Contents.Truncate(Field.Offset);
    TRY(PlaceAt(Contents, 0, Old->Data));
  }
  TRY(PlaceAt(Contents, Field.Offset, Data));
  const UINT32 OwnAttributes = Old ? Old->Attributes : PersistentVariable;
  return WriteVariable(Name, *Field.Vendor, Field.Attributes != 0 ? Field.Attributes : OwnAttributes,
                       Contents);
}

void LockReadOnlyHiiVariables(const PcdDatabase& Database, const VARIABLE_WRITE_LOCK_PROTOCOL& VariableLock) {
  Ignore(ForEachTokenInAVariable(Database, [&](const PcdToken& Token) {
    const EFI_STATUS Status =
        Token.Variable()->ReadOnly ? RequestLock(VariableLock, *Token.Variable()) : EFI_SUCCESS;
    if (IsError(Status)) {
      PrintDebugMessage(DEBUG_ERROR, "\nASSERT_EFI_ERROR (Status = %r)\n", Status);
    }
    return EFI_SUCCESS;
  }));
}
