// Platform.efi: puts the shared services on top of U-Boot, starts the drivers that lie in its own folder,
// and then one application from there. Its load options, if it has any, are
//
//   [-report TOKEN] [-wire] [APPLICATION.efi [ARGUMENT]...]
//
// -wire says that the network behind the interface is a wire, such as a tap device, and not QEMU's libslirp,
// so that the fragments of a datagram may leave in the IPv4 stack's own order.
#include "base/console.h"
#include "base/path.h"
#include "base/protocol.h"
#include "base/text.h"
#include "device_path/view.h"
#include "qemu/block_ranges.h"
#include "qemu/device_paths.h"
#include "qemu/emulator_tuning.h"
#include "qemu/events.h"
#include "qemu/fat_volumes.h"
#include "qemu/image_paths.h"
#include "qemu/keyboard.h"
#include "qemu/languages.h"
#include "qemu/pci_bridge.h"
#include "qemu/platform.h"
#include "qemu/pool.h"
#include "qemu/serial_port.h"
#include "qemu/time_zone.h"
#include "qemu/waiting.h"
#include "services/startup/startup.h"
#include "uefi/device_path_nodes.h"
#include "uefi/loaded_image.h"
#include "virt_machine/network.h"

namespace qemu {
namespace {

constexpr std::u16string_view DefaultApplication = u"Shell.efi";

struct Orders {
  std::u16string_view ReportToken;
  bool OnWire = false;
  std::u16string_view Application = DefaultApplication;
  std::u16string_view CommandLine = DefaultApplication;
};

Orders ReadOrders(const EFI_LOADED_IMAGE_PROTOCOL& Image) {
  std::u16string_view Rest = TextIn(
      std::span(static_cast<const CHAR16*>(Image.LoadOptions), Image.LoadOptionsSize / sizeof(CHAR16)));
  Orders Given;
  if (ConsumePrefix(Rest, u"-report ")) {
    Given.ReportToken = TakeUntil(Rest, u' ');
  }
  Given.OnWire = ConsumePrefix(Rest, u"-wire ") || Rest == u"-wire";
  // U-Boot passes its "bootargs" to whatever it starts, and they may be meant for a kernel.
  if (const auto First = Rest.substr(0, Rest.find(u' ')); EndsWithIgnoreCase(First, u".efi")) {
    Given.Application = First;
    Given.CommandLine = Rest;
  }
  return Given;
}

// The folder of the image's file, from the root of its volume.
Result<String> FolderOf(const EFI_LOADED_IMAGE_PROTOCOL& Image) {
  String Path;
  for (const DevicePathNode Node : TRY(DevicePathView::From(Image.FilePath))) {
    if (Node.Kind() == FILEPATH_DEVICE_PATH::Kind) {
      const String Piece = TRY(String::Copy(PackedText::In(Node.Payload())));
      Path = TRY(String::Join({Path, u"\\", Piece}));
    }
  }
  NormalizePath(Path);
  Path.Truncate(std::max<UINTN>(Path.View().rfind(u'\\'), 1));
  return Path;
}

Result<String> Prepare(const EFI_LOADED_IMAGE_PROTOCOL& Image, const Orders& Given, Keyboard& Keys) {
  // U-Boot would reset the machine after five minutes.
  Ignore(gBS->SetWatchdogTimer(0, 0, 0, nullptr));
  TRY(TuneForEmulator());
  TRY(ReplacePool());
  TRY(ReplaceDevicePathSearch());
  TRY(FreeImagePaths());
  TRY(ShortenEventCalls());
  TRY(ReplaceWaitForEvent());
  TRY(Keys.Install());
  TRY(ReplaceLanguageList());
  TRY(KeepTimeZone());
  TRY(InstallSerialPort());
  TRY(InstallPciRootBridge());
  TRY(virt_machine::GuardNetwork(Given.OnWire ? virt_machine::NetworkPeer::Wire
                                              : virt_machine::NetworkPeer::MaybeSlirp));
  TRY(GuardBlockRanges());
  TRY(MendFatVolumes());
  return FolderOf(Image);
}

Result<String> PrepareWith(Extension Extra, const EFI_LOADED_IMAGE_PROTOCOL& Image, const Orders& Given,
                           Keyboard& Keys, const Reporter& Listener) {
  String Folder = TRY(Prepare(Image, Given, Keys));
  if (Extra != nullptr) {
    TRY(Extra(Listener));
  }
  return Folder;
}

[[noreturn]] void Run(const EFI_LOADED_IMAGE_PROTOCOL& Image, Extension Extra) {
  const Orders Given = ReadOrders(Image);
  const Reporter Listener(Given.ReportToken);
  Listener.Started();

  Keyboard Keys(Listener);
  const Result<String> Folder = PrepareWith(Extra, Image, Given, Keys, Listener);
  const EFI_STATUS Status =
      Folder ? services::StartSystem({Image.DeviceHandle, *Folder}, Given.Application, Given.CommandLine)
             : Folder.error();

  Listener.Ended(Status);
  PrintToConsole(u"\n%s ended: %r\n", Given.Application, Status);
  // Returning would unload the services from under the drivers, which stay.
  gRT->ResetSystem(EfiResetShutdown, Status, 0, nullptr);
  __builtin_trap();
}

}  // namespace

EFI_STATUS StartPlatform(EFI_HANDLE ImageHandle, Extension Extra) {
  Run(*TRY(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(ImageHandle)), Extra);
}

}  // namespace qemu

EFI_STATUS PlatformEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE*) {
  return qemu::StartPlatform(ImageHandle, nullptr);
}
