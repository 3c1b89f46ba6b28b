/*
 * Drives a list widget core through its public calls and checks what comes back through events,
 * through a recording view and through a recording painter, so no window is needed. The fixture
 * builds a small list of known geometry, and its helpers turn cell coordinates into mouse presses
 * and releases, so the tests follow the same path as real input. Events land in a shared journal
 * that tests clear before the part they want to measure, and expected sequences depend on that
 * clearing. Chains of cell edits are played from a scripted list of answers. Most expected pixels
 * and rows follow from 64-pixel columns, 24-pixel rows and 1-pixel lines, so a change to the
 * fixture's sizes shifts many tables at once.
 */
#include "widgets/NoyauListe.h"

#include "foundation/Horloge.h"
#include "foundation/Messages.h"
#include "foundation/Traduc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The translation file of the source tree, loaded for the test's life.
class GardeTraductions {
public:
    // The old directory is read in the initialiser list, before the body replaces it; reading it
    // later would save the test's own directory and the destructor would restore the wrong one.
    GardeTraductions() : ancien_(RepertoireApplication())
    {
        // Going up twice from this source file, first to its folder and then to that folder's
        // parent, gives the root that holds foundation. The path comes from the compiler, so the
        // sources must still be where they were built.
        const auto racine = std::filesystem::path(__FILE__).parent_path().parent_path();
        DefinirRepertoireApplication((racine / "foundation").string() + "/");
        // Whatever an earlier user loaded is released before loading, so the expected message
        // texts come from the directory set just above.
        LibererTraductions();
        ChargerTraductions(true, false);
    }
    ~GardeTraductions()
    {
        // Mirrors the constructor: the texts of this directory are dropped before the old
        // directory is put back, and nothing is reloaded, so later code must load its own
        // translations.
        LibererTraductions();
        DefinirRepertoireApplication(ancien_);
    }

private:
    std::string ancien_;
};

// A view that records what the list asks of its widget.
struct VueTest : VueListe {
    int invalidations = 0;
    std::set<int32_t> lignes;
    std::map<Minuterie, int32_t> minuteries; // armed ones, with their interval
    bool fantomeVisible = false;
    EtatFantome fantome;
    int montres = 0;
    // A balance, not a total: it must read 1 while a ghost is shown and return to 0 once it is
    // hidden. A missing or doubled restore shows up as a value other than 0.
    int bullesSuspendues = 0;
    std::vector<int32_t> curseurs;

    void Invalider() override { ++invalidations; }
    void InvaliderLigne(int32_t ligne) override { lignes.insert(ligne); }
    // Only the request is stored and no timer ever fires by itself. Tests that need the expiry
    // call MinuterieEchue directly, which keeps them independent of real time.
    void ArmerMinuterie(Minuterie m, int32_t ms) override { minuteries[m] = ms; }
    void ArreterMinuterie(Minuterie m) override { minuteries.erase(m); }
    void SuspendreBulles() override { ++bullesSuspendues; }
    void RestaurerBulles() override { --bullesSuspendues; }
    void MontrerFantome(const EtatFantome &f) override
    {
        fantome = f;
        fantomeVisible = true;
        ++montres;
    }
    void CacherFantome() override { fantomeVisible = false; }
    // Each request is appended, repeats included, so a test can tell that the cursor is changed
    // once on entering a zone and not on every mouse move.
    void DefinirCurseur(int32_t c) override { curseurs.push_back(c); }
};

// A painter that records the fills and indicators.
struct PeintreTest : PeintreListe {
    std::vector<std::pair<TRectListe, TColor>> remplissages;
    std::vector<std::string> indicateurs;
    void Remplir(const TRectListe &r, TColor c) override { remplissages.push_back({r, c}); }
    void CouleurBrosse(TColor) override {}
    void CouleurPolice(TColor) override {}
    void Indicateur(TCreateBitmap genre, bool droite, int32_t x, int32_t y) override
    {
        // Packs one call into a comparable string: number of the kind, D for right or G for left,
        // then the position. A left indicator of kind 1 at (1, 8) becomes 1G@1,8.
        indicateurs.push_back(std::to_string(genre) + (droite ? "D@" : "G@") + std::to_string(x) + "," +
                              std::to_string(y));
    }
    int32_t LargeurIndicateur() const override { return 10; }
    int32_t HauteurIndicateur() const override { return 8; }
    // The colour of the last fill that covers the point.
    TColor CouleurEn(int32_t x, int32_t y) const
    {
        // Start value that no expected colour uses, so a point that no fill covers fails the
        // comparison instead of passing by chance.
        TColor c = -1000;
        for (const auto &[r, couleur] : remplissages)
            if (r.Contient(x, y))
                c = couleur;
        // The loop does not stop at the first match because later fills paint over earlier ones;
        // the last one covering the point is what would be seen on screen.
        return c;
    }
};

std::string Cellule(TListCoord c) { return "(" + std::to_string(c.X) + "," + std::to_string(c.Y) + ")"; }

// A list of 4 columns of 64 pixels and `donnees` data rows of 24 under one
// fixed row, 1-pixel lines, in a 400 x 300 cell area; its events are recorded.
class Liste : public ::testing::Test {
protected:
    Liste()
    {
        // The view is attached before any size or row count is set, so the requests made during
        // the set-up already have somewhere to go.
        liste.DefinirVue(&vue);
        // Messages are collected and answered at once with the default result for their buttons,
        // so a test never waits for a user. The previous sink is kept for the destructor.
        ancienPuits_ = DefinirPuitsMessages([this](const DemandeMessage &d) {
            messages.push_back(d.Texte);
            return ResultatParDefaut(d.Boutons);
        });
        liste.DefinirTailleClient(400, 300);
        liste.DefinirTailleControle(404, 304);
        liste.SetColCount(4);
        // Twenty data rows under one fixed row make 21 rows in all, with data rows numbered 1 to
        // 20 and row 0 as the fixed one. Tests that speak of the last row rely on this.
        liste.ReinitialiserLignes(20, 0, 0);
        // Builds a handler that only writes its own name. The name is kept as a bare pointer, so
        // pass string literals, which live for the whole program.
        auto note = [this](const char *nom) { return [this, nom](EmetteurListe &) { journal.push_back(nom); }; };
        auto &e = liste.Evenements;
        e.SurSelection = note("Selection");
        e.SurAfficherInfos = note("Infos");
        e.SurModification = note("Modification");
        e.SurSuppression = note("Suppression");
        e.SurTerminerEdition = note("TerminerEdition");
        e.OnClick = note("Click");
        e.OnDblClick = note("DblClick");
        e.OnRowCountChanged = note("RowCount");
        journal.clear();
    }
    // The sink's lambda holds this fixture's address, so the old sink must come back before the
    // message vector is destroyed.
    ~Liste() override { DefinirPuitsMessages(ancienPuits_); }

    // Centre of a cell in list pixels.
    std::pair<int32_t, int32_t> Centre(int32_t c, int32_t r)
    {
        // The rectangle depends on the current scroll position and column widths, so the centre
        // must be asked for again after either changes. In the starting layout column 1 runs from
        // 65 to 129 and row 3 from 75 to 99, which gives (97, 87).
        const TRectListe rect = liste.RectangleCellule(c, r);
        return {(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2};
    }
    void Clic(int32_t c, int32_t r, TShiftState shift = 0)
    {
        auto [x, y] = Centre(c, r);
        // The press carries ssLeft because the button is down at that moment, and the release does
        // not. Keys such as ssShift or ssCtrl are passed in both.
        liste.SourisEnfoncee(mbLeft, shift | ssLeft, x, y);
        liste.SourisRelachee(mbLeft, shift, x, y);
    }
    void DoubleClic(int32_t c, int32_t r)
    {
        // A double click reaches the list as a full ordinary click followed by a second press
        // flagged ssDouble. The first click therefore selects the row and asks the selection gate
        // before the double press is handled.
        Clic(c, r);
        auto [x, y] = Centre(c, r);
        liste.SourisEnfoncee(mbLeft, ssLeft | ssDouble, x, y);
        liste.SourisRelachee(mbLeft, 0, x, y);
    }
    std::vector<int32_t> Selection()
    {
        std::vector<int32_t> s;
        // Positions in the selection count from 1, unlike columns and rows, which count from 0.
        // The rows come back in ascending order.
        for (int32_t i = 1; i <= liste.NombreLignesSelectionnees(); ++i)
            s.push_back(liste.LigneSelectionnee(i));
        return s;
    }
    int Compter(const std::string &nom) { return static_cast<int>(std::count(journal.begin(), journal.end(), nom)); }

    // Declaration order matters here: the translations are loaded before the list is built and
    // released after it is gone, and the view outlives the list that was given its address.
    GardeTraductions traductions_;
    VueTest vue;
    NoyauListe liste;
    std::vector<std::string> journal;
    std::vector<std::string> messages;
    PuitsMessages ancienPuits_;
};

// Declares n named columns whose edit routines follow a script: each call
// is recorded as "col,row,key" and takes the next (final key, continue) pair.
struct Script {
    std::vector<std::string> appels;
    // One pair per expected call, in order. Each pair holds the key that is said to have ended the
    // edit and whether the chain may go on.
    std::vector<std::pair<TypeToucheDeValidation, bool>> reponses;
    size_t suivante = 0;

