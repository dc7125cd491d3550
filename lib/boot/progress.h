// Telling whoever listens to status codes how far a boot has come.
#pragma once

#include "firmware/status_code.h"

inline void ReportProgress(EFI_STATUS_CODE_VALUE Value) {
  if (ProgressCodeReportingEnabled()) {
    Ignore(PostStatusCode(EFI_PROGRESS_CODE, Value));
  }
}

inline void ReportMinorError(EFI_STATUS_CODE_VALUE Value) {
  if (ErrorCodeReportingEnabled()) {
    Ignore(PostStatusCode(EFI_ERROR_CODE | EFI_ERROR_MINOR, Value));
  }
}
