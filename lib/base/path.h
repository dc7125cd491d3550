// Editing file paths as text. A path is names joined by '\', after an optional mapping name and its ':'.
#pragma once

#include "base/string.h"

// Cuts the last name off and keeps the separator before it: fs0:\a\b gives fs0:\a\, and fs0:a gives fs0:.
// False, with nothing changed, if no separator precedes a name.
bool RemoveLastPathElement(String& Path);

// Turns '/' into '\', drops "." and repeated separators, and lets each ".." cancel the name before it.
// A ".." with no such name is dropped at a root and kept in a relative path; a relative path that cancels
// fully gives ".". A path that ends in a dropped element keeps the separator before that.
void NormalizePath(String& Path);
