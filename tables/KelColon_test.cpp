/*
 * Checks the column table in two states: as built from the constant tables, and as left once the
 * tables of a base are created. The table is global and the tests change it, so each test starts
 * from a newly created one. Single rows are read through Ligne, which moves the table's current
 * row and copies it, and whole lists through Lignes, which walks the position index. Flag values
 * read in binary: 0x0F is offered and shown, 0x0D offered but hidden, 0x0C neither, the two upper
 * bits staying set.
 */
#include "tables/KelColon.h"

#include "base/AideTestsReplique.h"
#include "base/KelParametre.h"
#include "foundation/Fichiers.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "tables/KelAutorisationProfesseur.h"
#include "tables/UnitesTables.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace aide_replique;

namespace {

// A decoded copy of one row. It stays valid when a later search moves the current row, so a test
// can hold several at once.
struct Colonne {
    uint8_t Contexte = 0, Indicateurs = 0;
    std::string Court, Long;
    uint32_t Ordre = 0;
    std::vector<int32_t> Largeurs;
};

// The row of a list and key, or a failure.
Colonne Ligne(uint8_t liste, std::string_view cle)
{
    // These defaults are what a failed search returns: ADD_FAILURE marks the test as failed but
    // lets it go on.
    Colonne c;
    if (!ChercherColonne(liste, cle)) {
        ADD_FAILURE() << "no row " << cle << " in list " << int(liste);
        return c;
    }
    // This refers to the table's own row buffer, hence the field by field copy before any other
    // search.
    const DescripteurColonne &d = ColonneCourante();
    c.Contexte = d.Contexte;
    c.Indicateurs = d.Indicateurs;
    c.Court = LireChaineCourte(d.LibelleCourt, 5);
    c.Long = LireChaineCourte(d.LibelleLong, 21);
    c.Ordre = d.Ordre;
    c.Largeurs.assign(d.Largeurs, d.Largeurs + NombreLargeursColonne);
    return c;
}

// Every row, by list.
std::map<uint8_t, std::vector<DescripteurColonne>> Lignes()
{
    // The index sorts by list and then by position, so each vector comes out in position order. A
    // list without rows gets no entry, and at() would throw for it.
    std::map<uint8_t, std::vector<DescripteurColonne>> lignes;
    for (ResultatTable r = AllerAuPremier(TableColonnes, IndexColonneListeOrdre); r.Reussi;
         r = AllerAuSuivant(TableColonnes, IndexColonneListeOrdre))
        lignes[ColonneCourante().NumeroListe].push_back(ColonneCourante());
    return lignes;
}

// The table is rebuilt after each test as well, so that tests outside this fixture do not inherit
// changed flags, positions or widths.
class ColonnesTest : public ::testing::Test {
protected:
    void SetUp() override { CreerTableColonnes(); }
    void TearDown() override { CreerTableColonnes(); }
};

TEST_F(ColonnesTest, AtStartEveryListHoldsTheColumnsOfItsTableWithoutCaptions)
{
    const auto lignes = Lignes();
    // Number of rows and context expected for each list, in list order. The counts add up to 396.
    const std::pair<uint32_t, uint8_t> attendu[NombreListesColonnes] = {
        {5, 0},  {5, 1},  {19, 0}, {19, 1}, {5, 0},  {5, 1},  {14, 0}, {14, 1},
        {68, 0}, {68, 1}, {68, 0}, {33, 1}, {33, 1}, {18, 0}, {18, 1}, {4, 0},
    };
    uint32_t total = 0;
    for (uint8_t liste = 0; liste < NombreListesColonnes; ++liste) {
        const std::vector<DescripteurColonne> &l = lignes.at(liste);
        // An assertion, because the code below reads l[0].
        ASSERT_EQ(l.size(), attendu[liste].first) << "list " << int(liste);
        total += static_cast<uint32_t>(l.size());
        // Row i of the walk must have position i, which rules out both gaps and duplicates within
        // a list.
        for (uint32_t i = 0; i < l.size(); ++i) {
            EXPECT_EQ(l[i].Ordre, i);
            EXPECT_EQ(l[i].Contexte, attendu[liste].second);
            // Byte 0 of a short string is its length, so 0 means an empty caption.
            EXPECT_EQ(l[i].LibelleCourt[0], 0);
            EXPECT_EQ(l[i].LibelleLong[0], 0);
        }
        EXPECT_EQ(std::vector<int32_t>(l[0].Largeurs, l[0].Largeurs + 10),
                  (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 16}))
            << "the placeholder of list " << int(liste);
    }
    // The loop looks only at lists 0 to 15; comparing with the full record count reveals rows
    // filed under any other list number.
    EXPECT_EQ(total, NombreEnregistrements(TableColonnes));

