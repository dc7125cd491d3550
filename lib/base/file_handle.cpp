#include "base/file_handle.h"

EFI_FILE_INFO* FileHandleFetchInfo(EFI_FILE_PROTOCOL* Handle) {
  return Handle == nullptr ? nullptr : OrEmpty(FileView(Handle).Info()).release();
}

EFI_STATUS FileHandleStoreInfo(EFI_FILE_PROTOCOL* Handle, const EFI_FILE_INFO* Info) {
  return Handle == nullptr || Info == nullptr ? EFI_INVALID_PARAMETER : FileView(Handle).SetInfo(*Info);
}

EFI_STATUS FileHandleReadData(EFI_FILE_PROTOCOL* Handle, UINTN* Size, void* Data) {
  return Handle == nullptr ? EFI_INVALID_PARAMETER : Handle->Read(Handle, Size, Data);
}

EFI_STATUS FileHandleWriteData(EFI_FILE_PROTOCOL* Handle, UINTN* Size, const void* Data) {
  return Handle == nullptr ? EFI_INVALID_PARAMETER : Handle->Write(Handle, Size, Data);
}

EFI_STATUS FileHandleCloseFile(EFI_FILE_PROTOCOL* Handle) {
  return Handle == nullptr ? EFI_INVALID_PARAMETER : Handle->Close(Handle);
}

EFI_STATUS FileHandleDeleteFile(EFI_FILE_PROTOCOL* Handle) {
  return Handle == nullptr ? EFI_INVALID_PARAMETER : Handle->Delete(Handle);
}

EFI_STATUS FileHandleSeek(EFI_FILE_PROTOCOL* Handle, UINT64 Position) {
  return Handle == nullptr ? EFI_INVALID_PARAMETER : Handle->SetPosition(Handle, Position);
}

EFI_STATUS FileHandleTell(EFI_FILE_PROTOCOL* Handle, UINT64* Position) {
  return Handle == nullptr || Position == nullptr ? EFI_INVALID_PARAMETER
                                                  : Handle->GetPosition(Handle, Position);
}

EFI_STATUS FileHandleFlushData(EFI_FILE_PROTOCOL* Handle) {
  return Handle == nullptr ? EFI_INVALID_PARAMETER : Handle->Flush(Handle);
}

EFI_STATUS FileHandleQuerySize(EFI_FILE_PROTOCOL* Handle, UINT64* Size) {
  if (Handle == nullptr || Size == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Size = TRY(FileView(Handle).Size());
  return EFI_SUCCESS;
}

EFI_STATUS FileHandleChangeSize(EFI_FILE_PROTOCOL* Handle, UINT64 Size) {
  return Handle == nullptr ? EFI_INVALID_PARAMETER : FileView(Handle).Resize(Size);
}

EFI_STATUS FileHandleIsDir(FileView Handle) {
  const FileInfo Info(FileHandleFetchInfo(Handle.Handle()));
  if (!Info) {
    return EFI_INVALID_PARAMETER;
  }
  return IsDirectory(*Info) ? EFI_SUCCESS : EFI_NOT_FOUND;
}

Result<FileInfo> FileHandleFirstEntry(FileView Directory) {
  const Result<FileInfo> Info = Directory ? Directory.Info() : Failure(EFI_INVALID_PARAMETER);
  if (!Info) {
    return Failure(Info.error() == EFI_OUT_OF_RESOURCES ? EFI_OUT_OF_RESOURCES : EFI_INVALID_PARAMETER);
  }
  if (!IsDirectory(**Info)) {
    return Failure(EFI_NOT_FOUND);
  }
  TRY(Directory.Seek(0));
  FileInfo Entry = TRY(Directory.NextEntry());
  if (!Entry) {
    return Failure(EFI_NOT_FOUND);
  }
  return Entry;
}

Result<FileInfo> FileHandleNextEntry(FileView Directory) {
  if (!Directory) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return Directory.NextEntry();
}

Result<String> FileHandleFullName(FileView Handle) {
  if (!Handle) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  String Path = TRY(String::Copy(u"\\"));

  // A FAT root has no "." entry.
  Result<File> Self = Handle.Open(u".", OpenMode::Read);
  if (StatusOf(Self) == EFI_NOT_FOUND) {
    return Path;
  }

  // On a damaged volume ".." may lead in a circle.
  constexpr UINTN DeepestPath = 4096;
  File Current = TRY(std::move(Self));
  for (UINTN Depth = 0;; ++Depth) {
    const FileInfo Info = OrEmpty(Current.Info());
    if (!Info || Depth == DeepestPath) {
      return Failure(Info ? EFI_VOLUME_CORRUPTED : EFI_OUT_OF_RESOURCES);
    }
    if (Info->FileName[0] == 0) {
      break;
    }
    if (Depth == 0 && !IsDirectory(*Info)) {
      Path.Clear();
    }
    TRY(StrPrependGrow(Path, Info->FileName));
    TRY(StrPrependGrow(Path, u"\\"));
    Current = TRY(Current.Open(u"..", OpenMode::Read));
  }
  return Path;
}
