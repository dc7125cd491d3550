// The Human Interface Infrastructure: package lists, and the protocols that keep them, serve their
// strings and carry configuration between forms and drivers.
#pragma once

#include "uefi/types.h"

using EFI_STRING = CHAR16*;
using EFI_QUESTION_ID = UINT16;
using EFI_FORM_ID = UINT16;
using EFI_VARSTORE_ID = UINT16;
using EFI_IMAGE_ID = UINT16;

// Left incomplete here because uefi/ifr.h defines it and itself includes this header. The callback
// below needs no more than a pointer to it.
union EFI_IFR_TYPE_VALUE;
struct EFI_DEVICE_PATH_PROTOCOL;
struct EFI_FONT_INFO;
struct EFI_HII_KEYBOARD_LAYOUT;

// Packages

struct [[gnu::packed]] EFI_HII_PACKAGE_LIST_HEADER {
  EFI_GUID PackageListGuid;
  UINT32 PackageLength;  // Of the whole list, from this header to the end package.
};
// The first package starts right behind, at byte 20, so the header must have no padding.
static_assert(sizeof(EFI_HII_PACKAGE_LIST_HEADER) == 20);

// An image's own package list, which the loader takes from its resources.
inline constexpr EFI_GUID EFI_HII_PACKAGE_LIST_PROTOCOL_GUID = "6A1EE763-D47A-43B4-AABE-EF1DE2AB56FC"_guid;

// Packing lowers the alignment to 1, so a header can be read at any byte offset inside a package
// list.
struct [[gnu::packed]] EFI_HII_PACKAGE_HEADER {
  // The largest length that fits below the type byte. It also serves as the mask that separates
  // the two.
  static constexpr UINT32 MaxLength = 0xFFFFFF;

  // The length takes the low 24 bits and the type the high 8. A string package of 46 bytes has
  // 0x0400002E here.
  UINT32 LengthAndType;

  // A length above MaxLength is cut without notice: 0x1000004 would be stored as 4, so check the
  // size before calling. Type is widened to 32 unsigned bits before the shift, because a type such
  // as 0xDF would otherwise be shifted into the sign bit of an int.
  static constexpr EFI_HII_PACKAGE_HEADER Of(UINT8 Type, UINTN Length) {
    return {UINT32{Type} << 24 | static_cast<UINT32>(Length & MaxLength)};
  }
  // Of the whole package, this header included.
  constexpr UINT32 Length() const { return LengthAndType & MaxLength; }
  // The shift leaves nothing but the top 8 bits, so no mask is needed.
  constexpr UINT8 Type() const { return static_cast<UINT8>(LengthAndType >> 24); }
};
static_assert(sizeof(EFI_HII_PACKAGE_HEADER) == 4);

// A filter for ListPackageLists, not a type that a package carries.
inline constexpr UINT8 EFI_HII_PACKAGE_TYPE_ALL = 0x00;
// With this type the database calls also look at `PackageGuid`; with other types that argument is
// null.
inline constexpr UINT8 EFI_HII_PACKAGE_TYPE_GUID = 0x01;
inline constexpr UINT8 EFI_HII_PACKAGE_FORMS = 0x02;
inline constexpr UINT8 EFI_HII_PACKAGE_STRINGS = 0x04;
inline constexpr UINT8 EFI_HII_PACKAGE_FONTS = 0x05;
inline constexpr UINT8 EFI_HII_PACKAGE_IMAGES = 0x06;
inline constexpr UINT8 EFI_HII_PACKAGE_SIMPLE_FONTS = 0x07;
inline constexpr UINT8 EFI_HII_PACKAGE_DEVICE_PATH = 0x08;
inline constexpr UINT8 EFI_HII_PACKAGE_KEYBOARD_LAYOUT = 0x09;
inline constexpr UINT8 EFI_HII_PACKAGE_ANIMATIONS = 0x0A;
// Closes a package list. It is a bare header, so its word is 0xDF000004, and PackageLength counts
// these 4 bytes too.
inline constexpr UINT8 EFI_HII_PACKAGE_END = 0xDF;

// The language's RFC 4646 tag follows, in ASCII with a terminator; HdrSize counts it.
struct [[gnu::packed]] EFI_HII_STRING_PACKAGE_HDR {
  EFI_HII_PACKAGE_HEADER Header;
  // Varies with the tag: "en-US" takes 6 bytes with its terminator, which gives 46 + 6 = 52.
  UINT32 HdrSize;
  UINT32 StringInfoOffset;  // Of the first string block, from the start of the package.
  // Starting windows for decoding SCSU text; UCS-2 blocks make no use of them.
  std::array<CHAR16, 16> LanguageWindow;
  // The id, within this package, of the language's printable name.
  EFI_STRING_ID LanguageName;
};
// The tag starts at byte 46. Without packing, the 4-byte alignment of the UINT32 fields would
// round the size up to 48 and the tag would be read 2 bytes too late.
static_assert(sizeof(EFI_HII_STRING_PACKAGE_HDR) == 46);

