/*
 * Checks the message queue against a recording sink, then the message form against its real
 * widgets. The queue tests swap the sink for the length of one test, so no form opens and rising
 * scripted answers tell which message gave a result. The form tests either build a form and read
 * its geometry and state, or run it modally after posting an action that will press a button or
 * close it. The last test joins the two halves: queue, installed sink and a click on the form. The
 * sink and the application name are shared by the whole program, so a test that changes one puts
 * the former value back.
 */
#include "widgets/VclDialogue.h"

#include "widgets/AideTestsSouris.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Filled by position in the sink, so the field order has to match that push_back: the last three
// are all int, and a swap would compile unnoticed.
struct Vu {
    std::string Texte;
    std::string Titre;
    int Genre;
    int Boutons;
    int Delai;
};

// Records the messages shown through the sink and answers from a script.
class FileMessagesTest : public ::testing::Test {
protected:
    FileMessagesTest()
    {
        ancien_ = DefinirPuitsMessages([this](const DemandeMessage &d) {
            vus_.push_back({d.Texte, d.Titre, d.Genre, d.Boutons, d.DelaiMs});
            // Sampled while a message is being shown, since the flag is already false again once
            // the outer call returns.
            enCoursVu_ = AffichageMessageEnCours();
            if (pendant_) {
                auto action = std::move(pendant_);
                action();
            }
            // The answer rises by one per message: three messages get 3, 4 and 5, so a result of 5
            // proves that the queue returns the last answer and not the first.
            return reponse_++;
        });
    }
    ~FileMessagesTest() override
    {
        // Empties what a failed test may have left, while the recording sink is still in place;
        // otherwise the next test would inherit those messages. The sink captures this, so the
        // former one must be back before the members are destroyed.
        AfficherFileMessages();
        DefinirPuitsMessages(ancien_);
    }

    std::vector<Vu> vus_;
    // Starts above 2, the answer of an empty queue or a nested call, so a scripted answer cannot
    // be taken for that one.
    int reponse_ = 3;
    bool enCoursVu_ = false;
    // Run from inside the sink during the next message shown; it lets a test queue something while
    // the queue is busy.
    std::function<void()> pendant_;
    PuitsMessages ancien_;
};

TEST_F(FileMessagesTest, SansAffichage)
{
    // Sets 8 and 12 both hold a button that answers 1, set 3 does not, hence 1, 1 and 3. The final
    // true has no effect when afficher is false.
    EXPECT_EQ(AfficherMessage(false, "t", "", 0, 8, nullptr, true), 1);
    EXPECT_EQ(AfficherMessage(false, "t", "", 0, 12, nullptr, true), 1);
    EXPECT_EQ(AfficherMessage(false, "t", "", 0, 3, nullptr, true), 3);
    EXPECT_TRUE(vus_.empty());
    EXPECT_EQ(NombreMessagesEnFile(), 0);
    EXPECT_EQ(AfficherFileMessages(), 2) << "an empty queue answers 2";
}

TEST_F(FileMessagesTest, OrdreDeLaFile)
{
    // Queued without being shown, so 2 stands in for an answer nobody has given yet.
    EXPECT_EQ(AfficherMessage(true, "premier", "T1", 1, 3, nullptr, false), 2);
    AfficherMessageTemporaire("second", "T2", 5000, 3, 8, false);
    EXPECT_TRUE(vus_.empty());
    EXPECT_EQ(NombreMessagesEnFile(), 2);
    EXPECT_FALSE(AffichageMessageEnCours());

    // The next call that shows the queue shows both, in order, and answers
    // the last answer.
    EXPECT_EQ(AfficherMessage(true, "troisieme", std::string(300, 'x'), 4, 12, nullptr, true), 5);
    ASSERT_EQ(vus_.size(), 3u);
    EXPECT_EQ(vus_[0].Texte, "premier");
    EXPECT_EQ(vus_[0].Titre, "T1");
    EXPECT_EQ(vus_[0].Genre, 1);
    EXPECT_EQ(vus_[0].Boutons, 3);
    // An ordinary message carries a delay of 0, which is how the sink tells it from the temporary
    // one queued next.
    EXPECT_EQ(vus_[0].Delai, 0);
    EXPECT_EQ(vus_[1].Texte, "second");
    EXPECT_EQ(vus_[1].Delai, 5000);
    EXPECT_EQ(vus_[2].Titre.size(), 255u) << "the title is a short string";
    EXPECT_TRUE(enCoursVu_);
    EXPECT_FALSE(AffichageMessageEnCours());
    EXPECT_EQ(NombreMessagesEnFile(), 0);
}

