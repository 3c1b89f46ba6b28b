// Teachers: name, first name, civility, family, rights profile, a
// scrambled password and the teacher's information record (web login and
// password, national number). The default rows are one placeholder
// teacher whose name and first name are empty. Every teacher made here
// gets a web account: a login made from the names and a random password.
// Logins and passwords are never written to a journal or shown.
#pragma once

#include "base/EntityTable.h"
#include "base/KelInfosProfesseur.h"
#include "foundation/Calendrier.h"
#include "foundation/Crochets.h"
#include "foundation/Cryptage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct EnregistrementProfesseur {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Famille;            // record numbers, 0 for none
    uint8_t EnActivite;          // memory only: not put into history
    char Nom[31];                // string[30]; name and first name are unique together ignoring case
    char Prenom[17];             // string[16]
    uint32_t Civilite;
    uint32_t NumeroConserve;     // carried, not interpreted
    BlocMotDePasse MotDePasse;   // scrambled
    uint8_t DrapeauMotDePasse;   // the flag of the last local password change
    uint8_t Historique;          // put into history
    uint32_t Profil;             // the rights profile, 1 by default
    uint32_t Infos;              // the information record
};

struct DescripteurProfesseur {
    using Enregistrement = EnregistrementProfesseur;
    static constexpr uint32_t Ligne = FichierProfesseur;
    static constexpr uint8_t Module = 0x12;
    static constexpr int32_t Compteur = 7;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(EnregistrementProfesseur, Famille), 4, FichierFamille),
        Reference(CHAMP(EnregistrementProfesseur, Profil), 8, FichierAutorisationProfesseur),
        Chaine(CHAMP(EnregistrementProfesseur, Nom), 12),
        Chaine(CHAMP(EnregistrementProfesseur, Prenom), 43),
        Reference(CHAMP(EnregistrementProfesseur, Civilite), 60, FichierCivilite),
        Entier(CHAMP(EnregistrementProfesseur, NumeroConserve), 64),
        Octets(CHAMP(EnregistrementProfesseur, MotDePasse), 68),
        Entier(CHAMP(EnregistrementProfesseur, DrapeauMotDePasse), 84),
        Entier(CHAMP(EnregistrementProfesseur, Historique), 85),
        Inutilise(86, 2),
        Reference(CHAMP(EnregistrementProfesseur, Infos), 88, FichierInfosProfesseur),
        MemoireSeule(CHAMP(EnregistrementProfesseur, EnActivite)),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexNomPrenom,
        IndexActifs,          // in activity first, then name and first name
        IndexNom,
        IndexHistorique,      // in history first
        IndexPosition,
        IndexHistoriqueNom,   // in activity first, then name and first name
        IndexInfos,
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(EnregistrementProfesseur, Nom), ComparaisonString),
          Cle(CHAMP(EnregistrementProfesseur, Prenom), ComparaisonString)}},
        {false,
         {Cle(CHAMP(EnregistrementProfesseur, EnActivite), ComparaisonBooleensInverses),
          Cle(CHAMP(EnregistrementProfesseur, Nom), ComparaisonString),
          Cle(CHAMP(EnregistrementProfesseur, Prenom), ComparaisonString)}},
        {false, {Cle(CHAMP(EnregistrementProfesseur, Nom), ComparaisonString)}},
        {false, {Cle(CHAMP(EnregistrementProfesseur, Historique), ComparaisonBooleensInverses)}},
        ClePositionFichier,
        {false,
         {Cle(CHAMP(EnregistrementProfesseur, Historique), ComparaisonBooleens),
          Cle(CHAMP(EnregistrementProfesseur, Nom), ComparaisonString),
          Cle(CHAMP(EnregistrementProfesseur, Prenom), ComparaisonString)}},
        {false, {Cle(CHAMP(EnregistrementProfesseur, Infos), ComparaisonCardinaux)}},
    };
    // CM_CREER_PROFESSEUR: [0] name string[30], [31] first name string[16].
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 12, 48}};
    static constexpr uint32_t TailleArgumentsCreation = 48;
    // In activity, profile 1, and the default teacher password (a setting;
    // none when it is not set).
    static void Defauts(EnregistrementProfesseur &professeur);
    // In activity unless in history, whatever way the record came.
    static void ApresConversion(EnregistrementProfesseur &professeur);
    static void CreerParDefaut();
};
using TableProfesseur = EntityTable<DescripteurProfesseur>;

