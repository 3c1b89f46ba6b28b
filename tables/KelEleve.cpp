/*
 * Answers questions about the current pupil, such as the name in a chosen format, the class label
 * or whether a service is followed, and shifts pupils' class and group periods when the first date
 * of the year moves. The name functions read the pupils table's current record and give an empty
 * text without one. Inscrire connects this code to the rights, the selections and the parameters,
 * which reach it through hooks and so get its answers only once it has run. Lookups in other
 * tables are mostly made under position guards, so that callers find their records still current.
 */
#include "tables/KelEleve.h"

#include "base/KelClasse.h"
#include "base/KelHistorique.h"
#include "base/KelParametre.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationGroupeEleve.h"
#include "base/KelService.h"
#include "base/SelectionBase.h"
#include "foundation/Collation.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "link/NetModif.h"
#include "tables/KelDroitsUtilisateur.h"
#include "tables/KelEnumeration.h"

#include <algorithm>
#include <limits>

namespace {

using Table = TableEleve;
using E = EnregistrementEleve;

// These two stand for "no limit" in a period. lowest() is needed because min() of a floating type
// is its smallest positive value, not its most negative.
constexpr TDateTime AvantTout = std::numeric_limits<TDateTime>::lowest();
constexpr TDateTime ApresTout = std::numeric_limits<TDateTime>::max();

// The table's existence is tested first, so that its number is not asked of a table that was never
// created.
bool AUnCourant() { return Table::Existe() && Table::Numero() != 0; }

std::string Nom(const E &e) { return LireChaineCourte(e.Nom, sizeof e.Nom - 1); }
std::string Prenoms(const E &e) { return LireChaineCourte(e.Prenoms, sizeof e.Prenoms - 1); }

// Changes the letters a to z only; an accented Latin-1 letter comes back as it is, so an accented
// initial keeps its case.
char MajusculeAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char MinusculeAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The class of a pupil on a day, else (when `partout`) any class it has.
uint32_t ClasseAuJour(uint32_t eleve, TDateTime jour, bool partout)
{
    const uint32_t classe = ClasseDeLEleveNumeroAUneDate(eleve, jour);
    // The class of the day wins; the unlimited search runs only when that day has none and
    // `partout` allows it.
    return classe != 0 || !partout ? classe : ClasseDeLEleveNumero(eleve, AvantTout, ApresTout);
}

// Moves one pupil's year from one first date to another. With a span of 300 days, moving 100 to
// 110 turns 100..400 into 110..410: days 100..109 are cleared and 401..410 take the class of day
// 400. Moving 100 to 90 clears 391..400 and gives 90..99 the class of day 100.
void DecalerEleve(uint32_t eleve, TDateTime ancienne, TDateTime nouvelle)
{
    const TDateTime ancienneFin = ancienne + JoursPorteeAnnee, nouvelleFin = nouvelle + JoursPorteeAnnee;
    // Both classes are read before any period is changed. Any class of the pupil is accepted only
    // when the two years do not overlap, since the old periods are then cleared entirely and there
    // may be no class on the boundary day.
    const uint32_t classeDebut = ClasseAuJour(eleve, ancienne, nouvelleFin < ancienne);
    const uint32_t classeFin = ClasseAuJour(eleve, ancienneFin, nouvelle > ancienneFin);
    if (ancienne < nouvelle) {
        // The days before the new first date are left; the class and the
        // groups of the old last day run on to the new last day.
        const std::vector<uint32_t> groupesFin =
            classeFin != 0 ? GroupesDeLEleve(eleve, ancienneFin, ancienneFin) : std::vector<uint32_t>();
        // The groups are listed before the class is taken away, so the list reflects the periods
        // as they were.
        const std::vector<uint32_t> groupesQuittes = GroupesDeLEleve(eleve, ancienne, nouvelle - 1);
        AffecterEleveALaClasse(eleve, 0, ancienne, nouvelle - 1);
        for (uint32_t groupe : groupesQuittes)
            ChercherRelationGroupeEleveALaDate(eleve, groupe, ancienne, nouvelle - 1);
        // Without a class to carry on, the groups are not extended either.
        if (classeFin == 0)
            return;
        // Overlapping years continue on the day after the old end; separate ones start at the new
        // first date. With 100..400, a new date of 110 gives 401, and a new date of 500 gives 500,
        // leaving no periods in the gap.
        const TDateTime depuis = std::max(ancienneFin + 1, nouvelle);
        AffecterEleveALaClasse(eleve, classeFin, depuis, nouvelleFin);
        for (uint32_t groupe : groupesFin)
            AjouterEleveAuGroupe(eleve, groupe, depuis, nouvelleFin);
    } else {
        const std::vector<uint32_t> groupesDebut =
            classeDebut != 0 ? GroupesDeLEleve(eleve, ancienne, ancienne) : std::vector<uint32_t>();
        const std::vector<uint32_t> groupesQuittes = GroupesDeLEleve(eleve, nouvelleFin + 1, ancienneFin);
        AffecterEleveALaClasse(eleve, 0, nouvelleFin + 1, ancienneFin);
        for (uint32_t groupe : groupesQuittes)
            ChercherRelationGroupeEleveALaDate(eleve, groupe, nouvelleFin + 1, ancienneFin);
        if (classeDebut == 0)
            return;
        // The mirror case: the added days stop just before the old first date, or at the new last
        // day if that comes sooner. With a span of 300, going from 500 to 20 stops at 320, not
        // 499.
        const TDateTime jusquA = std::min(ancienne - 1, nouvelleFin);
        AffecterEleveALaClasse(eleve, classeDebut, nouvelle, jusquA);
        for (uint32_t groupe : groupesDebut)
            AjouterEleveAuGroupe(eleve, groupe, nouvelle, jusquA);
    }
}

} // namespace

