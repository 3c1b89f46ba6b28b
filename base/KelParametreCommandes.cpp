/*
 * Changes the base parameters and base-wide options one command at a time, either here or through
 * the main server. A setter drops a value it can't take, and in most cases one that is already
 * held, then packs its arguments into a byte block and hands both to Executer, which sends the
 * request or applies the change and marks the base modified. The ExecuterRequete functions go the
 * other way: they unpack a pushed block and call the same setter with local = true, so a pushed
 * change is applied without being sent on again. Block layouts are therefore shared by a setter
 * and its handler and have to change together. The state written is that of the current base, plus
 * the process-wide options, default service settings and first weekday.
 */
#include "base/KelParametreCommandes.h"

#include "base/EnTeteBase.h"
#include "base/EntityTable.h"
#include "foundation/Journal.h"
#include "foundation/Messages.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "foundation/Utilisateurs.h"
#include "foundation/Utilitaires.h"
#include "link/NetClient.h"
#include "link/NetModif.h"

#include <algorithm>
#include <cstring>

namespace {

// Sizes of the argument blocks.
constexpr size_t TailleDate = 8;
// Layout: the date in bytes 0 to 7, the index in byte 8, the rest filler.
constexpr size_t TailleTableauDate = 16;
constexpr size_t OffsetIndexTableauDate = 8;
// Layout: the u32 value in bytes 0 to 3, the index in byte 4, the rest filler.
constexpr size_t TailleChoixParNotation = 8;
constexpr size_t OffsetIndexChoixParNotation = 4;
constexpr size_t TailleEntierArguments = 4;
// Layout: array number in byte 0, slot as a u32 at 4, string[5] in bytes 8 to 13 (length byte and
// 5 characters), time of day at 16 to 23. The gaps keep the u32 and the double on their natural
// alignment.
constexpr size_t TailleLibelleHoraire = 24;
constexpr size_t OffsetPlaceLibelle = 4;
constexpr size_t OffsetTexteLibelle = 8;
constexpr size_t OffsetHeureLibelle = 16;
// Layout: array number in byte 0, slot as a u32 at 4, the flag in byte 8, the rest filler.
constexpr size_t TailleVisibleLibelle = 12;
constexpr size_t OffsetValeurVisible = 8;
constexpr size_t CapaciteLibelle = 5;
// The department travels in a string[30] at most, whatever room its field has in the establishment
// block; see CapaciteCommandeEtablissement.
constexpr size_t CapaciteDepartementCommande = 30;
// Capacities of the texts of the base parameters.
constexpr size_t CapaciteNomEtablissement = 255;
constexpr size_t CapaciteAnneeScolaire = 12;

// The common course once the value is known to change: the trace, then the
// request or the local change with the modified-base mark.
template <class Appliquer>
uint8_t Executer(CodeCommande code, uint32_t parametre, std::string_view arguments, bool local, Appliquer appliquer)
{
    // Opened before the choice of route, so it covers a request to the server as well as a local
    // change.
    GardeTraceCommande trace(code);
    // With local set the server is not even considered: this is what keeps the handlers of pushed
    // requests from echoing a change. On the server route appliquer is not called and the base is
    // not marked here; the result is what the request returned.
    if (!local && ModificationsViaServeur())
        return EnvoyerRequeteEtAttendre(code, parametre, arguments);
    // Lives until the return, so both the change and the mark are made under it.
    GardeModificationLocale modification;
    appliquer();
    MarquerBaseModifiee();
    return 1;
}

std::string BlocU32(uint32_t valeur)
{
    EcrivainOctets e;
    e.U32(valeur);
    return e.Prendre();
}

std::string BlocDate(TDateTime date)
{
    EcrivainOctets e;
    e.F64(date);
    return e.Prendre();
}

// Built from a count and a character, so the value 0 still gives a one-byte block instead of an
// empty string.
std::string BlocOctet(uint8_t valeur) { return std::string(1, static_cast<char>(valeur)); }

// The length is given explicitly because the tables hold zero bytes, which would end a C string
// early.
template <size_t N> std::string BlocTableau(const std::array<uint8_t, N> &octets)
{
    return std::string(reinterpret_cast<const char *>(octets.data()), N);
}

// Returns 0 without trace, request or mark when the date is already the one held. The comparison
// is exact, on the double itself. The field is taken by reference, so it must outlive the call;
// the callers pass fields of the current base's parameters.
uint8_t ModifierDate(CodeCommande code, TDateTime &champ, TDateTime date, bool local)
{
    if (champ == date)
        return 0;
    return Executer(code, 0, BlocDate(date), local, [&] { champ = date; });
}

// Unlike ModifierDate, makes no comparison with the present value: sending the same table twice
// traces, applies and marks the base modified twice.
template <size_t N>
uint8_t ModifierTableau(CodeCommande code, std::array<uint8_t, N> &champ, const std::array<uint8_t, N> &valeur,
                        bool local)
{
    return Executer(code, 0, BlocTableau(valeur), local, [&] { champ = valeur; });
}

// The text is cut before it is compared, so a text that differs from the stored one only beyond
// the capacity counts as unchanged. The block is a short string of fixed size, and the handlers
// ask for capacity + 1 bytes: the length byte, then the characters.
uint8_t ModifierTexte(CodeCommande code, std::string &champ, std::string_view texte, size_t capacite, bool local)
{
    const std::string coupe(texte.substr(0, capacite));
    if (champ == coupe)
        return 0;
    EcrivainOctets e;
    e.ChaineCourte(coupe, capacite);
    return Executer(code, 0, e.Octets(), local, [&] { champ = coupe; });
}

// The refusal of a pushed block or value: one journal line.
uint8_t Refuser(CodeCommande code, const char *raison)
{
    // The accented letter is written as the single byte E9, so the text does not depend on the
    // encoding of the source file. The constant 1 returned afterwards tells the dispatcher that
    // the command was recognised, even though nothing changed.
    Journaliser(std::string(NomCommande(code)) + " ignor\xE9 : " + raison);
    return 1;
}

// True means that the block is too short and that the refusal is already in the journal; the
// caller only has to leave. A longer block passes and its extra bytes are not read. For a date, 7
// bytes are refused, 8 or 20 are accepted.
bool BlocCourt(CodeCommande code, uint32_t taille, size_t attendu)
{
    if (taille >= attendu)
        return false;
    Refuser(code, ("bloc de " + std::to_string(taille) + " octets au lieu de " + std::to_string(attendu)).c_str());
    return true;
}

// Any number other than LibellesDebutHeure selects the end labels, so callers check the number
// first.
std::vector<EntreeLibelleHoraire> &TableauDeLibelles(uint8_t tableau)
{
    TypeParametresBase &p = ParametresCourants();
    return tableau == LibellesDebutHeure ? p.LibellesDebut : p.LibellesFin;
}

// The entry named by a slot-label command, or nullptr when the array or the
// slot does not exist.
EntreeLibelleHoraire *EntreeLibelle(uint8_t tableau, uint32_t place)
{
    if (tableau != LibellesDebutHeure && tableau != LibellesFinHeure)
        return nullptr;
    std::vector<EntreeLibelleHoraire> &entrees = TableauDeLibelles(tableau);
    // The bound is inclusive because the arrays hold one entry more than there are slots: with 20
    // slots per day, place 20 is valid and 21 is not. The second test is needed as well, since
    // ModifierGrille changes the number of slots without resizing the arrays, and they may also be
    // empty.
    if (place > ParametresCourants().Grille.PlacesParJour || place >= entrees.size())
        return nullptr;
    return &entrees[place];
}

std::string BlocVisible(uint8_t tableau, uint32_t place, uint8_t valeur)
{
    EcrivainOctets e(TailleVisibleLibelle);
    e.U8A(0, tableau);
    e.U32A(OffsetPlaceLibelle, place);
    e.U8A(OffsetValeurVisible, valeur);
    return e.Prendre();
}

// One body for the screen and the print flag; the pointer to member tells which of the two bytes
// is compared and written.
uint8_t ModifierVisible(CodeCommande code, uint8_t tableau, uint32_t place, uint8_t valeur, bool local,
                        uint8_t EntreeLibelleHoraire::*champ)
{
    EntreeLibelleHoraire *entree = EntreeLibelle(tableau, place);
    if (entree == nullptr || (*entree).*champ == valeur)
        return 0;
    return Executer(code, 0, BlocVisible(tableau, place, valeur), local, [&] {
        // Looked up afresh at the moment of the change, so no pointer into the vector is held
        // across Executer.
        if (EntreeLibelleHoraire *e = EntreeLibelle(tableau, place))
            (*e).*champ = valeur;
    });
}

// Gives a reference to the live field of the current base, which ModifierGrille uses both to
// compare and to assign.
uint32_t &ChampDeGrille(ChampGrille champ)
{
    TypeGrilleHoraire &g = ParametresCourants().Grille;
    switch (champ) {
    case ChampGrille::MinutesParPlace:
        return g.MinutesParPlace;
    case ChampGrille::PlacesParHeure:
        return g.PlacesParHeure;
    case ChampGrille::HeuresParJour:
        return g.HeuresParJour;
    case ChampGrille::PlacesParJour:
        return g.PlacesParJour;
    case ChampGrille::JoursParSemaine:
        return g.JoursParSemaine;
    case ChampGrille::PlacesParSemaine:
        return g.PlacesParSemaine;
    case ChampGrille::PlacesParSemaineComplete:
        return g.PlacesParSemaineComplete;
    case ChampGrille::PlaceDemiJournee:
        // The half-day slot is returned after the switch, so that the function returns on every
        // path. A value outside the enumeration would end there too, which is why ModifierGrille
        // checks the rank beforehand.
        break;
    }
    return g.PlaceDemiJournee;
}

// The position in this table is the numeric value of ChampGrille: ModifierGrille indexes it by
// field and ExecuterRequeteGrille casts the position found back to a field. Reordering either one
// alone would write values into the wrong field.
constexpr CodeCommande CodesGrille[] = {
    CM_MODIFIER_MINUTESPARPLACE,  CM_MODIFIER_PLACESPARHEURE,   CM_MODIFIER_HEURESPARJOUR,
    CM_MODIFIER_PLACESPARJOUR,    CM_MODIFIER_JOURSPARSEMAINE,  CM_MODIFIER_PLACESPARSEMAINE,
    CM_MODIFIER_PLACESPARSEMAINECOMPLETE, CM_MODIFIER_PLACEDEMIJOURNEE,
};

// The grid values that others divide by: never 0.
bool DiviseurDeGrille(ChampGrille champ)
{
    // The other four fields may be 0; the days and the slots per week even start at 0 in the
    // default grid.
    return champ == ChampGrille::MinutesParPlace || champ == ChampGrille::PlacesParHeure ||
           champ == ChampGrille::HeuresParJour || champ == ChampGrille::PlacesParJour;
}

// Ties a command to the option byte it sets, as a pointer to member applied to OptionsBase.
struct OptionOctet {
    CodeCommande Code;
    uint8_t TypeOptionsBase::*Champ;
};
// A row here is enough to serve a byte option both ways, from ModifierOptionOctet and from
// ExecuterRequeteOptions. CM_MODIFIER_GELEPARAMETREGRILLE has no row: its pushed form is handled
// with the base parameters, and ModifierOptionOctet names it separately.
constexpr OptionOctet OptionsOctets[] = {
    {CM_MODIFIER_GENRELUMAVOPARDEFAUT, &TypeOptionsBase::GenreLumavoParDefaut},
    {CM_MODIFIER_AFFICHERMOYENNEGENERALE, &TypeOptionsBase::AfficherMoyenneGenerale},
    {CM_MODIFIER_IMPMOYENNEGENERALE, &TypeOptionsBase::ImpMoyenneGenerale},
    {CM_MODIFIER_BREVETMOYENNE, &TypeOptionsBase::BrevetMoyenne},
    {CM_MODIFIER_BREVETAPP, &TypeOptionsBase::BrevetApp},
    {CM_MODIFIER_DJBRUTEBULLETIN, &TypeOptionsBase::DjBruteBulletin},
    {CM_MODIFIER_ARRONDIGENERALBREVET, &TypeOptionsBase::ArrondiGeneralBrevet},
    {CM_MODIFIER_NOMFICHIERDOS, &TypeOptionsBase::NomFichierDos},
    {CM_MODIFIER_ACTIVITE_FILIERE, &TypeOptionsBase::ActiviteFiliere},
    {CM_MODIFIER_OPTION_COMPRESSION_FICHIER_DE_NOTES, &TypeOptionsBase::CompressionFichierDeNotes},
    {CM_MODIFIER_REGLEMENT_ABSENCE_AUTO, &TypeOptionsBase::ReglementAbsenceAuto},
    {CM_MODIFIER_AFFICHER_RESULTAT_REGROUPEMENT, &TypeOptionsBase::AfficherResultatRegroupement},
    {CM_MODIFIER_SAISIE_ABSENCE_PROF, &TypeOptionsBase::SaisieAbsenceProf},
};

// The nullptr for an unknown code also serves as a test: ExecuterRequeteOptions uses it to learn
// whether the command is a byte option at all.
const OptionOctet *OptionOctetDe(CodeCommande code)
{
    for (const OptionOctet &option : OptionsOctets)
        if (option.Code == code)
            return &option;
    return nullptr;
}

// Same role as OptionOctetDe for the options held on four bytes: the field to write, or nullptr
// when the code is not one of them.
uint32_t *OptionEntierDe(CodeCommande code)
{
    if (code == CM_MODIFIER_ECARTLUMAVOHAUT)
        return &OptionsBase.EcartLumavoHaut;
    if (code == CM_MODIFIER_ECARTLUMAVOBAS)
        return &OptionsBase.EcartLumavoBas;
    return nullptr;
}

struct CommandeEtablissement {
    CodeCommande Code;
    ChampEtablissementBase Champ;
};
// Read in both directions: ModifierInfosEtablissement looks for the field to find the code,
// ExecuterRequeteEtablissement looks for the code to find the field. A field without a row can't
// be changed by command.
constexpr CommandeEtablissement CommandesEtablissement[] = {
    {CM_MODIFIER_NOMINFOSETABLISSEMENT, ChampEtablissementBase::Nom},
    {CM_MODIFIER_ADRESSEETABLISSEMENT, ChampEtablissementBase::Adresse},
    {CM_MODIFIER_CPETABLISSEMENT, ChampEtablissementBase::CodePostal},
    {CM_MODIFIER_VILLEETABLISSEMENT, ChampEtablissementBase::Ville},
    {CM_MODIFIER_ACADEMIEETABLISSEMENT, ChampEtablissementBase::Academie},
    {CM_MODIFIER_DEPARTEMENTETABLISSEMENT, ChampEtablissementBase::Departement},
    {CM_MODIFIER_TELSECRETARIAT, ChampEtablissementBase::TelSecretariat},
    {CM_MODIFIER_TELSCOLARITE, ChampEtablissementBase::TelScolarite},
    {CM_MODIFIER_FAXETABLISSEMENT, ChampEtablissementBase::Fax},
    {CM_MODIFIER_NUMEROETABLISSEMENT, ChampEtablissementBase::Numero},
    {CM_MODIFIER_EMAILETABLISSEMENT, ChampEtablissementBase::Email},
    {CM_MODIFIER_ADRESSE_HTTP_ETABLISSEMENT, ChampEtablissementBase::AdresseHttp},
};

// The capacity a command carries for a field of the establishment block.
size_t CapaciteCommandeEtablissement(ChampEtablissementBase champ)
{
    // Used by the setter to size the block and by the handler to check it, so both agree on the
    // length. For the department it is the smaller of the field's own capacity and 30.
    const size_t capacite = PlaceDuChampEtablissement(champ).Capacite;
    return champ == ChampEtablissementBase::Departement ? std::min(capacite, CapaciteDepartementCommande) : capacite;
}

struct CommandeModele {
    CodeCommande Code;
    uint32_t Ligne; // the templates' place
};
// The position is the value of ModeleMotifInconnu and also the index into ModelesMotifInconnu:
// letters for absences and lateness at 0 and 1, SMS for absences and lateness at 2 and 3. The
// handler also derives it from the command codes, so the three orders must stay the same.
constexpr CommandeModele CommandesModeles[] = {
    {CM_MODIFIER_LETTRE_TYPE_ABSENCE_DE_MOTIF_INCONNU, FichierLettreType},
    {CM_MODIFIER_LETTRE_TYPE_RETARD_DE_MOTIF_INCONNU, FichierLettreType},
    {CM_MODIFIER_SMSTYPE_ABSENCE_DE_MOTIF_INCONNU, FichierSMSType},
    {CM_MODIFIER_SMSTYPE_RETARD_DE_MOTIF_INCONNU, FichierSMSType},
};

// N is part of the command's format and has to be given by the caller, who first checks with
// BlocCourt that the block holds that many bytes.
template <size_t N> std::array<uint8_t, N> LireTableau(LecteurOctets &l)
{
    std::array<uint8_t, N> octets{};
    l.Octets(octets.data(), N);
    return octets;
}

} // namespace

