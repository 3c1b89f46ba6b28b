// Pupils: names, birth, schooling, status, class, parents record, exam and
// the levels of two certificates, with two selection flags kept in memory
// (set when a record comes new). Records come only from the base stream
// and the main server's orders: no command of this program changes a
// pupil; its classes and groups over time are the class-pupil and
// group-pupil relations (base/). The unit gives the display names, the
// certificate captions, the birth years of the selection criteria, the
// principal-teacher tests of the rights, and moves every pupil's classes
// and groups when the first date of the school year changes.
#pragma once

#include "base/EntityTable.h"
#include "base/KelPeriode.h"
#include "foundation/Calendrier.h"
#include "foundation/LongSet.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One of the two schooling blocks.
struct ScolariteEleve {
    uint32_t MEF;           // record numbers, 0 for none
    uint32_t Etablissement;
    uint32_t Regime;
    uint8_t Octet;          // carried, not interpreted
};

inline constexpr uint32_t BlocsScolarite = 2;

struct EnregistrementEleve {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Nom[26];                 // string[25]
    char Prenoms[26];             // string[25]
    char Code[14];                // string[13], the pupil code
    TDateTime DateNaissance;
    uint32_t LieuNaissance;       // record numbers, 0 for none
    uint32_t Nationalite;
    uint8_t Sexe;                 // carried
    ScolariteEleve Scolarites[BlocsScolarite];
    TDateTime DateEntree;
    TDateTime DateSortie;
    uint32_t Statut;              // an enumeration of the pupil statuses' kind, else 0
    uint32_t Classe;
    uint32_t Etablissement;
    uint32_t Responsable;         // the parents record
    uint32_t EnumerationA;        // any kind, carried
    uint32_t EnumerationB;
    uint8_t Attribut1;            // carried
    uint8_t Attribut2;
    uint32_t Numero;              // carried
    uint32_t JeuCoefficient;
    uint8_t Selection1;           // memory only: 1 when the record came new
    uint8_t Selection2;
    uint8_t Attribut3;            // carried
    uint8_t Archive;              // kept only in the history
    uint32_t ExamenScolaire;
    uint8_t Attribut4;            // carried
    uint8_t NiveauASSR;           // 0 none, 1, 2, 3 both
    char CodeCourt[9];            // string[8], carried
    uint8_t NiveauB2I;            // 0 none, 1 school, 2 lower secondary, 3 upper secondary
};

struct DescripteurEleve {
    using Enregistrement = EnregistrementEleve;
    using E = EnregistrementEleve;
    static constexpr uint32_t Ligne = FichierEleve;
    static constexpr uint8_t Module = 0x28;
    static constexpr int32_t Compteur = -1;
    static constexpr uint32_t PasScolarite = sizeof(ScolariteEleve);
    static constexpr uint32_t PasScolariteDisque = 16;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Nom), 4),
        Chaine(CHAMP(E, Prenoms), 30),
        Chaine(CHAMP(E, Code), 56),
        Inutilise(70, 2),
        Entier(CHAMP(E, DateNaissance), 72),
        Reference(CHAMP(E, LieuNaissance), 80, FichierLieu),
        Reference(CHAMP(E, Nationalite), 84, FichierPays),
        Entier(CHAMP(E, Sexe), 88),
        Inutilise(89, 7),
        Reference(CHAMP(E, Scolarites[0].MEF), 96, FichierMEF).Repete(BlocsScolarite, PasScolarite, PasScolariteDisque),
        Reference(CHAMP(E, Scolarites[0].Etablissement), 100, FichierEtablissement)
            .Repete(BlocsScolarite, PasScolarite, PasScolariteDisque),
        Reference(CHAMP(E, Scolarites[0].Regime), 104, FichierRegimeEleve)
            .Repete(BlocsScolarite, PasScolarite, PasScolariteDisque),
        Entier(CHAMP(E, Scolarites[0].Octet), 108).Repete(BlocsScolarite, PasScolarite, PasScolariteDisque),
        Inutilise(109, 3),
        Inutilise(125, 3),
        Entier(CHAMP(E, DateEntree), 128),
        Entier(CHAMP(E, DateSortie), 136),
        Reference(CHAMP(E, Statut), 144, FichierEnumeration),
        Reference(CHAMP(E, Classe), 148, FichierClasse),
        Reference(CHAMP(E, Etablissement), 152, FichierEtablissement),
        Reference(CHAMP(E, Responsable), 156, FichierResponsable),
        Reference(CHAMP(E, EnumerationA), 160, FichierEnumeration),
        Reference(CHAMP(E, EnumerationB), 164, FichierEnumeration),
        Entier(CHAMP(E, Attribut1), 168),
        Entier(CHAMP(E, Attribut2), 169),
        Inutilise(170, 2),
        Entier(CHAMP(E, Numero), 172),
        Reference(CHAMP(E, JeuCoefficient), 176, FichierJeuCoefficient),
        Entier(CHAMP(E, Attribut3), 180),
        Entier(CHAMP(E, Archive), 181),
        Inutilise(182, 2),
        Reference(CHAMP(E, ExamenScolaire), 184, FichierExamenScolaire),
        Entier(CHAMP(E, Attribut4), 188),
        Entier(CHAMP(E, NiveauASSR), 189),
        Chaine(CHAMP(E, CodeCourt), 190),
        Entier(CHAMP(E, NiveauB2I), 199),
        MemoireSeule(CHAMP(E, Selection1)),
        MemoireSeule(CHAMP(E, Selection2)),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexNomPrenomNaissance, // unique
        IndexNumeroCodeCourt,
        IndexSelection1,         // selected first, then by name
        IndexSelection2,
        IndexCode,
        IndexArchive,            // archived first
        IndexPosition,
        IndexResponsable,
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(E, Nom), ComparaisonString), Cle(CHAMP(E, Prenoms), ComparaisonString),
          Cle(CHAMP(E, DateNaissance), ComparaisonDates)}},
        {false, {Cle(CHAMP(E, Numero), ComparaisonCardinaux), Cle(CHAMP(E, CodeCourt), ComparaisonString)}},
        {false,
         {Cle(CHAMP(E, Selection1), ComparaisonBooleensInverses), Cle(CHAMP(E, Nom), ComparaisonString),
          Cle(CHAMP(E, Prenoms), ComparaisonString)}},
        {false,
         {Cle(CHAMP(E, Selection2), ComparaisonBooleensInverses), Cle(CHAMP(E, Nom), ComparaisonString),
          Cle(CHAMP(E, Prenoms), ComparaisonString)}},
        {false, {Cle(CHAMP(E, Code), ComparaisonString)}},
        {false, {Cle(CHAMP(E, Archive), ComparaisonBooleensInverses)}},
        ClePositionFichier,
        {false, {Cle(CHAMP(E, Responsable), ComparaisonCardinaux)}},
    };
    // A status that is not a pupil status reads as none; a new record is selected.
    static void ApresConversion(EnregistrementEleve &eleve, uint8_t mode);
    // The birth years of the selection criteria, the principal-teacher
    // tests of the rights, the move of a new first date of the year.
    static void Inscrire();
};
using TableEleve = EntityTable<DescripteurEleve>;

