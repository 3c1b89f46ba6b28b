// The parents' grade statement pages: the periods offered by the class's
// system, the frame's data read back, the statements of the demo pupils run
// as a browser runs them, every period the list does not offer refused, the
// names escaped once, and the school of the averages on the page.
#include "pages/KelHttpComposeReleve.h"

#include "base/AideTestsServices.h"
#include "base/KelClasse.h"
#include "base/KelDevoir.h"
#include "base/KelNoteDEleve.h"
#include "base/KelParametre.h"
#include "base/KelProfesseur.h"
#include "foundation/Traduc.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/sessions/KelHttpCryptage.h"
#include "pages/AideTestsPages.h"
#include "tables/AideTestsMoyennes.h"
#include "tables/KelAppreciation.h"
#include "tables/KelEleve.h"
#include "tables/UnitesTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace aide_sessions;
using namespace aide_pages;

uint32_t ClasseDeNom(std::string_view nom)
{
    return TableClasse::ChercherPar(TableClasse::IndexNom,
                                    [&](EnregistrementClasse &c) { EcrireChaineCourte(c.Nom, sizeof c.Nom - 1, nom); })
               ? TableClasse::Numero()
               : 0;
}

std::vector<std::string> Liste(uint32_t classe)
{
    std::vector<std::string> liste;
    for (const PeriodeReleve &p : ListePeriodesReleve(classe))
        liste.push_back(std::to_string(p.Numero) + "*" + std::to_string(p.Code) + " " + p.Libelle);
    return liste;
}

class ReleveParent : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(base_.Connecter(EspaceWebParents, "MDUPONT", "marie2025", Client(), s_), IdentificationAcceptee);
        eleve_ = s_.Identifie.Personne;
        ASSERT_NE(eleve_, 0u);
        EnregistrerPagesWeb();
    }
    std::string Page(bool detail, const std::string &donnees, uint32_t eleve, std::string &motif)
    {
        TContextePage c = ContextePage(EspaceWebParents, PageReleve, eleve, s_.Numero);
        c.Donnees = donnees;
        const TComposeursPages &p = ComposeursPages();
        return RepondrePage(detail ? p.Detail[PageReleve] : p.Cadre[PageReleve], c, true, motif);
    }
    std::string Detail(const std::string &donnees, std::string &motif) { return Page(true, donnees, eleve_, motif); }

    BaseDemoSessions base_;
    SessionOuverte s_;
    uint32_t eleve_ = 0;
};

TEST_F(ReleveParent, ThePeriodsOfferedFollowTheClassesSystem)
{
    const std::vector<std::string> autres = {"7*3 * Bac blanc", "8*3 * Brevet blanc", "9*3 * Devoir commun",
                                             "10*3 * Hors p\xE9riode"};
    struct Cas {
        const char *Classe;
        std::vector<std::string> Periodes;
    } cas[] = {
        {"6A", {"0*2 Tous les devoirs", "0*0 Ann\xE9" "e (3 trimestres)", "1*0 1er trimestre", "2*0 2\xE8me trimestre",
                "3*0 3\xE8me trimestre"}},
        {"4D", {"0*2 Tous les devoirs", "0*0 Ann\xE9" "e (2 semestres)", "4*0 1er semestre", "5*0 2\xE8me semestre"}},
        {"3D", {"0*2 Tous les devoirs", "6*1 Ann\xE9" "e"}},
    };
    for (Cas &c : cas) {
        SCOPED_TRACE(c.Classe);
        const uint32_t classe = ClasseDeNom(c.Classe);
        ASSERT_NE(classe, 0u);
        c.Periodes.insert(c.Periodes.end(), autres.begin(), autres.end());
        EXPECT_EQ(Liste(classe), c.Periodes);
    }
    EXPECT_EQ(Liste(0), (std::vector<std::string>{"0*2 Tous les devoirs", autres[0], autres[1], autres[2], autres[3]}))
        << "a pupil without class";
    // The list follows that index, not the record numbers: the last one,
    // "Hors p\xE9riode", is record 9 (the free period made after it is 10).
    EXPECT_EQ(ListePeriodesReleve(0).back().Periode, 9u);
}