    RoutineEditionColonne Routine()
    {
        // The routine keeps the address of this Script, not a copy. Resetting a script by
        // assignment between cases is fine, because the address stays the same, but the Script
        // must live as long as the list may call the routine.
        return [this](NoyauListe &, int32_t c, int32_t r, TypeToucheDeValidation &touche, bool &continuer) {
            appels.push_back(std::to_string(c) + "," + std::to_string(r) + "," + std::to_string(touche));
            if (suivante < reponses.size()) {
                touche = reponses[suivante].first;
                continuer = reponses[suivante].second;
                ++suivante;
            } else {
                // Once the answers run out the chain is stopped, so a list that calls too often
                // ends with a wrong call record rather than an endless loop. The key is left as
                // received.
                continuer = false;
            }
        };
    }
};

// ==================================================================== gates

TEST_F(Liste, PortesDesRequetes)
{
    // The last three fields are separate on purpose: a gate may be closed by its own rules without
    // asking the owner, or opened by its rules and then closed by the owner's answer. Creation
    // refused by the owner shows the second kind: event called, result false.
    struct Cas {
        const char *nom;
        NoyauListe::Requete requete;
        TVekOptions options;
        TListCoord cellule;
        bool reponseEvenement;
        bool attendu;
        bool evenementAppele;
    } cas[] = {
        {"creation on the creation row", NoyauListe::RequeteCreation, AvecCreation, {1, 0}, true, true, true},
        {"creation refused by the owner", NoyauListe::RequeteCreation, AvecCreation, {1, 0}, false, false, true},
        {"creation on a data row", NoyauListe::RequeteCreation, AvecCreation, {1, 1}, true, false, false},
        {"creation on a later row", NoyauListe::RequeteCreation, AvecCreation, {1, 7}, true, false, false},
        {"creation without the option", NoyauListe::RequeteCreation, 0, {1, 0}, true, false, false},
        {"modification anywhere", NoyauListe::RequeteModification, AvecModification, {0, 0}, true, true, true},
        {"modification without the option", NoyauListe::RequeteModification, 0, {1, 1}, true, false, false},
        {"deletion of a data cell", NoyauListe::RequeteSuppression, AvecSuppression, {1, 1}, true, true, true},
        {"deletion in a fixed column", NoyauListe::RequeteSuppression, AvecSuppression, {0, 1}, true, false, false},
        {"deletion in a fixed row", NoyauListe::RequeteSuppression, AvecSuppression, {1, 0}, true, false, false},
        {"move of a data cell", NoyauListe::RequeteDeplacement, AvecDeplacement, {2, 3}, false, false, true},
        {"move without the option", NoyauListe::RequeteDeplacement, AvecSuppression, {2, 3}, true, false, false},
        {"selection of a data cell", NoyauListe::RequeteSelection, 0, {1, 2}, true, true, true},
        {"selection of a fixed cell", NoyauListe::RequeteSelection, 0, {0, 2}, true, false, false},
        {"selection refused by SansSelection", NoyauListe::RequeteSelection, SansSelection, {1, 2}, true, false,
         false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        liste.SetVekOptions(c.options);
        int appels = 0;
        auto evenement = [&](EmetteurListe &Sender, TListCoord cellule) {
            EXPECT_EQ(&Sender, &liste);
            EXPECT_EQ(cellule, c.cellule);
            ++appels;
            return c.reponseEvenement;
        };
        auto &e = liste.Evenements;
        // All five events share one handler, so a gate that consulted the wrong event is not
        // detected here; the count only shows whether some event was asked, and the cell and
        // sender are checked inside it.
        e.SurRequeteCreation = e.SurRequeteModification = e.SurRequeteSuppression = e.SurRequeteDeplacement =
            e.SurRequeteSelection = evenement;
        EXPECT_EQ(liste.Autoriser(c.requete, c.cellule), c.attendu);
        EXPECT_EQ(appels, c.evenementAppele ? 1 : 0);
        // Unassigned, a gate whose rules pass allows.
        e = EvenementsListe{};
        // Without a handler only the gate's own rules decide, and those passed exactly when the
        // event was called above. That is why the move of a data cell, refused by the owner with
        // false, is now allowed.
        EXPECT_EQ(liste.Autoriser(c.requete, c.cellule), c.evenementAppele);
    }
}

TEST_F(Liste, PorteDeSelectionPendantUneEdition)
{
    // While an edit routine runs, the selection gate refuses without asking.
    liste.SetVekOptions(AvecModification);
    int demandes = 0;
    // Both start at the opposite of what is expected, so the test also fails if the edit routine
    // never runs.
    bool reponse = true, pendant = false;
    liste.DeclarerColonneNommee("A", 64, {}, {}, {},
                                [&](NoyauListe &l, int32_t, int32_t, TypeToucheDeValidation &, bool &continuer) {
                                    // Reset here because the first click of the double click
                                    // already asked the selection gate. From this point on a
                                    // single further question would be counted.
                                    demandes = 0;
                                    pendant = RoutineEditionListeEnCours() && l.EnEdition();
                                    reponse = l.Autoriser(NoyauListe::RequeteSelection, {0, 2});
                                    continuer = false;
                                },
                                "");
    // Leaves no leading fixed column, so cell (0, 2) is a data cell that can be selected and
    // edited.
    liste.SetFixedCols(0);
    liste.Evenements.SurRequeteSelection = [&](EmetteurListe &, TListCoord) { return ++demandes, true; };
    DoubleClic(0, 2);
    EXPECT_TRUE(pendant);
    EXPECT_FALSE(reponse);
    EXPECT_EQ(demandes, 0);
    EXPECT_FALSE(RoutineEditionListeEnCours());
    EXPECT_FALSE(liste.EnEdition());
}

// ==================================================================== properties

TEST_F(Liste, ValidationDesProprietes)
{
    struct Cas {
        const char *nom;
        std::function<void(NoyauListe &)> action;
        std::string texte;
    } cas[] = {
        {"negative fixed columns", [](NoyauListe &l) { l.SetFixedCols(-1); }, "Indice de grille hors limites"},
        {"negative fixed rows", [](NoyauListe &l) { l.SetFixedRows(-1); }, "Indice de grille hors limites"},
        {"width of a column outside", [](NoyauListe &l) { l.SetColWidths(4, 10); }, "Indice de grille hors limites"},
        {"height of a row outside", [](NoyauListe &l) { (void)l.RowHeights(-1); }, "Indice de grille hors limites"},
        {"moving a column outside", [](NoyauListe &l) { l.DeplacerColonne(0, 9); }, "Indice de grille hors limites"},
        {"negative column count", [](NoyauListe &l) { l.SetColCount(-2); },
         "Trop de lignes ou colonnes supprim\xE9" "es"},
        {"too many rows", [](NoyauListe &l) { l.SetRowCount(134217726); },
         "Grille trop grande pour l'op\xE9ration"},
        {"fixed columns reach the count", [](NoyauListe &l) { l.SetFixedCols(4); },
         "Le nombre de colonnes fixes doit \xEAtre inf\xE9rieur au nombre de colonnes"},
        {"both fixed zones reach the count",
         [](NoyauListe &l) {
             // Two fixed columns out of four are accepted on their own. Adding two on the right
             // makes 2 + 2 = 4, which reaches the count, so only the second call raises. At least
             // one column has to remain free.
             l.SetFixedCols(2);
             l.SetRightFixedCols(2);
         },
         "Le nombre de colonnes fixes doit \xEAtre inf\xE9rieur au nombre de colonnes"},
        {"fixed rows reach the count", [](NoyauListe &l) { l.SetFixedRows(21); },
         "Le nombre de lignes fixes doit \xEAtre inf\xE9rieur au nombre de lignes"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // A fresh list for each case, with no view attached, so a refused change cannot influence
        // the next case. It has the fixture's 4 columns and 21 rows.
        NoyauListe l;
        l.SetColCount(4);
        l.SetRowCount(21);
        try {
            c.action(l);
            // Reached only when the action returned normally. The failure is recorded and the loop
            // goes on, so one run reports every case that misses its exception.
            ADD_FAILURE() << "no exception";
        } catch (const EOperationGrilleInvalide &e) {
            EXPECT_EQ(std::string(e.what()), c.texte);
        }
    }
}

TEST_F(Liste, CompteDeColonnesEtLargeurs)
{
    // Two fixed columns on the left and one on the right leave one free column out of four.
    // Shrinking to 3 would leave none, so the right zone is given up first. Shrinking to 2 then
    // lowers the left zone to 1, and 0 columns leave no fixed one. Unlike the setters of the fixed
    // counts, a shrinking count adapts instead of raising.
    liste.SetFixedCols(2);
    liste.SetRightFixedCols(1);
    liste.SetColCount(3); // the fixed zones no longer fit
    EXPECT_EQ(liste.FixedCols(), 2);
    EXPECT_EQ(liste.RightFixedCols(), 0);
    liste.SetColCount(2);
    EXPECT_EQ(liste.FixedCols(), 1);
    liste.SetColCount(0);
    EXPECT_EQ(liste.FixedCols(), 0);

    liste.SetColCount(3);
    liste.SetColWidths(1, 2); // below the minimum of 5
    EXPECT_EQ(liste.ColWidths(1), 5);
    liste.SetColWidths(2, 30);
    // The new minimum is applied to existing columns as well: widths 64, 5 and 30 become 64, 40
    // and 40.
    liste.SetDefaultMinColWidth(40); // widens every narrower column
    EXPECT_EQ(liste.ColWidths(1), 40);
    EXPECT_EQ(liste.ColWidths(2), 40);
    EXPECT_EQ(liste.ColWidths(0), 64);
}

TEST_F(Liste, ReinitialiserLignes)
{
    // This row is not removed by the reset to zero data rows just after, and no Selection event is
    // expected. The call with mode 2 further down depends on it still being selected.
    liste.AjouterLigneSelectionnee(15);
    liste.ReinitialiserLignes(0, 0, 0);
    EXPECT_EQ(liste.RowCount(), 1);
    // An empty list keeps its fixed row, so the row count equals the fixed count here, a state
    // that SetFixedRows itself refuses to create.
    EXPECT_EQ(liste.FixedRows(), 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"RowCount", "Infos"}));

    // Mode 2 brings the first selected row into view; a third argument sets the top row.
    liste.ReinitialiserLignes(40, 2, 0);
    EXPECT_LE(liste.TopRow(), 15);
    // With 11 rows visible the two bounds together allow a top row from 5 to 15. The test leaves
    // open where in the window the row ends up.
    EXPECT_GE(liste.TopRow() + liste.VisibleRowCount() - 1, 15);
    liste.ReinitialiserLignes(40, 0, 7);
    EXPECT_EQ(liste.TopRow(), 7);
}

TEST_F(Liste, LigneSelectionneeHorsEnsemble)
{
    EXPECT_EQ(liste.LigneSelectionnee(1), 0); // the set never held a row
    // Added out of order and with a repeat: 7, 3, 7 must read back as 3, 7. Positions outside 1 to
    // the count give 0, which no data row uses.
    liste.AjouterLigneSelectionnee(7);
    liste.AjouterLigneSelectionnee(3);
    liste.AjouterLigneSelectionnee(7);
    EXPECT_EQ(Selection(), (std::vector<int32_t>{3, 7}));
    EXPECT_EQ(liste.LigneSelectionnee(3), 0);
    EXPECT_EQ(liste.LigneSelectionnee(0), 0);
    liste.ViderSelection();
    EXPECT_EQ(liste.LigneSelectionnee(1), 0); // no stale row once emptied
    EXPECT_EQ(liste.LigneSelectionnee(2), 0);
    EXPECT_TRUE(journal.empty()); // no event, no repaint of rows
    EXPECT_TRUE(vue.lignes.empty());
}

TEST_F(Liste, CelluleAuPoint)
{
    // The line after a cell belongs to that cell. Column 0 covers 0 to 63 and its line is pixel
    // 64, so 64 is still column 0 and 65 is column 1; likewise y 49 is row 1 and 50 is row 2. The
    // four columns end at 260, so x 300 hits nothing and both results become -1, even though y
    // alone would match a row.
    struct Cas {
        int32_t x, y, colonne, ligne;
    } cas[] = {{0, 0, 0, 0}, {64, 10, 0, 0}, {65, 10, 1, 0}, {70, 25, 1, 1}, {70, 49, 1, 1}, {70, 50, 1, 2},
               {300, 10, -1, -1}, {10, 299, 0, 11}, {-1, 5, -1, -1}, {10, 300, -1, -1}};
    for (const Cas &c : cas) {
        int32_t colonne, ligne;
        liste.CelluleAuPoint(c.x, c.y, colonne, ligne);
        EXPECT_EQ(colonne, c.colonne) << c.x << "," << c.y;
        EXPECT_EQ(ligne, c.ligne) << c.x << "," << c.y;
    }
}

// ==================================================================== named columns

TEST_F(Liste, DeclarationDeColonnesNommees)
{
    // The result is the column's number, counted from 1 in order of declaration. It stays with the
    // column when the display order changes.
    EXPECT_EQ(liste.DeclarerColonneNommee("Nom", 80, {}, {}, {}, {}, "le nom"), 1);
    liste.SetRightFixedCols(0);
    // A name of 32 characters is cut to its first 30, so the final y is lost along with one x.
    EXPECT_EQ(liste.DeclarerColonneNommee(std::string(31, 'x') + "y", 50, {}, {}, {}, {}, ""), 2);
    EXPECT_EQ(liste.NomColonne(2), std::string(30, 'x'));
    // Names are compared without regard to case, so this clashes with Nom. The column is declared
    // all the same and gets number 3; the clash only produces a message. An empty name is treated
    // the same way.
    EXPECT_EQ(liste.DeclarerColonneNommee("nom", 40, {}, {}, {}, {}, ""), 3);
    EXPECT_EQ(liste.DeclarerColonneNommee("", 40, {}, {}, {}, {}, ""), 4);
    // The literals are split after the escape because e is also a hexadecimal digit: written
    // together, the escape would swallow the letter and no longer stand for one Latin-1 byte.
    EXPECT_EQ(messages, (std::vector<std::string>{"ATTENTION : la colonne nomm\xE9" "e 'nom' existe d\xE9j\xE0 ",
                                                  "ATTENTION : impossible de g\xE9rer une colonne nomm\xE9" "e '' "}));
    EXPECT_EQ(liste.NombreColonnesNommees(), 4);
    EXPECT_EQ(liste.ColCount(), 4);
    EXPECT_EQ(liste.ColWidths(0), 80);
    EXPECT_EQ(liste.ColWidths(2), 40);
    // Columns 1 and 3 both match this name when case is ignored; the expected answer is the one
    // declared first.
    EXPECT_EQ(liste.NumeroColonne("NOM"), 1);

    // A column moved by the grid keeps both orders in step.
    liste.DeplacerColonne(0, 2);
    EXPECT_EQ(liste.ColonneAffichee(2)->Numero, 1);
    EXPECT_EQ(liste.PositionAffichage(1), 3);
    EXPECT_EQ(liste.PositionOrdre(1), 3); // next to its display neighbour (column 3)
    EXPECT_EQ(liste.ColWidths(2), 80);

    // Widths follow the grid and are reported by number.
    std::vector<int32_t> changees;
    liste.Evenements.SurTailleColonneChangee = [&](EmetteurListe &, int32_t n) { changees.push_back(n); };
    // Grid column 2 now shows column number 1, so the event must report 1 and not the grid index.
    liste.SetColWidths(2, 90);
    EXPECT_EQ(liste.LargeurColonne(1), 90);
    EXPECT_EQ(changees, (std::vector<int32_t>{1}));
    // Takes a column number, not a grid index: number 2 now stands at grid column 0, which is
    // where the new width is read back.
    liste.DefinirLargeurColonne(2, 70); // set through the list: no report
    EXPECT_EQ(liste.ColWidths(0), 70);
    EXPECT_EQ(changees.size(), 1u);

    liste.ViderColonnesNommees();
    EXPECT_EQ(liste.NombreColonnesNommees(), 0);
    EXPECT_EQ(liste.ColonneAffichee(0), nullptr);
}

// ==================================================================== painting

TEST_F(Liste, EvenementsDuParcoursParZone)
{
    liste.SetColCount(4);
    liste.SetRightFixedCols(1);
    // With three data rows and one fixed column on each side there are three zones: column 0,
    // column 3, then columns 1 and 2 in the middle.
    liste.ReinitialiserLignes(3, 0, 0);
    std::vector<std::string> parcours;
    auto &e = liste.Evenements;
    e.SurSauverPointeurs = [&](EmetteurListe &) { parcours.push_back("Sauver"); };
    e.SurRestaurerPointeurs = [&](EmetteurListe &) { parcours.push_back("Restaurer"); };
    e.SurAccederAuPremier = [&](EmetteurListe &, TListCoord c) {
        // The comma operator records the call and then returns true, which tells the list that the
        // record was reached.
        return parcours.push_back("Premier" + Cellule(c)), true;
    };
    e.SurAvancer = [&](EmetteurListe &, TListCoord c) { return parcours.push_back("Avancer" + Cellule(c)), true; };
    e.OnDrawCell = [&](EmetteurListe &, int32_t c, int32_t r, TRectListe &, TListVekDrawState) {
        // Only row 2 outside the first column is noted, which is enough to show the order: the
        // record is advanced once per row, before that row's cells are drawn, and not once per
        // cell.
        if (r == 2 && c >= 1)
            parcours.push_back("Cellule" + Cellule({c, r}));
    };
    PeintreTest peintre;
    liste.Peindre(peintre);
    // Each zone walks all the rows again from the first, so the owner's position must be saved
    // before the walk and restored after it. No advance follows the last row. The fixed zones come
    // before the middle one.
    EXPECT_EQ(parcours, (std::vector<std::string>{
                            "Sauver", "Premier(0,1)", "Avancer(0,2)", "Avancer(0,3)", "Restaurer",              //
                            "Sauver", "Premier(3,1)", "Avancer(3,2)", "Cellule(3,2)", "Avancer(3,3)", "Restaurer", //
                            "Sauver", "Premier(1,1)", "Avancer(1,2)", "Cellule(1,2)", "Cellule(2,2)", "Avancer(1,3)",
                            "Restaurer"}));

    // No data rows: no walk at all.
    parcours.clear();
    liste.ReinitialiserLignes(0, 0, 0);
    liste.Peindre(peintre);
    EXPECT_TRUE(parcours.empty());
}

TEST_F(Liste, CouleursDesCellules)
{
    liste.SetColCount(4);
    liste.SetRightFixedCols(1);
    liste.SetVekOptions(AvecMultiSelec | AvecCreation);
    liste.ReinitialiserLignes(5, 0, 0);
    liste.AjouterLigneSelectionnee(2);
    PeintreTest peintre;
    liste.Peindre(peintre);
    auto couleur = [&](int32_t c, int32_t r) {
        auto [x, y] = Centre(c, r);
        return peintre.CouleurEn(x, y);
    };
    EXPECT_EQ(couleur(1, 2), CouleurSurbrillance);
    EXPECT_EQ(couleur(2, 2), CouleurSurbrillance);
    EXPECT_EQ(couleur(3, 2), CouleurBouton); // trailing fixed column: zone colour
    EXPECT_EQ(couleur(0, 2), CouleurBouton); // leading fixed column likewise
    EXPECT_EQ(couleur(1, 3), CouleurBase);
    EXPECT_EQ(couleur(1, 0), 0xFFFF80);      // creation row
    // The four columns end at x 260, so a point at 390 lies beyond every cell but still inside the
    // 400-pixel area.
    EXPECT_EQ(peintre.CouleurEn(390, 10), CouleurBase); // area right of the grid

    liste.SetVekOptions(AvecMultiSelec | AvecCreation | SansSelection);
    // Fills of the first painting must go, otherwise a cell that the second painting skipped would
    // still show its old colour.
    peintre.remplissages.clear();
    liste.Peindre(peintre);
    EXPECT_EQ(couleur(1, 2), CouleurBase);
}

TEST_F(Liste, RangeeDeCreationEtIndicateurs)
{
    std::vector<TRectListe> rects;
    // Keeps the rectangle handed to each creation cell, which shows how much room the indicators
    // take away from the drawing.
    auto creation = [&](NoyauListe &, int32_t, int32_t, TListVekDrawState, TRectListe &r) { rects.push_back(r); };
    for (int i = 0; i < 3; ++i)
        liste.DeclarerColonneNommee("C" + std::to_string(i), 64, {}, creation, {}, {}, "");
    liste.SetFixedCols(0);
    liste.SetVekOptions(AvecCreation);
    // The painter reports indicators 10 wide and 8 high. On the left one is drawn at x 1 and the
    // cell then starts at 1 + 10 + 1 = 12. On the right the last cell ends at 194 - 12 = 182 and
    // the indicator starts at 183. Vertically (24 - 8) / 2 gives 8. The plus sign appears only on
    // the left, so the last cell keeps its full width.
    struct Cas {
        TCreateBitmap genre;
        std::vector<TRectListe> attendus;
        std::vector<std::string> indicateurs;
    } cas[] = {
        {cbNone, {{0, 0, 64, 24}, {65, 0, 129, 24}, {130, 0, 194, 24}}, {}},
        {cbIndicators, {{12, 0, 64, 24}, {65, 0, 129, 24}, {130, 0, 182, 24}}, {"1G@1,8", "1D@183,8"}},
        {cbPlus, {{12, 0, 64, 24}, {65, 0, 129, 24}, {130, 0, 194, 24}}, {"2G@1,8"}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.genre);
        liste.SetCreateBitmap(c.genre);
        rects.clear();
        PeintreTest peintre;
        liste.Peindre(peintre);
        EXPECT_EQ(rects, c.attendus);
        EXPECT_EQ(peintre.indicateurs, c.indicateurs);
    }
}

// ==================================================================== keyboard

TEST_F(Liste, TableDesTouches)
{
    // 20 data rows; 11 fully visible rows (300 - 25 = 275 = 11 x 25).
    ASSERT_EQ(liste.VisibleRowCount(), 11);
    // Expected rows rest on 11 visible rows out of 20, so the largest top row is 20 - 11 + 1 = 10.
    // Page Down from row 2 gives 13, which is last in view when the top row is 3; from row 15 it
    // would give 26 and stops at 20. With nothing selected Down takes the current row itself,
    // while Up already moves one row from it.
    struct Cas {
        const char *nom;
        int touche;
        TShiftState shift;
        std::vector<int32_t> selectionAvant;
        int32_t ligneCourante;
        std::vector<int32_t> selectionApres;
        int32_t courante;
        int32_t haut;
    } cas[] = {
        {"Down with an empty selection selects the current row", Qt::Key_Down, 0, {}, 4, {4}, 4, 1},
        {"Down from the first selected row", Qt::Key_Down, 0, {4, 9}, 4, {5}, 5, 1},
        {"Down on the last row", Qt::Key_Down, 0, {20}, 20, {20}, 20, 10},
        {"Up", Qt::Key_Up, 0, {6}, 6, {5}, 5, 1},
        {"Up on the first row", Qt::Key_Up, 0, {1}, 1, {1}, 1, 1},
        {"Up with an empty selection", Qt::Key_Up, 0, {}, 6, {5}, 5, 1},
        {"Home", Qt::Key_Home, 0, {9}, 9, {1}, 1, 1},
        {"End", Qt::Key_End, 0, {2}, 2, {20}, 20, 10},
        {"Page Down", Qt::Key_PageDown, 0, {2}, 2, {13}, 13, 3},
        {"Page Down near the end", Qt::Key_PageDown, 0, {15}, 15, {20}, 20, 10},
        {"Page Up", Qt::Key_PageUp, 0, {15}, 15, {4}, 4, 4},
        {"Page Up near the start", Qt::Key_PageUp, 0, {5}, 5, {1}, 1, 1},
        {"Ctrl+Home", Qt::Key_Home, ssCtrl, {9}, 9, {1}, 1, 1},
        {"Ctrl+End", Qt::Key_End, ssCtrl, {2}, 2, {20}, 20, 10},
        {"Ctrl+Down scrolls only", Qt::Key_Down, ssCtrl, {3}, 3, {3}, 3, 2},
        {"Ctrl+Page Down: last visible row", Qt::Key_PageDown, ssCtrl, {3}, 3, {11}, 11, 1},
        {"Ctrl+Page Up: top row", Qt::Key_PageUp, ssCtrl, {8}, 8, {1}, 1, 1},
        {"another key", Qt::Key_F5, 0, {8}, 8, {8}, 8, 1},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // Every case starts from the same scroll position, but placing the current cell afterwards
        // may scroll again: putting it on row 20 already moves the top row to 10.
        liste.SetTopRow(1);
        liste.ViderSelection();
        for (int32_t r : c.selectionAvant)
            liste.AjouterLigneSelectionnee(r);
        liste.DeplacerCourante(1, c.ligneCourante);
        int touche = c.touche;
        liste.ToucheEnfoncee(touche, c.shift);
        EXPECT_EQ(Selection(), c.selectionApres);
        EXPECT_EQ(liste.Row(), c.courante);
        EXPECT_EQ(liste.TopRow(), c.haut);
    }
    // Still column 1 although Ctrl+End was among the cases, because each case puts the current
    // cell back in column 1 and the last key does nothing. The move to the last column is
    // therefore checked separately below.
    EXPECT_EQ(liste.Col(), 1);
    int touche = Qt::Key_End;
    liste.ToucheEnfoncee(touche, ssCtrl);
    EXPECT_EQ(liste.Col(), 3); // Ctrl+End also goes to the last column
}

TEST_F(Liste, EchapPendantUneCreation)
{
    liste.SetVekOptions(AvecCreation);
    Clic(1, 0); // creation without named columns: the owner creates
    EXPECT_EQ(liste.EtatEdition(), EtatCreation);
    journal.clear();
    int touche = Qt::Key_Escape;
    // While a creation is in progress Escape runs the selection events, so the owner can refresh
    // what it shows. Outside a creation the same key must stay silent.
    liste.ToucheEnfoncee(touche, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"Selection", "Infos"}));
    Clic(1, 3); // a press on a data cell ends the creation state
    journal.clear();
    touche = Qt::Key_Escape;
    liste.ToucheEnfoncee(touche, 0);
    EXPECT_TRUE(journal.empty());
}

