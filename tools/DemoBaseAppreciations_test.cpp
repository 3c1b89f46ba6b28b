// The demo school's appreciations, stock comments and orientation comments.
#include "tools/DemoBase.h"

#include "base/KelClasse.h"
#include "base/KelPeriode.h"
#include "base/KelRelationClasseEleve.h"
#include "tables/KelAppreciation.h"
#include "tables/KelAppreciationGenerique.h"
#include "tables/KelCommentaireOrientation.h"
#include "tables/KelEleve.h"
#include "tables/KelFamilleGenerique.h"

#include <gtest/gtest.h>

namespace {

// Builds a base of 60 pupils and compares totals with what the appreciation step should write.
// Stock comments are checked by fixed counts; pupil texts are checked against the number of pupils
// with a class in the first term, counted here by the same class lookup the builder uses.
TEST(BaseDemoAppreciations, FirstTermStockCommentsAndLastYearOrientation)
{
    OptionsBaseDemo options;
    options.Eleves = 60;
    ConstruireBaseDemo(options);
    EXPECT_EQ(TableFamilleGenerique::Nombre(), 6u) << "three shared, one for each of three teachers";
    uint32_t partagees = 0;
    TableFamilleGenerique::Parcourir([&] {
        partagees += TableFamilleGenerique::Courant().Professeur == 0 ? 1 : 0;
        return false;
    });
    EXPECT_EQ(partagees, 3u);
    // Eight shared comments plus two for each of three teachers, 14 in all.
    EXPECT_EQ(TableAppreciationGenerique::Nombre(), 8u + 3 * 2);

    // Every pupil with a class in the first term has a general appreciation;
    // each service appreciation comes with its sign; orientation comments
    // go to the last year only.
    BornesDePeriode t1;
    BornesPeriode(1, t1);
    uint32_t avecClasse = 0, derniereAnnee = 0;
    for (uint32_t eleve : TableEleve::Numeros()) {
        const uint32_t classe = ClasseDeLEleveNumero(eleve, t1.Debut, t1.Fin);
        if (classe == 0)
            continue;
        ++avecClasse;
        EXPECT_TRUE(ChercherAppreciationGenerale(eleve, 0, classe, 1)) << eleve;
        ASSERT_TRUE(TableClasse::AllerA(classe));
        // Byte 1 of the name is its first character, after the length byte.
        derniereAnnee += TableClasse::Courant().Nom[1] == '3' ? 1 : 0;
    }
    EXPECT_GT(avecClasse, 0u);
    EXPECT_GT(derniereAnnee, 0u);
    // Equal totals mean that no comment was added beyond one per last-year pupil.
    EXPECT_EQ(TableCommentaireOrientation::Nombre(), derniereAnnee);
    uint32_t textes = 0, signes = 0, generales = 0;
    TableAppreciation::Parcourir([&] {
        const EnregistrementAppreciation &a = TableAppreciation::Courant();
        // Kind 0 keeps out the other general texts, such as the council's attendance slot.
        generales += a.Service == 0 && a.Genre == 0 ? 1 : 0;
        textes += a.Service != 0 && a.Genre == 0 ? 1 : 0;
        // A sign counts only if it reads back as a real evolution.
        signes += a.Genre == GenreAppreciationEvolution && SigneAppreciation(a) != EvolutionAucune ? 1 : 0;
        return false;
    });
    EXPECT_EQ(generales, avecClasse);
    EXPECT_EQ(signes, textes);
}

} // namespace
