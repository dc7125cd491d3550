// The Internal Forms Representation: the opcodes that a form package is made of. Opcodes lie at any
// address, so every layout is packed; hii/opcode_view.h hands them out checked.
#pragma once

#include <bit>

#include "uefi/hii.h"

// A GUID that may lie at any address. It converts to and from an ordinary one, and compares with one.
struct PACKED_GUID {
  // Must be declared because the constructor below suppresses the implicit one. Being defaulted it
  // stays trivial, which lets EFI_HII_REF be a member of a union. A plain definition leaves the
  // bytes unset, while `{}` clears them.
  PACKED_GUID() = default;
  // Not explicit, so that an ordinary GUID can stand in a layout's initializer.
  constexpr PACKED_GUID(const EFI_GUID& Guid) : Bytes(std::bit_cast<decltype(Bytes)>(Guid)) {}
  // Makes an aligned copy. Use this rather than a cast of the address, which may not suit
  // EFI_GUID's alignment.
  constexpr operator EFI_GUID() const { return std::bit_cast<EFI_GUID>(Bytes); }
  friend constexpr bool operator==(const PACKED_GUID& Left, const EFI_GUID& Right) {
    return EFI_GUID(Left) == Right;
  }

  // Bytes have an alignment of 1, which is what lets the GUID lie anywhere.
  std::array<UINT8, sizeof(EFI_GUID)> Bytes;
};

// Values

inline constexpr UINT8 EFI_IFR_TYPE_NUM_SIZE_8 = 0x00;
// The four number types equal the size bits of a numeric question's flags, so type 2 has a width
// of 1 << 2 = 4 bytes in both.
inline constexpr UINT8 EFI_IFR_TYPE_NUM_SIZE_16 = 0x01;
inline constexpr UINT8 EFI_IFR_TYPE_NUM_SIZE_32 = 0x02;
inline constexpr UINT8 EFI_IFR_TYPE_NUM_SIZE_64 = 0x03;
inline constexpr UINT8 EFI_IFR_TYPE_BOOLEAN = 0x04;
inline constexpr UINT8 EFI_IFR_TYPE_TIME = 0x05;
inline constexpr UINT8 EFI_IFR_TYPE_DATE = 0x06;
// The value itself is a string id of 2 bytes, not text.
inline constexpr UINT8 EFI_IFR_TYPE_STRING = 0x07;
inline constexpr UINT8 EFI_IFR_TYPE_OTHER = 0x08;
inline constexpr UINT8 EFI_IFR_TYPE_UNDEFINED = 0x09;
inline constexpr UINT8 EFI_IFR_TYPE_ACTION = 0x0A;
inline constexpr UINT8 EFI_IFR_TYPE_BUFFER = 0x0B;
inline constexpr UINT8 EFI_IFR_TYPE_REF = 0x0C;

// The bytes that a value of this type takes in an option; 0 for the types that an option cannot have.
constexpr UINTN IfrValueWidth(UINT8 Type) {
  // Indexed by type, from NUM_SIZE_8 to STRING; EFI_IFR_TYPE_OTHER is 8 and so gives the count. A
  // date, type 6, takes 4 bytes and a time, type 5, takes 3.
  constexpr std::array<UINT8, EFI_IFR_TYPE_OTHER> Widths{1, 2, 4, 8, 1, 3, 4, 2};
  // The bound keeps any byte value within the table: a buffer, type 0x0B, gives 0.
  return Type < Widths.size() ? Widths[Type] : 0;
}

struct EFI_HII_TIME {
  UINT8 Hour;
  UINT8 Minute;
  UINT8 Second;
};

// Four bytes with or without packing, which is here to allow an odd address.
struct [[gnu::packed]] EFI_HII_DATE {
  UINT16 Year;
  UINT8 Month;
  UINT8 Day;
};

// At 2 + 2 + 16 + 2 = 22 bytes the widest value, so it sets the size of the union below.
struct [[gnu::packed]] EFI_HII_REF {
  EFI_QUESTION_ID QuestionId;
  EFI_FORM_ID FormId;
  PACKED_GUID FormSetGuid;
  EFI_STRING_ID DevicePath;
};