TEST_F(Liste, RechercheParFrappe)
{
    HorlogeManuelle horloge(0, 10000);
    // Declared after the clock it points to, so it is destroyed first and never outlives it.
    GardeHorloge garde(&horloge);
    std::vector<std::string> cherches;
    int32_t reponse = 7;
    // Reads the answer variable by reference, so changing it later in the test changes the reply
    // without assigning the event again.
    liste.Evenements.SurParseur = [&](EmetteurListe &, const std::string &s) { return cherches.push_back(s), reponse; };
    auto taper = [&](char c, int64_t apresMs) {
        horloge.Avancer(apresMs);
        liste.CaractereTape(c);
    };
    taper('a', 0);
    taper('b', 500);
    taper('c', 1200); // more than a second later: a new search
    taper('\b', 100);
    taper('!', 100);  // takes no part
    taper(' ', 100);
    taper('\xE9', 100); // a Latin-1 letter
    // Seven keys give six searches: the exclamation mark triggers none, while the backspace does
    // trigger one, with the now empty text. The space and the accented letter take part like any
    // letter.
    EXPECT_EQ(cherches, (std::vector<std::string>{"a", "ab", "c", "", " ", " \xE9"}));
    EXPECT_EQ(Selection(), (std::vector<int32_t>{7}));
    EXPECT_EQ(liste.Row(), 7);

    // The 10 ms steps keep all these keys in the same search. The text already holds two
    // characters, so only 18 of the 25 fit and the rest are dropped.
    for (int i = 0; i < 25; ++i)
        taper('z', 10);
    EXPECT_EQ(liste.TexteFrappe(), " \xE9" + std::string(18, 'z')); // 20 characters at most

    reponse = -1; // no match: nothing changes
    taper('q', 2000);
    EXPECT_EQ(Selection(), (std::vector<int32_t>{7}));
    reponse = 99; // clamped to the last data row
    // An answer of 99 is brought down to 20, the last data row, which then needs top row 10 to be
    // in view.
    taper('q', 10);
    EXPECT_EQ(Selection(), (std::vector<int32_t>{20}));
    EXPECT_EQ(liste.TopRow(), 10);

    // Without SurParseur there is no type-ahead; Return is swallowed when editing is allowed.
    liste.Evenements.SurParseur = nullptr;
    char c = 'x';
    EXPECT_FALSE(liste.CaractereTape(c));
    c = '\r';
    EXPECT_FALSE(liste.CaractereTape(c));
    liste.SetVekOptions(AvecModification);
    // The return value says whether the character was consumed. Return is kept from further
    // handling only because modification is now allowed.
    EXPECT_TRUE(liste.CaractereTape(c));
}

