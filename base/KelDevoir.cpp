/*
 * Creates, changes, deletes, walks and counts assessments, which link rows tie to services and
 * periods, and marks tie to pupils. Each change is a command whose argument bytes describe it and
 * whose local part edits the tables, then runs the hooks in CrochetsDevoirs. Walks start at the
 * current service and go through its links, sub-services and attached services under one
 * FiltreDevoirs. Nearly everything works on the current rows of shared tables, so functions save
 * row numbers, guard positions and seek again after a call that may have moved them.
 */
#include "base/KelDevoir.h"

#include "base/KelNoteDEleve.h"
#include "base/KelPeriode.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationDevoirService.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelService.h"
#include "foundation/Horloge.h"
#include "foundation/Octets.h"
#include "link/NetClient.h"

#include <algorithm>
#include <set>

// Each hook may be empty and is tested before use. It is called with the assessment current, and
// the current service is put back afterwards.
CrochetsDevoirsBase CrochetsDevoirs;

namespace {

using Table = TableDevoir;
using E = EnregistrementDevoir;
using Lien = EnregistrementRelationDevoirService;

constexpr size_t TailleEnteteDevoir = 56;
// With its length byte the comment takes 21 bytes: from 21 to 41 in the creation header, clear of
// the link count at 44.
constexpr size_t CapaciteCommentaire = 20;

// Row number 0 means that no row is current.
bool AUnCourant() { return Table::Existe() && Table::Numero() != 0; }

bool ServiceExiste(uint32_t service)
{
    // The check moves to the service, so the guard gives the caller its own current service back.
    TableService::GardePosition garde;
    return service != 0 && TableService::AllerA(service);
}

StatistiquesDevoir StatistiquesDe(const E &devoir) { return {devoir.Moyenne, devoir.EcartHaut, devoir.EcartBas}; }

// The links of an assessment (index 2) / of a service (index 3).
std::vector<uint32_t> LiensDuDevoir(uint32_t devoir)
{
    // Only the first field of the key is filled and compared, hence the 1. The result is a list of
    // numbers, so callers can move in the table or delete links while going through it.
    return TableRelationDevoirService::NumerosCle(TableRelationDevoirService::IndexDevoirService, 1,
                                                  [devoir](Lien &l) { l.Devoir = devoir; });
}
std::vector<uint32_t> LiensDuService(uint32_t service)
{
    return TableRelationDevoirService::NumerosCle(TableRelationDevoirService::IndexServiceDevoir, 1,
                                                  [service](Lien &l) { l.Service = service; });
}

bool CreerDevoirAvec(CodeCommande code, const ValeursDevoir &valeurs, const std::vector<LienDevoir> &liens)
{
    // Service 0 or an unknown service is refused before any command goes out.
    if (!ServiceExiste(valeurs.Service))
        return false;
    E devoir;
    Table::Vider(devoir);
    devoir.Service = valeurs.Service;
    devoir.Date = valeurs.Date;
    devoir.Coefficient = valeurs.Coefficient;
    devoir.Verrouille = valeurs.Verrouille ? 1 : 0;
    devoir.Facultatif = valeurs.Facultatif ? 1 : 0;
    devoir.VarianteFacultatif = valeurs.VarianteFacultatif ? 1 : 0;
    EcrireChaineCourte(devoir.Commentaire, CapaciteCommentaire, valeurs.Commentaire);
    devoir.Bareme = valeurs.Bareme;
    devoir.RamenerSur20 = valeurs.RamenerSur20 ? 1 : 0;
    devoir.DernierOctet = 0;
    // Taken from the clock here; the creation date is not among the argument bytes.
    devoir.DateCreation = HorlogeCourante().Maintenant();
    // The 56-byte header, then 12 bytes for each link: two links give 56 + 24 = 80 bytes. Row
    // numbers are turned into identifiers on the way.
    EcrivainOctets arguments;
    arguments.Octets(EnteteCreationDevoir(valeurs, static_cast<uint32_t>(liens.size())));
    for (const LienDevoir &l : liens) {
        arguments.U32(IdentifiantDeReference(FichierService, l.Service));
        arguments.U32(IdentifiantDeReference(FichierPeriode, l.PeriodePrincipale));
        arguments.U32(IdentifiantDeReference(FichierPeriode, l.PeriodeSecondaire));
    }
    const bool local = !ModificationsViaServeur();
    if (!Table::CommandeCreation(code, arguments.Octets(), devoir))
        return false;
    // Through a server the work stops here: neither the links nor the hook are handled by this
    // call.
    if (!local)
        return true;
    // Kept because creating links and running the hook can move the current row. The links need
    // this number, so they come after the assessment.
    const uint32_t nouveau = Table::Numero();
    for (const LienDevoir &l : liens)
        CreerRelationDevoirService(nouveau, l.Service, l.PeriodePrincipale, l.PeriodeSecondaire);
    // CM_CREER_DEVOIR_SIMPLE does not run this hook.
    if (code == CM_CREER_DEVOIR && CrochetsDevoirs.DevoirCree && Table::AllerA(nouveau)) {
        TableService::GardePosition garde;
        CrochetsDevoirs.DevoirCree();
    }
    return Table::AllerA(nouveau);
}

// A setter of the current assessment whose argument is the value's bytes.
template <class Changer> bool Modifier(CodeCommande code, std::string_view argument, Changer changer)
{
    // A setter states its change twice, as bytes for the command and as an edit of the record; the
    // two must carry the same value.
    return Table::CommandeModification(code, argument, [&](E &d) {
        changer(d);
        return true;
    });
}

bool StatistiquesLocales(uint32_t numero)
{
    if (!Table::AllerA(numero))
        return false;
    // Copied before the marks are walked: the old figures and coefficient are still needed once
    // the current row may have moved.
    const E avant = Table::Courant();
    SerieNotes serie;
    InitialiserSerieNotes(serie);
    ParcourirNotesDuDevoirNumero(numero, AjouterNoteDEleveASerie(serie));
    StatistiquesDevoir nouvelles;
    nouvelles.Moyenne = CalculerMoyenneSerie(serie, false, CoefficientUn, CoefficientUn, ArrondiAucun, NoteVingt);
    // Uses the average just computed, so it cannot come before that line.
    CalculerEcartsMoyens(serie, nouvelles.EcartHaut, nouvelles.EcartBas, nouvelles.Moyenne, ArrondiAucun);
    // Released before the next return, so every path from here on has freed the series.
    LibererSerieNotes(serie);
    if (!Table::AllerA(numero))
        return false;
    const StatistiquesDevoir anciennes = StatistiquesDe(avant);
    // Unchanged figures send no command and run no hook, which keeps a recalculation without
    // effect silent.
    if (nouvelles.Moyenne != anciennes.Moyenne || nouvelles.EcartHaut != anciennes.EcartHaut ||
        nouvelles.EcartBas != anciennes.EcartBas) {
        // Starts from the record as it stands now and replaces the three figures only.
        E apres = Table::Courant();
        apres.Moyenne = nouvelles.Moyenne;
        apres.EcartHaut = nouvelles.EcartHaut;
        apres.EcartBas = nouvelles.EcartBas;
        if (!ModifierDevoir(apres))
            return false;
        if (CrochetsDevoirs.StatistiquesChangees && Table::AllerA(numero)) {
            TableService::GardePosition garde;
            CrochetsDevoirs.StatistiquesChangees(anciennes, nouvelles, avant.Coefficient);
        }
    }
    return Table::AllerA(numero);
}

bool SupprimerDevoirLocalement(uint32_t numero)
{
    if (!Table::AllerA(numero))
        return false;
    // Each link: the marks of the pupils of its class go, the statistics
    // follow, the link goes.
    for (uint32_t lien : LiensDuDevoir(numero)) {
        // The list was made before the loop, so a link that has gone since is skipped.
        if (!TableRelationDevoirService::AllerA(lien))
            continue;
        const uint32_t service = TableRelationDevoirService::Courant().Service;
        uint32_t classe = 0;
        {
            // The block ends the guard before marks are deleted. The class stays 0 when the
            // service cannot be reached, and the marks are then left to the last pass below.
            TableService::GardePosition garde;
            if (TableService::AllerA(service))
                classe = TableService::Courant().Classe;
        }
        if (classe != 0) {
            SupprimerNotesDuDevoirDeLaClasse(numero, classe, false);
            CalculerStatistiquesDevoirParNumero(numero);
        }
        // Deleting marks and recalculating can move the current link, so it is sought again before
        // being destroyed.
        if (TableRelationDevoirService::AllerA(lien))
            DetruireRelationDevoirService();
    }
    // Takes the marks the passes by class left behind, such as those of pupils reached by no link.
    const std::vector<uint32_t> notes = TableNoteDEleve::NumerosCle(
        TableNoteDEleve::IndexDevoirEleve, 1, [numero](EnregistrementNoteDEleve &n) { n.Devoir = numero; });
    TableNoteDEleve::ParcourirNumeros(notes, [] {
        SupprimerNoteDEleve(false);
        return false;
    });
    // The assessment goes last, as its links and marks refer to it by number.
    return Table::AllerA(numero) && DetruireDevoir();
}

// ------------------------------------------------------------ the walk of a service's assessments

struct Parcours {
    // Refers to the caller's callback and filter, so a Parcours must not outlive the call that
    // made it.
    const RappelParcours &Rappel;
    const FiltreDevoirs &Filtre;
    // Assessments already handed to the callback. One set serves the whole recursion, so an
    // assessment linked to several services comes up once.
    std::set<uint32_t> *Vus;
    // Last answer of the callback; true means it asked to stop.
    bool Resultat = false;
};

bool ProfesseurAccepte(const EnsembleEntiers *professeurs, uint32_t professeur)
{
    // No set, or an empty one, accepts every teacher.
    if (professeurs == nullptr || professeurs->Nombre == 0)
        return true;
    int32_t position = 0;
    return ChercherDansEnsemble(professeur, *professeurs, position);
}

bool PeriodeOuverte(uint32_t periode, uint32_t classe)
{
    // Period 0 stands for no period and counts as open, so a link without a secondary period
    // passes.
    return periode == 0 || ClotureRelationPeriodeClasse(periode, classe) == 0;
}

bool ParcourirDevoirsDe(uint32_t service, Parcours &p);

// Steps of a service with a class: its links, then its sub-services and
// the services attached to it.
bool ParcourirLiensDe(uint32_t service, const EnregistrementService &s, Parcours &p)
{
    const FiltreDevoirs &f = p.Filtre;
    // Skips the links of this service only; the caller still goes on to its sub-services and
    // attached services.
    if (!ProfesseurAccepte(f.Professeurs, s.Professeur))
        return false;
    for (uint32_t lien : LiensDuService(service)) {
        if (!TableRelationDevoirService::AllerA(lien))
            continue;
        // A copy, because the tests below can move the current link.
        const Lien l = TableRelationDevoirService::Courant();
        if (!Table::AllerA(l.Devoir))
            continue;
        // DevoirDansPeriode takes an address, so it gets a copy and the service's own class stays
        // as read.
        uint32_t classe = s.Classe;
        if (f.FiltrePeriode && !DevoirDansPeriode(&classe))
            continue;
        if (f.SaufClotures && (!PeriodeOuverte(l.PeriodePrincipale, s.Classe) || !PeriodeOuverte(l.PeriodeSecondaire, s.Classe)))
            continue;
        // Sought again after the period tests, which may have moved the current assessment.
        if (!Table::AllerA(l.Devoir) || Table::Courant().Exclusion != 0)
            continue;
        // Recorded only after the filters: an assessment refused through one link, say for a
        // closed period, can still be accepted through another.
        if (!f.GarderDoublons && !p.Vus->insert(l.Devoir).second)
            continue;
        // The callback can rely on the service, the link and the assessment all being current.
        if (!TableService::AllerA(service) || !TableRelationDevoirService::AllerA(lien) || !Table::AllerA(l.Devoir))
            continue;
        p.Resultat = p.Rappel();
        if (p.Resultat)
            return true;
    }
    return false;
}

bool ParcourirDevoirsDe(uint32_t service, Parcours &p)
{
    if (!TableService::AllerA(service))
        return false;
    // Copied, since walking the links moves the current service.
    const EnregistrementService s = TableService::Courant();
    // Continues from whichever service the walker has made current.
    auto suivant = [&p] { return ParcourirDevoirsDe(TableService::Numero(), p); };
    // A service without a class has only its sub-services walked, whatever AvecSousServices says;
    // its own links are not read.
    if (s.Classe == 0) {
        return ParcourirSousServices(suivant);
    }
    if (ParcourirLiensDe(service, s, p))
        return true;
    // Only a subject service branches out, so the descent ends at the others.
    if (s.ServiceMatiere != ServiceDeMatiere)
        return false;
    // The links' walk may have left another service current, and both walkers below start from the
    // current one.
    if (p.Filtre.AvecSousServices && TableService::AllerA(service) &&
        ParcourirSousServicesFiltre(suivant, false, FiltrePeriode))
        return true;
    return p.Filtre.AvecRattaches && TableService::AllerA(service) && ParcourirServicesRattaches(suivant);
}

// The assessments of the current service counted by a predicate on the current pupil and assessment.
template <class Predicat> uint32_t Compter(bool avecSousServices, bool avecRattaches, Predicat predicat,
                                          const EnsembleEntiers *professeurs = nullptr)
{
    // Fields not set here keep the defaults of FiltreDevoirs.
    FiltreDevoirs filtre;
    filtre.AvecSousServices = avecSousServices;
    filtre.AvecRattaches = avecRattaches;
    filtre.Professeurs = professeurs;
    uint32_t nombre = 0;
    // The callback answers false each time, so the walk reaches the end and the count is complete.
    ParcourirDevoirsService(
        [&] {
            if (predicat())
                ++nombre;
            return false;
        },
        filtre);
    return nombre;
}

} // namespace