// `Bytes` comes first so that `{}` clears all of it.
union [[gnu::packed]] EFI_IFR_TYPE_VALUE {
  // Storing a narrow member leaves the other bytes as they were. Clear the union before setting U8
  // if U64 may be read later, or old high bytes show up in the number.
  std::array<UINT8, sizeof(EFI_HII_REF)> Bytes;
  UINT8 U8;
  UINT16 U16;
  UINT32 U32;
  UINT64 U64;
  BOOLEAN Boolean;
  EFI_HII_TIME Time;
  EFI_HII_DATE Date;
  EFI_STRING_ID String;
  EFI_HII_REF Ref;
};
// An alignment of 1 puts the union at byte 18 of FP_HII_VALUE, right behind the 16-bit length, and
// lets it overlay the unaligned value of an option.
static_assert(sizeof(EFI_IFR_TYPE_VALUE) == 22 && alignof(EFI_IFR_TYPE_VALUE) == 1);

// Opcodes

inline constexpr UINT8 EFI_IFR_FORM_OP = 0x01;
inline constexpr UINT8 EFI_IFR_SUBTITLE_OP = 0x02;
inline constexpr UINT8 EFI_IFR_TEXT_OP = 0x03;
inline constexpr UINT8 EFI_IFR_ONE_OF_OP = 0x05;
inline constexpr UINT8 EFI_IFR_CHECKBOX_OP = 0x06;
inline constexpr UINT8 EFI_IFR_NUMERIC_OP = 0x07;
inline constexpr UINT8 EFI_IFR_PASSWORD_OP = 0x08;
inline constexpr UINT8 EFI_IFR_ONE_OF_OPTION_OP = 0x09;
// Its scope holds the condition first and then the statements that are hidden while it is true.
inline constexpr UINT8 EFI_IFR_SUPPRESS_IF_OP = 0x0A;
inline constexpr UINT8 EFI_IFR_ACTION_OP = 0x0C;
inline constexpr UINT8 EFI_IFR_RESET_BUTTON_OP = 0x0D;
inline constexpr UINT8 EFI_IFR_FORM_SET_OP = 0x0E;
inline constexpr UINT8 EFI_IFR_REF_OP = 0x0F;
// Checked when the form is submitted, while INCONSISTENT_IF is checked when the question's value
// changes.
inline constexpr UINT8 EFI_IFR_NO_SUBMIT_IF_OP = 0x10;
inline constexpr UINT8 EFI_IFR_INCONSISTENT_IF_OP = 0x11;
inline constexpr UINT8 EFI_IFR_EQ_ID_VAL_OP = 0x12;
// Expressions are in postfix order: both operands come before the OR, which replaces two results
// with one.
inline constexpr UINT8 EFI_IFR_OR_OP = 0x16;
inline constexpr UINT8 EFI_IFR_DATE_OP = 0x1A;
inline constexpr UINT8 EFI_IFR_TIME_OP = 0x1B;
inline constexpr UINT8 EFI_IFR_STRING_OP = 0x1C;
inline constexpr UINT8 EFI_IFR_ORDERED_LIST_OP = 0x23;
inline constexpr UINT8 EFI_IFR_VARSTORE_OP = 0x24;
inline constexpr UINT8 EFI_IFR_VARSTORE_EFI_OP = 0x26;
// Closes the innermost open scope. A reader that skips an opcode with a scope must count nested
// scopes to find the END that matches.
inline constexpr UINT8 EFI_IFR_END_OP = 0x29;
inline constexpr UINT8 EFI_IFR_TRUE_OP = 0x46;
inline constexpr UINT8 EFI_IFR_DEFAULTSTORE_OP = 0x5C;
inline constexpr UINT8 EFI_IFR_FORM_MAP_OP = 0x5D;
// An extension that its GUID identifies. A reader that does not know the GUID can step over it by
// its length.
inline constexpr UINT8 EFI_IFR_GUID_OP = 0x5F;
inline constexpr UINT8 EFI_IFR_WARNING_IF_OP = 0x63;

// Starts each opcode, so a package can be walked by adding Length() to the address. A length below
// 2 cannot be valid, and 0 would keep such a walk in one place.
struct EFI_IFR_OP_HEADER {
  // The length has 7 bits, as the top one marks a scope, so an opcode with all that follows it
  // takes 127 bytes at most.
  static constexpr UINT8 MaxLength = 0x7F;
  static constexpr UINT8 ScopeBit = 0x80;

  UINT8 OpCode;
  UINT8 LengthAndScope;

