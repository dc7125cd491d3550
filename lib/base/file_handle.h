// File operations on a bare handle, with their pointers checked. The first group has the signatures of the
// shell protocol's members, which point at them; other code wants base/file.h.
#pragma once

#include "base/file.h"

// The caller frees the result. Null on any failure.
EFI_FILE_INFO* FileHandleFetchInfo(EFI_FILE_PROTOCOL* Handle);
EFI_STATUS FileHandleStoreInfo(EFI_FILE_PROTOCOL* Handle, const EFI_FILE_INFO* Info);
EFI_STATUS FileHandleReadData(EFI_FILE_PROTOCOL* Handle, UINTN* Size, void* Data);
EFI_STATUS FileHandleWriteData(EFI_FILE_PROTOCOL* Handle, UINTN* Size, const void* Data);
EFI_STATUS FileHandleCloseFile(EFI_FILE_PROTOCOL* Handle);
EFI_STATUS FileHandleDeleteFile(EFI_FILE_PROTOCOL* Handle);
EFI_STATUS FileHandleSeek(EFI_FILE_PROTOCOL* Handle, UINT64 Position);
EFI_STATUS FileHandleTell(EFI_FILE_PROTOCOL* Handle, UINT64* Position);
EFI_STATUS FileHandleFlushData(EFI_FILE_PROTOCOL* Handle);
EFI_STATUS FileHandleQuerySize(EFI_FILE_PROTOCOL* Handle, UINT64* Size);
EFI_STATUS FileHandleChangeSize(EFI_FILE_PROTOCOL* Handle, UINT64 Size);

// EFI_SUCCESS for a directory, EFI_NOT_FOUND for a file, EFI_INVALID_PARAMETER if there is no telling.
EFI_STATUS FileHandleIsDir(FileView Handle);

// Starts a directory again and gives its first entry. EFI_NOT_FOUND for an empty directory or a file.
Result<FileInfo> FileHandleFirstEntry(FileView Directory);

// A null entry at the end.
Result<FileInfo> FileHandleNextEntry(FileView Directory);

// The path from the root of the volume. That of a directory ends in a separator.
Result<String> FileHandleFullName(FileView Handle);
