/*
 * Plays the main server's side of the table requests on files held in memory, each a map from byte
 * position to a fixed-size on-disk record. ChargerBase() or ChargerBlocsTables() fills the files
 * from a stream, and Base() writes them back in the same layout, so positions survive a round
 * trip. TraiterRequete() finds the file from the command's module byte, changes its records and
 * returns the orders that let clients make the same change. Loading, adding and creating share one
 * counter per file, the highest identifier seen, from which new identifiers are taken.
 */
#include "tools/BaseSimulee.h"

#include "base/KelMatiere.h"
#include "base/ToutesTables.h"
#include "foundation/Commandes.h"
#include "foundation/Octets.h"
#include "link/NetModif.h"

#include <algorithm>
#include <iterator>

namespace {

// The base name that opens a base served (string[255]).
constexpr size_t TailleNomBaseServie = 256;

// The single-field changes the simulated main server applies.
const std::vector<ChangementChampSimule> ChangementsChampsSimules = {
    {CM_MODIFIER_CHAINE_TEXTE, 4, 256},
    {CM_MODIFIER_CHAINESUIVANTE_TEXTE, 260, 4},
    {CM_MODIFIER_DATEREPONSE_INTERNETREPONSEQUEST, 16, 8},
    {CM_MODIFIER_REPONSEENUMERE_INTERNETREPONSEQUEST, 24, 7},
    {CM_MODIFIER_REPONSESURINTERNET_INTERNETREPONSEQUEST, 36, 1},
    // Teacher information: the login, the web password and its flag, the web parameters.
    {CM_MODIFIER_LOGIN_CRYPTE_INFOSPROFESSEUR, 60, 36},
    {CM_MODIFIER_MDP_INFOSPROFESSEUR, 96, 17},
    {CM_MODIFIER_PARAMETRESINTERNET_INFOSPROFESSEUR, 271, 256},
    // Teachers: the password and its flag, the history flag.
    {CM_MODIFIER_MOT_DE_PASSE_PROFESSEUR, 68, 17},
    {CM_MODIFIER_ATTRIBUT_HISTORIQUE_PROFESSEUR, 85, 1},
    // Orientation comments: the text.
    {CM_MODIFIER_LIBELLE_COMMENTAIREORIENTATION, 5, 256},
    // Classes: the level, the history flag.
    {CM_MODIFIER_NIVEAU_CLASSE, 36, 4},
    {CM_MODIFIER_HISTORIQUE_CLASSE, 80, 1},
    // Subjects: the family (alone, or with what follows from it on the main server).
    {CM_MODIFIER_METAMATIERE_MATIERE, 52, 4},
    {CM_AFFECTER_METAMATIERE_MATIERE, 52, 4},
    // History lines: the family, the level.
    {CM_MODIFIER_NUMEROMETAMATIERE_HISTORIQUE, 24, 4},
    {CM_MODIFIER_NUMERONIVEAU_HISTORIQUE, 40, 4},
    // Class-pupil and group-pupil spans: the first day; groups: the grading
    // kind; parents: the password of parent 1 or 2.
    {CM_MODIFIER_DATE_DEBUT_RELATION_CLASSE_ELEVE, 16, 8},
    {CM_MODIFIER_DATE_DEBUT_RELATION_GROUPE_ELEVE, 16, 8},
    {CM_MODIFIER_GENRE_NOTATION_GROUPE, 21, 1},
    {CM_MODIFIER_MOT_DE_PASSE_RESPONSABLES, 227, 16, 304},
    // Lateness: the place; web statistics: a parent's days, a page's accesses.
    {CM_MODIFIER_PLACE_RETARD, 4, 4},
    {CM_MODIFIER_CONNEXION_STATSUTILISATEURINTERNET, 16, 48},
    {CM_MODIFIER_NOMBREDACCES_STATSPAGEINTERNET, 16, 4},
    // Punishments: the place of the lesson excluded from.
    {CM_MODIFIER_PLACE_EXCLUSION_PUNITION, 600, 4},
    // Assessments: date, coefficient, locked, comment, scale, brought back
    // to 20; the two periods of a link; a pupil's bonus; the optional flag
    // of a service; the settings of a service for a period.
    {CM_MODIFIER_DATE_DEVOIR, 8, 8},
    {CM_MODIFIER_COEFFICIENT_DEVOIR, 16, 2},
    {CM_MODIFIER_VERROUILLAGE_DEVOIR, 37, 1},
    {CM_MODIFIER_COMMENTAIRE_DEVOIR, 41, 21},
    {CM_MODIFIER_BAREME_DEVOIR, 62, 2},
    {CM_MODIFIER_RAMENER_SUR_20_DEVOIR, 64, 1},
    {CM_MODIFIER_PERIODE_PRINCIPALE_RELATION_DEVOIR_SERVICE, 12, 4},
    {CM_MODIFIER_PERIODE_SECONDAIRE_RELATION_DEVOIR_SERVICE, 16, 4},
    {CM_MODIFIER_BONUS_RELATION_ELEVE_SERVICE, 12, 2},
    {CM_MODIFIER_ATTRIBUT_FACULTATIF_SERVICE, 17, 1},
    {CM_MODIFIER_MOYENNE_PAR_SOUS_MATIERE_RELATION_PERIODE_SERVICE, 13, 1},
    {CM_MODIFIER_AVEC_BONUS_PERIODE_SERVICE, 14, 1},
    {CM_MODIFIER_UNIQUEMENT_NOTES_SUP_A_10_PERIODE_SERVICE, 15, 1},
    {CM_MODIFIER_REF_BULLETIN_RELATION_PERIODE_SERVICE, 16, 1},
    {CM_MODIFIER_COEFFICIENT_SERVICE_RELATION_PERIODE_SERVICE, 18, 2},
    {CM_MODIFIER_COEFFICIENT_NOTE_HAUTE_RELATION_PERIODE_SERVICE, 20, 2},
    {CM_MODIFIER_COEFFICIENT_NOTE_BASSE_RELATION_PERIODE_SERVICE, 22, 2},
    {CM_MODIFIER_ARRONDI_RELATION_PERIODE_SERVICE, 24, 1},
    {CM_MODIFIER_ARRONDI_MOYENNE_CLASSE_RELATION_PERIODE_SERVICE, 25, 1},
};

// Deletions whose operation is not 0x0300.
constexpr CodeCommande SuppressionsSimulees[] = {CM_SUPPRIMER_APPRECIATION, CM_SUPPRIMER_APPRECIATION_ANNUELLE};

// The first row with the code wins. A row of width 0 is passed over, as it would accept an
// argument block of any length and change nothing.
const ChangementChampSimule *ChangementDuCode(uint32_t code)
{
    for (const ChangementChampSimule &c : ChangementsChampsSimules)
        if (c.Code == code && c.Largeur > 0)
            return &c;
    return nullptr;
}

} // namespace

