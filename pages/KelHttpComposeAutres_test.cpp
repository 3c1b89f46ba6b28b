// The parents' school-life files page on the demo school: Hugo Dupont's
// published file with a punishment, an absence and a communication with its
// letter (one more element unpublished), the year's counts of every record,
// an element published in a file that is not, the pupil without files, a
// pupil not found, and texts that hold separators and markup.
#include "pages/KelHttpComposeAutres.h"

#include "base/KelAbsence.h"
#include "base/KelParametre.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/sessions/KelHttpConnexion.h"
#include "pages/AideTestsPages.h"
#include "pages/KelAffInfosEleveDossier.h"
#include "tables/AideTestsReferences.h"
#include "tables/KelPlace.h"
#include "tables/KelDossier.h"
#include "tables/KelEleve.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace aide_sessions;
using namespace aide_pages;

std::vector<std::string> Couper(const std::string &texte, const std::string &separateur)
{
    std::vector<std::string> morceaux;
    size_t debut = 0;
    for (size_t fin; (fin = texte.find(separateur, debut)) != std::string::npos; debut = fin + separateur.size())
        morceaux.push_back(texte.substr(debut, fin - debut));
    morceaux.push_back(texte.substr(debut));
    return morceaux;
}

class VieScolaireParent : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(base_.Connecter(EspaceWebParents, "MDUPONT", "marie2025", Client(), s_), IdentificationAcceptee);
        EnregistrerPagesWeb();
    }
    // The identifier of a demo pupil by its names.
    static uint32_t Identifiant(const char *nom, const char *prenom)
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
    std::string Page(bool detail, uint32_t eleve, std::string &motif)
    {
        TContextePage c = ContextePage(EspaceWebParents, PageAutres, eleve, s_.Numero);
        const TComposeursPages &p = ComposeursPages();
        return RepondrePage(detail ? p.Detail[PageAutres] : p.Cadre[PageAutres], c, true, motif);
    }
    // The data of the detail page, read back by the page's own reader.
    std::string Donnees(uint32_t eleve)
    {
        std::string motif;
        const std::string page = Page(true, eleve, motif);
        EXPECT_EQ(motif, "");
        VerifierPageSure(page, s_.CleSession);
        const PageExecutee p = ExecuterPage(page, s_.CleSession);
        EXPECT_EQ(p.Donnees.size(), 1u) << p.Sortie << page;
        texte_ = p.Texte;
        return p.Donnees.empty() ? std::string() : p.Donnees[0];
    }

    BaseDemoSessions base_;
    SessionOuverte s_;
    std::string texte_;
};