// ---------------------------------------------------------------- base parameters

uint8_t ModifierPremiereDate(TDateTime date, bool local)
{
    // Moves the date alone. The week-aligned first date and the shift of pupils, absences and
    // lateness belong to ModifierPremiereDateComplete.
    return ModifierDate(CM_MODIFIER_PREMIEREDATE, ParametresCourants().PremiereDate, date, local);
}

uint8_t ModifierNomEtablissement(std::string_view nom, bool local)
{
    return ModifierTexte(CM_MODIFIER_NOMETABLISSEMENT, ParametresCourants().NomEtablissement, nom,
                         CapaciteNomEtablissement, local);
}

uint8_t ModifierDemiJournees(const std::array<uint8_t, 14> &demiJournees, bool local)
{
    // No comparison with the present half-days, so a repeated call with the same table goes
    // through the deletion of lessons again.
    return Executer(CM_MODIFIER_DJETABLISSEMENT, 0, BlocTableau(demiJournees), local, [&] {
        TypeParametresBase &p = ParametresCourants();
        p.DemiJournees = demiJournees;
        // Lessons are touched only while the option GeleParametreGrille is set and the lessons
        // unit has filled its hook; otherwise only the table changes.
        if (OptionsBase.GeleParametreGrille == 0 || !CrochetsParametres.SupprimerCoursDemiJournee)
            return;
        // The lessons of a closed half-day go; the main server, which made
        // or accepted the change, deletes its own: nothing is sent back.
        GardeModificationsLocales seulementIci;
        // Goes through every closed half-day of the open weekdays, not just those closed by this
        // change. Wednesday afternoon, for example, is day 2, half 1, hence byte 2 x 2 + 1 = 5.
        // Closed weekdays are skipped because the hook takes open ones only.
        for (size_t jour = 0; jour < p.JoursOuvres.size(); ++jour) {
            if (p.JoursOuvres[jour] == 0)
                continue;
            for (uint8_t demi = 0; demi < 2; ++demi)
                if (demiJournees[2 * jour + demi] == 0)
                    CrochetsParametres.SupprimerCoursDemiJournee(static_cast<uint32_t>(jour), demi);
        }
    });
}

