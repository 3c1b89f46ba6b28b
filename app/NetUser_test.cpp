/*
 * Drives the modal login dialog and checks its answer, its texts, the attempts left and its mode
 * buttons. SaisirIdentification returns only once the dialog is answered, so a test first hands
 * its steps to the scenario and then makes the call. The steps run while the dialog is up and copy
 * what they see into locals, checked after the return, when PasswordDlg is null again. The mode
 * test needs no scenario: it builds the dialog itself and calls MettreAJourModes. Input and
 * results pass through the dialog's globals, such as CodeUtilisateurSaisi and EssaisRestants.
 */
#include "app/NetUser.h"

#include "widgets/AideTestsEcrans.h"
#include "foundation/Traduc.h"
#include "foundation/Utilisateurs.h"
#include "widgets/Saisies.h"
#include "widgets/vclpanel.h"

#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cstring>

using aide_ecrans::DansSaisie;
using aide_ecrans::Etape;
using aide_ecrans::PuitsEnregistreur;
using aide_ecrans::Scenario;
using aide_ecrans::TaperEtValider;
using aide_ecrans::Touche;

namespace {

// The user table: SPR (password "ADMIN"), PRF who may only consult, DUP who may modify.
struct DialogueIdentification : ::testing::Test {
    void SetUp() override
    {
        CreerTableUtilisateurs();
        Ajouter("SPR", "ADMIN", 0);
        Ajouter("PRF", "PROF", 1);
        Ajouter("DUP", "DUP", 0);
    }
    void TearDown() override { LibererTableUtilisateurs(); }
    // ASSERT_TRUE needs a function that returns void, and its failure leaves Ajouter alone: SetUp
    // goes on with the next user.
    static void Ajouter(const char *code, const char *motDePasse, uint8_t consultation)
    {
        EnregistrementUtilisateur &u = TableUtilisateurs.Courant();
        // The current record is filled in place, so it is cleared first: no byte of the user
        // inserted before may stay in it.
        std::memset(&u, 0, sizeof u);
        EcrireChaineCourte(u.Code, 3, code);
        EcrireChaineCourte(u.Nom, 30, code);
        u.ConsultationSeule = consultation;
        u.MotDePasse = BrouillerMotDePasseTexte(motDePasse);
        ASSERT_TRUE(TableUtilisateurs.Inserer());
    }
    // The open field is the password's (masked) one.
    static bool SaisieMotDePasse()
    {
        // The cast gives null when no field is open and when the open one is of another type; both
        // answer false.
        auto *champ = dynamic_cast<TChampsSaisieSimple *>(ChampSaisieOuvert());
        return champ != nullptr && champ->ModeMotDePasse();
    }
    // Only for a step run while the dialog is shown: PasswordDlg is null outside
    // SaisirIdentification.
    static void Ok() { PasswordDlg->OKBtn->click(); }

