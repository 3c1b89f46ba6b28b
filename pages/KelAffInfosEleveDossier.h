// A pupil's school-life files as the parents' page shows them: one display
// line per file (its object and date, the people involved, its text) and
// one per element filed in it (an absence, a lateness, an exemption, a
// punishment, a sanction or a communication), each with its published
// flag; and the year's counts of those six kinds.
//
// Lines come file by file in the order of the files' dates, each file's
// line first and its elements after it. Texts are cut to 80 characters. A
// reference to a record that no longer exists gives an empty text.
//
// The counts take every record of the pupil, published or not (absences
// and lateness within the school year): they tell the family how many
// there are, while the list shows only what the school published.
//
// Everything is built for one call, from the replica, which is only read;
// table positions are kept. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The element kinds of the files (EnregistrementElementDossier::GenreElement).
constexpr uint32_t NombreGenresElementDossier = 6;
// The file kinds (EnregistrementDossier::Genre).
constexpr uint32_t NombreGenresDossier = 4;
constexpr size_t LongueurTexteInfosDossier = 80;

struct LigneInfosDossier {
    uint32_t Dossier = 0;
    uint32_t Element = 0; // 0 on a file's line
    uint8_t GenreDossier = 0;
    uint8_t GenreElement = 0;
    uint32_t CouleurDossier = 0;  // 0x00BBGGRR
    uint32_t CouleurElement = 0;
    std::string Titre, Personnes, TexteDossier;                   // a file's line
    std::string Lettre, Libelle, Commentaire, Personne, TexteElement, TexteDate; // an element's line
    bool Reception = false; // a communication that is not a sending of the school
    bool Publie = false;

    bool EstDossier() const { return Element == 0; }
};

struct InfosDossierEleve {
    std::vector<LigneInfosDossier> Lignes;
    // By element kind.
    std::array<uint32_t, NombreGenresElementDossier> Nombres{};

    bool AuMoinsUnDossierPublie() const;
};

// The lines and counts of the pupil (record number); with tousLesElements
// false, only the files whose elements are to be shown get their lines.
InfosDossierEleve ConstruireInfosDossierEleve(uint32_t eleve, bool tousLesElements);

// The colours of a file kind and of an element kind (0 beyond them).
uint32_t CouleurGenreDossier(uint32_t genre);
uint32_t CouleurGenreElementDossier(uint32_t genre);
// The label of a file kind ('' beyond them).
std::string LibelleGenreDossier(uint32_t genre);
// "n " and the kind's word, singular below 2; '' for another kind.
std::string TexteNombreDossier(uint32_t genre, uint32_t nombre);