void DescripteurEleve::ApresConversion(EnregistrementEleve &eleve, uint8_t mode)
{
    // A status must point to an enumeration record of the pupil-status kind. A number that leads
    // nowhere, or to a record of another kind, becomes 0, which means no status.
    if (eleve.Statut != 0) {
        TableEnumeration::GardePosition garde;
        if (!TableEnumeration::AllerA(eleve.Statut) ||
            TableEnumeration::Courant().Genre != GenreEnumerationStatutEleve)
            eleve.Statut = 0;
    }
    // Only a new record gets both selections set; in any other mode the pupil keeps the ones it
    // has.
    if (mode == ConversionNouveau)
        eleve.Selection1 = eleve.Selection2 = 1;
}

void DescripteurEleve::Inscrire()
{
    // Hands over the birth year of each pupil that has a birth date, so the same year can come
    // several times. Returning False keeps the walk going.
    SourcesSelection.AnneesNaissance = [](const std::function<void(int annee)> &annee) {
        ParcourirEleves([&annee] {
            if (Table::Courant().DateNaissance != 0)
                annee(AnneeDeDate(Table::Courant().DateNaissance));
            return false;
        });
    };
    DroitsVoisins.ProfesseurPrincipalEleve = ProfesseurPrincipalEleve;
    DroitsVoisins.ProfesseurPrincipalClasse = ProfesseurPrincipalClasse;
    // Reads whichever service is current at the moment of the call, so a caller asking about
    // another service must move the table first.
    DroitsVoisins.ProfesseurService = [] {
        return TableService::Existe() && TableService::Numero() != 0 ? TableService::Courant().Professeur : 0u;
    };
    CrochetsParametres.DecalerEleves = ChangerPremiereDateEleves;
}

uint32_t NumeroEleveParIdentifiant(uint32_t identifiant) { return NumeroDeReference(FichierEleve, identifiant); }

uint32_t IdentifiantEleveParNumero(uint32_t eleve) { return IdentifiantDeReference(FichierEleve, eleve); }

bool ParcourirElevesDuResponsableNumero(uint32_t responsable, const RappelParcours &rappel)
{
    // 0 means no guardian record; without this test the key would bring up the pupils whose field
    // is 0.
    if (responsable == 0)
        return false;
    return Table::ParcourirCle(Table::IndexResponsable, 1, [responsable](E &e) { e.Responsable = responsable; },
                               rappel);
}

bool ParcourirElevesDuResponsable(const RappelParcours &rappel)
{
    TableIndexee responsables = TableDeLigne(FichierResponsable);
    // The guardians table may be absent, hence the null test. A table without a current record
    // gives number 0, which the called function refuses.
    return responsables != nullptr &&
           ParcourirElevesDuResponsableNumero(NumeroEnregistrementCourant(responsables), rappel);
}

