// School history: one line per pupil, year and subject, with the teacher,
// establishment, class and level of that year and the pupil's and the
// class's averages. Lines form a tree through their parent's identifier
// (kept as an identifier in memory). Rows come from the base stream and the
// main server's orders; this program only moves lines to another subject
// family or level when a subject or a class changes its own.
#pragma once

#include "base/EntityTable.h"

#include <string>

struct EnregistrementHistorique {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Parent;        // identifier of the parent line, 0 for none
    uint8_t Drapeau;        // a flagged line is visited by every walker
    uint32_t Annee;         // first calendar year of the school year
    uint32_t Eleve;         // record numbers, 0 for none
    uint32_t Matiere;
    uint32_t MetaMatiere;
    uint32_t Professeur;
    uint32_t Etablissement;
    uint32_t Classe;
    uint32_t Niveau;
    uint32_t Valeur;        // carried, not interpreted
    uint16_t MoyenneEleve;  // grade values
    uint16_t MoyenneClasse;
};

struct DescripteurHistorique {
    using Enregistrement = EnregistrementHistorique;
    static constexpr uint32_t Ligne = FichierHistorique;
    static constexpr uint8_t Module = 0x59;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(EnregistrementHistorique, Parent), 4),
        Entier(CHAMP(EnregistrementHistorique, Drapeau), 8),
        Inutilise(9, 3),
        Entier(CHAMP(EnregistrementHistorique, Annee), 12),
        Reference(CHAMP(EnregistrementHistorique, Eleve), 16, FichierEleve),
        Reference(CHAMP(EnregistrementHistorique, Matiere), 20, FichierMatiere),
        Reference(CHAMP(EnregistrementHistorique, MetaMatiere), 24, FichierMetaMatiere),
        Reference(CHAMP(EnregistrementHistorique, Professeur), 28, FichierProfesseur),
        Reference(CHAMP(EnregistrementHistorique, Etablissement), 32, FichierEtablissement),
        Reference(CHAMP(EnregistrementHistorique, Classe), 36, FichierClasse),
        Reference(CHAMP(EnregistrementHistorique, Niveau), 40, FichierNiveau),
        Entier(CHAMP(EnregistrementHistorique, Valeur), 44),
        Entier(CHAMP(EnregistrementHistorique, MoyenneEleve), 48),
        Entier(CHAMP(EnregistrementHistorique, MoyenneClasse), 50),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexAnnee,        // year, level, pupil, family, subject, teacher, class (unique)
        IndexEleve,        // pupil, level, family, subject, teacher, class, year descending
        IndexParent,       // parent, flagged first, identifier
        IndexEleveAnnee,   // pupil, year descending
        IndexClasseAnnee,  // class, year
        IndexPosition,
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(EnregistrementHistorique, Annee), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementHistorique, Niveau), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementHistorique, Eleve), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementHistorique, MetaMatiere), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementHistorique, Matiere), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementHistorique, Professeur), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementHistorique, Classe), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(EnregistrementHistorique, Eleve), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementHistorique, Niveau), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementHistorique, MetaMatiere), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementHistorique, Matiere), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementHistorique, Professeur), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementHistorique, Classe), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementHistorique, Annee), ComparaisonCardinauxInverses)}},
        {false,
         {Cle(CHAMP(EnregistrementHistorique, Parent), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementHistorique, Drapeau), ComparaisonBooleensInverses),
          Cle(CHAMP(EnregistrementHistorique, Identifiant), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(EnregistrementHistorique, Eleve), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementHistorique, Annee), ComparaisonCardinauxInverses)}},
        {false,
         {Cle(CHAMP(EnregistrementHistorique, Classe), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementHistorique, Annee), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
    // While a teacher's grade-book base is merged, the parent's identifier
    // is translated too (0 when it has no translation).
    static void ApresConversion(EnregistrementHistorique &ligne);
};
using TableHistorique = EntityTable<DescripteurHistorique>;

// A year argument of the walkers that takes every year.
inline constexpr int32_t ToutesAnnees = -1;

// Seeks the parent of the current line; True when found (it is then current).
bool ChercherHistoriqueParent();
// The subject of the current line's parent, 0 when none; position kept.
uint32_t MatiereHistoriqueParent();
// The school year of the pupil's most recent line ("2004 - 2005"), empty
// when the pupil has none; position kept.
std::string AnneeDernierHistoriqueEleve(uint32_t eleve);

// The lines of a class (record number), of one year or of every year: the
// flagged lines, or every line with toutes. Position kept.
bool ParcourirHistoriqueDeLaClasse(uint32_t classe, int32_t annee, bool toutes, const RappelParcours &rappel);
// The lines of a subject family: the flagged lines, or every line with toutes.
bool ParcourirHistoriqueDeLaMetaMatiere(uint32_t metaMatiere, int32_t annee, bool toutes,
                                        const RappelParcours &rappel);
// The lines of a subject: the flagged lines, those whose parent's subject
// is 0 (or that have no parent), or every line with toutes.
bool ParcourirHistoriqueDeLaMatiere(uint32_t matiere, int32_t annee, bool toutes, const RappelParcours &rappel);

// The family (resp. level) of the current line; 0 clears it. A family or
// level that does not exist refuses the change, nothing sent (False).
bool ModifierMetaMatiereHistorique(uint32_t metaMatiere);
bool ModifierNiveauHistorique(uint32_t niveau);
// Every line of the subject (resp. class), of every year, takes the family
// (resp. level): when a subject changes family, a class its level.
void AppliquerMetaMatiereHistoriqueMatiere(uint32_t matiere, uint32_t metaMatiere);
void AppliquerNiveauHistoriqueClasse(uint32_t classe, uint32_t niveau);
// True when some line, flagged or not, has the family.
bool MetaMatiereAHistorique(uint32_t metaMatiere);
