/*
 * Converts between calendar dates and day numbers with integer arithmetic on 400-year cycles, and
 * keeps sets of weeks and days as bits. Dates pass through JoursCivils on the way in and
 * DecoderDate on the way out, which must stay exact inverses. The weekday and school-year
 * functions build on these two. Nothing here keeps state between calls.
 */
#include "foundation/Calendrier.h"

#include <cmath>
#include <cstdio>

namespace {

// Days from 1 March of year 0 (proleptic Gregorian), shifted so that
// 30 December 1899 is day 0.
int64_t JoursCivils(int64_t a, int64_t m, int64_t j)
{
    // January and February count as the end of the previous year, which puts the leap day last.
    a -= m <= 2;
    // Rounds towards minus infinity, so that year -1 falls in cycle -1 and `ya` stays within
    // 0..399.
    const int64_t ere = (a >= 0 ? a : a - 399) / 400;
    const int64_t ya = a - ere * 400;
    // Days since 1 March: 1 September gives (153 * 6 + 2) / 5 + 0 = 184, the length of March to
    // August.
    const int64_t jda = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + j - 1;
    const int64_t jde = ya * 365 + ya / 4 - ya / 100 + jda;
    return ere * 146097 + jde - 719468; // days since 1970-01-01
}

constexpr int64_t kDecalage1970 = 25569; // 1970-01-01 as a day number

} // namespace

bool AnneeBissextile(int a) { return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0; }

int JoursDansMois(int annee, int mois)
{
    static const int jours[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mois < 1 || mois > 12)
        return 0;
    return jours[mois - 1] + (mois == 2 && AnneeBissextile(annee) ? 1 : 0);
}

// Month and day are not checked. A day past the end of its month runs on: 30 February 2025 gives
// the number of 2 March 2025.
TDateTime EncoderDate(int annee, int mois, int jour)
{
    return static_cast<double>(JoursCivils(annee, mois, jour) + kDecalage1970);
}

int32_t JourDeDate(TDateTime date) { return static_cast<int32_t>(std::floor(date)); }

void DecoderDate(TDateTime date, int &annee, int &mois, int &jour)
{
    int64_t z = JourDeDate(date) - kDecalage1970 + 719468;
    const int64_t ere = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t jde = z - ere * 146097;
    // The corrections take out leap days before dividing: day 1460, a 29 February, gives 1459 /
    // 365 = year 3, where a plain division would give 4.
    const int64_t ya = (jde - jde / 1460 + jde / 36524 - jde / 146096) / 365;
    const int64_t jda = jde - (365 * ya + ya / 4 - ya / 100);
    // Inverse of the month formula in JoursCivils: day 184 gives 922 / 153 = 6, counted from
    // March, hence September.
    const int64_t mp = (5 * jda + 2) / 153;
    jour = static_cast<int>(jda - (153 * mp + 2) / 5 + 1);
    mois = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    annee = static_cast<int>(ya + ere * 400 + (mois <= 2));
}

TDateTime EncoderHeure(int heure, int minute, int seconde, int milliseconde)
{
    return (((heure * 60 + minute) * 60 + seconde) * 1000 + milliseconde) / 86400000.0;
}

void DecoderHeure(TDateTime date, int &heure, int &minute, int &seconde, int &milliseconde)
{
    // Measured from the floor, so times before day 0 also run forward: -0.25 is 18:00 of day -1.
    double fraction = date - std::floor(date);
    int64_t ms = std::llround(fraction * 86400000.0);
    // Rounding can reach a full day; it is held at 23:59:59.999 because the date is not carried
    // here.
    if (ms >= 86400000)
        ms = 86399999;
    milliseconde = static_cast<int>(ms % 1000);
    seconde = static_cast<int>(ms / 1000 % 60);
    minute = static_cast<int>(ms / 60000 % 60);
    heure = static_cast<int>(ms / 3600000);
}

int JourSemaine(TDateTime date)
{
    // Day 0 (30 December 1899) was a Saturday.
    int64_t j = (static_cast<int64_t>(JourDeDate(date)) + 5) % 7;
    // The remainder is negative before day -5: day -6 gives -1, brought back to 6, a Sunday.
    return static_cast<int>(j < 0 ? j + 7 : j);
}