// ==================================================================== selection by the mouse

TEST_F(Liste, SelectionParPlageEtBascule)
{
    std::set<int32_t> refusees;
    // The refused rows are looked up at each call, so the set can be filled halfway through the
    // test. The selection gate is asked row by row, which lets a range have holes.
    liste.Evenements.SurRequeteSelection = [&](EmetteurListe &, TListCoord c) { return !refusees.count(c.Y); };
    Clic(1, 3);
    EXPECT_EQ(Selection(), (std::vector<int32_t>{3}));
    EXPECT_EQ(journal, (std::vector<std::string>{"Selection", "Infos", "Click"}));

    Clic(1, 6, ssShift);
    EXPECT_EQ(Selection(), (std::vector<int32_t>{3, 4, 5, 6}));
    Clic(1, 8, ssCtrl);
    EXPECT_EQ(Selection(), (std::vector<int32_t>{3, 4, 5, 6, 8}));
    Clic(1, 4, ssCtrl);
    EXPECT_EQ(Selection(), (std::vector<int32_t>{3, 5, 6, 8}));

    // Shift on an unselected row inside the range: from it to the last.
    vue.lignes.clear();
    journal.clear();
    refusees = {6};
    Clic(1, 4, ssShift);
    // The selection was 3, 5, 6, 8 and row 4 is unselected inside it, so the range runs from 4 to
    // the last selected row, 8. Row 6 is refused and drops out, although it was selected before,
    // and row 3 lies outside the range.
    EXPECT_EQ(Selection(), (std::vector<int32_t>{4, 5, 7, 8}));
    // Rows 5 and 8 are selected both before and after, so no repaint is asked for them; 3 and 6
    // leave, 4 and 7 enter.
    EXPECT_EQ(vue.lignes, (std::set<int32_t>{3, 4, 6, 7})); // only rows whose membership changed
    EXPECT_EQ(journal, (std::vector<std::string>{"Selection", "Infos", "Click"}));

    // Shift on a selected row, or with an empty set: nothing.
    journal.clear();
    Clic(1, 5, ssShift);
    EXPECT_EQ(Selection(), (std::vector<int32_t>{4, 5, 7, 8}));
    EXPECT_EQ(journal, (std::vector<std::string>{"Click"}));
    liste.ViderSelection();
    Clic(1, 5, ssShift);
    EXPECT_TRUE(Selection().empty());

    // AvecToggle toggles on a plain click; without AvecMultiSelec it selects alone.
    liste.SetVekOptions(AvecMultiSelec | AvecToggle);
    Clic(1, 2);
    Clic(1, 9);
    EXPECT_EQ(Selection(), (std::vector<int32_t>{2, 9}));
    Clic(1, 2);
    EXPECT_EQ(Selection(), (std::vector<int32_t>{9}));
    liste.SetVekOptions(AvecToggle);
    Clic(1, 2, ssCtrl);
    // Both modifier keys lose their meaning without AvecMultiSelec: row 2 is replaced by row 3
    // instead of being extended to it.
    Clic(1, 3, ssShift);
    EXPECT_EQ(Selection(), (std::vector<int32_t>{3}));
}

