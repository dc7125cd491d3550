// The protocols of the older shell, as far as the framework falls back on them.
#pragma once

#include "uefi/shell.h"

namespace shell {

struct SHELL_ENVIRONMENT2_PROTOCOL {
  static constexpr EFI_GUID Guid = "47C7B221-C42A-11D2-8E57-00A0C969723B"_guid;

  // The first version has the same GUID, and ends before the signature.
  static constexpr EFI_GUID ExpectedSignature = "D2C18636-40E5-4EB5-A31B-36695FD42C87"_guid;

  UINT64 Unused1;
  const CHAR16* (*GetVariable)(const CHAR16* Name);
  UINT64 Unused2[4];
  const CHAR16* (*CurrentDirectory)(const CHAR16* DeviceName);
  EFI_STATUS (*ExpandPattern)(const CHAR16* Pattern, LIST_LINK* Head);
  EFI_STATUS (*FreeExpansion)(LIST_LINK* Head);
  UINT64 Unused3[3];
  EFI_GUID Signature;
  UINT64 Unused4;
  void (*EnablePageBreak)(INT32 StartRow, BOOLEAN AutoWrap);
  void (*DisablePageBreak)();
  UINT64 Unused5[3];
  BOOLEAN (*BreakRequested)();
  UINT64 Unused6[17];
  EFI_DEVICE_PATH_PROTOCOL* (*PathOfName)(const CHAR16* Name);
};
static_assert(offsetof(SHELL_ENVIRONMENT2_PROTOCOL, CurrentDirectory) == 0x30);
static_assert(offsetof(SHELL_ENVIRONMENT2_PROTOCOL, Signature) == 0x60);
static_assert(offsetof(SHELL_ENVIRONMENT2_PROTOCOL, EnablePageBreak) == 0x78);
static_assert(offsetof(SHELL_ENVIRONMENT2_PROTOCOL, BreakRequested) == 0xA0);
static_assert(offsetof(SHELL_ENVIRONMENT2_PROTOCOL, PathOfName) == 0x130);

struct SHELL_INTERFACE_PROTOCOL {
  static constexpr EFI_GUID Guid = "47C7B223-C42A-11D2-8E57-00A0C969723B"_guid;

  UINT64 Unused1[2];
  CHAR16** Argv;
  UINTN Argc;
  UINT64 Unused2;
  UINTN RedirectionCount;
  UINT64 Unused3;
  EFI_FILE_PROTOCOL* StdOut;
};
static_assert(offsetof(SHELL_INTERFACE_PROTOCOL, Argv) == 0x10);
static_assert(offsetof(SHELL_INTERFACE_PROTOCOL, RedirectionCount) == 0x28);
static_assert(offsetof(SHELL_INTERFACE_PROTOCOL, StdOut) == 0x38);

// An entry of the list that ExpandPattern makes.
struct OLD_FILE_RECORD {
  static constexpr UINT32 ExpectedSignature = Signature32("graf");

  UINT32 Signature;
  LIST_LINK Link;
  EFI_STATUS Status;
  UINT64 Unused[4];
  const CHAR16* FullName;
  const CHAR16* FileName;
  EFI_FILE_PROTOCOL* Handle;
  EFI_FILE_INFO* Info;
};
static_assert(offsetof(OLD_FILE_RECORD, Link) == 0x08);
static_assert(offsetof(OLD_FILE_RECORD, FullName) == 0x40);
static_assert(offsetof(OLD_FILE_RECORD, Info) == 0x58);

}  // namespace shell
