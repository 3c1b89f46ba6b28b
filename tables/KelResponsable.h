// Parents records: one record for the two persons responsible for one or
// more pupils, each with contact fields, a web login and a web password
// (both scrambled). Records come from the base stream and the main
// server's orders; the web changes a parent's record and password through
// the two commands. A parent whose login or password is empty (an absent
// second parent) can never be found by login nor identified: the indexes
// keep such blocks, the lookups pass over them. Logins and passwords are
// never written to a journal or shown.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Cryptage.h"
#include "foundation/LongSet.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The two parents of a record are numbered 1 and 2.
inline constexpr uint32_t ParentsParResponsable = 2;
inline constexpr uint32_t DrapeauxParent = 3;
// The flag of the second group that a password set by a teacher raises.
inline constexpr uint32_t DrapeauMotDePasseParProfesseur = 2;

struct ParentResponsable {
    char Nom[21];         // string[20]
    char Prenoms[26];     // string[25]
    char Adresse1[26];    // string[25]
    char Adresse2[26];
    char CodePostal[11];  // string[10]
    char Ville[31];       // string[30]
    char Email[51];       // string[50]
    uint32_t Situation;   // record numbers, 0 for none
    uint32_t Categorie;   // an enumeration
    uint32_t Civilite;
    uint8_t Drapeaux1[DrapeauxParent]; // carried
    BlocMotDePasse MotDePasse;         // scrambled
    char TelephoneFixe[21];            // string[20]
    char TelephonePortable[21];
    uint8_t Drapeaux2[DrapeauxParent]; // SMS allowed, e-mail recipient, password set by a teacher
    uint8_t Insere;                    // memory only: 1 when the record came new
    BlocTexte36 Login;                 // scrambled
};

struct EnregistrementResponsable {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Valeurs[4]; // carried
    ParentResponsable Parents[ParentsParResponsable];
};

// A field of a parent, repeated for the second one.
constexpr ChampEntite ChampDesParents(ChampEntite champ)
{
    return champ.Repete(ParentsParResponsable, sizeof(ParentResponsable), 304);
}

struct DescripteurResponsable {
    using Enregistrement = EnregistrementResponsable;
    using E = EnregistrementResponsable;
    using P = ParentResponsable;
    static constexpr uint32_t Ligne = FichierResponsable;
    static constexpr uint8_t Module = 0x26;
    static constexpr int32_t Compteur = -1;
    // Positions are kept on the engine's own stack.
    static constexpr bool PileDeTable = true;
    static constexpr uint32_t Parent1 = offsetof(E, Parents);
    static constexpr uint32_t Parent2 = Parent1 + sizeof(ParentResponsable);
    static constexpr ChampEntite Champs[] = {
        Entier(offsetof(E, Valeurs), 4, 4).Repete(4, 4, 4),
        ChampDesParents(Chaine(Parent1 + offsetof(P, Nom), sizeof(P::Nom), 20)),
        ChampDesParents(Chaine(Parent1 + offsetof(P, Prenoms), sizeof(P::Prenoms), 41)),
        ChampDesParents(Chaine(Parent1 + offsetof(P, Adresse1), sizeof(P::Adresse1), 67)),
        ChampDesParents(Chaine(Parent1 + offsetof(P, Adresse2), sizeof(P::Adresse2), 93)),
        ChampDesParents(Chaine(Parent1 + offsetof(P, CodePostal), sizeof(P::CodePostal), 119)),
        ChampDesParents(Chaine(Parent1 + offsetof(P, Ville), sizeof(P::Ville), 130)),
        ChampDesParents(Chaine(Parent1 + offsetof(P, Email), sizeof(P::Email), 161)),
        ChampDesParents(Reference(Parent1 + offsetof(P, Situation), 4, 212, FichierSituation)),
        ChampDesParents(Reference(Parent1 + offsetof(P, Categorie), 4, 216, FichierEnumeration)),
        ChampDesParents(Reference(Parent1 + offsetof(P, Civilite), 4, 220, FichierCivilite)),
        ChampDesParents(Octets(Parent1 + offsetof(P, Drapeaux1), DrapeauxParent, 224)),
        ChampDesParents(Octets(Parent1 + offsetof(P, MotDePasse), sizeof(BlocMotDePasse), 227)),
        ChampDesParents(Chaine(Parent1 + offsetof(P, TelephoneFixe), sizeof(P::TelephoneFixe), 243)),
        ChampDesParents(Chaine(Parent1 + offsetof(P, TelephonePortable), sizeof(P::TelephonePortable), 264)),
        ChampDesParents(Octets(Parent1 + offsetof(P, Drapeaux2), DrapeauxParent, 285)),
        ChampDesParents(Octets(Parent1 + offsetof(P, Login), sizeof(BlocTexte36), 288)),
        ChampDesParents(MemoireSeule(Parent1 + offsetof(P, Insere), 1)),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexPosition,
        IndexValeur,
        IndexNom1, // name, first names of parent 1
        IndexNom2,
        IndexMotDePasse1,
        IndexMotDePasse2,
        IndexLogin1, // the whole login of parent 1
        IndexLogin2,
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {false, {Cle(offsetof(E, Valeurs), 4, ComparaisonCardinaux)}},
        {false,
         {Cle(Parent1 + offsetof(P, Nom), sizeof(P::Nom), ComparaisonString),
          Cle(Parent1 + offsetof(P, Prenoms), sizeof(P::Prenoms), ComparaisonString)}},
        {false,
         {Cle(Parent2 + offsetof(P, Nom), sizeof(P::Nom), ComparaisonString),
          Cle(Parent2 + offsetof(P, Prenoms), sizeof(P::Prenoms), ComparaisonString)}},
        {false, {Cle(Parent1 + offsetof(P, MotDePasse), sizeof(BlocMotDePasse), ComparerMotsDePasseBrouilles)}},
        {false, {Cle(Parent2 + offsetof(P, MotDePasse), sizeof(BlocMotDePasse), ComparerMotsDePasseBrouilles)}},
        {false, {Cle(Parent1 + offsetof(P, Login), sizeof(BlocTexte36), ComparerTextes36Brouilles)}},
        {false, {Cle(Parent2 + offsetof(P, Login), sizeof(BlocTexte36), ComparerTextes36Brouilles)}},
    };
    static void ApresConversion(EnregistrementResponsable &responsable, uint8_t mode);
};
using TableResponsable = EntityTable<DescripteurResponsable>;

