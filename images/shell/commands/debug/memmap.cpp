// memmap: shows the firmware's memory map, and how much there is of each type of memory.
#include "base/byte_reader.h"
#include "base/services.h"
#include "shell/commands/debug/commands.h"

namespace shell::debug {
namespace {

constexpr CHAR8 Page[] = {
#embed "memmap.man"
};

struct MemoryTypeRow {
  const CHAR8* Name;
  const CHAR8* RecordName;
  bool IsInTotal = true;
};

constexpr MemoryTypeRow MemoryTypes[EfiMaxMemoryType] = {
    {"Reserved", "Reserved", false},
    {"LoaderCode", "LoaderCode"},
    {"LoaderData", "LoaderData"},
    {"BS_Code", "BootServiceCode"},
    {"BS_Data", "BootServiceData"},
    {"RT_Code", "RuntimeCode"},
    {"RT_Data", "RuntimeData"},
    {"Available", "Available"},
    {"Unusable", "UnusableMemory", false},
    {"ACPI_Recl", "ACPIReclaimMemory"},
    {"ACPI_NVS", "ACPIMemoryNVS"},
    {"MMIO", "MemoryMappedIO", false},
    {"MMIO_Port", "MemoryMappedIOPortSpace", false},
    {"PalCode", "PalCode"},
    {"Persistent", "Persistent"},
};

constexpr EFI_MEMORY_TYPE SummaryOrder[] = {
    EfiReservedMemoryType,
    EfiLoaderCode,
    EfiLoaderData,
    EfiBootServicesCode,
    EfiBootServicesData,
    EfiRuntimeServicesCode,
    EfiRuntimeServicesData,
    EfiACPIReclaimMemory,
    EfiACPIMemoryNVS,
    EfiMemoryMappedIO,
    EfiMemoryMappedIOPortSpace,
    EfiPalCode,
    EfiConventionalMemory,
    EfiPersistentMemory,
};

constexpr EFI_MEMORY_TYPE RecordOrder[] = {
    EfiReservedMemoryType,  EfiBootServicesCode,
    EfiBootServicesData,    EfiRuntimeServicesCode,
    EfiRuntimeServicesData, EfiLoaderCode,
    EfiLoaderData,          EfiConventionalMemory,
    EfiMemoryMappedIO,      EfiMemoryMappedIOPortSpace,
    EfiUnusableMemory,      EfiACPIReclaimMemory,
    EfiACPIMemoryNVS,       EfiPalCode,
    EfiPersistentMemory,
};

struct MemoryMap {
  Buffer Bytes;
  UINTN DescriptorSize = 0;
};

struct PageCounts {
  std::array<UINT64, EfiMaxMemoryType> OfType{};
  UINT64 Total = 0;
};

Result<MemoryMap> ReadMemoryMap(const Invocation& Call) {
  constexpr UINTN Slack = 1024;  // for what allocating the buffer adds to the map
  MemoryMap Map;
  UINTN Size = 0;
  const auto Fetch = [&] {
    UINTN Key = 0;
    UINT32 Version = 0;
    return gBS->GetMemoryMap(&Size, reinterpret_cast<EFI_MEMORY_DESCRIPTOR*>(Map.Bytes.data()), &Key,
                             &Map.DescriptorSize, &Version);
  };
  EFI_STATUS Status = Fetch();
  if (Status == EFI_BUFFER_TOO_SMALL) {
    Size += Slack;
    if (IsError(Map.Bytes.Resize(Size))) {
      return Call.Fail(SHELL_OUT_OF_RESOURCES, Msg::OutOfMemory);
    }
    Status = Fetch();
  }
  if (IsError(Status) || Map.DescriptorSize < sizeof(EFI_MEMORY_DESCRIPTOR)) {
    return Call.Fail(SHELL_ACCESS_DENIED, Msg::NoMemoryMap);
  }
  Map.Bytes.Truncate(Size);
  return Map;
}

PageCounts ListDescriptors(const Invocation& Call, const MemoryMap& Map, bool Sfo) {
  PageCounts Pages;
  ByteReader Descriptors(Map.Bytes);
  while (const Result<ByteSpan> Bytes = Descriptors.Take(Map.DescriptorSize)) {
    const auto Range = LoadUnaligned<EFI_MEMORY_DESCRIPTOR>(Bytes->data());
    if (Range.Type >= EfiMaxMemoryType) {
      continue;
    }
    const MemoryTypeRow& Type = MemoryTypes[Range.Type];
    Call.Print(Sfo ? StringId(Msg::MemoryMapRecord) : Msg::MemoryMapRow, Sfo ? Type.RecordName : Type.Name,
               Range.PhysicalStart, Range.PhysicalStart + Range.NumberOfPages * EFI_PAGE_SIZE - 1,
               Range.NumberOfPages, Range.Attribute);
    Pages.OfType[Range.Type] += Range.NumberOfPages;
    Pages.Total += Type.IsInTotal ? Range.NumberOfPages : 0;
  }
  return Pages;
}

Result<Vector<FormatArg>> SummaryFigures(const PageCounts& Pages) {
  constexpr UINT64 Megabyte = 1 << 20;
  Vector<FormatArg> Figures;
  for (const EFI_MEMORY_TYPE Type : SummaryOrder) {
    TRY(Figures.Append(Pages.OfType[Type]));
    TRY(Figures.Append(Pages.OfType[Type] * EFI_PAGE_SIZE));
  }
  TRY(Figures.Append(Pages.Total * EFI_PAGE_SIZE / Megabyte));
  TRY(Figures.Append(Pages.Total * EFI_PAGE_SIZE));
  return Figures;
}

Result<Vector<FormatArg>> RecordFigures(const PageCounts& Pages) {
  Vector<FormatArg> Figures;
  TRY(Figures.Append(Pages.Total * EFI_PAGE_SIZE));
  for (const EFI_MEMORY_TYPE Type : RecordOrder) {
    TRY(Figures.Append(Pages.OfType[Type] * EFI_PAGE_SIZE));
  }
  return Figures;
}

SHELL_STATUS MemMapCommandHandler(Invocation& Call) {
  const MemoryMap Map = TRY(ReadMemoryMap(Call));
  const bool Sfo = Call.Has(u"-sfo");
  if (Sfo) {
    Call.PrintSfoHeader();
  } else {
    Call.Print(Msg::MemoryMapTitle);
  }
  const PageCounts Pages = ListDescriptors(Call, Map, Sfo);
  const Result<Vector<FormatArg>> Figures = Sfo ? RecordFigures(Pages) : SummaryFigures(Pages);
  if (!Figures) {
    return Call.Fail(SHELL_OUT_OF_RESOURCES, Msg::OutOfMemory);
  }
  Ignore(ShellLibPrintHiiAt({}, Sfo ? StringId(Msg::MemoryMapSummaryRecord) : Msg::MemoryMapSummary,
                            Call.HiiHandle(), std::span<const FormatArg>(*Figures)));
  return SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription MemMapCommand{
    .Name = u"memmap",
    .Handler = MemMapCommandHandler,
    .Help = {Msg::MemMapPage, Page},
    .Switches = SfoSwitchOnly,
    .Arguments = Exactly(0),
};

}  // namespace shell::debug