TEST_F(Liste, PressionsSurCellulesFixes)
{
    // The creation row of a list without AvecCreation is a plain fixed cell.
    Clic(1, 0);
    // Not even Click is recorded. With AvecCreation and a refusal by the owner, further down, the
    // same press does give a Click.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(liste.EtatEdition(), EtatRepos);
    // Creation refused by the owner: an ordinary click.
    liste.SetVekOptions(AvecCreation);
    liste.Evenements.SurRequeteCreation = [](EmetteurListe &, TListCoord) { return false; };
    journal.clear();
    Clic(1, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"Click"}));
    EXPECT_EQ(liste.EtatEdition(), EtatRepos);
}

// ==================================================================== creation and modification chains

TEST_F(Liste, ChaineDeCreation)
{
    Script script;
    for (const char *nom : {"A", "B", "C"})
        liste.DeclarerColonneNommee(nom, 64, {}, {}, {}, script.Routine(), "");
    liste.SetFixedCols(0);
    // Takes the column number, counted from 1, so this closes B, which the script records as grid
    // column 1.
    liste.DefinirEditable(2, false);
    liste.SetVekOptions(AvecCreation);
    liste.AjouterLigneSelectionnee(4);
    // A place other than the clicked one, so that the test can see whether the cell that was
    // current before the chain comes back at its end.
    liste.DeplacerCourante(1, 5);
    // Row 1: A, C; row 2: A stops the chain.
    script.reponses = {{tvRetour, true}, {tvRetour, true}, {tvRetour, false}};
    std::vector<std::string> etats;
    // Replaces the fixture's handler, so it writes the journal entry itself. It also notes that
    // the creation state and goEditing are still in force while the event runs; both are reset
    // only afterwards.
    liste.Evenements.SurTerminerEdition = [&](EmetteurListe &) {
        journal.push_back("TerminerEdition");
        etats.push_back(std::to_string(liste.EtatEdition()) + (liste.AOption(goEditing) ? "E" : "-"));
    };
    journal.clear();
    Clic(1, 0);
    EXPECT_EQ(script.appels, (std::vector<std::string>{"0,0,1", "2,0,1", "0,0,1"}));
    EXPECT_EQ(etats, (std::vector<std::string>{"2E"}));
    EXPECT_EQ(Compter("TerminerEdition"), 1);
    // The second emptying belongs to the second row, even though that row was abandoned at its
    // first column.
    EXPECT_EQ(Compter("Selection"), 2); // emptied before each row
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(liste.EtatEdition(), EtatRepos);
    EXPECT_TRUE(liste.AOption(goRangeSelect));
    EXPECT_FALSE(liste.AOption(goEditing));
    EXPECT_EQ(liste.Courante(), (TListCoord{1, 5})); // the remembered cell comes back

    // SurTerminerCreation answering false: one row only.
    script = Script{};
    script.reponses = {{tvRetour, true}, {tvRetour, true}};
    int fins = 0;
    // Counts the completed rows and answers false. When the event is not assigned, as in the first
    // part, the list goes on to another row.
    liste.Evenements.SurTerminerCreation = [&](EmetteurListe &) { return ++fins, false; };
    Clic(1, 0);
    EXPECT_EQ(script.appels, (std::vector<std::string>{"0,0,1", "2,0,1"}));
    EXPECT_EQ(fins, 1);

    // No column can be edited: the chain ends at once, with SurTerminerEdition.
    liste.DefinirEditable(1, false);
    liste.DefinirEditable(3, false);
    script = Script{};
    journal.clear();
    Clic(1, 0);
    EXPECT_TRUE(script.appels.empty());
    // The end event comes even though no edit took place, so an owner that prepared something for
    // the creation still gets its signal to finish.
    EXPECT_EQ(Compter("TerminerEdition"), 1);
}