// The first byte of a string block.
inline constexpr UINT8 EFI_HII_SIBT_END = 0x00;
// No block stores the id of its string. A reader counts ids from 1 while it walks the blocks, so
// it must know how many ids each kind takes and how long each block is, even for kinds whose text
// it does not want.
inline constexpr UINT8 EFI_HII_SIBT_STRING_SCSU = 0x10;
inline constexpr UINT8 EFI_HII_SIBT_STRING_SCSU_FONT = 0x11;
inline constexpr UINT8 EFI_HII_SIBT_STRINGS_SCSU = 0x12;
inline constexpr UINT8 EFI_HII_SIBT_STRINGS_SCSU_FONT = 0x13;
// The text follows the type byte at once, with a terminator, so it may lie at an odd address. "OK"
// makes a block of 1 + 3 * 2 = 7 bytes.
inline constexpr UINT8 EFI_HII_SIBT_STRING_UCS2 = 0x14;
// The _FONT kinds have a byte with a font's number ahead of the text.
inline constexpr UINT8 EFI_HII_SIBT_STRING_UCS2_FONT = 0x15;
// The plural kinds hold a 16-bit count and then that many strings, each of which takes an id.
inline constexpr UINT8 EFI_HII_SIBT_STRINGS_UCS2 = 0x16;
inline constexpr UINT8 EFI_HII_SIBT_STRINGS_UCS2_FONT = 0x17;
// Holds the id of another string whose text it shares, and takes an id of its own.
inline constexpr UINT8 EFI_HII_SIBT_DUPLICATE = 0x20;
// Passes over ids that have no string in this language. The digit is the width of the count in
// bytes, so SKIP2 has a 16-bit count and SKIP1 an 8-bit one, though SKIP1 has the higher code.
inline constexpr UINT8 EFI_HII_SIBT_SKIP2 = 0x21;
inline constexpr UINT8 EFI_HII_SIBT_SKIP1 = 0x22;
// The EXT kinds carry their own length, in 1, 2 or 4 bytes, so a reader can step over one that it
// does not understand.
inline constexpr UINT8 EFI_HII_SIBT_EXT1 = 0x30;
inline constexpr UINT8 EFI_HII_SIBT_EXT2 = 0x31;
inline constexpr UINT8 EFI_HII_SIBT_EXT4 = 0x32;
// Defines a font's number for the _FONT kinds, and takes no string id.
inline constexpr UINT8 EFI_HII_SIBT_FONT = 0x40;

// The database

using EFI_HII_DATABASE_NOTIFY_TYPE = UINTN;
// Reports a package that arrives with a new list; ADD_PACK reports one that is put into a list
// already in the database.
inline constexpr EFI_HII_DATABASE_NOTIFY_TYPE EFI_HII_DATABASE_NOTIFY_NEW_PACK = 0x01;
inline constexpr EFI_HII_DATABASE_NOTIFY_TYPE EFI_HII_DATABASE_NOTIFY_REMOVE_PACK = 0x02;
inline constexpr EFI_HII_DATABASE_NOTIFY_TYPE EFI_HII_DATABASE_NOTIFY_EXPORT_PACK = 0x04;
inline constexpr EFI_HII_DATABASE_NOTIFY_TYPE EFI_HII_DATABASE_NOTIFY_ADD_PACK = 0x08;

using EFI_HII_DATABASE_NOTIFY = EFI_STATUS (*)(UINT8 PackageType, const EFI_GUID* PackageGuid,
                                               const EFI_HII_PACKAGE_HEADER* Package, EFI_HII_HANDLE Handle,
                                               EFI_HII_DATABASE_NOTIFY_TYPE NotifyType);

struct EFI_HII_DATABASE_PROTOCOL {
  static constexpr EFI_GUID Guid = "EF9FC172-A1B2-4693-B327-6D32FC416042"_guid;

