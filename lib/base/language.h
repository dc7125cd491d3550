// Choosing a language from a list.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

enum class LanguageForm {
  Rfc4646,  // "en-US;fr-FR"
  Iso639,   // "engfra"
};

// The entry of Supported that the first possible candidate matches. Entries match by prefix, and a candidate
// is also tried without its last subtags: "fr-CA" finds "fr-FR". To fall back on the first entry, pass
// Supported itself as the last candidate.
std::optional<std::string_view> PickBestLanguage(std::string_view Supported, LanguageForm Form,
                                                 std::initializer_list<std::string_view> Candidates);
