// The refusals kept for the authors of entries: a teacher's by his record,
// a parent's account change by its login and account, a pupil's wishes by
// the pupil; told once, on the next page that can show them, as text.
#include "http/RefusSaisies.h"

#include <gtest/gtest.h>

#include <map>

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

// Each refusal goes to the disk before it is kept, and off it once told or
// pushed out; read back at start, those older than the bound are
// forgotten (and taken off), the others told as if no stop came between.
TEST(RefusSaisies, RefusalsAreOnDiskUntilToldAndThoseReadBackOlderThanTheBoundAreForgotten)
{
    const TDateTime quand = 46006.5;
    std::map<uint64_t, RefusRetenu> disque;
    uint64_t prochain = 0;
    TRefusSaisies refus;
    refus.Conserver = [&](const RefusRetenu &r) {
        disque[++prochain] = r;
        return prochain;
    };
    refus.Retirer = [&](uint64_t n) { EXPECT_EQ(disque.erase(n), 1u) << n; };
    TypeEnregistrementRequeteHttp notes = Entree(GenreRequeteProfesseur, RequeteSaisieNotes);
    notes.N3 = 12;
    for (size_t i = 0; i < NombreMaxRefusParAuteur + 2; ++i)
        refus.Retenir(notes, "refus " + std::to_string(i), quand);
    EXPECT_EQ(disque.size(), NombreMaxRefusParAuteur) << "the two oldest pushed out, on disk too";
    ASSERT_EQ(disque.count(3), 1u);
    EXPECT_NE(disque[3].Texte.find("refus 2"), std::string::npos);
    EXPECT_EQ(disque[3].Auteur, AuteurSaisie(notes));
    EXPECT_EQ(disque[3].Quand, quand);

    // A stop: what is on disk is read back by a new store.
    std::vector<RefusRetenu> relus;
    for (const auto &[numero, r] : disque) {
        relus.push_back(r);
        relus.back().Numero = numero;
    }
    relus.front().Quand = quand - DureeMaxRefusJours - 1;
    TRefusSaisies apres;
    apres.Conserver = refus.Conserver;
    apres.Retirer = refus.Retirer;
    EXPECT_EQ(apres.Reprendre(relus, quand + 1), 1u);
    EXPECT_EQ(disque.size(), NombreMaxRefusParAuteur - 1) << "the one too old is taken off";
    EXPECT_EQ(prochain, NombreMaxRefusParAuteur + 2) << "read back, not written again";
    const std::vector<std::string> textes = apres.PrendreProfesseur(12);
    ASSERT_EQ(textes.size(), NombreMaxRefusParAuteur - 1);
    EXPECT_NE(textes.front().find("refus 3"), std::string::npos) << textes.front();
    EXPECT_TRUE(disque.empty()) << "told: off the disk";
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
