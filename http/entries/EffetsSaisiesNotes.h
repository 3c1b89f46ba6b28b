// What a teacher's grade entries did to the lists of assessments, for his
// entries whose pages were shown before.
//
// A grade entry is checked, when it is applied, against the lists its page
// showed rebuilt then: an assessment more than the page showed, or one it
// showed that is gone, refuses it as a page changed. Two sheets may show the
// same assessments (the class sheets and the group sheet of a group
// service; a service and its sub-services): a teacher who validates one
// sheet, then the other before the first is applied (the main server
// slow), would see the second refused for what the first did. So each
// grade entry applied notes the assessments it created (found done, for an
// entry taken up again) and deleted, by the main server's identifiers, for
// its author (its teacher, by identifier: sessions and bases read again
// change nothing to it):
//   - each of his grade entries waiting in the ring takes them among its
//     changes, under keys that name no record (CleSansEnregistrement), and
//     is written so again on disk: the hook SurEffets, which the program
//     points at its ring. An entry waiting was queued before the one noted
//     was applied, so its page could not show what it did;
//   - the program keeps them in memory with a mark that grows with each
//     one, which the page memory keeps for each page composed
//     (FeuilleAffichee::Marque): an entry posted from a page composed
//     before takes those noted since (Depuis).
// When the entry is applied (KelHttpComposeVarlixNotesTraitementSaisie.h),
// an assessment its page did not show is accepted when its author's
// earlier entry created it (and left as it is); one its page showed that is
// gone is left out when its author's earlier entry deleted it and the entry
// changes nothing of it. Anything else (an assessment another user created
// or deleted, a change of one deleted since) refuses the entry as before,
// and the values the entry changes meet the replica as ever: a value the
// earlier entry changed too is a conflict.
//
// What is kept in memory is bounded (NombreMaxEffetsRetenus notes): a page
// older than the notes kept finds less, and its entry is refused as a page
// changed, as before. Main thread only.
#pragma once

#include "foundation/Crochets.h"
#include "http/entries/BufferRequetesVarento.h"
#include "http/kit/ValeursAffichees.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <set>

// The assessments an entry created and deleted, by identifier.
struct EffetsDevoirs {
    std::set<uint32_t> Crees;
    std::set<uint32_t> Supprimes;
    bool Vide() const { return Crees.empty() && Supprimes.empty(); }
    void Ajouter(const EffetsDevoirs &autres);
};

// The effects among an entry's changes, and back (keys "!cree.<identifier>"
// and "!supprime.<identifier>", empty values; a key of that form that does
// not read is no effect).
void AjouterEffetsAuteur(ValeursAffichees &changements, const EffetsDevoirs &effets);
EffetsDevoirs EffetsAuteur(const ValeursAffichees &changements);

// The author of a grade entry: the identifier of its teacher as the
// entry's References name him, 0 when they do not (an entry of another
// kind, or not named).
uint32_t AuteurSaisieNotes(const TypeEnregistrementRequeteHttp &requete);

// A grade entry of that author takes the effects among its changes; True
// when it changed (an entry of another author or kind, or whose changes do
// not read, is left as it is).
bool AnnoterSaisieNotes(TypeEnregistrementRequeteHttp &requete, uint32_t auteur, const EffetsDevoirs &effets);

constexpr size_t NombreMaxEffetsRetenus = 1000;

class TEffetsSaisiesNotes {
public:
    // The mark of the last note (0 before any).
    uint64_t Marque() const { return marque_; }
    // What an applied entry of that author did (nothing for author 0 or no
    // effect): kept with the next mark, then told to SurEffets.
    void Noter(uint32_t auteur, const EffetsDevoirs &effets);
    // What his entries did after that mark, as far as it is kept.
    EffetsDevoirs Depuis(uint32_t auteur, uint64_t marque) const;
    // Forgets the notes (the mark goes on growing).
    void Vider() { notes_.clear(); }

    Crochet<void(uint32_t auteur, const EffetsDevoirs &effets)> SurEffets{"TEffetsSaisiesNotes.SurEffets"};

private:
    struct Note {
        uint64_t Marque = 0;
        uint32_t Auteur = 0;
        EffetsDevoirs Effets;
    };
    std::deque<Note> notes_;
    uint64_t marque_ = 0;
};

// The program's memory.
TEffetsSaisiesNotes &EffetsSaisiesNotes();
