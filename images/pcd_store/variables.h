// The values that live in firmware variables. Several tokens may share one variable.
#pragma once

#include "pcd_store/database.h"
#include "uefi/variable_lock.h"

// Copies the token's value from its variable into its room, if the variable can be read and holds at least
// WantedSize bytes of it. With a WantedSize of 0 a buffer takes whatever there is.
void ReadHiiVariable(const PcdToken& Token, UINTN WantedSize);

// Where the variable must be made or must grow, the other tokens in the new part get their defaults.
EFI_STATUS WriteHiiVariable(const PcdDatabase& Database, const VariableField& Field, ByteSpan Data);

// A refusal is reported, and does not stop the other requests.
void LockReadOnlyHiiVariables(const PcdDatabase& Database, const VARIABLE_WRITE_LOCK_PROTOCOL& VariableLock);