uint8_t ModifierAnneeScolaire(std::string_view annee, bool local)
{
    return ModifierTexte(CM_MODIFIER_ANNEESCOLAIRE, ParametresCourants().AnneeScolaire, annee, CapaciteAnneeScolaire,
                         local);
}

uint8_t ModifierJoursOuvres(const std::array<uint8_t, 7> &jours, bool local)
{
    return ModifierTableau(CM_MODIFIER_JOURSOUVRES, ParametresCourants().JoursOuvres, jours, local);
}

uint8_t ModifierDateNotationDebut(TDateTime date, bool local)
{
    return ModifierDate(CM_MODIFIER_DATENOTATIONDEBUT, ParametresCourants().DateNotationDebut, date, local);
}

uint8_t ModifierDateNotationFin(TDateTime date, bool local)
{
    return ModifierDate(CM_MODIFIER_DATENOTATIONFIN, ParametresCourants().DateNotationFin, date, local);
}

uint8_t ModifierTableauDate(uint8_t index, TDateTime date, bool local)
{
    // The bound is tested first, since the comparison after it already reads the array at that
    // index.
    if (index >= NombreTableauDate || ParametresCourants().TableauDate[index] == date)
        return 0;
    EcrivainOctets e(TailleTableauDate);
    e.F64A(0, date);
    e.U8A(OffsetIndexTableauDate, index);
    return Executer(CM_MODIFIER_TABLEAUDATE, 0, e.Octets(), local,
                    [&] { ParametresCourants().TableauDate[index] = date; });
}

