/*
 * Creates, changes and deletes marks, singly or as a grid, and answers questions about them by
 * assessment, pupil, date and class. Each change goes out through the main server or is applied
 * locally; on the local path this code also has the assessment's statistics computed. The current
 * rows of the pupil, assessment and mark tables are shared state: changes and predicates act on
 * them, while guards put back positions moved by a lookup. Walkers take a list of record numbers
 * from an index first and then visit it. Inscrire lends the counting and deleting of marks to the
 * memberships.
 */
#include "base/KelNoteDEleve.h"

#include "base/KelDevoir.h"
#include "base/KelPeriode.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationDevoirService.h"
#include "base/KelService.h"
#include "foundation/LongSet.h"
#include "foundation/Octets.h"
#include "link/NetClient.h"

#include <set>

namespace {

using Table = TableNoteDEleve;
using E = EnregistrementNoteDEleve;

// The value takes bytes 0 and 1, the statistics flag byte 2, and byte 3 stays zero.
constexpr size_t TailleArgumentsValeur = 4;
constexpr size_t OffsetDrapeauCreation = 12;
constexpr size_t OffsetDrapeauValeur = 2;

// Number 0 means that no mark is current.
bool AUnCourant() { return Table::Existe() && Table::Numero() != 0; }

TableIndexee Eleves() { return TableDeLigne(FichierEleve); }

bool EleveExistant(uint32_t eleve) { return EleveExiste(eleve); }

// Existence is tested by going to the record; the guard then puts the caller's assessment back.
bool DevoirExistant(uint32_t devoir)
{
    TableDevoir::GardePosition garde;
    return devoir != 0 && TableDevoir::AllerA(devoir);
}

// Only the first key field, the assessment, is compared, so the marks of all its pupils match. The
// numbers are gathered before any visit.
std::vector<uint32_t> NotesDuDevoir(uint32_t devoir)
{
    return Table::NumerosCle(Table::IndexDevoirEleve, 1, [devoir](E &n) { n.Devoir = devoir; });
}

std::vector<uint32_t> NotesDeLEleve(uint32_t eleve)
{
    return Table::NumerosCle(Table::IndexEleveDevoir, 1, [eleve](E &n) { n.Eleve = eleve; });
}

// The caller's current assessment survives the calculation, whichever assessment is asked for.
void StatistiquesDe(uint32_t devoir)
{
    TableDevoir::GardePosition garde;
    CalculerStatistiquesDevoirParNumero(devoir);
}

// The date of an assessment; False when it does not exist.
bool DateDuDevoir(uint32_t devoir, TDateTime &date)
{
    TableDevoir::GardePosition garde;
    if (devoir == 0 || !TableDevoir::AllerA(devoir))
        return false;
    date = TableDevoir::Courant().Date;
    return true;
}

// The current pupil's mark for the current assessment, with its value.
bool NoteDuCourant(ValeurNote &valeur)
{
    // On False the output value is left as it was, so callers must test the answer before using
    // it.
    const uint32_t eleve = EleveCourant();
    if (eleve == 0 || !TableDevoir::Existe() || TableDevoir::Numero() == 0)
        return false;
    Table::GardePosition garde;
    if (!ChercherNoteDEleve(TableDevoir::Numero(), eleve))
        return false;
    valeur = Table::Courant().Valeur;
    return true;
}

// The current pupil's class at the current assessment's date, when the
// assessment lies in the period filter for it; 0 otherwise.
uint32_t ClasseDansPeriode()
{
    if (!TableDevoir::Existe() || TableDevoir::Numero() == 0)
        return 0;
    // The class is the one at the assessment's date: a pupil who has moved since is still judged
    // by his class of that day.
    uint32_t classe = ClasseDeLEleveALaDate(TableDevoir::Courant().Date);
    return classe != 0 && DevoirDansPeriode(&classe) ? classe : 0;
}

// The test runs only on a mark that exists and lies in the period. False therefore does not mean
// "has a mark of another kind": there may be no mark at all.
template <class Test> bool NoteTesteeDansPeriode(Test test)
{
    ValeurNote valeur = 0;
    return ClasseDansPeriode() != 0 && NoteDuCourant(valeur) && test(valeur);
}

// The local path of the grid: items applied in block order, the
// statistics of each assessment once at the end.
bool AppliquerTableauNotes(const std::vector<ItemTableauNotes> &items)
{
    GardePositionLigne gardeEleves(FichierEleve);
    TableDevoir::GardePosition gardeDevoirs;
    // A set, so an assessment named by thirty items has its statistics computed once.
    std::set<uint32_t> devoirs;
    bool applique = false;
    for (const ItemTableauNotes &item : items) {
        // The grid carries identifiers; they become local record numbers here, 0 when unknown.
        const uint32_t eleve = NumeroDeReference(FichierEleve, item.IdentifiantEleve);
        const uint32_t devoir = NumeroDeReference(FichierDevoir, item.IdentifiantDevoir);
        if (eleve == 0 || devoir == 0)
            continue;
        // Noted before the item is applied: the statistics are computed even if none of the
        // assessment's items changes anything.
        devoirs.insert(devoir);
        if (!ChercherNoteDEleve(devoir, eleve)) {
            // Deleting a mark that is not there does nothing: it makes no mark of -2.
            if (item.Valeur != NoteSansValeur && CreerNoteDEleve(item.Valeur, eleve, devoir, false))
                applique = true;
        } else if (item.Valeur == NoteSansValeur) {
            // A successful search has made the mark current, which is what deleting and modifying
            // work on. The false flag leaves the statistics to the final loop.
            if (SupprimerNoteDEleve(false))
                applique = true;
        } else if (ModifierValeurNoteDEleve(item.Valeur, false)) {
            applique = true;
        }
    }
    for (uint32_t devoir : devoirs)
        StatistiquesDe(devoir);
    // Also False when each item only repeats the value already stored, since
    // ModifierValeurNoteDEleve refuses an equal value.
    return applique;
}

} // namespace