  // The handle it gives out names the list in the other calls, the string protocol's included.
  EFI_STATUS (*NewPackageList)(const EFI_HII_DATABASE_PROTOCOL* This,
                               const EFI_HII_PACKAGE_LIST_HEADER* PackageList, EFI_HANDLE DriverHandle,
                               EFI_HII_HANDLE* Handle);
  EFI_STATUS (*RemovePackageList)(const EFI_HII_DATABASE_PROTOCOL* This, EFI_HII_HANDLE Handle);
  // Replaces packages by type: those of a type that the new list contains give way to it, and
  // those of other types stay.
  EFI_STATUS (*UpdatePackageList)(const EFI_HII_DATABASE_PROTOCOL* This, EFI_HII_HANDLE Handle,
                                  const EFI_HII_PACKAGE_LIST_HEADER* PackageList);
  // `Size` is in bytes, not handles, and goes both ways. If the buffer is too small the call fails
  // and leaves the size needed there; 24 bytes mean 3 handles.
  EFI_STATUS (*ListPackageLists)(const EFI_HII_DATABASE_PROTOCOL* This, UINT8 PackageType,
                                 const EFI_GUID* PackageGuid, UINTN* Size, EFI_HII_HANDLE* Handles);
  // A null handle exports all the lists, one after another.
  EFI_STATUS (*ExportPackageLists)(const EFI_HII_DATABASE_PROTOCOL* This, EFI_HII_HANDLE Handle, UINTN* Size,
                                   EFI_HII_PACKAGE_LIST_HEADER* Lists);
  EFI_STATUS (*RegisterPackageNotify)(const EFI_HII_DATABASE_PROTOCOL* This, UINT8 PackageType,
                                      const EFI_GUID* PackageGuid, EFI_HII_DATABASE_NOTIFY Notify,
                                      EFI_HII_DATABASE_NOTIFY_TYPE NotifyType, EFI_HANDLE* NotifyHandle);
  EFI_STATUS (*UnregisterPackageNotify)(const EFI_HII_DATABASE_PROTOCOL* This, EFI_HANDLE NotifyHandle);
  // `Size` has 16 bits here, unlike the UINTN of the other calls, so a pointer to a UINTN will not
  // do.
  EFI_STATUS (*FindKeyboardLayouts)(const EFI_HII_DATABASE_PROTOCOL* This, UINT16* Size, EFI_GUID* Layouts);
  EFI_STATUS (*GetKeyboardLayout)(const EFI_HII_DATABASE_PROTOCOL* This, const EFI_GUID* KeyGuid,
                                  UINT16* Size, EFI_HII_KEYBOARD_LAYOUT* Layout);
  EFI_STATUS (*SetKeyboardLayout)(const EFI_HII_DATABASE_PROTOCOL* This, const EFI_GUID* KeyGuid);
  // Gives back the driver handle that NewPackageList was told.
  EFI_STATUS (*GetPackageListHandle)(const EFI_HII_DATABASE_PROTOCOL* This, EFI_HII_HANDLE Handle,
                                     EFI_HANDLE* DriverHandle);
};
// Eleven pointers of 8 bytes. The check catches a missing or an extra member, but not two that
// have changed places.
static_assert(sizeof(EFI_HII_DATABASE_PROTOCOL) == 88);

// Strings, fonts and images

struct EFI_HII_STRING_PROTOCOL {
  static constexpr EFI_GUID Guid = "0FD96974-23AA-4CDC-B9CB-98D17750322A"_guid;

  // `StringId` is an output: the database picks the id. To give an existing id its text in another
  // language, use SetString.
  EFI_STATUS (*NewString)(const EFI_HII_STRING_PROTOCOL* This, EFI_HII_HANDLE PackageList,
                          EFI_STRING_ID* StringId, const CHAR8* Language, const CHAR16* LanguageName,
                          const CHAR16* Text, const EFI_FONT_INFO* Font);
  // `Size` is in bytes, terminator included. A call with a size of 0 fails with
  // EFI_BUFFER_TOO_SMALL and stores the size to allocate for a second call.
  EFI_STATUS (*GetString)(const EFI_HII_STRING_PROTOCOL* This, const CHAR8* Language,
                          EFI_HII_HANDLE PackageList, EFI_STRING_ID StringId, CHAR16* Text, UINTN* Size,
                          EFI_FONT_INFO** Font);
  EFI_STATUS (*SetString)(const EFI_HII_STRING_PROTOCOL* This, EFI_HII_HANDLE PackageList,
                          EFI_STRING_ID StringId, const CHAR8* Language, const CHAR16* Text,
                          const EFI_FONT_INFO* Font);
  // The result is one ASCII text with semicolons between the tags.
  EFI_STATUS (*GetLanguages)(const EFI_HII_STRING_PROTOCOL* This, EFI_HII_HANDLE PackageList,
                             CHAR8* Languages, UINTN* Size);
  EFI_STATUS (*GetSecondaryLanguages)(const EFI_HII_STRING_PROTOCOL* This, EFI_HII_HANDLE PackageList,
                                      const CHAR8* PrimaryLanguage, CHAR8* Languages, UINTN* Size);
};
static_assert(sizeof(EFI_HII_STRING_PROTOCOL) == 40);

// These two are looked for, but never called.
struct EFI_HII_FONT_PROTOCOL {
  static constexpr EFI_GUID Guid = "E9CA4775-8657-47FC-97E7-7ED65A084324"_guid;
};
struct EFI_HII_IMAGE_PROTOCOL {
  static constexpr EFI_GUID Guid = "31A6406A-6BDF-4E46-B2A2-EBAA89C40920"_guid;
};