// One entry per registry row, row n at n - 1. The vector keeps this size afterwards, so the
// pointers given by FichierDuModule() stay valid.
TBaseSimulee::TBaseSimulee() : fichiers_(NombreLignesRegistre)
{
    for (uint32_t n = 1; n <= NombreLignesRegistre; ++n) {
        fichiers_[n - 1].TailleDisque = LignesRegistre[n - 1].TailleDisque;
        fichiers_[n - 1].DisqueIdentifiant = LignesRegistre[n - 1].DisqueIdentifiant;
    }
}

// Reads the identifier from the record's own bytes, which must reach at least 4 bytes past its
// offset; callers pass whole records. A file named by position gives 0, which leaves the highest
// identifier unchanged when it is compared.
uint32_t TBaseSimulee::Identifiant(const Fichier &fichier, std::string_view disque)
{
    if (fichier.DisqueIdentifiant < 0)
        return 0;
    return LireU32LE(disque.data() + fichier.DisqueIdentifiant);
}

bool TBaseSimulee::ChargerBlocsTables(std::string_view blocs)
{
    // Emptied before anything is read, so after a failure the files not reached are empty rather
    // than holding records of the previous base.
    for (Fichier &f : fichiers_) {
        f.Enregistrements.clear();
        f.DernierIdentifiant = 0;
    }
    LecteurOctets lecteur(blocs);
    for (uint32_t n = 1; n <= NombreLignesRegistre; ++n) {
        const int32_t longueur = lecteur.I32();
        // The length is checked against what is left before the bytes are taken. A length of 0 or
        // less stands for a file without a block and is not an error.
        if (!lecteur.Ok() || (longueur > 0 && static_cast<size_t>(longueur) > lecteur.Reste()))
            return false;
        const std::string_view bloc = longueur > 0 ? lecteur.Vue(static_cast<size_t>(longueur)) : std::string_view();
        Fichier &f = fichiers_[n - 1];
        const size_t taille = f.TailleDisque;
        // Starts one record in, to skip the opening record, and leaves out an incomplete record at
        // the end. With records of 100 bytes, a block of 350 gives those at 100 and 200; the one
        // at 300 would need 400 bytes.
        for (size_t place = taille; place + taille <= bloc.size(); place += taille) {
            const std::string_view disque = bloc.substr(place, taille);
            // A place filled with 0xFF is free. It is skipped without shifting the following
            // records, which keep their position as key.
            if (std::all_of(disque.begin(), disque.end(), [](char c) { return c == '\xFF'; }))
                continue;
            f.Enregistrements[static_cast<uint32_t>(place)] = std::string(disque);
            // Keeps the counter at the highest identifier loaded, so that the next creation does
            // not take one already in use.
            f.DernierIdentifiant = std::max(f.DernierIdentifiant, Identifiant(f, disque));
        }
    }
    return true;
}