  // A longer opcode is cut without notice: 130 would become 2. A subtitle of 7 bytes with a scope
  // gives {0x02, 0x87}. The cast is needed because braces refuse to narrow the UINTN result.
  static constexpr EFI_IFR_OP_HEADER Of(UINT8 Code, UINTN Length, bool Scope = false) {
    return {Code, static_cast<UINT8>((Length & MaxLength) | (Scope ? ScopeBit : 0))};
  }
  // Of the whole opcode, this header included.
  constexpr UINTN Length() const { return LengthAndScope & MaxLength; }
  // Whether the opcodes up to a matching END belong to this one.
  constexpr bool OpensScope() const { return (LengthAndScope & ScopeBit) != 0; }
};

// Each layout below names its opcode as `Code`. These have nothing but the header.
template <UINT8 OpCode>
struct IFR_BARE_OPCODE {
  // Static, so it takes no room in the layout, and generic code can compare it with Header.OpCode.
  static constexpr UINT8 Code = OpCode;
  EFI_IFR_OP_HEADER Header;
};
using EFI_IFR_END = IFR_BARE_OPCODE<EFI_IFR_END_OP>;
using EFI_IFR_SUPPRESS_IF = IFR_BARE_OPCODE<EFI_IFR_SUPPRESS_IF_OP>;
using EFI_IFR_TRUE = IFR_BARE_OPCODE<EFI_IFR_TRUE_OP>;
using EFI_IFR_OR = IFR_BARE_OPCODE<EFI_IFR_OR_OP>;

// Form sets, forms and storage

inline constexpr EFI_GUID EFI_HII_PLATFORM_SETUP_FORMSET_GUID = "93039971-8545-4B04-B45E-32EB8326040E"_guid;

// A longer one goes on with a byte of flags, and as many class GUIDs as its low bits say.
struct [[gnu::packed]] EFI_IFR_FORM_SET {
  static constexpr UINT8 Code = EFI_IFR_FORM_SET_OP;
  // The two bits allow up to 3 class GUIDs. With one, the opcode is 22 + 1 + 16 = 39 bytes long.
  static constexpr UINT8 ClassCountMask = 0x03;
  EFI_IFR_OP_HEADER Header;
  PACKED_GUID Guid;
  EFI_STRING_ID FormSetTitle;
  EFI_STRING_ID Help;
};
static_assert(sizeof(EFI_IFR_FORM_SET) == 22);

struct [[gnu::packed]] EFI_IFR_FORM {
  static constexpr UINT8 Code = EFI_IFR_FORM_OP;
  EFI_IFR_OP_HEADER Header;
  // Should not be 0, which SendForm takes to mean the first form.
  EFI_FORM_ID FormId;
  EFI_STRING_ID FormTitle;
};
static_assert(sizeof(EFI_IFR_FORM) == 6);

struct [[gnu::packed]] EFI_IFR_FORM_MAP {
  static constexpr UINT8 Code = EFI_IFR_FORM_MAP_OP;
  EFI_IFR_OP_HEADER Header;
  EFI_FORM_ID FormId;
};

// These ids are also what EFI_BROWSER_ACTION_DEFAULT_STANDARD and its neighbours add to 0x1000.
inline constexpr UINT16 EFI_HII_DEFAULT_CLASS_STANDARD = 0;
inline constexpr UINT16 EFI_HII_DEFAULT_CLASS_MANUFACTURING = 1;

// Declares a set of defaults and names it; reset buttons refer to it by DefaultId.
struct [[gnu::packed]] EFI_IFR_DEFAULTSTORE {
  static constexpr UINT8 Code = EFI_IFR_DEFAULTSTORE_OP;
  EFI_IFR_OP_HEADER Header;
  EFI_STRING_ID DefaultName;
  UINT16 DefaultId;
};
static_assert(sizeof(EFI_IFR_DEFAULTSTORE) == 6);

// In both kinds of storage the name follows, in ASCII with a terminator.
struct [[gnu::packed]] EFI_IFR_VARSTORE {
  static constexpr UINT8 Code = EFI_IFR_VARSTORE_OP;
  EFI_IFR_OP_HEADER Header;
  PACKED_GUID Guid;
  // Questions refer to the storage by this id, so 0 is not free for use: there it means no
  // storage.
  EFI_VARSTORE_ID VarStoreId;
  UINT16 Size;
};
// The name starts at byte 22, so storage named "Setup" makes an opcode of 22 + 6 = 28 bytes.
static_assert(sizeof(EFI_IFR_VARSTORE) == 22);

