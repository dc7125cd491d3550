// A machine with the boot library's constructors run, and short ways of making devices and options.
#pragma once

#include <gmock/gmock.h>

#include <deque>

#include "base/protocol.h"
#include "boot/option_format.h"
#include "boot/option_store.h"
#include "device_path/text.h"
#include "firmware/dxe_services.h"
#include "firmware/hob.h"
#include "firmware/status_code.h"
#include "hii/packages.h"
#include "host/devices/utf8.h"
#include "support/machine_test.h"
#include "uefi/block_io.h"
#include "uefi/load_file.h"
#include "uefi/ram_disk.h"
#include "uefi/usb_io.h"

using Numbers = std::vector<UINT16>;
using Texts = std::vector<std::string>;

template <typename T>
Bytes ToBytes(const T& Value) {
  return {BytesOf(Value).begin(), BytesOf(Value).end()};
}

inline DevicePath PathOf(std::string_view Text) { return Must(DevicePathFromText(host::FromUtf8(Text))); }
inline std::string TextOf(DevicePathView Path) { return host::ToUtf8(Must(DevicePathToText(Path)).View()); }

inline Bytes InstanceBytes(const Texts& Instances) {
  Bytes All;
  for (const std::string& Instance : Instances) {
    if (!All.empty()) {
      All[All.size() - 3] = END_INSTANCE_DEVICE_PATH_SUBTYPE;
    }
    const DevicePath Path = Instance.empty() ? DevicePath() : PathOf(Instance);
    All.insert(All.end(), Path.Bytes().begin(), Path.Bytes().end());
  }
  return All;
}

// Its strings have the indexes 1 to 3; an empty one cannot be fetched.
struct FakeUsb : EFI_USB_IO_PROTOCOL {
  explicit FakeUsb(std::array<std::u16string, 3> Given) : EFI_USB_IO_PROTOCOL{}, Strings(std::move(Given)) {
    UsbGetDeviceDescriptor = [](EFI_USB_IO_PROTOCOL*, EFI_USB_DEVICE_DESCRIPTOR* Device) {
      *Device = {
          .IdVendor = 0x11, .IdProduct = 0x22, .StrManufacturer = 1, .StrProduct = 2, .StrSerialNumber = 3};
      return EFI_SUCCESS;
    };
    UsbGetInterfaceDescriptor = [](EFI_USB_IO_PROTOCOL*, EFI_USB_INTERFACE_DESCRIPTOR* Own) {
      *Own = {.InterfaceNumber = 1, .InterfaceClass = 8, .InterfaceSubClass = 6, .InterfaceProtocol = 0x50};
      return EFI_SUCCESS;
    };
    UsbGetStringDescriptor = [](EFI_USB_IO_PROTOCOL* This, UINT16 Language, UINT8 Index, CHAR16** Text) {
      const std::u16string& Found = static_cast<FakeUsb*>(This)->Strings.at(Index - 1);
      if (Language != 0x0409 || Found.empty()) {
        return EFI_NOT_FOUND;
      }
      *Text = Must(Must(String::Copy(Found)).Release());
      return EFI_SUCCESS;
    };
    UsbGetSupportedLanguages = [](EFI_USB_IO_PROTOCOL*, UINT16** Table, UINT16* Size) {
      static UINT16 Languages[] = {0x040C, 0x0409};
      *Table = Languages;
      *Size = sizeof(Languages);
      return EFI_SUCCESS;
    };
  }

  std::array<std::u16string, 3> Strings;
};

struct FakeLoader : EFI_LOAD_FILE_PROTOCOL {
  explicit FakeLoader(Bytes Given = {}) : File(std::move(Given)) {
    LoadFile = [](EFI_LOAD_FILE_PROTOCOL* This, const EFI_DEVICE_PATH_PROTOCOL* Path, BOOLEAN, UINTN* Size,
                  void* Data) {
      auto& Self = *static_cast<FakeLoader*>(This);
      Self.Asked = TextOf(Must(DevicePathView::From(Path)));
      if (std::exchange(*Size, Self.File.size()) < Self.File.size()) {
        return Self.SizeAnswer;
      }
      std::ranges::copy(Self.File, static_cast<UINT8*>(Data));
      Self.OnLoaded(Data);
      return EFI_SUCCESS;
    };
  }

  Bytes File;
  EFI_STATUS SizeAnswer = EFI_BUFFER_TOO_SMALL;
  std::function<void(void*)> OnLoaded = [](void*) {};
  std::string Asked;
};

class BootTest : public MachineTest {
public:
  struct Report {
    EFI_STATUS_CODE_TYPE Type;
    EFI_STATUS_CODE_VALUE Value;
    Bytes Data;
  };