uint8_t ModifierChoixParNotation(uint8_t index, uint32_t valeur, bool local)
{
    // As in ModifierTableauDate, the bound has to come before the comparison that reads the entry.
    if (index >= NombreChoixParNotation || ParametresCourants().ChoixParNotation[index] == valeur)
        return 0;
    EcrivainOctets e(TailleChoixParNotation);
    e.U32A(0, valeur);
    e.U8A(OffsetIndexChoixParNotation, index);
    return Executer(CM_MODIFIER_CHOIXPARNOTATION, 0, e.Octets(), local,
                    [&] { ParametresCourants().ChoixParNotation[index] = valeur; });
}

uint8_t ModifierGeleParametreGrille(uint8_t valeur, bool local)
{
    // The shared byte-option setter recognises this code by name, not through its table.
    return ModifierOptionOctet(CM_MODIFIER_GELEPARAMETREGRILLE, valeur, local);
}

uint8_t ModifierPremierJourDeLaSemaine(uint32_t jour, bool local)
{
    // One value for the whole program, not one per base. The aligned first dates in
    // DebutPremiereSemaine are not recomputed here; CalerPremierJourSemaine does that.
    if (PremierJourDeLaSemaine == jour)
        return 0;
    return Executer(CM_MODIFIER_PREMIERJOURDELASEMAINE, 0, BlocU32(jour), local,
                    [&] { PremierJourDeLaSemaine = jour; });
}

uint8_t ModifierDateFinSuspensionImport(TDateTime date, bool local)
{
    return ModifierDate(CM_MODIFIER_DATEFINSUSPENSIONIMPORT, ParametresCourants().SuspensionImport.DateFin, date,
                        local);
}

