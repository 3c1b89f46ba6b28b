// The entries refused when they were applied, told to their authors.
//
// An entry answered "Validation en cours !" is applied later by the writer
// (KelThreadEcritureSurServeur.h); what it refuses then (a list changed, a
// period closed, a value changed meanwhile by someone else, the main server
// refused a command) is kept here with the entry's author, and his next
// page says which entry was not recorded, when, and why; then it is
// forgotten. The author: the teacher (record N3) of a teacher's entry; the
// parent's account (login T14 and account text T10) of a password or
// contact details; the pupil (by his identifier) of a questionnaire answer
// or orientation wishes, told to the parents' pages of that pupil. Usage
// records (a teacher's connection, a parent's visit) are told to no one.
//
// Main thread only (fed by the writer's refusal reports, which run there,
// and read by the page dispatcher).
#pragma once

#include "foundation/Calendrier.h"
#include "http/Balisage.h"
#include "http/BufferRequetesVarento.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The refusals kept for one author, at most (the oldest go first).
constexpr size_t NombreMaxRefusParAuteur = 50;

class TRefusSaisies {
public:
    // One refusal the writer reported for an entry, at that time.
    void Retenir(const TypeEnregistrementRequeteHttp &requete, std::string_view motif, TDateTime quand);
    // The texts kept for a teacher, or for a parent's account and pupil,
    // oldest first, then forgotten.
    std::vector<std::string> PrendreProfesseur(uint32_t professeur);
    std::vector<std::string> PrendreParent(std::string_view login, std::string_view compte,
                                           uint32_t identifiantEleve);
    size_t Nombre() const;
    void Vider() { refus_.clear(); }

private:
    std::vector<std::string> Prendre(const std::string &auteur);
    std::map<std::string, std::vector<std::string>> refus_;
};

// The program's store.
TRefusSaisies &RefusSaisies();

// The words for an entry of this kind ("la saisie des notes" ...); empty
// for the kinds told to no one.
std::string NomSaisie(uint8_t genre, uint8_t sousGenre);

// The notice a page shows of its author's refused entries (nothing when
// there are none): a block with role "alert" whose lines are the texts.
Html AvisRefusSaisies(const std::vector<std::string> &textes);
// The notice inserted before the page's "</body>": False (the page
// unchanged) when the page has none.
bool InsererAvisRefusSaisies(std::string &page, const std::vector<std::string> &textes);
