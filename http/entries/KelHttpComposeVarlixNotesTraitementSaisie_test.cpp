// The grade entry posted by the grade pages: the rounding texts, the text
// read whole (every field, every cell) or refused with its reason, and the
// day's trace written as HTML text. The checks against the replica and the
// commands are tested with the pages, on the demo school
// (pages/KelHttpComposeVarlixNotes_test.cpp).
#include "http/entries/KelHttpComposeVarlixNotesTraitementSaisie.h"

#include "base/ToutesTables.h"
#include "foundation/Fichiers.h"
#include "foundation/Traduc.h"
#include "http/kit/KelHttpChaine.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/entries/ReferencesSaisies.h"
#include "testing/RepertoireTemporaire.h"
#include "testing/Sanitiseurs.h"
#include "testing/UnParcours.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

TEST(SaisieNotes, RoundingTextsGiveTheirMode)
{
    const struct {
        const char *Premier, *Second;
        uint8_t Mode;
    } cas[] = {
        {"0", "0", 0},   {"0.5", "0", 1}, {"1", "0", 2},   {"0.1", "0", 3}, {"0", "0.5", 4},
        {"0", "1", 5},   {"0", "0.1", 6}, {"0.1", "0", 3}, {"1", "0.5", 4}, {"x", "y", 0},
        {"0.5", "z", 1},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ModeArrondiSaisi(c.Premier, c.Second), c.Mode) << c.Premier << " " << c.Second;
}

// A post of two pupils, one bonus each, a deleted assessment, unchanged
// service parameters and two assessments (one created on the page).
const char Poste[] = "3^%120^%"
                     "7+40+9+40+^%"
                     "1,50!#0,00!#^%"
                     "55\xB5^%"
                     "0\xB5$^%"
                     "7+9+\xB5$"
                     "1\xB5$1\xB5$61\xB5$12/10/2025\xB5$120\xB5$2,00\xB5$0\xB5$1\xB5$Contr\xF4le\xB5$0\xB5$\xB5$1\xB5$"
                     "!#31!#10!#0!#120!#!#\xB5$12,5!#?&nbsp;&nbsp;!#\xB5$20\xB5$0\xB5$"
                     "0\xB5$1\xB5$0\xB5$13.10.2025\xB5$120\xB5$1\xB5$0\xB5$0\xB5$\xB5$0\xB5$\xB5$0\xB5$\xB5$"
                     "12.5!#&nbsp;&nbsp;!#\xB5$10\xB5$1\xB5$^%";

TEST(SaisieNotes, AWholePostReadsBackEveryFieldAndCell)
{
    TSaisieNotes s;
    std::string erreur;
    // The filling of the signed text's last block follows the seventh field.
    ASSERT_TRUE(LireSaisieNotes(std::string(Poste) + "fYPovP6", s, erreur)) << erreur;
    EXPECT_EQ(s.Periode, 3u);
    EXPECT_EQ(s.Service, 120u);
    EXPECT_EQ(s.PairesBonus, (std::vector<std::pair<uint32_t, uint32_t>>{{7, 40}, {9, 40}}));
    EXPECT_EQ(s.Bonus, (std::vector<ValeurNote>{0x0132, 0}));
    EXPECT_EQ(s.DevoirsSupprimes, std::vector<uint32_t>{55});
    EXPECT_FALSE(s.Parametres.Modifie);
    EXPECT_EQ(s.Eleves, (std::vector<uint32_t>{7, 9}));
    ASSERT_EQ(s.Devoirs.size(), 2u);
    const DevoirSaisi &d = s.Devoirs[0];
    EXPECT_TRUE(d.DevoirModifie && d.NotesModifiees);
    EXPECT_EQ(d.Numero, 61u);
    EXPECT_EQ(d.Date, EncoderDate(2025, 10, 12));
    EXPECT_EQ(d.Coefficient, 0x0200);
    EXPECT_TRUE(d.Facultatif);
    EXPECT_FALSE(d.FacultatifVariante);
    EXPECT_EQ(d.Commentaire, "Contr\xF4le");
    ASSERT_EQ(d.Liens.size(), 1u);
    EXPECT_EQ(d.Liens[0].Classe, 31u);
    EXPECT_EQ(d.Liens[0].PeriodePrincipale, 10u);
    EXPECT_EQ(d.Liens[0].Service, 120u);
    // "12,5" and "12.5" are one grade; "?" cells and "&nbsp;&nbsp;" keep their codes.
    EXPECT_EQ(d.Notes, (std::vector<ValeurNote>{0x0C32, NoteCelluleNonSuivie}));
    EXPECT_EQ(s.Devoirs[1].Notes, (std::vector<ValeurNote>{0x0C32, NoteCelluleVideDouble}));
    EXPECT_EQ(s.Devoirs[1].Numero, 0u);
    EXPECT_EQ(s.Devoirs[1].Date, EncoderDate(2025, 10, 13));
    EXPECT_EQ(s.Devoirs[1].Bareme, NoteDix);
    EXPECT_TRUE(s.Devoirs[1].RamenerSur20);
}