TEST_F(ReleveParent, TheFrameHandsThePupilsTitleAndThePeriods)
{
    std::string motif;
    const std::string page = Page(false, "", eleve_, motif);
    EXPECT_EQ(motif, "");
    EXPECT_TRUE(Contient(page, " <body class=\"Body PageReleve\">")) << page;
    const PageExecutee p = ExecuterPage(page, s_.CleSession);
    ASSERT_EQ(p.Code, 0) << p.Sortie;
    ASSERT_EQ(p.Appels.size(), 1u);
    ASSERT_EQ(p.Appels[0].size(), 3u);
    EXPECT_EQ(p.Appels[0][0], "Releve_Initialisation");
    const std::string donnees = DechiffrerDonneeSession(p.Appels[0][2], s_.Numero, false, ModeDonneeSignee);
    EXPECT_EQ(donnees.substr(0, donnees.find("^%") + 2), "Relev\xE9 de Dupont L\xE9" "a - Classe de 6A^%") << donnees;
    EXPECT_TRUE(Contient(donnees, "^%0*2@\xA3Tous les devoirs@\xA3" "0*0@\xA3")) << donnees;
    EXPECT_TRUE(Contient(donnees, "10*3@\xA3* Hors p\xE9riode@\xA3")) << donnees;
    EXPECT_TRUE(Contient(p.Texte, "1er trimestre")) << "the selector shows the periods";
}

// Anything but an item of the list is refused, and the session goes on.
TEST_F(ReleveParent, APeriodTheListDoesNotOfferIsADataError)
{
    const struct {
        const char *Donnees;
        const char *Motif;
    } cas[] = {
        {"", "illisible"},
        {"x*0^%", "illisible"},
        {"1^%", "illisible"},
        {"1*-2^%", "illisible"},
        {"1*7^%", "non offerte"},
        {"4*0^%", "non offerte"},           // a semester of a class on trimesters
        {"6*1^%", "non offerte"},           // the continuous year of a class on trimesters
        {"11*3^%", "non offerte"},          // beyond the out-of-cycle periods
        {"4294967297*3^%", "illisible"},    // beyond 32 bits
        {"10*0^%", "non offerte"},          // an out-of-cycle period with another code
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Donnees);
        std::string motif;
        const std::string page = Detail(c.Donnees, motif);
        EXPECT_TRUE(Contient(motif, c.Motif)) << motif;
        EXPECT_TRUE(Contient(page, Traduire("EcnPrincipalServeurHttpErreurDonnees"))) << page;
        EXPECT_TRUE(Contient(page, "ChangerNumeroAcces")) << "the next page key is handed on";
    }
    std::string motif;
    Page(true, "1*0^%", 999999, motif);
    EXPECT_TRUE(Contient(motif, "introuvable")) << "a pupil that is not in the base: " << motif;
    Page(false, "", 999999, motif);
    EXPECT_TRUE(Contient(motif, "introuvable")) << motif;
}