uint8_t ModifierCreneauxSuspensionImport(uint32_t demiJournee, const CreneauSuspensionImport &creneau, bool local)
{
    // The half-day is numbered from 1, so that 1 is subtracted to index the two windows; any other
    // number would fall outside the array.
    if (demiJournee != SuspensionMatin && demiJournee != SuspensionApresMidi)
        return 0;
    const CreneauSuspensionImport &actuel = ParametresCourants().SuspensionImport.Creneaux[demiJournee - 1];
    // The filler bytes are left out of the comparison: a window that differs only there counts as
    // unchanged and its filler is not stored.
    if (actuel.Actif == creneau.Actif && actuel.Debut == creneau.Debut && actuel.Fin == creneau.Fin)
        return 0;
    // Written field by field: 1 + 7 + 8 + 8 = 24 bytes, the size the handler checks and the order
    // in which it reads. The half-day is not in the block; it travels as the request's parameter.
    EcrivainOctets e;
    e.U8(creneau.Actif);
    e.Octets(creneau.Remplissage.data(), creneau.Remplissage.size());
    e.F64(creneau.Debut);
    e.F64(creneau.Fin);
    return Executer(CM_MODIFIER_CRENEAUXSUSPENSIONIMPORT, demiJournee, e.Octets(), local,
                    [&] { ParametresCourants().SuspensionImport.Creneaux[demiJournee - 1] = creneau; });
}

uint8_t ModifierModeleMotifInconnu(ModeleMotifInconnu modele, uint32_t numero, bool local)
{
    if (modele >= std::size(CommandesModeles))
        return 0;
    const CommandeModele &commande = CommandesModeles[modele];
    // The caller gives a record number, but what is compared, sent and stored is the template's
    // identifier. The handler turns the received identifier back into a number before calling
    // here, so the conversion is made with the receiving base's own table.
    const uint32_t identifiant = IdentifiantDeReference(commande.Ligne, numero);
    if (ParametresCourants().ModelesMotifInconnu[modele] == identifiant)
        return 0;
    return Executer(commande.Code, 0, BlocU32(identifiant), local,
                    [&] { ParametresCourants().ModelesMotifInconnu[modele] = identifiant; });
}

uint8_t ModifierJoursRepas(const std::array<uint8_t, 7> &jours, bool local)
{
    return ModifierTableau(CM_MODIFIER_JOURSREPAS, ParametresCourants().JoursRepas, jours, local);
}

// ---------------------------------------------------------------- establishment block

uint8_t ModifierInfosEtablissement(ChampEtablissementBase champ, std::string_view texte, bool local)
{
    // A field missing from the table leaves the pointer null and the call returns 0.
    const CommandeEtablissement *commande = nullptr;
    for (const CommandeEtablissement &c : CommandesEtablissement)
        if (c.Champ == champ)
            commande = &c;
    if (commande == nullptr)
        return 0;
    const size_t capacite = CapaciteCommandeEtablissement(champ);
    // Cut to what the command can carry, not to what the field can hold, so that a local change
    // and one made through the server store the same text.
    const std::string coupe(texte.substr(0, capacite));
    if (ChampEtablissement(ParametresCourants(), champ) == coupe)
        return 0;
    EcrivainOctets e;
    e.ChaineCourte(coupe, capacite);
    return Executer(commande->Code, 0, e.Octets(), local,
                    [&] { DefinirChampEtablissement(ParametresCourants(), champ, coupe); });
}

// ---------------------------------------------------------------- slot labels

uint8_t ModifierLibellesHeure(TableauLibelles tableau, const std::vector<EntreeLibelleHoraire> &entrees,
                              uint32_t ancienneTaille, bool local)
{
    if (tableau != LibellesDebutHeure && tableau != LibellesFinHeure)
        return 0;
    // Read once and also used by the local change below, so the array is sized with the count that
    // was checked.
    const uint32_t places = ParametresCourants().Grille.PlacesParJour;
    if (places > PlacesParJourMaximum)
        return 0;
    const CodeCommande code =
        tableau == LibellesDebutHeure ? CM_MODIFIER_LIBELLESHEUREDEBUT : CM_MODIFIER_LIBELLESHEUREFIN;
    // The block has a fixed size whatever the number of labels: the entries, then the former size
    // as a u32, then zeros up to TailleBlocLibelles. The entries and the u32 must fit in that
    // size, as the padding length is an unsigned subtraction. The former size is only carried; the
    // local change does not use it.
    EcrivainOctets e;
    EcrireLibellesHoraires(e, entrees, EntreesBlocLibelles);
    e.U32(ancienneTaille);
    e.Zeros(TailleBlocLibelles - e.Taille());
    const uint8_t resultat = Executer(code, 0, e.Octets(), local, [&] {
        std::vector<EntreeLibelleHoraire> &cible = TableauDeLibelles(tableau);
        // The array is rebuilt to slots per day + 1 entries: missing ones stay zeroed, surplus
        // ones are dropped. With 20 slots and 15 entries given, 21 are created and the last 6 are
        // zero. Since the old content is cleared before the copy, entrees must not be the target
        // array itself.
        cible.assign(static_cast<size_t>(places) + 1, EntreeLibelleHoraire{});
        std::copy_n(entrees.begin(), std::min(entrees.size(), cible.size()), cible.begin());
    });
    // Only the start labels trigger the message, so replacing both arrays gives one message, not
    // two. A call without local sends none, whichever route Executer took.
    if (local && tableau == LibellesDebutHeure && CodeUtilisateurConnecte != "SPR")
    {
        DemandeMessage message;
        message.Texte = Traduire("KelParametreGrilleChangee");
        EnvoyerMessage(message);
    }
    return resultat;
}