// Fills the hooks through which the memberships count a pupil's marks before a move and delete
// them when he leaves a group.
void DescripteurNoteDEleve::Inscrire()
{
    CrochetsAppartenances.CompterNotesEntreDates = CompterNotesDeLEleveEntreDates;
    CrochetsAppartenances.SupprimerNotesDuGroupe = [](uint32_t eleve, uint32_t groupe, TDateTime debut,
                                                      TDateTime fin) {
        // The pupil's marks of the days taken, on assessments of the
        // group's services for the pupil's class at their dates.
        std::vector<uint32_t> notes;
        // The marks are chosen first and deleted after the loop, so none disappears while the
        // links are still being examined.
        for (uint32_t numero : NotesDeLEleve(eleve)) {
            Table::GardePosition garde;
            if (!Table::AllerA(numero))
                continue;
            const uint32_t devoir = Table::Courant().Devoir;
            TDateTime date = 0;
            // Both bounds are included; a mark whose assessment is not found is kept.
            if (!DateDuDevoir(devoir, date) || date < debut || date > fin)
                continue;
            const uint32_t classe = ClasseDeLEleveNumeroAUneDate(eleve, date);
            bool duGroupe = false;
            TableService::GardePosition gardeServices;
            // An assessment can be linked to several services; one that fits is enough, and
            // answering true ends the walk.
            TableRelationDevoirService::ParcourirNumeros(
                TableRelationDevoirService::NumerosCle(
                    TableRelationDevoirService::IndexDevoirService, 1,
                    [devoir](EnregistrementRelationDevoirService &l) { l.Devoir = devoir; }),
                [&] {
                    // Group and class must both match on the same service, so a service of the
                    // group for another class does not take the mark. Services marked as deleted
                    // do not count.
                    duGroupe = TableService::AllerA(TableRelationDevoirService::Courant().Service) &&
                               TableService::Courant().MarqueSuppression == 0 &&
                               TableService::Courant().Groupe == groupe && TableService::Courant().Classe == classe;
                    return duGroupe;
                });
            if (duGroupe)
                notes.push_back(numero);
        }
        Table::ParcourirNumeros(notes, [] {
            SupprimerNoteDEleve(true);
            return false;
        });
    };
}

