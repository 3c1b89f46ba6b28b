// The report card: the golden report cards of the school of the averages
// (every cell worked out by hand from the marks of tables/AideTestsMoyennes.h),
// the table's layout faults, and the parents' pages on the demo school.
#include "pages/KelHttpComposeBulletin.h"

#include "base/KelClasse.h"
#include "base/KelNoteDEleve.h"
#include "base/KelPeriode.h"
#include "foundation/Aleatoire.h"
#include "foundation/TexteDate.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/kit/VCLBulletinHTML.h"
#include "pages/AideTestsBulletin.h"
#include "pages/AideTestsPages.h"
#include "pages/EnsemblesAutorises.h"
#include "pages/KelAffReleve.h"
#include "tables/KelEleve.h"
#include "base/KelMatiere.h"
#include "base/KelMetaMatiere.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "foundation/Fichiers.h"
#include "base/FluxBase.h"
#include "base/KelDevoir.h"
#include "base/KelParametreCommandes.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelRelationPeriodeService.h"
#include "base/KelService.h"
#include "link/AideTestsTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

using namespace aide_bulletin;
using Lignes = std::vector<std::vector<std::string>>;

class GoldenBulletin : public BulletinDeLEcole {
public:
    // The rows of the report card's table of a pupil of 6A, names in clear.
    Lignes Tableau(uint32_t eleve, uint32_t professeur = 0)
    {
        const TEtatBulletin etat = Preparer(eleve, professeur);
        TStyleHTML style(true, true);
        ComposerStyleBulletin(style);
        return CellulesTableau(ComposerTableauBulletin(etat, style, 0).Texte());
    }
    std::string Bas(uint32_t eleve)
    {
        const TEtatBulletin etat = Preparer(eleve);
        TStyleHTML style(true, true);
        ComposerStyleBulletin(style);
        return TexteAffiche(ComposerTableauxBasBulletin(etat, style).Texte());
    }
};

// The header: the plain columns span both rows, the averages group heads
// its four sub-columns; hidden columns (hours, the third appreciation
// block) are not written; every row ends with the column-end cell.
const std::vector<std::string> EnteteTrimestre1 = {"|r2",   "Mati\xE8res|r2", "Coef.|r2",       "Notes|r2",
                                                   "Rang|r2", "Moyennes|c4",  "Comportement|r2", "Progression|r2",
                                                   ""};
const std::vector<std::string> SousEntete = {"\xC9l\xE8ve", "Classe", "-", "+", ""};

TEST_F(GoldenBulletin, FirstTermOfATrimesterClass)
{
    const Lignes lignes = Tableau(A);
    const Lignes attendues = {
        EnteteTrimestre1,
        SousEntete,
        // English by sub-subject: Ecrit 10 (x2) and Oral 16 (x1) = 12.00,
        // alone in 6A (B and C have no English average): class 12.00, the
        // extremes 12.00, rank 1. Two assessments, both marked. One
        // teacher (Durand) for the line. Rank and appreciations span the
        // three rows.
        {"", "Anglais Durand", "1,00", "2/2", "1|r3", "12,00", "12,00", "12,00", "12,00", "|r3",
         std::string(AppreciationAnglais) + "|r3", ""},
        {"", "Ecrit", "1,00", "1/1", "10,00", "10,00", "10,00", "10,00", ""},
        {"", "Oral", "1,00", "1/1", "16,00", "16,00", "16,00", "16,00", ""},
        // French: A 17.00 (46/60 with the bonus, upper half point, +1.50),
        // class (17 + 8 + 12) / 3 = 12.33, lowest B 8.00, highest A,
        // rank 1; D1 to D4 all marked for A.
        {"", "Fran\xE7" "ais Martin", "1,00", "4/4", "1", "17,00", "12,33", "8,00", "17,00", AppreciationFrancais, "",
         ""},
        // (17 + 12) / 2 = 14.50; the class (14.50 + 8 + 12) / 3 = 11.50.
        // The caption spans its column and the coefficient and count.
        {"", "Moyennes g\xE9n\xE9rales|c3", "1er", "14,50", "11,50", "|c4"},
        {"", "|c10"},
        {"", "|c10"},
    };
    EXPECT_EQ(lignes, attendues);

    // Three half-days in the term, two excused; late once; the general
    // appreciation under its title; the signature.
    const std::string bas = Bas(A);
    for (const char *morceau : {"Appr\xE9" "ciation globale Trimestre satisfaisant.",
                                "Absences : 3 demi-journ\xE9" "es dont 1 est injustifi\xE9" "e", "Retards : 1",
                                "Le chef d'\xE9tablissement"})
        EXPECT_NE(bas.find(morceau), std::string::npos) << morceau << " in " << bas;
    // B: three half-days, all excused; no lateness in the term? One, on day 4.
    const std::string basB = Bas(B);
    EXPECT_NE(basB.find("Absences : 3 demi-journ\xE9" "es justifi\xE9" "es"), std::string::npos) << basB;
    EXPECT_NE(basB.find("Retards : 1"), std::string::npos) << basB;
}

TEST_F(GoldenBulletin, SecondTermShowsTheFirstAndTheEvolution)
{
    Periode(2);
    const Lignes lignes = Tableau(A);
    const Lignes attendues = {
        // The evolution and the first term's averages; the year is shown
        // only at the end of the cycle.
        {"|r2", "Mati\xE8res|r2", "Coef.|r2", "Notes|r2", "Rang|r2", "\xC9vol.|r2", "Moy. T1|r2", "Moyennes|c4",
         "Comportement|r2", "Progression|r2", ""},
        SousEntete,
        // No English in the second term: no average, rank, count nor
        // evolution; the first term's 12.00 (Ecrit 10, Oral 16).
        {"", "Anglais Durand", "1,00", "", "|r3", "|r3", "12,00", "", "", "", "", "|r3", "|r3", ""},
        {"", "Ecrit", "1,00", "", "10,00", "", "", "", "", ""},
        {"", "Oral", "1,00", "", "16,00", "", "", "", "", ""},
        // French: D5 alone, 11.00, the only one in 6A; down from 17.00.
        {"", "Fran\xE7" "ais Martin", "1,00", "1/1", "1", "[flecheb]", "17,00", "11,00", "11,00", "11,00", "11,00", "",
         "", ""},
        // 11.00 against 14.50 in the first term: down.
        {"", "Moyennes g\xE9n\xE9rales|c3", "1er", "[flecheb]", "14,50", "11,00", "11,00", "|c4"},
        {"", "|c12"},
        {"", "|c12"},
    };
    EXPECT_EQ(lignes, attendues);
}

