// The text a teacher's grade-sheet validation posts, for the benches that
// send one through the whole program.
#pragma once

#include "http/entries/KelHttpComposeVarlixNotesTraitementSaisie.h"

#include <string>

// The mark a validation types for the pupil of rank `eleve`: this number and a half.
inline int MarqueValidation(size_t eleve, int decalage) { return 8 + static_cast<int>((eleve + decalage) % 11); }

// The text a validation posts: a mark for every pupil of one assessment,
// every other cell left as it came ("&nbsp;&nbsp;": no change).
inline std::string TexteValidation(const TListesSaisieNotes &l, size_t devoir, int decalage)
{
    std::string t = std::to_string(l.Periode) + "^%" + std::to_string(l.ServiceChoisi) + "^%";
    for (const auto &[eleve, relation] : l.PairesBonus)
        t += std::to_string(eleve) + "+" + std::to_string(relation) + "+";
    t += "^%";
    for (size_t i = 0; i < l.PairesBonus.size(); ++i)
        t += "&nbsp;&nbsp;!#";
    t += "^%^%0\xB5$^%";
    for (uint32_t eleve : l.Eleves)
        t += std::to_string(eleve) + "+";
    t += "\xB5$";
    for (size_t d = 0; d < l.Devoirs.size(); ++d) {
        const DevoirAttendu &a = l.Devoirs[d];
        t += std::string("0\xB5$") + (d == devoir ? "1" : "0") + "\xB5$" + std::to_string(a.Numero) +
             "\xB5$01/10/2025\xB5$" + std::to_string(a.Service) + "\xB5$1,00\xB5$0\xB5$0\xB5$\xB5$0\xB5$\xB5$" +
             std::to_string(a.Liens.size()) + "\xB5$";
        for (const auto &[classe, service] : a.Liens)
            t += "!#" + std::to_string(classe) + "!#1!#0!#" + std::to_string(service) + "!#!#";
        t += "\xB5$";
        for (size_t e = 0; e < l.Eleves.size(); ++e)
            t += d == devoir ? std::to_string(MarqueValidation(e, decalage)) + ",5!#" : std::string("&nbsp;&nbsp;!#");
        t += "\xB5$20\xB5$0\xB5$";
    }
    return t + "^%";
}