    // Pupils: the counts are never offered in lists 8 and 10; list 10 shows
    // only the name, first name, birth and class.
    for (const DescripteurColonne &c : lignes.at(ListeEleves))
        EXPECT_EQ(c.Indicateurs, c.Ordre == 1 || c.Ordre == 2 ? 0 : 0x0F) << c.Cle + 1;
    // List 9 has as many rows as list 8 but no exceptions: its absence and lateness counts are
    // offered and shown too.
    for (const DescripteurColonne &c : lignes.at(ListeElevesContexte1))
        EXPECT_EQ(c.Indicateurs, 0x0F);
    // Comparing whole sets catches an extra visible column as well as a missing one.
    std::set<std::string> montrees;
    for (const DescripteurColonne &c : lignes.at(ListeElevesReduite))
        if (c.Indicateurs & IndicateurVisible)
            montrees.insert(LireChaineCourte(c.Cle, 30));
    EXPECT_EQ(montrees, (std::set<std::string>{"ColEleveNom", "ColElevePrenom", "ColEleveNaissance",
                                               "ColEleveClasse"}));
    // The whole byte is 0 here, upper bits included, unlike a withdrawn column, which keeps 0x0C.
    EXPECT_EQ(Ligne(ListeElevesReduite, "ColEleveNAbsence").Indicateurs, 0);

    EXPECT_EQ(Ligne(ListeEleves, "ColEleveNom").Largeurs,
              (std::vector<int32_t>{95, 105, 105, 120, 160, 200, 220, 220, 220, 100}));
    EXPECT_EQ(Ligne(ListeEleves, "ColEleveOption3").Largeurs,
              (std::vector<int32_t>{50, 46, 60, 150, 160, 160, 180, 180, 180, 100}));
    // The same column in lists 11 and 12 has its own key prefix and differs only in the tenth
    // width, 200 against 100.
    EXPECT_EQ(Ligne(ListeElevesClasse, "ColCEleveSexe").Largeurs,
              (std::vector<int32_t>{20, 20, 20, 20, 20, 30, 40, 40, 40, 200}));
    EXPECT_EQ(Ligne(ListeElevesGroupe, "ColGEleveSexe").Largeurs,
              (std::vector<int32_t>{20, 20, 20, 20, 20, 30, 40, 40, 40, 100}));
    EXPECT_EQ(Ligne(ListeClassesContexte1, "ColClasseProfPrincipal2").Largeurs,
              (std::vector<int32_t>{40, 42, 42, 50, 50, 60, 70, 70, 70, 70}));
    EXPECT_EQ(Ligne(ListeElevesClasse, "ColCEleveDateSortieClasse").Ordre, 30u);
}

