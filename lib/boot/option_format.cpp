#include "boot/option_format.h"

#include "base/byte_reader.h"
#include "base/byte_writer.h"

Result<LoadOptionView> LoadOptionView::Parse(ByteSpan Bytes) {
  ByteReader Reader(Bytes);
  const auto Header = TRY(Reader.Read<EFI_LOAD_OPTION>());
  const PackedText Description = TRY(Reader.ReadString16());
  const DevicePathView Path = TRY(DevicePathView::Parse(TRY(Reader.Take(Header.FilePathListLength))));
  return LoadOptionView{Header.Attributes, Description, Path, Reader.Rest(), Bytes.first(Reader.Position())};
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
