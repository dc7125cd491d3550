// The members that the shell's own kinds of file have in common.
#pragma once

#include "uefi/file_system.h"

namespace shell {

inline EFI_STATUS FileOpenNotFound(EFI_FILE_PROTOCOL*, EFI_FILE_PROTOCOL**, const CHAR16*, UINT64, UINT64) {
  return EFI_NOT_FOUND;
}

inline EFI_STATUS FileNoOpSuccess(EFI_FILE_PROTOCOL*) { return EFI_SUCCESS; }

template <typename... Parameters>
EFI_STATUS FileUnsupported(EFI_FILE_PROTOCOL*, Parameters...) {
  return EFI_UNSUPPORTED;
}

// What a kind of file does for itself.
struct OwnFileMembers {
  decltype(EFI_FILE_PROTOCOL::Close) Close = FileNoOpSuccess;
  decltype(EFI_FILE_PROTOCOL::Delete) Delete = FileNoOpSuccess;
  decltype(EFI_FILE_PROTOCOL::Read) Read = FileUnsupported;
  decltype(EFI_FILE_PROTOCOL::Write) Write = FileUnsupported;
  decltype(EFI_FILE_PROTOCOL::GetPosition) GetPosition = FileUnsupported;
  decltype(EFI_FILE_PROTOCOL::SetPosition) SetPosition = FileUnsupported;
};

constexpr EFI_FILE_PROTOCOL FileWith(const OwnFileMembers& Own) {
  EFI_FILE_PROTOCOL Members{};
  Members.Revision = EFI_FILE_PROTOCOL_REVISION;
  Members.Open = FileOpenNotFound;
  Members.Close = Own.Close;
  Members.Delete = Own.Delete;
  Members.Read = Own.Read;
  Members.Write = Own.Write;
  Members.GetPosition = Own.GetPosition;
  Members.SetPosition = Own.SetPosition;
  Members.GetInfo = FileUnsupported;
  Members.SetInfo = FileUnsupported;
  Members.Flush = FileNoOpSuccess;
  return Members;
}

// Whether a read or a write was given the room that it names.
constexpr bool IsValidTransfer(const UINTN* Size, const void* Data) {
  return Size != nullptr && (Data != nullptr || *Size == 0);
}

}  // namespace shell
