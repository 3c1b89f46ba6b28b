// Subject families: a unique name, a long label, a colour for the family's
// subjects and whether the family was made after the 25 default ones.
// Default families are never deleted; a family made later is protected
// while a subject or a history line has it.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Crochets.h"
#include "foundation/LongSet.h"

#include <cstdint>
#include <functional>
#include <string_view>

struct EnregistrementMetaMatiere {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Nom[31];         // string[30], unique ignoring case
    char Libelle[51];     // string[50]
    uint8_t FaiteApres;   // 0 for the default families
    uint32_t Couleur;     // of the family's subjects
    uint32_t Ordre;       // memory only: rank among the families, AucunOrdre for none
};

inline constexpr uint32_t AucunOrdre = 0xFFFFFFFF;
inline constexpr uint32_t CouleurSansFamille = 0xFFFF;

struct DescripteurMetaMatiere {
    using Enregistrement = EnregistrementMetaMatiere;
    static constexpr uint32_t Ligne = FichierMetaMatiere;
    static constexpr uint8_t Module = 0x15;
    static constexpr int32_t Compteur = 10;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementMetaMatiere, Nom), 4),
        Chaine(CHAMP(EnregistrementMetaMatiere, Libelle), 35),
        Entier(CHAMP(EnregistrementMetaMatiere, FaiteApres), 86),
        Inutilise(87, 1),
        Entier(CHAMP(EnregistrementMetaMatiere, Couleur), 88),
        MemoireSeule(CHAMP(EnregistrementMetaMatiere, Ordre)),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexNom, IndexOrdre, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(EnregistrementMetaMatiere, Nom), ComparaisonString)}},
        {false,
         {Cle(CHAMP(EnregistrementMetaMatiere, Ordre), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementMetaMatiere, Nom), ComparaisonString)}},
        ClePositionFichier,
    };
    // CM_CREER_METAMATIERE: [0] name string[30], [31] label string[50], [82] made later.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 83}};
    static constexpr uint32_t TailleArgumentsCreation = 83;
    static void Defauts(EnregistrementMetaMatiere &famille)
    {
        famille.FaiteApres = 1;
        famille.Couleur = CouleurSansFamille;
        famille.Ordre = AucunOrdre;
    }
    // No operation gives a family a rank: a record read has none.
    static void ApresConversion(EnregistrementMetaMatiere &famille) { famille.Ordre = AucunOrdre; }
    static void CreerParDefaut();
};
using TableMetaMatiere = EntityTable<DescripteurMetaMatiere>;

// The default families, in their order of creation.
struct LigneMetaMatiereParDefaut {
    const char *Nom;
    const char *Libelle;
};
inline constexpr LigneMetaMatiereParDefaut MetaMatieresParDefaut[] = {
    {"FRANCAIS", "FRANCAIS"},
    {"MATHEMATIQUES", "MATHEMATIQUES"},
    {"LV1", "PREMIERE LANGUE VIVANTE"},
    {"SVT", "SCIENCES DE LA VIE ET DE LA TERRE"},
    {"PHYSIQUE-CHIMIE", "PHYSIQUE-CHIMIE"},
    {"EPS", "EDUCATION PHYSIQUE ET SPORTIVE"},
    {"ARTS PLASTIQUES", "ARTS PLASTIQUES"},
    {"EDUCATION MUSICALE", "EDUCATION MUSICALE"},
    {"TECHNOLOGIE", "TECHNOLOGIE"},
    {"LV2", "DEUXIEME LANGUE VIVANTE"},
    {"LATIN", "OPTION FACULTATIVE"},
    {"GREC", "OPTION FACULTATIVE"},
    {"LANGUE REGIONALE", "OPTION FACULTATIVE"},
    {"HISTOIRE-GEOGRAPHIE", "HISTOIRE-GEOGRAPHIE"},
    {"EDUCATION CIVIQUE", "EDUCATION CIVIQUE"},
    {"SCIENCES PHYSIQUES", "SCIENCES PHYSIQUES"},
    {"VIE SOCIALE ET PROFESSIONNELLE", "VIE SOCIALE ET PROFESSIONNELLE"},
    {"EDUCATION ARTISTIQUE", "EDUCATION ARTISTIQUE"},
    {"HIST-GEO-ED.CIVIQUE", "HISTOIRE GEOGRAPHIE - EDUCATION CIVIQUE"},
    {"ECONOMIE FAMILIALE ET SOCIALE", "ECONOMIE FAMILIALE ET SOCIALE"},
    {"EDUCATION SOCIO-CULTURELLE", "EDUCATION SOCIO-CULTURELLE"},
    {"SCIENCES BIOLOGIQUES", "SCIENCES BIOLOGIQUES"},
    {"SECT.TECHN.AGRIC.TERT.", "SECTEURS TECHNIQUES, AGRICOLES, ACTIV. TERTIAIRES"},
    {"DECOUV. PROFESSION. 6H", "DECOUVERTE PROFESSIONNELLE 6H"},
    {"DECOUV. PROFESSION. 3H", "OPTION FACULTATIVE"},
};