// Anything that does not read refuses the whole post, with its reason;
// an unreadable cell is named.
TEST(SaisieNotes, APostThatDoesNotReadIsRefusedWhole)
{
    ChargerTraductions(false, false);
    const std::string poste = Poste;
    auto remplacer = [&poste](const std::string &quoi, const std::string &par) {
        std::string t = poste;
        const size_t p = t.find(quoi);
        EXPECT_NE(p, std::string::npos) << quoi;
        return p == std::string::npos ? t : t.replace(p, quoi.size(), par);
    };
    const struct {
        const char *Quoi;
        std::string Texte;
        const char *Message;
    } cas[] = {
        {"empty", "", ""},
        {"a field missing", poste.substr(0, poste.rfind("^%", poste.size() - 3)), ""},
        {"an unreadable cell", remplacer("12,5!#", "zz!#"), "zz"},
        {"a grade of 200", remplacer("12,5!#", "200!#"), "200"},
        {"a pair cut short", remplacer("7+40+9+40+", "7+40+9+"), ""},
        {"a bonus that is not a number", remplacer("1,50!#", "beaucoup!#"), "beaucoup"},
        {"more links than written", remplacer("\xB5$1\xB5$!#31", "\xB5$2\xB5$!#31"), ""},
        {"a date that does not exist", remplacer("12/10/2025", "31/02/2025"), ""},
        {"no coefficient", remplacer("2,00\xB5$", "\xB5$"), ""},
        {"a deleted assessment that is not a number", remplacer("55\xB5", "x\xB5"), ""},
        {"no pupil list", remplacer("7+9+\xB5$", ""), ""},
    };
    for (const auto &c : cas) {
        TSaisieNotes s;
        std::string erreur;
        EXPECT_FALSE(LireSaisieNotes(c.Texte, s, erreur)) << c.Quoi;
        EXPECT_FALSE(erreur.empty()) << c.Quoi;
        EXPECT_NE(erreur.find(c.Message), std::string::npos) << c.Quoi << ": " << erreur;
    }
}

