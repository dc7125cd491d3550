// The paths under which the shell's open files were opened.
#pragma once

#include <optional>

#include "base/file.h"

namespace shell {

EFI_STATUS ShellCommandTrackFileHandle(FileView Handle, std::u16string_view Path);

// The text lives until the handle is forgotten.
std::optional<ZStringView> ShellCommandTrackedFilePath(FileView Handle);

// Tells whether it was known.
bool ShellCommandForgetFileHandle(FileView Handle);

void ForgetAllFileHandles();

}  // namespace shell
