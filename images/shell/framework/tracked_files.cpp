#include "shell/framework/tracked_files.h"

namespace shell {
namespace {

struct TRACKED_FILE {
  EFI_FILE_PROTOCOL* FileHandle;
  String Path;
};

// Ordered by handle, because a file list keeps thousands open at once; of equal handles, the newest is first.
constinit Vector<TRACKED_FILE> gTrackedFiles;

UINTN PlaceOf(FileView Handle) {
  return std::ranges::lower_bound(gTrackedFiles, Handle.Handle(), {}, &TRACKED_FILE::FileHandle) -
         gTrackedFiles.begin();
}

std::optional<UINTN> IndexOf(FileView Handle) {
  const UINTN Place = PlaceOf(Handle);
  const bool Found = Place < gTrackedFiles.size() && gTrackedFiles[Place].FileHandle == Handle.Handle();
  return Found ? std::optional(Place) : std::nullopt;
}

}  // namespace

EFI_STATUS ShellCommandTrackFileHandle(FileView Handle, std::u16string_view Path) {
  String Copy = TRY(String::Copy(Path));
  return gTrackedFiles.Insert(PlaceOf(Handle), {Handle.Handle(), std::move(Copy)});
}

std::optional<ZStringView> ShellCommandTrackedFilePath(FileView Handle) {
  return IndexOf(Handle).transform([](UINTN Index) { return gTrackedFiles[Index].Path.View(); });
}

bool ShellCommandForgetFileHandle(FileView Handle) {
  const std::optional<UINTN> Index = IndexOf(Handle);
  if (Index) {
    gTrackedFiles.Erase(*Index);
  }
  return Index.has_value();
}

void ForgetAllFileHandles() { gTrackedFiles = {}; }

}  // namespace shell
