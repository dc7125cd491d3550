// load: loads and starts drivers, and connects them to their devices.
#include "base/protocol.h"
#include "shell/commands/file/commands.h"
#include "shell/commands/file/listing.h"
#include "shell/framework/session.h"
#include "uefi/loaded_image.h"

namespace shell::file {
namespace {

constexpr CHAR8 Page[] = {
#embed "load.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-nc"}};

EFI_STATUS LoadConnectAllControllers() {
  for (const EFI_HANDLE Controller : TRY(EveryHandle())) {
    Ignore(gBS->ConnectController(Controller, nullptr, nullptr, true));
  }
  return EFI_SUCCESS;
}

bool IsDriver(const EFI_LOADED_IMAGE_PROTOCOL& Image) {
  return Image.ImageCodeType == EfiBootServicesCode || Image.ImageCodeType == EfiRuntimeServicesCode;
}

EFI_STATUS LoadDriverImage(const Invocation& Call, ZStringView FileName, bool Connect) {
  const DevicePath Path = TRY(ShellLibDevicePathOfFile(FileName));
  EFI_HANDLE Image = nullptr;
  if (const EFI_STATUS Status = gBS->LoadImage(false, gImageHandle, Path.Raw(), nullptr, 0, &Image);
      IsError(Status)) {
    // An image that is not trusted has been loaded all the same.
    if (Status == EFI_SECURITY_VIOLATION && Image != nullptr) {
      Ignore(gBS->UnloadImage(Image));
    }
    Call.Print(Msg::NotAnImage, FileName);
    return Status;
  }
  const auto* Loaded = OrEmpty(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(Image));
  if (Loaded == nullptr || !IsDriver(*Loaded)) {
    Call.Print(Msg::NotADriver, FileName);
    Ignore(gBS->Exit(Image, EFI_INVALID_PARAMETER, 0, nullptr));
    return EFI_INVALID_PARAMETER;
  }
  const void* ImageBase = Loaded->ImageBase;
  const EFI_STATUS Started = gBS->StartImage(Image, nullptr, nullptr);
  if (IsError(Started)) {
    Call.Print(Msg::ImageNotStarted, FileName, Started);
    return Started;
  }
  Call.Print(Msg::ImageLoaded, FileName, ImageBase, Started);
  return Connect ? LoadConnectAllControllers() : EFI_SUCCESS;
}

SHELL_STATUS LoadCommandHandler(Invocation& Call) {
  SHELL_STATUS Outcome = SHELL_SUCCESS;
  for (const ZStringView Pattern : Call.Arguments()) {
    const Listing Matches = TRY(FindMatches(Pattern));
    if (Matches.empty()) {
      Outcome = Call.Fail(SHELL_NOT_FOUND, Msg::FileNotFound, Pattern);
    }
    for (const FoundFile& Found : Matches) {
      if (IsError(LoadDriverImage(Call, Found.Path.Text(), !Call.Has(u"-nc")))) {
        Outcome = FirstFailure(Outcome, SHELL_DEVICE_ERROR);
      }
    }
  }
  return Outcome;
}

}  // namespace

constexpr CommandDescription LoadCommand{
    .Name = u"load",
    .Handler = LoadCommandHandler,
    .Help = {Msg::LoadPage, Page},
    .Switches = Switches,
    .Arguments = AtLeast(1),
};

}  // namespace shell::file