// Configuration. `Progress` points into the caller's text; `Results` and `Config` come from the pool.

struct EFI_HII_CONFIG_ROUTING_PROTOCOL {
  static constexpr EFI_GUID Guid = "587E72D7-CC50-4F79-8209-CA291FC1A10F"_guid;

  // `Request` names the elements wanted, and `Results` repeats them with their values. After a
  // failure `Progress` shows how far the text was understood.
  EFI_STATUS (*ExtractConfig)(const EFI_HII_CONFIG_ROUTING_PROTOCOL* This, const CHAR16* Request,
                              const CHAR16** Progress, CHAR16** Results);
  EFI_STATUS (*ExportConfig)(const EFI_HII_CONFIG_ROUTING_PROTOCOL* This, CHAR16** Results);
  EFI_STATUS (*RouteConfig)(const EFI_HII_CONFIG_ROUTING_PROTOCOL* This, const CHAR16* Configuration,
                            const CHAR16** Progress);
  // Turns bytes into text for the OFFSET and WIDTH pairs of the request. Values are written as
  // hexadecimal numbers, highest digit first: bytes 34 12 at offset 4 with a width of 2 give
  // VALUE=1234.
  EFI_STATUS (*BlockToConfig)(const EFI_HII_CONFIG_ROUTING_PROTOCOL* This, const CHAR16* ConfigRequest,
                              const UINT8* Block, UINTN BlockSize, CHAR16** Config, const CHAR16** Progress);
  // The reverse of BlockToConfig. Bytes that the text does not name are left alone, so fill the
  // block with the current values first.
  EFI_STATUS (*ConfigToBlock)(const EFI_HII_CONFIG_ROUTING_PROTOCOL* This, const CHAR16* ConfigResp,
                              UINT8* Block, UINTN* BlockSize, const CHAR16** Progress);
  EFI_STATUS (*GetAltConfig)(const EFI_HII_CONFIG_ROUTING_PROTOCOL* This, const CHAR16* ConfigResp,
                             const EFI_GUID* StorageGuid, const CHAR16* Name,
                             const EFI_DEVICE_PATH_PROTOCOL* DevicePath, const UINT16* AltCfgId,
                             CHAR16** AltCfgResp);
};
static_assert(sizeof(EFI_HII_CONFIG_ROUTING_PROTOCOL) == 48);

using EFI_BROWSER_ACTION = UINTN;
// Comes before a new value is taken over, and an error from the callback refuses it; CHANGED comes
// once it has been.
inline constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_CHANGING = 0;
inline constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_CHANGED = 1;
inline constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_RETRIEVE = 2;
inline constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_FORM_OPEN = 3;
inline constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_FORM_CLOSE = 4;
inline constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_SUBMITTED = 5;
// The default actions are 0x1000 plus the default's id, so id 1, manufacturing, gives 0x1001. The
// callback answers by filling in `Value`.
inline constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_DEFAULT_STANDARD = 0x1000;
inline constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_DEFAULT_MANUFACTURING = 0x1001;
inline constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_DEFAULT_SAFE = 0x1002;

using EFI_BROWSER_ACTION_REQUEST = UINTN;
// A callback stores one of these in `*ActionRequest`. The kinds with FORM in their name concern
// the current form, the others the whole form set.
inline constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_NONE = 0;
inline constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_RESET = 1;
inline constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_SUBMIT = 2;
inline constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_EXIT = 3;
inline constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT = 4;
inline constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT = 5;
inline constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_FORM_APPLY = 6;
inline constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD = 7;

// The driver's side of a form set. The routing protocol passes configuration text on to its first
// two functions, and the browser calls the third for questions that carry EFI_IFR_FLAG_CALLBACK.
struct EFI_HII_CONFIG_ACCESS_PROTOCOL {
  static constexpr EFI_GUID Guid = "330D4706-F2A0-4E4F-A369-B66FA8D54385"_guid;

  EFI_STATUS (*ExtractConfig)(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This, const CHAR16* Request,
                              const CHAR16** Progress, CHAR16** Results);
  EFI_STATUS (*RouteConfig)(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This, const CHAR16* Configuration,
                            const CHAR16** Progress);
  // `Type` tells which member of the union `Value` points to is in use. That union is input for
  // some actions and output for others, so look at `Action` before reading or writing it.
  EFI_STATUS (*Callback)(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This, EFI_BROWSER_ACTION Action,
                         EFI_QUESTION_ID QuestionId, UINT8 Type, EFI_IFR_TYPE_VALUE* Value,
                         EFI_BROWSER_ACTION_REQUEST* ActionRequest);
};
static_assert(sizeof(EFI_HII_CONFIG_ACCESS_PROTOCOL) == 24);