void DescripteurDevoir::ApresConversion(EnregistrementDevoir &devoir, uint8_t mode)
{
    // Only a new record gets these starting values; in other modes both fields are left alone.
    if (mode == ConversionNouveau) {
        devoir.Selection1 = 1;
        devoir.Selection2 = 0;
    }
}

// ---------------------------------------------------------------- commands

std::string EnteteCreationDevoir(const ValeursDevoir &valeurs, uint32_t nombreLiens)
{
    // Fixed layout: numbers at fixed offsets, gaps left at zero. The count at 44 tells how many
    // 12-byte link blocks follow the 56 bytes.
    EcrivainOctets entete(TailleEnteteDevoir);
    entete.U32A(0, IdentifiantDeReference(FichierService, valeurs.Service));
    entete.F64A(8, valeurs.Date);
    entete.U16A(16, valeurs.Coefficient);
    entete.U8A(18, valeurs.Verrouille ? 1 : 0);
    entete.U8A(19, valeurs.Facultatif ? 1 : 0);
    entete.U8A(20, valeurs.VarianteFacultatif ? 1 : 0);
    entete.ChaineCourteA(21, valeurs.Commentaire, CapaciteCommentaire);
    entete.U32A(44, nombreLiens);
    entete.U16A(48, valeurs.Bareme);
    entete.U8A(50, valeurs.RamenerSur20 ? 1 : 0);
    return entete.Prendre();
}

