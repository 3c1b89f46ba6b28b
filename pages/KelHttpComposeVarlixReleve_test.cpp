// The teachers' grade statement against the simulated main server, on the
// demo school: Sophie Martin, principal teacher of 6A with right 31, writes
// the general appreciation of a pupil of 6A; the entry is checked when it is
// posted, waits in the ring (the statement shows the wait page meanwhile),
// and the writer's own table applies it, checked again: created, replaced,
// deleted; an empty text where there is none changes nothing; a colleague's
// class, a closed period and a text too long are refused; a command the
// main server refuses is reported.
#include "pages/KelHttpComposeVarlixReleve.h"

#include "base/KelClasse.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationPeriodeClasse.h"
#include "foundation/Commandes.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/entries/BufferRequetesVarento.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/sessions/KelHttpCryptage.h"
#include "link/EtatConnexion.h"
#include "pages/AideTestsAppreciations.h"
#include "pages/AideTestsPages.h"
#include "tables/KelAppreciation.h"
#include "tables/KelEleve.h"
#include "tools/AideTestsBaseSimulee.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace aide_sessions;
using aide_pages::Contient;

constexpr uint32_t T1 = 1;

uint32_t ClasseNommee(std::string_view nom)
{
    uint32_t trouve = 0;
    TableClasse::Parcourir([&] {
        if (NomClasse() == nom)
            trouve = TableClasse::Numero();
        return trouve != 0;
    });
    return trouve;
}

// A pupil in the class the whole year.
uint32_t EleveDe(uint32_t classe)
{
    const TDateTime debut = DebutAnneeScolaireBase(), fin = FinAnneeScolaireBase();
    uint32_t trouve = 0;
    ParcourirElevesDeLaClasseNumero(
        classe,
        [&] {
            if (ClassesDeLEleve(EleveCourant(), debut, fin) == std::vector<uint32_t>{classe})
                trouve = EleveCourant();
            return trouve != 0;
        },
        false, debut, fin);
    return trouve;
}