// What creating the tables of a base does: captions, withdrawn columns,
// default visibility, order and widths.
TEST_F(ColonnesTest, CreatingTheTablesOfABaseBringsTheColumnsUpToDate)
{
    // Must come before the base is built: it installs the hook through which the creation of the
    // tables reaches the columns.
    InscrireUnitesTables();
    RepliqueDeTest base;
    const Colonne nom = Ligne(ListeEleves, "ColEleveNom");
    EXPECT_EQ(nom.Court, Traduire("KelConstNom").substr(0, 5));
    EXPECT_EQ(nom.Long, Traduire("KelConstNom"));
    // Without this check, the two comparisons above would also pass with an empty translation.
    EXPECT_FALSE(nom.Long.empty());
    EXPECT_EQ(nom.Indicateurs, 0x0F);
    EXPECT_EQ(nom.Ordre, 3u);
    // Resetting the default visibility must not bring back the counts that were built with flags
    // 0.
    EXPECT_EQ(Ligne(ListeEleves, "ColEleveNAbsence").Indicateurs, 0);
    EXPECT_EQ(Ligne(ListeEleves, "ColEleveLieu").Indicateurs, 0x0D) << "offered, not shown";
    EXPECT_EQ(Ligne(ListeEleves, "ColEleveResp1Nom").Indicateurs, 0x0C) << "withdrawn";
    // Withdrawal goes by list and key together: this column stays offered in list 8 and is
    // withdrawn from list 9.
    EXPECT_EQ(Ligne(ListeEleves, "ColEleveJeuCoeff").Indicateurs, 0x0D);
    EXPECT_EQ(Ligne(ListeElevesContexte1, "ColEleveJeuCoeff").Indicateurs, 0x0C);
    // List 10 is never reset, so this 0x0D dates from the building of the table; the next column
    // has lost its offered bit as well, through the withdrawals.
    EXPECT_EQ(Ligne(ListeElevesReduite, "ColEleveLieu").Indicateurs, 0x0D);
    EXPECT_EQ(Ligne(ListeElevesReduite, "ColEleveMajeur").Indicateurs, 0x0C);
    EXPECT_EQ(Ligne(ListeElevesReduite, "ColEleveNom").Indicateurs, 0x0F);
    EXPECT_EQ(Ligne(ListeClassesContexte1, "ColClasseTauxAbs").Indicateurs, 0x0C);
    EXPECT_EQ(Ligne(ListeClasses, "ColClasseTauxAbs").Indicateurs, 0x0F);
    EXPECT_EQ(Ligne(ListeResponsables, "ColResponsableSituation").Indicateurs, 0x0D);
    EXPECT_EQ(Ligne(ListeResponsables, "ColResponsableCivilite").Indicateurs, 0x0F);
    EXPECT_EQ(Ligne(ListeElevesGroupe, "ColGElevePrenom").Indicateurs, 0x0F);
    EXPECT_EQ(Ligne(ListeElevesGroupe, "ColGEleveClasse").Indicateurs, 0x0D);

    // The captions follow the position: column 18 of the group's pupils
    // is the entry date in the group, and it is shown.
    const Colonne entree = Ligne(ListeElevesGroupe, "ColGEleveOptions");
    EXPECT_EQ(entree.Court, Traduire("KelColonDateEntreeCourt").substr(0, 5));
    EXPECT_EQ(entree.Long, Traduire("KelColonEntreeGroupe").substr(0, 21));
    EXPECT_EQ(entree.Indicateurs, 0x0F);
    EXPECT_EQ(Ligne(ListeElevesClasse, "ColCEleveOptions").Long, Traduire("KelColonEntreeClasse").substr(0, 21));

    // Every column but the placeholders and two class counts has captions
    // in the translation file delivered with the program.
    for (const auto &[liste, colonnes] : Lignes())
        for (const DescripteurColonne &c : colonnes) {
            const std::string cle = LireChaineCourte(c.Cle, 30);
            // Used as an equivalence below: a caption missing elsewhere fails, and so does one
            // that appears on these exceptions.
            const bool sans = cle.ends_with("Bidon") || cle == "ColClasseTauxAbs" || cle == "ColClasseNbrRet";
            EXPECT_EQ(c.LibelleCourt[0] == 0, sans) << cle;
            EXPECT_EQ(c.LibelleLong[0] == 0, sans) << cle;
        }

    // Changes last until the next creation, which puts the defaults back
    // (but in list 10, which keeps what creation and the withdrawals gave).
    ModifierIndicateurColonne(ListeEleves, "ColEleveLieu", true, IndicateurVisible);
    ModifierIndicateurColonne(ListeElevesReduite, "ColEleveLieu", true, IndicateurVisible);
    // The search must succeed first, since the next lines write into the buffer of the current
    // row.
    ASSERT_TRUE(ChercherColonne(ListeEleves, "ColEleveSexe"));
    ColonneCourante().Ordre = 40;
    ColonneCourante().Largeurs[0] = 1;
    // Stores the edited buffer in the table; the position is part of index 2, so the row also
    // moves there.
    ModifierEnregistrement(TableColonnes);
    EXPECT_EQ(Ligne(ListeEleves, "ColEleveLieu").Indicateurs, 0x0F);
    base.Reinitialiser();
    EXPECT_EQ(Ligne(ListeEleves, "ColEleveLieu").Indicateurs, 0x0D);
    // The reset skips list 10, so the visible bit set above survives: 0x0D with 0x02 gives 0x0F.
    // The same change in list 8 is undone.
    EXPECT_EQ(Ligne(ListeElevesReduite, "ColEleveLieu").Indicateurs, 0x0F);
    EXPECT_EQ(Ligne(ListeEleves, "ColEleveSexe").Ordre, 6u);
    EXPECT_EQ(Ligne(ListeEleves, "ColEleveSexe").Largeurs[0], 20);

    // Not while the loaded-bases set says another base leads the columns.
    CrochetsToutesTables.BaseMeneColonnes = [] { return false; };
    // Raises the flags from 0x0D to 0x0F; a rebuild would bring back 0x0D, so finding 0x0F
    // afterwards proves it was skipped.
    ModifierIndicateurColonne(ListeEleves, "ColEleveLieu", true, IndicateurVisible);
    base.Reinitialiser();
    EXPECT_EQ(Ligne(ListeEleves, "ColEleveLieu").Indicateurs, 0x0F);
    // The hook is global: left in place, it would stop the rebuild in later tests.
    CrochetsToutesTables.BaseMeneColonnes = nullptr;
}

