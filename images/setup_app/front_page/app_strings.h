// The application's own strings, which are the front page's too.
#pragma once

#include "hii/strings.h"

namespace setup {

namespace AppMsg {
MESSAGE_TABLE;
MESSAGE(Title, 2, u"Front Page");
MESSAGE(Product, 3, u"");
MESSAGE(Processor, 4, u"");
MESSAGE(ProcessorSpeed, 5, u"");
MESSAGE(Memory, 6, u"");
MESSAGE(FirmwareVersion, 7, u"");
MESSAGE(Continue, 8, u"Continue", u"Continuer");
MESSAGE(Language, 9, u"Select Language", u"Choisir la Langue");
MESSAGE(LanguageHelp, 10, u"This is the option one adjusts to change the language for the current system",
        u"Ceci est l'option que celui ajuste changer la langue pour le système actuel");
MESSAGE(Missing, 11, u"Missing String");
MESSAGE(Help, 12, u"");
MESSAGE(Reset, 13, u"Reset");
MESSAGE(Line4Left, 14, u"");
MESSAGE(Line4Right, 15, u"");
MESSAGE(Line5Left, 16, u"");
MESSAGE(Line5Right, 17, u"");
MESSAGE(TestKeyWarning, 18, u"WARNING: Test key detected.");
MESSAGE(Blank, 19, u" ");
}  // namespace AppMsg

ByteSpan AppStringBlob();

// On the image's handle.
Result<HiiPackageList> PublishAppStrings();

}  // namespace setup