bool CreerDevoir(const ValeursDevoir &valeurs, const std::vector<LienDevoir> &liens)
{
    return CreerDevoirAvec(CM_CREER_DEVOIR, valeurs, liens);
}

// Sends a link count of 0 and runs no DevoirCree hook.
bool CreerDevoirSimple(const ValeursDevoir &valeurs) { return CreerDevoirAvec(CM_CREER_DEVOIR_SIMPLE, valeurs, {}); }

bool ModifierDevoir(const EnregistrementDevoir &devoir)
{
    return Table::CommandeModificationComplete(CM_MODIFIER_DEVOIR, devoir);
}

bool ModifierServiceDevoir(uint32_t service)
{
    if (!ServiceExiste(service))
        return false;
    // The command carries the service's identifier while the record keeps its row number. Links
    // are not touched: they hold their own service.
    std::string argument(4, '\0');
    EcrireU32LE(argument.data(), IdentifiantDeReference(FichierService, service));
    return Modifier(CM_MODIFIER_NUMERO_SERVICE_DEVOIR, argument, [service](E &d) { d.Service = service; });
}

bool ModifierDateDevoir(TDateTime date)
{
    EcrivainOctets argument(8);
    argument.F64A(0, date);
    return Modifier(CM_MODIFIER_DATE_DEVOIR, argument.Octets(), [date](E &d) { d.Date = date; });
}

