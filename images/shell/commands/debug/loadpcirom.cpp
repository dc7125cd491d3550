// loadpcirom: starts the UEFI drivers in PCI option ROM files.
#include "base/byte_reader.h"
#include "base/protocol.h"
#include "device_path/device_path.h"
#include "shell/commands/debug/commands.h"
#include "shell/commands/debug/compression/compressed_data.h"
#include "shell/framework/file_list.h"
#include "uefi/option_rom.h"
#include "uefi/pe_coff.h"

namespace shell::debug {
namespace {

constexpr CHAR8 Page[] = {
#embed "loadpcirom.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-nc"}};

using RomHeader = EFI_PCI_EXPANSION_ROM_HEADER;
using ImageName = ShortText<280>;

struct RomImage {
  RomHeader Header;
  PCI_DATA_STRUCTURE Data;
  ByteSpan Bytes;

  bool IsLast() const { return (Data.Indicator & Data.LastImageIndicator) != 0; }
};

// The image that Rest begins with. EFI_VOLUME_CORRUPTED is worth a message; any other failure is only the end
// of what can be understood.
Result<RomImage> ParseImage(ByteSpan Rest) {
  const Result<RomHeader> Header = ReadAt<RomHeader>(Rest);
  if (!Header || Header->Signature != RomHeader::ExpectedSignature) {
    return Failure(EFI_VOLUME_CORRUPTED);
  }
  const auto Data = TRY(ReadAt<PCI_DATA_STRUCTURE>(Rest, Header->PcirOffset));
  if (Header->PcirOffset % alignof(PCI_DATA_STRUCTURE) != 0 || Data.Signature != Data.ExpectedSignature) {
    return Failure(EFI_UNSUPPORTED);
  }
  const RomImage Image{*Header, Data, TRY(SliceAt(Rest, 0, Data.ImageLength * PCI_ROM_BLOCK_SIZE))};
  if (Image.Bytes.empty() && !Image.IsLast()) {
    return Failure(EFI_VOLUME_CORRUPTED);
  }
  return Image;
}

// The executable of a UEFI driver, decompressed if need be.
Result<Buffer> DriverIn(const RomImage& Image) {
  const RomHeader& Header = Image.Header;
  const bool IsDriver = Image.Data.CodeType == Image.Data.UefiCodeType &&
                        Header.EfiSignature == Header.ExpectedEfiSignature &&
                        (Header.EfiSubsystem == EFI_IMAGE_SUBSYSTEM_EFI_BOOT_SERVICE_DRIVER ||
                         Header.EfiSubsystem == EFI_IMAGE_SUBSYSTEM_EFI_RUNTIME_DRIVER);
  const ByteSpan Used = TRY(SliceAt(Image.Bytes, 0, Header.InitializationSize * PCI_ROM_BLOCK_SIZE));
  if (!IsDriver || Header.EfiImageHeaderOffset >= Used.size() ||
      Header.CompressionType > RomHeader::Compression::Uefi) {
    return Failure(EFI_UNSUPPORTED);
  }
  const ByteSpan Stored = Used.subspan(Header.EfiImageHeaderOffset);
  if (Header.CompressionType == RomHeader::Compression::None) {
    return Buffer::CopyOf(Stored);
  }
  return TRY(CompressedData::Inspect(*TRY(LocateProtocol<EFI_DECOMPRESS_PROTOCOL>()), Stored)).Decompress();
}

Result<EFI_HANDLE> LoadDriver(ByteSpan Executable, ZStringView Name) {
  const DevicePath Path = TRY(BuildFileDevicePath(nullptr, Name));
  EFI_HANDLE Driver = nullptr;
  const EFI_STATUS Status =
      gBS->LoadImage(true, gImageHandle, Path.Raw(), Executable.data(), Executable.size(), &Driver);
  if (Status == EFI_SECURITY_VIOLATION) {
    Ignore(gBS->UnloadImage(Driver));  // it was loaded, and may only not be started
  }
  TRY(Status);
  return Driver;
}

EFI_STATUS StartDriverIn(const Invocation& Call, const RomImage& Image, ZStringView FileName, UINTN Index) {
  const Result<Buffer> Executable = DriverIn(Image);
  if (!Executable && Executable.error() != EFI_OUT_OF_RESOURCES) {
    return Executable.error();  // what is no driver is passed over in silence
  }
  const Result<EFI_HANDLE> Driver = Executable
                                        ? LoadDriver(*Executable, ImageName(u"%s[%d]", FileName, Index))
                                        : Failure(Executable.error());
  const EFI_STATUS Status = Driver ? gBS->StartImage(*Driver, nullptr, nullptr) : Driver.error();
  if (IsError(Status)) {
    Call.Complain(Driver ? StringId(Msg::RomImageNotStarted) : Msg::RomImageNotLoaded, FileName, Index);
  }
  return Status;
}

// The status of the last driver that started, or EFI_NOT_FOUND.
EFI_STATUS PciRomLoadImages(const Invocation& Call, ByteSpan Rom, ZStringView FileName) {
  EFI_STATUS Outcome = EFI_NOT_FOUND;
  for (UINTN Index = 0;; ++Index) {
    const Result<RomImage> Image = ParseImage(Rom);
    if (!Image) {
      if (Image.error() == EFI_VOLUME_CORRUPTED) {
        Call.Complain(Msg::RomImageCorrupt, FileName, Index);
      }
      return Outcome;
    }
    if (const EFI_STATUS Status = StartDriverIn(Call, *Image, FileName, Index); !IsError(Status)) {
      Outcome = Status;
    }
    Rom = Rom.subspan(Image->Bytes.size());
    if (Image->IsLast() || Rom.empty()) {
      return Outcome;
    }
  }
}

SHELL_STATUS LoadRomFile(const Invocation& Call, FileEntry File) {
  if (IsError(File.Status())) {
    return Call.Refuse(Msg::CannotOpenFile, File.FullName());
  }
  if (IsDirectory(File.Info())) {
    return Call.Refuse(Msg::DirectoryNotPermitted, File.FullName());
  }
  const Result<Buffer> Rom = File.Handle().ReadAll();
  if (!Rom) {
    return Rom.error() == EFI_OUT_OF_RESOURCES ? Call.Fail(SHELL_OUT_OF_RESOURCES, Msg::OutOfMemory)
                                               : Call.Refuse(Msg::ReadError, File.FullName());
  }
  const EFI_STATUS Outcome = PciRomLoadImages(Call, *Rom, File.FullName());
  Call.Print(Msg::RomResult, File.FullName(), Outcome);
  return IsError(Outcome) ? SHELL_NOT_FOUND : SHELL_SUCCESS;
}

SHELL_STATUS LoadRomFiles(Invocation& Call) {
  FileList Files;
  for (const ZStringView Pattern : Call.Arguments()) {
    if (IsError(Files.AddMatches(Pattern, OpenMode::Read))) {
      return Call.Fail(SHELL_ACCESS_DENIED, Msg::CannotOpenFile, Pattern);
    }
  }
  SHELL_STATUS LastFailure = SHELL_SUCCESS;
  for (const FileEntry File : Files) {
    if (Call.BreakRequested()) {
      break;
    }
    if (const SHELL_STATUS Status = LoadRomFile(Call, File); Status != SHELL_SUCCESS) {
      LastFailure = Status;
    }
  }
  return LastFailure;
}

EFI_STATUS PciRomConnectAll(Invocation& Call) {
  for (const EFI_HANDLE Handle : TRY(EveryHandle())) {
    TRY(Call.CheckBreak());
    Ignore(gBS->ConnectController(Handle, nullptr, nullptr, true));
  }
  return EFI_SUCCESS;
}

SHELL_STATUS LoadPciRomCommandHandler(Invocation& Call) {
  const SHELL_STATUS Status = LoadRomFiles(Call);
  if (!Call.Has(u"-nc")) {
    Ignore(PciRomConnectAll(Call));
  }
  return Status;
}

}  // namespace

constexpr CommandDescription LoadPciRomCommand{
    .Name = u"loadpcirom",
    .Handler = LoadPciRomCommandHandler,
    .Help = {Msg::LoadPciRomPage, Page},
    .Switches = Switches,
    .Arguments = AtLeast(1),
};

}  // namespace shell::debug
