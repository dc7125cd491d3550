// What passes between the form browser and the form painter. The browser owns the form set and its values,
// and fills these records for each form; the painter draws the form and tells what the user did.
#pragma once

#include "uefi/form_browser.h"
#include "uefi/ifr.h"
#include "uefi/list_link.h"

// What the user asks of the browser. A hot key may combine several.
inline constexpr UINT32 FORM_ACTION_DISCARD = 0x01;
inline constexpr UINT32 FORM_ACTION_LOAD_DEFAULTS = 0x02;
inline constexpr UINT32 FORM_ACTION_SUBMIT = 0x04;
inline constexpr UINT32 FORM_ACTION_RESET = 0x08;
inline constexpr UINT32 FORM_ACTION_EXIT = 0x10;
inline constexpr UINT32 FORM_ACTION_OTHER_ANSWER = 0x20;  // a status question was not answered with "discard"
inline constexpr UINT32 FORM_ACTION_NONE = 0x10000;       // show the form again
inline constexpr UINT32 FORM_ACTION_LEAVE_FORM = 0x20000;

// With any but None, the painter shows a message in place of the form.
enum class FORM_BROWSER_STATUS : UINT32 {
  None = 0,
  SaveFailed = 0x80000001,
  NoSubmit = 0x80000002,
  FormNotFound = 0x80000003,
  FormSuppressed = 0x80000004,
  BadDevicePath = 0x80000005,
  Inconsistent = 0x80000006,
  Warning = 0x80000007,
  NoSubmitQuestion = 0x80000008,
  ReconnectRequired = 0x80000009,
  ReconnectFailed = 0x8000000A,
  ReconnectQuestion = 0x8000000B,
};

struct FP_HII_VALUE {
  UINT8 Type;     // an EFI_IFR_TYPE_ value
  UINT8* Buffer;  // the text of a string or a password, or the elements of an ordered list
  UINT16 BufferLen;
  EFI_IFR_TYPE_VALUE Value;
};
static_assert(sizeof(FP_HII_VALUE) == 40 && offsetof(FP_HII_VALUE, Buffer) == 8 &&
              offsetof(FP_HII_VALUE, Value) == 18);

struct FORM_DISPLAY_OPTION {
  static constexpr UINT32 ExpectedSignature = Signature32("QOPT");

  UINTN Signature;
  LIST_LINK Link;
  const EFI_IFR_OP_HEADER* OptionOpCode;  // an EFI_IFR_ONE_OF_OPTION
};
static_assert(sizeof(FORM_DISPLAY_OPTION) == 32);

struct FORM_DISPLAY_HOTKEY {
  static constexpr UINT32 ExpectedSignature = Signature32("BHKS");

  UINTN Signature;
  LIST_LINK Link;
  const EFI_INPUT_KEY* KeyData;  // only its scan code counts
  UINT32 Action;
  UINT16 DefaultId;
  const CHAR16* HelpString;
};
static_assert(sizeof(FORM_DISPLAY_HOTKEY) == 48 && offsetof(FORM_DISPLAY_HOTKEY, DefaultId) == 36);

struct FORM_DISPLAY_FORM;

inline constexpr UINT32 FORM_STATEMENT_GREYED = 0x01;
inline constexpr UINT32 FORM_STATEMENT_LOCKED = 0x02;
inline constexpr UINT32 FORM_STATEMENT_READ_ONLY = 0x04;

// The answer of PasswordCheck while the browser cannot check.
inline constexpr EFI_STATUS FORM_PASSWORD_CHECK_UNAVAILABLE{0xA000000000000002};

// The painter may step a number in `CurrentValue`, and reorder the `Options` of an ordered list.
struct FORM_DISPLAY_STATEMENT {
  static constexpr UINT32 ExpectedSignature = Signature32("FSTA");