TEST_F(FileMessagesTest, MessageMisEnFilePendantUnAffichage)
{
    int reponseImbriquee = 0;
    pendant_ = [&] { reponseImbriquee = AfficherMessage(true, "pendant", "", 0, 8, nullptr, true); };
    // "avant" gets 3; "pendant", queued during it, is picked up by the same running loop and gets
    // 4, which the outer call returns.
    EXPECT_EQ(AfficherMessage(true, "avant", "", 0, 8, nullptr, true), 4);
    EXPECT_EQ(reponseImbriquee, 2) << "a nested call answers 2 at once";
    ASSERT_EQ(vus_.size(), 2u);
    EXPECT_EQ(vus_[0].Texte, "avant");
    EXPECT_EQ(vus_[1].Texte, "pendant");
}

// ---------------------------------------------------------------- the form

// Runs the action on the first message form shown, from the event loop.
void SurLaFiche(std::function<void(TVekMessageForm *)> action)
{
    // The zero timer fires only once an event loop runs, so this has to be called before the
    // blocking call that shows the form. The action is captured by copy because the lambda
    // outlives this function. Hidden forms are also listed among the top-level widgets, hence the
    // visibility test.
    QTimer::singleShot(0, [action] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = dynamic_cast<TVekMessageForm *>(w); f != nullptr && f->isVisible()) {
                action(f);
                return;
            }
        ADD_FAILURE() << "no message form shown";
    });
}

using aide_souris::Cliquer;

DemandeMessage Demande(const std::string &texte, int boutons, int genre = 0)
{
    DemandeMessage d;
    d.Texte = texte;
    d.Titre = "Titre";
    d.Boutons = boutons;
    d.Genre = genre;
    return d;
}

