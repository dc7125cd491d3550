// The yardstick for cp: the same reads and writes, with nothing around them. It copies "source" to "copy" in
// the root of its own volume.
#include "base/file.h"
#include "base/protocol.h"
#include "uefi/loaded_image.h"

namespace {

constexpr UINTN BlockSize = 4096;  // as in cp

}  // namespace

EFI_STATUS BareCopyEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE*) {
  const File Root = TRY(File::OpenVolume(TRY(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(Image))->DeviceHandle));
  const File From = TRY(Root.Open(u"source", OpenMode::Read));
  File To = TRY(Root.Open(u"copy", OpenMode::Create));
  Buffer Storage = TRY(Buffer::OfSize(BlockSize));
  const MutableByteSpan Block = Storage;
  while (const UINTN Count = TRY(From.Read(Block))) {
    TRY(To.WriteExactly(Block.first(Count)));
  }
  TRY(To.Flush());
  return To.Close();
}
