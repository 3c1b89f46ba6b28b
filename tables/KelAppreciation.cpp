/*
 * Stores and finds the appreciations written for pupils, by pupil, class, service, genre and
 * period, and works out the sign that tells whether a pupil rises or falls. Changes go through
 * table commands, either singly or in batches packed into a block, and run on the main server or
 * locally. Modifying and deleting act on the current appreciation, so a search must come first.
 * Many lookups also depend on the current pupil, service or period, which is why functions that
 * move these positions hold guards that put them back. Service number 0 marks a general
 * appreciation.
 */
#include "tables/KelAppreciation.h"

#include "base/KelBulletin.h"
#include "base/KelClasse.h"
#include "base/KelPeriode.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelService.h"
#include "foundation/Octets.h"
#include "tables/KelMoyennes.h"

#include <algorithm>

namespace {

using Table = TableAppreciation;
using E = EnregistrementAppreciation;

// The longest text whose length fits in one byte.
constexpr size_t CapaciteTexte = 255;
// Five 4-byte numbers and the text field of 256 bytes: 20 + 256 = 276.
constexpr uint32_t TailleArgumentsCreationAppreciation = 276;
// The periods that follow another one in their cycle (terms 2 and 3, semester 2).
constexpr uint32_t PeriodesAvecPrecedente[] = {2, 3, 5};
// Values of the mode argument of EvolutionEleveService: read the stored sign, compare the pupil's
// own averages, or compare the pupil's gap to the class.
constexpr uint8_t EvolutionSaisie = 0, EvolutionCalculeeEleve = 1, EvolutionCalculeeEcart = 2;
constexpr uint8_t GenreUnePeriode = 2;

// Moves the current record of a table known only by its file number. Callers that must keep their
// place hold a position guard. An absent table or the number 0 gives false.
bool AllerALigne(uint32_t ligne, uint32_t numero)
{
    TableIndexee table = TableDeLigne(ligne);
    return table != nullptr && numero != 0 && AllerAEnregistrement(table, numero).Reussi;
}

// Builds a text field of fixed size, a length byte and 255 characters, whatever the text's length.
// Longer texts are cut. The batch block and the modification command both use this layout.
std::string ChampTexte(std::string_view texte)
{
    EcrivainOctets e(CapaciteTexte + 1);
    e.ChaineCourteA(0, texte.substr(0, CapaciteTexte), CapaciteTexte);
    return e.Prendre();
}



// The record numbers of an item; False when its pupil, class, service (a
// non-zero identifier) or period is unknown.
struct ElementResolu {
    uint32_t Eleve = 0, Classe = 0, Service = 0, Periode = 0;
};
bool Resoudre(const ElementTableauAppreciations &e, ElementResolu &r)
{
    r.Eleve = NumeroDeReference(FichierEleve, e.Eleve);
    r.Classe = NumeroDeReference(FichierClasse, e.Classe);
    // An unknown service must be told apart from no service. If it passed as 0, the text would be
    // stored as a general appreciation, so the test below rejects a non-zero identifier that
    // resolves to 0.
    r.Service = e.Service != 0 ? NumeroDeReference(FichierService, e.Service) : 0;
    r.Periode = e.Periode;
    if (r.Eleve == 0 || r.Classe == 0 || (e.Service != 0 && r.Service == 0) || r.Periode == 0)
        return false;
    // The period is taken as a record number as it stands, without translation, so going to it is
    // the check that it exists. The guard restores the current period on return.
    TablePeriode::GardePosition garde;
    return TablePeriode::AllerA(r.Periode);
}

// Brings one appreciation to the wanted text and tells whether the table changed. An existing
// record is deleted when the text is empty and rewritten otherwise; a missing one is created,
// unless the text is empty, which leaves nothing to do.
bool AppliquerElement(const ElementTableauAppreciations &e, const ElementResolu &r)
{
    AllerALigne(FichierEleve, r.Eleve);
    // A successful search makes the record current, and the deletion or modification below acts on
    // that current record.
    const bool trouve = ChercherAppreciation(r.Service, r.Eleve, e.Genre, r.Classe, r.Periode);
    if (trouve)
        return e.Texte.empty() ? SupprimerAppreciation() : ModifierAppreciationIntitule(e.Texte);
    if (e.Texte.empty())
        return false;
    return CreerAppreciation(r.Eleve, r.Classe, r.Service, e.Genre, r.Periode, e.Texte);
}

} // namespace