uint8_t ModifierHoraireLibelleHeure(uint8_t tableau, uint32_t place, std::string_view libelle, TDateTime heure,
                                    bool local)
{
    // Checked before anything is sent, so a place unknown to this base never reaches the server.
    if (EntreeLibelle(tableau, place) == nullptr)
        return 0;
    // "08h30" fills the 5 characters exactly; anything longer loses its end. The label and the
    // time are stored as given, without deriving one from the other.
    const std::string coupe(libelle.substr(0, CapaciteLibelle));
    EcrivainOctets e(TailleLibelleHoraire);
    e.U8A(0, tableau);
    e.U32A(OffsetPlaceLibelle, place);
    e.ChaineCourteA(OffsetTexteLibelle, coupe, CapaciteLibelle);
    e.F64A(OffsetHeureLibelle, heure);
    return Executer(CM_MODIFIER_HORAIRELIBELLEHEURE, 0, e.Octets(), local, [&] {
        if (EntreeLibelleHoraire *entree = EntreeLibelle(tableau, place)) {
            EcrireChaineCourte(entree->Libelle, CapaciteLibelle, coupe);
            entree->Heure = heure;
        }
    });
}

uint8_t ModifierVisibleEcranLibelleHeure(uint8_t tableau, uint32_t place, uint8_t valeur, bool local)
{
    return ModifierVisible(CM_MODIFIER_VISIBLEECRANLIBELLEHEURE, tableau, place, valeur, local,
                           &EntreeLibelleHoraire::AfficheEcran);
}

uint8_t ModifierVisibleImpressionLibelleHeure(uint8_t tableau, uint32_t place, uint8_t valeur, bool local)
{
    return ModifierVisible(CM_MODIFIER_VISIBLEIMPRESSIONLIBELLEHEURE, tableau, place, valeur, local,
                           &EntreeLibelleHoraire::AfficheImpression);
}

// ---------------------------------------------------------------- time grid

uint8_t ModifierGrille(ChampGrille champ, uint32_t valeur, bool local)
{
    // Sets one value and leaves the values tied to it alone: a new number of slots per day changes
    // neither the slots per week nor the label arrays. A caller changing the grid has to send each
    // of them.
    const size_t rang = static_cast<size_t>(champ);
    if (rang >= std::size(CodesGrille))
        return 0;
    // Returned as 0 without a journal line; the handler of pushed requests makes the same two
    // checks beforehand in order to log the refusal.
    if (valeur == 0 && DiviseurDeGrille(champ))
        return 0;
    if (champ == ChampGrille::PlacesParJour && valeur > PlacesParJourMaximum)
        return 0;
    if (ChampDeGrille(champ) == valeur)
        return 0;
    return Executer(CodesGrille[rang], 0, BlocU32(valeur), local, [&] { ChampDeGrille(champ) = valeur; });
}

uint8_t ModifierTablePeriode(const std::array<uint8_t, 52> &table, bool local)
{
    return ModifierTableau(CM_MODIFIER_TABLEPERIODE, ParametresCourants().Grille.TablePeriode, table, local);
}

// ---------------------------------------------------------------- options

uint8_t ModifierOptionOctet(CodeCommande code, uint8_t valeur, bool local)
{
    uint8_t *champ = nullptr;
    if (code == CM_MODIFIER_GELEPARAMETREGRILLE)
        champ = &OptionsBase.GeleParametreGrille;
    else if (const OptionOctet *option = OptionOctetDe(code))
        champ = &(OptionsBase.*(option->Champ));
    // An unknown code and an unchanged value both give 0, so the result alone does not tell them
    // apart.
    if (champ == nullptr || *champ == valeur)
        return 0;
    const uint8_t resultat = Executer(code, 0, BlocOctet(valeur), local, [&] { *champ = valeur; });
    // Called after Executer whichever route it took, and whatever result it returned; an unchanged
    // value has already left above.
    if (code == CM_MODIFIER_ACTIVITE_FILIERE && CrochetsParametres.ActiviteFiliereModifiee)
        CrochetsParametres.ActiviteFiliereModifiee();
    return resultat;
}

uint8_t ModifierOptionEntier(CodeCommande code, uint32_t valeur, bool local)
{
    uint32_t *champ = OptionEntierDe(code);
    if (champ == nullptr || *champ == valeur)
        return 0;
    return Executer(code, 0, BlocU32(valeur), local, [&] { *champ = valeur; });
}

uint8_t ModifierParamImpBulletin(const std::array<uint8_t, 19> &valeur, bool local)
{
    return ModifierTableau(CM_MODIFIER_PARAM_IMP_BULLETIN, OptionsBase.ParamImpBulletin, valeur, local);
}

uint8_t ModifierParamServiceParDefaut(const std::array<uint8_t, 9> &valeur, bool local)
{
    return ModifierTableau(CM_MODIFIER_PARAM_SERVICE_PAR_DEFAUT, ParametresServiceParDefaut, valeur, local);
}

uint8_t ModifierParametreReleve(const std::array<uint8_t, 6> &valeur, bool local)
{
    return ModifierTableau(CM_MODIFIER_PARAMETRE_RELEVE, OptionsBase.ParametreReleve, valeur, local);
}

// ---------------------------------------------------------------- pushed requests