struct [[gnu::packed]] EFI_IFR_VARSTORE_EFI {
  static constexpr UINT8 Code = EFI_IFR_VARSTORE_EFI_OP;
  EFI_IFR_OP_HEADER Header;
  // Here the id comes before the GUID, the other way round from EFI_IFR_VARSTORE, so the two
  // cannot be read through one layout.
  EFI_VARSTORE_ID VarStoreId;
  PACKED_GUID Guid;
  UINT32 Attributes;
  UINT16 Size;
};
// Without packing the UINT32 would round the size up to 28, and the name would be looked for 2
// bytes too late.
static_assert(sizeof(EFI_IFR_VARSTORE_EFI) == 26);

// Statements

struct [[gnu::packed]] EFI_IFR_STATEMENT_HEADER {
  EFI_STRING_ID Prompt;
  EFI_STRING_ID Help;
};

inline constexpr UINT8 EFI_IFR_FLAGS_HORIZONTAL = 0x01;

// May open a scope, whose statements then belong under the subtitle.
struct [[gnu::packed]] EFI_IFR_SUBTITLE {
  static constexpr UINT8 Code = EFI_IFR_SUBTITLE_OP;
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_STATEMENT_HEADER Statement;
  UINT8 Flags;
};
static_assert(sizeof(EFI_IFR_SUBTITLE) == 7);

struct [[gnu::packed]] EFI_IFR_TEXT {
  static constexpr UINT8 Code = EFI_IFR_TEXT_OP;
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_STATEMENT_HEADER Statement;
  // A second text, shown beside the prompt.
  EFI_STRING_ID TextTwo;
};
static_assert(sizeof(EFI_IFR_TEXT) == 8);

struct [[gnu::packed]] EFI_IFR_RESET_BUTTON {
  static constexpr UINT8 Code = EFI_IFR_RESET_BUTTON_OP;
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_STATEMENT_HEADER Statement;
  // Chooses which set of defaults the button loads.
  UINT16 DefaultId;
};

// Questions

inline constexpr UINT8 EFI_IFR_FLAG_READ_ONLY = 0x01;
// Without this bit the browser does not call the driver's Callback for the question.
inline constexpr UINT8 EFI_IFR_FLAG_CALLBACK = 0x04;
inline constexpr UINT8 EFI_IFR_FLAG_RESET_REQUIRED = 0x10;
inline constexpr UINT8 EFI_IFR_FLAG_OPTIONS_ONLY = 0x80;

// Follows the opcode header in each question, so the fields of a particular kind start at byte 13.
struct [[gnu::packed]] EFI_IFR_QUESTION_HEADER {
  EFI_IFR_STATEMENT_HEADER Statement;
  EFI_QUESTION_ID QuestionId;
  EFI_VARSTORE_ID VarStoreId;  // 0 for a question without storage
  // Where the value lies in the storage, in bytes; the width comes from the question's own fields.
  UINT16 VarOffset;
  UINT8 Flags;
};
static_assert(sizeof(EFI_IFR_QUESTION_HEADER) == 11);

struct [[gnu::packed]] EFI_IFR_ACTION {
  static constexpr UINT8 Code = EFI_IFR_ACTION_OP;
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  EFI_STRING_ID QuestionConfig;
};
static_assert(sizeof(EFI_IFR_ACTION) == 15);

// A goto. It may end after any field from FormId on, and the fields left out count as zero.
struct [[gnu::packed]] EFI_IFR_REF {
  static constexpr UINT8 Code = EFI_IFR_REF_OP;
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  EFI_FORM_ID FormId;
  EFI_QUESTION_ID QuestionId;
  PACKED_GUID FormSetId;
  EFI_STRING_ID DevicePath;
};
// The shorter forms end at 15, 17 or 33 bytes. Compare Header.Length() with the end of a field
// before reading it, or the bytes of the next opcode are taken for it.
static_assert(sizeof(EFI_IFR_REF) == 35);

inline constexpr UINT8 EFI_IFR_CHECKBOX_DEFAULT = 0x01;
inline constexpr UINT8 EFI_IFR_CHECKBOX_DEFAULT_MFG = 0x02;

struct [[gnu::packed]] EFI_IFR_CHECKBOX {
  static constexpr UINT8 Code = EFI_IFR_CHECKBOX_OP;
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  // Holds the default bits and is separate from Question.Flags, where the same bits mean other
  // things.
  UINT8 Flags;
};
static_assert(sizeof(EFI_IFR_CHECKBOX) == 14);

