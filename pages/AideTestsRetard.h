// Test helpers of the absences page: a grid text read back into its cells
// and tables, the main table drawn as one character per column, and a
// demo pupil whose events each test writes itself.
//
// The drawing, for each row of the main table, one character per column,
// from what holds the cell that covers the column (a span repeats it):
//   '.' a day cell (a day number, or a year's day without event)
//   '-' a day without school   '_' a day outside the year or the month
//   'A' absence  'R' lateness  'X' exclusion, in small letters when one of
//       its events waits for its reason ('a', 'r')
//   '+' several kinds in the cell   'M' a missed meal alone   'T' a title
#pragma once

#include "base/KelAbsence.h"
#include "base/KelMotifAbsence.h"
#include "base/KelParametre.h"
#include "foundation/Octets.h"
#include "pages/KelHttpComposeRetardCellules.h"
#include "tables/KelAbsenceRepas.h"
#include "tables/KelEleve.h"
#include "tables/KelNaturePunition.h"
#include "tables/KelPlace.h"
#include "tables/KelPunition.h"
#include "tables/KelRetard.h"
#include "tools/DemoBase.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace aide_retard {

inline std::vector<std::string> Couper(const std::string &texte, const std::string &separateur)
{
    std::vector<std::string> parties;
    size_t debut = 0;
    for (size_t p; (p = texte.find(separateur, debut)) != std::string::npos; debut = p + separateur.size())
        parties.push_back(texte.substr(debut, p - debut));
    parties.push_back(texte.substr(debut));
    return parties;
}

struct Cellule {
    std::string Texte, Classe;
    std::vector<std::string> Mots;
    std::string Fenetre; // the window's content, after "onclick"
    uint32_t Enregistrements = 0;
};

struct Tableau {
    std::string Adresse, Classe;
    uint32_t Lignes = 0, Colonnes = 0;
    std::vector<std::string> Hauteurs, Largeurs;
    // (row, column) -> columns covered
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> Fusions;
    uint32_t Descriptions = 0; // more than 1: drawn twice in one cell
};

struct Grille {
    std::map<std::string, Cellule> Cellules;
    std::map<std::string, Tableau> Tableaux; // by the holder's address; "caro" the main table
    std::vector<std::string> Attributs;       // of the main table

    const Cellule *C(const std::string &adresse) const
    {
        const auto c = Cellules.find(adresse);
        return c == Cellules.end() ? nullptr : &c->second;
    }
    const Tableau *T(const std::string &adresse) const
    {
        const auto t = Tableaux.find(adresse);
        return t == Tableaux.end() ? nullptr : &t->second;
    }
};

inline Grille LireGrille(const std::string &texte)
{
    Grille g;
    const std::vector<std::string> descriptions = Couper(texte, "^%");
    for (size_t d = 0; d < descriptions.size(); ++d) {
        Tableau *tableau = nullptr;
        for (const std::string &enregistrement : Couper(descriptions[d], "@\xA3")) {
            const std::vector<std::string> champs = Couper(enregistrement, "\xA7|");
            const std::string &mot = champs[0];
            std::string adresse;
            size_t suite = 1;
            if (mot == "table" && d == 0) {
                tableau = &g.Tableaux["caro"];
                tableau->Adresse = "caro";
                ++tableau->Descriptions;
                g.Attributs.assign(champs.begin() + 1, champs.end());
                continue;
            }
            if (mot == "stable" && champs.size() >= 3) {
                tableau = &g.Tableaux[champs[1]];
                tableau->Adresse = champs[1];
                tableau->Classe = champs[2].substr(champs[2].find('=') + 1);
                while (!tableau->Classe.empty() && tableau->Classe[0] == ' ')
                    tableau->Classe.erase(0, 1);
                tableau->Classe = tableau->Classe.substr(0, tableau->Classe.find('|'));
                ++tableau->Descriptions;
                continue;
            }
            if ((mot == "ligne" || mot == "colonne") && tableau != nullptr && champs.size() >= 2) {
                const uint32_t n = static_cast<uint32_t>(std::stoul(champs[1]));
                (mot == "ligne" ? tableau->Lignes : tableau->Colonnes) = n;
                (mot == "ligne" ? tableau->Hauteurs : tableau->Largeurs).assign(champs.begin() + 2, champs.end());
                continue;
            }
            if (mot == "colspan" && tableau != nullptr) {
                for (size_t i = 1; i < champs.size(); ++i) {
                    const std::vector<std::string> f = Couper(champs[i], ",");
                    if (f.size() == 3)
                        tableau->Fusions.emplace(std::make_pair(std::stoul(f[0]), std::stoul(f[1])), std::stoul(f[2]));
                }
                continue;
            }
            if (mot == "caro" && champs.size() >= 3) {
                adresse = "caro/" + champs[1] + "/" + champs[2];
                suite = 3;
            } else if (mot.rfind("caro/", 0) == 0) {
                adresse = mot;
            } else {
                continue;
            }
            Cellule &c = g.Cellules[adresse];
            ++c.Enregistrements;
            if (suite < champs.size() && !champs[suite].empty())
                c.Texte = champs[suite];
            if (suite + 1 < champs.size() && !champs[suite + 1].empty())
                c.Classe = champs[suite + 1];
            bool clic = false;
            for (size_t i = suite + 2; i < champs.size(); ++i) {
                if (champs[i] == "onclick")
                    clic = true;
                else if (clic && champs[i].find(',') != std::string::npos && c.Fenetre.empty())
                    c.Fenetre = champs[i];
                else if (!champs[i].empty())
                    c.Mots.push_back(champs[i]);
            }
        }
    }
    return g;
}