TEST_F(Liste, CreationSansColonnesNommees)
{
    liste.SetVekOptions(AvecCreation);
    liste.AjouterLigneSelectionnee(3);
    journal.clear();
    Clic(2, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"Selection", "Infos", "Click"}));
    // With no named columns there is no routine to run, so the list stays in the creation state
    // after the click and leaves the work to the owner. The current cell is even placed on the
    // fixed row.
    EXPECT_EQ(liste.EtatEdition(), EtatCreation);
    EXPECT_TRUE(liste.AOption(goEditing));
    EXPECT_EQ(liste.Courante(), (TListCoord{2, 0}));
    // The next press on a data cell ends it.
    Clic(2, 3);
    EXPECT_EQ(liste.EtatEdition(), EtatRepos);
    EXPECT_FALSE(liste.AOption(goEditing));
}

TEST_F(Liste, ChaineDeModification)
{
    Script script;
    for (const char *nom : {"A", "B", "C", "D"})
        liste.DeclarerColonneNommee(nom, 64, {}, {}, {}, script.Routine(), "");
    liste.SetFixedCols(0);
    liste.DefinirEditable(2, false);
    liste.SetVekOptions(AvecModification);
    // The third number in each recorded call is the key that ended the previous edit, and it is 1
    // for Return at the start of a chain. Return from (3, 3) leads down to (3, 4), then Left to
    // (2, 4), which receives 10, the value of tvFlecheGauche. The case with tvAucune has two
    // answers for three calls: the third finds none and stops the chain.
    struct Cas {
        const char *nom;
        int32_t colonne;
        std::vector<std::pair<TypeToucheDeValidation, bool>> reponses;
        std::vector<std::string> appels;
        std::vector<int32_t> selection;
        int terminer;
    } cas[] = {
        {"Tab skips the column that cannot be edited, then runs out",
         0,
         {{tvTabulationAvant, true}, {tvTabulationAvant, true}, {tvTabulationAvant, true}},
         {"0,3,1", "2,3,2", "3,3,2"},
         {3},
         1},
        {"Return goes down; the previous final key is handed on",
         3,
         {{tvRetour, true}, {tvFlecheGauche, true}, {tvAucune, false}},
         {"3,3,1", "3,4,1", "2,4,10"},
         {4},
         1},
        {"tvAucune edits the same cell again", 0, {{tvAucune, true}, {tvAucune, true}}, {"0,3,1", "0,3,0", "0,3,0"},
         {3},
         1},
        {"Up on the first data row has no next cell", 0, {{tvFlecheHaut, true}}, {"0,1,1"}, {1}, 1},
        {"a column that cannot be edited edits nothing", 1, {}, {}, {3}, 0},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        script = Script{};
        script.reponses = c.reponses;
        // The first letter of the case name chooses the row: a capital U means row 1, anything
        // else row 3. Renaming a case, or adding one that starts with U, therefore changes what is
        // tested.
        const int32_t ligne = c.nom[0] == 'U' ? 1 : 3;
        DoubleClic(c.colonne, ligne);
        EXPECT_EQ(script.appels, c.appels);
        EXPECT_EQ(Selection(), c.selection);
        EXPECT_EQ(Compter("TerminerEdition"), c.terminer);
        // Expected once in every case, even for the column that cannot be edited: the modification
        // is announced although no routine runs, and only the end event is then absent.
        EXPECT_EQ(Compter("Modification"), 1);
        EXPECT_EQ(Compter("DblClick"), 1);
        EXPECT_EQ(liste.EtatEdition(), EtatRepos);
        EXPECT_FALSE(liste.AOption(goEditing));
        // The counts above are per case, so the journal has to be emptied before the next double
        // click.
        journal.clear();
    }

    // Refused by the owner: an ordinary double click.
    liste.Evenements.SurRequeteModification = [](EmetteurListe &, TListCoord) { return false; };
    script = Script{};
    DoubleClic(0, 2);
    EXPECT_TRUE(script.appels.empty());
    EXPECT_EQ(Compter("Modification"), 0);
    EXPECT_EQ(Compter("DblClick"), 1);
}

