// The appreciation sheet of a teaching service for a period: what the
// report-card appreciation entry pages show a teacher (KelHttpCompose-
// VarlixAppreciations.h). One line per pupil of the service (and per
// sub-service when the service shows its sub-services), with the pupil's
// average, grade counts, evolution, annual and previous averages and up to
// three appreciation texts (the columns A, B and C of the report card);
// and, for the service, the class or group average and the extremes, the
// columns shown and their titles.
//
// A sheet is a value made for one call: the service, the period, the page
// mode (a class page or a group page), the class or group chosen and the
// connected user are its arguments, never the process's state. Building it
// sets the averages context (connected user, current period, its kind and
// bounds) for its own computations and gives it back as found, with every
// table position; nothing of the replica is changed.
//
// The columns (bit n of Colonnes, in this order): ColNomEleve,
// ColNomClasse (group pages), ColNbDevoirs, ColEvolution (the layout's
// evolution mode set, from the second period of a cycle), ColMoyenneAnnuelle
// (the layout shows it, in the last period of a cycle), ColRappelMoyenneT1
// and ColRappelMoyenneT2 (the layout recalls previous averages, from the
// second, resp. third period), ColMoyenneEleve, and one column per
// appreciation column the layouts use.
//
// Main thread only.
#pragma once

#include "foundation/Notes.h"
#include "http/KelPrincipalServeurHttp.h"
#include "pages/KelHttpComposeBulletin.h"
#include "tables/KelAutorisationProfesseur.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

enum ColonneFicheAppreciations : uint32_t {
    ColNomEleve = 0,
    ColNomClasse,
    ColNbDevoirs,
    ColEvolution,
    ColMoyenneAnnuelle,
    ColRappelMoyenneT1,
    ColRappelMoyenneT2,
    ColMoyenneEleve,
    ColAffichageAppreciation1,
    ColAffichageAppreciation2,
    ColAffichageAppreciation3,
    NombreColonnesFiche,
};
// The names of the columns, in the order of their bits.
extern const std::array<const char *, NombreColonnesFiche> NomsColonnesFiche;
constexpr uint32_t NombreColonnesAppreciation = 3;
// The columns that are not appreciations: bits 0 to 7.
constexpr uint32_t NombreColonnesHorsAppreciations = ColAffichageAppreciation1;

// The page a sheet is built for: a class (the service's class) or a group
// (the group service, whose class parts make the lines).
enum ModePageFiche : uint8_t { ModePageClasse = 3, ModePageGroupe = 4 };

struct TDemandeFiche {
    uint32_t Service = 0;
    uint32_t Periode = 0;
    uint8_t ModePage = ModePageClasse;
    // The class (class page) or the group (group page) chosen.
    uint32_t ClasseOuGroupe = 0;
    // The connected user: a teacher's record number, 0 or 1 for the
    // program's own users.
    uint32_t Utilisateur = 0;
    bool ChargerTextes = true;
};

struct TLigneAppreciationsService {
    uint32_t RangEleve = 0;       // rank of the pupil in the name order
    uint32_t Eleve = 0;           // record numbers
    uint32_t Service = 0;
    uint32_t Classe = 0;          // the line's class (the service's, or the class part's)
    uint32_t RangSousMatiere = 0; // rank of its sub-subject, 0 for a subject service
    ValeurNote Moyenne = NoteSansValeurFaible;
    ValeurNote MoyenneAnnuelle = NoteSansValeurFaible;
    ValeurNote RappelT1 = NoteSansValeurFaible, RappelT2 = NoteSansValeurFaible;
    uint32_t NombreNotes = 0;     // assessments with a real grade of the pupil
    uint32_t NombreDevoirs = 0;   // assessments with any mark of the pupil
    bool TextesCharges = false;
    uint8_t ServiceMatiere = 0;   // GenreService of the line's service
    bool MoyenneEntreParentheses = false;
    bool Modifiable = false;
    std::array<std::string, NombreColonnesAppreciation> Textes;
    uint8_t AfficheEvolution = 0, ModeEvolution = 0;
    uint8_t Evolution = 0;
    bool AvecSousServices = false;
    bool Masque = false;
    std::array<bool, NombreColonnesAppreciation> ColonnesUtilisees{};
};