TEST_F(GoldenBulletin, SecondSemesterWithTheYear)
{
    Systeme(PeriodeSemestre, 1);
    const Lignes lignes = Tableau(A);
    // The second semester closes the cycle: the year, and the first
    // semester's averages (S1 takes the first term's assessments with the
    // semester's own settings: French 46/60 = 15.33 without rounding nor
    // points).
    ASSERT_GE(lignes.size(), 6u);
    EXPECT_EQ(lignes[0], (std::vector<std::string>{"|r2", "Mati\xE8res|r2", "Coef.|r2", "Notes|r2", "Rang|r2",
                                                   "\xC9vol.|r2", "Ann\xE9" "e|r2", "Moy. S1|r2", "Moyennes|c4",
                                                   "Comportement|r2", "Progression|r2", ""}));
    // French: 11.00 in S2, down from 15.33; the year (15.33 + 11) / 2 = 13.17.
    EXPECT_EQ(lignes[5], (std::vector<std::string>{"", "Fran\xE7" "ais Martin", "1,00", "1/1", "1", "[flecheb]", "13,17",
                                                   "15,33", "11,00", "11,00", "11,00", "11,00", "", "", ""}));
}

TEST_F(GoldenBulletin, AnOptionalSubjectTheAverageDoesNotCountShowsInBrackets)
{
    ModifierService(francais_, [](EnregistrementService &s) { s.Facultatif = 1; });
    // B's French, 8.00, does not count: in brackets, without the class's
    // figures. A's, 17.00, counts as usual.
    const Lignes b = Tableau(B);
    ASSERT_GE(b.size(), 6u);
    EXPECT_EQ(b[5], (std::vector<std::string>{"", "Fran\xE7" "ais Martin", "1,00", "3/4", "3", "(8,00)", "", "", "", "",
                                              "", ""}));
    const Lignes a = Tableau(A);
    ASSERT_GE(a.size(), 6u);
    EXPECT_EQ(a[5][5], "17,00");
    EXPECT_EQ(a[5][6], "12,33");
}

TEST_F(GoldenBulletin, AColleaguesAppreciationIsMaskedForATeacher)
{
    // Martin, who does not lead 6A and whose profile does not let him: his
    // own appreciation in clear, Durand's as stars of its length.
    const Lignes martin = Tableau(A, ecole_.Martin);
    EXPECT_EQ(martin[2][10], std::string(std::string(AppreciationAnglais).size(), '*') + "|r3");
    EXPECT_EQ(martin[5][9], AppreciationFrancais);
    // Leading the class, he sees it; parents see everything.
    ModifierClasse(ecole_.Sixieme, [&](EnregistrementClasse &c) { c.ProfesseurPrincipal = ecole_.Martin; });
    EXPECT_EQ(Tableau(A, ecole_.Martin)[2][10], std::string(AppreciationAnglais) + "|r3");
    EXPECT_EQ(Tableau(A)[2][10], std::string(AppreciationAnglais) + "|r3");
}

TEST_F(GoldenBulletin, LayoutSwitchesCountOnceWhateverTheirByte)
{
    ModifierBulletin([](EnregistrementBulletin &b) {
        b.Options[OptionBulletinMoyenneClasse] = 2;
        b.Options[OptionBulletinMoyennesExtremes] = 7;
    });
    const TEtatBulletin etat = Preparer(A);
    TStyleHTML style(true, true);
    ComposerStyleBulletin(style);
    const std::string html = ComposerTableauBulletin(etat, style, 0).Texte();
    // Pupil, class, lowest, highest: four columns, 35 + 35 + 100 wide.
    EXPECT_NE(html.find("<TD COLSPAN=\"4\" WIDTH=\"170\""), std::string::npos) << html;
    EXPECT_EQ(CellulesTableau(html)[0][5], "Moyennes|c4");
}

TEST_F(GoldenBulletin, AnEmptyCaptionOrTeacherNamePrintsNothing)
{
    ASSERT_TRUE(TableMatiere::AllerA(ecole_.Francais));
    EcrireChaineCourte(TableMatiere::Courant().Libelle, sizeof TableMatiere::Courant().Libelle - 1, "");
    ASSERT_TRUE(ModifierEnregistrement(TableMatiere::Table()).Reussi);
    ASSERT_TRUE(TableProfesseur::AllerA(ecole_.Martin));
    EcrireChaineCourte(TableProfesseur::Courant().Nom, sizeof TableProfesseur::Courant().Nom - 1, "");
    ASSERT_TRUE(ModifierEnregistrement(TableProfesseur::Table()).Reussi);
    // French, without a caption, comes first; nothing where its caption
    // and its teacher would be.
    const Lignes lignes = Tableau(A);
    ASSERT_GE(lignes.size(), 3u);
    EXPECT_EQ(lignes[2][1], "");
    EXPECT_EQ(lignes[2][5], "17,00");
}

