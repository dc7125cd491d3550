// The display library gives every page its look, and is the one folder to change for another. These are
// its start and end, and its texts.
#pragma once

#include "form_painter/text/string_table.h"

EntryRoutine CustomizedDisplayConstructor;
DestructorRoutine CustomizedDisplayDestructor;

namespace painter {

namespace CdlMsg {
MESSAGE_TABLE;
MESSAGE(SelectEntry, 2, u"<Enter>=Select Entry", u"<Enter>=Choisir l'Entrée");
MESSAGE(CompleteEntry, 3, u"<Enter>=Complete Entry", u"<Enter>=Compléter l'Entrée");
MESSAGE(ExitEntry, 4, u"Esc=Exit Entry", u"Esc=Sortir l'Entrée");
MESSAGE(Exit, 5, u"Esc=Exit", u"Esc=Sortir");
MESSAGE(AdjustValue, 6, u"+/- =Adjust Value", u"+/- =Ajuster la valeur");
MESSAGE(MoveSelectionUp, 7, u"+ =Move Selection Up", u"+ =Relever le choix");
MESSAGE(MoveSelectionDown, 8, u"- =Move Selection Down", u"- =Abaisser le choix");
MESSAGE(MoveHighlight, 9, u"=Move Highlight", u"=Essentiel de mouvement");
MESSAGE(DecimalDigits, 10, u"0123456789 are valid inputs", u"0123456789 sont des données valides");
MESSAGE(HexadecimalDigits, 11, u"0-9 a-f are valid inputs", u"0-9 a-f sont des données valides");
MESSAGE(ToggleCheckBox, 12, u"<Spacebar>Toggle Checkbox", u"<Spacebar>Bascule la Case de pointage");
MESSAGE(ConfigurationChanged, 13, u"Configuration changed");
MESSAGE(InputError, 14, u"!!");
MESSAGE(Empty, 15, u"");
MESSAGE(YesAnswer, 16, u"Y");
MESSAGE(NoAnswer, 17, u"N");
MESSAGE(SaveQuestion, 18, u"Changes have not saved. Save Changes and exit?",
        u"Enregistrer les modifications et quitter?");
MESSAGE(SaveHint, 19, u"Press 'Y' to save and exit, 'N' to discard and exit, 'ESC' to cancel.",
        u"Pressez 'Y' pour sauvegarder et quitter, 'N' de se défaire et de sortie");
}  // namespace CdlMsg

// False if the constructor found no memory for the texts.
bool CdlIsReady();

ZStringView CdlString(StringId Id);

}  // namespace painter