class AppreciationReleve : public aide_base_simulee::CommandesParLeServeur {
protected:
    void SetUp() override
    {
        CommandesParLeServeur::SetUp();
        if (HasFatalFailure())
            return;
        // The demo school, on both sides.
        demo_ = std::make_unique<BaseDemoSessions>(60);
        Charger([] {});
        ModeConnexion = ModeConnexionModification;
        EnregistrerPagesWeb();
        ASSERT_EQ(demo_->Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", Client(), s_), IdentificationAcceptee);
        c6A_ = ClasseNommee("6A");
        c6B_ = ClasseNommee("6B");
        eleve_ = EleveDe(c6A_);
        eleve6B_ = EleveDe(c6B_);
        ASSERT_NE(eleve_, 0u);
        ASSERT_NE(eleve6B_, 0u);
    }
    void TearDown() override
    {
        ModeConnexion = modeAvant_;
        demo_.reset();
        CommandesParLeServeur::TearDown();
    }

    // A detail request of the statement as the program answers it.
    std::string Detail(uint32_t action, const std::string &donnees, std::string &motif)
    {
        TContextePage c = aide_pages::ContextePage(EspaceWebProfesseurs, PageVarlixReleve, s_.Identifie.Personne,
                                                   s_.Numero);
        c.Action = action;
        c.Donnees = donnees;
        c.File = &file_;
        return ComposerPageDetail(c, motif);
    }
    static std::string Selection(uint32_t classe, uint32_t eleve)
    {
        return std::to_string(classe) + "^%" + std::to_string(eleve) + "^%^%" + std::to_string(T1) + "^%0^%";
    }
    static std::string Saisie(uint32_t eleve, uint32_t classe, const std::string &texte)
    {
        return std::to_string(eleve) + "^%" + std::to_string(classe) + "^%" + std::to_string(T1) + "^%" + texte +
               "^%GQZ7";
    }
    // Posts the appreciation from the statement shown just before (as the
    // browser shows it again once an entry is applied); the motive of a
    // refusal, "" when queued.
    std::string Poster(uint32_t eleve, uint32_t classe, const std::string &texte)
    {
        std::string motif;
        Detail(0, Selection(classe, eleve), motif);
        const std::string page = Detail(1, Saisie(eleve, classe, texte), motif);
        if (motif.empty()) {
            EXPECT_TRUE(Contient(page, TexteEtatFileRequetes(RequeteAjoutee))) << page;
        }
        return motif;
    }
    // The writer's turn: every waiting entry applied by the program's table.
    RefusTraitement Appliquer()
    {
        RefusTraitement refus;
        TypeEnregistrementRequeteHttp r;
        while (file_.PrendreRequete(r)) {
            TraitementsRequetes().Appliquer(r, refus);
            file_.TerminerRequete();
        }
        return refus;
    }
    std::string Appreciation()
    {
        if (!ChercherAppreciationGenerale(eleve_, 0, c6A_, T1))
            return "(none)";
        return AppreciationTexte(false);
    }
    size_t SurLeServeur() const { return base_.Enregistrements(NumerosRegistre[FichierAppreciation - 1]).size(); }
    static void Cloturer(uint32_t classe, bool close)
    {
        TableRelationPeriodeClasse::Parcourir([&] {
            EnregistrementRelationPeriodeClasse &r = TableRelationPeriodeClasse::Courant();
            if (r.Classe == classe && r.Periode == T1) {
                r.Cloture = close ? 1 : 0;
                ModifierEnregistrement(TableRelationPeriodeClasse::Table());
            }
            return false;
        });
    }

    uint8_t modeAvant_ = ModeConnexion;
    std::unique_ptr<BaseDemoSessions> demo_;
    SessionOuverte s_;
    TBufferRequetesVarento file_;
    uint32_t c6A_ = 0, c6B_ = 0, eleve_ = 0, eleve6B_ = 0;
};

TEST_F(AppreciationReleve, CreatedReplacedAndDeletedThroughTheMainServer)
{
    // The page hands the appreciation to its script, and says it is hers to write.
    std::string motif;
    std::string page = Detail(0, Selection(c6A_, eleve_), motif);
    ASSERT_EQ(motif, "") << page;
    aide_pages::PageExecutee p = aide_pages::ExecuterPage(page, s_.CleSession);
    ASSERT_EQ(p.Code, 0) << p.Sortie;
    ASSERT_EQ(p.Donnees.size(), 1u);
    const std::string avant = Appreciation();
    // (The reader keeps the filling after the last field.)
    EXPECT_TRUE(p.Donnees[0].starts_with(std::to_string(eleve_) + "^%" + std::to_string(c6A_) + "^%1^%" + avant +
                                         "^%1^%0^%"))
        << p.Donnees[0];

    const size_t surLeServeur = SurLeServeur();
    ASSERT_EQ(Poster(eleve_, c6A_, "Tr\xE8s bon trimestre"), "");
    // While it waits, the statement of the pupil is the wait page.
    page = Detail(0, Selection(c6A_, eleve_), motif);
    EXPECT_TRUE(Contient(page, "Menu_AffichePageDetail")) << page;
    EXPECT_EQ(Appreciation(), avant) << "nothing written before the writer's turn";
    EXPECT_EQ(Appliquer(), RefusTraitement{});
    EXPECT_EQ(Appreciation(), "Tr\xE8s bon trimestre");
    EXPECT_EQ(SurLeServeur(), surLeServeur) << "the demo's appreciation replaced";

    ASSERT_EQ(Poster(eleve_, c6A_, ""), "");
    EXPECT_EQ(Appliquer(), RefusTraitement{});
    EXPECT_EQ(Appreciation(), "(none)") << "an empty text deletes it";
    EXPECT_EQ(SurLeServeur(), surLeServeur - 1);

    ASSERT_EQ(Poster(eleve_, c6A_, ""), "");
    EXPECT_EQ(Appliquer(), RefusTraitement{});
    EXPECT_EQ(Appreciation(), "(none)") << "an empty text where there is none makes nothing";
    EXPECT_EQ(SurLeServeur(), surLeServeur - 1);

    ASSERT_EQ(Poster(eleve_, c6A_, "Ensemble satisfaisant"), "");
    EXPECT_EQ(Appliquer(), RefusTraitement{});
    EXPECT_EQ(Appreciation(), "Ensemble satisfaisant") << "created";
    EXPECT_EQ(SurLeServeur(), surLeServeur);

    ASSERT_EQ(Poster(eleve_, c6A_, "Excellent trimestre"), "");
    EXPECT_EQ(Appliquer(), RefusTraitement{});
    EXPECT_EQ(Appreciation(), "Excellent trimestre") << "replaced";
}

TEST_F(AppreciationReleve, RefusedWhenPostedAndWhenApplied)
{
    struct Cas {
        const char *Quoi;
        uint32_t Eleve, Classe;
        std::string Texte;
    } cas[] = {
        {"a pupil of a colleague's class", eleve6B_, c6B_, "Bien"},
        {"a pupil of another class, in her class", eleve6B_, c6A_, "Bien"},
        {"a text too long", eleve_, c6A_, std::string(LongueurMaxAppreciationReleve + 1, 'a')},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Quoi);
        EXPECT_NE(Poster(c.Eleve, c.Classe, c.Texte), "");
    }
    EXPECT_TRUE(file_.EstVide()) << "nothing queued";
    std::string motif;
    Detail(1, "1^%x^%", motif);
    EXPECT_NE(motif, "") << "an entry that does not read";
    Detail(1, std::to_string(eleve_) + "^%" + std::to_string(c6A_) + "^%1^%Bien", motif);
    EXPECT_NE(motif, "") << "a text without its end: the block's filling would be taken for text";
    // A period code the menu does not offer is no period.
    Detail(0, std::to_string(c6A_) + "^%" + std::to_string(eleve_) + "^%^%1^%7^%", motif);
    EXPECT_NE(motif, "") << "code 7";

