// Teacher authorisation profiles: named sets of yes/no rights. Every
// teacher record points to one; the web pages and the identification of
// teachers read its flags through the accessors below, which decide what a
// teacher may see or do on the web. Records come only from the base stream
// and the main server's orders.
//
// A flag that cannot be read (no profile table, no teacher, a teacher whose
// profile is missing) is refused: every accessor then answers False.
#pragma once

#include "base/EntityTable.h"

constexpr uint32_t NombreDroitsGeneraux = 9;
constexpr uint32_t NombreDroitsBloc = 40;

// The block of flags an accessor reads: 0 block A, any other value block B.
constexpr uint8_t BlocDroitsA = 0;
constexpr uint8_t BlocDroitsB = 1;

struct EnregistrementAutorisationProfesseur {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Libelle[31];                              // string[30], unique whatever its case
    uint8_t DroitsGeneraux[NombreDroitsGeneraux];  // 0 or 1
    uint8_t DroitsA[NombreDroitsBloc];
    uint8_t DroitsB[NombreDroitsBloc];
};

struct DescripteurAutorisationProfesseur {
    using Enregistrement = EnregistrementAutorisationProfesseur;
    static constexpr uint32_t Ligne = FichierAutorisationProfesseur;
    static constexpr uint8_t Module = 0x63;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementAutorisationProfesseur, Libelle), 4),
        Octets(CHAMP(EnregistrementAutorisationProfesseur, DroitsGeneraux), 35),
        Octets(CHAMP(EnregistrementAutorisationProfesseur, DroitsA), 44),
        Octets(CHAMP(EnregistrementAutorisationProfesseur, DroitsB), 84),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(EnregistrementAutorisationProfesseur, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
    // The connected user taken when the user information of a login is read.
    static void Inscrire();
};
using TableAutorisationProfesseur = EntityTable<DescripteurAutorisationProfesseur>;

// The connected user: 0 and 1 stand for the program's own users (operator
// accounts of the suite), any higher number is the record number of a
// teacher. The identification of a teacher on the web sets it for the time
// of its test (GardeUtilisateurConnecte).
extern uint32_t UtilisateurConnecte;
// Set from the connected teacher's record; flag 34 is read only while set.
extern uint8_t IndicateurProfesseurConnecte;
// The highest number that stands for one of the program's own users.
constexpr uint32_t DernierUtilisateurProgramme = 1;
// The number of the program's own user connected to the main server.
constexpr uint32_t UtilisateurProgramme = 0;
// When the user information of a login has been read (whatever it holds):
// the connected user becomes the acting teacher (ProfesseurCourant, the
// record number of the teacher who logged in) with the teacher's flag set,
// or the program's own user when the login is not a teacher's.
void DefinirUtilisateurConnecteDuLogin();

// Makes a user the connected one for the life of the guard.
class GardeUtilisateurConnecte {
public:
    explicit GardeUtilisateurConnecte(uint32_t utilisateur) : avant_(UtilisateurConnecte)
    {
        UtilisateurConnecte = utilisateur;
    }
    ~GardeUtilisateurConnecte() { UtilisateurConnecte = avant_; }
    GardeUtilisateurConnecte(const GardeUtilisateurConnecte &) = delete;
    GardeUtilisateurConnecte &operator=(const GardeUtilisateurConnecte &) = delete;

private:
    uint32_t avant_;
};

// The profile record of a teacher (its teachers-table record number), 0
// when the teacher or its profile is not in the base. Positions are kept.
uint32_t ProfilDuProfesseur(uint32_t professeur);

// Flags of a teacher's profile (the teacher's record number, the block).
// False whenever the flag cannot be read; the positions of the teachers and
// profile tables are kept.
bool AutorisationProfesseurDroit2(uint32_t professeur, uint8_t bloc);
// The first (`second` False) or second general flag of a teacher's
// profile; False when it cannot be read.
bool DroitProfilProfesseur(uint32_t professeur, bool second);
// NOT flag 3: True only for a profile that is read and whose flag 3 is clear.
bool AutorisationProfesseurNonDroit3(uint32_t professeur, uint8_t bloc);
bool AutorisationProfesseurDroit8(uint32_t professeur, uint8_t bloc);
bool AutorisationProfesseurDroit31(uint32_t professeur, uint8_t bloc);
bool AutorisationProfesseurDroit32(uint32_t professeur, uint8_t bloc);
// Flag 34 of block A, while IndicateurProfesseurConnecte is set.
bool AutorisationProfesseurDroit34(uint32_t professeur);
// What AutorisationUtilisateurConnecte asks: flag 0 of the general flags,
// of block A, of block B (the teachers' web space).
enum AutorisationConnecte : uint32_t {
    AutorisationGenerale = 1,
    AutorisationBlocA = 2,
    AutorisationBlocB = 3,
};
// For the connected user: the program's own users are allowed; a teacher
// by the flag asked; any other n, and a base without profiles, refuse.
bool AutorisationUtilisateurConnecte(uint32_t n);
// The connected user may use the teachers' web space.
bool AutorisationProfesseurEspaceWeb();