// ---------------------------------------------------------------- commands

bool CreerNoteDEleve(ValeurNote valeur, uint32_t eleve, uint32_t devoir, bool statistiques)
{
    GardePositionLigne gardeEleves(FichierEleve);
    TableDevoir::GardePosition gardeDevoirs;
    // Tested before the arguments are built, so an unknown pupil or assessment sends no command.
    if (!EleveExistant(eleve) || !DevoirExistant(devoir))
        return false;
    E note;
    Table::Vider(note);
    note.Valeur = valeur;
    note.Eleve = eleve;
    note.Devoir = devoir;
    // The arguments carry the identifiers of the pupil and the assessment, not the record numbers
    // held in the note.
    std::string arguments = ArgumentsDeCreation(Table::Description, reinterpret_cast<const uint8_t *>(&note));
    // The flag is no field of the record, so it is written by hand after the 12 bytes taken from
    // it.
    arguments[OffsetDrapeauCreation] = statistiques ? 1 : 0;
    // Through the main server the flag travels in the arguments and no statistics are computed
    // here.
    const bool local = !ModificationsViaServeur();
    if (!Table::CommandeCreation(CM_CREER_NOTE_D_ELEVE, arguments, note))
        return false;
    if (local && statistiques) {
        // The calculation may move the current mark, and callers are promised the new one; its
        // number is kept to go back to it.
        const uint32_t nouvelle = Table::Numero();
        StatistiquesDe(devoir);
        Table::AllerA(nouvelle);
    }
    return true;
}

bool ModifierValeurNoteDEleve(ValeurNote valeur, bool statistiques)
{
    if (!AUnCourant() || Table::Courant().Valeur == valeur)
        return false;
    // Read before the command, while the current mark is known to be the one being changed.
    const uint32_t numero = Table::Numero(), devoir = Table::Courant().Devoir;
    std::string argument(TailleArgumentsValeur, '\0');
    // Low byte first: 0x0B32 with the flag set gives the bytes 32 0B 01 00.
    EcrireU16LE(argument.data(), valeur);
    argument[OffsetDrapeauValeur] = statistiques ? 1 : 0;
    const bool local = !ModificationsViaServeur();
    if (!Table::CommandeModification(CM_MODIFIER_VALEUR_NOTE_D_ELEVE, argument, [valeur](E &n) {
            n.Valeur = valeur;
            return true;
        }))
        return false;
    if (local && statistiques) {
        StatistiquesDe(devoir);
        Table::AllerA(numero);
    }
    return true;
}

bool SupprimerNoteDEleve(bool statistiques)
{
    if (!AUnCourant())
        return false;
    // Must be read before the deletion, after which the current row no longer tells which
    // assessment lost a mark.
    const uint32_t devoir = Table::Courant().Devoir;
    const bool local = !ModificationsViaServeur();
    if (!Table::CommandeSuppression(CM_SUPPRIMER_NOTE_D_ELEVE, std::string(1, statistiques ? '\x01' : '\x00')))
        return false;
    if (local && statistiques)
        StatistiquesDe(devoir);
    return true;
}

std::string ConstruireTableauNotesDEleve(const std::vector<ItemTableauNotes> &items)
{
    EcrivainOctets bloc;
    bloc.U32(static_cast<uint32_t>(items.size()));
    for (const ItemTableauNotes &item : items) {
        bloc.U16(item.Valeur);
        // The padding brings each item to 12 bytes, so a block of two items measures 4 + 24 = 28
        // bytes.
        bloc.Zeros(2);
        bloc.U32(item.IdentifiantEleve);
        bloc.U32(item.IdentifiantDevoir);
    }
    return bloc.Prendre();
}

