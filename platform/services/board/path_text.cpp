#include "services/board/path_text.h"

#include "device_path/text.h"
#include "services/common/sole_protocol.h"
#include "uefi/device_path_nodes.h"

namespace services {
namespace {

CHAR16* HandOver(Result<String> Text) { return Text ? OrEmpty(Text->Release()) : nullptr; }

CHAR16* NodeToText(const EFI_DEVICE_PATH_PROTOCOL* Node, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  if (Node == nullptr || Node->Length < sizeof(*Node)) {
    return nullptr;
  }
  return HandOver(
      DeviceNodeToText(DevicePathNode(BytesAt(Node, Node->Length)), {DisplayOnly != 0, AllowShortcuts != 0}));
}

CHAR16* PathToText(const EFI_DEVICE_PATH_PROTOCOL* Path, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const Result<DevicePathView> View = DevicePathView::From(Path);
  return View ? HandOver(DevicePathToText(*View, {DisplayOnly != 0, AllowShortcuts != 0})) : nullptr;
}

constexpr EFI_DEVICE_PATH_TO_TEXT_PROTOCOL Converter{NodeToText, PathToText};
constinit SoleProtocol gConverter(Converter);

}  // namespace

EFI_STATUS InstallPathText() { return StatusOf(gConverter.Install(gImageHandle)); }

void RemovePathText() { gConverter.Remove(); }

}  // namespace services