inline constexpr UINT8 EFI_IFR_NUMERIC_SIZE = 0x03;
inline constexpr UINT8 EFI_IFR_NUMERIC_SIZE_1 = 0x00;
inline constexpr UINT8 EFI_IFR_NUMERIC_SIZE_2 = 0x01;
inline constexpr UINT8 EFI_IFR_NUMERIC_SIZE_4 = 0x02;
inline constexpr UINT8 EFI_IFR_NUMERIC_SIZE_8 = 0x03;
// A mask of two bits, to be applied before comparing: INT_DEC is 0 and cannot be tested as a bit.
inline constexpr UINT8 EFI_IFR_DISPLAY = 0x30;
inline constexpr UINT8 EFI_IFR_DISPLAY_INT_DEC = 0x00;
inline constexpr UINT8 EFI_IFR_DISPLAY_UINT_DEC = 0x10;
inline constexpr UINT8 EFI_IFR_DISPLAY_UINT_HEX = 0x20;

// The other flags are masked off: 0x12, an unsigned decimal number, gives 1 << 2 = 4 bytes.
constexpr UINTN IfrNumericWidth(UINT8 Flags) { return UINTN{1} << (Flags & EFI_IFR_NUMERIC_SIZE); }

// Minimum, maximum and step follow, each as wide as the flags say.
template <UINT8 OpCode>
struct [[gnu::packed]] IFR_NUMBER_QUESTION {
  static constexpr UINT8 Code = OpCode;
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  UINT8 Flags;
};
using EFI_IFR_NUMERIC = IFR_NUMBER_QUESTION<EFI_IFR_NUMERIC_OP>;
using EFI_IFR_ONE_OF = IFR_NUMBER_QUESTION<EFI_IFR_ONE_OF_OP>;
// Three numbers follow, so a width of 2 makes the whole opcode 14 + 3 * 2 = 20 bytes long, and a
// width of 8 makes it 38.
static_assert(sizeof(EFI_IFR_NUMERIC) == 14);

// Marks the option as the question's default, so the value need not be given again elsewhere.
inline constexpr UINT8 EFI_IFR_OPTION_DEFAULT = 0x10;
inline constexpr UINT8 EFI_IFR_OPTION_DEFAULT_MFG = 0x20;

// The value follows.
struct [[gnu::packed]] EFI_IFR_ONE_OF_OPTION {
  static constexpr UINT8 Code = EFI_IFR_ONE_OF_OPTION_OP;
  EFI_IFR_OP_HEADER Header;
  EFI_STRING_ID Option;
  UINT8 Flags;
  // Gives the width of the value behind it, through IfrValueWidth. A 16-bit value makes the opcode
  // 6 + 2 = 8 bytes long.
  UINT8 Type;
};
static_assert(sizeof(EFI_IFR_ONE_OF_OPTION) == 6);

inline constexpr UINT8 EFI_IFR_STRING_MULTI_LINE = 0x01;

struct [[gnu::packed]] EFI_IFR_STRING {
  static constexpr UINT8 Code = EFI_IFR_STRING_OP;
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  UINT8 MinSize;  // in characters
  UINT8 MaxSize;
  UINT8 Flags;
};
static_assert(sizeof(EFI_IFR_STRING) == 16);

struct [[gnu::packed]] EFI_IFR_PASSWORD {
  static constexpr UINT8 Code = EFI_IFR_PASSWORD_OP;
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  // Also in characters, but 16 bits wide where EFI_IFR_STRING has 8, so the two need separate
  // layouts.
  UINT16 MinSize;
  UINT16 MaxSize;
};
static_assert(sizeof(EFI_IFR_PASSWORD) == 17);

struct [[gnu::packed]] EFI_IFR_ORDERED_LIST {
  static constexpr UINT8 Code = EFI_IFR_ORDERED_LIST_OP;
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  // The most elements that the list can hold. Their width is not given here but follows from the
  // type of the options.
  UINT8 MaxContainers;
  UINT8 Flags;
};
static_assert(sizeof(EFI_IFR_ORDERED_LIST) == 15);

// The date and time bits have the same values, so the opcode decides which set applies.
inline constexpr UINT8 EFI_QF_DATE_YEAR_SUPPRESS = 0x01;
inline constexpr UINT8 EFI_QF_DATE_MONTH_SUPPRESS = 0x02;
inline constexpr UINT8 EFI_QF_DATE_DAY_SUPPRESS = 0x04;
inline constexpr UINT8 EFI_QF_TIME_HOUR_SUPPRESS = 0x01;
inline constexpr UINT8 EFI_QF_TIME_MINUTE_SUPPRESS = 0x02;
inline constexpr UINT8 EFI_QF_TIME_SECOND_SUPPRESS = 0x04;