void DescripteurAppreciation::Inscrire()
{
    // Lets the services' unit remove a service's appreciations without depending on this one. The
    // callback deletes records during the walk, which works because the walk runs over a list of
    // numbers gathered beforehand.
    CrochetsServices.SupprimerAppreciationsDuService = [] {
        ParcourirAppreciationsDuService([] {
            SupprimerAppreciation();
            return false;
        });
    };
}

void EcrireTexteAppreciation(E &a, std::string_view texte)
{
    // The whole field is cleared first, so that no end of a longer earlier text remains. The genre
    // must already be set, as it decides the form: an evolution keeps a single sign code in the
    // first byte, the text genres a short string, and other genres stay at zero.
    std::fill(std::begin(a.Texte), std::end(a.Texte), 0);
    if (a.Genre == GenreAppreciationEvolution)
        a.Texte[0] = SigneEvolution(texte);
    else if (a.Genre >= 0 && a.Genre < GenreAppreciationEvolution)
        EcrireChaineCourte(reinterpret_cast<char *>(a.Texte), CapaciteTexte, texte);
}

// ---------------------------------------------------------------- the batch block

bool LireTableauAppreciations(std::string_view bloc, std::vector<ElementTableauAppreciations> &elements)
{
    LecteurOctets l(bloc);
    const uint32_t n = l.U32();
    // The block must hold exactly the announced number of items. Checking this before reserving
    // memory keeps a wrong count from asking for a huge allocation, and a block refused here
    // leaves the caller's list untouched.
    if (!l.Ok() || l.Reste() != static_cast<size_t>(n) * TailleElementTableauAppreciations)
        return false;
    elements.clear();
    elements.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        ElementTableauAppreciations e;
        e.Eleve = l.U32();
        e.Classe = l.U32();
        e.Service = l.U32();
        e.Periode = l.U32();
        e.Genre = l.I32();
        e.Texte = l.ChaineCourte(CapaciteTexte);
        elements.push_back(std::move(e));
    }
    return l.Ok();
}

// Writes the fields in the order LireTableauAppreciations reads them, 276 bytes an item after the
// count. The two functions must change together.
std::string PreparerTableauAppreciations(const std::vector<ElementTableauAppreciations> &elements)
{
    EcrivainOctets e;
    e.U32(static_cast<uint32_t>(elements.size()));
    for (const ElementTableauAppreciations &el : elements) {
        e.U32(el.Eleve);
        e.U32(el.Classe);
        e.U32(el.Service);
        e.U32(el.Periode);
        e.I32(el.Genre);
        e.Octets(ChampTexte(el.Texte));
    }
    return e.Prendre();
}

// Takes a batch block, keeps the items that can be resolved and applies them in groups. Items with
// an unknown reference are dropped without failing the others; the result is false when the block
// is malformed or no item remains.
bool CreerModifierTableauAppreciations(std::string_view bloc)
{
    std::vector<ElementTableauAppreciations> elements;
    if (!LireTableauAppreciations(bloc, elements))
        return false;
    // Only the items whose every reference is known.
    std::vector<std::pair<ElementTableauAppreciations, ElementResolu>> connus;
    {
        // Resolving may move the current records, so the guards cover this step and are released
        // before the commands start.
        GardePositionLigne gardeEleves(FichierEleve);
        TableClasse::GardePosition gardeClasses;
        TableService::GardePosition gardeServices;
        for (ElementTableauAppreciations &e : elements) {
            ElementResolu r;
            if (Resoudre(e, r))
                connus.emplace_back(std::move(e), r);
        }
    }
    if (connus.empty())
        return false;
    // At most 500 items a command: every batch must be accepted by the main
    // server; locally, the answer is whether some item changed the table.
    bool viaServeur = false, accepte = true, change = false;
    // With 1200 known items, the groups are 0 to 499, 500 to 999 and 1000 to 1199.
    for (size_t debut = 0; debut < connus.size(); debut += MaximumElementsTableauAppreciations) {
        const size_t fin = std::min(connus.size(), debut + MaximumElementsTableauAppreciations);
        std::vector<ElementTableauAppreciations> lot;
        for (size_t i = debut; i < fin; ++i)
            lot.push_back(connus[i].first);
        // The guards are taken anew for each group, since applying its items locally moves the
        // current pupil.
        GardePositionLigne gardeEleves(FichierEleve);
        TableClasse::GardePosition gardeClasses;
        TableService::GardePosition gardeServices;
        TablePeriode::GardePosition gardePeriodes;
        const ResultatCommande r = ExecuterCommande(
            CM_CM_CREERMODIFIER_TABLEAUAPPRECIATIONS, 0, PreparerTableauAppreciations(lot), false, nullptr, 0, [&] {
                bool applique = false;
                // The call stands to the left of the "or" so that it runs for each item. The other
                // way round, the first change would make the remaining items be skipped.
                for (size_t i = debut; i < fin; ++i)
                    applique = AppliquerElement(connus[i].first, connus[i].second) || applique;
                return applique;
            });
        if (r.ViaServeur) {
            viaServeur = true;
            // A refused group makes the final answer false, but the groups after it are still
            // sent.
            accepte = accepte && static_cast<bool>(r);
        } else {
            change = change || static_cast<bool>(r);
        }
    }
    return viaServeur ? accepte : change;
}