uint8_t ExecuterRequeteParametres(CodeCommande code, uint32_t parametre, const uint8_t *bloc, uint32_t taille)
{
    // An absent block is treated as an empty one, whatever length came with it, so BlocCourt
    // refuses it and nothing is read through the null pointer.
    if (bloc == nullptr)
        taille = 0;
    LecteurOctets l(bloc, taille);
    // Returns 1 for a command of this group, be it applied, refused or without effect, and 0 for a
    // foreign code, which lets the caller try another group. The setters' own results are
    // therefore not passed on.
    switch (code) {
    case CM_MODIFIER_PREMIEREDATE:
    case CM_MODIFIER_DATENOTATIONDEBUT:
    case CM_MODIFIER_DATENOTATIONFIN:
    // Four commands with the same block, one 8-byte date; only the field written differs.
    case CM_MODIFIER_DATEFINSUSPENSIONIMPORT: {
        if (BlocCourt(code, taille, TailleDate))
            return 1;
        const TDateTime date = l.F64();
        if (code == CM_MODIFIER_PREMIEREDATE)
            ModifierPremiereDate(date, true);
        else if (code == CM_MODIFIER_DATENOTATIONDEBUT)
            ModifierDateNotationDebut(date, true);
        else if (code == CM_MODIFIER_DATENOTATIONFIN)
            ModifierDateNotationFin(date, true);
        else
            ModifierDateFinSuspensionImport(date, true);
        return 1;
    }
    case CM_MODIFIER_NOMETABLISSEMENT:
        // 256 bytes are needed here: the length byte and the full 255 characters, even when the
        // name is short.
        if (!BlocCourt(code, taille, CapaciteNomEtablissement + 1))
            ModifierNomEtablissement(l.ChaineCourte(CapaciteNomEtablissement), true);
        return 1;
    case CM_MODIFIER_ANNEESCOLAIRE:
        if (!BlocCourt(code, taille, CapaciteAnneeScolaire + 1))
            ModifierAnneeScolaire(l.ChaineCourte(CapaciteAnneeScolaire), true);
        return 1;
    case CM_MODIFIER_DJETABLISSEMENT:
        if (!BlocCourt(code, taille, 14))
            ModifierDemiJournees(LireTableau<14>(l), true);
        return 1;
    case CM_MODIFIER_JOURSOUVRES:
    case CM_MODIFIER_JOURSREPAS:
        if (!BlocCourt(code, taille, 7)) {
            const std::array<uint8_t, 7> jours = LireTableau<7>(l);
            code == CM_MODIFIER_JOURSOUVRES ? ModifierJoursOuvres(jours, true) : ModifierJoursRepas(jours, true);
        }
        return 1;
    case CM_MODIFIER_TABLEAUDATE: {
        if (BlocCourt(code, taille, TailleTableauDate))
            return 1;
        const uint8_t index = l.U8A(OffsetIndexTableauDate);
        // The setter would also reject this index, but silently; testing it here puts the refusal
        // in the journal.
        if (index >= NombreTableauDate)
            return Refuser(code, "indice hors limites");
        ModifierTableauDate(index, l.F64A(0), true);
        return 1;
    }
    case CM_MODIFIER_CHOIXPARNOTATION: {
        if (BlocCourt(code, taille, TailleChoixParNotation))
            return 1;
        const uint8_t index = l.U8A(OffsetIndexChoixParNotation);
        if (index >= NombreChoixParNotation)
            return Refuser(code, "indice hors limites");
        ModifierChoixParNotation(index, l.U32A(0), true);
        return 1;
    }
    case CM_MODIFIER_GELEPARAMETREGRILLE:
        if (!BlocCourt(code, taille, 1))
            ModifierGeleParametreGrille(l.U8(), true);
        return 1;
    case CM_MODIFIER_PREMIERJOURDELASEMAINE:
        if (!BlocCourt(code, taille, TailleEntierArguments))
            ModifierPremierJourDeLaSemaine(l.U32(), true);
        return 1;
    case CM_MODIFIER_CRENEAUXSUSPENSIONIMPORT: {
        if (BlocCourt(code, taille, sizeof(CreneauSuspensionImport)))
            return 1;
        // The literal is split after E9 because a hexadecimal escape takes in every hex digit that
        // follows: the next letter, an e, would otherwise become part of it.
        if (parametre != SuspensionMatin && parametre != SuspensionApresMidi)
            return Refuser(code, "demi-journ\xE9" "e hors limites");
        // The reads follow the order of the writes in ModifierCreneauxSuspensionImport, filler
        // included; skipping the filler would shift both times.
        CreneauSuspensionImport creneau;
        creneau.Actif = l.U8();
        l.Octets(creneau.Remplissage.data(), creneau.Remplissage.size());
        creneau.Debut = l.F64();
        creneau.Fin = l.F64();
        ModifierCreneauxSuspensionImport(parametre, creneau, true);
        return 1;
    }
    case CM_MODIFIER_LETTRE_TYPE_ABSENCE_DE_MOTIF_INCONNU:
    case CM_MODIFIER_LETTRE_TYPE_RETARD_DE_MOTIF_INCONNU:
    case CM_MODIFIER_SMSTYPE_ABSENCE_DE_MOTIF_INCONNU:
    case CM_MODIFIER_SMSTYPE_RETARD_DE_MOTIF_INCONNU: {
        if (BlocCourt(code, taille, TailleEntierArguments))
            return 1;
        // Relies on the four codes being consecutive and in the order of CommandesModeles: the
        // difference from the first code, 0 to 3, is the template's rank.
        const auto modele = static_cast<ModeleMotifInconnu>(code - CM_MODIFIER_LETTRE_TYPE_ABSENCE_DE_MOTIF_INCONNU);
        // An identifier this base does not know is stored as none.
        ModifierModeleMotifInconnu(modele, NumeroDeReference(CommandesModeles[modele].Ligne, l.U32()), true);
        return 1;
    }
    default:
        return 0;
    }
}

uint8_t ExecuterRequeteEtablissement(CodeCommande code, uint32_t, const uint8_t *bloc, uint32_t taille)
{
    // Scans for the code and handles the first match; when the loop ends without one, the command
    // belongs to another group and the result is 0.
    for (const CommandeEtablissement &commande : CommandesEtablissement) {
        if (commande.Code != code)
            continue;
        const size_t capacite = CapaciteCommandeEtablissement(commande.Champ);
        // The null test comes first, so an absent block is dropped without a journal line, while a
        // short one is logged.
        if (bloc == nullptr || BlocCourt(code, taille, capacite + 1))
            return 1;
        LecteurOctets l(bloc, taille);
        ModifierInfosEtablissement(commande.Champ, l.ChaineCourte(capacite), true);
        return 1;
    }
    return 0;
}