    PuitsEnregistreur puits;
    Scenario scenario;
};

TEST_F(DialogueIdentification, AFixedUserCodeStartsOnThePasswordAndTheRightOneIsAccepted)
{
    std::string titre, etoiles;
    int largeur = 0;
    bool surMotDePasse = false;
    scenario.Lancer({DansSaisie([&] {
                         surMotDePasse = SaisieMotDePasse();
                         titre = TexteLatin1(PasswordDlg->windowTitle());
                         largeur = PasswordDlg->width();
                         // The table holds "ADMIN": small letters are accepted too. Five
                         // characters typed give the five stars checked below.
                         TaperEtValider("admin");
                     }),
                     [&] {
                         etoiles = PasswordDlg->PanelPassword->Caption();
                         Ok();
                     }});
    EXPECT_TRUE(SaisirIdentification("Administrateur", "SPR", "", false, true));
    EXPECT_TRUE(scenario.Termine());
    EXPECT_TRUE(surMotDePasse);
    EXPECT_EQ(titre, "Administrateur");
    EXPECT_EQ(largeur, 214);
    EXPECT_EQ(etoiles, "*****");
    EXPECT_TRUE(puits.Messages.empty());
    EXPECT_EQ(MotDePasseSaisi, "") << "the password is wiped";
    EXPECT_EQ(PasswordDlg, nullptr);
}

TEST_F(DialogueIdentification, ThreeWrongPasswordsAnswerFalse)
{
    std::deque<Etape> etapes;
    // Two steps an attempt, the typing and then OK: six steps take EssaisRestants from 3 to 0, and
    // the third refusal ends the dialog.
    for (int i = 0; i < 3; ++i) {
        etapes.push_back(DansSaisie([] { TaperEtValider("faux"); }));
        etapes.push_back([] { Ok(); });
    }
    scenario.Lancer(std::move(etapes));
    EXPECT_FALSE(SaisirIdentification("", "SPR", "", false, true));
    EXPECT_TRUE(scenario.Termine());
    EXPECT_EQ(puits.Textes(), std::vector<std::string>(3, Traduire("NetUserMotDePasseIncorrect")));
    EXPECT_EQ(EssaisRestants, 0);
}

TEST_F(DialogueIdentification, AnEmptyCodeUsesNoAttemptAndAnUnknownOneUsesOne)
{
    bool surCode = false, surCodeEnsuite = false, motDePasseEnchaine = false;
    std::string titre;
    int largeur = 0;
    // Attempts along the way: OK on the empty code leaves 3, the unknown code "xyz" takes one and
    // leaves 2, and Cancel takes none.
    scenario.Lancer({DansSaisie([&] {
                         surCode = !SaisieMotDePasse();
                         titre = TexteLatin1(PasswordDlg->windowTitle());
                         largeur = PasswordDlg->width();
                         // Escape gives up the entry and not the dialog, whose OK the next step
                         // presses.
                         Touche(Qt::Key_Escape);
                     }),
                     [] { Ok(); }, // an empty code: shown again, no attempt used
                     DansSaisie([] { TaperEtValider("xyz"); }),
                     DansSaisie([&] {
                         motDePasseEnchaine = SaisieMotDePasse(); // Return on the code moves on
                         TaperEtValider("abc");
                     }),
                     [] { Ok(); },
                     DansSaisie([&] {
                         surCodeEnsuite = !SaisieMotDePasse();
                         PasswordDlg->CancelBtn->click();
                     })});
    EXPECT_FALSE(SaisirIdentification("", "", "", true, false));
    EXPECT_TRUE(scenario.Termine());
    EXPECT_TRUE(surCode);
    EXPECT_TRUE(motDePasseEnchaine);
    EXPECT_TRUE(surCodeEnsuite);
    // The title is composed here because the caption passed is empty; \xE0 is the single Latin-1
    // byte of the accented letter.
    EXPECT_EQ(titre, "Connexion \xE0 VARENTO Monoposte 7.0.2.12");
    EXPECT_EQ(largeur, 382);
    EXPECT_EQ(puits.Textes(), std::vector<std::string>{Traduire("NetUserLoginIncorrect")});
    EXPECT_EQ(EssaisRestants, 2);
    // The code typed outlives the dialog, in the letters typed, whereas the password is wiped.
    EXPECT_EQ(CodeUtilisateurSaisi, "xyz");
}

TEST_F(DialogueIdentification, ModeButtonsFollowTheTypedCode)
{
    struct Cas {
        const char *code;
        bool modification, consultation, consultationCochee;
        uint8_t mode;
    };
    // The rows share one dialog and run in this order: DUP finds consultation checked because
    // PRF's row checked it. "spr" enables neither button although its record carries the same flag
    // as DUP's, which enables both.
    const Cas cas[] = {
        {"XYZ", false, false, false, ModeDemandeModification},
        {"spr", false, false, false, ModeDemandeModification},
        {"PRF", false, true, true, ModeDemandeConsultation},
        {"DUP", true, true, true, ModeDemandeConsultation}, // stays on consultation, the last checked
    };
    TPasswordDlg dialogue;
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.code);
        CodeUtilisateurSaisi = c.code;
        dialogue.MettreAJourModes();
        EXPECT_EQ(dialogue.CB_Modification->isEnabled(), c.modification);
        EXPECT_EQ(dialogue.CB_Consultation->isEnabled(), c.consultation);
        EXPECT_EQ(dialogue.CB_Consultation->isChecked(), c.consultationCochee);
        EXPECT_EQ(ModeConnexionSaisi, c.mode);
    }
    // The loop ends on DUP, with both buttons enabled; Qt ignores click() on a disabled button.
    // The mode goes from 5 back to 3.
    dialogue.CB_Modification->click();
    EXPECT_EQ(ModeConnexionSaisi, ModeDemandeModification);
}

} // namespace