// A pupil who changes class within the term and follows a group subject.
// R, in 5A, moves to 6A on day 20 of the second term; A (6A) and R learn
// Spanish with Durand in the group (its service has a class part for each
// class), both all year. Second term, each /20 with coefficient 1:
//   E1 day 10 (R still in 5A):  A 12   R 5
//   E2 day 30:                  A 14   R 20
//   E3 day 40:                  A 10   R 18
TEST_F(GoldenBulletin, APupilWhoChangedClassInTheTermFollowingAGroupSubject)
{
    const uint32_t R = ecole_.Eleves[2];
    ASSERT_TRUE(CreerMetaMatiere("LV2", "LANGUE VIVANTE 2", true));
    ASSERT_TRUE(CreerMatiere("Espagnol", "ESP2", TableMetaMatiere::Numero(), 0, false));
    const uint32_t espagnol = aide_services::EcoleDeTest::CreerServiceLocal(
        aide_services::EcoleDeTest::Service(TableMatiere::Numero(), ecole_.Durand, 0, ecole_.Groupe));
    ASSERT_NE(espagnol, 0u);
    ASSERT_TRUE(AffecterEleveALaClasse(R, ecole_.Sixieme, t2_.Debut + 20, FinAnneeScolaireBase()));
    std::vector<LienDevoir> liens;
    ASSERT_TRUE(TableService::AllerA(espagnol));
    ParcourirSousServices([&liens] {
        liens.push_back({TableService::Numero(), 2, 0});
        return false;
    });
    ASSERT_EQ(liens.size(), 2u) << "a class part for 6A and one for 5A";
    for (const auto &[jour, noteA, noteR] : {std::tuple{10, 12, 5}, std::tuple{30, 14, 20}, std::tuple{40, 10, 18}}) {
        ValeursDevoir v;
        v.Service = espagnol;
        v.Date = t2_.Debut + jour;
        ASSERT_TRUE(CreerDevoir(v, liens));
        const uint32_t devoir = TableDevoir::Numero();
        ASSERT_TRUE(CreerNoteDEleve(N(noteA), A, devoir, false));
        ASSERT_TRUE(CreerNoteDEleve(N(noteR), R, devoir, false));
    }
    Periode(2);
    const Lignes attendues = {
        {"|r2", "Mati\xE8res|r2", "Coef.|r2", "Notes|r2", "Rang|r2", "\xC9vol.|r2", "Moy. T1|r2", "Moyennes|c4",
         "Comportement|r2", "Progression|r2", ""},
        SousEntete,
        // No English in the term; none in 6A in the first.
        {"", "Anglais Durand", "1,00", "", "|r3", "|r3", "", "", "", "", "", "|r3", "|r3", ""},
        {"", "Ecrit", "1,00", "", "", "", "", "", "", ""},
        {"", "Oral", "1,00", "", "", "", "", "", "", ""},
        // Spanish: R's marks of 6A alone, (20 + 18) / 2 = 19.00. The
        // group's figures: its average over A (12 + 14 + 10) / 3 = 12.00
        // and R 19.00 (each in his class on the term's last day, 6A),
        // 15.50, where R ranks first; the extremes take each pupil's class
        // at each mark, R's 5 of 5A included: A 12.00, R (5 + 20 + 18) / 3
        // = 14.33. The counts too: three assessments, R marked in each.
        {"", "Espagnol Durand", "1,00", "3/3", "1", "", "", "19,00", "15,50", "12,00", "14,33", "", "", ""},
        // French: D5 was before R came to 6A; the class A's 11.00.
        {"", "Fran\xE7" "ais Martin", "1,00", "", "", "", "", "", "11,00", "11,00", "11,00", "", "", ""},
        // R: Spanish alone, 19.00. The class over the term: A (11 + 12) / 2
        // = 11.50 and R 19.00 (B and C have no average): 15.25, R first.
        {"", "Moyennes g\xE9n\xE9rales|c3", "1er", "", "", "19,00", "15,25", "|c4"},
        {"", "|c12"},
        {"", "|c12"},
    };
    EXPECT_EQ(Tableau(R), attendues);

    // The statement of the term says the same: 19.00 in Spanish.
    const EtatReleve releve = CalculerReleve(ecole_.Sixieme, R);
    const auto espagnolReleve = std::find_if(releve.Lignes.begin(), releve.Lignes.end(),
                                             [](const LigneReleve &l) { return MatiereLigneReleve(l) == "Espagnol"; });
    ASSERT_NE(espagnolReleve, releve.Lignes.end());
    EXPECT_EQ(NoteColonneReleve(*espagnolReleve, 1), "19,00");
}

TEST(ImagesEvolution, DrawnAtTheSizeTheirTagsDeclare)
{
    EXPECT_EQ(ImageEvolution(0).Texte(), "&nbsp;");
    EXPECT_EQ(ImageEvolution(4).Texte(), "");
    for (const char *nom : {"flecheh", "egal", "flecheb"}) {
        std::string gif;
        ASSERT_TRUE(LireFichier(std::string(VARENTO_RACINE) + "/wwwroot/images/" + nom + ".gif", gif)) << nom;
        ASSERT_GE(gif.size(), 10u);
        const auto u16 = [&](size_t p) { return static_cast<uint8_t>(gif[p]) | static_cast<uint8_t>(gif[p + 1]) << 8; };
        EXPECT_EQ(u16(6), 16) << nom;
        EXPECT_EQ(u16(8), 16) << nom;
    }
    EXPECT_NE(ImageEvolution(1).Texte().find("width=\"16\" height=\"16\""), std::string::npos);
}

// ---------------------------------------------------------------- the parents' pages on the demo school

using namespace aide_sessions;
using namespace aide_pages;

uint32_t IdentifiantEleve(std::string_view nom, std::string_view prenom)
{
    uint32_t identifiant = 0;
    TableEleve::Parcourir([&] {
        if (EleveNomAuFormat(FormatEleveNom) == nom && EleveNomAuFormat(FormatElevePrenom) == prenom) {
            identifiant = TableEleve::Courant().Identifiant;
            return true;
        }
        return false;
    });
    return identifiant;
}

struct BulletinParents : ::testing::Test {
    BaseDemoSessions base;
    SessionOuverte s;