  BootTest() {
    for (EntryRoutine* Constructor :
         {HiiServicesConstructor, DxeServicesTableConstructor, HobListConstructor}) {
      EXPECT_OK(Constructor(gImageHandle, gST));
    }
    static EFI_STATUS_CODE_RUNTIME_PROTOCOL Listener{[](EFI_STATUS_CODE_TYPE Type,
                                                        EFI_STATUS_CODE_VALUE Value, UINT32, const EFI_GUID*,
                                                        const EFI_STATUS_CODE_DATA* Data) {
      OnReport({Type, Value, Data != nullptr ? ToBytes(BytesAt(Data + 1, Data->Size)) : Bytes()});
      return EFI_SUCCESS;
    }};
    gStatusCodeProtocol = &Listener;
    OnReport = [this](const Report& Heard) { Reports.push_back(Heard); };
  }
  void TearDown() override { ExpectNoLeaks(); }

  EFI_HANDLE AddDevice(DevicePathView Path) {
    return Machine().Install(nullptr, EFI_DEVICE_PATH_PROTOCOL::Guid,
                             mPaths.emplace_back(ToBytes(Path.Bytes())).data());
  }
  EFI_HANDLE AddDevice(std::string_view Path) { return AddDevice(PathOf(Path)); }

  EFI_HANDLE AddDisk(std::string_view Path, EFI_BLOCK_IO_MEDIA Media = {}) {
    return Machine().Install(AddDevice(Path), mDisks.emplace_back(EFI_BLOCK_IO_PROTOCOL{
                                                  .Media = &mMedia.emplace_back(Media),
                                                  .ReadBlocks = [](auto...) { return EFI_NO_MEDIA; }}));
  }

  // Makes the files of a volume those of another device too.
  void ShareFiles(TemporaryVolume& Volume, EFI_HANDLE Device) {
    Machine().Install(Device, *Must(ProtocolOn<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(Volume.Handle())));
  }

  // What the loader on Pci(1,0) loads becomes the RamDisk, with these files on it.
  void ServeRamDisks(FakeLoader& Loader, TemporaryVolume& Files) {
    static EFI_RAM_DISK_PROTOCOL Disks{.Unregister = [](const EFI_DEVICE_PATH_PROTOCOL*) {
      const auto& Guid = EFI_BLOCK_IO_PROTOCOL::Guid;
      return IsError(UnregisterAnswer)
                 ? UnregisterAnswer
                 : gBS->UninstallProtocolInterface(RamDisk, &Guid, Must(ProtocolOn(RamDisk, Guid)));
    }};
    Machine().Install(nullptr, Disks);
    UnregisterAnswer = EFI_SUCCESS;
    Loader.SizeAnswer = EFI_WARN_FILE_SYSTEM;
    Loader.OnLoaded = [&, Instance = 0](void* Data) mutable {
      const auto Start = reinterpret_cast<UINTN>(Data);
      RamDisk =
          AddDisk("Pci(1,0)/VirtualDisk(" + std::to_string(Start) + "," +
                  std::to_string(Start + Loader.File.size() - 1) + "," + std::to_string(Instance++) + ")");
      ShareFiles(Files, RamDisk);
    };
  }

  static LOAD_OPTION_RECORD MakeOption(std::u16string_view Description, std::string_view Path,
                                       const Bytes& Data = {}) {
    return Must(EfiBootManagerMakeLoadOption(LoadOptionNumberNone, LoadOptionTypeBoot, LOAD_OPTION_ACTIVE,
                                             Description, PathOf(Path), Data));
  }

  void PutOption(std::u16string_view Name, std::u16string_view Description,
                 std::string_view Path = "Pci(1,0)", const Bytes& Data = {}) {
    PutGlobal(Name, ToBytes(Must(EncodeLoadOption(LOAD_OPTION_ACTIVE, Description, PathOf(Path), Data))));
  }
  void PutGlobal(std::u16string_view Name, const Bytes& Data) {
    PutVariable(Name, EFI_GLOBAL_VARIABLE, Data);
  }
  void PutOrder(const Numbers& Order) { PutGlobal(u"BootOrder", ToBytes(Order)); }

  Numbers Order() {
    const OptionOrder Stored = Must(ReadOptionOrder(u"BootOrder"));
    return {Stored.begin(), Stored.end()};
  }

  static Texts Descriptions(Result<LoadOptions> Options) {
    Texts Found;
    for (const LOAD_OPTION_RECORD& Option : Must(std::move(Options))) {
      Found.push_back(host::ToUtf8(Option.Description.View()));
    }
    return Found;
  }
  static Texts Stored() { return Descriptions(EfiBootManagerCollectLoadOptions(LoadOptionTypeBoot)); }

  static inline EFI_HANDLE RamDisk;
  static inline EFI_STATUS UnregisterAnswer;
  static inline std::function<void(const Report&)> OnReport;
  std::vector<Report> Reports;

private:
  std::deque<Bytes> mPaths;
  std::deque<EFI_BLOCK_IO_MEDIA> mMedia;
  std::deque<EFI_BLOCK_IO_PROTOCOL> mDisks;
};

inline constexpr Fault StoreFaults[] = {Fault::VariableRead, Fault::VariableWrite, Fault::Allocation};
