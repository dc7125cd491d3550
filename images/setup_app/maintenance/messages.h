// The texts of the boot maintenance manager.
#pragma once

#include "hii/message.h"

namespace setup::BmmMsg {

MESSAGE_TABLE;
MESSAGE(Blank, 2, u" ");
MESSAGE(None, 3, u"NONE", u"AUCUNE");
MESSAGE(Missing, 4, u"Missing String", u"Texte manquant");
MESSAGE(Title, 5, u"Boot Maintenance Manager", u"Maintenance du démarrage");
MESSAGE(BootOptions, 6, u"Boot Options", u"Options de démarrage");
MESSAGE(Help, 7, u"Change boot options, driver options and consoles",
        u"Modifier les options de démarrage, les pilotes et les consoles");
MESSAGE(BootOptionsHelp, 8, u"Modify system boot options", u"Modifier les options de démarrage");
MESSAGE(DriverOptions, 9, u"Driver Options", u"Options de pilote");
MESSAGE(DriverOptionsHelp, 10, u"Modify boot driver options", u"Modifier les pilotes chargés au démarrage");
MESSAGE(AddBoot, 11, u"Add Boot Option", u"Ajouter une option de démarrage");
MESSAGE(AddBootHelp, 12, u"Choose a file to boot from", u"Choisir un fichier à démarrer");
MESSAGE(DeleteBoot, 13, u"Delete Boot Option", u"Supprimer une option de démarrage");
MESSAGE(ValidAtOnce, 14, u"Will be valid immediately", u"Prend effet immédiatement");
MESSAGE(OrderBoot, 15, u"Change Boot Order", u"Changer l'ordre de démarrage");
MESSAGE(AddDriver, 16, u"Add Driver Option", u"Ajouter une option de pilote");
MESSAGE(AddDriverHelp, 17, u"Choose a driver to load at every boot",
        u"Choisir un pilote à charger à chaque démarrage");
MESSAGE(DeleteDriver, 18, u"Delete Driver Option", u"Supprimer une option de pilote");
MESSAGE(OrderDriver, 19, u"Change Driver Order", u"Changer l'ordre des pilotes");
MESSAGE(ValidOnNextBoot, 20, u"Will be valid on next boot", u"Prend effet au prochain démarrage");
MESSAGE(ConsoleOptions, 21, u"Console Options", u"Options de console");
MESSAGE(ConsoleOptionsHelp, 22, u"Modify system console options", u"Modifier les options de console");
MESSAGE(ConIn, 23, u"Console Input Device Select", u"Périphériques d'entrée");
MESSAGE(ConInHelp, 24, u"Choose the devices that keys are read from",
        u"Choisir les périphériques qui fournissent les touches");
MESSAGE(ConOut, 25, u"Console Output Device Select", u"Périphériques de sortie");
MESSAGE(ConOutHelp, 26, u"Choose the devices that show the output",
        u"Choisir les périphériques qui affichent la sortie");
MESSAGE(ErrOut, 27, u"Console Standard Error Device Select", u"Périphériques de sortie d'erreur");
MESSAGE(ErrOutHelp, 28, u"Choose the devices that show errors",
        u"Choisir les périphériques qui affichent les erreurs");
MESSAGE(TextMode, 29, u"Console Output Mode Select", u"Mode de la console");
MESSAGE(TextModeHelp, 30, u"Choose the number of columns and rows",
        u"Choisir le nombre de colonnes et de lignes");
MESSAGE(Terminals, 31, u"COM Attribute Setup Page", u"Réglage des ports COM");
MESSAGE(TerminalsHelp, 32, u"Set the speed and the format of each serial port",
        u"Régler le débit et le format de chaque port série");
MESSAGE(AddDriverFile, 33, u"Add Driver Option Using File", u"Ajouter un pilote depuis un fichier");
MESSAGE(AddDriverHandle, 34, u"Add Driver Option Using Handle", u"Ajouter un pilote depuis un périphérique");
MESSAGE(DescribeBoot, 35, u"Modify Boot Option Description", u"Description de l'option de démarrage");
MESSAGE(DescribeDriver, 36, u"Modify Driver Option Description", u"Description de l'option de pilote");
MESSAGE(Timeout, 37, u"Auto Boot Time-out", u"Délai de démarrage");
MESSAGE(TimeoutHelp, 38, u"Range: 0 to 65535 seconds, 0 means no wait, 65535 means waiting for key",
        u"De 0 à 65535 secondes : 0 n'attend pas, 65535 attend une touche");
MESSAGE(BootNext, 39, u"Boot Next Value", u"Prochain démarrage");
MESSAGE(BootNextHelp, 40, u"Next boot use this boot option", u"Le prochain démarrage utilisera cette option");
MESSAGE(Description, 41, u"Input the description", u"Saisir la description");
MESSAGE(Reconnect, 42, u"Load Option Reconnect", u"Reconnecter après le chargement");
MESSAGE(Commit, 43, u"Commit Changes and Exit", u"Enregistrer et quitter");
MESSAGE(Discard, 44, u"Discard Changes and Exit", u"Annuler et quitter");
MESSAGE(SetTextMode, 45, u"Set Console Output Mode", u"Choisir le mode de la console");
MESSAGE(ComAttributes, 46, u"Set COM Attributes", u"Réglages du port COM");
MESSAGE(TerminalType, 47, u"Set COM Terminal Type", u"Type de terminal");
MESSAGE(FlowControl, 48, u"Set COM Flow Control", u"Contrôle de flux");
MESSAGE(BaudRate, 49, u"Set COM Baud Rate", u"Débit");
MESSAGE(DataBits, 50, u"Set COM Data Bits", u"Bits de données");
MESSAGE(Parity, 51, u"Set COM Parity", u"Parité");
MESSAGE(StopBits, 52, u"Set COM Stop Bits", u"Bits d'arrêt");
MESSAGE(Baud115200, 53, u"115200");
MESSAGE(Baud57600, 54, u"57600");
MESSAGE(Baud38400, 55, u"38400");
MESSAGE(Baud19200, 56, u"19200");
MESSAGE(Baud9600, 57, u"9600");
MESSAGE(Baud7200, 58, u"7200");
MESSAGE(Baud4800, 59, u"4800");
MESSAGE(Baud3600, 60, u"3600");
MESSAGE(Baud2400, 61, u"2400");
MESSAGE(Baud2000, 62, u"2000");
MESSAGE(Baud1800, 63, u"1800");
MESSAGE(Baud1200, 64, u"1200");
MESSAGE(Baud600, 65, u"600");
MESSAGE(Baud300, 66, u"300");
MESSAGE(Baud150, 67, u"150");
MESSAGE(Baud134, 68, u"134");
MESSAGE(Baud110, 69, u"110");
MESSAGE(Baud75, 70, u"75");
MESSAGE(Baud50, 71, u"50");
MESSAGE(Bits5, 72, u"5");
MESSAGE(Bits6, 73, u"6");
MESSAGE(Bits7, 74, u"7");
MESSAGE(Bits8, 75, u"8");
MESSAGE(ParityNone, 76, u"None", u"Aucune");
MESSAGE(ParityEven, 77, u"Even", u"Paire");
MESSAGE(ParityOdd, 78, u"Odd", u"Impaire");
MESSAGE(ParityMark, 79, u"Mark", u"Marque");
MESSAGE(ParitySpace, 80, u"Space", u"Espace");
MESSAGE(StopOne, 81, u"One", u"Un");
MESSAGE(StopOneAndAHalf, 82, u"One And A Half", u"Un et demi");
MESSAGE(StopTwo, 83, u"Two", u"Deux");
MESSAGE(PcAnsi, 84, u"PC_ANSI");
MESSAGE(Vt100, 85, u"VT_100");
MESSAGE(Vt100Plus, 86, u"VT_100_PLUS");
MESSAGE(VtUtf8, 87, u"VT_UTF8");
MESSAGE(Tty, 88, u"TTY_TERM");
MESSAGE(GoBack, 89, u"Go Back To Main Page", u"Retour à la page principale");
MESSAGE(BootFromFile, 90, u"Boot From File", u"Démarrer depuis un fichier");
MESSAGE(BootFromFileHelp, 91, u"Boot system from a file or device",
        u"Démarrer depuis un fichier ou un périphérique");
MESSAGE(OptionalData, 92, u"Input Optional Data", u"Saisir les données facultatives");
MESSAGE(ChangeOrder, 93, u"Change the order", u"Changer l'ordre");
MESSAGE(FlowHardware, 94, u"Hardware", u"Matériel");
MESSAGE(FlowNone, 95, u"None", u"Aucun");

}  // namespace setup::BmmMsg