    void SetUp() override
    {
        ASSERT_EQ(base.Connecter(EspaceWebParents, "SBENALI", "samira2025", Client(), s), IdentificationAcceptee);
        yasmine = IdentifiantEleve("Benali", "Yasmine");
        ines = IdentifiantEleve("Benali", "In\xE8s");
        ASSERT_NE(yasmine, 0u);
        ASSERT_NE(ines, 0u);
    }
    TContextePage Contexte(uint32_t eleve, const std::string &donnees = std::string()) const
    {
        TContextePage c = ContextePage(EspaceWebParents, PageBulletin, eleve, s.Numero);
        c.Donnees = donnees;
        return c;
    }
    static uint32_t Classe(uint32_t eleve) { return ClasseBulletinEleve(NumeroEleveParIdentifiant(eleve)); }
    // Every report card of every class published from yesterday.
    void PublierTout()
    {
        const TDateTime hier = base.Horloge().Maintenant() - 1;
        for (uint32_t classe : TableClasse::Numeros()) {
            ASSERT_TRUE(TableClasse::AllerA(classe));
            for (TDateTime &date : TableClasse::Courant().DatesBulletins)
                date = hier;
            ASSERT_TRUE(ModifierEnregistrement(TableClasse::Table()).Reussi);
        }
    }
    // The periods the frame page hands to its script, read back.
    std::vector<std::string> ListeDuCadre(uint32_t eleve)
    {
        EnregistrerPagesWeb();
        std::string motif;
        TContextePage c = Contexte(eleve);
        const std::string texte = RepondrePage(ComposeursPages().Cadre[PageBulletin], c, true, motif);
        const PageExecutee p = ExecuterPage(texte, s.CleSession);
        EXPECT_EQ(p.Code, 0) << p.Sortie;
        if (p.Appels.empty() || p.Appels[0].size() < 3)
            return {};
        std::string donnees = DechiffrerDonneeSession(p.Appels[0][2], s.Numero, false, ModeDonneeSignee);
        std::vector<std::string> periodes;
        std::string titre, liste;
        ExtraireChaine(donnees, SeparateurListe, titre);
        ExtraireChaine(donnees, SeparateurListe, liste);
        periodes.push_back(titre);
        while (!liste.empty()) {
            std::string e, libelle;
            ExtraireChaine(liste, SeparateurEnregistrement, e);
            ExtraireChaine(liste, SeparateurEnregistrement, libelle);
            periodes.push_back(e + "|" + libelle);
        }
        return periodes;
    }
    uint32_t yasmine = 0, ines = 0;
};

TEST_F(BulletinParents, TheFrameListsThePublishedPeriodsOfThePupilsClassThenTheFreePeriods)
{
    // Ines's class publishes its first two report cards only.
    ASSERT_TRUE(TableClasse::AllerA(Classe(ines)));
    TableClasse::Courant().PublicationBulletins[2] = 0;
    ASSERT_TRUE(ModifierEnregistrement(TableClasse::Table()).Reussi);
    const std::vector<std::string> liste = ListeDuCadre(ines);
    ASSERT_FALSE(liste.empty());
    EXPECT_NE(liste[0].find("Bulletin de Benali In\xE8s"), std::string::npos) << liste[0];
    const std::vector<std::string> periodes(liste.begin() + 1, liste.end());
    EXPECT_EQ(periodes, (std::vector<std::string>{"0*0|1er trimestre", "1*0|2\xE8me trimestre", "7*3|* Bac blanc",
                                                  "8*3|* Brevet blanc", "9*3|* Devoir commun",
                                                  "10*3|* Hors p\xE9riode"}));
}

TEST_F(BulletinParents, OnlyWhatTheListOffersIsComposed)
{
    // The demo's clock is before the first report card's date.
    const TDateTime date = TableClasse::AllerA(Classe(yasmine)) ? TableClasse::Courant().DatesBulletins[0] : 0;
    ASSERT_GT(date, base.Horloge().Maintenant());
    struct Cas {
        const char *Donnees;
        IssuePage Issue;
        std::string Texte;
    };
    const Cas cas[] = {
        {"", IssuePage::Page, "Aucun bulletins disponibles actuellement"},
        {"0*", IssuePage::Page, "Le bulletin sera publi&eacute; &agrave; partir du " + html(DateCourte(date)) + "."},
        {"7*", IssuePage::Page, "Moyennes g"},
        {"9*", IssuePage::Page, "Moyennes g"},
        // Beyond the trimesters and before the free periods; beyond the free
        // periods (a period of a cycle); not a number.
        {"3*", IssuePage::ErreurDonnees, ""},
        {"6*", IssuePage::ErreurDonnees, ""},
        {"11*", IssuePage::ErreurDonnees, ""},
        {"4294967295*", IssuePage::ErreurDonnees, ""},
        {"-1*", IssuePage::ErreurDonnees, ""},
        {"x*", IssuePage::ErreurDonnees, ""},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Donnees);
        const TResultatPage r = ComposerBulletinDetail(Contexte(yasmine, c.Donnees));
        EXPECT_EQ(r.Issue, c.Issue) << r.Motif;
        EXPECT_NE(r.Texte.Texte().find(c.Texte), std::string::npos) << r.Texte.Texte();
    }
    // Once the day has come, the report card.
    base.Horloge().DefinirDate(date);
    const TResultatPage r = ComposerBulletinDetail(Contexte(yasmine, "0*"));
    EXPECT_EQ(r.Issue, IssuePage::Page);
    EXPECT_NE(r.Texte.Texte().find(" <body class=\"BodyDetail PageBulletin\">"), std::string::npos) << r.Texte.Texte();
}