TEST_F(ColonnesTest, CaptionsAreCutAndAMissingKeyGivesNone)
{
    {
        RepertoireTemporaire repertoire(true);
        // After the heading line, keys and texts alternate, one per line. The text is UTF-8 here,
        // while the captions are checked as single-byte characters.
        ASSERT_TRUE(EcrireFichierSur(repertoire / "KELT70FR", "KELT70FR\nKelConstNom\nNom de famille de l'\xC3\xA9l\xC3\xA8ve\n"
                                                              "KelColonPrenCourt\nPr\xC3\xA9nom\n"));
        ASSERT_TRUE(ChargerTraductions(true, false));
        TraduireLibellesColonnes();
    }
    // Loads translations again for the tests that follow. The rows keep the captions copied above,
    // because TraduireLibellesColonnes is not called again.
    ChargerTraductions(true, false);
    const Colonne nom = Ligne(ListeEleves, "ColEleveNom");
    EXPECT_EQ(nom.Court, "Nom d");
    // The accented letter is the 21st character, so the cut falls after conversion; counting UTF-8
    // bytes would have split it.
    EXPECT_EQ(nom.Long, "Nom de famille de l'\xE9");
    EXPECT_EQ(Ligne(ListeEleves, "ColElevePrenom").Court, "Pr\xE9no");
    EXPECT_EQ(Ligne(ListeEleves, "ColElevePrenom").Long, "") << "KelColonPrenomCourt is missing";
    EXPECT_EQ(Ligne(ListeEleves, "ColEleveNaissance").Court, "");
}