// The first term of Léa: her marks, her general appreciation below the
// table; every name signed for the session and shown by the page script.
TEST_F(ReleveParent, TheStatementOfAPeriodRunsInTheBrowser)
{
    PeriodeCourante = 2;
    std::string motif;
    const std::string page = Detail("1*0^%", motif);
    EXPECT_EQ(motif, "") << page;
    EXPECT_EQ(PeriodeCourante, 2u) << "the period context comes back";
    EXPECT_TRUE(Contient(page, " <body class=\"BodyDetail PageReleve\">")) << page;
    EXPECT_TRUE(Contient(page, "<TABLE cellspacing=\"0\"")) << page;
    EXPECT_TRUE(Contient(page, " <style type=\"text/css\">")) << page;
    VerifierPageSure(page, s_.CleSession);
    const PageExecutee p = ExecuterPage(page, s_.CleSession);
    ASSERT_EQ(p.Code, 0) << p.Sortie;
    ASSERT_EQ(p.Appels.size(), 1u);
    EXPECT_EQ(p.Appels[0][0], "ReleveDetail_Initialisation");
    EXPECT_TRUE(Contient(p.Texte, "Fran\xE7" "ais")) << p.Texte;
    // The general appreciation of the first term, below the table.
    const uint32_t lea = NumeroEleveParIdentifiant(eleve_);
    ASSERT_TRUE(ChercherAppreciationGenerale(lea, 0, ClasseDeNom("6A"), 1));
    const std::string appreciation = AppreciationTexte(false);
    ASSERT_FALSE(appreciation.empty());
    EXPECT_TRUE(Contient(p.Texte, appreciation)) << p.Texte;

    // Every assessment of the year: no appreciation there.
    EXPECT_FALSE(Contient(ExecuterPage(Detail("0*2^%", motif), s_.CleSession).Texte, appreciation));
}

// A period without marks: the message, and the frame's selector given back.
TEST_F(ReleveParent, APeriodWithoutMarksGivesItsMessage)
{
    std::string motif;
    const std::string page = Detail("9*3^%", motif);
    EXPECT_EQ(motif, "");
    EXPECT_TRUE(Contient(page, Traduire("KelHttpComposeRelevePasDeNotesPourPeriodeSelectionne"))) << page;
    EXPECT_TRUE(Contient(page, "getElementById(&#39;Periode&#39;)") || Contient(page, "getElementById('Periode')"))
        << page;
    VerifierPageSure(page, s_.CleSession);
}

// The school of the averages on the page (no session: the names escaped
// for where they land). A name is escaped once, whatever it holds.
TEST(ReleveMoyennes, TheHandWorkedStatementOnThePage)
{
    aide_moyennes::EcoleDesMoyennesComplete e;
    aide_services::EcoleDeTest &ecole = e.Ecole;
    aide_moyennes::EcoleDesMoyennes &m = e.M;
    const char separateur = SeparateurDecimal();
    DefinirSeparateurDecimal(',');
    ASSERT_TRUE(TableProfesseur::AllerA(ecole.Martin));
    EcrireChaineCourte(TableProfesseur::Courant().Nom, sizeof TableProfesseur::Courant().Nom - 1, "Martin & <Fils>");
    ASSERT_TRUE(ModifierEnregistrement(TableProfesseur::Table()).Reussi);

    TContextePage c = ContextePage(EspaceWebParents, PageReleve, 0, 0);
    c.Fichiers = {};
    const TResultatPage r = ComposerReleve(c, false, 0, ecole.Sixieme, m.B, {1, 0, "", 1});
    DefinirSeparateurDecimal(separateur);
    ASSERT_EQ(r.Issue, IssuePage::Page);
    const std::string page = r.Texte.Texte();
    EXPECT_TRUE(Contient(page, "Martin &amp; &lt;Fils&gt;")) << page;
    EXPECT_FALSE(Contient(page, "&amp;amp;")) << "escaped once";
    for (const char *note : {">\r\n8,00\r\n<", ">\r\nAbs\r\n<", ">\r\n6,00\r\n<", ">\r\n(9,00)\r\n<", ">\r\n17,00\r\n<"})
        EXPECT_TRUE(Contient(page, note)) << note;
    VerifierScriptsPage(page);
}

using aide_moyennes::N;

