#include "shell/commands/debug/variable_file.h"

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "base/crc32.h"

namespace shell::debug {
namespace {

struct RecordSizes {
  UINT32 NameSize;
  UINT32 DataSize;
};

bool IsTerminatedText(ByteSpan Bytes) {
  return !Bytes.empty() && Bytes.size() % sizeof(CHAR16) == 0 &&
         LoadUnaligned<CHAR16>(Bytes.last(sizeof(CHAR16)).data()) == 0;
}

Result<DMPSTORE_LOADED_VARIABLE> ReadRecord(ByteReader& File) {
  const ByteSpan Start = File.Rest();
  const auto Sizes = TRY(File.Read<RecordSizes>());
  const ByteSpan Name = TRY(File.Take(Sizes.NameSize));
  const auto Guid = TRY(File.Read<EFI_GUID>());
  const auto Attributes = TRY(File.Read<UINT32>());
  const ByteSpan Data = TRY(File.Take(Sizes.DataSize));
  const UINT32 Crc = TRY(Crc32Of(Start.first(Start.size() - File.Remaining())));
  if (TRY(File.Read<UINT32>()) != Crc || !IsTerminatedText(Name)) {
    return Failure(EFI_VOLUME_CORRUPTED);
  }
  return DMPSTORE_LOADED_VARIABLE{TRY(String::Copy(PackedText::In(Name))), Guid, Attributes, Data};
}

}  // namespace

EFI_STATUS DmpStoreAppendRecord(FileView File, const VariableView& Variable) {
  const ByteSpan Name = Variable.Name.BytesWithTerminator();
  ByteWriter Record;
  Record.Write(RecordSizes{static_cast<UINT32>(Name.size()), static_cast<UINT32>(Variable.Data.size())});
  TRY(Record.WriteBytes(Name)
          .Write(Variable.Guid)
          .Write(Variable.Attributes)
          .WriteBytes(Variable.Data)
          .Status());
  return File.WriteExactly(TRY(Record.Write(TRY(Crc32Of(Record.Bytes()))).Finish()));
}

Result<Vector<DMPSTORE_LOADED_VARIABLE>> ParseVariableFile(ByteSpan Contents) {
  Vector<DMPSTORE_LOADED_VARIABLE> Variables;
  for (ByteReader File(Contents, EFI_VOLUME_CORRUPTED); !File.AtEnd();) {
    TRY(Variables.Append(TRY(ReadRecord(File))));
  }
  return Variables;
}

}  // namespace shell::debug
