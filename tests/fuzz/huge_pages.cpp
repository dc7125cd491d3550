/*
 * Goes through this process's memory map and, in each private, writable, anonymous region of at
 * most 1 GiB, has the well-filled 2 MiB chunks turned into huge pages.
 */
#include "fuzz/huge_pages.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

void UseHugePages() {
#ifndef MADV_COLLAPSE
  constexpr int MADV_COLLAPSE = 25;  // Linux 6.1; older C libraries do not name it
#endif
  constexpr std::uintptr_t HugeSize = 2 << 20;
  constexpr std::uintptr_t PageSize = 4096;
  constexpr std::uintptr_t LargestRegion = std::uintptr_t{1} << 30;
  std::ifstream Maps("/proc/self/maps");
  for (std::string Line; std::getline(Maps, Line);) {
    std::uintptr_t Start = 0;
    std::uintptr_t End = 0;
    std::array<char, 5> Access{};
    unsigned long Inode = 0;  // NOLINT(google-runtime-int): as sscanf has it
    if (std::sscanf(Line.c_str(), "%lx-%lx %4s %*x %*x:%*x %lu", &Start, &End, Access.data(), &Inode) != 4 ||
        std::string_view(Access.data()) != "rw-p" || Inode != 0 || Line.contains('[') ||
        End - Start > LargestRegion) {
      continue;
    }
    // Only whole aligned chunks count: a region from 0x300000 to 0x900000 is cut to 0x400000 to
    // 0x800000, which is two chunks.
    const std::uintptr_t First = (Start + HugeSize - 1) / HugeSize * HugeSize;
    const std::uintptr_t Last = End / HugeSize * HugeSize;
    if (First >= Last) {
      continue;
    }
    std::vector<unsigned char> Resident((Last - First) / PageSize);
    if (mincore(reinterpret_cast<void*>(First), Last - First, Resident.data()) != 0) {
      continue;
    }
    for (std::uintptr_t Chunk = First; Chunk < Last; Chunk += HugeSize) {
      const auto Pages = std::span(Resident).subspan((Chunk - First) / PageSize, HugeSize / PageSize);
      // The low bit of each byte from mincore says that the page is resident. Of a chunk's 512
      // pages at least 257 must be.
      if (std::ranges::count_if(Pages, [](unsigned char Page) { return (Page & 1) != 0; }) * 2 >
          static_cast<std::ptrdiff_t>(Pages.size())) {
        // The first call allows huge pages here, the second makes one at once. Results are
        // ignored: a chunk that the kernel refuses keeps its small pages.
        madvise(reinterpret_cast<void*>(Chunk), HugeSize, MADV_HUGEPAGE);
        madvise(reinterpret_cast<void*>(Chunk), HugeSize, MADV_COLLAPSE);
      }
    }
  }
}