// The school of the averages with two assessments linked to a period of
// each system: French, day 35 of the first term, linked to term 1 and to
// semester 1 (A 15); day 5 of the third term, linked to term 3 and to
// semester 2 (A 14, B 10). A period shows the marks of its own assessments
// and of those its rank takes from the other system (a term of rank r
// those of the semester of rank r, a semester of rank r those of the term
// of rank r), its extremes over the same marks, beside the average of the
// same period.
class RelevePeriodes : public ::testing::Test {
protected:
    void SetUp() override
    {
        DefinirSeparateurDecimal(',');
        BornesPeriode(3, t3_);
        Devoir(m_.t1_.Debut + 35, 1, 4, {{m_.A, N(15)}});
        Devoir(t3_.Debut + 5, 3, 5, {{m_.A, N(14)}, {m_.B, N(10)}});
    }
    void TearDown() override { DefinirSeparateurDecimal(separateur_); }

    void Devoir(TDateTime date, uint32_t principale, uint32_t secondaire,
                const std::vector<std::pair<uint32_t, ValeurNote>> &notes)
    {
        ValeursDevoir v;
        v.Service = m_.francais_;
        v.Date = date;
        ASSERT_TRUE(CreerDevoir(v, {{m_.francais_, principale, secondaire}}));
        const uint32_t devoir = TableDevoir::Numero();
        for (const auto &[eleve, note] : notes)
            ASSERT_TRUE(CreerNoteDEleve(note, eleve, devoir, false));
    }
    // The French row's texts: the pupil's average, the class's lowest and
    // highest, then the marks by date.
    std::vector<std::string> Francais(uint32_t periode)
    {
        const EtatReleve etat = CalculerRelevePeriode(ecole_.Sixieme, m_.A, periode, GenrePeriodeSystemeReleve);
        std::vector<std::string> textes;
        for (uint32_t i : etat.Ordre) {
            const LigneReleve &l = etat.Lignes[i];
            if (MatiereLigneReleve(l) != "Fran\xE7" "ais")
                continue;
            for (uint32_t n = 1; n <= NombreMoyennesReleve + etat.NombreColonnesNotes; ++n)
                if (!NoteColonneReleve(l, n).empty())
                    textes.push_back(NoteColonneReleve(l, n));
        }
        return textes;
    }

    static constexpr uint8_t GenrePeriodeSystemeReleve = 2;
    char separateur_ = SeparateurDecimal();
    aide_moyennes::EcoleDesMoyennesComplete e_;
    aide_replique::RepliqueDeTest &base_ = e_.Base;
    aide_services::EcoleDeTest &ecole_ = e_.Ecole;
    aide_moyennes::EcoleDesMoyennes &m_ = e_.M;
    BornesDePeriode t3_;
};

TEST_F(RelevePeriodes, ATermOrASemesterShowsItsOwnMarksAndExtremes)
{
    struct Cas {
        const char *Nom;
        uint8_t Systeme;
        uint32_t Periode;
        std::vector<std::string> Francais;
    } cas[] = {
        // D5 11 and, lent by semester 2, the third term's 14: 12.50 for A,
        // 10 for B; the first term's 15, of semester 1, is not there.
        {"second term", PeriodeTrimestre, 2, {"12,50", "10,00", "12,50", "11,00", "14,00"}},
        // The third term's own 14 of A and 10 of B; no semester lends to it.
        {"third term", PeriodeTrimestre, 3, {"14,00", "10,00", "14,00", "14,00"}},
        // Its own 14 and, lent by the second term, D5 11; none of the
        // first term's marks.
        {"second semester", PeriodeSemestre, 5, {"12,50", "10,00", "12,50", "11,00", "14,00"}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        ASSERT_TRUE(TableClasse::AllerA(ecole_.Sixieme));
        TableClasse::Courant().SystemePeriodes = c.Systeme;
        ASSERT_TRUE(ModifierEnregistrement(TableClasse::Table()).Reussi);
        const auto choix = ParametresCourants().ChoixParNotation;
        EXPECT_EQ(Francais(c.Periode), c.Francais);
        EXPECT_EQ(ParametresCourants().ChoixParNotation, choix) << "the choice comes back";
    }
}

} // namespace