bool ModifierCoefficientDevoir(ValeurNote coefficient)
{
    if (!AUnCourant())
        return false;
    const uint32_t numero = Table::Numero();
    // The hook needs the old coefficient and statistics, which the change would otherwise
    // overwrite.
    const E avant = Table::Courant();
    const bool local = !ModificationsViaServeur();
    std::string argument(2, '\0');
    EcrireU16LE(argument.data(), coefficient);
    if (!Modifier(CM_MODIFIER_COEFFICIENT_DEVOIR, argument, [coefficient](E &d) { d.Coefficient = coefficient; }))
        return false;
    // Runs only for a change made here, and only if the value differs: setting 200 over 200 calls
    // nothing.
    if (local && avant.Coefficient != coefficient && CrochetsDevoirs.CoefficientChange && Table::AllerA(numero)) {
        TableService::GardePosition garde;
        CrochetsDevoirs.CoefficientChange(StatistiquesDe(avant), avant.Coefficient, coefficient);
    }
    // The change has succeeded by now, so the result does not depend on this return to the row.
    Table::AllerA(numero);
    return true;
}

bool ModifierCommentaireDevoir(std::string_view commentaire)
{
    // Length byte plus 20 characters. The same capacity cuts the argument and the record, so both
    // hold the same text.
    EcrivainOctets argument(CapaciteCommentaire + 1);
    argument.ChaineCourteA(0, commentaire, CapaciteCommentaire);
    return Modifier(CM_MODIFIER_COMMENTAIRE_DEVOIR, argument.Octets(), [&](E &d) {
        EcrireChaineCourte(d.Commentaire, CapaciteCommentaire, commentaire);
    });
}

