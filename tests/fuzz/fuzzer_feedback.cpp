/*
 * Takes coverage counters and comparison state out of a forked copy's memory and writes them over
 * this process's own. Survey finds the regions and maps one buffer for them, Remember saves the
 * comparisons at the end of that buffer, and Take reads the copy into the front of it and carries
 * over the pieces that differ. Survey has to run first. A later Survey maps a new, zeroed buffer,
 * so Remember has to follow it before comparisons are taken again.
 */
#include "fuzz/fuzzer_feedback.h"

#include <link.h>
#include <sys/mman.h>
#include <sys/uio.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "fuzz/elf_file.h"

namespace {

constexpr const char* CountersSection = "__sancov_cntrs";
constexpr const char* Comparisons = "_ZN6fuzzer3TPCE";  // fuzzer::TPC
// A documented function of libFuzzer's, there only when libFuzzer is.
constexpr const char* FuzzerItself = "LLVMFuzzerRunDriver";

// Writes the pieces of To where Now differs from Then. A page that this process writes after a fork is
// copied first, so the rest is left alone.
void CopyChanges(const std::uint8_t* Now, const std::uint8_t* Then, std::span<std::uint8_t> To) {
  constexpr std::size_t Piece = 512;
  for (std::size_t Offset = 0; Offset < To.size(); Offset += Piece) {
    const std::size_t Size = std::min(Piece, To.size() - Offset);
    if (std::memcmp(Now + Offset, Then + Offset, Size) != 0) {
      std::memcpy(&To[Offset], Now + Offset, Size);
    }
  }
}

}  // namespace

FuzzerFeedback& FuzzerFeedback::Only() {
  static FuzzerFeedback* Made = new FuzzerFeedback;
  return *Made;
}

void FuzzerFeedback::Survey() {
  dl_iterate_phdr(
      [](dl_phdr_info* Info, size_t, void* Self) {
        static_cast<FuzzerFeedback*>(Self)->Parse(*Info);
        return 0;
      },
      this);
  mCounters.clear();
  // Room for the comparisons twice: as read from a copy, and as Remember saved them. With 1300
  // bytes of counters and 5000 of comparisons, 11300 bytes are mapped: counters at 0, the copy's
  // comparisons at 1300, the saved ones at 6300.
  std::size_t Size = 2 * mComparisons.size();
  for (const auto& [Base, Counters] : mObjects) {
    mCounters.insert(mCounters.end(), Counters.begin(), Counters.end());
    for (const std::span<std::uint8_t> Region : Counters) {
      Size += Region.size();
    }
  }
  if (mIsUnderFuzzer && mCounters.empty()) {
    throw std::runtime_error(std::string("libFuzzer is linked in, but no object has a section ") +
                             CountersSection + ": tests/fuzz/fuzzer_feedback.h says what to look for");
  }
  if (!mOwn.empty()) {
    munmap(mOwn.data(), mOwn.size());
    mOwn = {};
  }
  if (Size > 0) {
    void* Made = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // A child made by fork does not get this mapping, so Remember and Take work only in the
    // process that called Survey.
    if (Made == MAP_FAILED || madvise(Made, Size, MADV_DONTFORK) != 0) {
      throw std::system_error(errno, std::generic_category(), "cannot map the feedback's memory");
    }
    mOwn = {static_cast<std::uint8_t*>(Made), Size};
  }
}

void FuzzerFeedback::Parse(const dl_phdr_info& Info) {
  // The entry is made before the file is opened, so an object that cannot be opened or has no
  // counters stays as an empty entry and is not tried again.
  const auto [Found, IsNew] = mObjects.try_emplace(Info.dlpi_addr);
  if (!IsNew) {
    return;
  }
  const bool IsProgram = Info.dlpi_name == nullptr || *Info.dlpi_name == '\0';
  std::optional<ElfFile> File = ElfFile::Open(IsProgram ? "/proc/self/exe" : Info.dlpi_name);
  if (!File) {
    return;
  }
  if (const Elf64_Shdr* Counters = File->Section(CountersSection)) {
    // The section's address is relative to where the object was loaded, hence the sum.
    Found->second.emplace_back(reinterpret_cast<std::uint8_t*>(Info.dlpi_addr + Counters->sh_addr),
                               Counters->sh_size);
  }
  if (!IsProgram) {
    return;
  }
  mIsUnderFuzzer = File->Symbol(FuzzerItself).has_value();
  if (const std::optional<Elf64_Sym> Tracer = File->Symbol(Comparisons)) {
    mComparisons = {reinterpret_cast<std::uint8_t*>(Info.dlpi_addr + Tracer->st_value), Tracer->st_size};
  } else if (mIsUnderFuzzer) {
    throw std::runtime_error(std::string("libFuzzer is linked in, but its ") + Comparisons +
                             " (fuzzer::TPC) is not: tests/fuzz/fuzzer_feedback.h says what to look for");
  }
}

void FuzzerFeedback::Remember() { std::ranges::copy(mComparisons, Start().begin()); }

bool FuzzerFeedback::Take(pid_t Copy, bool WithComparisons) {
  std::vector<iovec> Wanted;
  for (const std::span<std::uint8_t> Region : mCounters) {
    Wanted.push_back({Region.data(), Region.size()});
  }
  WithComparisons = WithComparisons && !mComparisons.empty();
  if (WithComparisons) {
    Wanted.push_back({mComparisons.data(), mComparisons.size()});
  }
  // In the example of Survey this is 6300 bytes with comparisons and 1300 without; the saved ones
  // at the end are never read over.
  const std::size_t Size = mOwn.size() - (WithComparisons ? 1 : 2) * mComparisons.size();
  const iovec Into{mOwn.data(), Size};
  // At most IOV_MAX pieces at a time; there are far fewer objects than that.
  if (process_vm_readv(Copy, &Into, 1, Wanted.data(), Wanted.size(), 0) != static_cast<ssize_t>(Size)) {
    // A partial read counts as a failure too, and nothing of this process has been changed yet.
    return false;
  }
  const std::uint8_t* Next = mOwn.data();
  // The counters here were cleared for this run.
  for (const std::span<std::uint8_t> Region : mCounters) {
    CopyChanges(Next, Region.data(), Region);
    Next += Region.size();
  }
  if (WithComparisons) {
    // Compared with the saved start, not with the live object: a piece that the copy left alone
    // keeps what this process has learnt since.
    CopyChanges(Next, Start().data(), mComparisons);
  }
  return true;
}