TEST(FormeMessage, JeuxDeBoutons)
{
    // The expected left edges follow from a width of 500 and buttons 75 wide: 421 = 500 - 79
    // leaves 4 pixels at the right, 342 = 500 - 158 leaves 4 between two buttons, and 267 = 342 -
    // 75 makes the third one touch its neighbour.
    struct Attendu {
        const char *caption;
        int gauche;
        int resultat;
        bool defaut, annulation;
    };
    struct Cas {
        int boutons;
        std::vector<Attendu> attendus;
    } cas[] = {
        {3, {{" &Oui ", 342, 3, true, false}, {" &Non ", 421, 7, false, true}}},
        {5, {{" &Oui ", 342, 3, true, false}, {" Annuler ", 421, 2, false, true}}},
        {7, {{" &Oui ", 267, 3, true, false}, {" &Non ", 342, 7, false, false}, {" Annuler ", 421, 2, false, true}}},
        {8, {{" Valider ", 421, 1, true, true}}},
        {12, {{" Annuler ", 342, 2, false, true}, {" Fermer ", 421, 1, true, false}}},
        {1, {}},
        {0, {}},
    };
    for (const Cas &c : cas) {
        TVekMessageForm fiche(Demande("texte", c.boutons));
        std::vector<TVekSpeedButton *> visibles;
        // The form is never shown here, so isVisible would be false for every button; isHidden
        // reflects only what the form decided for each one.
        for (TVekSpeedButton *b : {fiche.BoutonMDBYes, fiche.BoutonMDBNo, fiche.BoutonMDBCancel, fiche.BoutonMDBOk})
            if (!b->isHidden())
                visibles.push_back(b);
        // The member order is not the screen order: in set 12 the cancel button stands left of the
        // closing one, in set 7 it comes last.
        std::sort(visibles.begin(), visibles.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
        ASSERT_EQ(visibles.size(), c.attendus.size()) << c.boutons;
        for (size_t i = 0; i < visibles.size(); ++i) {
            const Attendu &a = c.attendus[i];
            TVekSpeedButton *b = visibles[i];
            EXPECT_EQ(b->Caption(), a.caption) << c.boutons;
            EXPECT_EQ(b->geometry(), QRect(a.gauche, 4, 75, 25)) << c.boutons << " " << a.caption;
            EXPECT_EQ(b->ModalResult, a.resultat) << c.boutons << " " << a.caption;
            EXPECT_EQ(b->Default(), a.defaut) << c.boutons << " " << a.caption;
            EXPECT_EQ(b->Cancel, a.annulation) << c.boutons << " " << a.caption;
            EXPECT_TRUE(b->Transparent());
            EXPECT_FALSE(b->Flat());
            EXPECT_EQ(b->GroupIndex(), 0);
            EXPECT_TRUE(b->font().bold());
        }
        EXPECT_EQ(BoutonsDuJeu(c.boutons, 500).size(), c.attendus.size());
    }
}

TEST(FormeMessage, ReponsesDesBoutons)
{
    struct Cas {
        int boutons;
        const char *caption;
        int reponse;
    } cas[] = {
        {12, " Fermer ", 1}, {12, " Annuler ", 2}, {3, " &Oui ", 3}, {3, " &Non ", 7}, {8, " Valider ", 1},
    };
    for (const Cas &c : cas) {
        TVekMessageForm fiche(Demande("question", c.boutons));
        // Capturing c by reference is enough, as Montrer runs the action before this iteration
        // ends.
        SurLaFiche([&c](TVekMessageForm *f) {
            for (TVekSpeedButton *b : {f->BoutonMDBYes, f->BoutonMDBNo, f->BoutonMDBCancel, f->BoutonMDBOk})
                if (!b->isHidden() && b->Caption() == c.caption)
                    Cliquer(b);
        });
        EXPECT_EQ(fiche.Montrer(), c.reponse) << c.caption;
    }

    // The window button answers 2.
    TVekMessageForm fiche(Demande("question", 8));
    // Set 8 offers a single button, which answers 1, so the 2 can only come from the closing
    // itself.
    SurLaFiche([](TVekMessageForm *f) { f->close(); });
    EXPECT_EQ(fiche.Montrer(), 2);
}

TEST(FormeMessage, FermetureAutomatique)
{
    // Set 3 answers 3 or 7 through its buttons, so the 1 expected below can only come from the
    // timer.
    DemandeMessage d = Demande("patience", 3);
    d.DelaiMs = 300;
    TVekMessageForm fiche(d);
    ASSERT_NE(fiche.Minuterie, nullptr);
    EXPECT_EQ(fiche.Minuterie->Interval(), 300);
    QElapsedTimer chrono;
    chrono.start();
    EXPECT_EQ(fiche.Montrer(), 1) << "nobody pressed a button";
    // The bound lies 50 ms under the delay to tolerate a timer that fires slightly early.
    EXPECT_GE(chrono.elapsed(), 250);

    TVekMessageForm sansDelai(Demande("x", 8));
    EXPECT_EQ(sansDelai.Minuterie, nullptr);
}

TEST(FormeMessage, HauteursEtTexte)
{
    // One short line: client height 155, text panel 118.
    TVekMessageForm court(Demande("Une ligne.", 8));
    // 155 is the text panel's 118 plus 37: 4 above it and 33 for the button panel. Across, 58 for
    // the pictures, 438 for the text and 4 of margin make 500.
    EXPECT_EQ(court.size(), QSize(500, 155));
    EXPECT_EQ(court.PanelTitreTexteScrollbar->geometry(), QRect(58, 4, 438, 118));
    EXPECT_EQ(court.PanelPourLesBoutons->geometry(), QRect(0, 122, 500, 33));
    EXPECT_EQ(court.PanelPourLesImages->geometry(), QRect(0, 0, 58, 122));
    EXPECT_TRUE(court.ScrollBarTitreEtTexte->isHidden());
    EXPECT_EQ(court.LabelTitre->geometry().topLeft(), QPoint(15, 4));
    // QRect::bottom() is the last row inside the rectangle, so the 1 steps past it before the gap
    // of 15 begins.
    EXPECT_EQ(court.LabelTexte->y(), court.LabelTitre->geometry().bottom() + 1 + 15);
    EXPECT_EQ(court.LabelTexte->width(), 408);

    // A very long text: 455, a scroll bar, narrower labels.
    std::string long_;
    for (int i = 0; i < 80; ++i)
        long_ += "Une phrase assez longue pour occuper une bonne partie de la ligne. ";
    TVekMessageForm longue(Demande(long_, 8));
    EXPECT_EQ(longue.size(), QSize(500, 455));
    EXPECT_EQ(longue.PanelTitreTexteScrollbar->height(), 418);
    EXPECT_FALSE(longue.ScrollBarTitreEtTexte->isHidden());
    EXPECT_LT(longue.LabelTexte->width(), 408);
    EXPECT_GT(longue.HauteurTitreEtTexte(), 418);
    // Scrolling moves the inner panel up by the bar's value while the outer panel stays put and
    // clips it.
    longue.ScrollBarTitreEtTexte->setValue(100);
    EXPECT_EQ(longue.PanelTitreEtTexte->y(), -100);

    // In between: H + 37.
    std::string moyen;
    for (int i = 0; i < 8; ++i)
        moyen += "Une phrase assez longue pour occuper une bonne partie de la ligne. ";
    TVekMessageForm moyenne(Demande(moyen, 8));
    const int h = moyenne.HauteurTitreEtTexte();
    // The height depends on the font in use; these two checks make sure the text falls between the
    // limits, where the form's height follows the text.
    ASSERT_GT(h, 118);
    ASSERT_LT(h, 418);
    EXPECT_EQ(moyenne.height(), h + 37);
    // The 23 is 4 above the title, 15 between title and text, and 4 left below.
    EXPECT_EQ(h, moyenne.LabelTitre->height() + moyenne.LabelTexte->height() + 23);

    // "\crlf\" breaks the line.
    TVekMessageForm une(Demande("Premier", 8));
    TVekMessageForm deux(Demande("Premier\\crlf\\Second", 8));
    EXPECT_EQ(deux.LabelTexte->text(), "Premier\nSecond");
    // One and a half times the height of one line separates two lines from one without relying on
    // exact font metrics.
    EXPECT_GT(deux.LabelTexte->height(), une.LabelTexte->height() * 3 / 2);
    // Texts are shown as they are, never as markup.
    TVekMessageForm balises(Demande("<b>gras</b>", 8));
    EXPECT_EQ(balises.LabelTexte->textFormat(), Qt::PlainText);
}

TEST(FormeMessage, TitresCouleursEtImages)
{
    const std::string ancienNom = NomApplicationMessages();
    DefinirNomApplicationMessages("VARENTO.net");
    struct Cas {
        int genre, boutons;
        const char *titre;
        QColor couleur;
        int image; // 0 information, 1 confirmation, 2 help
    } cas[] = {
        {0, 8, "VARENTO.net - Information", QColor(0x99, 0xCC, 0x99), 0},
        {0, 3, "VARENTO.net - Confirmation", QColor(0x99, 0xCC, 0x99), 0},
        {1, 3, "VARENTO.net - Confirmation", QColor(0xCC, 0x99, 0x99), 1},
        {2, 8, "VARENTO.net - Conseil", QColor(0x99, 0xCC, 0x99), 0},
        {3, 8, "VARENTO.net - Information", QColor(0x99, 0xCC, 0x99), 0},
        {4, 8, "VARENTO.net - Aide", QColor(0x99, 0xCC, 0xCC), 2},
    };
    // The button set can change the title but not the look: kind 0 with yes/no is titled
    // Confirmation, yet keeps the colour and picture of an information.
    for (const Cas &c : cas) {
        TVekMessageForm fiche(Demande("x", c.boutons, c.genre));
        EXPECT_EQ(fiche.windowTitle(), c.titre) << c.genre;
        EXPECT_EQ(CouleurQt(fiche.PanelPourLesBoutons->Color()), c.couleur) << c.genre;
        EXPECT_EQ(CouleurQt(fiche.PanelPourLesImages->Color()), c.couleur) << c.genre;
        EXPECT_EQ(fiche.palette().color(QPalette::Window), c.couleur) << c.genre;
        const QLabel *images[] = {fiche.ImageInformationND, fiche.ImageConfirmationND, fiche.ImageAideND};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(!images[i]->isHidden(), i == c.image) << c.genre << " " << i;
    }
    DefinirNomApplicationMessages(ancienNom);
}

TEST(FormeMessage, ControleIntegre)
{
    QWidget parent;
    auto *controle = new QWidget(&parent);
    controle->setGeometry(7, 9, 200, 100);
    {
        DemandeMessage d = Demande("", 8);
        d.Controle = controle;
        TVekMessageForm fiche(d);
        // The form takes its size from the control: 200 + 62 = 262 wide and 100 + 37 = 137 high.
        EXPECT_EQ(fiche.size(), QSize(262, 137));
        EXPECT_EQ(controle->parentWidget(), &fiche);
        EXPECT_TRUE(fiche.PanelTitreTexteScrollbar->isHidden());
        EXPECT_EQ(fiche.BoutonMDBOk->x(), 262 - 79);
    }
    // The inner block has destroyed the form by now, and that is what hands the control back. Were
    // it still the form's child, it would have been deleted with it.
    EXPECT_EQ(controle->parentWidget(), &parent) << "the control goes back to its parent";
    EXPECT_EQ(controle->geometry(), QRect(7, 9, 200, 100));
}

TEST(FormeMessage, PuitsDuProgramme)
{
    // Installing an empty sink is done only to obtain the current one, so that it can be restored
    // at the end.
    PuitsMessages ancien = DefinirPuitsMessages({});
    InstallerFormeMessages();
    SurLaFiche([](TVekMessageForm *f) {
        EXPECT_EQ(f->LabelTexte->text(), QString::fromLatin1("Enregistrer les modifications ?"));
        Cliquer(f->BoutonMDBNo);
    });
    // The two 7s are unrelated: the first selects yes/no/cancel, the second is the answer of the
    // No button.
    EXPECT_EQ(AfficherMessage(true, "Enregistrer les modifications ?", "", 1, 7, nullptr, true), 7);
    DefinirPuitsMessages(ancien);
}

} // namespace
