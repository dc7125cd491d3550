// What FAT can store: its names, its times and its sizes.
#pragma once

#include <ctime>
#include <string_view>

#include "uefi/types.h"

namespace host {

inline constexpr UINT32 FatClusterSize = 512;
inline constexpr UINT64 FatLargestFile = 0xFFFFFFFF;
inline constexpr UINTN FatLongestLabel = 11;

constexpr UINT64 FatSpaceFor(UINT64 Size) {
  return (Size + FatClusterSize - 1) / FatClusterSize * FatClusterSize;
}

// Blanks around a name and dots after it do not count. "." and ".." stay as they are.
std::u16string_view TrimFatName(std::u16string_view Name);
// True of a trimmed name that a file can have.
bool IsFatName(std::u16string_view Name);

// FAT knows no zones: the fields are taken as UTC, and a time outside its years is moved to their edge.
bool IsFatTime(const EFI_TIME& Time);
EFI_TIME ToFatTime(std::time_t Seconds);
std::time_t ToHostTime(const EFI_TIME& Time);

}  // namespace host
