// One call of ShowForm: the form, where it is drawn, and where the outcome goes.
#pragma once

#include "form_painter/layout.h"
#include "form_painter/records.h"
#include "form_painter/text/string_table.h"

namespace painter {

struct ShownForm {
  FORM_DISPLAY_FORM& FormData;
  FORM_DISPLAY_USER_INPUT& UserInput;
  Layout Columns;
  mutable FormStrings Strings{FormData.HiiHandle};

  Result<String> Fetch(EFI_STRING_ID Id) const { return Strings.Fetch(StringId(Id)); }

  // For prompts and help, where id 0 means that there is none.
  Result<String> FetchIfAny(EFI_STRING_ID Id) const { return Id != 0 ? Fetch(Id) : String(); }

  // The browser will free the bytes.
  void HandOver(Buffer Value) const {
    UserInput.InputValue.BufferLen = static_cast<UINT16>(Value.size());
    UserInput.InputValue.Buffer = Value.Release();
  }
};

}  // namespace painter
