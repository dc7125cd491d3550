#include "host/core/core.h"

#include <fstream>

#include "host/core/path_bytes.h"

namespace host {

std::optional<Stop> Core::Run(const std::function<void()>& Code) {
  try {
    Code();
    return std::nullopt;
  } catch (const Stop& Stopped) {
    AllEvents.Halt();
    return Stopped;
  }
}

Result<EFI_HANDLE> Core::LoadFile(const std::filesystem::path& File, std::u16string_view Options,
                                  EFI_HANDLE Device) {
  const auto* DevicePath =
      Database.On<EFI_DEVICE_PATH_PROTOCOL>(Device != nullptr ? Device : Loader.Firmware());
  std::ifstream Stream(File, std::ios::binary);
  if (!Stream || DevicePath == nullptr) {
    return Failure(EFI_NOT_FOUND);
  }
  const std::string Bytes(std::istreambuf_iterator<char>(Stream), {});
  const std::u16string Name = u'\\' + File.filename().u16string() + u'\0';
  const std::vector<UINT8> Path = ExtendPath(NodeBytes(DevicePath), {MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP},
                                             std::as_bytes(std::span(Name)));
  EFI_HANDLE Image = nullptr;
  const EFI_STATUS Status =
      Services.Boot.LoadImage(false, Loader.Firmware(), AsPath(Path), Bytes.data(), Bytes.size(), &Image);
  TRY(Status);
  if (!Options.empty()) {
    auto* Loaded = Database.On<EFI_LOADED_IMAGE_PROTOCOL>(Image);
    Loaded->LoadOptions = mLoadOptions.emplace_back(Options).data();
    Loaded->LoadOptionsSize = static_cast<UINT32>((Options.size() + 1) * sizeof(CHAR16));
  }
  return Image;
}

// By index, since a device may attach another.
void Core::PollDevices() {
  for (UINTN Index = 0; Index < Devices.size(); ++Index) {
    Devices[Index]->Poll();
  }
}

}  // namespace host