TEST_F(Liste, ContinuationParDefaut)
{
    // The second argument says whether a creation is running. Return then goes to the next column,
    // whereas in a modification it goes one row down. Offsets are given as column, then row.
    EXPECT_EQ(OffsetContinuationParDefaut(tvRetour, true), (TListCoord{1, 0}));
    EXPECT_EQ(OffsetContinuationParDefaut(tvTabulationAvant, true), (TListCoord{0, 0}));
    // In a modification the larger movements are reduced to one step: Home acts like Left, End
    // like Right, and the page keys like Up and Down. Leaving the grid is handled by the chain,
    // not here.
    struct Cas {
        TypeToucheDeValidation touche;
        TListCoord offset;
    } cas[] = {{tvAucune, {0, 0}},         {tvRetour, {0, 1}},        {tvTabulationAvant, {1, 0}},
               {tvTabulationArriere, {-1, 0}}, {tvFlecheHaut, {0, -1}}, {tvFlecheBas, {0, 1}},
               {tvDebut, {-1, 0}},         {tvFin, {1, 0}},           {tvPageHaut, {0, -1}},
               {tvPageBas, {0, 1}},        {tvFlecheGauche, {-1, 0}}, {tvFlecheDroite, {1, 0}}};
    for (const Cas &c : cas)
        EXPECT_EQ(OffsetContinuationParDefaut(c.touche, false), c.offset) << int(c.touche);
}

// ==================================================================== drags

TEST_F(Liste, GlisserPourSupprimer)
{
    liste.SetVekOptions(AvecMultiSelec | AvecSuppression);
    int demandes = 0;
    liste.Evenements.SurRequeteSuppression = [&](EmetteurListe &, TListCoord c) {
        // The gate must be asked about the cell that was pressed, not the one under the mouse when
        // the drag begins.
        EXPECT_EQ(c, (TListCoord{1, 3}));
        return ++demandes, true;
    };
    auto [x, y] = Centre(1, 3);
    liste.SourisEnfoncee(mbLeft, ssLeft, x, y);
    EXPECT_EQ(liste.EtatEdition(), EtatSuppressionArmee);
    // Reading with brackets would insert a zero for a timer that is not armed, so a missing timer
    // fails this comparison.
    EXPECT_EQ(vue.minuteries[VueListe::MinuterieGlisser], 400);
    liste.SourisDeplacee(ssLeft, x + 5, y - 5); // not beyond 5 pixels
    EXPECT_FALSE(liste.FantomeActif());
    liste.SourisDeplacee(ssLeft, x + 6, y);
    ASSERT_TRUE(liste.FantomeActif());
    // The timer is stopped as soon as movement starts the drag; left armed, it could try to start
    // it a second time.
    EXPECT_EQ(vue.minuteries.count(VueListe::MinuterieGlisser), 0u);
    EXPECT_EQ(demandes, 1);
    // No text event is assigned, so the ghost falls back on twelve spaces, which still give it a
    // visible size.
    EXPECT_EQ(vue.fantome.Texte, std::string(12, ' '));
    EXPECT_EQ(vue.fantome.CouleurFond, 0x800000); // navy inside the list
    EXPECT_EQ(vue.fantome.CouleurForme, CouleurBlanche);
    EXPECT_EQ(vue.bullesSuspendues, 1);
    liste.SourisDeplacee(ssLeft, 500, y);
    EXPECT_EQ(vue.fantome.CouleurFond, CouleurRouge); // red outside
    // Dropped inside: nothing is deleted.
    liste.SourisRelachee(mbLeft, 0, 200, y);
    EXPECT_FALSE(liste.FantomeActif());
    EXPECT_FALSE(vue.fantomeVisible);
    EXPECT_EQ(vue.bullesSuspendues, 0);
    EXPECT_EQ(Compter("Suppression"), 0);
    EXPECT_EQ(liste.EtatEdition(), EtatRepos);

    // The timer starts the drag without any movement; dropped outside, the row is deleted once.
    liste.SourisEnfoncee(mbLeft, ssLeft, x, y);
    liste.MinuterieEchue(VueListe::MinuterieGlisser);
    ASSERT_TRUE(liste.FantomeActif());
    // The point 410 lies beyond both the 400-pixel cell area and the 404-pixel control, so it is
    // outside by either measure.
    liste.SourisRelachee(mbLeft, 0, 410, y);
    EXPECT_EQ(Compter("Suppression"), 1);

    // Refused by the gate: no ghost, nothing on release.
    liste.Evenements.SurRequeteSuppression = [](EmetteurListe &, TListCoord) { return false; };
    liste.SourisEnfoncee(mbLeft, ssLeft, x, y);
    liste.SourisDeplacee(ssLeft, x + 50, y);
    EXPECT_FALSE(liste.FantomeActif());
    liste.SourisRelachee(mbLeft, 0, 410, y);
    EXPECT_EQ(Compter("Suppression"), 1);
}

TEST_F(Liste, GlisserPourDeplacer)
{
    liste.SetVekOptions(AvecMultiSelec | AvecDeplacement);
    std::vector<std::string> deplacements;
    liste.Evenements.SurDeplacement = [&](EmetteurListe &, TMouseButton b, TShiftState s, int32_t x, int32_t y) {
        deplacements.push_back(std::to_string(b) + "," + std::to_string(s) + "," + std::to_string(x) + "," +
                               std::to_string(y));
    };
    liste.Evenements.SurAccederInfoFantome = [](EmetteurListe &, int32_t c, int32_t r) {
        return "ligne " + std::to_string(r) + " col " + std::to_string(c);
    };
    auto [x, y] = Centre(2, 4);
    liste.SourisEnfoncee(mbLeft, ssLeft | ssCtrl | ssAlt, x, y);
    EXPECT_EQ(liste.EtatEdition(), EtatDeplacementArme);
    // The interval is much shorter than the 400 ms of a deletion, since the keys held down already
    // make the intention clear.
    EXPECT_EQ(vue.minuteries[VueListe::MinuterieGlisser], 10);
    EXPECT_TRUE(Selection().empty()); // a move press selects nothing
    liste.MinuterieEchue(VueListe::MinuterieGlisser);
    ASSERT_TRUE(liste.FantomeActif());
    EXPECT_EQ(vue.fantome.Texte, "ligne 4 col 2");
    EXPECT_EQ(vue.fantome.CouleurFond, 0x800000);
    liste.SourisDeplacee(ssLeft, -20, y);
    EXPECT_EQ(vue.fantome.CouleurFond, CouleurVerte); // green outside for a move
    liste.SourisRelachee(mbLeft, ssCtrl, 30, 40);
    // The owner receives the button, the keys and the point of the release. Unlike a deletion, a
    // move is reported even though (30, 40) is inside the list, because the owner decides what the
    // place means.
    EXPECT_EQ(deplacements, (std::vector<std::string>{"0,4,30,40"}));
    EXPECT_EQ(liste.EtatEdition(), EtatRepos);

    // Without AvecDeplacement, Ctrl+Alt toggles instead.
    liste.SetVekOptions(AvecMultiSelec);
    liste.SourisEnfoncee(mbLeft, ssLeft | ssCtrl | ssAlt, x, y);
    EXPECT_EQ(liste.EtatEdition(), EtatRepos);
    EXPECT_EQ(Selection(), (std::vector<int32_t>{4}));
}

