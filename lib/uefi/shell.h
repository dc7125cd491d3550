// The interfaces of the UEFI Shell standard, version 2.1: how commands and applications reach the shell.
#pragma once

#include "uefi/device_path.h"
#include "uefi/file_system.h"
#include "uefi/list_link.h"
#include "uefi/system_table.h"

// Opaque to applications. In this shell, every kind of file is an EFI_FILE_PROTOCOL.
using SHELL_FILE_HANDLE = EFI_FILE_PROTOCOL*;

// An entry of a file list. The list is reached through a zero-filled entry that serves as its head.
struct EFI_SHELL_FILE_INFO {
  // Being first, the link has the same address as its entry, so a pointer to one converts to the
  // other. The head carries no file, and a walk ends on coming back to it.
  LIST_LINK Link;
  // The result of opening this one file; look at it before using Handle.
  EFI_STATUS Status;
  const CHAR16* FullName;
  const CHAR16* FileName;
  SHELL_FILE_HANDLE Handle;
  EFI_FILE_INFO* Info;
};
static_assert(sizeof(EFI_SHELL_FILE_INFO) == 56);

using EFI_SHELL_DEVICE_NAME_FLAGS = UINT32;
// The flags are separate bits, so both may be given: 0x01 | 0x02 = 0x03.
inline constexpr EFI_SHELL_DEVICE_NAME_FLAGS EFI_DEVICE_NAME_USE_COMPONENT_NAME = 0x01;
inline constexpr EFI_SHELL_DEVICE_NAME_FLAGS EFI_DEVICE_NAME_USE_DEVICE_PATH = 0x02;

inline constexpr UINT32 SHELL_MAJOR_VERSION = 2;
inline constexpr UINT32 SHELL_MINOR_VERSION = 1;

// A result that is const stays the shell's; any other comes from the pool and is the caller's.
struct EFI_SHELL_PROTOCOL {
  static constexpr EFI_GUID Guid = "6302D008-7F9B-4F30-87AC-60C9FEF5DA4E"_guid;

  // Two results come back: the return value tells whether the command line could be run, and
  // StatusCode is what the command itself returned.
  EFI_STATUS (*Execute)(const EFI_HANDLE* ParentImageHandle, const CHAR16* CommandLine,
                        const CHAR16* const* Environment, EFI_STATUS* StatusCode);
  // A null Name gives the names of all variables, one after another, each with a terminator and an
  // empty one at the end.
  const CHAR16* (*GetEnv)(const CHAR16* Name);
  // A volatile variable is gone after a reset; any other is kept. An empty Value deletes the
  // variable.
  EFI_STATUS (*SetEnv)(const CHAR16* Name, const CHAR16* Value, BOOLEAN Volatile);
  const CHAR16* (*GetAlias)(const CHAR16* Alias, BOOLEAN* Volatile);
  EFI_STATUS (*SetAlias)(const CHAR16* Command, const CHAR16* Alias, BOOLEAN Replace, BOOLEAN Volatile);
  EFI_STATUS (*GetHelpText)(const CHAR16* Command, const CHAR16* Sections, CHAR16** HelpText);

  const EFI_DEVICE_PATH_PROTOCOL* (*GetDevicePathFromMap)(const CHAR16* Mapping);
  // DevicePath is read and written: on return it points at the part of the path that the mapping
  // did not cover. Pass a copy of the pointer if the start is still needed.
  const CHAR16* (*GetMapFromDevicePath)(const EFI_DEVICE_PATH_PROTOCOL** DevicePath);
  EFI_DEVICE_PATH_PROTOCOL* (*GetDevicePathFromFilePath)(const CHAR16* Path);
  CHAR16* (*GetFilePathFromDevicePath)(const EFI_DEVICE_PATH_PROTOCOL* Path);
  // A null DevicePath deletes the mapping.
  EFI_STATUS (*SetMap)(const EFI_DEVICE_PATH_PROTOCOL* DevicePath, const CHAR16* Mapping);
  // A null mapping asks for the directory of the current file system.
  const CHAR16* (*GetCurDir)(const CHAR16* FileSystemMapping);
  EFI_STATUS (*SetCurDir)(const CHAR16* FileSystem, const CHAR16* Dir);

  EFI_STATUS (*OpenFileList)(const CHAR16* Path, UINT64 OpenMode, EFI_SHELL_FILE_INFO** FileList);
  // Closes the files and frees the entries, so no Handle or name taken from the list may be used
  // afterwards.
  EFI_STATUS (*FreeFileList)(EFI_SHELL_FILE_INFO** FileList);
  EFI_STATUS (*RemoveDupInFileList)(EFI_SHELL_FILE_INFO** FileList);

  BOOLEAN (*BatchIsActive)();
  BOOLEAN (*IsRootShell)();
  void (*EnablePageBreak)();
  void (*DisablePageBreak)();
  BOOLEAN (*GetPageBreak)();
  EFI_STATUS (*GetDeviceName)(EFI_HANDLE DeviceHandle, EFI_SHELL_DEVICE_NAME_FLAGS Flags,
                              const CHAR8* Language, CHAR16** BestDeviceName);