uint8_t ExecuterRequeteLibellesHoraires(CodeCommande code, uint32_t, const uint8_t *bloc, uint32_t taille)
{
    if (bloc == nullptr)
        taille = 0;
    LecteurOctets l(bloc, taille);
    switch (code) {
    case CM_MODIFIER_LIBELLESHEUREDEBUT:
    case CM_MODIFIER_LIBELLESHEUREFIN: {
        if (BlocCourt(code, taille, TailleBlocLibelles))
            return 1;
        // The setter has the same limit but leaves silently; here the refusal is logged, and
        // before the entries are decoded.
        if (ParametresCourants().Grille.PlacesParJour > PlacesParJourMaximum)
            return Refuser(code, "plus de 144 places par jour");
        // Read in the order in which ModifierLibellesHeure wrote them: the fixed number of
        // entries, then the former size. The zeros at the end are ignored.
        std::vector<EntreeLibelleHoraire> entrees;
        LireLibellesHoraires(l, entrees, EntreesBlocLibelles);
        const uint32_t ancienneTaille = l.U32();
        ModifierLibellesHeure(code == CM_MODIFIER_LIBELLESHEUREDEBUT ? LibellesDebutHeure : LibellesFinHeure,
                              entrees, ancienneTaille, true);
        return 1;
    }
    case CM_MODIFIER_HORAIRELIBELLEHEURE: {
        if (BlocCourt(code, taille, TailleLibelleHoraire))
            return 1;
        const uint8_t tableau = l.U8A(0);
        const uint32_t place = l.U32A(OffsetPlaceLibelle);
        // EntreeLibelle checks the array number as well as the slot, so this one message covers
        // both cases.
        if (EntreeLibelle(tableau, place) == nullptr)
            return Refuser(code, "place hors limites");
        ModifierHoraireLibelleHeure(tableau, place, l.ChaineCourteA(OffsetTexteLibelle, CapaciteLibelle),
                                    l.F64A(OffsetHeureLibelle), true);
        return 1;
    }
    case CM_MODIFIER_VISIBLEECRANLIBELLEHEURE:
    case CM_MODIFIER_VISIBLEIMPRESSIONLIBELLEHEURE: {
        if (BlocCourt(code, taille, TailleVisibleLibelle))
            return 1;
        const uint8_t tableau = l.U8A(0);
        const uint32_t place = l.U32A(OffsetPlaceLibelle);
        if (EntreeLibelle(tableau, place) == nullptr)
            return Refuser(code, "place hors limites");
        const uint8_t valeur = l.U8A(OffsetValeurVisible);
        // The two commands share their block and checks; the code only decides which flag of the
        // entry is set.
        code == CM_MODIFIER_VISIBLEECRANLIBELLEHEURE ? ModifierVisibleEcranLibelleHeure(tableau, place, valeur, true)
                                                     : ModifierVisibleImpressionLibelleHeure(tableau, place, valeur, true);
        return 1;
    }
    default:
        return 0;
    }
}

uint8_t ExecuterRequeteGrille(CodeCommande code, uint32_t, const uint8_t *bloc, uint32_t taille)
{
    if (bloc == nullptr)
        taille = 0;
    LecteurOctets l(bloc, taille);
    // The week table is the one grid command whose block is not a u32: it has 52 bytes, one per
    // week, and so is handled before the scan of the codes.
    if (code == CM_MODIFIER_TABLEPERIODE) {
        if (!BlocCourt(code, taille, 52))
            ModifierTablePeriode(LireTableau<52>(l), true);
        return 1;
    }
    for (size_t rang = 0; rang < std::size(CodesGrille); ++rang) {
        if (CodesGrille[rang] != code)
            continue;
        if (BlocCourt(code, taille, TailleEntierArguments))
            return 1;
        // The rank found in the table is the field itself, the inverse of the lookup in
        // ModifierGrille.
        const auto champ = static_cast<ChampGrille>(rang);
        const uint32_t valeur = l.U32();
        // Read and tested here so that a zero divisor is logged; half-day slot 0, for instance,
        // passes because nothing divides by it.
        if (valeur == 0 && DiviseurDeGrille(champ))
            return Refuser(code, "valeur nulle");
        if (champ == ChampGrille::PlacesParJour && valeur > PlacesParJourMaximum)
            return Refuser(code, "plus de 144 places par jour");
        ModifierGrille(champ, valeur, true);
        return 1;
    }
    return 0;
}

uint8_t ExecuterRequeteOptions(CodeCommande code, uint32_t, const uint8_t *bloc, uint32_t taille)
{
    if (bloc == nullptr)
        taille = 0;
    LecteurOctets l(bloc, taille);
    // The two lookups settle the single-value options, so a new one needs no case below. The
    // switch is left with the options that are whole byte tables, of 19, 9 and 6 bytes.
    if (OptionOctetDe(code) != nullptr) {
        if (!BlocCourt(code, taille, 1))
            ModifierOptionOctet(code, l.U8(), true);
        return 1;
    }
    if (OptionEntierDe(code) != nullptr) {
        if (!BlocCourt(code, taille, TailleEntierArguments))
            ModifierOptionEntier(code, l.U32(), true);
        return 1;
    }
    switch (code) {
    case CM_MODIFIER_PARAM_IMP_BULLETIN:
        if (!BlocCourt(code, taille, 19))
            ModifierParamImpBulletin(LireTableau<19>(l), true);
        return 1;
    case CM_MODIFIER_PARAM_SERVICE_PAR_DEFAUT:
        if (!BlocCourt(code, taille, 9))
            ModifierParamServiceParDefaut(LireTableau<9>(l), true);
        return 1;
    case CM_MODIFIER_PARAMETRE_RELEVE:
        if (!BlocCourt(code, taille, 6))
            ModifierParametreReleve(LireTableau<6>(l), true);
        return 1;
    default:
        return 0;
    }
}