TEST_F(BulletinParents, AnotherPupilsPeriodIsRefused)
{
    PublierTout();
    // Ines's class works by semesters, and does not publish its first one.
    ASSERT_TRUE(TableClasse::AllerA(Classe(ines)));
    TableClasse::Courant().SystemePeriodes = PeriodeSemestre;
    TableClasse::Courant().PublicationBulletins[1] = 0;
    ASSERT_TRUE(ModifierEnregistrement(TableClasse::Table()).Reussi);
    // Yasmine's third trimester is nothing of Ines's.
    EXPECT_EQ(ComposerBulletinDetail(Contexte(yasmine, "2*")).Issue, IssuePage::Page);
    EXPECT_EQ(ComposerBulletinDetail(Contexte(ines, "2*")).Issue, IssuePage::ErreurDonnees);
    const TResultatPage nonPublie = ComposerBulletinDetail(Contexte(ines, "0*"));
    EXPECT_NE(nonPublie.Texte.Texte().find("Le bulletin n&#39;est pas publi&eacute; pour cette p&eacute;riode."),
              std::string::npos) << nonPublie.Texte.Texte();
    EXPECT_NE(ComposerBulletinDetail(Contexte(ines, "1*")).Texte.Texte().find("Moyennes g"), std::string::npos);
    // A pupil the base does not hold, a pupil without class.
    EXPECT_EQ(ComposerBulletinDetail(Contexte(999999, "0*")).Issue, IssuePage::ErreurDonnees);
    EXPECT_EQ(ComposerCadreBulletin(Contexte(999999)).Issue, IssuePage::ErreurDonnees);
    TableRelationClasseEleve::Parcourir([&] {
        if (TableRelationClasseEleve::Courant().Eleve == NumeroEleveParIdentifiant(yasmine)) {
            TableRelationClasseEleve::Courant().Debut -= 2000;
            TableRelationClasseEleve::Courant().Fin -= 2000;
            ModifierEnregistrement(TableRelationClasseEleve::Table());
        }
        return false;
    });
    EXPECT_EQ(ComposerBulletinDetail(Contexte(yasmine, "7*")).Issue, IssuePage::ErreurDonnees);
}

// A classmate's report card reads every pupil of the class (class
// averages, extremes, ranks): a mark changed between two pages, as the main
// server's order changes it, shows in the next page, and the page comes
// back byte for byte when the mark does.
TEST_F(BulletinParents, AMarkChangedBetweenTwoPagesShowsInTheClassmatesReportCard)
{
    PublierTout();
    // Two pupils of one class: the marks of the first change, the report
    // card of the second is composed.
    std::map<uint32_t, uint32_t> premiers;
    uint32_t numero = 0, camarade = 0;
    TableRelationClasseEleve::Parcourir([&] {
        const EnregistrementRelationClasseEleve &r = TableRelationClasseEleve::Courant();
        const auto [premier, nouveau] = premiers.try_emplace(r.Classe, r.Eleve);
        if (!nouveau && premier->second != r.Eleve && Classe(IdentifiantEleveParNumero(r.Eleve)) == r.Classe) {
            numero = premier->second;
            camarade = IdentifiantEleveParNumero(r.Eleve);
        }
        return camarade != 0;
    });
    ASSERT_NE(camarade, 0u);
    // The random names of a page drawn from a source started again for each page.
    uint8_t octet = 0;
    const SourceAleatoire avant = DefinirSourceAleatoire([&octet](void *destination, size_t n) {
        for (size_t i = 0; i < n; ++i)
            static_cast<uint8_t *>(destination)[i] = ++octet;
    });
    const auto page = [&] {
        octet = 0;
        const TResultatPage r = ComposerBulletinDetail(Contexte(camarade, "0*"));
        EXPECT_EQ(r.Issue, IssuePage::Page) << r.Motif;
        return r.Texte.Texte();
    };
    const std::string premiere = page();
    ASSERT_EQ(page(), premiere);
    ASSERT_NE(premiere.find("Moyennes g"), std::string::npos) << premiere;

    // Every mark of the first pupil becomes 20, then comes back.
    std::vector<std::pair<uint32_t, ValeurNote>> notes;
    TableNoteDEleve::Parcourir([&] {
        if (TableNoteDEleve::Courant().Eleve == numero && EstNoteValide(TableNoteDEleve::Courant().Valeur))
            notes.emplace_back(TableNoteDEleve::Numero(), TableNoteDEleve::Courant().Valeur);
        return false;
    });
    ASSERT_FALSE(notes.empty());
    const auto changer = [&](bool vingt) {
        for (const auto &[note, valeur] : notes) {
            ASSERT_TRUE(TableNoteDEleve::AllerA(note));
            TableNoteDEleve::Courant().Valeur = vingt ? NoteVingt : valeur;
            ASSERT_TRUE(ModifierEnregistrement(TableNoteDEleve::Table()).Reussi);
        }
    };
    changer(true);
    EXPECT_NE(page(), premiere) << "the class averages moved";
    changer(false);
    EXPECT_EQ(page(), premiere);
    DefinirSourceAleatoire(avant);
}

TEST_F(BulletinParents, TheReportCardRunsInTheBrowserWithNamesWhole)
{
    PublierTout();
    AvancerNumeroPage(s.Numero);
    // A teacher of Yasmine's class named with the list separator.
    const uint32_t classe = Classe(yasmine);
    uint32_t professeur = 0;
    TableService::Parcourir([&] {
        if (TableService::Courant().Classe == classe && TableService::Courant().Professeur != 0) {
            professeur = TableService::Courant().Professeur;
            return true;
        }
        return false;
    });
    ASSERT_TRUE(TableProfesseur::AllerA(professeur));
    EcrireChaineCourte(TableProfesseur::Courant().Nom, sizeof TableProfesseur::Courant().Nom - 1, "Dur^%and<b>");
    ASSERT_TRUE(ModifierEnregistrement(TableProfesseur::Table()).Reussi);

    EnregistrerPagesWeb();
    std::string motif;
    TContextePage c = Contexte(yasmine, "0*");
    const std::string page = RepondrePage(ComposeursPages().Detail[PageBulletin], c, true, motif);
    EXPECT_TRUE(motif.empty()) << motif;
    VerifierPageSure(page, s.CleSession);
    const PageExecutee p = ExecuterPage(page, s.CleSession);
    ASSERT_EQ(p.Code, 0) << p.Sortie;
    EXPECT_NE(p.Texte.find("Dur^%and<b>"), std::string::npos) << p.Texte << p.Sortie;
    EXPECT_EQ(page.find("Dur^%and"), std::string::npos) << "names travel signed";
    ASSERT_EQ(p.Appels.size(), 1u);
    EXPECT_EQ(p.Appels[0][0], "BulletinDetail_Initialisation");
    EXPECT_EQ(p.Cles.size(), 1u);
}

