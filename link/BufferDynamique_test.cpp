#include "link/BufferDynamique.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string LireTexte(TBufferDynamique &b, size_t n)
{
    std::string s(n, '\0');
    return b.Lire(s.data(), n) ? s : std::string("<rien>");
}

TEST(BufferDynamique, LectureATraversLesMorceauxEtMarque)
{
    TBufferDynamique b;
    b.Ajouter("abc", 3);
    b.Ajouter("", 0); // nothing appended
    b.Ajouter("defg", 4);
    EXPECT_EQ(b.NombreMorceaux(), 2u);
    EXPECT_EQ(b.Disponible(), 7u);

    b.Marquer();
    EXPECT_EQ(LireTexte(b, 3), "abc"); // exactly the first chunk: the head moves on
    EXPECT_EQ(LireTexte(b, 5), "<rien>"); // more than available: nothing consumed
    EXPECT_EQ(b.Disponible(), 4u);
    b.Restaurer();
    EXPECT_EQ(b.Disponible(), 7u);
    EXPECT_EQ(LireTexte(b, 5), "abcde");

    // Validation frees the chunks read to their end, only those.
    b.Marquer();
    EXPECT_EQ(LireTexte(b, 1), "f");
    b.Valider();
    EXPECT_EQ(b.NombreMorceaux(), 1u);
    EXPECT_EQ(b.Disponible(), 1u);
    b.Restaurer(); // no mark any more: nothing moves
    EXPECT_EQ(LireTexte(b, 1), "g");
    b.Valider();
    EXPECT_EQ(b.NombreMorceaux(), 0u);

    b.Ajouter("xy", 2);
    b.Marquer();
    EXPECT_EQ(LireTexte(b, 1), "x");
    b.Vider();
    EXPECT_EQ(b.Disponible(), 0u);
    EXPECT_EQ(b.NombreMorceaux(), 0u);
    b.Ajouter("z", 1);
    EXPECT_EQ(LireTexte(b, 1), "z");
}

TEST(BufferDynamique, AjoutDepuisUneSourceQuiLivreMoinsQueAnnonce)
{
    TBufferDynamique b;
    auto deuxOctets = [](void *d, size_t) -> int64_t {
        static_cast<char *>(d)[0] = 'o';
        static_cast<char *>(d)[1] = 'k';
        return 2;
    };
    b.AjouterDepuisSource(10, deuxOctets);
    EXPECT_EQ(b.Disponible(), 2u);
    b.AjouterDepuisSource(0, deuxOctets);                            // nothing waits
    b.AjouterDepuisSource(5, [](void *, size_t) -> int64_t { return -1; }); // read error
    EXPECT_EQ(b.Disponible(), 2u);
    EXPECT_EQ(b.NombreMorceaux(), 1u);
    EXPECT_EQ(LireTexte(b, 2), "ok");
}

} // namespace
