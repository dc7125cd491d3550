// The variables in which a board's firmware says what the board has, and its factory settings.
#pragma once

#include "base/event.h"
#include "base/text_view.h"
#include "device_path/view.h"

namespace services {

inline constexpr ZStringView LanguageListVariable = u"PlatformLangCodes";
inline constexpr AsciiZStringView LanguageList = "en-US;fr-FR";

// Publishes the languages, the consoles and the SMBIOS protocol. Choices that are stored stay; the others get
// their defaults. It is for good, and it does what it can: a machine without them still starts.
void DescribeBoard();

// A boot may connect the consoles again, and would forget a terminal that was chosen since the start. This
// prevents it for as long as the event lives.
Result<Event> AttachTerminalsBeforeEachBoot();

// Stores this as the first boot option, on a machine that has none.
EFI_STATUS OfferFirstBootOption(std::u16string_view Description, DevicePathView Path);

}  // namespace services