// What subjects and families ask of the units that keep their relations
// with levels, teachers, services and appreciations; each is installed by
// its unit when it registers and is skipped while unset.
struct CrochetsMatieresBase {
    // The level-family relation (level and family record numbers).
    Crochet<void(uint32_t niveau, uint32_t metaMatiere)>
        CreerRelationNiveauMetaMatiere{"CrochetsMatieres.CreerRelationNiveauMetaMatiere"};
    // Every level-family relation of a family deleted.
    Crochet<void(uint32_t metaMatiere)>
        SupprimerRelationsNiveauDeMetaMatiere{"CrochetsMatieres.SupprimerRelationsNiveauDeMetaMatiere"};
    // The written and the oral sub-subjects of the current subject.
    Crochet<void()> CreerSousMatieresEcritOral{"CrochetsMatieres.CreerSousMatieresEcritOral"};
    // The subject in the selection banks.
    Crochet<void(uint32_t matiere)> AjouterCriteresSelection{"CrochetsMatieres.AjouterCriteresSelection"};
    // After a subject moved from one family to another (0: none): the
    // level-family relations of its services' levels, the teacher-family
    // relations and their sums, the annual appreciations of its services.
    Crochet<void(uint32_t matiere, uint32_t ancienne, uint32_t nouvelle)>
        MetaMatiereChangee{"CrochetsMatieres.MetaMatiereChangee"};
};
extern CrochetsMatieresBase CrochetsMatieres;

// The 25 default families, sent to the main server as one command.
void CreerParDefautMetaMatiere();
// Name cut to 30 characters, label to 50. True when created (the new family current).
bool CreerMetaMatiere(std::string_view nom, std::string_view libelle, bool faiteApres);
// The current family replaced by the record, its position and identifier kept.
bool ModifierMetaMatiere(const EnregistrementMetaMatiere &famille);
// The rank of the current family, set here only (no command).
bool ModifierOrdreMetaMatiere(uint32_t ordre);
// Seeks the name (cut to 30 characters) ignoring case.
bool ChercherMetaMatiereParNom(std::string_view nom);

bool MetaMatiereParDefaut();
// A default family, or one that a subject or a history line has.
bool MetaMatiereProtegee();
// The same for a family by record number; position kept. False for a family that does not exist.
bool MetaMatiereNumeroProtegee(uint32_t metaMatiere);

// Deletes the current family: its subjects lose it, its level relations
// go, the ranks above its own move down. A default family is never
// deleted. True when it was deleted (through the main server: when the
// main server accepted it).
bool SupprimerMetaMatiere();
// The same for a family by record number; False when it does not exist
// or was not deleted.
bool SupprimerMetaMatiereNumero(uint32_t metaMatiere);
// Deletes the families of the set (record numbers, ascending); the set
// keeps those that were not deleted. Two or more show a countdown window.
void SupprimerMetaMatieresDuTableau(EnsembleEntiers &familles);
// Deletes every family that is not protected.
void SupprimerMetaMatieresInutilisees();
// Every rank above `ordre` moves down by one (nothing for AucunOrdre).
void DecalerOrdresMetaMatieres(uint32_t ordre);
// The families whose rank lies in [premier, dernier], by rank then name; position kept.
bool ParcourirMetaMatieresParOrdre(uint32_t premier, uint32_t dernier, const RappelParcours &rappel);