struct TFicheAppreciationsService {
    TDemandeFiche Demande;
    ValeurNote MoyenneHaute = NoteSansValeurFaible;
    ValeurNote MoyenneBasse = NoteSansValeurFaible;
    ValeurNote MoyenneGroupe = NoteSansValeur;
    uint32_t Professeur = 0, Matiere = 0, SousMatiere = 0;
    uint8_t ServiceMatiere = 0;
    uint16_t Colonnes = 0;
    // The most appreciation columns a layout uses, and the most texts a
    // line has (the layouts' number of appreciation blocks, at most 3).
    uint32_t ColonnesUtilisees = 0;
    uint32_t GenresTextes = 0;
    // The titles of the columns A, B and C when one layout is concerned.
    std::array<std::string, NombreColonnesAppreciation> Titres;
    // The most columns other than appreciations a layout shows.
    uint32_t NombreColonnesAutres = 3;
    // In the order of the page: pupils by name, the subject line before
    // its sub-subjects.
    std::vector<TLigneAppreciationsService> Lignes;

    bool Colonne(ColonneFicheAppreciations c) const { return (Colonnes >> c & 1) != 0; }
};

// The averages context of an appreciation page's period, for the life of
// the guard: the connected user, the period, its kind (a period of a
// cycle, or a free period), its bounds, and for a period of a cycle its
// system and the chosen period of that system. Everything is given back
// as found.
class GardeContexteAppreciations {
public:
    GardeContexteAppreciations(uint32_t utilisateur, uint32_t periode);
    GardeContexteAppreciations(const GardeContexteAppreciations &) = delete;
    GardeContexteAppreciations &operator=(const GardeContexteAppreciations &) = delete;

private:
    GardeContexteGlobal contexte_;
    GardeUtilisateurConnecte utilisateur_;
    GardePeriodeBulletin periode_;
};

// The order of a sheet's lines, as its page shows them: the pupils by
// name, then the subject line before its sub-subjects by label. A line's
// place is made of its pupil and service alone, so that the lines a post
// names can be checked to follow the page without the sheet. The ranks
// are read once, when first needed.
using PlaceLigneFiche = std::tuple<uint32_t, uint32_t, int32_t, uint32_t>;
class TOrdreLignesFiche {
public:
    PlaceLigneFiche Place(uint32_t eleve, uint32_t service);
    // The pupil's rank in the name order (0 when he is not in it).
    uint32_t RangEleve(uint32_t eleve);
    // A sub-subject service's rank among the sub-subjects (0 for another service).
    uint32_t RangSousMatiere(const EnregistrementService &service);

private:
    std::optional<std::map<uint32_t, uint32_t>> rangsEleves_, rangsSousMatieres_;
};

// The sheet of the service for the period. A service, period or class or
// group that is not in the base gives a sheet without lines.
TFicheAppreciationsService ChargerFicheAppreciationsService(const TDemandeFiche &demande);
// The texts of every line of the sheet (lines already loaded are kept).
void ChargerTextesAppreciations(TFicheAppreciationsService &fiche);

// The texts the page shows of a line.
std::string NomEleveLigne(const TLigneAppreciationsService &ligne);
std::string NomClasseLigne(const TLigneAppreciationsService &ligne);
std::string LibelleSousMatiereLigne(const TLigneAppreciationsService &ligne);
// The graded count, "/", the assessments count; empty without assessment.
std::string TexteNombresLigne(const TLigneAppreciationsService &ligne);
// The average, between brackets when the service says so and it is at
// most 10.00.
std::string TexteMoyenneLigne(const TLigneAppreciationsService &ligne);
// Text k (0 to 2) of the line: its line breaks kept, as CR LF (as the text
// area gives them back and the main server keeps them); a masked line
// shows a colleague's text as "*" characters, one per character or line
// break.
std::string TexteAppreciationLigne(const TFicheAppreciationsService &fiche, const TLigneAppreciationsService &ligne,
                                   uint32_t k);