// Nothing is changed until the name and the header block have been read in full, so a stream cut
// there leaves the previous base intact. A cut in the table blocks comes later, when the name and
// header are already the new ones.
bool TBaseSimulee::ChargerBase(std::string_view flux)
{
    if (flux.empty()) {
        nom_.clear();
        entete_.clear();
        fluxVide_ = true;
        // Four zero bytes per file read as a length of 0 for each, so the usual loading empties
        // them all.
        return ChargerBlocsTables(std::string(size_t{4} * NombreLignesRegistre, '\0'));
    }
    LecteurOctets lecteur(flux);
    const std::string_view nom = lecteur.Vue(TailleNomBaseServie);
    const int32_t entete = lecteur.I32();
    const std::string_view octetsEntete = entete > 0 ? lecteur.Vue(static_cast<size_t>(entete)) : std::string_view();
    // One check covers the three reads above.
    if (!lecteur.Ok())
        return false;
    nom_ = std::string(nom);
    entete_ = std::string(octetsEntete);
    fluxVide_ = false;
    // The blocks start after the 256-byte name, the 4-byte length and the header: a header of 40
    // bytes puts them at 300.
    return ChargerBlocsTables(flux.substr(lecteur.Position()));
}

std::string TBaseSimulee::Base() const
{
    const bool sansEnregistrement = std::all_of(fichiers_.begin(), fichiers_.end(),
                                                [](const Fichier &f) { return f.Enregistrements.empty(); });
    // Both conditions are needed: a base read from an empty stream that has since received a
    // record must be written in full, or that record would be lost.
    if (fluxVide_ && sansEnregistrement)
        return std::string();
    EcrivainOctets flux;
    std::string nom = nom_;
    // The name is empty after an empty stream, and the padding keeps the header length at offset
    // 256, where ChargerBase() looks for it.
    nom.resize(TailleNomBaseServie, '\0');
    flux.Octets(nom);
    flux.I32(static_cast<int32_t>(entete_.size()));
    flux.Octets(entete_);
    flux.Octets(BlocsTables());
    return flux.Prendre();
}

std::string TBaseSimulee::BlocsTables() const
{
    EcrivainOctets flux;
    for (const Fichier &f : fichiers_) {
        const size_t taille = f.TailleDisque;
        if (taille == 0) {
            flux.I32(0);
            continue;
        }
        // The opening record, then every place up to the last record.
        const size_t fin = f.Enregistrements.empty() ? taille : f.Enregistrements.rbegin()->first + taille;
        // Filling with 0xFF first marks every place without a record as free. With records of 100
        // bytes at 100 and 300, the block is 400 bytes long, and 0 and 200 stay 0xFF. An empty
        // file still gets its opening record.
        std::string bloc(fin, '\xFF');
        for (const auto &[position, disque] : f.Enregistrements)
            bloc.replace(position, taille, disque);
        flux.I32(static_cast<int32_t>(bloc.size()));
        flux.Octets(bloc);
    }
    return flux.Prendre();
}

