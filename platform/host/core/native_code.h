// The shared objects that hold the code of images on the host.
//
// Loading one under the sanitizers is slow, so none is ever closed. It is put back as it was when it was
// opened, and used again; while it is not in use its code cannot be run.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "uefi/system_table.h"

namespace host {

// Where the build puts the host's images: NAME.efi, and beside it NAME.so.
std::filesystem::path ImageFolder();

class NativeCode {
public:
  struct PutBack {
    void operator()(NativeCode* Code) const;
  };
  using Lease = std::unique_ptr<NativeCode, PutBack>;

  // A copy that nobody else uses, with fresh globals; null if Name, below the image folder, is none.
  static Lease Take(const std::string& Name);

  // Whether the address lies in the code of an image that has been unloaded.
  static bool IsUnloaded(const void* Address);

  ~NativeCode();

  EFI_STATUS Enter(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable) const {
    mAreGlobalsFresh = false;
    return mEntry(Image, SystemTable);
  }
  std::span<const std::span<UINTN>> Globals() const { return mGlobals; }

private:
  static std::unique_ptr<NativeCode> Open(const std::string& File);
  void FindSegments();
  void Protect(int Protection) const;

  EFI_STATUS (*mEntry)(EFI_HANDLE, EFI_SYSTEM_TABLE*) = nullptr;
  std::span<UINT8> mCode;
  std::vector<std::span<UINTN>> mGlobals;
  std::vector<std::vector<UINTN>> mFreshGlobals;
  // None of its code has run since its globals were last made fresh, so nothing can have changed them: an
  // image is taken in every copy of a machine, and comparing all its globals costs as much as its start.
  mutable bool mAreGlobalsFresh = true;
  bool mIsInUse = false;
};

// Copies memory in which AddressSanitizer has fenced off the gaps between variables. Only the words that
// differ are written, so that the pages of an image's globals that a copy of the process shares with its
// parent stay shared when the image is taken again.
void CopyUnchecked(std::span<const UINTN> From, UINTN* To);

}  // namespace host