    // A closed period: refused when posted; an entry queued before the
    // period closed is refused when the writer takes it.
    ASSERT_EQ(Poster(eleve_, c6A_, "Avant la cl\xF4ture"), "");
    Cloturer(c6A_, true);
    EXPECT_NE(Poster(eleve_, c6A_, "Apr\xE8s"), "");
    const std::string avant = Appreciation();
    const RefusTraitement refus = Appliquer();
    ASSERT_EQ(refus.size(), 1u);
    EXPECT_TRUE(Contient(refus[0], "ferm")) << refus[0];
    EXPECT_EQ(Appreciation(), avant);
    Cloturer(c6A_, false);

    // The page of a closed period says the appreciation may not be written.
    Cloturer(c6A_, true);
    const std::string page = Detail(0, Selection(c6A_, eleve_), motif);
    const aide_pages::PageExecutee p = aide_pages::ExecuterPage(page, s_.CleSession);
    ASSERT_EQ(p.Donnees.size(), 1u) << page;
    EXPECT_TRUE(Contient(p.Donnees[0], "^%1^%1^%")) << p.Donnees[0];
}

// A command the main server refuses is one refusal of the entry.
TEST_F(AppreciationReleve, ACommandTheMainServerRefusesIsReported)
{
    ASSERT_EQ(Poster(eleve_, c6A_, ""), "");
    ASSERT_EQ(Appliquer(), RefusTraitement{});
    serveur_.DefinirReponseRequete(CM_CREER_APPRECIATION, 0);
    ASSERT_EQ(Poster(eleve_, c6A_, "Refus\xE9" "e"), "");
    const RefusTraitement refus = Appliquer();
    ASSERT_EQ(refus.size(), 1u);
    EXPECT_TRUE(Contient(refus[0], "cr\xE9" "ation refus\xE9" "e")) << refus[0];
    EXPECT_EQ(Appreciation(), "(none)");
}

