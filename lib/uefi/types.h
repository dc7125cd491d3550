// The scalar types, GUIDs, times and status codes that every UEFI interface is made of.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

using UINT8 = std::uint8_t;
using UINT16 = std::uint16_t;
using UINT32 = std::uint32_t;
using UINT64 = std::uint64_t;
using INT8 = std::int8_t;
using INT16 = std::int16_t;
using INT32 = std::int32_t;
using INT64 = std::int64_t;
using UINTN = std::size_t;
using INTN = std::ptrdiff_t;
using CHAR8 = char;
using CHAR16 = char16_t;

// A byte rather than `bool`: foreign code may store any value in one.
using BOOLEAN = UINT8;

static_assert(sizeof(UINTN) == 8, "UINTN and UINT64 are used interchangeably");

// Handles are distinct pointer types, so that one kind cannot be passed for another.
using EFI_HANDLE = struct OpaqueHandle*;
using EFI_EVENT = struct OpaqueEvent*;
using EFI_HII_HANDLE = struct OpaqueHiiHandle*;

using EFI_PHYSICAL_ADDRESS = UINT64;
using EFI_VIRTUAL_ADDRESS = UINT64;
using EFI_LBA = UINT64;
using EFI_STRING_ID = UINT16;

using EFI_TPL = UINTN;
inline constexpr EFI_TPL TPL_APPLICATION = 4;
inline constexpr EFI_TPL TPL_CALLBACK = 8;
inline constexpr EFI_TPL TPL_NOTIFY = 16;
inline constexpr EFI_TPL TPL_HIGH_LEVEL = 31;

struct EFI_GUID {
  UINT32 Data1;
  UINT16 Data2;
  UINT16 Data3;
  std::array<UINT8, 8> Data4;

  friend constexpr bool operator==(const EFI_GUID&, const EFI_GUID&) = default;
};
static_assert(sizeof(EFI_GUID) == 16);

// A GUID in registry form: "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"_guid. A malformed one does not compile.
consteval EFI_GUID operator""_guid(const char* Text, std::size_t Length) {
  if (Length != 36 || Text[8] != '-' || Text[13] != '-' || Text[18] != '-' || Text[23] != '-') {
    __builtin_trap();
  }
  const auto Field = [Text](UINTN Start, UINTN Digits) {
    UINT32 Value = 0;
    for (UINTN Index = Start; Index < Start + Digits; ++Index) {
      const char Digit = Text[Index];
      if ((Digit < '0' || Digit > '9') && (Digit < 'A' || Digit > 'F')) {
        __builtin_trap();
      }
      Value = Value * 16 + (Digit <= '9' ? Digit - '0' : Digit - 'A' + 10);
    }
    return Value;
  };
  EFI_GUID Guid{Field(0, 8), static_cast<UINT16>(Field(9, 4)), static_cast<UINT16>(Field(14, 4)), {}};
  for (UINTN Index = 0; Index < 8; ++Index) {
    Guid.Data4[Index] = static_cast<UINT8>(Field((Index < 2 ? 19 : 20) + 2 * Index, 2));
  }
  return Guid;
}

struct EFI_TIME {
  UINT16 Year;
  UINT8 Month;
  UINT8 Day;
  UINT8 Hour;
  UINT8 Minute;
  UINT8 Second;
  UINT8 Pad1;
  UINT32 Nanosecond;
  INT16 TimeZone;
  UINT8 Daylight;
  UINT8 Pad2;
};
static_assert(sizeof(EFI_TIME) == 16);

inline constexpr INT16 EFI_UNSPECIFIED_TIMEZONE = 0x07FF;
inline constexpr UINT8 EFI_TIME_ADJUST_DAYLIGHT = 0x01;
inline constexpr UINT8 EFI_TIME_IN_DAYLIGHT = 0x02;

inline constexpr UINTN EFI_ERROR_BIT = UINTN{1} << 63;

enum class [[nodiscard]] EFI_STATUS : UINTN {
  EFI_SUCCESS = 0,

  EFI_WARN_UNKNOWN_GLYPH = 1,
  EFI_WARN_DELETE_FAILURE = 2,
  EFI_WARN_WRITE_FAILURE = 3,
  EFI_WARN_BUFFER_TOO_SMALL = 4,
  EFI_WARN_STALE_DATA = 5,