// Layouts of EleveNomAuFormat.
enum FormatNomEleve : uint8_t {
    FormatEleveNom = 0,            // N
    FormatElevePrenom = 1,         // P
    FormatEleveNomPrenom = 2,      // "N P"
    FormatElevePrenomNom = 3,      // "P N"
    FormatEleveNomInitiale = 4,    // "N P."
    FormatEleveInitiales = 5,      // "NP", or "N." with a single letter
    FormatEleveNomPointPrenom = 6, // "N.P"
    FormatEleveNomSoulignePrenom = 7, // "N_P"
    FormatElevePremierPrenom = 8,  // the first first name in small letters
    DernierFormatNomEleve = 8,
};

// Record number of the pupil with that identifier, 0 when none; position kept.
uint32_t NumeroEleveParIdentifiant(uint32_t identifiant);
// Identifier of a pupil by record number, 0 when none; position kept.
uint32_t IdentifiantEleveParNumero(uint32_t eleve);
// Every pupil in physical order; position kept.
inline bool ParcourirEleves(const RappelParcours &rappel) { return TableEleve::Parcourir(rappel); }
// The pupils whose parents record is the current one of the parents table.
bool ParcourirElevesDuResponsable(const RappelParcours &rappel);
// The same for a parents record (record number).
bool ParcourirElevesDuResponsableNumero(uint32_t responsable, const RappelParcours &rappel);

// The current pupil's name in a layout (empty above the last one).
std::string EleveNomAuFormat(uint8_t format);
// "N Pp": the name, a space, the first names with their first character
// as stored and the others in small letters, cut at the first space found
// from the fourth character on; the name alone without first names.
std::string EleveNomPrenom();
// The same for the pupil at that 1-based rank of the name order; position kept.
std::string EleveNomPrenomParRang(uint32_t rang);
// The class of the current pupil over the dates: for a pupil kept only in
// the history, its class there; else the class of its last span; else empty.
std::string LibelleClasseEleve(TDateTime debut, TDateTime fin);
std::string LibelleNiveauASSR(uint8_t niveau);
std::string LibelleNiveauB2I(uint8_t niveau);
std::string EleveNiveauASSRLibelle();
std::string EleveNiveauB2ILibelle();
// Some text of the list equals the current pupil's code exactly.
bool EleveCodeDansListe(const std::vector<std::string> &codes);
// The groups / classes of the current pupil over the dates added to the set.
void AjouterGroupesEleveAEnsemble(EnsembleEntiers &ensemble, TDateTime debut, TDateTime fin);
void AjouterClassesEleveAEnsemble(EnsembleEntiers &ensemble, TDateTime debut, TDateTime fin);
// The teacher (record number) leads the current pupil's class of the
// school year (that of its last span over the year); False for 0 or no class.
bool ProfesseurPrincipalEleve(uint32_t professeur);

// The current pupil follows the service (record number) over the dates: a
// service without class when one of its sub-services is followed; else the
// pupil is in its class (or in the class given) and, for a group service,
// in its group. The services' position kept.
bool EleveSuitService(uint32_t service, uint32_t classe, TDateTime debut, TDateTime fin);
bool EleveSuitServiceALaDate(uint32_t service, uint32_t classe, TDateTime date);
// The pupils of the current service over the bounds' dates: those of its
// group (in its class too, for a class part), else those of its class;
// each made current. Positions of groups and classes kept.
bool ParcourirElevesDuService(const RappelParcours &rappel, const BornesDePeriode &bornes);

// The first date of the school year moved from `ancienne` to `nouvelle`:
// every pupil's classes and groups move with the year, through the
// class-pupil and group-pupil commands. Nothing when the dates are equal
// or the base has no pupils' table.
void ChangerPremiereDateEleves(TDateTime ancienne, TDateTime nouvelle);