// ---------------------------------------------------------------- commands

bool CreerAppreciation(uint32_t eleve, uint32_t classe, uint32_t service, int32_t genre, uint32_t periode,
                       std::string_view texte)
{
    if (!Table::Existe())
        return false;
    GardePositionLigne gardeEleves(FichierEleve);
    TableClasse::GardePosition gardeClasses;
    TableService::GardePosition gardeServices;
    TablePeriode::GardePosition gardePeriodes;
    // Pupil 0 is let through, while the class must exist. Both moves change the current records,
    // hence the guards above.
    if ((eleve != 0 && !AllerALigne(FichierEleve, eleve)) || !TableClasse::AllerA(classe))
        return false;
    E valeurs;
    Table::Vider(valeurs);
    valeurs.Indicateur = 0;
    valeurs.Eleve = eleve;
    valeurs.Classe = classe;
    valeurs.Service = service;
    valeurs.Periode = periode;
    valeurs.Genre = genre;
    // The text is written after the genre is set, because the genre decides how it is stored.
    EcrireTexteAppreciation(valeurs, texte);
    EcrivainOctets a(TailleArgumentsCreationAppreciation);
    // The local record above holds record numbers, which have a meaning only in this base. The
    // command carries identifiers instead, so each reference is translated back.
    a.U32A(0, IdentifiantDeReference(FichierEleve, eleve));
    a.U32A(4, IdentifiantDeReference(FichierClasse, classe));
    a.U32A(8, IdentifiantDeReference(FichierService, service));
    a.U32A(12, static_cast<uint32_t>(genre));
    a.U32A(16, IdentifiantDeReference(FichierPeriode, periode));
    a.ChaineCourteA(20, texte.substr(0, CapaciteTexte), CapaciteTexte);
    return Table::CommandeCreation(CM_CREER_APPRECIATION, a.Prendre(), valeurs);
}

// Rewrites the current appreciation. The command carries the plain text, while the local change
// goes through the record's own genre, so "+" on an evolution is stored as a sign code and not as
// a string.
bool ModifierAppreciationIntitule(std::string_view texte)
{
    return Table::CommandeModification(CM_MODIFIER_INTITULE_APPRECIATION, ChampTexte(texte), [&](E &a) {
        EcrireTexteAppreciation(a, texte);
        return true;
    });
}

bool SupprimerAppreciation() { return Table::CommandeSuppression(CM_SUPPRIMER_APPRECIATION); }

// Follows the same path as SupprimerAppreciation; only the command code differs.
bool DetruireAppreciation() { return Table::CommandeSuppression(CM_DETRUIRE_APPRECIATION); }

// ---------------------------------------------------------------- lookups

std::string TexteAppreciation(const EnregistrementAppreciation &appreciation)
{
    // For an evolution the first byte is a sign code. Read as a short string, it would be taken
    // for a length, so such records give an empty text.
    if (appreciation.Genre < 0 || appreciation.Genre >= GenreAppreciationEvolution)
        return {};
    return LireChaineCourte(reinterpret_cast<const char *>(appreciation.Texte), CapaciteTexte);
}