// The assessments a post returns that the teacher's earlier entry deleted
// (gone: no base here holds them) are taken off its text, fields whole,
// only while it changes nothing of them; a text cut short is left whole.
TEST(SaisieNotes, AnAssessmentTheTeachersEarlierEntryDeletedIsTakenOffOnlyUnchanged)
{
    const std::string eleves = "7+9+\xB5$";
    const auto devoir = [](uint32_t numero) {
        return "0\xB5$1\xB5$" + std::to_string(numero) +
               "\xB5$12/10/2025\xB5$120\xB5$2,00\xB5$0\xB5$0\xB5$x\xB5$0\xB5$\xB5$0\xB5$\xB5$"
               "12,5!#&nbsp;&nbsp;!#\xB5$20\xB5$0\xB5$";
    };
    const std::string texte = eleves + devoir(61) + devoir(0) + devoir(62);
    // The identifiers the page named the assessments by, which no record
    // holds (whatever tables the tests before loaded).
    constexpr uint32_t Absents = 4'000'000'000u;
    const auto identifiant = [](uint32_t numero) { return numero == 0 ? 0u : Absents + numero; };
    for (uint32_t numero : {61u, 62u})
        ASSERT_EQ(NumeroEnregistrement(FichierDevoir, identifiant(numero)), 0u);
    EffetsDevoirs supprimes;
    supprimes.Supprimes = {identifiant(61), identifiant(62)};
    const auto avec = [&](ValeursAffichees changements, const EffetsDevoirs &effets) {
        AjouterEffetsAuteur(changements, effets);
        return changements;
    };
    const struct {
        const char *Quoi;
        std::string Texte;
        ValeursAffichees Changements;
        std::vector<uint32_t> Retires;
        std::string Reste;
    } cas[] = {
        {"both deleted, unchanged", texte, avec({}, supprimes), {61, 62}, eleves + devoir(0)},
        {"a grade of one changed", texte, avec({{"n61.7", "0"}}, supprimes), {62}, eleves + devoir(61) + devoir(0)},
        {"a field of one changed", texte, avec({{"d62.date", "45900"}}, supprimes), {61},
         eleves + devoir(0) + devoir(62)},
        {"only a creation noted", texte, avec({}, EffetsDevoirs{{identifiant(62)}, {}}), {}, texte},
        {"no effect", texte, {}, {}, texte},
        {"a text cut short", texte.substr(0, texte.size() - 4), avec({}, supprimes), {},
         texte.substr(0, texte.size() - 4)},
    };
    for (const auto &c : cas) {
        std::string t = c.Texte;
        EXPECT_EQ(RetirerDevoirsSupprimesParLAuteur(t, c.Changements, identifiant), c.Retires) << c.Quoi;
        EXPECT_EQ(t, c.Reste) << c.Quoi;
    }
}

// The trace of the day: one record per entry appended, every posted text
// written as HTML text.
TEST(SaisieNotes, TheTraceOfTheDayIsHtmlTextAppendedEntryByEntry)
{
    RepertoireTemporaire repertoire;
    TypeEnregistrementRequeteHttp r;
    r.N4 = 120;
    r.N6 = 3;
    r.T4 = "<script>alert(1)</script>&nbsp;";
    const TDateTime maintenant = EncoderDate(2026, 3, 9) + EncoderHeure(8, 5, 7);
    ASSERT_TRUE(TracerSaisieNotes(r, repertoire.Chemin() + "/", maintenant));
    ASSERT_TRUE(TracerSaisieNotes(r, repertoire.Chemin() + "/", maintenant));
    std::string trace;
    ASSERT_TRUE(LireFichier(repertoire.Chemin() + "/journaux/debug/saisiedesnotes2026-03-09.htm", trace));
    EXPECT_EQ(trace.find("<script>"), std::string::npos) << trace;
    EXPECT_NE(trace.find("&lt;script&gt;alert(1)&lt;/script&gt;&amp;nbsp;]-["), std::string::npos) << trace;
    EXPECT_NE(trace.find("<BR><--- 8h5mn 7s ---><BR>"), std::string::npos) << trace;
    size_t records = 0;
    for (size_t p = trace.find("<hr width=\"1000\">"); p != std::string::npos; p = trace.find("<hr", p + 1))
        ++records;
    EXPECT_EQ(records, 2u);
}

// A pupil list as long as a whole post (one-digit numbers, the most
// fields) is read in time linear in the post.
TEST(LectureSaisieNotes, ALongPupilListIsReadInOneScan)
{
    std::string eleves;
    while (eleves.size() < TailleMaxCorpsPostParDefaut)
        eleves += std::string("7") + SeparateurNumerosNotes;
    const std::string texte = std::string("1^%1^%^%^%^%0") + SeparateurNotes2 + "^%" + eleves + SeparateurNotes2 + "^%";
    TSaisieNotes saisie;
    std::string erreur;
    const auto debut = std::chrono::steady_clock::now();
    ASSERT_TRUE(LireSaisieNotes(texte, saisie, erreur)) << erreur;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut).count();
    EXPECT_EQ(saisie.Eleves.size(), eleves.size() / 2);
    if (!SousSanitiseur) { // a sanitizer slows every step several times
        EXPECT_LT(ms, DureeMaxUnParcoursMs);
    }
}

} // namespace