TDateTime DateMaximale(TDateTime a, TDateTime b) { return a > b ? a : b; }
TDateTime DateMinimale(TDateTime a, TDateTime b) { return a < b ? a : b; }

int AnneeDeDate(TDateTime date)
{
    int a, m, j;
    DecoderDate(date, a, m, j);
    return a;
}

TDateTime DebutAnneeScolaire(TDateTime date)
{
    int a, m, j;
    DecoderDate(date, a, m, j);
    // Dates from August on belong to the school year that opens that September, earlier ones to
    // the previous year's.
    TDateTime premier = EncoderDate(m >= 8 ? a : a - 1, 9, 1);
    int pas = JourSemaine(premier); // steps back to the Monday
    TDateTime lundi = premier - pas;
    // Picks the Monday nearest to 1 September: a Tuesday or Wednesday goes back, Thursday to
    // Sunday go forward. In 2028 the 1st is a Friday, 4 steps, so 28 August becomes 4 September.
    return pas >= 3 ? lundi + 7 : lundi;
}

std::string LibelleAnneeScolaire(TDateTime date)
{
    int a = AnneeDeDate(date);
    return std::to_string(a) + "-" + std::to_string(a + 1);
}

std::string DateHeureVersTexte(TDateTime date, bool avecHeure)
{
    int annee = 0, mois = 0, jour = 0;
    DecoderDate(date, annee, mois, jour);
    char texte[32];
    std::snprintf(texte, sizeof texte, "%02d/%02d/%04d", jour, mois, annee);
    std::string resultat = texte;
    if (avecHeure) {
        int heure = 0, minute = 0, seconde = 0, milliseconde = 0;
        DecoderHeure(date, heure, minute, seconde, milliseconde);
        std::snprintf(texte, sizeof texte, " %02d:%02d:%02d", heure, minute, seconde);
        resultat += texte;
    }
    return resultat;
}

void AjouterSemaine(EnsembleSemaines &e, int semaine)
{
    // The limit is what seven bytes hold, wider than the weeks 1..52 that EnsembleSemainesEntre
    // accepts.
    if (semaine < 0 || semaine >= 56)
        return;
    e[static_cast<size_t>(semaine / 8)] |= static_cast<uint8_t>(1u << (semaine % 8));
}

bool SemaineDans(const EnsembleSemaines &e, int semaine)
{
    if (semaine < 0 || semaine >= 56)
        return false;
    return (e[static_cast<size_t>(semaine / 8)] >> (semaine % 8)) & 1u;
}

void RetirerSemaines(EnsembleSemaines &a, const EnsembleSemaines &b)
{
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = static_cast<uint8_t>(a[i] & ~b[i]);
}

void EnsembleSemainesEntre(int premiere, int derniere, EnsembleSemaines &e)
{
    // Cleared before the check, so a refused range leaves an empty set.
    e.fill(0);
    if (premiere < 1 || premiere > 52 || derniere < 1 || derniere > 52 || derniere < premiere)
        return;
    for (int s = premiere; s <= derniere; ++s)
        AjouterSemaine(e, s);
}

int ComparerEnsemblesSemaines(const EnsembleSemaines &s1, const EnsembleSemaines &s2)
{
    // Bits outside 1..52 are not compared.
    for (int s = 52; s >= 1; --s) {
        bool a = SemaineDans(s1, s), b = SemaineDans(s2, s);
        if (a != b)
            return a ? -1 : 1;
    }
    return 0;
}

void MarquerJour(EnsembleJoursAnnee &e, int mois, int jour)
{
    // Only the 0..31 range is checked, not the month's length: 30 February is stored.
    if (mois < 1 || mois > 12 || jour < 0 || jour > 31)
        return;
    e[static_cast<size_t>(mois - 1)] |= 1u << jour;
}

bool JourMarque(const EnsembleJoursAnnee &e, int mois, int jour)
{
    if (mois < 1 || mois > 12 || jour < 0 || jour > 31)
        return false;
    return (e[static_cast<size_t>(mois - 1)] >> jour) & 1u;
}
