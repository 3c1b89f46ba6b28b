// Test helpers of the report card: the school of the averages
// (tables/AideTestsMoyennes.h) with every table unit in its place, a
// report-card layout, the report-card appreciations and the absences of the
// school; the report card of a pupil prepared for a period; the cells of a
// report-card table as text, row by row.
//
// The layout (the class's for every period): the class average, the
// extremes, the grade count, the rank, the coefficient, the teachers, the
// previous-period and annual averages, the general averages, the evolution
// computed for the pupil alone (no threshold), the signature, the absences
// with the unjustified ones and the lateness; appreciation blocks 1 and 2
// shown, block 3 hidden; the general appreciation and the school-life
// adviser's shown.
//
// The English service shows its sub-subjects (Ecrit, Oral). Appreciations of
// the first term: A in French, block 1, by Martin: "Bon travail."; A in
// English, block 2, by Durand: "Des progr\xE8s \xE0 l'oral."; A's general
// appreciation (kind 3): "Trimestre satisfaisant.".
#pragma once

#include "base/AideTestsReplique.h"
#include "base/KelBulletin.h"
#include "base/KelRelationPeriodeClasse.h"
#include "foundation/Traduc.h"
#include "http/kit/EncodeursPage.h"
#include "pages/KelAffBulletin.h"
#include "pages/KelHttpComposeBulletin.h"
#include "tables/AideTestsMoyennes.h"
#include "tables/KelAppreciation.h"
#include "tables/KelSousMatiere.h"
#include "tables/UnitesTables.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace aide_bulletin {

using namespace aide_moyennes;

inline const char AppreciationFrancais[] = "Bon travail.";
inline const char AppreciationAnglais[] = "Des progr\xE8s \xE0 l'oral.";
inline const char AppreciationGenerale[] = "Trimestre satisfaisant.";

class BulletinDeLEcole : public ::testing::Test, public EcoleDesMoyennes {
public:
    void SetUp() override
    {
        Construire(ecole_);
        AjouterAbsencesEtRetards();
        ASSERT_TRUE(CreerBulletin("Coll\xE8ge"));
        bulletin_ = TableBulletin::Numero();
        ModifierBulletin([](EnregistrementBulletin &b) {
            for (OptionBulletin o : {OptionBulletinNombreNotes, OptionBulletinMoyennesPrecedentes,
                                     OptionBulletinMoyenneAnnuelle, OptionBulletinAbsencesInjustifiees})
                b.Options[o] = 1;
            b.Options[OptionBulletinVolumeHoraire] = 0;
            b.Options[OptionBulletinModeEvolution] = 1;
            b.Colonnes[2].Affiche = 0;
        });
        for (uint32_t periode = 0; periode <= 9; ++periode)
            RelierBulletin(ecole_.Sixieme, periode, bulletin_);
        // The English service shows its sub-subjects, named.
        ModifierService(anglais_, [](EnregistrementService &s) { s.Indicateur = 1; });
        NommerSousMatiere(ecrit_, ecole_.Anglais, "Ecrit");
        NommerSousMatiere(oral_, ecole_.Anglais, "Oral");
        // The appreciations of the first term.
        ASSERT_TRUE(CreerAppreciation(A, ecole_.Sixieme, francais_, 1, 1, AppreciationFrancais));
        ASSERT_TRUE(CreerAppreciation(A, ecole_.Sixieme, anglais_, 2, 1, AppreciationAnglais));
        ASSERT_TRUE(CreerAppreciation(A, ecole_.Sixieme, 0, 3, 1, AppreciationGenerale));
    }

    // The layout changed as the main server's order would.
    void ModifierBulletin(const std::function<void(EnregistrementBulletin &)> &changer) const
    {
        ASSERT_TRUE(TableBulletin::AllerA(bulletin_));
        changer(TableBulletin::Courant());
        ASSERT_TRUE(ModifierEnregistrement(TableBulletin::Table()).Reussi);
    }
    static void RelierBulletin(uint32_t classe, uint32_t periode, uint32_t bulletin)
    {
        ASSERT_TRUE(TableClasse::AllerA(classe));
        ASSERT_TRUE(ChercherRelationPeriodeClasse(periode));
        TableRelationPeriodeClasse::Courant().Bulletin = bulletin;
        ASSERT_TRUE(ModifierEnregistrement(TableRelationPeriodeClasse::Table()).Reussi);
    }
    static void ModifierService(uint32_t service, const std::function<void(EnregistrementService &)> &changer)
    {
        ASSERT_TRUE(TableService::AllerA(service));
        changer(TableService::Courant());
        ASSERT_TRUE(ModifierEnregistrement(TableService::Table()).Reussi);
    }
    static void ModifierClasse(uint32_t classe, const std::function<void(EnregistrementClasse &)> &changer)
    {
        ASSERT_TRUE(TableClasse::AllerA(classe));
        changer(TableClasse::Courant());
        ASSERT_TRUE(ModifierEnregistrement(TableClasse::Table()).Reussi);
    }
    // The sub-service's sub-subject: one of that name of the subject.
    static void NommerSousMatiere(uint32_t service, uint32_t matiere, const char *nom)
    {
        ASSERT_TRUE(CreerSousMatiere(matiere, nom));
        const uint32_t sousMatiere = TableSousMatiere::Numero();
        ModifierService(service, [sousMatiere](EnregistrementService &s) { s.Matiere = sousMatiere; });
    }
    // The class's period system, and the period context of the report card
    // of one of its periods (a selector), for the rest of the test.
    void Systeme(uint8_t systeme, uint32_t selecteur)
    {
        ModifierClasse(ecole_.Sixieme, [systeme](EnregistrementClasse &c) { c.SystemePeriodes = systeme; });
        TPeriodeBulletin periode;
        ASSERT_TRUE(ResoudrePeriodeBulletin(systeme, selecteur, periode));
        periode_.emplace(systeme, periode);
    }
    // The report card of a pupil of 6A for the current period context.
    TEtatBulletin Preparer(uint32_t eleve, uint32_t professeur = 0) const
    {
        TEtatBulletin etat;
        EXPECT_TRUE(PreparerBulletinEleve(etat, eleve, ecole_.Sixieme, 0, professeur));
        return etat;
    }