uint8_t SigneAppreciation(const EnregistrementAppreciation &appreciation)
{
    // In the text genres the first byte is the string's length, so only an evolution may return it
    // as a sign.
    return appreciation.Genre == GenreAppreciationEvolution ? appreciation.Texte[0] : uint8_t{EvolutionAucune};
}

std::string AppreciationTexte(bool masquer)
{
    if (!Table::Existe() || Table::Numero() == 0)
        return {};
    std::string texte = TexteAppreciation(Table::Courant());
    // The mask keeps the length: a text of 12 characters becomes 12 stars.
    if (masquer)
        std::fill(texte.begin(), texte.end(), '*');
    return texte;
}

// Only the exact one-character texts count. An empty text, or a sign followed by a space, gives no
// evolution.
uint8_t SigneEvolution(std::string_view texte)
{
    if (texte == "+")
        return EvolutionHausse;
    if (texte == "=")
        return EvolutionStable;
    if (texte == "-")
        return EvolutionBaisse;
    return EvolutionAucune;
}

bool ChercherAppreciation(uint32_t service, uint32_t eleve, int32_t genre, uint32_t classe, uint32_t periode)
{
    return Table::ChercherPar(Table::IndexUnique, [&](E &a) {
        // The flag is part of the key. CreerAppreciation stores 0 in it, so the search must ask
        // for 0 to find those records.
        a.Indicateur = 0;
        a.Eleve = eleve;
        a.Classe = classe;
        a.Service = service;
        a.Periode = periode;
        a.Genre = genre;
    });
}

bool ChercherAppreciationDeService(int32_t genre, uint32_t eleve, uint32_t classe, uint32_t periode)
{
    // With no current service the number is 0, and the search then covers the general
    // appreciations.
    return ChercherAppreciation(TableService::Numero(), eleve, genre, classe, periode);
}

bool ChercherAppreciationDeServiceParEleve(uint32_t eleve, uint32_t classe, uint32_t periode)
{
    return ChercherAppreciationDeService(0, eleve, classe, periode);
}

bool ChercherAppreciationGenerale(uint32_t eleve, int32_t genre, uint32_t classe, uint32_t periode)
{
    return ChercherAppreciation(0, eleve, genre, classe, periode);
}

bool ChercherAppreciationGeneraleEleveCourant(uint32_t classe, uint32_t periode)
{
    return ChercherAppreciationGenerale(EleveCourant(), 0, classe, periode);
}

bool ChercherAppreciationEleveCourantParClasse(uint32_t classe)
{
    const uint32_t eleve = EleveCourant(), service = TableService::Numero();
    bool trouve = false;
    // The key is limited to five fields, with the genre left out, so the walk goes through the
    // genres stored for this pupil, class, service and period. It stops at the first one other
    // than 0; a record of genre 0 alone gives false.
    Table::ParcourirCle(
        Table::IndexUnique, 5,
        [&](E &a) {
            a.Indicateur = 0;
            a.Eleve = eleve;
            a.Classe = classe;
            a.Service = service;
            a.Periode = PeriodeCourante;
        },
        [&] {
            trouve = Table::Courant().Genre != 0;
            return trouve;
        });
    return trouve;
}

bool ExisteAppreciationEleveCourant(uint32_t classe)
{
    if (ChercherAppreciationEleveCourantParClasse(classe))
        return true;
    if (!TableService::Existe() || TableService::Numero() == 0)
        return false;
    const EnregistrementService &s = TableService::Courant();
    // The sub-services are searched only when the service has both its flag and its setting for
    // sub-service appreciations on.
    if (s.Indicateur == 0 || s.AppreciationSousServices == 0)
        return false;
    BornesDePeriode bornes;
    BornesPeriodeCourante(bornes);
    // The search inside the callback reads the current service, so it relies on the walk making
    // each sub-service current in turn.
    return ParcourirSousServicesFiltre([classe] { return ChercherAppreciationEleveCourantParClasse(classe); }, true,
                                       bornes);
}

