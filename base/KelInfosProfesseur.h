// Teacher information: the teacher's web login and web password (both
// scrambled), the national number by which the web identifies teachers, a
// few contact fields carried for the main server, and the web parameters,
// whose first 19 characters are the date and time of the last web
// connection. Logins and passwords are never written to a journal or shown.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"
#include "foundation/Cryptage.h"

#include <cstdint>
#include <string>
#include <string_view>

struct EnregistrementInfosProfesseur {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Texte[51];                 // string[50], carried
    uint8_t OctetConserve;          // carried
    BlocTexte36 Login;              // scrambled, unique (compared unscrambled)
    BlocMotDePasse MotDePasse;      // scrambled
    uint8_t DrapeauMotDePasse;
    char Contact1[56];              // string[55]; the five contact texts are carried
    char Contact2[11];              // string[10]
    char Contact3[31];              // string[30]
    char Contact4[21];              // string[20]
    char Contact5[21];              // string[20]
    uint8_t OctetConserve2;         // carried
    char Numen[17];                 // string[16], the national number
    char ParametresInternet[256];   // string[255]: last connection, then carried text
};

struct DescripteurInfosProfesseur {
    using Enregistrement = EnregistrementInfosProfesseur;
    static constexpr uint32_t Ligne = FichierInfosProfesseur;
    static constexpr uint8_t Module = 0x11;
    static constexpr int32_t Compteur = 6;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementInfosProfesseur, Texte), 4),
        Entier(CHAMP(EnregistrementInfosProfesseur, OctetConserve), 55),
        Inutilise(56, 4),
        Octets(CHAMP(EnregistrementInfosProfesseur, Login), 60),
        Octets(CHAMP(EnregistrementInfosProfesseur, MotDePasse), 96),
        Entier(CHAMP(EnregistrementInfosProfesseur, DrapeauMotDePasse), 112),
        Chaine(CHAMP(EnregistrementInfosProfesseur, Contact1), 113),
        Chaine(CHAMP(EnregistrementInfosProfesseur, Contact2), 169),
        Chaine(CHAMP(EnregistrementInfosProfesseur, Contact3), 180),
        Chaine(CHAMP(EnregistrementInfosProfesseur, Contact4), 211),
        Chaine(CHAMP(EnregistrementInfosProfesseur, Contact5), 232),
        Entier(CHAMP(EnregistrementInfosProfesseur, OctetConserve2), 253),
        Chaine(CHAMP(EnregistrementInfosProfesseur, Numen), 254),
        Chaine(CHAMP(EnregistrementInfosProfesseur, ParametresInternet), 271),
        Inutilise(527, 1),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPosition, IndexLogin, IndexNumen };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {true, {Cle(CHAMP(EnregistrementInfosProfesseur, Login), ComparerTextes36Brouilles)}},
        {false, {Cle(CHAMP(EnregistrementInfosProfesseur, Numen), ComparaisonString)}},
    };
    // CM_CREER_INFOSPROFESSEUR: the whole record.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 0, 528}};
    static constexpr uint32_t TailleArgumentsCreation = 528;
};
using TableInfosProfesseur = EntityTable<DescripteurInfosProfesseur>;

// The length of the connection stamp at the head of the web parameters.
inline constexpr size_t LongueurDateConnexion = 19;

// True when created (the new record current); a login already taken refuses it.
bool CreerInfosProfesseur(const EnregistrementInfosProfesseur &infos);
bool CreerInfosProfesseurDepuis(std::string_view texte, const BlocTexte36 &login, const BlocMotDePasse &motDePasse,
                                bool drapeau);
// Commands on the current record.
bool ModifierLoginInfosProfesseur(const BlocTexte36 &login);
bool ModifierMotDePasseInfosProfesseur(const BlocMotDePasse &motDePasse, bool drapeau);
bool ModifierParametresInternetInfosProfesseur(std::string_view parametres);
// Stamps the last web connection: the date and time padded to 19
// characters, then the web parameters held from their 20th character on.
bool ModifierConnexionInternet(TDateTime date);

