/*
 * Loads the shared objects of images and lends them out, one user to a copy. Take looks in gCopies
 * for an idle copy, or has Open load another and record its segments and the first state of its
 * globals. The code is executable while the lease lasts and loses that when PutBack runs; changed
 * globals are restored only at the next Take. Copies stay in gCopies until the process ends.
 */
#include "host/core/native_code.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <map>

namespace host {
namespace {

std::multimap<std::string, std::unique_ptr<NativeCode>> gCopies;

// The dynamic loader opens a file only once, so a second instance needs a second file. This one is in
// memory, and has a name by which symbolizers and debuggers can open it too.
std::string Duplicate(const std::filesystem::path& File) {
  // The descriptor is left open, because the returned path leads to the copy only while it is.
  const int Copy = memfd_create(File.filename().c_str(), 0);
  const std::string Path = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(Copy);
  std::error_code Unwanted;  // it shows when the copy is opened
  std::filesystem::copy_file(File, Path, std::filesystem::copy_options::overwrite_existing, Unwanted);
  return Path;
}

// The whole pages, or words, that a segment touches.
template <class T>
std::span<T> Cover(UINTN Start, UINTN Size, UINTN Alignment) {
  // Rounds outward: 6 bytes at 0x3005 with an alignment of 8 become 0x3000 to 0x3010, which is two
  // words.
  const UINTN First = Start / Alignment * Alignment;
  const UINTN End = (Start + Size + Alignment - 1) / Alignment * Alignment;
  return {reinterpret_cast<T*>(First), (End - First) / sizeof(T)};
}

dl_phdr_info ObjectLoadedAt(const void* Base) {
  dl_phdr_info Wanted{.dlpi_addr = reinterpret_cast<UINTN>(Base)};
  dl_iterate_phdr(
      [](dl_phdr_info* Object, size_t, void* Context) {
        auto& Result = *static_cast<dl_phdr_info*>(Context);
        if (Object->dlpi_addr == Result.dlpi_addr) {
          Result = *Object;
        }
        return 0;
      },
      &Wanted);
  return Wanted;
}

}  // namespace

// Every program that holds a machine is built into bin/.
std::filesystem::path ImageFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "images";
}

// The attributes cover only this function's own loads and stores, and no_builtin keeps the loop
// from being turned into a memcpy call, which AddressSanitizer would intercept and check. To must
// have room for all of From.
[[clang::no_sanitize("address", "undefined"), clang::no_builtin]] void CopyUnchecked(
    std::span<const UINTN> From, UINTN* To) {
  const UINTN* Words = From.data();
  for (UINTN Index = 0, Count = From.size(); Index < Count; ++Index) {
    if (To[Index] != Words[Index]) {
      To[Index] = Words[Index];
    }
  }
}

NativeCode::Lease NativeCode::Take(const std::string& Name) {
  const auto [First, Last] = gCopies.equal_range(Name);
  auto Found = std::find_if(First, Last, [](const auto& Copy) { return !Copy.second->mIsInUse; });
  if (Found == Last) {
    const std::filesystem::path File = ImageFolder() / (Name + ".so");
    // A leading slash would replace the image folder when the path is joined, and ".." could climb
    // out of it.
    if (Name.starts_with('/') || Name.contains("..") || !std::filesystem::exists(File)) {
      return nullptr;
    }
    std::unique_ptr<NativeCode> Opened = Open(First == Last ? File.string() : Duplicate(File));
    if (!Opened) {
      return nullptr;
    }
    Found = gCopies.emplace(Name, std::move(Opened));
  }

  NativeCode& Code = *Found->second;
  // Restores every span if Enter has run since the last restore; for a copy just opened or never
  // entered the loop body is skipped. This comes before the code is made executable.
  for (UINTN Index = 0; Index < Code.mGlobals.size() && !Code.mAreGlobalsFresh; ++Index) {
    CopyUnchecked(Code.mFreshGlobals[Index], Code.mGlobals[Index].data());
  }
  Code.mAreGlobalsFresh = true;
  Code.Protect(PROT_READ | PROT_EXEC);
  Code.mIsInUse = true;
  return Lease(&Code);
}

void NativeCode::PutBack::operator()(NativeCode* Code) const {
  Code->mIsInUse = false;
  // The code stays readable, but a late call into it faults, and IsUnloaded can tell that the
  // address belongs to an idle copy.
  Code->Protect(PROT_READ);
}

bool NativeCode::IsUnloaded(const void* Address) {
  return std::ranges::any_of(gCopies, [Address](const auto& Copy) {
    const NativeCode& Code = *Copy.second;
    // The unsigned subtraction wraps to a huge value for an address below the code, so one
    // comparison checks both ends.
    return !Code.mIsInUse &&
           reinterpret_cast<UINTN>(Address) - reinterpret_cast<UINTN>(Code.mCode.data()) < Code.mCode.size();
  });
}

// The sanitizers' own finalisers in the object run after this, as the process ends.
NativeCode::~NativeCode() { Protect(PROT_READ | PROT_EXEC); }

std::unique_ptr<NativeCode> NativeCode::Open(const std::string& File) {
  void* Object = dlopen(File.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* Entry = Object == nullptr ? nullptr : dlsym(Object, "ImageEntry");
  if (Entry == nullptr) {
    std::cerr << dlerror() << '\n';
    return nullptr;
  }
  auto Code = std::make_unique<NativeCode>();
  Code->mEntry = reinterpret_cast<decltype(mEntry)>(Entry);
  Code->FindSegments();
  // By now dlopen has relocated the object and run its constructors, so the saved state includes
  // their effects. The order must match mGlobals, since Take pairs the two by index.
  for (std::span<UINTN> Words : Code->mGlobals) {
    CopyUnchecked(Words, Code->mFreshGlobals.emplace_back(Words.size()).data());
  }
  return Code;
}

void NativeCode::FindSegments() {
  Dl_info Symbol{};
  dladdr(reinterpret_cast<void*>(mEntry), &Symbol);
  const dl_phdr_info Object = ObjectLoadedAt(Symbol.dli_fbase);
  const std::span Segments(Object.dlpi_phdr, Object.dlpi_phnum);
  // What is read-only once relocated has a writable segment to itself.
  const auto Relocated = std::ranges::find(Segments, ElfW(Word){PT_GNU_RELRO}, &ElfW(Phdr)::p_type);
  for (const ElfW(Phdr) & Segment : Segments) {
    if (Segment.p_type != PT_LOAD || (Relocated != Segments.end() && Segment.p_vaddr == Relocated->p_vaddr)) {
      continue;
    }
    const UINTN Start = Object.dlpi_addr + Segment.p_vaddr;
    if ((Segment.p_flags & PF_X) != 0) {
      mCode = Cover<UINT8>(Start, Segment.p_memsz, getpagesize());
    } else if ((Segment.p_flags & PF_W) != 0) {
      // The size in memory, not the one in the file, so that zero-initialised variables are
      // restored too.
      mGlobals.push_back(Cover<UINTN>(Start, Segment.p_memsz, sizeof(UINTN)));
    }
  }
}

void NativeCode::Protect(int Protection) const { mprotect(mCode.data(), mCode.size(), Protection); }

}  // namespace host