bool ModifierVerrouillageDevoir(bool verrouille)
{
    // Built from a count and a character, so that false still gives one zero byte; a literal
    // "\x00" would give an empty text.
    const std::string argument(1, verrouille ? '\x01' : '\x00');
    return Modifier(CM_MODIFIER_VERROUILLAGE_DEVOIR, argument, [verrouille](E &d) { d.Verrouille = verrouille ? 1 : 0; });
}

bool ModifierFacultatifDevoir(bool facultatif, bool variante)
{
    // 0 not optional, 1 optional with the variant, 2 optional without it.
    const char code = !facultatif ? '\x00' : variante ? '\x01' : '\x02';
    return Modifier(CM_MODIFIER_FACULTATIF_DEVOIR, std::string(1, code), [&](E &d) {
        d.Facultatif = facultatif ? 1 : 0;
        d.VarianteFacultatif = variante ? 1 : 0;
    });
}

bool ModifierBaremeDevoir(ValeurNote bareme)
{
    std::string argument(2, '\0');
    EcrireU16LE(argument.data(), bareme);
    return Modifier(CM_MODIFIER_BAREME_DEVOIR, argument, [bareme](E &d) { d.Bareme = bareme; });
}

bool ModifierRamenerSur20Devoir(bool ramener)
{
    const std::string argument(1, ramener ? '\x01' : '\x00');
    return Modifier(CM_MODIFIER_RAMENER_SUR_20_DEVOIR, argument, [ramener](E &d) { d.RamenerSur20 = ramener ? 1 : 0; });
}