// ---------------------------------------------------------------- the teachers' report card

// Sophie Martin teaches French in 3A to 4D and leads 6A; her profile has
// every flag, the one that hides colleagues' appreciations included.
struct BulletinProfesseurs : ::testing::Test {
    BaseDemoSessions base;
    SessionOuverte s;
    uint32_t professeur = 0;

    void SetUp() override
    {
        ASSERT_EQ(base.Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", Client(), s), IdentificationAcceptee);
        professeur = s.Identifie.Personne;
        AvancerNumeroPage(s.Numero);
    }
    // The detail page of the report-card menu for that selection, as the
    // dispatcher answers it (the teacher's allowed sets checked first).
    std::string Page(uint32_t classe, int64_t eleve, uint32_t periode, uint32_t selecteur, std::string &motif)
    {
        EnregistrerPagesWeb();
        TContextePage c = ContextePage(EspaceWebProfesseurs, PageVarlixBulletin, professeur, s.Numero);
        c.Donnees = std::to_string(classe) + "^%" + std::to_string(eleve) + "^%^%" + std::to_string(periode) + "^%" +
                    std::to_string(selecteur) + "^%";
        motif.clear();
        return ComposerPageDetail(c, motif);
    }
    // A pupil of her report-card menu in a class she leads, or not.
    TEleveMenu Eleve(bool principale)
    {
        TEnsemblesAutorises ensembles(professeur);
        for (const TEleveMenu &e : ensembles.Eleves(PageVarlixBulletin))
            if (ProfesseurPrincipalClasse(professeur, e.Classe) == principale)
                return e;
        ADD_FAILURE() << "no pupil";
        return {};
    }
    // The appreciation cells of a report card's page: masked ones, clear ones.
    static std::pair<size_t, size_t> Appreciations(const std::string &page)
    {
        size_t masquees = 0, claires = 0;
        for (const std::vector<std::string> &ligne : CellulesTableau(page))
            for (std::string cellule : ligne) {
                cellule = cellule.substr(0, cellule.find('|'));
                if (cellule.size() > 20 && cellule.find_first_not_of('*') == std::string::npos)
                    ++masquees;
                else if (cellule.size() > 20 && cellule.find('*') == std::string::npos && cellule.find('(') == std::string::npos)
                    ++claires;
            }
        return {masquees, claires};
    }
};

TEST_F(BulletinProfesseurs, AColleaguesAppreciationIsMaskedUnlessSheLeadsTheClass)
{
    std::string motif;
    const TEleveMenu ailleurs = Eleve(false);
    const std::string page = Page(ailleurs.Classe, ailleurs.Eleve, 1, 0, motif);
    EXPECT_TRUE(motif.empty()) << motif;
    EXPECT_NE(page.find(" <body class=\"BodyBordureSansHaut PageBulletin\" onclick=\"parent.parent.ongletvarlix.MasquerMenus ()\">"),
              std::string::npos)
        << page;
    const auto [masquees, claires] = Appreciations(page);
    EXPECT_GT(masquees, 0u) << "her colleagues'";
    EXPECT_GT(claires, 0u) << "her own";
    VerifierPageSure(page, s.CleSession);

    const TEleveMenu sienne = Eleve(true);
    const auto [masqueesChezElle, clairesChezElle] = Appreciations(Page(sienne.Classe, sienne.Eleve, 1, 0, motif));
    EXPECT_TRUE(motif.empty()) << motif;
    EXPECT_EQ(masqueesChezElle, 0u);
    EXPECT_GT(clairesChezElle, 0u);
}

TEST_F(BulletinProfesseurs, WhatHerMenusDoNotOfferIsRefused)
{
    const TEleveMenu sienne = Eleve(true);
    // A class she neither teaches nor leads, with one of its pupils.
    uint32_t classe = 0, eleve = 0;
    TableRelationClasseEleve::Parcourir([&] {
        const EnregistrementRelationClasseEleve &r = TableRelationClasseEleve::Courant();
        TEnsemblesAutorises ensembles(professeur);
        if (!ensembles.ClasseOuGroupeAutorise(PageVarlixBulletin, r.Classe)) {
            classe = r.Classe;
            eleve = r.Eleve;
            return true;
        }
        return false;
    });
    ASSERT_NE(classe, 0u);
    struct Cas {
        const char *Nom;
        uint32_t Classe;
        int64_t Eleve;
        uint32_t Periode, Selecteur;
    };
    const Cas cas[] = {
        {"a class outside her sets", classe, eleve, 1, 0},
        {"her class, a pupil of another class", sienne.Classe, eleve, 1, 0},
        {"her pupil, a selector of another period", sienne.Classe, sienne.Eleve, 1, 2},
        {"her pupil, a period beyond the list", sienne.Classe, sienne.Eleve, 99, 2},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        std::string motif;
        const std::string page = Page(c.Classe, c.Eleve, c.Periode, c.Selecteur, motif);
        EXPECT_FALSE(motif.empty());
        EXPECT_EQ(page.find("Moyennes g"), std::string::npos);
    }
    // Nothing chosen: the menu's message.
    std::string motif;
    EXPECT_NE(Page(sienne.Classe, 0, 1, 0, motif).find("S\xE9lectionnez un \xE9l\xE8ve"), std::string::npos);
}


// ---------------------------------------------------------------- figures kept across pages

// The class figures (class and group averages, ranks, extremes, the class
// general average) and the teachers' allowed sets are kept from page to
// page while the contents of the tables stay the same. After every kind of
// change, through the path the change takes (the main server's orders, a
// table command, a parameter command, a base read), the report cards of a
// parent and of a teacher are the pages composed with nothing kept, byte
// for byte; and each change does show in them, so that a figure kept too
// long would be seen.
constexpr uint32_t ElevesEcole = 90;

struct BulletinConserve : ::testing::Test {
    // Classes of several pupils with marks.
    BaseDemoSessions base{ElevesEcole};
    SessionOuverte parent, enseignante;
    uint32_t professeur = 0;
    uint32_t yasmine = 0;   // the parent's child (identifier)
    TEleveMenu eleveMenu;   // a pupil of the class the teacher leads
    std::vector<uint32_t> camarades; // a classmate of each (record numbers)
    std::string fluxInitial;
    uint8_t octet = 0;
    SourceAleatoire sourceAvant;

