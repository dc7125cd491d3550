#include "boot/option_format.h"

#include "base/byte_reader.h"
#include "base/byte_writer.h"

Result<LoadOptionParts> LoadOptionParts::Split(ByteSpan Bytes) {
  ByteReader Reader(Bytes);
  const auto Header = TRY(Reader.Read<EFI_LOAD_OPTION>());
  const PackedText Description = TRY(Reader.ReadString16());
  const ByteSpan Paths = TRY(Reader.Take(Header.FilePathListLength));
  return LoadOptionParts{Header.Attributes, Description, Paths, Reader.Rest(),
                         Bytes.first(Reader.Position())};
}

Result<LoadOptionView> LoadOptionView::Parse(ByteSpan Bytes) {
  const LoadOptionParts Parts = TRY(LoadOptionParts::Split(Bytes));
  const DevicePathView Path = TRY(DevicePathView::Parse(Parts.FilePathList));
  return LoadOptionView{Parts.Attributes, Parts.Description, Path, Parts.OptionalData, Parts.FixedPart};
}

Result<Buffer> EncodeLoadOption(UINT32 Attributes, std::u16string_view Description, DevicePathView FilePath,
                                ByteSpan OptionalData) {
  const ByteSpan Path = FilePath.Bytes();
  if (Path.size() > UINT16_MAX) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return ByteWriter()
      .Write(EFI_LOAD_OPTION{Attributes, static_cast<UINT16>(Path.size())})
      .WriteString16(TextIn(Description))
      .WriteBytes(Path)
      .WriteBytes(OptionalData)
      .Finish();
}