bool CalculerStatistiquesDevoir()
{
    if (!AUnCourant())
        return false;
    const uint32_t numero = Table::Numero();
    // The identifier alone designates the assessment, without arguments; the local part finds it
    // again by the row number saved above.
    return static_cast<bool>(ExecuterCommande(CM_CALCULER_MOYENNE_ET_ECART_TYPE_DEVOIR, Table::Courant().Identifiant,
                                              {}, false, nullptr, 0, [numero] { return StatistiquesLocales(numero); }));
}

// Removes the assessment's own row only. SupprimerDevoir is the one that clears links and marks
// first.
bool DetruireDevoir() { return Table::CommandeSuppression(CM_DETRUIRE_DEVOIR); }

bool SupprimerDevoir()
{
    if (!AUnCourant())
        return false;
    const uint32_t numero = Table::Numero();
    return static_cast<bool>(ExecuterCommande(CM_SUPPRIMER_DEVOIR, Table::Courant().Identifiant, {}, false, nullptr, 0,
                                              [numero] { return SupprimerDevoirLocalement(numero); }));
}

// Leaves the caller's position behind: the assessment given becomes current before it is deleted.
bool SupprimerDevoirParNumero(uint32_t devoir) { return devoir != 0 && Table::AllerA(devoir) && SupprimerDevoir(); }

bool CalculerStatistiquesDevoirParNumero(uint32_t devoir)
{
    return devoir != 0 && Table::AllerA(devoir) && CalculerStatistiquesDevoir();
}

// ---------------------------------------------------------------- lookups and walkers

uint32_t IdentifiantDevoirParNumero(uint32_t devoir) { return IdentifiantDeReference(FichierDevoir, devoir); }

uint32_t NumeroDevoirParIdentifiant(uint32_t identifiant) { return NumeroDeReference(FichierDevoir, identifiant); }

bool ParcourirDevoirsService(const RappelParcours &rappel, const FiltreDevoirs &filtre)
{
    if (!TableService::Existe() || TableService::Numero() == 0 || !Table::Existe())
        return false;
    std::set<uint32_t> vus;
    Parcours p{rappel, filtre, &vus};
    // The three guards undo every move made by the walk and by the callback, so the caller finds
    // its current rows again.
    TableService::GardePosition gardeServices;
    TableRelationDevoirService::GardePosition gardeLiens;
    Table::GardePosition gardeDevoirs;
    ParcourirDevoirsDe(TableService::Numero(), p);
    // True only when the callback stopped the walk; false when it ran to its end or met nothing.
    return p.Resultat;
}

bool ParcourirServicesDuDevoir(const RappelParcours &rappel)
{
    if (!AUnCourant())
        return false;
    TableService::GardePosition gardeServices;
    return TableRelationDevoirService::ParcourirNumeros(LiensDuDevoir(Table::Numero()), [&] {
        // A service that cannot be reached or is marked deleted gives false, so the walk passes on
        // without calling back.
        return TableService::AllerA(TableRelationDevoirService::Courant().Service) &&
               TableService::Courant().MarqueSuppression == 0 && rappel();
    });
}

