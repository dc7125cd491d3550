// What every driver of the UEFI driver model does alike.
#pragma once

#include "base/services.h"
#include "uefi/driver_model.h"

// Build switches: this build leaves the component names out.
inline constexpr bool ComponentNameEnabled = false;
inline constexpr bool ComponentName2Enabled = false;

// Installs the binding on BindingHandle (a new one, if null), with the names that are given and enabled.
EFI_STATUS InstallDriverBindingProtocols(EFI_HANDLE ImageHandle, EFI_DRIVER_BINDING_PROTOCOL& Binding,
                                         EFI_HANDLE BindingHandle,
                                         const EFI_COMPONENT_NAME_PROTOCOL* ComponentName = nullptr,
                                         const EFI_COMPONENT_NAME2_PROTOCOL* ComponentName2 = nullptr);

// EFI_UNSUPPORTED unless Child has the controller's protocol open as its child.
EFI_STATUS TestChildHandle(EFI_HANDLE Controller, EFI_HANDLE Child, const EFI_GUID& Protocol);
