#include "shell/core/files/console_files.h"

#include "base/services.h"
#include "shell/core/console/line_editor.h"
#include "shell/core/console/output_text.h"
#include "shell/core/files/trivial_file.h"
#include "shell/core/shell_info.h"
#include "shell/framework/line_reader.h"

namespace shell {
namespace {

EFI_STATUS WriteStdOut(EFI_FILE_PROTOCOL*, UINTN* Size, const void* Data) {
  if (ShellInfoObject.ShellInitSettings.NoConsoleOut) {
    return EFI_UNSUPPORTED;
  }
  if (!IsValidTransfer(Size, Data)) {
    return EFI_INVALID_PARAMETER;
  }
  ByteSpan Text = BytesAt(Data, *Size);
  if (Text.size() >= sizeof(CHAR16) && LoadUnaligned<CHAR16>(Data) == ByteOrderMark) {
    Text = Text.subspan(sizeof(CHAR16));
  }
  return OutputText(*gST->ConOut, PackedText::In(Text));
}

EFI_STATUS WriteStdErr(EFI_FILE_PROTOCOL*, UINTN* Size, const void* Data) {
  if (!IsValidTransfer(Size, Data)) {
    return EFI_INVALID_PARAMETER;
  }
  return OutputText(*gST->StdErr, PackedText::In(BytesAt(Data, *Size)));
}

EFI_STATUS ReadNothing(EFI_FILE_PROTOCOL*, UINTN* Size, void*) {
  if (Size == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Size = 0;
  return EFI_SUCCESS;
}

EFI_STATUS Discard(EFI_FILE_PROTOCOL*, UINTN*, const void*) { return EFI_SUCCESS; }

}  // namespace

constinit EFI_FILE_PROTOCOL ShellStdInFile = FileWith({.Read = LineEditorRead});
constinit EFI_FILE_PROTOCOL ShellStdOutFile = FileWith({.Write = WriteStdOut});
constinit EFI_FILE_PROTOCOL ShellStdErrFile = FileWith({.Write = WriteStdErr});
constinit EFI_FILE_PROTOCOL ShellNulFile = FileWith({.Read = ReadNothing, .Write = Discard});

// Another shell's cannot be known by its address. It is the one file that has no position and refuses a
// write.
bool IsKeyboard(FileView Input) { return !Input.Tell() && StatusOf(Input.Write({})) == EFI_UNSUPPORTED; }

}  // namespace shell
