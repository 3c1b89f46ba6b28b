/*
 * Routes message boxes and the end of the program through two replaceable functions guarded by one
 * mutex. EnvoyerMessage answers what the installed sink returns; without a sink it prints the
 * message and answers the default button of the set. ArreterProgramme follows the same pattern,
 * with std::exit as its fallback.
 */
#include "foundation/Messages.h"

#include "foundation/Crochets.h"
#include "foundation/Traduc.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex &Verrou()
{
    static std::mutex verrou;
    return verrou;
}

// The sink installed (DefinirPuitsMessages).
Crochet<PuitsMessages> PuitsInstalle{"PuitsMessages"};

PuitsMessages &Puits() { return PuitsInstalle; }

FonctionArret &Arret()
{
    static FonctionArret arret;
    return arret;
}

} // namespace

PuitsMessages DefinirPuitsMessages(PuitsMessages puits)
{
    std::lock_guard<std::mutex> garde(Verrou());
    PuitsMessages ancien = std::move(Puits());
    Puits() = std::move(puits);
    return ancien;
}

int ResultatParDefaut(int boutons)
{
    // The order of the tests ranks the buttons: a set of BoutonOui, BoutonNon and BoutonAnnuler
    // (7) answers ResultatOui.
    if (boutons & BoutonOui)
        return ResultatOui;
    if (boutons & BoutonValider)
        return ResultatValider;
    if (boutons & BoutonAnnuler)
        return ResultatAnnuler;
    return ResultatValider;
}

int EnvoyerMessage(const DemandeMessage &demande)
{
    PuitsMessages puits;
    {
        std::lock_guard<std::mutex> garde(Verrou());
        // The call is made on a copy after the lock is released, so a sink may send another
        // message or install a new sink without deadlock.
        puits = Puits();
    }
    if (puits)
        return puits(demande);
    // Texts are Latin-1: write them to the terminal as UTF-8.
    std::string ligne;
    // Gives "title: text", or the one that is not empty without the separator.
    for (const std::string *t : {&demande.Titre, &demande.Texte}) {
        if (t->empty())
            continue;
        if (!ligne.empty())
            ligne += ": ";
        ligne += Latin1VersUtf8(*t);
    }
    std::fprintf(stderr, "%s\n", ligne.c_str());
    return ResultatParDefaut(demande.Boutons);
}

FonctionArret DefinirFonctionArret(FonctionArret arret)
{
    std::lock_guard<std::mutex> garde(Verrou());
    FonctionArret ancienne = std::move(Arret());
    Arret() = std::move(arret);
    return ancienne;
}

void ArreterProgramme(int code)
{
    FonctionArret arret;
    {
        std::lock_guard<std::mutex> garde(Verrou());
        arret = Arret();
    }
    if (arret) {
        arret(code);
        return;
    }
    std::exit(code);
}