std::string EleveNomAuFormat(uint8_t format)
{
    if (!AUnCourant())
        return std::string();
    const std::string n = Nom(Table::Courant()), p = Prenoms(Table::Courant());
    // Without first names the combined formats give the name alone, with no dangling separator;
    // this test also protects the access to p[0].
    const bool sansPrenom = p.empty();
    switch (format) {
    case FormatEleveNom:
        return n;
    case FormatElevePrenom:
        return p;
    case FormatEleveNomPrenom:
        return sansPrenom ? n : n + " " + p;
    case FormatElevePrenomNom:
        return sansPrenom ? n : p + " " + n;
    case FormatEleveNomInitiale:
        // "DUPONT" with "jean" gives "DUPONT J.".
        return sansPrenom ? n : n + " " + std::string(1, MajusculeAscii(p[0])) + ".";
    case FormatEleveInitiales: {
        std::string initiales;
        if (!n.empty())
            initiales += MajusculeAscii(n[0]);
        if (!p.empty())
            initiales += MajusculeAscii(p[0]);
        // A lone initial takes a point: "D." when only the name is known, but "DJ" when both are,
        // and nothing when both are empty.
        if (initiales.size() == 1)
            initiales += '.';
        return initiales;
    }
    case FormatEleveNomPointPrenom:
        return sansPrenom ? n : n + "." + p;
    case FormatEleveNomSoulignePrenom:
        return sansPrenom ? n : n + "_" + p;
    case FormatElevePremierPrenom: {
        const std::string premier = MinusculesLatin1(MajusculesLatin1(p));
        // Without a space, find gives npos and the whole text is kept. "Marie Anne" gives "marie",
        // in lower case.
        return premier.substr(0, premier.find(' '));
    }
    default:
        return std::string();
    }
}

std::string EleveNomPrenom()
{
    if (!AUnCourant())
        return std::string();
    const std::string n = Nom(Table::Courant()), p = Prenoms(Table::Courant());
    if (p.empty())
        return n;
    constexpr size_t CoupureDesLe = 3; // a space from the fourth character on ends the first names
    std::string texte = n + " ";
    for (size_t i = 0; i < p.size(); ++i) {
        // "JEAN PAUL" has its space at index 4 and is cut to "Jean", while in "LI NA" the space at
        // index 2 is kept, giving "Li na".
        if (p[i] == ' ' && i >= CoupureDesLe)
            break;
        texte += i == 0 ? p[i] : MinusculeAscii(p[i]);
    }
    return texte;
}

std::string EleveNomPrenomParRang(uint32_t rang)
{
    if (!Table::Existe() || rang == 0)
        return std::string();
    Table::GardePosition garde;
    // The rank counts from 1 in the order of the name key. The guard restores the current pupil
    // after EleveNomPrenom has read the one found.
    return AllerAPosition(Table::Table(), Table::IndexNomPrenomNaissance, rang).Reussi ? EleveNomPrenom()
                                                                                        : std::string();
}

std::string LibelleClasseEleve(TDateTime debut, TDateTime fin)
{
    if (!AUnCourant())
        return std::string();
    const uint32_t eleve = Table::Numero();
    uint32_t classe = 0;
    if (Table::Courant().Archive != 0) {
        // The class of the pupil's most recent history line.
        TableHistorique::ParcourirCle(TableHistorique::IndexEleveAnnee, 1,
                                      [eleve](EnregistrementHistorique &h) {
                                          h.Eleve = eleve;
                                          // The largest year places the search at the pupil's
                                          // latest line; only the pupil's number has to match.
                                          h.Annee = std::numeric_limits<uint32_t>::max();
                                      },
                                      [&classe] {
                                          classe = TableHistorique::Courant().Classe;
                                          // Stops at the first line that has a class, so a recent
                                          // line without one is passed over.
                                          return classe != 0;
                                      });
    } else {
        // The dates given by the caller count only here; an archived pupil's label ignores them.
        classe = ClasseDeLEleveNumero(eleve, debut, fin);
    }
    TableClasse::GardePosition garde;
    return classe != 0 && TableClasse::AllerA(classe) ? NomClasse() : std::string();
}

// Level 3 stands for both levels together; 0 and any value above 3 give the label for none.
std::string LibelleNiveauASSR(uint8_t niveau)
{
    switch (niveau) {
    case 1:
        return Traduire("EcnEleveNiveauASSR") + " 1";
    case 2:
        return Traduire("EcnEleveNiveauASSR") + " 2";
    case 3:
        return Traduire("EcnEleveNiveauxASSR") + " 1 et 2";
    default:
        return Traduire("EcnEleveNiveauASSRAucune");
    }
}

std::string LibelleNiveauB2I(uint8_t niveau)
{
    switch (niveau) {
    case 1:
        return Traduire("EcnEleveB2IEcole");
    case 2:
        return Traduire("EcnEleveB2ICollege");
    case 3:
        return Traduire("EcnEleveB2ILyceeCFA");
    default:
        return Traduire("EcnEleveNiveauB2IAucun");
    }
}