  UINTN Signature;
  UINT64 Reserved1;
  LIST_LINK Link;
  const EFI_IFR_OP_HEADER* OpCode;
  FP_HII_VALUE CurrentValue;
  UINT64 Reserved2;
  LIST_LINK NestedStatements;  // shown indented, one level deep
  LIST_LINK Options;
  UINT32 Attribute;
  std::array<UINT32, 3> Reserved3;

  // Success for the empty text means that no password is set. A null text abandons the exchange.
  EFI_STATUS (*PasswordCheck)(FORM_DISPLAY_FORM* Form, FORM_DISPLAY_STATEMENT* Statement,
                              const CHAR16* Password);
};
static_assert(sizeof(FORM_DISPLAY_STATEMENT) == 144 && offsetof(FORM_DISPLAY_STATEMENT, Link) == 16 &&
              offsetof(FORM_DISPLAY_STATEMENT, CurrentValue) == 40 &&
              offsetof(FORM_DISPLAY_STATEMENT, NestedStatements) == 88 &&
              offsetof(FORM_DISPLAY_STATEMENT, Attribute) == 120);

inline constexpr UINT32 FORM_DISPLAY_LOCKED = 0x02;  // every statement is grey
inline constexpr UINT32 FORM_DISPLAY_MODAL = 0x08;   // no frame, no help, no Esc and no hot keys

struct FORM_DISPLAY_FORM {
  std::array<UINT64, 2> Reserved1;
  LIST_LINK StatementList;
  LIST_LINK OutOfFormStatements;  // not shown; the form set's own opcode and its class and banner opcodes
  const EFI_SCREEN_DESCRIPTOR* ScreenDimensions;  // null for the whole console
  EFI_GUID FormSetGuid;
  EFI_HII_HANDLE HiiHandle;
  EFI_FORM_ID FormId;
  EFI_STRING_ID FormTitle;
  UINT32 Attribute;
  BOOLEAN SettingChanged;
  FORM_DISPLAY_STATEMENT* HighlightedStatement;  // may be null
  EFI_EVENT RefreshEvent;                        // may be null
  LIST_LINK HotKeyList;
  UINT32 Reserved2;
  FORM_BROWSER_STATUS BrowserStatus;
  const CHAR16* ErrorString;  // if not null, replaces the status's own message
};
static_assert(sizeof(FORM_DISPLAY_FORM) == 144 && offsetof(FORM_DISPLAY_FORM, FormSetGuid) == 56 &&
              offsetof(FORM_DISPLAY_FORM, Attribute) == 84 &&
              offsetof(FORM_DISPLAY_FORM, HighlightedStatement) == 96 &&
              offsetof(FORM_DISPLAY_FORM, BrowserStatus) == 132);

// The browser passes it zeroed. An Action that is still 0 afterwards means that the user chose
// SelectedStatement, or that InputValue is its new value; InputValue.Buffer is then the browser's to free.
struct FORM_DISPLAY_USER_INPUT {
  FORM_DISPLAY_STATEMENT* SelectedStatement;
  FP_HII_VALUE InputValue;
  UINT32 Action;
  UINT16 DefaultId;
};
static_assert(sizeof(FORM_DISPLAY_USER_INPUT) == 56 && offsetof(FORM_DISPLAY_USER_INPUT, Action) == 48);

inline constexpr EFI_GUID gFormPainterProtocolGuid = "9BBE29E9-FDA1-41EC-AD52-452213742D2E"_guid;

struct FORM_PAINTER_PROTOCOL {
  static constexpr EFI_GUID Guid = gFormPainterProtocolGuid;

  // Returns when there is something for the browser to do.
  EFI_STATUS (*ShowForm)(FORM_DISPLAY_FORM* FormData, FORM_DISPLAY_USER_INPUT* UserInput);
  // The browser leaves the form set.
  void (*CloseDisplay)();
  // Asks whether to save before leaving: FORM_ACTION_SUBMIT, FORM_ACTION_DISCARD or FORM_ACTION_NONE.
  UINTN (*ConfirmChanges)();
};
static_assert(sizeof(FORM_PAINTER_PROTOCOL) == 24);
