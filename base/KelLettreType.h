// Letter templates: the models of the letters sent to families and staff.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"

#include <string_view>

// Categories of the default templates.
enum CategorieLettreType : uint8_t {
    LettreAbsences = 1,
    LettreRetards = 2,
    LettrePunitions = 3,
    LettreSanctions = 4,
    LettreCertificats = 5,
    LettreMotDePasseProfesseur = 6,
    LettreSiteInternet = 7,
};

struct EnregistrementLettreType {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Titre[21];           // string[20]
    uint8_t Categorie;
    int32_t LettreSuivante;   // identifier (not record number) of the next template, 0 when none
    uint32_t Delai;           // before the next template, 0 when none
    char NomFichier[256];     // string[255]: the document holding the text
    TDateTime Date;           // of the document, 0 when none
    uint8_t FichierPresent;
    uint8_t Modifiable;       // the default templates have 0
};

struct DescripteurLettreType {
    using Enregistrement = EnregistrementLettreType;
    static constexpr uint32_t Ligne = FichierLettreType;
    static constexpr uint8_t Module = 0x65;
    static constexpr int32_t Compteur = 51;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementLettreType, Titre), 4),
        Entier(CHAMP(EnregistrementLettreType, Categorie), 25),
        Inutilise(26, 2),
        Entier(CHAMP(EnregistrementLettreType, LettreSuivante), 28),
        Entier(CHAMP(EnregistrementLettreType, Delai), 32),
        Chaine(CHAMP(EnregistrementLettreType, NomFichier), 36),
        Inutilise(292, 4),
        Entier(CHAMP(EnregistrementLettreType, Date), 296),
        Entier(CHAMP(EnregistrementLettreType, FichierPresent), 304),
        Entier(CHAMP(EnregistrementLettreType, Modifiable), 305),
        Inutilise(306, 6),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexPosition,
        IndexTitre,     // title, then modifiable ones last
        IndexCategorie, // category, title, modifiable
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {true,
         {Cle(CHAMP(EnregistrementLettreType, Titre), ComparaisonString),
          Cle(CHAMP(EnregistrementLettreType, Modifiable), ComparaisonBooleensInverses)}},
        {false,
         {Cle(CHAMP(EnregistrementLettreType, Categorie), ComparaisonCaracteres),
          Cle(CHAMP(EnregistrementLettreType, Titre), ComparaisonString),
          Cle(CHAMP(EnregistrementLettreType, Modifiable), ComparaisonBooleens)}},
    };
    // CM_CREER_LETTRETYPE (304 bytes): [0] title, [21] category, [24] next
    // template, [28] delay, [32] file name, [288] date, [296] file present,
    // [297] modifiable: the disk layout less the identifier and the gap
    // after the file name.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 288}, {288, 296, 10}};
    static constexpr uint32_t TailleArgumentsCreation = 304;
    static void CreerParDefaut();
};
using TableLettreType = EntityTable<DescripteurLettreType>;

// The title is cut to 20 characters. True when created (the new template current).
bool CreerLettreType(std::string_view titre, uint8_t categorie, int32_t lettreSuivante, uint32_t delai,
                     std::string_view nomFichier, TDateTime date, bool fichierPresent, bool modifiable);
// The 17 default templates; those whose title is taken are refused and skipped.
void CreerParDefautLettreType();