template <UINT8 OpCode>
struct [[gnu::packed]] IFR_CLOCK_QUESTION {
  static constexpr UINT8 Code = OpCode;
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  UINT8 Flags;
};
using EFI_IFR_DATE = IFR_CLOCK_QUESTION<EFI_IFR_DATE_OP>;
using EFI_IFR_TIME = IFR_CLOCK_QUESTION<EFI_IFR_TIME_OP>;

// Conditions

struct [[gnu::packed]] EFI_IFR_EQ_ID_VAL {
  static constexpr UINT8 Code = EFI_IFR_EQ_ID_VAL_OP;
  EFI_IFR_OP_HEADER Header;
  EFI_QUESTION_ID QuestionId;
  UINT16 Value;
};
static_assert(sizeof(EFI_IFR_EQ_ID_VAL) == 6);

// The scope that it opens holds the condition, and `Error` is the message to show when that is
// true.
template <UINT8 OpCode>
struct [[gnu::packed]] IFR_ERROR_CONDITION {
  static constexpr UINT8 Code = OpCode;
  EFI_IFR_OP_HEADER Header;
  EFI_STRING_ID Error;
};
using EFI_IFR_NO_SUBMIT_IF = IFR_ERROR_CONDITION<EFI_IFR_NO_SUBMIT_IF_OP>;
using EFI_IFR_INCONSISTENT_IF = IFR_ERROR_CONDITION<EFI_IFR_INCONSISTENT_IF_OP>;

struct [[gnu::packed]] EFI_IFR_WARNING_IF {
  static constexpr UINT8 Code = EFI_IFR_WARNING_IF_OP;
  EFI_IFR_OP_HEADER Header;
  EFI_STRING_ID Warning;
  UINT8 TimeOut;  // in seconds
};

// Extensions

struct [[gnu::packed]] EFI_IFR_GUID {
  static constexpr UINT8 Code = EFI_IFR_GUID_OP;
  EFI_IFR_OP_HEADER Header;
  PACKED_GUID Guid;
};
// For the extensions below, the byte that tells their kind lies at 18, so check that the opcode is
// longer than this and that the GUID matches before reading it.
static_assert(sizeof(EFI_IFR_GUID) == 18);

inline constexpr EFI_GUID gIfrExtensionGuid = "0F0B1735-87A0-4193-B266-538C38AF48CE"_guid;

// The GUID opcodes under gIfrExtensionGuid. Each layout names its kind as `Extension`.
enum class IFR_EXTENSION_OP : UINT8 { Label = 0, Banner = 1, Class = 3, SubClass = 4 };

// The kinds share a layout, but what Number means depends on the kind.
template <IFR_EXTENSION_OP Kind>
struct [[gnu::packed]] IFR_EXTENSION_NUMBER {
  static constexpr UINT8 Code = EFI_IFR_GUID_OP;
  // `Code` is the same for every extension, so a match needs the opcode, the GUID and this kind.
  static constexpr IFR_EXTENSION_OP Extension = Kind;
  EFI_IFR_OP_HEADER Header;
  PACKED_GUID Guid;
  IFR_EXTENSION_OP ExtendOpCode;
  UINT16 Number;
};
using IFR_LABEL = IFR_EXTENSION_NUMBER<IFR_EXTENSION_OP::Label>;
using IFR_CLASS = IFR_EXTENSION_NUMBER<IFR_EXTENSION_OP::Class>;
using IFR_SUBCLASS = IFR_EXTENSION_NUMBER<IFR_EXTENSION_OP::SubClass>;
static_assert(sizeof(IFR_LABEL) == 21);

inline constexpr UINT8 IFR_BANNER_ALIGN_LEFT = 0;
inline constexpr UINT8 IFR_BANNER_ALIGN_CENTER = 1;
inline constexpr UINT8 IFR_BANNER_ALIGN_RIGHT = 2;

struct [[gnu::packed]] IFR_BANNER {
  static constexpr UINT8 Code = EFI_IFR_GUID_OP;
  static constexpr IFR_EXTENSION_OP Extension = IFR_EXTENSION_OP::Banner;
  EFI_IFR_OP_HEADER Header;
  PACKED_GUID Guid;
  IFR_EXTENSION_OP ExtendOpCode;
  EFI_STRING_ID Title;
  UINT16 LineNumber;
  UINT8 Alignment;
};
// 2 + 16 + 1 + 2 + 2 + 1 bytes. It is longer than the number layout, so the length must be checked
// against this size and not that of IFR_LABEL.
static_assert(sizeof(IFR_BANNER) == 24);