TEST_F(VieScolaireParent, HugosPublishedFileWithItsElementsAndTheYearsCounts)
{
    const uint32_t hugo = Identifiant("Dupont", "Hugo");
    ASSERT_NE(hugo, 0u);
    const std::vector<std::string> sections = Couper(Donnees(hugo), "^%");
    ASSERT_EQ(sections.size(), 4u) << "three sections, each followed by ^%";
    EXPECT_EQ(sections[0], Traduire("KelHttpComposeDossiersVieScolaireTitreRecapitulatif") + "@\xA3" +
                               Traduire("KelHttpComposeDossiersVieScolaireTitreDossiers") +
                               "@\xA3\xC9v\xE9nement\xA7|Date\xA7|Responsable\xA7|Interlocuteur\xA7|Commentaire");
    // Absences, lateness, communications (one without letter, one letter
    // sent), exemptions, punishments, sanctions: every record, published or not.
    const std::vector<std::string> recapitulatif = Couper(sections[1], "@\xA3");
    ASSERT_EQ(recapitulatif.size(), 6u);
    uint32_t absences = 0;
    TableAbsence::Parcourir([&] {
        absences += TableAbsence::Courant().Eleve == NumeroEleveParIdentifiant(hugo) ? 1 : 0;
        return false;
    });
    ASSERT_GT(absences, 0u);
    const std::string n = std::to_string(absences);
    EXPECT_EQ(recapitulatif[0], n + "\xA7|" + n + (absences == 1 ? " absence" : " absences") + "\xA7|#F5DEB3");
    EXPECT_EQ(recapitulatif[2], "2\xA7|2 communications\xA7|#CCFFFF");
    EXPECT_EQ(recapitulatif[3], "0\xA7|0 dispense\xA7|#CCFF99");
    EXPECT_EQ(recapitulatif[4], "1\xA7|1 punition\xA7|#FF9933");
    EXPECT_EQ(recapitulatif[5], "0\xA7|0 sanction\xA7|#FF3333");

    const std::vector<std::string> lignes = Couper(sections[2], "@\xA3");
    ASSERT_EQ(lignes.size(), 4u) << sections[2];
    const std::vector<std::string> dossier = Couper(lignes[0], "\xA7|");
    ASSERT_EQ(dossier.size(), 7u);
    EXPECT_EQ(dossier[0], "1");
    EXPECT_TRUE(dossier[2].starts_with("Insolence - ")) << dossier[2];
    EXPECT_EQ(dossier[5], Traduire("KelObjetDossierComportement"));
    EXPECT_EQ(dossier[6], "#CC3333");
    struct Element {
        const char *Lettre, *Libelle, *Couleur;
    } elements[] = {{"P", "Retenue", "#FF9933"}, {"A", "Absence", "#F5DEB3"}, {"C", "Retenue", "#CCFFFF"}};
    for (size_t i = 0; i < std::size(elements); ++i) {
        SCOPED_TRACE(elements[i].Lettre);
        const std::vector<std::string> e = Couper(lignes[i + 1], "\xA7|");
        ASSERT_EQ(e.size(), 10u);
        EXPECT_EQ(e[0], "0");
        EXPECT_EQ(e[1], dossier[1]) << "the element names its file";
        EXPECT_EQ(e[2], elements[i].Libelle);
        EXPECT_EQ(e[7], elements[i].Couleur);
        EXPECT_EQ(e[8], elements[i].Lettre);
        EXPECT_EQ(e[9], "0") << "the school's own sendings";
    }
    EXPECT_TRUE(Couper(lignes[2], "\xA7|")[3].starts_with("Du ")) << "the absence's days";
    EXPECT_EQ(Couper(lignes[3], "\xA7|")[5], "M. et Mme Dupont");
    EXPECT_TRUE(Contient(texte_, "Travail non fait")) << "the page shows the punishment's comment: " << texte_;
}

// The year's counts take the school year, its first date to 364 days
// later: a lateness on the year's last day counts, one the day after does
// not.
TEST_F(VieScolaireParent, TheYearsCountsKeepToTheSchoolYear)
{
    const uint32_t hugo = Identifiant("Dupont", "Hugo");
    ASSERT_NE(hugo, 0u);
    const auto retards = [&] { return Couper(Couper(Couper(Donnees(hugo), "^%")[1], "@\xA3")[1], "\xA7|")[0]; };
    const std::string avant = retards();
    const TDateTime premiere = ParametresCourants().PremiereDate;
    uint32_t identifiant = 900000;
    for (TDateTime jour : {premiere + 364, premiere + 365}) {
        EcrivainOctets d(LignesRegistre[FichierRetard - 1].TailleDisque);
        d.U32A(0, ++identifiant);
        d.U32A(4, static_cast<uint32_t>(PlaceDeDate(jour)));
        d.U32A(8, hugo);
        aide_references::Creer(FichierRetard, identifiant, d.Prendre());
    }
    EXPECT_EQ(retards(), std::to_string(std::stoi(avant) + 1));
}

// Léa's file is kept unpublished; its elements are published: they are
// listed without their file's line.
TEST_F(VieScolaireParent, APublishedElementOfAnUnpublishedFileComesWithoutItsFile)
{
    const std::vector<std::string> sections = Couper(Donnees(Identifiant("Dupont", "L\xE9" "a")), "^%");
    ASSERT_EQ(sections.size(), 4u);
    for (const std::string &ligne : Couper(sections[2], "@\xA3"))
        EXPECT_TRUE(ligne.starts_with("0\xA7|")) << ligne;
}

TEST_F(VieScolaireParent, APupilWithoutPublishedFileOrNotFound)
{
    std::string motif;
    std::string page = Page(true, Identifiant("Benali", "Yasmine"), motif);
    EXPECT_TRUE(Contient(page, Traduire("KelHttpComposeDossiersVieScolaireAucunDossierPublie"))) << page;
    VerifierPageSure(page, s_.CleSession);

    // Another pupil current in the table: an unknown pupil still gets nothing of his.
    ASSERT_TRUE(TableEleve::ChercherParIdentifiant(Identifiant("Dupont", "Hugo")));
    for (bool detail : {true, false}) {
        page = Page(detail, 999999, motif);
        EXPECT_TRUE(Contient(motif, "introuvable")) << motif;
        EXPECT_TRUE(Contient(page, Traduire("EcnPrincipalServeurHttpErreurDonnees")));
    }
}

