// The form set of the boot maintenance manager: its forms, its questions and its packages.
#pragma once

#include "setup_app/common/menu.h"
#include "setup_app/maintenance/messages.h"
#include "setup_app/maintenance/varstore.h"

namespace setup {

// The goto that leads to a form, and the label that its body follows, have the form's own number.
namespace BmmForm {
enum : EFI_FORM_ID {
  Main = 0x1001,
  AddBoot = 0x1002,
  DeleteBoot = 0x1003,
  OrderBoot = 0x1004,
  AddDriverMenu = 0x1005,
  DeleteDriver = 0x1006,
  OrderDriver = 0x1007,
  ConsoleOptions = 0x1008,
  ConIn = 0x1009,
  ConOut = 0x100A,
  ErrOut = 0x100B,
  SpareAddBoot1 = 0x100C,
  SpareAddBoot2 = 0x100D,
  AddDriver = 0x100E,
  HandleList = 0x100F,
  HandleOption = 0x1010,
  BootNext = 0x1011,
  Timeout = 0x1012,
  BootOptions = 0x1014,
  DriverOptions = 0x1015,
  TerminalList = 0x1017,
  ComAttributes = 0x1018,
  TextMode = 0x1021,
  Last = 0x10FE,
};
}  // namespace BmmForm

namespace BmmQuestion {
enum : EFI_QUESTION_ID {
  Timeout = BmmForm::Timeout,
  Commit = 0x110B,
  Discard = 0x110C,
  BootFromFile = 0x110D,
  BootDescription = 0x110F,
  BootOptionalData = 0x1110,
  DriverDescription = 0x1111,
  DriverOptionalData = 0x1112,
  CommitBoot = 0x1113,
  DiscardBoot = 0x1114,
  CommitDriver = 0x1115,
  DiscardDriver = 0x1116,
  Opening = 0x1117,     // never shown; it is there so that we hear when the main form opens
  FirstField = 0x1200,  // plus the offset of the field that a question edits
  FirstTerminal = 0x5000,
  FirstHandle = 0x7000,
};

// How many ids there are for terminals, and for handles.
inline constexpr UINTN RunLength = 0x1000;
}  // namespace BmmQuestion

inline constexpr FormRegion MainPageRegion{.Form = BmmForm::Main, .StartLabel = 0xFFFC, .EndLabel = 0xFFFD};
constexpr FormRegion RegionOf(EFI_FORM_ID Form) { return {.Form = Form, .StartLabel = Form}; }

inline constexpr UINT8 ShortestDescription = 6;
inline constexpr UINT8 LongestDescription = 75;

// The question for the field at this offset.
constexpr IfrQuestion Editing(UINTN Offset, StringId Prompt, StringId Help, UINT8 Flags = 0) {
  return {NthQuestion(BmmQuestion::FirstField, Offset),
          Prompt,
          Help,
          Flags,
          VarStoreId,
          static_cast<UINT16>(Offset)};
}

constexpr IfrQuestion WithId(EFI_QUESTION_ID Id, IfrQuestion Question) {
  Question.Id = Id;
  return Question;
}

constexpr IfrQuestion BackLink(EFI_QUESTION_ID Id) {
  return {.Id = Id, .Prompt = BmmMsg::GoBack, .Help = BmmMsg::GoBack};
}

ByteSpan BmmFormPackage();
ByteSpan BmmStringPackages();

}  // namespace setup