bool ParcourirAppreciationsDuService(const RappelParcours &rappel)
{
    const uint32_t service = TableService::Numero();
    // Without this test, a missing service would select the records of service 0, the general
    // appreciations, and the deletion hook would remove them.
    if (service == 0)
        return false;
    return Table::ParcourirNumeros(Table::NumerosCle(Table::IndexService, 1, [service](E &a) { a.Service = service; }),
                                   rappel);
}

// Gives the sign to show for the current pupil in a service. Mode 0 reads the stored sign; mode 1
// compares the pupil's average with the previous period; mode 2 compares the distance to the class
// average. A hidden sign, an unknown mode or a missing average gives no evolution.
uint8_t EvolutionEleveService(uint32_t service, uint32_t classe, ValeurNote moyenneEleve, ValeurNote moyenneClasse,
                              uint8_t affiche, uint8_t mode)
{
    if (affiche == 0)
        return EvolutionAucune;
    if (mode == EvolutionSaisie) {
        // Reading the stored sign moves both the service and the appreciation, so both positions
        // are put back on return.
        TableService::GardePosition garde;
        Table::GardePosition gardeAppreciations;
        if (!TableService::AllerA(service) ||
            !ChercherAppreciationDeService(GenreAppreciationEvolution, EleveCourant(), classe, PeriodeCourante))
            return EvolutionAucune;
        return SigneAppreciation(Table::Courant());
    }
    if (mode != EvolutionCalculeeEleve && mode != EvolutionCalculeeEcart)
        return EvolutionAucune;
    // Periods 1 and 4 open a cycle, and the number before 4 belongs to the terms, not to the
    // semesters. Only 2, 3 and 5 can be compared with the number just below, for instance 5 with
    // 4.
    if (std::find(std::begin(PeriodesAvecPrecedente), std::end(PeriodesAvecPrecedente), PeriodeCourante) ==
        std::end(PeriodesAvecPrecedente))
        return EvolutionAucune;
    const uint32_t precedente = PeriodeCourante - 1;
    const ValeurNote seuil = NoteReferenceBulletinClasse(classe);
    // The class average is required only when the gap is compared; the pupil's own comparison
    // works without it.
    if (!EstNoteValide(moyenneEleve) || (mode == EvolutionCalculeeEcart && !EstNoteValide(moyenneClasse)))
        return EvolutionAucune;
    ValeurNote brute = 0, avant = 0;
    CalculerMoyenneEleveServicePeriode(service, 0, classe, precedente, GenreUnePeriode, brute, avant);
    if (!EstNoteValide(avant))
        return EvolutionAucune;
    if (mode == EvolutionCalculeeEleve) {
        // A change must exceed the threshold to count. With a threshold of 0.5 and 12 before, an
        // average of 11 gives 11.5 < 12, a fall; 11.5 gives 12 < 12, which is false, so it stays
        // stable.
        if (AdditionnerNotes(moyenneEleve, seuil) < AdditionnerNotes(avant, 0))
            return EvolutionBaisse;
        if (AdditionnerNotes(avant, seuil) < AdditionnerNotes(moyenneEleve, 0))
            return EvolutionHausse;
        return EvolutionStable;
    }
    ValeurNote classeAvant = 0;
    {
        // The class average is computed without a class argument, so the class must be made
        // current first. The inner block puts the former class back as soon as the figure is
        // known.
        TableClasse::GardePosition garde;
        if (!TableClasse::AllerA(classe))
            return EvolutionAucune;
        CalculerMoyenneClasseServicePeriode(service, precedente, brute, classeAvant);
    }
    if (!EstNoteValide(classeAvant))
        return EvolutionAucune;
    // The gap can change while the pupil's average does not. With 12 against a class at 11, the
    // gap was 1; with 12 against 13 it is -1. For a threshold of 0.5, -1 + 0.5 is below 1, so the
    // sign is a fall.
    const double ecartAvant = NoteEnReel(avant) - NoteEnReel(classeAvant);
    const double ecart = NoteEnReel(moyenneEleve) - NoteEnReel(moyenneClasse);
    const double t = NoteEnReel(seuil);
    if (ecart + t < ecartAvant)
        return EvolutionBaisse;
    if (ecartAvant + t < ecart)
        return EvolutionHausse;
    return EvolutionStable;
}