// The lines of a window: each line's fields (style, colour, text ...).
inline std::vector<std::vector<std::string>> LignesFenetre(const std::string &fenetre)
{
    std::vector<std::vector<std::string>> lignes;
    const std::vector<std::string> parties = Couper(fenetre, "$*");
    for (size_t i = 1; i < parties.size(); ++i)
        lignes.push_back(Couper(parties[i], ","));
    return lignes;
}

inline char CaractereGenre(const std::string &classe)
{
    const bool nonJustifie = classe.find("nonjustif") != std::string::npos || classe.find("ptnr") != std::string::npos;
    if (classe.rfind("ab_", 0) == 0)
        return nonJustifie ? 'a' : 'A';
    if (classe.rfind("retard_", 0) == 0)
        return nonJustifie ? 'r' : 'R';
    if (classe.rfind("exclu_", 0) == 0)
        return 'X';
    return 0;
}

inline char Caractere(const Grille &g, const std::string &adresse)
{
    if (const Tableau *t = g.T(adresse)) {
        if (const char k = CaractereGenre(t->Classe))
            return k;
        if (t->Classe == "caro_cadrenonjustif")
            return 'M';
        if (t->Classe == "caro_cadre2")
            return '+';
        if (t->Classe == "caro_cadre") {
            char trouve = '?';
            uint32_t genres = 0;
            for (uint32_t j = 1; j <= t->Colonnes; ++j)
                if (const Tableau *k = g.T(adresse + "/1/" + std::to_string(j))) {
                    trouve = CaractereGenre(k->Classe);
                    ++genres;
                }
            return genres > 1 ? '+' : trouve;
        }
    }
    const Cellule *c = g.C(adresse);
    if (c == nullptr)
        return '.';
    if (const char k = CaractereGenre(c->Classe))
        return k;
    if (c->Classe == "ferie")
        return '-';
    if (c->Classe == "jours_nul")
        return '_';
    if (c->Classe == "titre")
        return 'T';
    return '.';
}

// The main table's row drawn from column `premiere` to `derniere`.
inline std::string Dessin(const Grille &g, uint32_t ligne, uint32_t premiere, uint32_t derniere)
{
    const Tableau *t = g.T("caro");
    std::string dessin;
    if (t == nullptr)
        return dessin;
    std::map<uint32_t, uint32_t> origine; // column -> the column of its cell
    for (uint32_t c = 1; c <= t->Colonnes;) {
        const auto f = t->Fusions.find({ligne, c});
        const uint32_t n = f == t->Fusions.end() ? 1 : std::max<uint32_t>(1, f->second);
        for (uint32_t k = 0; k < n && c + k <= t->Colonnes; ++k)
            origine[c + k] = c;
        c += n;
    }
    for (uint32_t c = premiere; c <= derniere; ++c)
        dessin += Caractere(g, AdresseCaro(ligne, origine[c]));
    return dessin;
}

// ---------------------------------------------------------------- a pupil's events

// Every event of every pupil removed, so that a test writes its own.
inline void ViderEvenements()
{
    auto vider = [](TableIndexee table) {
        std::vector<uint32_t> numeros;
        for (ResultatTable r = AllerAuPremier(table, 0); r.Reussi; r = AllerAuSuivant(table, 0))
            numeros.push_back(NumeroEnregistrementCourant(table));
        for (uint32_t n : numeros)
            if (AllerAEnregistrement(table, n).Reussi)
                SupprimerEnregistrement(table);
    };
    vider(TableAbsence::Table());
    vider(TableRetard::Table());
    vider(TablePunition::Table());
    vider(TableAbsenceRepas::Table());
}

inline uint32_t Place(TDateTime jour, uint32_t creneau)
{
    return static_cast<uint32_t>(PlaceDeDate(jour)) + creneau;
}

// An absence whose report-card half-days are its whole half-days.
inline uint32_t Absence(uint32_t eleve, uint32_t debut, uint32_t fin, uint32_t motif)
{
    const uint32_t numero = demo::Ajouter<TableAbsence>([&](EnregistrementAbsence &a) {
        a.Eleve = eleve;
        a.PlaceDebut = debut;
        a.PlaceFin = fin;
        a.Motif = motif;
    });
    if (numero != 0 && fin != PlaceFinOuverte && TableAbsence::AllerA(numero)) {
        TableAbsence::Courant().DemiJourneesBulletin = 100 * NombreDemiJourneesAbsenceTotal();
        ModifierEnregistrement(TableAbsence::Table());
    }
    return numero;
}

inline uint32_t Retard(uint32_t eleve, uint32_t place, uint32_t motif)
{
    return demo::Ajouter<TableRetard>([&](EnregistrementRetard &r) {
        r.Eleve = eleve;
        r.Place = place;
        r.MotifRetard = motif;
    });
}

inline uint32_t Exclusion(uint32_t eleve, uint32_t place)
{
    return demo::Ajouter<TablePunition>([&](EnregistrementPunition &p) {
        p.Eleve = eleve;
        p.NaturePunition = ChercherNaturePunitionParGenre(PunitionExclusionCours) ? TableNaturePunition::Numero() : 0;
        p.PlaceExclusion = static_cast<int32_t>(place);
    });
}

inline uint32_t Repas(uint32_t eleve, TDateTime jour, uint8_t repas)
{
    return demo::Ajouter<TableAbsenceRepas>([&](EnregistrementAbsenceRepas &r) {
        r.Eleve = eleve;
        r.Date = jour;
        r.Repas = repas;
    });
}

inline uint32_t MotifAbsence(std::string_view libelle)
{
    return demo::Ajouter<TableMotifAbsence>(
        [&](EnregistrementMotifAbsence &m) { demo::Texte(m.Libelle, libelle); });
}

} // namespace aide_retard