bool LireTableauNotesDEleve(std::string_view bloc, std::vector<ItemTableauNotes> &items)
{
    // Emptied first, so a refused block never leaves items of an earlier call.
    items.clear();
    LecteurOctets lecteur(bloc);
    // The test below divides the bytes left instead of multiplying the count, since a count such
    // as 0xFFFFFFFF times 12 would wrap in 32 bits.
    const uint32_t nombre = lecteur.U32();
    // The count must match the bytes exactly: never trusted as it comes.
    if (!lecteur.Ok() || lecteur.Reste() % TailleItemTableauNotes != 0 ||
        lecteur.Reste() / TailleItemTableauNotes != nombre)
        return false;
    // Comes after the test because the count sizes the allocation: it is now bounded by the length
    // of the block.
    items.reserve(nombre);
    for (uint32_t i = 0; i < nombre; ++i) {
        ItemTableauNotes item;
        item.Valeur = lecteur.U16();
        lecteur.Sauter(2);
        item.IdentifiantEleve = lecteur.U32();
        item.IdentifiantDevoir = lecteur.U32();
        items.push_back(item);
    }
    return lecteur.Ok();
}

bool CreerModifierTableauNotesDEleve(std::string_view bloc)
{
    std::vector<ItemTableauNotes> items;
    if (!LireTableauNotesDEleve(bloc, items))
        return false;
    // The block is passed on byte for byte; the decoded items serve only the local path.
    return static_cast<bool>(ExecuterCommande(CM_CREERMODIFIER_TABLEAUNOTES_D_ELEVE, 0, bloc, false, nullptr, 0,
                                              [&items] { return AppliquerTableauNotes(items); }));
}

bool ChercherNoteDEleveParPosition(uint32_t position) { return Table::ChercherParNumero(position); }

bool ChercherNoteDEleve(uint32_t devoir, uint32_t eleve)
{
    // Zero is refused because marks with an unknown pupil or assessment hold 0 there, and a search
    // for 0 could find one of them.
    return devoir != 0 && eleve != 0 && Table::ChercherPar(Table::IndexDevoirEleve, [&](E &n) {
               n.Devoir = devoir;
               n.Eleve = eleve;
           });
}

// ---------------------------------------------------------------- walkers

bool ParcourirNotesDuDevoirNumero(uint32_t devoir, const RappelParcours &rappel)
{
    // Zero would gather the marks whose assessment is unknown.
    return devoir != 0 && Table::ParcourirNumeros(NotesDuDevoir(devoir), rappel);
}

bool ParcourirNotesDuDevoir(const RappelParcours &rappel)
{
    return TableDevoir::Existe() && ParcourirNotesDuDevoirNumero(TableDevoir::Numero(), rappel);
}

bool ParcourirNotesDeLEleveNumero(uint32_t eleve, const RappelParcours &rappel)
{
    return eleve != 0 && Table::ParcourirNumeros(NotesDeLEleve(eleve), rappel);
}

bool ParcourirNotesDeLEleve(const RappelParcours &rappel) { return ParcourirNotesDeLEleveNumero(EleveCourant(), rappel); }

bool ParcourirNotesDeLEleveEntreDates(const RappelParcours &rappel, TDateTime debut, TDateTime fin)
{
    if (fin == 0)
        return false;
    TableDevoir::GardePosition garde;
    return ParcourirNotesDeLEleve([&] {
        TDateTime date = 0;
        // The callback runs only for marks inside the dates; its answer then decides whether the
        // walk ends.
        return DateDuDevoir(Table::Courant().Devoir, date) && date >= debut && date <= fin && rappel();
    });
}