// Texts of the base that hold the data's separators or markup reach the
// page's script whole, each in its field.
TEST_F(AppreciationReleve, TheAppreciationIsStrippedOfTheSeparatorsInThePageData)
{
    // As the main server holds it (a page never posts the separators).
    const std::string texte = "Bien^%1^%0 </script><img src=x onerror=alert(1)> \\'";
    ASSERT_TRUE(aide_appreciations::Poser(0, eleve_, 0, c6A_, T1, texte));
    std::string motif;
    const std::string page = Detail(0, Selection(c6A_, eleve_), motif);
    aide_pages::VerifierPageSure(page, s_.CleSession);
    const aide_pages::PageExecutee p = aide_pages::ExecuterPage(page, s_.CleSession);
    ASSERT_EQ(p.Donnees.size(), 1u);
    EXPECT_TRUE(Contient(p.Donnees[0], "^%Bien10 </script><img src=x onerror=alert(1)> \\'^%1^%0^%")) << p.Donnees[0];
}

} // namespace

namespace {

// An appreciation typed in the main server's screens with the page's
// separator and lone line breaks: the page shows it without "^%", its line
// breaks as CR LF (as its text area posts them back); posted back
// unchanged, nothing is written; changed, the text is written as typed.
TEST_F(AppreciationReleve, AnAppreciationShownWithoutItsSeparatorIsNotWrittenBackStripped)
{
    const std::string stockee = "Bien^%\nvu\r*+ \xB5$ ?#?";
    const std::string affichee = "Bien\r\nvu\r\n*+ \xB5$ ?#?";
    ASSERT_TRUE(aide_appreciations::Poser(0, eleve_, 0, c6A_, T1, stockee));
    std::string motif;
    const std::string page = Detail(0, Selection(c6A_, eleve_), motif);
    const aide_pages::PageExecutee p = aide_pages::ExecuterPage(page, s_.CleSession);
    ASSERT_EQ(p.Donnees.size(), 1u);
    EXPECT_TRUE(Contient(p.Donnees[0], "^%" + affichee + "^%1^%0^%")) << p.Donnees[0];
    Detail(1, Saisie(eleve_, c6A_, affichee), motif);
    ASSERT_EQ(motif, "");
    EXPECT_EQ(Appliquer(), RefusTraitement{});
    EXPECT_EQ(Appreciation(), stockee) << "posted as shown: nothing written";
    ASSERT_EQ(Poster(eleve_, c6A_, "Bien\r\nvu *+ \xB5$ ?#? /#/"), "");
    EXPECT_EQ(Appliquer(), RefusTraitement{});
    EXPECT_EQ(Appreciation(), "Bien\r\nvu *+ \xB5$ ?#? /#/");
}

// The appreciation changed elsewhere after the statement was shown: the
// older page's text is refused and told, the newer one stays; the older
// page posting back what it showed writes nothing.
TEST_F(AppreciationReleve, AnOlderStatementPageNeverUndoesANewerAppreciation)
{
    std::string motif;
    Detail(0, Selection(c6A_, eleve_), motif);
    ASSERT_EQ(motif, "");
    const std::string montree = Appreciation() == "(none)" ? std::string() : Appreciation();
    // Another session's text lands meanwhile.
    {
        GardePositionLigne eleves(FichierEleve);
        TableAppreciation::GardePosition appreciations;
        ASSERT_TRUE(TableEleve::AllerA(eleve_));
        if (ChercherAppreciationGeneraleEleveCourant(c6A_, T1))
            ASSERT_TRUE(ModifierAppreciationIntitule("Texte d'un coll\xE8gue"));
        else
            ASSERT_TRUE(CreerAppreciation(eleve_, c6A_, 0, 0, T1, "Texte d'un coll\xE8gue"));
    }
    Detail(1, Saisie(eleve_, c6A_, montree), motif);
    ASSERT_EQ(motif, "");
    EXPECT_EQ(Appliquer(), RefusTraitement{}) << "what the page showed is no change";
    Detail(1, Saisie(eleve_, c6A_, "Mon texte"), motif);
    ASSERT_EQ(motif, "");
    const RefusTraitement refus = Appliquer();
    ASSERT_EQ(refus.size(), 1u);
    EXPECT_TRUE(Contient(refus[0], "par ailleurs")) << refus[0];
    EXPECT_EQ(Appreciation(), "Texte d'un coll\xE8gue");
}

} // namespace