// Adds after the last record and does not fill gaps: with records of 100 bytes at 100 and 300, the
// next one goes to 400. Once the record at 300 is deleted, the next goes to 200. The first place
// is one record in, behind the opening record.
uint32_t TBaseSimulee::Ajouter(uint32_t numeroRegistre, std::string_view disque)
{
    if (numeroRegistre < 1 || numeroRegistre > fichiers_.size())
        return 0;
    Fichier &f = fichiers_[numeroRegistre - 1];
    const uint32_t position = f.Enregistrements.empty() ? f.TailleDisque : f.Enregistrements.rbegin()->first + f.TailleDisque;
    // Cut or padded with zeros to the exact record size, which the positions and BlocsTables()
    // rely on.
    std::string enregistrement(disque.substr(0, f.TailleDisque));
    enregistrement.resize(f.TailleDisque, '\0');
    // A record added with its own identifier raises the counter, so a later creation goes on from
    // there.
    f.DernierIdentifiant = std::max(f.DernierIdentifiant, Identifiant(f, enregistrement));
    f.Enregistrements[position] = std::move(enregistrement);
    return position;
}

// The reference is to the live map, so it shows later changes. The static empty map gives a number
// out of range something that outlives the call.
const std::map<uint32_t, std::string> &TBaseSimulee::Enregistrements(uint32_t numeroRegistre) const
{
    static const std::map<uint32_t, std::string> aucun;
    if (numeroRegistre < 1 || numeroRegistre > fichiers_.size())
        return aucun;
    return fichiers_[numeroRegistre - 1].Enregistrements;
}

// Module 0 names no table, even if a description holds 0, because the loop condition stops at
// once. `numero` is set only when a file is found.
TBaseSimulee::Fichier *TBaseSimulee::FichierDuModule(uint8_t module, uint32_t &numero)
{
    for (uint32_t n = 1; n <= NombreLignesRegistre && module != 0; ++n)
        if (OperationsDeLigne(n).Description->Module == module) {
            numero = n;
            return &fichiers_[n - 1];
        }
    return nullptr;
}

// Position is the map's key and is found directly; an identifier is looked for record by record,
// in file order.
std::map<uint32_t, std::string>::iterator TBaseSimulee::Designe(Fichier &fichier, uint32_t designation)
{
    if (fichier.DisqueIdentifiant < 0)
        return fichier.Enregistrements.find(designation);
    return std::find_if(fichier.Enregistrements.begin(), fichier.Enregistrements.end(), [&](const auto &e) {
        return Identifiant(fichier, e.second) == designation;
    });
}