// Texts of the base that hold the data's separators and markup stay one
// field each and reach the page as text.
TEST_F(VieScolaireParent, TextsWithSeparatorsAndMarkupStayTextInTheirField)
{
    const uint32_t hugo = Identifiant("Dupont", "Hugo");
    ASSERT_TRUE(TableEleve::ChercherParIdentifiant(hugo));
    uint32_t dossier = 0;
    ParcourirDossiersDeLEleve([&] {
        dossier = TableDossier::Numero();
        return true;
    });
    ASSERT_TRUE(TableDossier::AllerA(dossier));
    const std::string hostile = "</script><img src=x onerror=alert(1)> a^%b\xA7|c@\xA3" "d \\'\"";
    EcrireChaineCourte(TableDossier::Courant().Texte, sizeof TableDossier::Courant().Texte - 1, hostile);
    ASSERT_TRUE(ModifierEnregistrement(TableDossier::Table()).Reussi);
    const std::vector<std::string> sections = Couper(Donnees(hugo), "^%");
    ASSERT_EQ(sections.size(), 4u);
    const std::vector<std::string> ligne = Couper(Couper(sections[2], "@\xA3")[0], "\xA7|");
    ASSERT_EQ(ligne.size(), 7u);
    EXPECT_EQ(ligne[4], "</script><img src=x onerror=alert(1)> abcd \\'\"");
    EXPECT_TRUE(Contient(texte_, "<img src=x onerror=alert(1)> abcd")) << texte_;
}

TEST(InfosDossier, CountTextsAndSocialFiles)
{
    BaseDemoSessions base;
    const struct {
        uint32_t Genre, Nombre;
        const char *Texte;
    } cas[] = {{0, 0, "0 absence"}, {0, 1, "1 absence"}, {0, 2, "2 absences"}, {3, 1, "1 punition"},
               {5, 7, "7 communications"}, {6, 1, ""}};
    for (const auto &c : cas)
        EXPECT_EQ(TexteNombreDossier(c.Genre, c.Nombre), c.Texte) << c.Genre << " " << c.Nombre;

    // Hugo's file as a social file: its agent only, never place, actor or witness.
    uint32_t hugo = 0;
    TableEleve::Parcourir([&] {
        if (EleveNomAuFormat(FormatElevePrenom) == "Hugo")
            hugo = TableEleve::Numero();
        return hugo != 0;
    });
    ASSERT_NE(hugo, 0u);
    InfosDossierEleve infos = ConstruireInfosDossierEleve(hugo, true);
    ASSERT_FALSE(infos.Lignes.empty());
    // Each build is its own: another pupil's leaves Hugo's lines as they were.
    const size_t lignes = infos.Lignes.size();
    uint32_t yasmine = 0;
    TableEleve::Parcourir([&] {
        if (EleveNomAuFormat(FormatElevePrenom) == "Yasmine")
            yasmine = TableEleve::Numero();
        return yasmine != 0;
    });
    EXPECT_TRUE(ConstruireInfosDossierEleve(yasmine, true).Lignes.empty());
    EXPECT_EQ(infos.Lignes.size(), lignes);
    ASSERT_TRUE(TableDossier::AllerA(infos.Lignes[0].Dossier));
    TableDossier::Courant().Lieu = 1;
    TableDossier::Courant().Acteur = 1;
    ASSERT_TRUE(ModifierEnregistrement(TableDossier::Table()).Reussi);
    infos = ConstruireInfosDossierEleve(hugo, true);
    EXPECT_TRUE(Contient(infos.Lignes[0].Personnes, Traduire("EcnAffInfosEleveDossierLieu") + " : ")) << infos.Lignes[0].Personnes;
    TableDossier::Courant().Genre = 2;
    ASSERT_TRUE(ModifierEnregistrement(TableDossier::Table()).Reussi);
    infos = ConstruireInfosDossierEleve(hugo, true);
    EXPECT_FALSE(Contient(infos.Lignes[0].Personnes, " : ")) << infos.Lignes[0].Personnes;
    EXPECT_FALSE(infos.Lignes[0].Personnes.empty()) << "the agent";
    EXPECT_EQ(infos.Lignes[0].CouleurDossier, 0x00CC6633u);
}

} // namespace