bool ChercherServiceDuDevoir()
{
    if (!AUnCourant())
        return false;
    for (uint32_t lien : LiensDuDevoir(Table::Numero())) {
        // Only the link table is guarded: the service found stays current, and that is how it is
        // returned.
        TableRelationDevoirService::GardePosition garde;
        if (TableRelationDevoirService::AllerA(lien) &&
            TableService::AllerA(TableRelationDevoirService::Courant().Service) &&
            TableService::Courant().MarqueSuppression == 0)
            return true;
    }
    return false;
}

bool ServiceADesDevoirsPeriode()
{
    if (!TableService::Existe() || TableService::Numero() == 0 || !TablePeriode::Existe())
        return false;
    const uint32_t service = TableService::Numero(), periode = TablePeriode::Numero();
    {
        TableRelationDevoirService::GardePosition garde;
        using R = TableRelationDevoirService;
        // A link counts whether the period is its primary or its secondary one, which takes two
        // indexes and two seeks.
        if (R::ChercherPar(R::IndexServicePrincipale, [&](Lien &l) {
                l.Service = service;
                l.PeriodePrincipale = periode;
            }) ||
            R::ChercherPar(R::IndexServiceSecondaire, [&](Lien &l) {
                l.Service = service;
                l.PeriodeSecondaire = periode;
            }))
            return true;
    }
    // Asks the same question of the sub-services, each in turn as the current service; the guard
    // on the links has ended by then.
    return ParcourirSousServicesFiltre([] { return ServiceADesDevoirsPeriode(); }, false, FiltrePeriode);
}

uint8_t EtatVerrouillageDevoir(uint32_t devoir)
{
    Table::GardePosition garde;
    // An unknown assessment gives 0, the same value as one neither locked nor closed.
    if (!Table::AllerA(devoir))
        return 0;
    // Bit 1 is the assessment's own lock, bit 2 a closed period; a locked assessment in a closed
    // period gives 3.
    uint8_t etat = Table::Courant().Verrouille != 0 ? 1 : 0;
    for (uint32_t lien : LiensDuDevoir(devoir)) {
        TableRelationDevoirService::GardePosition gardeLien;
        if (!TableRelationDevoirService::AllerA(lien))
            continue;
        const Lien l = TableRelationDevoirService::Courant();
        // The secondary period is tested only when there is one. One closed link is enough, hence
        // the break.
        if (ClotureServicePeriode(l.PeriodePrincipale, l.Service) ||
            (l.PeriodeSecondaire != 0 && ClotureServicePeriode(l.PeriodeSecondaire, l.Service))) {
            etat |= 2;
            break;
        }
    }
    return etat;
}

bool DevoirModifiable(uint32_t devoir) { return EtatVerrouillageDevoir(devoir) == 0; }

bool DevoirConcerneClasseDeLEleve(uint32_t eleve, uint32_t devoir)
{
    TDateTime date = 0;
    {
        // The guard lasts for the reading of the date only.
        Table::GardePosition garde;
        if (!Table::AllerA(devoir))
            return false;
        date = Table::Courant().Date;
    }
    // The class on the day of the assessment decides, so a pupil who has since moved is judged by
    // the class of that day.
    const uint32_t classe = ClasseDeLEleveNumeroAUneDate(eleve, date);
    if (classe == 0)
        return false;
    for (uint32_t lien : LiensDuDevoir(devoir)) {
        TableRelationDevoirService::GardePosition garde;
        // When this succeeds the matching service is left current, since only the link table is
        // guarded.
        if (TableRelationDevoirService::AllerA(lien) &&
            TableService::AllerA(TableRelationDevoirService::Courant().Service) &&
            TableService::Courant().MarqueSuppression == 0 && TableService::Courant().Classe == classe)
            return true;
    }
    return false;
}