  EFI_LOAD_ERROR = EFI_ERROR_BIT | 1,
  EFI_INVALID_PARAMETER = EFI_ERROR_BIT | 2,
  EFI_UNSUPPORTED = EFI_ERROR_BIT | 3,
  EFI_BAD_BUFFER_SIZE = EFI_ERROR_BIT | 4,
  EFI_BUFFER_TOO_SMALL = EFI_ERROR_BIT | 5,
  EFI_NOT_READY = EFI_ERROR_BIT | 6,
  EFI_DEVICE_ERROR = EFI_ERROR_BIT | 7,
  EFI_WRITE_PROTECTED = EFI_ERROR_BIT | 8,
  EFI_OUT_OF_RESOURCES = EFI_ERROR_BIT | 9,
  EFI_VOLUME_CORRUPTED = EFI_ERROR_BIT | 10,
  EFI_VOLUME_FULL = EFI_ERROR_BIT | 11,
  EFI_NO_MEDIA = EFI_ERROR_BIT | 12,
  EFI_MEDIA_CHANGED = EFI_ERROR_BIT | 13,
  EFI_NOT_FOUND = EFI_ERROR_BIT | 14,
  EFI_ACCESS_DENIED = EFI_ERROR_BIT | 15,
  EFI_NO_RESPONSE = EFI_ERROR_BIT | 16,
  EFI_NO_MAPPING = EFI_ERROR_BIT | 17,
  EFI_TIMEOUT = EFI_ERROR_BIT | 18,
  EFI_NOT_STARTED = EFI_ERROR_BIT | 19,
  EFI_ALREADY_STARTED = EFI_ERROR_BIT | 20,
  EFI_ABORTED = EFI_ERROR_BIT | 21,
  EFI_ICMP_ERROR = EFI_ERROR_BIT | 22,
  EFI_TFTP_ERROR = EFI_ERROR_BIT | 23,
  EFI_PROTOCOL_ERROR = EFI_ERROR_BIT | 24,
  EFI_INCOMPATIBLE_VERSION = EFI_ERROR_BIT | 25,
  EFI_SECURITY_VIOLATION = EFI_ERROR_BIT | 26,
  EFI_CRC_ERROR = EFI_ERROR_BIT | 27,
  EFI_END_OF_MEDIA = EFI_ERROR_BIT | 28,
  EFI_END_OF_FILE = EFI_ERROR_BIT | 31,
  EFI_INVALID_LANGUAGE = EFI_ERROR_BIT | 32,
  EFI_COMPROMISED_DATA = EFI_ERROR_BIT | 33,
  EFI_IP_ADDRESS_CONFLICT = EFI_ERROR_BIT | 34,
};
using enum EFI_STATUS;

// Warnings are not errors.
constexpr bool IsError(EFI_STATUS Status) { return (static_cast<UINTN>(Status) & EFI_ERROR_BIT) != 0; }

// What a shell command returns: the number of an EFI_STATUS without its error bit.
enum class [[nodiscard]] SHELL_STATUS : UINT32 {
  SHELL_SUCCESS = 0,
  SHELL_LOAD_ERROR = 1,
  SHELL_INVALID_PARAMETER = 2,
  SHELL_UNSUPPORTED = 3,
  SHELL_BAD_BUFFER_SIZE = 4,
  SHELL_BUFFER_TOO_SMALL = 5,
  SHELL_NOT_READY = 6,
  SHELL_DEVICE_ERROR = 7,
  SHELL_WRITE_PROTECTED = 8,
  SHELL_OUT_OF_RESOURCES = 9,
  SHELL_VOLUME_CORRUPTED = 10,
  SHELL_VOLUME_FULL = 11,
  SHELL_NO_MEDIA = 12,
  SHELL_MEDIA_CHANGED = 13,
  SHELL_NOT_FOUND = 14,
  SHELL_ACCESS_DENIED = 15,
  SHELL_TIMEOUT = 18,
  SHELL_NOT_STARTED = 19,
  SHELL_ALREADY_STARTED = 20,
  SHELL_ABORTED = 21,
  SHELL_INCOMPATIBLE_VERSION = 25,
  SHELL_SECURITY_VIOLATION = 26,
  SHELL_NOT_EQUAL = 27,
};
using enum SHELL_STATUS;

constexpr SHELL_STATUS ToShellStatus(EFI_STATUS Status) {
  return static_cast<SHELL_STATUS>(static_cast<UINT32>(Status));
}

constexpr EFI_STATUS ToEfiStatus(SHELL_STATUS Status) {
  return Status == SHELL_SUCCESS ? EFI_SUCCESS : EFI_STATUS{EFI_ERROR_BIT | static_cast<UINTN>(Status)};
}

// The number whose bytes in memory spell the text: Signature32("IP4S").
consteval UINT32 Signature32(const char (&Text)[5]) {
  return std::bit_cast<UINT32>(std::array{Text[0], Text[1], Text[2], Text[3]});
}
