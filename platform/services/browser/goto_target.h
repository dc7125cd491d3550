// Finding the form set that a goto leads into.
#pragma once

#include "services/browser/form_set.h"

namespace services::browser {

// The set with the goto's GUID whose driver has the goto's device path, if it names one. From's own list is
// tried first, and where the target is From as it was read, the answer is none, since reading it again would
// give the same. EFI_INVALID_PARAMETER if the path has no text, EFI_NOT_FOUND if there is no such set.
Result<std::optional<FormSet>> FindGotoTarget(const FormSet& From, const EFI_IFR_REF& Goto);

}  // namespace services::browser