uint32_t CompterNotesDeLEleveEntreDates(uint32_t eleve, TDateTime debut, TDateTime fin)
{
    if (eleve == 0 || !Table::Existe())
        return 0;
    const std::vector<uint32_t> notes = NotesDeLEleve(eleve);
    // Must come before the loop, which would leave out marks whose assessment is not found.
    if (debut == 0 && fin >= FinToutesNotes)
        return static_cast<uint32_t>(notes.size());
    uint32_t nombre = 0;
    Table::ParcourirNumeros(notes, [&] {
        TDateTime date = 0;
        if (DateDuDevoir(Table::Courant().Devoir, date) && date >= debut && date <= fin)
            ++nombre;
        return false;
    });
    return nombre;
}

// ---------------------------------------------------------------- predicates

bool EleveANoteDevoir()
{
    ValeurNote valeur = 0;
    // The period is asked for without a class, so unlike the predicates below this one does not
    // require the pupil to have a class at that date.
    return DevoirDansPeriode(nullptr) && NoteDuCourant(valeur);
}

bool EleveANoteValideDevoir()
{
    return NoteTesteeDansPeriode([](ValeurNote v) { return EstNoteValide(v); });
}
bool EleveAbsentDevoir()
{
    return NoteTesteeDansPeriode([](ValeurNote v) { return v == NoteAbsent; });
}
bool EleveDispenseDevoir()
{
    return NoteTesteeDansPeriode([](ValeurNote v) { return v == NoteDispense; });
}
bool EleveNonNoteDevoir()
{
    return NoteTesteeDansPeriode([](ValeurNote v) { return v == NoteNonNotee; });
}
bool EleveInapteDevoir()
{
    return NoteTesteeDansPeriode([](ValeurNote v) { return v == NoteInapte; });
}
bool EleveNonRenduDevoir()
{
    return NoteTesteeDansPeriode([](ValeurNote v) { return v == NoteNonRendue; });
}

bool EleveANoteDevoirClasse(uint32_t classe)
{
    if (!TableDevoir::Existe() || TableDevoir::Numero() == 0)
        return false;
    uint32_t propre = ClasseDeLEleveALaDate(TableDevoir::Courant().Date);
    ValeurNote valeur = 0;
    // Class 0 accepts any class, but the pupil must still have one at that date, and the period is
    // tested for his own class.
    return propre != 0 && (classe == 0 || propre == classe) && DevoirDansPeriode(&propre) && NoteDuCourant(valeur);
}

bool NoteDEleveDeLaClasse(uint32_t classe)
{
    if (!AUnCourant() || classe == 0 || Eleves() == nullptr)
        return false;
    TDateTime date = 0;
    if (!DateDuDevoir(Table::Courant().Devoir, date))
        return false;
    GardePositionLigne garde(FichierEleve);
    // EleveDansClasseDates takes no pupil: it looks at the current one, hence the move to the
    // mark's pupil under a guard.
    return AllerAEnregistrement(Eleves(), Table::Courant().Eleve).Reussi && EleveDansClasseDates(classe, date);
}

void SupprimerNotesDuDevoirDeLaClasse(uint32_t devoir, uint32_t classe, bool statistiques)
{
    // Collected first, so that the class test never runs on a table that is losing marks.
    std::vector<uint32_t> notes;
    ParcourirNotesDuDevoirNumero(devoir, [&notes, classe] {
        if (NoteDEleveDeLaClasse(classe))
            notes.push_back(Table::Numero());
        return false;
    });
    Table::ParcourirNumeros(notes, [statistiques] {
        // With the flag set, the statistics follow each deletion: three marks deleted locally mean
        // three calculations.
        SupprimerNoteDEleve(statistiques);
        return false;
    });
}

// The callback holds a reference to the series, which must outlive it. It answers false so that a
// walk goes through all the marks.
RappelParcours AjouterNoteDEleveASerie(SerieNotes &serie)
{
    return [&serie] {
        AjouterNoteASerie(Table::Courant().Valeur, CoefficientUn, false, false, false, NoteVingt, false, serie);
        return false;
    };
}