// No value means the request is not one handled here, while status 0 means it was understood but
// names no record. The file changes and the order describing the change are made together, so the
// main server's copy and its clients stay alike.
std::optional<ReponseRequeteSimulee> TBaseSimulee::TraiterRequete(uint32_t code, uint32_t parametre,
                                                                 std::string_view arguments)
{
    uint32_t numero = 0;
    Fichier *fichier = FichierDuModule(ModuleCommande(code), numero);
    if (fichier == nullptr)
        return std::nullopt;
    const DescriptionTable &description = *OperationsDeLigne(numero).Description;
    ReponseRequeteSimulee reponse;
    reponse.Statut = 1;
    if (code == CM_LIRE_TOUTES_IMAGES_INTERNETCATEGORIE) {
        EcrivainOctets images;
        for (const auto &[position, disque] : fichier->Enregistrements) {
            // A category without a picture still gets its entry, with length 0, so the client can
            // match each entry to a category.
            const auto image = imagesCategories_.find(Identifiant(*fichier, disque));
            const std::string_view octets = image != imagesCategories_.end() ? image->second : std::string_view();
            images.U32(Identifiant(*fichier, disque));
            images.I64(static_cast<int64_t>(octets.size()));
            images.Octets(octets);
        }
        reponse.Donnees = images.Prendre();
        return reponse;
    }
    // Asked before the general rules, so a code that these handlers answer does not reach the
    // creation, change or deletion steps below.
    if (std::optional<ReponseRequeteSimulee> appreciations = TraiterAppreciations(code, parametre, arguments))
        return appreciations;
    if (std::optional<ReponseRequeteSimulee> notes = TraiterNotes(code, parametre, arguments))
        return notes;
    const ChangementChampSimule *changement = ChangementDuCode(code);
    // Every path in this block returns, so a creation is not tried as a change. The arguments must
    // have exactly the described size.
    if (OperationCommande(code) == 0x0100) {
        if (parametre != 0 || description.ArgumentsCreation.empty() ||
            arguments.size() != description.TailleArgumentsCreation)
            return std::nullopt;
        std::string disque(fichier->TailleDisque, '\0');
        // Taken only once the arguments are accepted, so a refused request uses up no identifier.
        // The first record of an empty file gets 1.
        const uint32_t identifiant = fichier->DisqueIdentifiant >= 0 ? ++fichier->DernierIdentifiant : 0;
        // Each segment copies part of the argument block to its place in the record; bytes no
        // segment covers stay zero.
        for (const SegmentArguments &s : description.ArgumentsCreation)
            disque.replace(s.Disque, s.Longueur, arguments.substr(s.Argument, s.Longueur));
        // Written after the segments, so none of them can overwrite it.
        if (fichier->DisqueIdentifiant >= 0)
            EcrireU32LE(disque.data() + fichier->DisqueIdentifiant, identifiant);
        const uint32_t position = Ajouter(numero, disque);
        reponse.Ordres.push_back({GenreOrdreCreation, numero, position, disque});
        reponse.Donnees.resize(4);
        // The client gets back the value by which Designe() will find the record in later
        // requests.
        EcrireU32LE(reponse.Donnees.data(), fichier->DisqueIdentifiant >= 0 ? identifiant : position);
        return reponse;
    }
    // The size decides: a change whose arguments are shorter than the record can still be a
    // single-field change.
    const bool complet = OperationCommande(code) == 0x0200 && arguments.size() == fichier->TailleDisque;
    // The field a single-field change names, and its value.
    uint64_t disqueChamp = 0;
    std::string_view valeur = arguments;
    if (changement != nullptr && changement->Pas != 0) {
        const uint32_t n = arguments.size() >= 4 ? LireU32LE(arguments.data()) : 0;
        valeur = arguments.size() >= 4 ? arguments.substr(4) : std::string_view();
        // Field n is found by steps: offset 227 with a step of 304 gives 227 for n = 1 and 531 for
        // n = 2. A missing n or n = 0 gives the record size, which the bounds check below turns
        // down. The 64-bit product keeps a large n from wrapping round to a valid offset.
        disqueChamp = n >= 1 ? changement->Disque + uint64_t(n - 1) * changement->Pas : fichier->TailleDisque;
    } else if (changement != nullptr) {
        disqueChamp = changement->Disque;
    }
    // The value must fill the field and the field must lie inside the record; bytes beyond the
    // width are ignored.
    const bool champ = changement != nullptr && valeur.size() >= changement->Largeur &&
                       disqueChamp + changement->Largeur <= fichier->TailleDisque;
    const bool suppression = OperationCommande(code) == 0x0300 ||
                             std::find(std::begin(SuppressionsSimulees), std::end(SuppressionsSimulees), code) !=
                                 std::end(SuppressionsSimulees);
    // Decided before the record is looked for, so an unknown request gets no answer whatever
    // record it names.
    if (!complet && !champ && !suppression)
        return std::nullopt;
    auto it = Designe(*fichier, parametre);
    if (it == fichier->Enregistrements.end()) {
        reponse.Statut = 0;
        return reponse;
    }
    if (suppression) {
        // The position is copied into the order before the erase, which makes the iterator
        // invalid. A deletion order carries no record bytes.
        reponse.Ordres.push_back({GenreOrdreSuppression, numero, it->first, std::string()});
        fichier->Enregistrements.erase(it);
        return reponse;
    }
    if (complet) {
        // The stored identifier is put back over the one in the arguments. A request naming record
        // 7 with another identifier in its bytes rewrites record 7 and leaves it 7.
        const uint32_t identifiant = Identifiant(*fichier, it->second);
        it->second = std::string(arguments);
        if (fichier->DisqueIdentifiant >= 0)
            EcrireU32LE(it->second.data() + fichier->DisqueIdentifiant, identifiant);
    } else {
        it->second.replace(static_cast<size_t>(disqueChamp), changement->Largeur, valeur.substr(0, changement->Largeur));
    }
    // Even a one-byte change sends the whole record, so clients replace theirs without knowing
    // which field changed.
    reponse.Ordres.push_back({GenreOrdreModification, numero, it->first, it->second});
    return reponse;
}