// Without a current pupil the level is taken as 0, so the label for none is returned and not an
// empty text.
std::string EleveNiveauASSRLibelle() { return LibelleNiveauASSR(AUnCourant() ? Table::Courant().NiveauASSR : 0); }
std::string EleveNiveauB2ILibelle() { return LibelleNiveauB2I(AUnCourant() ? Table::Courant().NiveauB2I : 0); }

bool EleveCodeDansListe(const std::vector<std::string> &codes)
{
    if (!AUnCourant())
        return false;
    const std::string code = LireChaineCourte(Table::Courant().Code, sizeof Table::Courant().Code - 1);
    // The comparison is exact, so case and spaces count.
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

void AjouterGroupesEleveAEnsemble(EnsembleEntiers &ensemble, TDateTime debut, TDateTime fin)
{
    for (uint32_t groupe : GroupesDeLEleve(EleveCourant(), debut, fin))
        AjouterAEnsemble(groupe, ensemble);
}

void AjouterClassesEleveAEnsemble(EnsembleEntiers &ensemble, TDateTime debut, TDateTime fin)
{
    for (uint32_t classe : ClassesDeLEleve(EleveCourant(), debut, fin))
        AjouterAEnsemble(classe, ensemble);
}

bool ProfesseurPrincipalEleve(uint32_t professeur)
{
    // The class is sought over the whole school year, not on one day. A teacher or class of 0 then
    // gives False.
    const uint32_t classe = ClasseDeLEleveNumero(EleveCourant(), DebutAnneeScolaireBase(), FinAnneeScolaireBase());
    return professeur != 0 && classe != 0 && ProfesseurPrincipalClasse(professeur, classe);
}

void ChangerPremiereDateEleves(TDateTime ancienne, TDateTime nouvelle)
{
    // Equal dates must stop here: DecalerEleve would treat them as a move backwards and build
    // periods that end before they begin.
    if (ancienne == nouvelle || !Table::Existe())
        return;
    GardeModificationLocale modification;
    Table::GardePosition garde;
    for (uint32_t eleve : Table::Numeros())
        DecalerEleve(eleve, ancienne, nouvelle);
}

// Tells whether the current pupil follows a service during a period. A service with a class needs
// the pupil in that class and, if it names a group, in the group too. The guard restores the
// services table at each level of the recursion, which the walk over sub-services relies on.
bool EleveSuitService(uint32_t service, uint32_t classe, TDateTime debut, TDateTime fin)
{
    TableService::GardePosition garde;
    if (!TableService::AllerA(service))
        return false;
    const EnregistrementService s = TableService::Courant();
    // A service without a class is followed as soon as one of its sub-services is; the walk stops
    // at the first True.
    if (s.Classe == 0)
        return ParcourirSousServices([&] { return EleveSuitService(TableService::Numero(), classe, debut, fin); });
    // A class given by the caller replaces the service's own, but the group condition stays.
    const uint32_t laClasse = classe != 0 ? classe : s.Classe;
    if (s.Groupe != 0 && !EleveDansGroupeEntreDates(s.Groupe, debut, fin))
        return false;
    return EleveDansClasseALaDate(laClasse, debut, fin);
}

bool EleveSuitServiceALaDate(uint32_t service, uint32_t classe, TDateTime date)
{
    return EleveSuitService(service, classe, date, date);
}

bool ParcourirElevesDuService(const RappelParcours &rappel, const BornesDePeriode &bornes)
{
    if (!TableService::Existe() || TableService::Numero() == 0)
        return false;
    // Copied, so that the values remain usable whatever record becomes current during the walk.
    const EnregistrementService s = TableService::Courant();
    GardePositionLigne gardeGroupes(FichierGroupe);
    TableClasse::GardePosition gardeClasses;
    // With a group, its pupils are walked and those outside the service's class are skipped: the
    // callback is not called for them and the False answer moves on. A True from the callback ends
    // the walk. Without a group, the whole class is walked.
    if (s.Groupe != 0)
        return ParcourirElevesDuGroupeNumero(
            s.Groupe,
            [&] { return (s.Classe == 0 || EleveDansClasseALaDate(s.Classe, bornes.Debut, bornes.Fin)) && rappel(); },
            false, bornes.Debut, bornes.Fin);
    return ParcourirElevesDeLaClasseNumero(s.Classe, rappel, false, bornes.Debut, bornes.Fin);
}