    void SetUp() override
    {
        // The replica read from its own stream, as the link delivers it:
        // every record carries its file position, which orders name.
        fluxInitial = Flux();
        Relire(fluxInitial);
        ASSERT_EQ(base.Connecter(EspaceWebParents, "SBENALI", "samira2025", Client(), parent), IdentificationAcceptee);
        ASSERT_EQ(base.Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", Client(), enseignante),
                  IdentificationAcceptee);
        professeur = enseignante.Identifie.Personne;
        yasmine = IdentifiantEleve("Benali", "Yasmine");
        ASSERT_NE(yasmine, 0u);
        {
            TEnsemblesAutorises ensembles(professeur);
            for (const TEleveMenu &e : ensembles.Eleves(PageVarlixBulletin))
                if (ProfesseurPrincipalClasse(professeur, e.Classe) && eleveMenu.Eleve == 0)
                    eleveMenu = e;
        }
        ASSERT_NE(eleveMenu.Eleve, 0u);
        const uint32_t enfant = NumeroEleveParIdentifiant(yasmine);
        for (const std::pair<uint32_t, uint32_t> &eleveClasse :
             {std::pair{enfant, ClasseBulletinEleve(enfant)}, std::pair{eleveMenu.Eleve, eleveMenu.Classe}}) {
            const uint32_t eleve = eleveClasse.first, classe = eleveClasse.second;
            uint32_t camarade = 0;
            TableRelationClasseEleve::Parcourir([&] {
                const EnregistrementRelationClasseEleve &r = TableRelationClasseEleve::Courant();
                if (r.Classe == classe && r.Eleve != eleve && r.Eleve != enfant &&
                    r.Eleve != eleveMenu.Eleve && !NotesDe(r.Eleve).empty())
                    camarade = r.Eleve;
                return camarade != 0;
            });
            ASSERT_NE(camarade, 0u);
            camarades.push_back(camarade);
        }
        // The random names of a page drawn from a source started again for each page.
        sourceAvant = DefinirSourceAleatoire([this](void *destination, size_t n) {
            for (size_t i = 0; i < n; ++i)
                static_cast<uint8_t *>(destination)[i] = ++octet;
        });
    }
    void TearDown() override { DefinirSourceAleatoire(sourceAvant); }