// The parent (1 or 2) of a record; nullptr for another number.
ParentResponsable *ParentDe(EnregistrementResponsable &responsable, uint32_t parent);
const ParentResponsable *ParentDe(const EnregistrementResponsable &responsable, uint32_t parent);
// A parent who can log in: a login and a password, neither empty (a block
// of zero bytes, never written, holds an empty text).
bool ParentIdentifiable(const ParentResponsable &parent);

// Adds to the set the parents records one of whose parents has this very
// login (whole, case counting) and a password; an empty login adds nothing.
// Position kept.
void ChercherResponsablesParLogin(EnsembleEntiers &ensemble, std::string_view login);
// The records whose parent 1, then parent 2, has these name and first
// names (case ignored); nothing for an empty name. Position kept.
void ChercherResponsablesParNom(EnsembleEntiers &ensemble, std::string_view nom, std::string_view prenoms);
// Of those, the records one of whose pupils has its code in the list.
void ChercherResponsablesParNomEtEleves(EnsembleEntiers &ensemble, std::string_view nom, std::string_view prenoms,
                                        const std::vector<std::string> &codes);
// The name, first names, login (in clear) of a parent of a record; empty
// for a record number that is not live or a parent other than 1 or 2.
// Position kept.
std::string ResponsableNom(uint32_t responsable, uint32_t parent);
std::string ResponsablePrenom(uint32_t responsable, uint32_t parent);
std::string ResponsableLogin(uint32_t responsable, uint32_t parent);
// The login and password (in clear) with which a parent of a record logs
// in; False, both empty, when the parent cannot log in (either is empty).
// Position kept.
bool IdentifiantsConnexionResponsable(uint32_t responsable, uint32_t parent, std::string &login,
                                      std::string &motDePasse);

// The current record replaced by this one (its position and identifier kept).
bool ModifierResponsable(const EnregistrementResponsable &responsable);
// The password of a parent (1 or 2) of the current record; set locally by
// a connected teacher, it raises that parent's flag.
bool ModifierMotDePasseResponsable(uint32_t parent, const BlocMotDePasse &motDePasse);
