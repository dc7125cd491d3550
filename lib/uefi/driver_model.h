// How drivers bind to controllers, name them, configure them and test them.
//
// Three of the protocols exist in two versions that differ only in their GUID and their language
// codes: ISO 639-2 in the older, RFC 4646 in the one marked 2. Each pair shares a layout here, so
// that one routine can serve both.
#pragma once

#include "uefi/device_path.h"

struct EFI_DRIVER_BINDING_PROTOCOL {
  static constexpr EFI_GUID Guid = "18A031AB-B443-4D1A-A5C0-0C09261E9F71"_guid;

  EFI_STATUS (*Supported)(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller,
                          const EFI_DEVICE_PATH_PROTOCOL* RemainingPath);
  EFI_STATUS (*Start)(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller,
                      const EFI_DEVICE_PATH_PROTOCOL* RemainingPath);
  EFI_STATUS (*Stop)(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, UINTN ChildCount,
                     const EFI_HANDLE* Children);
  UINT32 Version;
  EFI_HANDLE ImageHandle;
  EFI_HANDLE DriverBindingHandle;
};
static_assert(sizeof(EFI_DRIVER_BINDING_PROTOCOL) == 48);

// Has no GUID of its own: each service that makes children gives it one.
struct EFI_SERVICE_BINDING_PROTOCOL {
  EFI_STATUS (*CreateChild)(EFI_SERVICE_BINDING_PROTOCOL* This, EFI_HANDLE* Child);
  EFI_STATUS (*DestroyChild)(EFI_SERVICE_BINDING_PROTOCOL* This, EFI_HANDLE Child);
};
static_assert(sizeof(EFI_SERVICE_BINDING_PROTOCOL) == 16);

// Names

struct ComponentNameInterface {
  EFI_STATUS (*GetDriverName)(ComponentNameInterface* This, const CHAR8* Language, const CHAR16** Name);
  EFI_STATUS (*GetControllerName)(ComponentNameInterface* This, EFI_HANDLE Controller, EFI_HANDLE Child,
                                  const CHAR8* Language, const CHAR16** Name);
  const CHAR8* SupportedLanguages;
};

struct EFI_COMPONENT_NAME_PROTOCOL : ComponentNameInterface {
  static constexpr EFI_GUID Guid = "107A772C-D5E1-11D4-9A46-0090273FC14D"_guid;
};

struct EFI_COMPONENT_NAME2_PROTOCOL : ComponentNameInterface {
  static constexpr EFI_GUID Guid = "6A7A5CFF-E8D9-4F70-BADA-75AB3025CE14"_guid;
};
static_assert(sizeof(EFI_COMPONENT_NAME2_PROTOCOL) == 24);

// Configuration

enum EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED : UINT32 {
  EfiDriverConfigurationActionNone,
  EfiDriverConfigurationActionStopController,
  EfiDriverConfigurationActionRestartController,
  EfiDriverConfigurationActionRestartPlatform,
};

struct DriverConfigurationInterface {
  EFI_STATUS (*SetOptions)(DriverConfigurationInterface* This, EFI_HANDLE Controller, EFI_HANDLE Child,
                           const CHAR8* Language, EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED* ActionRequired);
  EFI_STATUS (*OptionsValid)(DriverConfigurationInterface* This, EFI_HANDLE Controller, EFI_HANDLE Child);
  EFI_STATUS (*ForceDefaults)(DriverConfigurationInterface* This, EFI_HANDLE Controller, EFI_HANDLE Child,
                              UINT32 DefaultType, EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED* ActionRequired);
  const CHAR8* SupportedLanguages;
};

struct EFI_DRIVER_CONFIGURATION_PROTOCOL : DriverConfigurationInterface {
  static constexpr EFI_GUID Guid = "107A772B-D5E1-11D4-9A46-0090273FC14D"_guid;
};

struct EFI_DRIVER_CONFIGURATION2_PROTOCOL : DriverConfigurationInterface {
  static constexpr EFI_GUID Guid = "BFD7DC1D-24F1-40D9-82E7-2E09BB6B4EBE"_guid;
};
static_assert(sizeof(EFI_DRIVER_CONFIGURATION2_PROTOCOL) == 32);

// Diagnostics

enum EFI_DRIVER_DIAGNOSTIC_TYPE : UINT32 {
  EfiDriverDiagnosticTypeStandard,
  EfiDriverDiagnosticTypeExtended,
  EfiDriverDiagnosticTypeManufacturing,
};

struct DriverDiagnosticsInterface {
  // `Report` comes from the pool.
  EFI_STATUS (*RunDiagnostics)(DriverDiagnosticsInterface* This, EFI_HANDLE Controller, EFI_HANDLE Child,
                               EFI_DRIVER_DIAGNOSTIC_TYPE Type, const CHAR8* Language, EFI_GUID** ErrorType,
                               UINTN* ReportSize, CHAR16** Report);
  const CHAR8* SupportedLanguages;
};

struct EFI_DRIVER_DIAGNOSTICS_PROTOCOL : DriverDiagnosticsInterface {
  static constexpr EFI_GUID Guid = "0784924F-E296-11D4-9A49-0090273FC14D"_guid;
};

struct EFI_DRIVER_DIAGNOSTICS2_PROTOCOL : DriverDiagnosticsInterface {
  static constexpr EFI_GUID Guid = "4D330321-025F-4AAC-90D8-5ED900173B63"_guid;
};
static_assert(sizeof(EFI_DRIVER_DIAGNOSTICS2_PROTOCOL) == 16);
