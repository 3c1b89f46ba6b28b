// The data text of a page (the text a composer seals into its page for
// the page script): written by one writer that knows every separator the
// text uses, so that a value always stays one field, whatever it holds.
//
//     TChaineDonneesPage donnees({SeparateurEnregistrement, SeparateurListe});
//     for (...) donnees.Champ(nom).Champ(classe).Separateur(SeparateurListe);
//
// Each value is stripped of every separator of the text (all its levels:
// a name holding "^%" cut a list, one holding "@£" a record); the first
// separator given is the one Champ writes after a value when it names none.
// A separator the text did not declare is a fault of the composer: the
// writer throws std::logic_error, which the page dispatcher answers with
// its unavailable page and journals.
//
// The few fields a page builds as markup (the news texts, the absence
// grid cells) go in through Html(), escaped by their builder and stripped
// the same way. A text a user typed goes in whole (ChampSaisi): shown as
// it is stored, it is posted back as it is stored.
#pragma once

#include "http/kit/Balisage.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class TChaineDonneesPage {
public:
    explicit TChaineDonneesPage(std::initializer_list<std::string_view> separateurs);

    // The value, then the separator (the first one declared when none is named).
    TChaineDonneesPage &Champ(std::string_view valeur);
    TChaineDonneesPage &Champ(std::string_view valeur, std::string_view separateur);
    TChaineDonneesPage &Champ(const char *valeur) { return Champ(std::string_view(valeur)); }
    TChaineDonneesPage &Champ(const std::string &valeur) { return Champ(std::string_view(valeur)); }
    TChaineDonneesPage &Champ(int64_t valeur);
    TChaineDonneesPage &Champ(int64_t valeur, std::string_view separateur);
    TChaineDonneesPage &Champ(int32_t valeur) { return Champ(static_cast<int64_t>(valeur)); }
    TChaineDonneesPage &Champ(uint32_t valeur) { return Champ(static_cast<int64_t>(valeur)); }
    // "1" or "0".
    TChaineDonneesPage &ChampBooleen(bool valeur);
    // Markup built by the server (its values escaped), as a field.
    TChaineDonneesPage &ChampHtml(const Html &valeur);
    // A text a user typed, whole (EchapperSeparateurs: no separator of the
    // text left in it, every character read back by the page's script,
    // TexteSaisiDonnees): as a value, or as a field.
    TChaineDonneesPage &ValeurSaisie(std::string_view valeur);
    TChaineDonneesPage &ChampSaisi(std::string_view valeur, std::string_view separateur);

    // The text of another writer, as it stands: that writer stripped its
    // values of all its separators, which must include every separator of
    // this text (std::logic_error otherwise), so that its values cannot
    // cut this text either.
    TChaineDonneesPage &Inserer(const TChaineDonneesPage &partie);

    // A value alone (no separator after it).
    TChaineDonneesPage &Valeur(std::string_view valeur);
    TChaineDonneesPage &Valeur(int64_t valeur);
    // A separator of the text.
    TChaineDonneesPage &Separateur(std::string_view separateur);

    const std::string &Texte() const { return texte_; }
    bool empty() const { return texte_.empty(); }

    // The value as the writer puts it: stripped of the text's separators.
    std::string Nettoyer(std::string_view valeur) const;

private:
    std::vector<std::string_view> separateurs_;
    std::string texte_;
};
