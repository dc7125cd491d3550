// Text files: UCS-2 behind a byte-order mark, or else one byte for each character. Every line keeps the line
// end that it had, so what was not edited is saved as it was read.
#pragma once

#include "shell/editors/common/status_message.h"
#include "shell/editors/text/file_buffer.h"

namespace shell::editor::text {

// A missing file is an empty text. A failure leaves the buffer as it was. Recover is for reading the
// buffer's own file again, which is no news to report.
EFI_STATUS FileBufferRead(EDITOR_FILE_BUFFER& Text, ZStringView FileName, bool Recover,
                          StatusMessage& Status);

// Afterwards the buffer goes by FileName. Every failure is EFI_LOAD_ERROR, which does not end the editor.
EFI_STATUS FileBufferSave(EDITOR_FILE_BUFFER& Text, ZStringView FileName, StatusMessage& Status);

}  // namespace shell::editor::text
