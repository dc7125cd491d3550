// The members of the IPv4 service binding, through which clients make and destroy their children.
#pragma once

#include "uefi/driver_model.h"

EFI_STATUS Ipv4StackCreateChild(EFI_SERVICE_BINDING_PROTOCOL* This, EFI_HANDLE* ChildHandle);

// After a failure the child is as usable as before.
EFI_STATUS Ipv4StackDestroyChild(EFI_SERVICE_BINDING_PROTOCOL* This, EFI_HANDLE ChildHandle);
