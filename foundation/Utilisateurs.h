// Users and user groups: the suite's operator accounts, replicated from the
// main server into two program-wide tables, their wire records, the login
// check and the administrator test.
#pragma once

#include "foundation/Cryptage.h"
#include "foundation/Octets.h"
#include "foundation/TableInd.h"

#include <cstdint>
#include <string>
#include <string_view>

// The answer of a login (the main server sends the same codes).
enum TypeResultatReponseLogin : uint8_t {
    LoginOk = 0,
    UtilisateurDejaLogue = 1,
    LoginDejaConnecte = 2,
    MotDePasseIncorrect = 3,
    LoginInconnu = 4,
    ConnexionInternetInterdite = 6,
    ConnexionRefusee = 7,
    ConnexionPointNetRefusee = 8,
};

// Short strings (string[n]) are n + 1 bytes: the length, then the characters
// (LireChaineCourte, EcrireChaineCourte).
struct EnregistrementUtilisateur {
    uint32_t Groupe;               // record number in the groups table; 0 = none
    char Libelle[33];              // string[32]
    char Code[4];                  // string[3], the login code
    char Nom[31];                  // string[30]
    uint8_t ConsultationSeule;     // non-zero: may consult, not modify
    BlocMotDePasse MotDePasse;     // scrambled
    uint8_t PeutChangerMotDePasse; // non-zero: may change the password
    uint8_t OctetSupplementaire;   // carried, not interpreted
};
static_assert(sizeof(EnregistrementUtilisateur) == 92);

struct EnregistrementGroupeUtilisateurs {
    char Nom[33];      // string[32]
    uint8_t Genre;
    uint8_t Droits[32]; // 256 bits, carried unchanged
};
static_assert(sizeof(EnregistrementGroupeUtilisateurs) == 66);

// The code of the user connected to the main server (at most 3
// characters), empty when none.
extern std::string CodeUtilisateurConnecte;

// Index 1 (unique): the code; 2: consultation-only flag then code; 3: the name.
extern TableTypee<EnregistrementUtilisateur> TableUtilisateurs;
// Index 1 (unique): the name; 2: the kind.
extern TableTypee<EnregistrementGroupeUtilisateurs> TableGroupesUtilisateurs;

// Each creation frees the previous table first.
void CreerTableUtilisateurs();
void LibererTableUtilisateurs();
void CreerTableGroupesUtilisateurs();
void LibererTableGroupesUtilisateurs();

// Seeks the code (cut to 3 characters, case ignored); True when found, the
// user being then the current record.
bool ChercherUtilisateurParCode(std::string_view code);
// The login check: the code must exist and the typed password (cut to 12
// characters) equal the stored one without regard to case.
bool VerifierMotDePasseUtilisateur(std::string_view code, std::string_view motDePasse,
                                   TypeResultatReponseLogin &raison);
// True for "SPR" and for members of the group named by the translation
// "GroupeUtilisateursAdministration" (exactly); False for "INV", unknown
// codes and users without group. Both tables' positions are kept.
bool EstAdministrateur(std::string_view code);
// Replaces the current user's password; refused (False, nothing changed)
// unless forced or the user may change it. Otherwise the update's result.
bool ModifierMotDePasseUtilisateurCourant(const BlocMotDePasse &motDePasse, bool force);

// Wire records. User (132 bytes): [0] group u32, [4] label, [40] code and
// [76] name as scrambled 36-byte text blocks, [112] consultation-only flag,
// [113] password block (16), [129] may-change flag, [130] the further byte,
// [131] zero. Group (69 bytes): [0] name text block, [36] kind, [37] rights (32).
constexpr size_t TailleMessageUtilisateur = 132;
constexpr size_t TailleMessageGroupeUtilisateurs = 69;
std::string UtilisateurVersMessage(const EnregistrementUtilisateur &utilisateur);
// False, with the record zero-filled, for fewer bytes than a record.
bool MessageVersUtilisateur(std::string_view message, EnregistrementUtilisateur &utilisateur);
std::string GroupeUtilisateursVersMessage(const EnregistrementGroupeUtilisateurs &groupe);
bool MessageVersGroupeUtilisateurs(std::string_view message, EnregistrementGroupeUtilisateurs &groupe);

// The default teacher password, a setting of the system: kept scrambled (the
// 16-byte block in hexadecimal) as "MotDePasseProfesseurParDefaut" in the
// session section of the registry. Answers a fresh block of it; False, with
// a zero block, when the setting is absent, unreadable or empty: there is
// then no default password, and an empty one must not stand in for it.
bool BlocMotDePasseProfesseurParDefaut(BlocMotDePasse &bloc);
// Sets it; an empty password is refused (False).
bool DefinirMotDePasseProfesseurParDefaut(std::string_view motDePasse);