TEST_F(ColonnesTest, AFlagChangeFindsTheRowWhateverTheCaseOfItsKey)
{
    // Clearing both display bits takes 0x0F to 0x0C; setting only the offered bit afterwards gives
    // 0x0D, and the column stays hidden.
    ModifierIndicateurColonne(ListeClassesContexte1, "colclassefiliere", false, IndicateursAffichage);
    EXPECT_EQ(Ligne(ListeClassesContexte1, "ColClasseFiliere").Indicateurs, 0x0C);
    ModifierIndicateurColonne(ListeClassesContexte1, "COLCLASSEFILIERE", true, IndicateurDisponible);
    EXPECT_EQ(Ligne(ListeClassesContexte1, "ColClasseFiliere").Indicateurs, 0x0D);

    // A list or a key that does not exist changes nothing.
    const auto avant = Lignes();
    // 16 is the first number past the last list.
    ModifierIndicateurColonne(NombreListesColonnes, "ColClasseFiliere", false, 0xFF);
    ModifierIndicateurColonne(ListeClasses, "ColClasseFiliereX", false, 0xFF);
    // Longer than a key can be: it is cut to 30 characters and still matches no row.
    ModifierIndicateurColonne(ListeClasses, std::string(40, 'C'), false, 0xFF);
    // The 16 letters and 20 spaces are cut to 30 characters, leaving 14 spaces, which count in the
    // comparison.
    EXPECT_FALSE(ChercherColonne(ListeClasses, "ColClasseFiliere" + std::string(20, ' ')));
    const auto apres = Lignes();
    ASSERT_EQ(avant.size(), apres.size());
    for (const auto &[liste, colonnes] : avant)
        for (size_t i = 0; i < colonnes.size(); ++i)
            EXPECT_EQ(colonnes[i].Indicateurs, apres.at(liste)[i].Indicateurs);
}

// The stream column of the classes list (list 7) follows the option after
// its command, through the hook the unit installs.
TEST_F(ColonnesTest, TheStreamColumnFollowsTheOptionOfStreams)
{
    // Both hooks are emptied first, so the assertions below prove that this registration fills
    // them and not an earlier test.
    CrochetsParametres.ActiviteFiliereModifiee = nullptr;
    CrochetsToutesTables.ReconstruireColonnesListes = nullptr;
    InscrireUnitesTables();
    ASSERT_TRUE(CrochetsParametres.ActiviteFiliereModifiee);
    ASSERT_TRUE(CrochetsToutesTables.ReconstruireColonnesListes);

    // The option and the acting teacher are globals, saved here and put back at the end.
    const uint8_t option = OptionsBase.ActiviteFiliere;
    const uint32_t professeur = ProfesseurCourant;
    // The connected user decides, not the acting teacher (a teacher of
    // record number 1 keeps the column).
    ProfesseurCourant = 1;
    struct Cas {
        uint8_t Option;
        uint32_t Utilisateur;
        uint8_t Attendu;
    } cas[] = {{1, 0, 0x0F}, {0, 0, 0x0C}, {1, 1, 0x0C}, {2, 7, 0x0F}};
    // The order matters: the second and third cases leave the column withdrawn, so the last one
    // shows that both bits come back, from 0x0C to 0x0F, and that option 2 counts as in use.
    for (const Cas &c : cas) {
        OptionsBase.ActiviteFiliere = c.Option;
        // Sets the connected user for this pass only; the guard ends with each turn of the loop.
        GardeUtilisateurConnecte utilisateur(c.Utilisateur);
        CrochetsParametres.ActiviteFiliereModifiee();
        EXPECT_EQ(Ligne(ListeClassesContexte1, "ColClasseFiliere").Indicateurs, c.Attendu)
            << int(c.Option) << " " << c.Utilisateur;
        EXPECT_EQ(Ligne(ListeClasses, "ColClasseFiliere").Indicateurs, 0x0F) << "list 6 is not concerned";
    }
    OptionsBase.ActiviteFiliere = option;
    ProfesseurCourant = professeur;
}

} // namespace
