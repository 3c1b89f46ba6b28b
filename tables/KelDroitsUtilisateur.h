// Rights of the connected user. The connected user (UtilisateurConnecte) is
// one of the program's own users, whose rights come from the rights set of
// their user group, or a teacher, whose rights come from the teacher's
// authorisation profile. Here a group's 256-bit rights set becomes a record
// of booleans, a few composite questions of the pages are answered, and the
// built-in users "ENT" (the web-service account) and "SPR" (the
// administrator) are read.
//
// Rights that cannot be read are refused, never granted: no group table, a
// user code that is empty or unknown, a user without group give no right.
// The composite questions answer only while the connection mode is 1 (the
// connected user may modify).
#pragma once

#include "foundation/Crochets.h"
#include "foundation/Cryptage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// A group's rights set: bit n is bit n mod 8 of byte n div 8.
using EnsembleDroits = std::array<uint8_t, 32>;

constexpr bool BitDroit(const EnsembleDroits &ensemble, uint32_t bit)
{
    return bit < 256 && (ensemble[bit / 8] >> (bit % 8) & 1) != 0;
}

// The masks that restrict a group's set by the group's kind (0, 1, other).
extern const EnsembleDroits MasqueDroitsGroupe0;
extern const EnsembleDroits MasqueDroitsGroupe1;
extern const EnsembleDroits MasqueDroitsGroupeAutre;
const EnsembleDroits &MasqueDroitsDuGenre(uint8_t genre);

// Rights 0 to 40, two numbers, rights 52 to 74; one byte per boolean, 1 =
// allowed. Pages name a right by its number (Droit).
struct TypeDroitsUtilisateur {
    std::array<uint8_t, 41> Droits0A40{};
    uint32_t Nombre1 = 0; // from bits 103 to 108: 0 above 52
    uint32_t Nombre2 = 0; // from bits 109 to 114: 1 above 52
    std::array<uint8_t, 23> Droits52A74{};

    // False for a number that names no right.
    bool Droit(uint32_t numero) const;
};

constexpr uint32_t DroitUtilisateur15 = 15;

TypeDroitsUtilisateur DroitsDepuisEnsemble(const EnsembleDroits &ensemble);
// The current record of the user-group table: its set under the mask of its
// kind. None without a table or a current group.
TypeDroitsUtilisateur DroitsGroupeCourant();
// The rights of the user connected to the main server (CodeUtilisateurConnecte)
// through their group; none when the code is empty, unknown, or the user
// has no group. Positions of the user and group tables are kept.
TypeDroitsUtilisateur DroitsUtilisateurConnecte();

// What the rights need of the pupils, classes and services, which their
// units install when they register; unset, the answer is no.
struct CrochetsDroitsUtilisateur {
    // The teacher (record number) is a principal teacher of the current
    // pupil's class at the reference date.
    Crochet<bool(uint32_t professeur)> ProfesseurPrincipalEleve{"DroitsVoisins.ProfesseurPrincipalEleve"};
    // The teacher is a principal teacher of the class (record number).
    Crochet<bool(uint32_t professeur, uint32_t classe)>
        ProfesseurPrincipalClasse{"DroitsVoisins.ProfesseurPrincipalClasse"};
    // The teacher (record number) of the current service, 0 for none.
    Crochet<uint32_t()> ProfesseurService{"DroitsVoisins.ProfesseurService"};
};
extern CrochetsDroitsUtilisateur DroitsVoisins;

// Right 15 for the program's own users; for a teacher, principal teacher of
// the current pupil's class with flag 31 of block A.
bool UtilisateurConnecteDroit31();
bool UtilisateurConnecteDroit31Bis();
bool UtilisateurConnecteDroit31Ter();
// The user connected to the main server is an administrator.
bool UtilisateurEstAdministrateur();
// The program's own users: administrators. A teacher: the teacher of the
// current service, or a principal teacher (of the current pupil's class,
// resp. of the current class) with flag 32 of block A.
bool UtilisateurConnectePeutModifierService();
bool UtilisateurConnectePeutModifierClasse();
// The same for the service of that record number (False when there is
// none); the services table's position is kept.
bool UtilisateurConnectePeutModifierServiceNumero(uint32_t service);

// The scrambled password block of the user "ENT", left unchanged when there
// is none; its login name (the first text), empty when none.
void MotDePasseUtilisateurENT(BlocMotDePasse &bloc);
std::string NomUtilisateurENT();
// The scrambled password block of the user "SPR", left unchanged when none.
void MotDePasseUtilisateurSPR(BlocMotDePasse &bloc);
