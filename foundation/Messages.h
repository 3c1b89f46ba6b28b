// The message sink: every message box of the system goes through it.
//
// The program installs a sink that shows the system's message form; tests
// install one that records and answers; without any, messages go to
// standard error and answer the default button.
#pragma once

#include <functional>
#include <string>

class QWidget;

// Kinds (Genre) and button sets (Boutons) of a message.
enum GenreMessage : int { GenreConfirmationOuInformation = 0, GenreConfirmation = 1, GenreConseil = 2,
                          GenreInformation = 3, GenreAide = 4 };
enum BoutonsMessage : int { BoutonOui = 1, BoutonNon = 2, BoutonAnnuler = 4, BoutonValider = 8 };
// Result codes of the buttons.
enum ResultatMessage : int { ResultatValider = 1, ResultatAnnuler = 2, ResultatOui = 3, ResultatNon = 7 };

struct DemandeMessage {
    std::string Texte;   // Latin-1
    std::string Titre;   // Latin-1
    int Genre = GenreInformation;
    int Boutons = BoutonValider;
    int DelaiMs = 0;     // closes by itself after this delay; 0 never
    QWidget *Controle = nullptr; // a control shown instead of the text, or none
};

using PuitsMessages = std::function<int(const DemandeMessage &)>;

// Installs a sink (an empty function restores standard error) and answers the previous one.
PuitsMessages DefinirPuitsMessages(PuitsMessages puits);
// Shows a message through the sink and answers its result code.
int EnvoyerMessage(const DemandeMessage &demande);
// The result code of the default button of a set (what an unattended answer gives).
int ResultatParDefaut(int boutons);

// Ending the program. The program's own function leaves the process with
// the code; tests install one that records the code and returns, so a
// caller must not rely on ArreterProgramme never coming back.
using FonctionArret = std::function<void(int)>;
// Installs a function (an empty one restores std::exit) and answers the previous one.
FonctionArret DefinirFonctionArret(FonctionArret arret);
void ArreterProgramme(int code);