    // The stream of the base as it stands, as the main server sends it.
    static std::string Flux()
    {
        TFluxMemoire flux;
        EcrireNomBaseFlux(flux, OptionsBaseDemo().Nom);
        EXPECT_TRUE(EcrireFluxBase(flux));
        return flux.Octets();
    }
    static void Relire(const std::string &octets)
    {
        TFluxMemoire flux(octets);
        ASSERT_EQ(LireFluxBase(flux), ResultatLectureBase::Lue);
        BaseChargee = true;
        // Every report card published from yesterday.
        for (uint32_t classe : TableClasse::Numeros()) {
            ASSERT_TRUE(TableClasse::AllerA(classe));
            for (TDateTime &date : TableClasse::Courant().DatesBulletins)
                date = HorlogeCourante().Maintenant() - 1;
            ASSERT_TRUE(ModifierEnregistrement(TableClasse::Table()).Reussi);
        }
    }
    static std::vector<uint32_t> NotesDe(uint32_t eleve)
    {
        std::vector<uint32_t> notes;
        TableNoteDEleve::Parcourir([&] {
            if (TableNoteDEleve::Courant().Eleve == eleve && EstNoteValide(TableNoteDEleve::Courant().Valeur))
                notes.push_back(TableNoteDEleve::Numero());
            return false;
        });
        return notes;
    }
    // A record as the main server orders it: its disk form at its file position.
    template <class T> static void Ordonner(uint8_t genre, const typename T::Enregistrement &e)
    {
        std::string disque(T::TailleDisque, '\0');
        ConvertirMemoireVersDisque(T::Description, reinterpret_cast<const uint8_t *>(&e),
                                   reinterpret_cast<uint8_t *>(disque.data()));
        aide_tables::EnvoyerOrdre(aide_tables::Ordre(genre, T::NumeroRegistre(), e.PositionDansFichier, disque));
    }
    template <class T> static typename T::Enregistrement Lire(uint32_t numero)
    {
        EXPECT_TRUE(T::AllerA(numero));
        return T::Courant();
    }
    // The pages compared: the parent's report card of the first and of the
    // second term, the teacher's of the first term, her allowed sets'
    // answer with it.
    std::vector<std::string> Pages()
    {
        std::vector<std::string> pages;
        for (const char *selecteur : {"0*", "1*"}) {
            octet = 0;
            TContextePage c = ContextePage(EspaceWebParents, PageBulletin, yasmine, parent.Numero);
            c.Donnees = selecteur;
            const TResultatPage r = ComposerBulletinDetail(c);
            pages.push_back(std::to_string(static_cast<int>(r.Issue)) + r.Motif + r.Texte.Texte());
        }
        octet = 0;
        const uint32_t periode = PremierePeriodeDuSysteme(eleveMenu.Systeme);
        TContextePage c = ContextePage(EspaceWebProfesseurs, PageVarlixBulletin, professeur, enseignante.Numero);
        c.Donnees = std::to_string(eleveMenu.Classe) + "^%" + std::to_string(eleveMenu.Eleve) + "^%^%" +
                    std::to_string(periode) + "^%" +
                    std::to_string(std::max(TEnsemblesAutorises::SelecteurBulletin(eleveMenu.Classe, periode), 0)) +
                    "^%";
        std::string motif;
        if (!ControlerRequeteProfesseur(c, true, motif)) {
            pages.push_back("refused: " + motif);
        } else {
            const TResultatPage r = ComposerVarlixBulletin(c);
            pages.push_back(std::to_string(static_cast<int>(r.Issue)) + r.Motif + r.Texte.Texte());
        }
        return pages;
    }
    std::vector<std::string> PagesSansRienGarder()
    {
        GardeSansConservation sans;
        return Pages();
    }
};

TEST_F(BulletinConserve, AfterEveryKindOfChangeTheReportCardsAreThoseComposedWithNothingKept)
{
    ASSERT_EQ(Pages(), PagesSansRienGarder());
    ASSERT_NE(Pages()[0].find("Moyennes g"), std::string::npos) << Pages()[0];
    ASSERT_EQ(Pages()[2].find("refused"), std::string::npos) << Pages()[2];

    const std::vector<uint32_t> notes = NotesDe(camarades[0]);
    const uint32_t note = notes.front();
    const EnregistrementNoteDEleve noteAvant = Lire<TableNoteDEleve>(note);
    const uint32_t devoir = noteAvant.Devoir;
    const EnregistrementDevoir devoirAvant = Lire<TableDevoir>(devoir);
    const uint32_t service = devoirAvant.Service;
    uint32_t relationClasse = 0, relationPeriodeService = 0, relationPeriodeClasse = 0;
    TableRelationClasseEleve::Parcourir([&] {
        if (TableRelationClasseEleve::Courant().Eleve == camarades[1])
            relationClasse = TableRelationClasseEleve::Numero();
        return relationClasse != 0;
    });
    TableRelationPeriodeService::Parcourir([&] {
        const auto &r = TableRelationPeriodeService::Courant();
        if (r.Service == service && r.Periode == 1)
            relationPeriodeService = TableRelationPeriodeService::Numero();
        return relationPeriodeService != 0;
    });
    const uint32_t classeYasmine = ClasseBulletinEleve(NumeroEleveParIdentifiant(yasmine));
    TableRelationPeriodeClasse::Parcourir([&] {
        const auto &r = TableRelationPeriodeClasse::Courant();
        if (r.Classe == classeYasmine && r.Periode == 1)
            relationPeriodeClasse = TableRelationPeriodeClasse::Numero();
        return relationPeriodeClasse != 0;
    });
    ASSERT_NE(relationClasse, 0u);
    ASSERT_NE(relationPeriodeService, 0u);
    ASSERT_NE(relationPeriodeClasse, 0u);
    const EnregistrementRelationClasseEleve relationAvant = Lire<TableRelationClasseEleve>(relationClasse);
    const std::string avantChangements = Flux();

    struct Cas {
        const char *Nom;
        std::function<void()> Changer;
    };
    const Cas cas[] = {
        {"a mark changed by an order",
         [&] {
             EnregistrementNoteDEleve n = noteAvant;
             n.Valeur = n.Valeur == NoteVingt ? 0 : NoteVingt;
             Ordonner<TableNoteDEleve>(GenreOrdreModification, n);
         }},
        {"the mark deleted by an order",
         [&] { Ordonner<TableNoteDEleve>(GenreOrdreSuppression, Lire<TableNoteDEleve>(note)); }},
        {"the mark created again by an order", [&] { Ordonner<TableNoteDEleve>(GenreOrdreCreation, noteAvant); }},
        {"its assessment's coefficient changed by an order",
         [&] {
             EnregistrementDevoir d = Lire<TableDevoir>(devoir);
             d.Coefficient = static_cast<uint16_t>(d.Coefficient * 4);
             Ordonner<TableDevoir>(GenreOrdreModification, d);
         }},
        {"its assessment deleted by an order",
         [&] { Ordonner<TableDevoir>(GenreOrdreSuppression, Lire<TableDevoir>(devoir)); }},
        {"its assessment created again by an order", [&] { Ordonner<TableDevoir>(GenreOrdreCreation, devoirAvant); }},
        {"the service counts only the marks above 10 in the term (in the table)",
         [&] {
             ASSERT_TRUE(TableRelationPeriodeService::AllerA(relationPeriodeService));
             TableRelationPeriodeService::Courant().NotesSupA10 = 1;
             ASSERT_TRUE(ModifierEnregistrement(TableRelationPeriodeService::Table()).Reussi);
         }},
        {"the class's rounding for the term changed in the table",
         [&] {
             ASSERT_TRUE(TableRelationPeriodeClasse::AllerA(relationPeriodeClasse));
             TableRelationPeriodeClasse::Courant().Arrondi = static_cast<uint8_t>(
                 TableRelationPeriodeClasse::Courant().Arrondi == ArrondiAucun ? ArrondiAucun + 1 : ArrondiAucun);
             ASSERT_TRUE(ModifierEnregistrement(TableRelationPeriodeClasse::Table()).Reussi);
         }},
        {"a classmate of the teacher's pupil leaves the class (an order)",
         [&] { Ordonner<TableRelationClasseEleve>(GenreOrdreSuppression, Lire<TableRelationClasseEleve>(relationClasse)); }},
        {"and comes back (an order)",
         [&] { Ordonner<TableRelationClasseEleve>(GenreOrdreCreation, relationAvant); }},
        {"the teacher's pupil leaves the class (an order)",
         [&] {
             TableRelationClasseEleve::Parcourir([&] {
                 const auto r = TableRelationClasseEleve::Courant();
                 if (r.Eleve == eleveMenu.Eleve)
                     Ordonner<TableRelationClasseEleve>(GenreOrdreSuppression, r);
                 return false;
             });
         }},
        {"the second term starts six weeks earlier (a parameter command)",
         [&] { ASSERT_EQ(ModifierTableauDate(0, ParametresCourants().TableauDate[0] - 42, true), 1); }},
        {"the base read again as it was before the changes",
         [&] { Relire(avantChangements); }},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        const std::vector<std::string> avant = Pages(); // every figure kept
        c.Changer();
        const std::vector<std::string> apres = Pages();
        EXPECT_EQ(apres, PagesSansRienGarder());
        EXPECT_NE(apres, avant) << "the change shows in the pages";
    }
}

} // namespace
