#include "setup_app/common/path_text.h"

#include "base/protocol.h"
#include "device_path/text.h"
#include "uefi/device_path_nodes.h"

namespace setup {

Result<String> DisplayTextOf(DevicePathView Path) {
  constexpr DevicePathTextStyle Style{.DisplayOnly = false, .AllowShortcuts = true};
  if (const auto* Converter = OrEmpty(LocateProtocol<EFI_DEVICE_PATH_TO_TEXT_PROTOCOL>())) {
    if (CHAR16* Text =
            Converter->ConvertDevicePathToText(Path.Raw(), Style.DisplayOnly, Style.AllowShortcuts)) {
      return String::Adopt(Text);
    }
  }
  return DevicePathToText(Path, Style);
}

Result<String> BmmDevicePathFileName(DevicePathView Path) {
  String Text = TRY(DisplayTextOf(Path));
  if (const UINTN Separator = Text.View().rfind(u'\\'); Separator != std::u16string_view::npos) {
    Text.Erase(0, Separator + 1);
  }
  return Text;
}

}  // namespace setup