// What teachers ask of other units; each is installed by its unit and is
// skipped while unset.
struct CrochetsProfesseursBase {
    // The teacher (record number) in the selection banks.
    Crochet<void(uint32_t professeur)> AjouterCriteresSelection{"CrochetsProfesseurs.AjouterCriteresSelection"};
    // The text of a civility (record number).
    Crochet<std::string(uint32_t civilite)> TexteCivilite{"CrochetsProfesseurs.TexteCivilite"};
};
extern CrochetsProfesseursBase CrochetsProfesseurs;

// Formats of NomProfesseur.
enum FormatNomProfesseur : uint8_t {
    FormatNom = 0,
    FormatPrenom = 1,
    FormatNomPrenom = 2,
    FormatNomInitiale = 3, // "DURAND P."
    FormatInitiales = 4,   // "DP", or "D." with a single letter
};

// The placeholder teacher (through the main server: its command). It keeps
// the password of a cleared record; no user's password is given to it.
void CreerParDefautProfesseur();
// Name cut to 30 characters, first name to 16. True when created, or when
// a teacher of those names in history was brought back (either is then
// current). Made here, the teacher gets a web account.
bool CreerProfesseur(std::string_view nom, std::string_view prenom);
// Commands on the current teacher.
bool ModifierMotDePasseProfesseur(const BlocMotDePasse &motDePasse, bool drapeau);
bool ModifierHistoriqueProfesseur(bool historique);
// Changes of the current teacher's web account, through the information
// record (False, nothing sent, without one; its position kept). The login
// text is trimmed and upper-cased before it is scrambled.
bool ModifierLoginProfesseur(const BlocTexte36 &login);
bool ModifierLoginTexteProfesseur(std::string_view login);
bool ModifierMotDePasseInternetProfesseur(const BlocMotDePasse &motDePasse, bool drapeau);
bool ModifierConnexionInternetProfesseur(TDateTime date);
// The same for a teacher by record number (0: False); position kept.
bool ModifierConnexionInternetProfesseurNumero(uint32_t professeur, TDateTime date);

// True when an information record other than the current teacher's holds the login.
bool LoginDejaUtilise(const BlocTexte36 &login);
// A login for the current teacher from the names: upper case, without
// apostrophes, commas, hyphens and underscores, at least 5 characters
// (the first name's letters, then random digits, make up a short name),
// at most 32; followed by 1, 2 ... while another teacher has it.
BlocTexte36 GenererLoginProfesseur();

// Every teacher in physical order, the placeholder included; position kept.
inline bool ParcourirProfesseur(const RappelParcours &rappel) { return TableProfesseur::Parcourir(rappel); }
// The teacher whose information record holds exactly that national
// number, 0 when none; positions kept.
uint32_t ProfesseurParNumen(std::string_view numen);
bool ProfesseurPrincipalClasse(uint32_t professeur, uint32_t classe);
// The teacher leads at least one class.
bool ProfesseurPrincipalDUneClasse(uint32_t professeur);
// The current teacher's information record made current; False without one.
bool AllerInfosDuProfesseur();

// Texts of the current teacher.
std::string CiviliteProfesseur();
std::string NomProfesseur(bool avecCivilite, FormatNomProfesseur format);
std::string NomCompletProfesseur(bool avecCivilite, bool avecPrenom);
// The same for a teacher by record number (empty when none); position kept.
std::string NomProfesseurNumero(uint32_t professeur, bool avecCivilite, FormatNomProfesseur format);
std::string NomCompletProfesseurNumero(uint32_t professeur, bool avecCivilite, bool avecPrenom);
// The civility and the name of a teacher (record number), the civility and
// its blank left out when he has none; empty for 0 or a teacher not found.
std::string CiviliteNomProfesseurNumero(uint32_t professeur);
// The web login of the current / a given teacher (unscrambled); empty without one.
std::string LoginInfosProfesseur();
std::string LoginProfesseurNumero(uint32_t professeur);
// The web password of the current teacher (unscrambled, at most 12
// characters), for the web identification's check only.
std::string MotDePasseInfosProfesseur();
// The date and time of the last web connection (19 characters at most).
std::string DateConnexionInternetProfesseur();
std::string DateConnexionInternetProfesseurNumero(uint32_t professeur);
