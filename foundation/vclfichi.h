// TFichier: the description of one file or base (its name, its directory
// and four flags), each change of the name, the directory, the loaded flag
// or the modified flag announced by an event whose sender is the file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class TFichier;
using TEvenementFichier = std::function<void(TFichier &sender)>;

class TFichier {
public:
    TFichier() = default;
    TFichier(const TFichier &) = delete;
    TFichier &operator=(const TFichier &) = delete;

    const std::string &Repertoire() const { return repertoire_; }
    // One trailing "/" is removed, except from an empty text and from a
    // three-character text whose third character is "/"; OnNomFichier fires
    // when the stored text changes.
    void DefinirRepertoire(std::string_view repertoire);
    const std::string &NomFichier() const { return nomFichier_; }
    // OnNomFichier fires when the text changes (exact comparison).
    void DefinirNomFichier(std::string_view nom);

    bool Consulte() const { return consulte_; }
    void DefinirConsulte(bool valeur) { consulte_ = valeur; }
    bool Active() const { return active_; }
    void DefinirActive(bool valeur) { active_ = valeur; }
    bool Modifie() const { return modifie_; }
    // OnModifie fires when the value changes.
    void DefinirModifie(bool valeur);
    bool Charge() const { return charge_; }
    // OnCharge fires when the value changes; a file no longer loaded is no
    // longer modified either (OnModifie then fires when it was).
    void DefinirCharge(bool valeur);

    TEvenementFichier OnCharge;
    TEvenementFichier OnModifie;
    TEvenementFichier OnNomFichier;

private:
    std::string repertoire_;
    std::string nomFichier_;
    bool consulte_ = false;
    bool modifie_ = false;
    bool active_ = false;
    bool charge_ = false;
};
