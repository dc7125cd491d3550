// Assertions. They are for our own mistakes: in most images a failed one stops the machine, so no
// outside input may reach one. In the Shell the code behind a failed assertion still runs.
#pragma once

#include "runtime/image.h"

inline bool AssertReportingEnabled() { return (gImage.PcdDebugFeatureMask & 0x01) != 0; }

// Writes the report to the debug port, then traps or spins as the image's debug mask says.
[[gnu::cold]] void ReportAssertion(const CHAR8* FileName, UINT32 LineNumber, const CHAR8* Description);

// Reports Status if it is an error.
void AssertStatus(EFI_STATUS Status, const CHAR8* FileName, UINT32 LineNumber);

#define ASSERT(...) \
  (AssertReportingEnabled() && !(__VA_ARGS__) ? ReportAssertion(__FILE__, __LINE__, #__VA_ARGS__) : void())

// Its argument is always evaluated.
#define ASSERT_EFI_ERROR(...) AssertStatus((__VA_ARGS__), __FILE__, __LINE__)