  EFI_FILE_INFO* (*GetFileInfo)(SHELL_FILE_HANDLE FileHandle);
  EFI_STATUS (*SetFileInfo)(SHELL_FILE_HANDLE FileHandle, const EFI_FILE_INFO* FileInfo);
  EFI_STATUS (*OpenFileByName)(const CHAR16* FileName, SHELL_FILE_HANDLE* FileHandle, UINT64 OpenMode);
  EFI_STATUS (*CloseFile)(SHELL_FILE_HANDLE FileHandle);
  EFI_STATUS (*CreateFile)(const CHAR16* FileName, UINT64 FileAttribs, SHELL_FILE_HANDLE* FileHandle);
  // Size is the buffer's size on entry and the bytes read on return; 0 with success means the end
  // of the file.
  EFI_STATUS (*ReadFile)(SHELL_FILE_HANDLE FileHandle, UINTN* Size, void* Data);
  EFI_STATUS (*WriteFile)(SHELL_FILE_HANDLE FileHandle, UINTN* Size, const void* Data);
  // Closes the handle even when the file can't be deleted, so CloseFile must not follow.
  EFI_STATUS (*DeleteFile)(SHELL_FILE_HANDLE FileHandle);
  EFI_STATUS (*DeleteFileByName)(const CHAR16* FileName);
  EFI_STATUS (*GetFilePosition)(SHELL_FILE_HANDLE FileHandle, UINT64* Position);
  // A position of all ones means the end of the file, which is how to append.
  EFI_STATUS (*SetFilePosition)(SHELL_FILE_HANDLE FileHandle, UINT64 Position);
  EFI_STATUS (*FlushFile)(SHELL_FILE_HANDLE FileHandle);
  EFI_STATUS (*FindFiles)(const CHAR16* FilePattern, EFI_SHELL_FILE_INFO** FileList);
  EFI_STATUS (*FindFilesInDir)(SHELL_FILE_HANDLE FileDirHandle, EFI_SHELL_FILE_INFO** FileList);
  EFI_STATUS (*GetFileSize)(SHELL_FILE_HANDLE FileHandle, UINT64* Size);
  EFI_STATUS (*OpenRoot)(const EFI_DEVICE_PATH_PROTOCOL* DevicePath, SHELL_FILE_HANDLE* FileHandle);
  EFI_STATUS (*OpenRootByHandle)(EFI_HANDLE DeviceHandle, SHELL_FILE_HANDLE* FileHandle);

  // Signalled when the user asks to stop the running command; a long command has to check it
  // itself.
  EFI_EVENT ExecutionBreak;
  // Check the version before touching the members after MinorVersion. A 2.0 table ends at offset
  // 328, so reading them there would run past it.
  UINT32 MajorVersion;
  UINT32 MinorVersion;

  // From version 2.1 on.
  EFI_STATUS (*RegisterGuidName)(const EFI_GUID* Id, const CHAR16* GuidName);
  EFI_STATUS (*GetGuidName)(const EFI_GUID* Id, const CHAR16** GuidName);
  EFI_STATUS (*GetGuidFromName)(const CHAR16* GuidName, EFI_GUID* Id);
  const CHAR16* (*GetEnvEx)(const CHAR16* Name, UINT32* Attributes);
};
static_assert(offsetof(EFI_SHELL_PROTOCOL, GetFileInfo) == 176);
// 22 pointers stand before GetFileInfo and 17 more from there on: 39 * 8 = 312. A moved or missing
// member would make callers jump to the wrong function.
static_assert(offsetof(EFI_SHELL_PROTOCOL, ExecutionBreak) == 312);
static_assert(sizeof(EFI_SHELL_PROTOCOL) == 360);

struct EFI_SHELL_PARAMETERS_PROTOCOL {
  static constexpr EFI_GUID Guid = "752F3136-4E16-4FDC-A22A-E5F46812F4CA"_guid;

  // The first argument is the name of the program itself, and Argc counts it.
  CHAR16** Argv;
  UINTN Argc;
  SHELL_FILE_HANDLE StdIn;
  SHELL_FILE_HANDLE StdOut;
  SHELL_FILE_HANDLE StdErr;
};
static_assert(sizeof(EFI_SHELL_PARAMETERS_PROTOCOL) == 40);

// A command that a driver adds to the shell.
struct EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL {
  static constexpr EFI_GUID Guid = "3C7200E9-005F-4EA4-87DE-A3DFAC8A27C3"_guid;

  const CHAR16* CommandName;
  // Returns a SHELL_STATUS, which is not an EFI_STATUS; convert between them rather than pass one
  // on.
  SHELL_STATUS (*Handler)(EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL* This, EFI_SYSTEM_TABLE* SystemTable,
                          EFI_SHELL_PARAMETERS_PROTOCOL* ShellParameters, EFI_SHELL_PROTOCOL* Shell);
  // The text comes from the pool and the caller frees it.
  CHAR16* (*GetHelp)(EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL* This, const CHAR8* Language);
};
static_assert(sizeof(EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL) == 24);
