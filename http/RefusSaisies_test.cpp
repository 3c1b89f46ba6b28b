// The refusals kept for the authors of entries: a teacher's by his record,
// a parent's account change by its login and account, a pupil's wishes by
// the pupil; told once, on the next page that can show them, as text.
#include "http/RefusSaisies.h"

#include <gtest/gtest.h>

namespace {

TypeEnregistrementRequeteHttp Entree(uint8_t genre, uint8_t sousGenre)
{
    TypeEnregistrementRequeteHttp r;
    r.Genre = genre;
    r.SousGenre = sousGenre;
    return r;
}

TEST(RefusSaisies, EachAuthorIsToldHisOwnOnceAndUsageRecordsToNoOne)
{
    TRefusSaisies refus;
    const TDateTime quand = 46006.5; // 15/12/2025 12:00
    TypeEnregistrementRequeteHttp notes = Entree(GenreRequeteProfesseur, RequeteSaisieNotes);
    notes.N3 = 12;
    refus.Retenir(notes, "La note de X a \xE9t\xE9 modifi\xE9" "e par ailleurs", quand);
    TypeEnregistrementRequeteHttp motDePasse = Entree(GenreRequeteParent, RequeteMotDePasseParent);
    motDePasse.T14 = "MDUPONT";
    motDePasse.T10 = "compte1";
    motDePasse.T11 = "SECRET";
    refus.Retenir(motDePasse, "parent introuvable", quand);
    TypeEnregistrementRequeteHttp voeux = Entree(GenreRequeteParent, RequeteSaisieOrientations);
    voeux.N3 = 4711;
    refus.Retenir(voeux, "rang 2 refus\xE9", quand);
    TypeEnregistrementRequeteHttp connexion = Entree(GenreRequeteProfesseur, RequeteConnexionProfesseur);
    connexion.N1 = connexion.N3 = 12;
    refus.Retenir(connexion, "professeur introuvable", quand);
    refus.Retenir(Entree(GenreRequeteParent, RequeteVisiteParent), "page inconnue", quand);
    EXPECT_EQ(refus.Nombre(), 3u);

    EXPECT_TRUE(refus.PrendreProfesseur(13).empty());
    const std::vector<std::string> professeur = refus.PrendreProfesseur(12);
    ASSERT_EQ(professeur.size(), 1u);
    EXPECT_EQ(professeur[0].rfind("La saisie des notes (15/12/2025", 0), 0u) << professeur[0];
    EXPECT_NE(professeur[0].find("n'a pas \xE9t\xE9 enregistr\xE9" "e : La note de X"), std::string::npos);
    EXPECT_TRUE(refus.PrendreProfesseur(12).empty()) << "told once";

    // Another account of the same login, or another pupil, is not told.
    EXPECT_TRUE(refus.PrendreParent("MDUPONT", "compte2", 4712).empty());
    const std::vector<std::string> parent = refus.PrendreParent("MDUPONT", "compte1", 4711);
    ASSERT_EQ(parent.size(), 2u);
    EXPECT_EQ(parent[0].rfind("Le changement de mot de passe", 0), 0u) << parent[0];
    EXPECT_EQ(parent[0].find("SECRET"), std::string::npos);
    EXPECT_EQ(parent[1].rfind("La saisie des voeux d'orientation", 0), 0u) << parent[1];
    EXPECT_EQ(refus.Nombre(), 0u);
}

TEST(RefusSaisies, TheNoticeIsTextBeforeTheEndOfTheBody)
{
    std::string page = "<html><body><p>feuille</p></body></html>";
    EXPECT_FALSE(InsererAvisRefusSaisies(page, {}));
    ASSERT_TRUE(InsererAvisRefusSaisies(page, {"<script>alert(1)</script> & co"}));
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; co"), std::string::npos) << page;
    EXPECT_LT(page.find("role=\"alert\""), page.find("</body>"));
    std::string cadre = "<frameset></frameset>";
    EXPECT_FALSE(InsererAvisRefusSaisies(cadre, {"texte"})) << "a page without body keeps them";
}

} // namespace
