#include "qemu/image_paths.h"

#include <algorithm>

#include "base/protocol.h"
#include "base/vector.h"
#include "device_path/view.h"
#include "qemu/boot_services.h"
#include "uefi/device_path_nodes.h"
#include "uefi/loaded_image.h"

namespace qemu {
namespace {

constinit decltype(EFI_BOOT_SERVICES::LoadImage) gFirmwareLoadImage = nullptr;
constinit decltype(EFI_BOOT_SERVICES::StartImage) gFirmwareStartImage = nullptr;
constinit decltype(EFI_BOOT_SERVICES::UnloadImage) gFirmwareUnloadImage = nullptr;

// The copies that a loaded image's records hold.
struct HeldPaths {
  EFI_HANDLE Image;
  const void* FilePath;
  const void* WholePath;
};
constinit Vector<HeldPaths> gHeld;

// The memory map, read into room that was set aside before, so that reading it allocates nothing.
class MemoryMap {
public:
  // With room for the descriptors that a load may add.
  static Result<MemoryMap> WithRoom() {
    UINTN Size = 0;
    UINTN Key = 0;
    UINTN DescriptorSize = 0;
    UINT32 Version = 0;
    if (gBS->GetMemoryMap(&Size, nullptr, &Key, &DescriptorSize, &Version) != EFI_BUFFER_TOO_SMALL) {
      return Failure(EFI_UNSUPPORTED);
    }
    return MemoryMap(TRY(Buffer::OfSize(Size + SpareDescriptors * DescriptorSize)));
  }

  EFI_STATUS Read() {
    UINTN Key = 0;
    UINT32 Version = 0;
    mSize = mRoom.size();
    const EFI_STATUS Status = gBS->GetMemoryMap(
        &mSize, reinterpret_cast<EFI_MEMORY_DESCRIPTOR*>(mRoom.data()), &Key, &mDescriptorSize, &Version);
    if (IsError(Status) || mDescriptorSize < sizeof(EFI_MEMORY_DESCRIPTOR)) {
      mSize = 0;
      return IsError(Status) ? Status : EFI_UNSUPPORTED;
    }
    return EFI_SUCCESS;
  }

  bool HasDataAt(EFI_PHYSICAL_ADDRESS Address) const {
    return AnyData([Address](const EFI_MEMORY_DESCRIPTOR& Run) {
      return Address >= Run.PhysicalStart && Address - Run.PhysicalStart < Run.NumberOfPages * EFI_PAGE_SIZE;
    });
  }

  // Every page of boot-services data here that was not so in Before, until Found says that it is done.
  template <typename Predicate>
  bool AnyNewDataPage(const MemoryMap& Before, Predicate Found) const {
    return AnyData([&](const EFI_MEMORY_DESCRIPTOR& Run) {
      for (UINT64 Page = 0; Page < Run.NumberOfPages; ++Page) {
        const EFI_PHYSICAL_ADDRESS Address = Run.PhysicalStart + Page * EFI_PAGE_SIZE;
        if (!Before.HasDataAt(Address) && Found(Address)) {
          return true;
        }
      }
      return false;
    });
  }

private:
  static constexpr UINTN SpareDescriptors = 32;

  explicit MemoryMap(Buffer Room) : mRoom(std::move(Room)) {}

  template <typename Predicate>
  bool AnyData(Predicate Wanted) const {
    for (UINTN Offset = 0; Offset + mDescriptorSize <= mSize; Offset += mDescriptorSize) {
      const auto Run = LoadUnaligned<EFI_MEMORY_DESCRIPTOR>(&mRoom[Offset]);
      if (Run.Type == EfiBootServicesData && Wanted(Run)) {
        return true;
      }
    }
    return false;
  }