void ModifierPeriodesRelationsDevoirService(uint32_t devoir, const std::vector<LienDevoir> &liens)
{
    TableRelationDevoirService::GardePosition garde;
    using R = TableRelationDevoirService;
    for (const LienDevoir &l : liens) {
        auto trouver = [&] {
            return R::ChercherPar(R::IndexDevoirService, [&](Lien &c) {
                c.Devoir = devoir;
                c.Service = l.Service;
            });
        };
        // A service without a link to this assessment is skipped; no link is made for it.
        if (!trouver())
            continue;
        ModifierPeriodePrincipaleRelationDevoirService(l.PeriodePrincipale);
        // Changing the primary period can move the current link, so it is sought again by
        // assessment and service, a key the change leaves alone.
        if (trouver())
            ModifierPeriodeSecondaireRelationDevoirService(l.PeriodeSecondaire);
    }
}

bool ParcourirDevoirsProfesseur(const RappelParcours &rappel, bool garderDoublons)
{
    FiltreDevoirs filtre;
    filtre.GarderDoublons = garderDoublons;
    // Each service's walk starts its own record of assessments seen, so one shared by two of the
    // teacher's services can come up twice even without garderDoublons.
    return ParcourirServicesDuProfesseur([&] { return ParcourirDevoirsService(rappel, filtre); });
}

bool ParcourirDevoirsMatiere(uint32_t matiere, const RappelParcours &rappel)
{
    // Gathered in full before the first callback: the set removes repeats across services and
    // gives the numbers in ascending order, and the callback runs outside the service walks.
    std::set<uint32_t> devoirs;
    ParcourirServicesDeLaMatiereNumero(matiere, [&devoirs] {
        ParcourirDevoirsService(
            [&devoirs] {
                devoirs.insert(Table::Numero());
                return false;
            },
            FiltreDevoirs{});
        return false;
    });
    return Table::ParcourirNumeros(std::vector<uint32_t>(devoirs.begin(), devoirs.end()), rappel);
}

// ---------------------------------------------------------------- counts for the current pupil

uint32_t CompterDevoirsServiceCritere1(bool avecSousServices, bool avecRattaches)
{
    return Compter(avecSousServices, avecRattaches, EleveANoteValideDevoir);
}
uint32_t CompterDevoirsServiceCritere2(bool avecSousServices, bool avecRattaches)
{
    return Compter(avecSousServices, avecRattaches, EleveAbsentDevoir);
}
uint32_t CompterDevoirsServiceCritere3(bool avecSousServices, bool avecRattaches)
{
    return Compter(avecSousServices, avecRattaches, EleveDispenseDevoir);
}
uint32_t CompterDevoirsServiceCritere4(bool avecSousServices, bool avecRattaches)
{
    return Compter(avecSousServices, avecRattaches, EleveInapteDevoir);
}
uint32_t CompterDevoirsServiceCritere5(bool avecSousServices, bool avecRattaches)
{
    return Compter(avecSousServices, avecRattaches, EleveNonRenduDevoir);
}
uint32_t CompterDevoirsServiceCritere6(bool avecSousServices, bool avecRattaches)
{
    return Compter(avecSousServices, avecRattaches, EleveNonNoteDevoir);
}
uint32_t CompterDevoirsServiceCritere7(bool avecSousServices, bool avecRattaches, const EnsembleEntiers *professeurs,
                                       uint32_t classe)
{
    // The set of teachers is applied by the walk, service by service; the class goes with the
    // predicate.
    return Compter(avecSousServices, avecRattaches, [classe] { return EleveANoteDevoirClasse(classe); }, professeurs);
}

uint32_t CompterDevoirsServicePeriodes(bool avecSousServices, bool avecRattaches, const EnsembleEntiers *professeurs)
{
    // Needed here although the walk makes the same check, because the class is read from the
    // current service first.
    if (!TableService::Existe() || TableService::Numero() == 0)
        return 0;
    const uint32_t classe = TableService::Courant().Classe;
    return Compter(
        avecSousServices, avecRattaches,
        [classe] {
            // A fresh copy for each assessment, so whatever is written through the address cannot
            // reach the next test.
            uint32_t c = classe;
            return DevoirDansPeriode(&c);
        },
        professeurs);
}
