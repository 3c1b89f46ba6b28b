#include "widgets/Saisies.h"

#include "foundation/Messages.h"
#include "foundation/Notes.h"
#include "widgets/Clx.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>

namespace {

// A shown window with a second control to take the focus, and a script of
// steps run one after the other from the event loop of the entry.
class Saisie : public ::testing::Test {
protected:
    Saisie()
    {
        fenetre.resize(300, 200);
        autre = new QLineEdit(&fenetre);
        autre->setGeometry(0, 150, 100, 24);
        fenetre.show();
        fenetre.activateWindow();
        QApplication::processEvents();
        ancienPuits_ = DefinirPuitsMessages([this](const DemandeMessage &d) {
            messages.push_back(d.Texte);
            return ResultatParDefaut(d.Boutons);
        });
    }
    ~Saisie() override { DefinirPuitsMessages(ancienPuits_); }

    // Runs the steps one per turn of the event loop, from the next turn on.
    void Scenario(std::deque<std::function<void()>> etapes)
    {
        etapes_ = std::move(etapes);
        QTimer::singleShot(0, &fenetre, [this] { Suivante(); });
    }
    void Suivante()
    {
        if (etapes_.empty())
            return;
        auto etape = std::move(etapes_.front());
        etapes_.pop_front();
        etape();
        QTimer::singleShot(0, &fenetre, [this] { Suivante(); });
    }
    static void Touche(int touche, const QString &texte = {}, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QWidget *cible = ChampSaisieOuvert();
        ASSERT_NE(cible, nullptr);
        QKeyEvent appui(QEvent::KeyPress, touche, mod, texte);
        QApplication::sendEvent(cible, &appui);
    }
    static void Taper(const QString &texte)
    {
        for (QChar c : texte)
            Touche(c.unicode() == ',' ? Qt::Key_Comma : c.unicode() == '-' ? Qt::Key_Minus : Qt::Key_A, c);
    }
    // The user clicks elsewhere: the field loses the focus.
    void Quitter()
    {
        QFocusEvent perte(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(ChampSaisieOuvert(), &perte);
    }
    bool Zone(std::string &texte, TypeToucheDeValidation &finale, bool refuserVide = false,
              RoutineValidation validation = {})
    {
        return SaisirDansZone(&fenetre, false, QRect(10, 10, 120, 24), 30, false, refuserVide, true,
                              std::move(validation), finale, texte);
    }

    QWidget fenetre;
    QLineEdit *autre;
    std::vector<std::string> messages;
    std::deque<std::function<void()>> etapes_;
    PuitsMessages ancienPuits_;
};

TEST_F(Saisie, EchapEtRetour)
{
    std::string texte = "avant";
    TypeToucheDeValidation finale = tvAucune;
    Scenario({[] {
                  ASSERT_NE(ChampSaisieOuvert(), nullptr);
                  EXPECT_TRUE(TesterSaisieEnCours());
                  EXPECT_EQ(ChampSaisieOuvert()->geometry(), QRect(10, 10, 119, 23));
                  EXPECT_EQ(ChampSaisieOuvert()->text(), QStringLiteral("avant"));
              },
              [] { Taper(QStringLiteral("xy")); }, [] { Touche(Qt::Key_Escape); }});
    EXPECT_FALSE(Zone(texte, finale));
    EXPECT_EQ(texte, "avant"); // unchanged on cancel
    EXPECT_EQ(ChampSaisieOuvert(), nullptr);
    EXPECT_FALSE(TesterSaisieEnCours());

    Scenario({[] { Taper(QString::fromLatin1("\xE9t\xE9")); }, [] { Touche(Qt::Key_Return); }});
    EXPECT_TRUE(Zone(texte, finale));
    EXPECT_EQ(texte, "avant\xE9t\xE9");
    EXPECT_EQ(finale, tvRetour);
}

TEST_F(Saisie, RefusDuTexteVide)
{
    std::string texte = "x";
    TypeToucheDeValidation finale = tvAucune;
    uint8_t drapeaux = 0xFF;
    // Return on an empty field does nothing; leaving it then cancels.
    Scenario({[] { Touche(Qt::Key_Backspace); }, [] { Touche(Qt::Key_Return); },
              [&] { drapeaux = DrapeauxFinSaisie(); }, [this] { Quitter(); }});
    EXPECT_FALSE(Zone(texte, finale, true));
    EXPECT_EQ(drapeaux, 0);
    EXPECT_EQ(texte, "x");

    // Ended from outside as validated, an empty text is still refused.
    Scenario({[] { Touche(Qt::Key_Backspace); }, [] { EXPECT_TRUE(TerminerSaisieEnCours(false)); }});
    EXPECT_FALSE(Zone(texte, finale, true));
    EXPECT_EQ(texte, "x");
    // The field's own end routine asked to validate applies the same rule.
    Scenario({[] { Touche(Qt::Key_Backspace); }, [] { ChampSaisieOuvert()->Terminer(true); }});
    EXPECT_FALSE(Zone(texte, finale, true));
    // Without refuse-empty, an empty text is a value.
    Scenario({[] { Touche(Qt::Key_Backspace); }, [] { Touche(Qt::Key_Return); }});
    EXPECT_TRUE(Zone(texte, finale, false));
    EXPECT_EQ(texte, "");
}

TEST_F(Saisie, PerteDuFocusEtFinDeLExterieur)
{
    std::string texte = "abc";
    TypeToucheDeValidation finale = tvAucune;
    // A real change of focus validates.
    Scenario({[] { Taper(QStringLiteral("d")); }, [this] { autre->setFocus(Qt::MouseFocusReason); }});
    EXPECT_TRUE(Zone(texte, finale));
    EXPECT_EQ(texte, "abcd");
    EXPECT_EQ(finale, tvAucune);

    Scenario({[] { Taper(QStringLiteral("e")); }, [] { EXPECT_TRUE(TerminerSaisieEnCours(true)); }});
    EXPECT_FALSE(Zone(texte, finale));
    EXPECT_EQ(texte, "abcd");
    Scenario({[] { Taper(QStringLiteral("e")); }, [] { EXPECT_TRUE(TerminerSaisieEnCours(false)); }});
    EXPECT_TRUE(Zone(texte, finale));
    EXPECT_EQ(texte, "abcde");
    EXPECT_FALSE(TerminerSaisieEnCours(false)); // nothing in progress
}

TEST_F(Saisie, TabulationAvecValiderSurRetourOuTabulation)
{
    std::string texte = "1";
    TypeToucheDeValidation finale = tvAucune;
    uint8_t drapeaux = 0xFF;
    bool ouvert = false;
    Scenario({[] { Touche(Qt::Key_Tab); },
              [&] {
                  drapeaux = DrapeauxFinSaisie();
                  ouvert = ChampSaisieOuvert() != nullptr && ChampSaisieOuvert()->hasFocus();
                  EXPECT_EQ(ChampSaisieOuvert()->ToucheFinale, tvTabulationAvant);
              },
              [this] { Quitter(); }});
    EXPECT_TRUE(Zone(texte, finale, false, ValiderSurRetourOuTabulation));
    EXPECT_EQ(drapeaux, 0); // the key itself sets no end flag
    EXPECT_TRUE(ouvert);    // nor moves the focus
    EXPECT_EQ(finale, tvTabulationAvant);

    // With the default routine Tab is the platform's: the focus moves on, which validates.
    Scenario({[] { Touche(Qt::Key_Tab); }});
    EXPECT_TRUE(Zone(texte, finale));
    EXPECT_EQ(finale, tvAucune);
}

TEST_F(Saisie, RoutineDeValidation)
{
    // The routine sees the caret: at the start, or with the whole text selected.
    std::vector<std::string> vus;
    auto routine = [&](int touche, TShiftState shift, bool auDebut, TypeToucheDeValidation &f, bool tout) {
        vus.push_back(std::to_string(touche == Qt::Key_Left) + std::to_string(shift) + std::to_string(auDebut) +
                      std::to_string(tout));
        if (touche == Qt::Key_Left && auDebut) {
            f = tvFlecheGauche;
            return true;
        }
        return false;
    };
    std::string texte = "ab";
    TypeToucheDeValidation finale = tvAucune;
    Scenario({[] { ChampSaisieOuvert()->selectAll(); }, [] { Touche(Qt::Key_Left, {}, Qt::ShiftModifier); },
              [] { ChampSaisieOuvert()->setCursorPosition(1); }, [] { Touche(Qt::Key_Left); },
              [] { Touche(Qt::Key_Left); }});
    EXPECT_TRUE(SaisirDansZone(&fenetre, false, QRect(0, 0, 50, 20), 0, false, false, false, routine, finale, texte));
    EXPECT_EQ(vus, (std::vector<std::string>{"1101", "1000", "1010"}));
    EXPECT_EQ(finale, tvFlecheGauche);
}

TEST_F(Saisie, Nombres)
{
    std::string texte = "0";
    TypeToucheDeValidation finale = tvAucune;
    // The whole text is selected at the start: typing replaces it.
    Scenario({[] { Taper(QStringLiteral("-12,5")); }, [] { Touche(Qt::Key_Return); }});
    EXPECT_TRUE(SaisirNombreDansZone(&fenetre, false, QRect(0, 0, 60, 20), "99999", true, false, false, {}, finale,
                                     texte, false));
    EXPECT_EQ(texte, std::string("12") + SeparateurDecimal() + "5");

    Scenario({[] { Taper(QStringLiteral("-3,5,2")); }, [] { Touche(Qt::Key_Return); }});
    EXPECT_TRUE(SaisirNombreDansZone(&fenetre, false, QRect(0, 0, 60, 20), "99999", true, false, false, {}, finale,
                                     texte, true));
    EXPECT_EQ(texte, std::string("-3") + SeparateurDecimal() + "5,2"); // only the first comma
}

TEST_F(Saisie, EntreeImbriquee)
{
    // A second zone entry while one is open ends the first as validated and answers false.
    std::string interne = "interne";
    bool resultatInterne = true;
    std::string texte = "externe";
    TypeToucheDeValidation finale = tvAucune;
    Scenario({[] { Taper(QStringLiteral("!")); },
              [&] {
                  TypeToucheDeValidation f = tvAucune;
                  resultatInterne = SaisirDansZone(&fenetre, false, QRect(0, 50, 50, 20), 0, false, false, true, {},
                                                   f, interne);
              }});
    EXPECT_TRUE(Zone(texte, finale));
    EXPECT_FALSE(resultatInterne);
    EXPECT_EQ(interne, "interne");
    EXPECT_EQ(texte, "externe!");
}

TEST_F(Saisie, ExceptionPendantLEntree)
{
    std::string texte = "garde";
    TypeToucheDeValidation finale = tvAucune;
    Scenario({[] { Taper(QStringLiteral("x")); },
              [] { SignalerExceptionApplication(std::make_exception_ptr(std::runtime_error("panne"))); }});
    EXPECT_FALSE(Zone(texte, finale));
    EXPECT_EQ(texte, "garde");
    EXPECT_EQ(messages, (std::vector<std::string>{"panne"}));
    EXPECT_EQ(DrapeauxFinSaisie() & FinSaisieErreur, FinSaisieErreur);
}

TEST_F(Saisie, MotDePasseEtZoneVide)
{
    std::string texte;
    TypeToucheDeValidation finale = tvAucune;
    Scenario({[] {
                  auto *champ = dynamic_cast<TChampsSaisieSimple *>(ChampSaisieOuvert());
                  ASSERT_NE(champ, nullptr);
                  EXPECT_TRUE(champ->ModeMotDePasse());
                  EXPECT_EQ(champ->echoMode(), QLineEdit::Password);
                  EXPECT_FALSE(champ->hasFrame());
                  EXPECT_EQ(champ->palette().color(QPalette::Text), QColor(Qt::black));
              },
              [] { Taper(QStringLiteral("secret")); }, [] { Touche(Qt::Key_Enter); }});
    EXPECT_TRUE(SaisirMotDePasseDansZone(&fenetre, false, QRect(5, 5, 80, 20), 8, true, false, {}, finale, texte));
    EXPECT_EQ(texte, "secret");

    // A field that cannot be shown is cancelled at once instead of waiting forever.
    texte = "reste";
    EXPECT_FALSE(SaisirDansZone(&fenetre, false, QRect(), 0, false, false, true, {}, finale, texte));
    EXPECT_EQ(texte, "reste");
}

TEST_F(Saisie, TestDeSaisieEnCoursRemplacable)
{
    bool autreControle = true;
    TestSaisieEnCours precedent = DefinirTestSaisieEnCours([&] { return autreControle; });
    EXPECT_TRUE(TesterSaisieEnCours());
    EXPECT_TRUE(TerminerSaisieEnCours(true));
    autreControle = false;
    EXPECT_FALSE(TesterSaisieEnCours());
    TestSaisieEnCours mien = DefinirTestSaisieEnCours(precedent);
    EXPECT_FALSE(mien());
    EXPECT_FALSE(TesterSaisieEnCours()); // back to the default: no field open
}

} // namespace
