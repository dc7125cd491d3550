/*
 * Does the work that needs several parts of the core at once: telling whether an address range is
 * mapped, running code until it ends or stops the machine, loading a host file as an image, and
 * polling devices.
 */
#include "host/core/core.h"

#include <algorithm>
#include <fstream>

#include "host/core/path_bytes.h"

namespace host {

namespace {

// Subtracts rather than adds, so that a range near the top of the address space cannot wrap round.
// With a base of 0x1000 and a length of 0x100, 0x10 bytes at 0x10F0 fit and 0x11 do not.
bool Within(UINTN Address, UINTN Size, UINTN Base, UINTN Length) {
  return Address >= Base && Address - Base <= Length && Size <= Length - (Address - Base);
}

bool Within(UINTN Address, UINTN Size, const void* Base, UINTN Length) {
  return Within(Address, Size, reinterpret_cast<UINTN>(Base), Length);
}

// The nearest pool block at or below the address. Blocks never overlap, so no other can hold it.
bool IsInPoolBlock(const Ledger::Entries& Held, UINTN Address, UINTN Size) {
  const auto Above = std::ranges::upper_bound(Held, Address, {}, &Ledger::Entries::value_type::first);
  for (auto Next = Above; Next != Held.begin();) {
    const auto& [Start, Entry] = *--Next;
    if (Entry->What == Ledger::Kind::Pool) {
      return Within(Address, Size, Start, Entry->Size);
    }
  }
  return false;
}

}  // namespace

// The core's own memory holds the service tables, and what a dump of them reaches beyond their ends.
bool Core::HasMapped(UINTN Address, UINTN Size) const {
  const EFI_SYSTEM_TABLE& System = Services.System;
  const UINTN TableSize = System.NumberOfTableEntries * sizeof(EFI_CONFIGURATION_TABLE);
  if (Within(Address, Size, Memory::RamBase, Memory::RamSize) || IsInPoolBlock(Held.All(), Address, Size) ||
      Within(Address, Size, this, sizeof(*this)) ||
      Within(Address, Size, System.ConfigurationTable, TableSize)) {
    return true;
  }
  // The last register range that starts at or below the address, if there is one. The bytes must
  // fit in that one range; a span over two neighbours is refused.
  const auto Next = RegisterRanges.upper_bound(Address);
  return Next != RegisterRanges.begin() &&
         Within(Address, Size, std::prev(Next)->first, std::prev(Next)->second.Size);
}

// Only a Stop is caught; other exceptions pass through to the caller.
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
  // A file path node holds a null-terminated string, so the terminator is added by hand to be
  // counted in the node's bytes.
  const std::u16string Name = u'\\' + File.filename().u16string() + u'\0';
  const std::vector<UINT8> Path = ExtendPath(NodeBytes(DevicePath), {MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP},
                                             std::as_bytes(std::span(Name)));
  EFI_HANDLE Image = nullptr;
  const EFI_STATUS Status =
      Services.Boot.LoadImage(false, Loader.Firmware(), AsPath(Path), Bytes.data(), Bytes.size(), &Image);
  TRY(Status);
  if (!Options.empty()) {
    // The image keeps a bare pointer to its options. A list does not move its strings when more
    // are added, so the pointer stays good as long as the core does. The size counts the
    // terminator: 5 characters make 12 bytes.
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
