/*
 * Turns a TDateTime into display text: day and month names, short and long dates, and hours with
 * minutes. The date functions split the value into integers with DecoderDate, then join them as
 * padded numbers or as names looked up through Traduire. Weekday and month numbers count from 1,
 * and a number out of range gives an empty name instead of an error. No state is kept between
 * calls, so the functions can be called in any order.
 */
#include "foundation/TexteDate.h"

#include "foundation/Traduc.h"

#include <cstdio>

namespace {

constexpr int Lundi = 1;
constexpr int Dimanche = 7;
constexpr int Janvier = 1;
constexpr int Decembre = 12;

// Pads to at least two digits: 5 gives "05", while 123 stays "123". snprintf cuts the text to the
// seven characters that fit before the terminator.
std::string DeuxChiffres(int n)
{
    char texte[8];
    std::snprintf(texte, sizeof texte, "%02d", n);
    return texte;
}

} // namespace

std::string NomJourSemaine(int jourIso, bool forme_longue)
{
    // This test must stay ahead of the switch, whose default stands for day 7: without it, 0 or 8
    // would be named as day 7.
    if (jourIso < Lundi || jourIso > Dimanche)
        return std::string();
    // Every key written out, so that the check of the translation book sees it.
    switch (jourIso) {
    case 1: return forme_longue ? Traduire("CalendrierJour1") : Traduire("CalendrierJourCourt1");
    case 2: return forme_longue ? Traduire("CalendrierJour2") : Traduire("CalendrierJourCourt2");
    case 3: return forme_longue ? Traduire("CalendrierJour3") : Traduire("CalendrierJourCourt3");
    case 4: return forme_longue ? Traduire("CalendrierJour4") : Traduire("CalendrierJourCourt4");
    case 5: return forme_longue ? Traduire("CalendrierJour5") : Traduire("CalendrierJourCourt5");
    case 6: return forme_longue ? Traduire("CalendrierJour6") : Traduire("CalendrierJourCourt6");
    default: return forme_longue ? Traduire("CalendrierJour7") : Traduire("CalendrierJourCourt7");
    }
}

std::string NomDuMois(int mois, bool forme_longue)
{
    // Same guard as for weekdays: without it, month 13 would reach the default and get the name of
    // month 12.
    if (mois < Janvier || mois > Decembre)
        return std::string();
    switch (mois) {
    case 1: return forme_longue ? Traduire("CalendrierMois1") : Traduire("CalendrierMoisCourt1");
    case 2: return forme_longue ? Traduire("CalendrierMois2") : Traduire("CalendrierMoisCourt2");
    case 3: return forme_longue ? Traduire("CalendrierMois3") : Traduire("CalendrierMoisCourt3");
    case 4: return forme_longue ? Traduire("CalendrierMois4") : Traduire("CalendrierMoisCourt4");
    case 5: return forme_longue ? Traduire("CalendrierMois5") : Traduire("CalendrierMoisCourt5");
    case 6: return forme_longue ? Traduire("CalendrierMois6") : Traduire("CalendrierMoisCourt6");
    case 7: return forme_longue ? Traduire("CalendrierMois7") : Traduire("CalendrierMoisCourt7");
    case 8: return forme_longue ? Traduire("CalendrierMois8") : Traduire("CalendrierMoisCourt8");
    case 9: return forme_longue ? Traduire("CalendrierMois9") : Traduire("CalendrierMoisCourt9");
    case 10: return forme_longue ? Traduire("CalendrierMois10") : Traduire("CalendrierMoisCourt10");
    case 11: return forme_longue ? Traduire("CalendrierMois11") : Traduire("CalendrierMoisCourt11");
    default: return forme_longue ? Traduire("CalendrierMois12") : Traduire("CalendrierMoisCourt12");
    }
}

// The shift by one matches the 1 to 7 range of NomJourSemaine: a JourSemaine result of 0 selects
// the key CalendrierJour1.
int JourIsoDeDate(TDateTime date) { return JourSemaine(date) + 1; }

std::string DateCourte(TDateTime date) { return DateHeureVersTexte(date, false); }

std::string DateJourMois(TDateTime date)
{
    int annee = 0, mois = 0, jour = 0;
    DecoderDate(date, annee, mois, jour);
    return DeuxChiffres(jour) + "/" + DeuxChiffres(mois);
}

std::string JourEtNomDuMois(TDateTime date)
{
    int annee = 0, mois = 0, jour = 0;
    DecoderDate(date, annee, mois, jour);
    return DeuxChiffres(jour) + " " + NomDuMois(mois);
}

// The day is not padded here, so 3 stays "3", unlike in JourEtNomDuMois. The spaces are added even
// if a name comes back empty.
std::string DateLongue(TDateTime date)
{
    int annee = 0, mois = 0, jour = 0;
    DecoderDate(date, annee, mois, jour);
    return NomJourSemaine(JourIsoDeDate(date)) + " " + std::to_string(jour) + " " + NomDuMois(mois) + " " +
           std::to_string(annee);
}

std::string HeureMinute(TDateTime date)
{
    int heure = 0, minute = 0, seconde = 0, milliseconde = 0;
    DecoderHeure(date, heure, minute, seconde, milliseconde);
    // Seconds and milliseconds are dropped without rounding: decoded values 9, 5 and 59 give
    // "09:05".
    return DeuxChiffres(heure) + ":" + DeuxChiffres(minute);
}
