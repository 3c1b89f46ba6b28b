// What a teacher's grade entries did to the lists of assessments: carried
// among an entry's changes by identifiers, taken by his waiting entries
// only, and kept in memory by mark and author within its bound. The
// checks that use them are tested with the grade pages, on the demo school
// (pages/KelHttpComposeVarlixNotes_test.cpp).
#include "http/entries/EffetsSaisiesNotes.h"

#include "base/ToutesTables.h"
#include "http/entries/ReferencesSaisies.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t Auteur = 4711, Autre = 4712;

EffetsDevoirs Effets(std::set<uint32_t> crees, std::set<uint32_t> supprimes)
{
    EffetsDevoirs e;
    e.Crees = std::move(crees);
    e.Supprimes = std::move(supprimes);
    return e;
}

// A grade entry of teacher record 3, whom its References name by `auteur`.
TypeEnregistrementRequeteHttp SaisieDe(uint32_t auteur, uint8_t sousGenre = RequeteSaisieNotes)
{
    TypeEnregistrementRequeteHttp r;
    r.Genre = GenreRequeteProfesseur;
    r.SousGenre = sousGenre;
    r.N3 = 3;
    r.References = EncoderReferences({{{FichierProfesseur, 3}, auteur}, {{FichierDevoir, 8}, 90}});
    r.Affiche = EncoderValeursAffichees({{"n8.5", "1200"}});
    return r;
}

TEST(EffetsSaisiesNotes, TheyGoAmongAnEntrysChangesUnderKeysThatNameNoRecord)
{
    ValeursAffichees changements = {{"n8.5", "1200"}, {"!reprise", "1"}};
    AjouterEffetsAuteur(changements, Effets({91, 92}, {90}));
    for (const auto &[cle, valeur] : changements)
        EXPECT_EQ(CleSansEnregistrement(cle), cle != "n8.5") << cle;
    const EffetsDevoirs lus = EffetsAuteur(changements);
    EXPECT_EQ(lus.Crees, (std::set<uint32_t>{91, 92}));
    EXPECT_EQ(lus.Supprimes, (std::set<uint32_t>{90}));
    EXPECT_EQ(changements.at("n8.5"), "1200");
    // Keys of that form that do not read name nothing.
    const ValeursAffichees faux = {{"!cree.", ""}, {"!cree.0", ""}, {"!cree.9x", ""}, {"!supprime.-4", ""},
                                   {"!creer.5", ""}, {"n91.5", ""}};
    EXPECT_TRUE(EffetsAuteur(faux).Vide());
}

// A waiting grade entry of the same author takes them (once); another
// author's, another kind, an entry whose author is not named or whose
// changes do not read, is left as it is.
TEST(EffetsSaisiesNotes, OnlyTheAuthorsWaitingGradeEntriesTakeThem)
{
    const EffetsDevoirs effets = Effets({91}, {90});
    TypeEnregistrementRequeteHttp sienne = SaisieDe(Auteur);
    ASSERT_EQ(AuteurSaisieNotes(sienne), Auteur);
    ASSERT_TRUE(AnnoterSaisieNotes(sienne, Auteur, effets));
    ValeursAffichees changements;
    ASSERT_TRUE(DecoderValeursAffichees(sienne.Affiche, changements));
    EXPECT_EQ(EffetsAuteur(changements).Crees, effets.Crees);
    EXPECT_EQ(EffetsAuteur(changements).Supprimes, effets.Supprimes);
    EXPECT_EQ(changements.at("n8.5"), "1200");
    EXPECT_FALSE(AnnoterSaisieNotes(sienne, Auteur, effets)) << "taken already";

    TypeEnregistrementRequeteHttp sansReferences = SaisieDe(Auteur);
    sansReferences.References.clear();
    TypeEnregistrementRequeteHttp illisible = SaisieDe(Auteur);
    illisible.Affiche = "\x01";
    const struct {
        const char *Quoi;
        TypeEnregistrementRequeteHttp Saisie;
        uint32_t Auteur;
    } cas[] = {
        {"another teacher's entry", SaisieDe(Autre), Auteur},
        {"an appreciation entry", SaisieDe(Auteur, RequeteAppreciationBulletin), Auteur},
        {"an entry whose teacher is not named", sansReferences, Auteur},
        {"changes that do not read", illisible, Auteur},
        {"no author", SaisieDe(0), 0},
    };
    for (const auto &c : cas) {
        TypeEnregistrementRequeteHttp r = c.Saisie;
        EXPECT_FALSE(AnnoterSaisieNotes(r, c.Auteur, effets)) << c.Quoi;
        EXPECT_EQ(r.Affiche, c.Saisie.Affiche) << c.Quoi;
    }
}

// What a page composed at a mark can find: the author's notes after it,
// as far as they are kept; each note is told once to the hook.
TEST(EffetsSaisiesNotes, APageFindsItsAuthorsNotesSinceItsMarkWithinTheBound)
{
    TEffetsSaisiesNotes memoire;
    std::vector<uint32_t> dits;
    memoire.SurEffets = [&dits](uint32_t auteur, const EffetsDevoirs &) { dits.push_back(auteur); };
    const uint64_t page = memoire.Marque();
    memoire.Noter(Auteur, Effets({91}, {}));
    const uint64_t ensuite = memoire.Marque();
    memoire.Noter(Autre, Effets({92}, {}));
    memoire.Noter(Auteur, Effets({}, {90}));
    memoire.Noter(0, Effets({93}, {}));
    memoire.Noter(Auteur, Effets({}, {}));
    EXPECT_EQ(dits, (std::vector<uint32_t>{Auteur, Autre, Auteur})) << "no author or nothing done: no note";
    EXPECT_EQ(memoire.Depuis(Auteur, page).Crees, (std::set<uint32_t>{91}));
    EXPECT_EQ(memoire.Depuis(Auteur, page).Supprimes, (std::set<uint32_t>{90}));
    EXPECT_TRUE(memoire.Depuis(Auteur, ensuite).Crees.empty());
    EXPECT_EQ(memoire.Depuis(Auteur, ensuite).Supprimes, (std::set<uint32_t>{90}));
    EXPECT_TRUE(memoire.Depuis(Auteur, memoire.Marque()).Vide());

    // Past the bound the oldest note is forgotten: a page older than it
    // finds less (its entry is then refused as a page changed).
    for (size_t i = 0; i < NombreMaxEffetsRetenus; ++i)
        memoire.Noter(Autre, Effets({static_cast<uint32_t>(1000 + i)}, {}));
    EXPECT_TRUE(memoire.Depuis(Auteur, page).Crees.empty());
    EXPECT_EQ(memoire.Depuis(Autre, page).Crees.size(), NombreMaxEffetsRetenus);
    const uint64_t avant = memoire.Marque();
    memoire.Vider();
    EXPECT_EQ(memoire.Marque(), avant) << "the mark goes on growing";
    EXPECT_TRUE(memoire.Depuis(Autre, page).Vide());
}

} // namespace