TEST_F(Liste, FantomeDeLigne)
{
    liste.SetVekOptions(AvecSuppression);
    liste.SetShowVekLigne(true);
    std::vector<std::string> demandes;
    // The requests are recorded to show that the text is asked for once per cell entered and not
    // at every movement. Row 5 answers with an empty text to reach the fallback of twelve spaces.
    liste.Evenements.SurAccederInfoFantome = [&](EmetteurListe &, int32_t c, int32_t r) {
        demandes.push_back(Cellule({c, r}));
        return r == 5 ? std::string() : "ligne " + std::to_string(r);
    };
    auto [x, y] = Centre(1, 3);
    liste.SourisEnfoncee(mbLeft, ssLeft, x, y);
    liste.MinuterieEchue(VueListe::MinuterieGlisser);
    EXPECT_EQ(vue.fantome.Texte, "ligne 3");
    EXPECT_EQ(vue.fantome.CouleurFond, CouleurJaune);
    EXPECT_EQ(vue.fantome.CouleurForme, CouleurNoire);
    liste.SourisDeplacee(ssLeft, x + 2, y + 2); // same cell: no new text asked
    auto [x5, y5] = Centre(1, 5);
    liste.SourisDeplacee(ssLeft, x5, y5);
    EXPECT_EQ(vue.fantome.Texte, std::string(12, ' '));
    // Outside the list there is no cell, so the text is asked for with (-1, -1). An owner's
    // handler must accept that pair.
    liste.SourisDeplacee(ssLeft, 500, 500);
    EXPECT_EQ(vue.fantome.CouleurFond, CouleurRouge);
    EXPECT_EQ(vue.fantome.CouleurForme, CouleurBlanche);
    EXPECT_EQ(demandes, (std::vector<std::string>{"(1,3)", "(1,5)", "(-1,-1)"}));
}

// ==================================================================== sizing and tooltips

TEST_F(Liste, RedimensionnementDeColonne)
{
    liste.SetOptions(liste.Options() | goColSizing);
    int changements = 0;
    liste.Evenements.OnColWidthsChanged = [&](EmetteurListe &) { ++changements; };
    // The line after column 1 lies at x = 129; its hot zone is 126..132.
    liste.SourisEnfoncee(mbLeft, ssLeft, 127, 10);
    liste.SourisDeplacee(ssLeft, 128, 10);
    // The sizing line follows the mouse itself, at 128, rather than keeping its distance from the
    // column's edge.
    EXPECT_EQ(liste.LigneDeTaille(), 128);
    liste.SourisRelachee(mbLeft, 0, 128, 10); // 1 pixel: unchanged
    EXPECT_EQ(liste.ColWidths(1), 64);
    EXPECT_EQ(changements, 0);
    liste.SourisEnfoncee(mbLeft, ssLeft, 131, 10);
    liste.SourisRelachee(mbLeft, 0, 165, 10);
    // The new width is the release point minus the column's left edge: 165 - 65 = 100. Adding the
    // distance moved, 34, to the old width would give 98. By the same rule the first attempt gave
    // 63, one pixel off, and was ignored.
    EXPECT_EQ(liste.ColWidths(1), 100);
    EXPECT_EQ(changements, 1);
    // A press in a data row never sizes.
    liste.SourisEnfoncee(mbLeft, ssLeft, 165, 40);
    liste.SourisRelachee(mbLeft, 0, 300, 40);
    EXPECT_EQ(liste.ColWidths(1), 100);
}

TEST_F(Liste, BullesDesTitres)
{
    liste.DeclarerColonneNommee("A", 64, {}, {}, {}, {}, "bulle A");
    liste.DeclarerColonneNommee("B", 64, {}, {}, {}, {}, "bulle B");
    liste.DeclarerColonneNommee("C", 64, {}, {}, {}, {}, "");
    liste.SetFixedCols(0);
    liste.SetShowVekHint(true);
    // An answer with text wins over the tooltip declared with the column, and an empty answer
    // falls back on the declared one. Column 1 shows the first case, column 0 the second.
    liste.Evenements.OnVekHint = [](EmetteurListe &, int32_t c, int32_t) { return c == 1 ? "propre" : ""; };
    EXPECT_EQ(liste.TexteBulle(0, 0), "bulle A");
    EXPECT_EQ(liste.TexteBulle(1, 0), "propre");
    EXPECT_EQ(liste.TexteBulle(2, 0), "");
    EXPECT_EQ(liste.TexteBulle(0, 1), ""); // data rows have none

    liste.SourisDeplacee(0, 10, 10);
    // The cursor changes on entering a title that has a tooltip. Passing on to the second title,
    // which has one too, sends no new request; only the title without text brings -1.
    EXPECT_EQ(vue.curseurs, (std::vector<int32_t>{2}));
    liste.SourisEnfoncee(mbRight, ssRight, 10, 10);
    ASSERT_TRUE(liste.BulleVisible());
    EXPECT_TRUE(vue.fantome.Bulle);
    EXPECT_EQ(vue.fantome.Texte, "bulle A");
    EXPECT_EQ(vue.fantome.CouleurFond, 0xE1FFFF);
    EXPECT_EQ(vue.fantome.X, 0);
    EXPECT_EQ(vue.fantome.Y, 25); // the cell just below
    liste.SourisDeplacee(ssRight, 70, 10);
    EXPECT_EQ(vue.fantome.Texte, "propre");
    // The tooltip lines up with the left edge of its column, not with the mouse: at x 70 it stands
    // at 65.
    EXPECT_EQ(vue.fantome.X, 65);
    liste.SourisDeplacee(ssRight, 140, 10); // no text: hidden
    EXPECT_FALSE(liste.BulleVisible());
    EXPECT_EQ(vue.curseurs, (std::vector<int32_t>{2, -1}));
    EXPECT_EQ(vue.bullesSuspendues, 0);

    liste.SourisEnfoncee(mbRight, ssRight, 10, 10);
    liste.SourisRelachee(mbRight, 0, 10, 10);
    EXPECT_FALSE(liste.BulleVisible());
    EXPECT_FALSE(vue.fantomeVisible);
}

// ==================================================================== scrolling

TEST_F(Liste, ActionsDeDefilement)
{
    liste.ReinitialiserLignes(40, 0, 0);
    // A row of height 0 is hidden. Moving line by line must step over it, so from 2 the next top
    // row is 4, and the way back from 4 leads to 2.
    liste.SetRowHeights(3, 0);
    std::vector<std::string> changements;
    liste.Evenements.OnPreTopLeftChanged = [&](EmetteurListe &, const TListCoord &a, const TListCoord &n) {
        changements.push_back(Cellule(a) + ">" + Cellule(n));
    };
    // Each case starts from the top row left by the one before, so the order matters. Code 3 goes
    // from 2 to 14, because the hidden row takes no height and rows 2 to 13 are in view. Code 2
    // goes back 11 rows, to 3. The largest top row is 40 - 11 + 1 = 30, which also limits position
    // 99. Code 9 changes nothing.
    struct Cas {
        int32_t code, position, haut;
    } cas[] = {{1, 0, 2}, {1, 0, 4},  {0, 0, 2}, {3, 0, 14}, {2, 0, 3},  {7, 0, 30},
               {6, 0, 1}, {4, 6, 6},  {5, 8, 8}, {9, 3, 8},  {4, 99, 30}};
    for (const Cas &c : cas) {
        liste.ActionDefilement(BarreVerticale, c.code, c.position);
        EXPECT_EQ(liste.TopRow(), c.haut) << c.code;
    }
    liste.SetOptions(liste.Options() & ~goThumbTracking);
    // Position 3 would be a valid target, so an unchanged top row shows that the option blocks the
    // movement, not the range check.
    liste.ActionDefilement(BarreVerticale, 5, 3); // track only with goThumbTracking
    EXPECT_EQ(liste.TopRow(), 30);
    // The event carries the old corner and then the new one. The column part is 1 in both, since
    // column 0 is fixed and only the rows have moved.
    EXPECT_EQ(changements.front(), "(1,1)>(1,2)");
}

} // namespace
