// Categories of the published information items, each with a name and a
// key unique whatever their case, a with-answer flag and a published flag.
// Their pictures live on the main server: this program asks for them all
// at once, and the main server pushes a request when one changes. Records
// come only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Crochets.h"
#include "foundation/Fichiers.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct EnregistrementInternetCategorie {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Nom[51];        // string[50]
    char Cle[51];        // string[50]
    uint8_t AvecReponse;
    uint8_t Publiee;
};

struct DescripteurInternetCategorie {
    using Enregistrement = EnregistrementInternetCategorie;
    using E = EnregistrementInternetCategorie;
    static constexpr uint32_t Ligne = FichierInternetCategorie;
    static constexpr uint8_t Module = 0x6C;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Nom), 4),
        Chaine(CHAMP(E, Cle), 55),
        Entier(CHAMP(E, AvecReponse), 106),
        Entier(CHAMP(E, Publiee), 107),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPosition, IndexNom, IndexCle };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {true, {Cle(CHAMP(E, Nom), ComparaisonString)}},
        {true, {Cle(CHAMP(E, Cle), ComparaisonString)}},
    };
};
using TableInternetCategorie = EntityTable<DescripteurInternetCategorie>;

uint32_t NombreInternetCategories();
// The record is live and published; the position is kept.
bool InternetCategoriePubliee(uint32_t numero);

// Asks the main server for every category picture (a modal wait) and
// writes the reply data into the stream from position 0; answers the
// request's status (0: failed). The reply holds an entry per category:
// identifier (u32), picture length (i64), the picture's bytes (none for
// length 0: no picture).
uint8_t LireToutesImagesInternetCategorie(TFlux &flux);

struct ImageInternetCategorie {
    uint32_t Identifiant = 0;
    std::string Image;
};
struct ImagesInternetCategorie {
    std::vector<ImageInternetCategorie> Images; // the entries that hold a picture
    bool Complet = true; // False: an entry ran past the stream's end
};
// Reads, from position 0 of the stream, as many entries as the base has
// categories. A length that is negative or runs past the bytes of the
// stream ends the reading there (journalled): the pictures before it are
// kept, nothing of that entry is taken.
ImagesInternetCategorie LireImagesInternetCategorie(TFlux &flux);
// The same for a given number of entries.
ImagesInternetCategorie LireImagesInternetCategorie(TFlux &flux, uint32_t nombre);

// Handles a request of module 0x6C pushed by the main server: a changed
// picture reloads the pictures (True); any other code answers False.
bool TraiterRequeteInternetCategorie(uint32_t code);

// The reload of the pictures, installed by the web side; unset, nothing
// is reloaded.
struct CrochetsInternetCategorieBase {
    Crochet<void()> RechargerImages{"CrochetsInternetCategorie.RechargerImages"};
};
extern CrochetsInternetCategorieBase CrochetsInternetCategorie;