    // Every table unit at its place, then the fresh replica.
    struct Unites {
        Unites()
        {
            InscrireUnitesTables();
            ChargerTraductions(false, false);
        }
    } unites_;
    aide_services::InscriptionServices inscription_;
    GardeContextePeriode contexte_;
    aide_replique::RepliqueDeTest base_;
    aide_services::EcoleDeTest ecole_{base_};
    uint32_t bulletin_ = 0;
    std::optional<GardePeriodeBulletin> periode_;
};

// The text a piece of markup shows: markup removed (a picture of images/
// as its name in brackets, "[flecheb]"), entities read, every run of
// blanks and line ends one blank, none at either end.
inline std::string TexteAffiche(const std::string &t)
{
    std::string r;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '<') {
            const size_t fin = t.find('>', i);
            const std::string balise = t.substr(i, fin - i);
            const size_t image = balise.find("src=\"images/");
            if (image != std::string::npos)
                r += "[" + balise.substr(image + 12, balise.find('.', image) - image - 12) + "]";
            i = fin == std::string::npos ? t.size() : fin;
            r += ' ';
            continue;
        }
        if (t[i] == '&') {
            const size_t fin = t.find(';', i);
            const std::string entite = t.substr(i, fin - i + 1);
            std::string lu = entite == "&nbsp;" ? " " : entite;
            for (int c = 32; c < 256; ++c)
                if (c != 0xA0 && html(std::string(1, static_cast<char>(c))) == entite)
                    lu = std::string(1, static_cast<char>(c));
            r += lu;
            i = fin;
            continue;
        }
        r += t[i] == '\r' || t[i] == '\n' ? ' ' : t[i];
    }
    std::string compact;
    for (char c : r)
        if (c != ' ' || (!compact.empty() && compact.back() != ' '))
            compact += c;
    while (!compact.empty() && compact.back() == ' ')
        compact.pop_back();
    return compact;
}

// The cells of the rows of a table (the first table of the text and what
// lies in it up to its end, nested tables left out), each as the text it
// shows (TexteAffiche); a cell's ROWSPAN and COLSPAN, when written, follow
// its text as "|r3", "|c2".
inline std::vector<std::vector<std::string>> CellulesTableau(const std::string &html)
{
    std::vector<std::vector<std::string>> lignes;
    size_t p = html.find("<TABLE");
    if (p == std::string::npos)
        return lignes;
    int profondeur = 0;
    std::vector<std::string> ligne;
    std::string cellule;
    bool dansCellule = false;
    while (p < html.size()) {
        const size_t balise = html.find('<', p);
        if (balise == std::string::npos)
            break;
        const size_t finBalise = html.find('>', balise);
        const std::string nom = html.substr(balise, finBalise - balise + 1);
        if (profondeur == 1 && dansCellule)
            cellule += html.substr(p, balise - p);
        if (nom.rfind("<TABLE", 0) == 0) {
            ++profondeur;
        } else if (nom == "</TABLE>") {
            if (--profondeur == 0)
                break;
        } else if (profondeur == 1 && nom.rfind("<TD", 0) == 0) {
            dansCellule = true;
            cellule.clear();
            std::string etendues;
            for (const char *attribut : {"ROWSPAN=\"", "COLSPAN=\""}) {
                const size_t a = nom.find(attribut);
                if (a != std::string::npos)
                    etendues += std::string("|") + static_cast<char>(attribut[0] + 32) +
                                nom.substr(a + 9, nom.find('"', a + 9) - a - 9);
            }
            ligne.push_back(etendues);
        } else if (profondeur == 1 && nom == "</TD>") {
            dansCellule = false;
            ligne.back() = TexteAffiche(cellule) + ligne.back();
        } else if (profondeur == 1 && nom == "</TR>") {
            if (!ligne.empty())
                lignes.push_back(ligne);
            ligne.clear();
        } else if (profondeur == 1 && dansCellule) {
            cellule += nom;
        }
        p = finBalise + 1;
    }
    return lignes;
}

} // namespace aide_bulletin
