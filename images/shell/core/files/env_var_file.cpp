#include "shell/core/files/env_var_file.h"

#include "base/record.h"
#include "base/services.h"
#include "shell/core/environment.h"
#include "shell/core/files/trivial_file.h"

namespace shell {
namespace {

struct ENV_VAR_FILE {
  EFI_FILE_PROTOCOL Members;
  String Name;
  bool Volatile;
};

ENV_VAR_FILE& RecordOf(EFI_FILE_PROTOCOL* This) { return ContainingRecord<&ENV_VAR_FILE::Members>(This); }

Result<String> StoredValue(ZStringView Name) { return TRY(EnvReadVariable(Name)).Value; }

EFI_STATUS Close(EFI_FILE_PROTOCOL* This) {
  constexpr std::u16string_view LineBreak = u"\r\n";
  const Owned<ENV_VAR_FILE> Self(&RecordOf(This));
  String Value = TRY(StoredValue(Self->Name));
  if (!Value.View().ends_with(LineBreak)) {
    return EFI_SUCCESS;
  }
  Value.Truncate(Value.size() - LineBreak.size());
  return EnvSetVariable(Self->Name, Value, TRY(EnvIsVolatileVariable(Self->Name)));
}

EFI_STATUS Delete(EFI_FILE_PROTOCOL* This) {
  const Owned<ENV_VAR_FILE> Self(&RecordOf(This));
  return EnvSetVariable(Self->Name, {}, Self->Volatile);
}

EFI_STATUS Read(EFI_FILE_PROTOCOL* This, UINTN* Size, void* Data) {
  return gRT->GetVariable(RecordOf(This).Name.c_str(), &gShellEnvVariableGuid, nullptr, Size, Data);
}

EFI_STATUS Write(EFI_FILE_PROTOCOL* This, UINTN* Size, const void* Data) {
  if (!IsValidTransfer(Size, Data)) {
    return EFI_INVALID_PARAMETER;
  }
  const ENV_VAR_FILE& Self = RecordOf(This);
  const String Added = TRY(String::Copy(PackedText::In(BytesAt(Data, *Size))));
  if (Added.empty()) {
    return EFI_SUCCESS;
  }
  Result<String> Stored = StoredValue(Self.Name);
  String Value = StatusOf(Stored) == EFI_NOT_FOUND ? String() : TRY(std::move(Stored));
  TRY(Value.Append(Added));
  return EnvSetVariable(Self.Name, Value, Self.Volatile);
}

}  // namespace

Result<File> CreateEnvVarFile(ZStringView Name) {
  Owned<ENV_VAR_FILE> Made = TRY(New<ENV_VAR_FILE>());
  Made->Members = FileWith({.Close = Close, .Delete = Delete, .Read = Read, .Write = Write});
  Made->Name = TRY(String::Copy(Name));
  Made->Volatile = TRY(EnvIsVolatileVariable(Name));
  return File(&Made.release()->Members);
}

bool IsEnvVarFile(FileView Handle) { return Handle.Handle()->Read == Read; }

}  // namespace shell