  Buffer mRoom;
  UINTN mSize = 0;
  UINTN mDescriptorSize = 0;
};

bool IsHeldByAnother(const HeldPaths& Held, const void* Path) {
  return std::ranges::any_of(gHeld, [&](const HeldPaths& Other) {
    return &Other != &Held && (Other.FilePath == Path || Other.WholePath == Path);
  });
}

// A U-Boot that frees them itself, and may have given the memory to another image's copies since, is left
// to: what the map no longer shows as boot-services data, or another image holds, stays alone.
void FreeIfStillHeld(const HeldPaths& Held) {
  Result<MemoryMap> Now = MemoryMap::WithRoom();
  if (!Now || IsError(Now->Read())) {
    return;
  }
  for (const void* Path : {Held.FilePath, Held.WholePath}) {
    if (Path != nullptr && Now->HasDataAt(reinterpret_cast<EFI_PHYSICAL_ADDRESS>(Path)) &&
        !IsHeldByAnother(Held, Path)) {
      Ignore(gBS->FreePool(const_cast<void*>(Path)));
    }
  }
}

HeldPaths HeldBy(EFI_HANDLE Image) {
  const auto* Loaded = OrEmpty(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(Image));
  return {Image, Loaded != nullptr ? Loaded->FilePath : nullptr,
          OrEmpty(ProtocolOn(Image, EFI_LOADED_IMAGE_DEVICE_PATH_PROTOCOL_GUID))};
}

// A handle that a new image is given was freed with the image that had it before.
void Remember(const HeldPaths& Held) {
  if (const auto Stale = std::ranges::find(gHeld, Held.Image, &HeldPaths::Image); Stale != gHeld.end()) {
    FreeIfStillHeld(std::exchange(*Stale, Held));
    return;
  }
  Ignore(gHeld.Append(Held));
}

void ForgetDeletedImages() {
  gHeld.EraseIf([](const HeldPaths& Held) {
    if (HasProtocol(Held.Image, EFI_LOADED_IMAGE_PROTOCOL::Guid)) {
      return false;
    }
    FreeIfStillHeld(Held);
    return true;
  });
}

// The nodes before the first file's, which U-Boot copies to find the device.
ByteSpan DevicePartOf(DevicePathView Path) {
  const auto File =
      std::ranges::find_if(Path, [](DevicePathNode Node) { return Node.Is<FILEPATH_DEVICE_PATH>(); });
  return File != Path.end() ? Path.NodeBytesBefore(*File) : Path.NodeBytes();
}

// U-Boot's copy of the device's part is known only by its contents, among the pages that the load took. Its
// pool puts every block as far into its first page as it put the file's part.
void FreeDevicePart(const EFI_DEVICE_PATH_PROTOCOL* Path, const HeldPaths& Held, const MemoryMap& Before,
                    const MemoryMap& After) {
  const Result<DevicePathView> Whole = DevicePathView::From(Path);
  const void* Sample = Held.FilePath != nullptr ? Held.FilePath : Held.WholePath;
  if (!Whole || Sample == nullptr) {
    return;
  }
  const ByteSpan DevicePart = DevicePartOf(*Whole);
  const UINTN Offset = reinterpret_cast<UINTN>(Sample) % EFI_PAGE_SIZE;
  After.AnyNewDataPage(Before, [&](EFI_PHYSICAL_ADDRESS Page) {
    const auto* Block = reinterpret_cast<const UINT8*>(Page + Offset);
    if (Block == Held.FilePath || Block == Held.WholePath) {
      return false;
    }
    const Result<DevicePathView> Copy = DevicePathView::Parse(BytesAt(Block, EFI_PAGE_SIZE - Offset));
    if (!Copy || !SameBytes(Copy->NodeBytes(), DevicePart)) {
      return false;
    }
    Ignore(gBS->FreePool(const_cast<UINT8*>(Block)));
    return true;
  });
}

EFI_STATUS LoadImage(BOOLEAN BootPolicy, EFI_HANDLE Parent, const EFI_DEVICE_PATH_PROTOCOL* Path,
                     const void* Source, UINTN SourceSize, EFI_HANDLE* Image) {
  // Both are set aside first, so that the second takes no page that the load could be blamed for.
  Result<MemoryMap> Before = MemoryMap::WithRoom();
  Result<MemoryMap> After = MemoryMap::WithRoom();
  const bool Measured = Before && After && !IsError(Before->Read());
  TRY(gFirmwareLoadImage(BootPolicy, Parent, Path, Source, SourceSize, Image));
  const HeldPaths Held = HeldBy(*Image);
  if (Measured && !IsError(After->Read())) {
    FreeDevicePart(Path, Held, *Before, *After);
  }
  Remember(Held);
  return EFI_SUCCESS;
}

// An application is deleted when it exits, and so is a driver that fails.
EFI_STATUS StartImage(EFI_HANDLE Image, UINTN* ExitDataSize, CHAR16** ExitData) {
  const EFI_STATUS Status = gFirmwareStartImage(Image, ExitDataSize, ExitData);
  ForgetDeletedImages();
  return Status;
}

EFI_STATUS UnloadImage(EFI_HANDLE Image) {
  const EFI_STATUS Status = gFirmwareUnloadImage(Image);
  ForgetDeletedImages();
  return Status;
}

}  // namespace

EFI_STATUS FreeImagePaths() {
  gFirmwareLoadImage = std::exchange(gBS->LoadImage, LoadImage);
  gFirmwareStartImage = std::exchange(gBS->StartImage, StartImage);
  gFirmwareUnloadImage = std::exchange(gBS->UnloadImage, UnloadImage);
  return ResealBootServices();
}

}  // namespace qemu
