/*
 * Checks name lookup on known codes and on several kinds of unknown code, then follows the trace
 * stack's depth and capacity through pushes, pops and an exception. The stack is shared by the
 * process, so the second test starts by requiring it empty and leaves it empty.
 */
#include "foundation/Commandes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(Commandes, NomCommande)
{
    const struct {
        CodeCommande code;
        const char *nom;
    } cas[] = {
        {0x80000000, "CM_CREER_STRUCTURES_PAR_DEFAUT"}, // the first
        {0x80130100, "CM_CREER_CLASSE"},
        {0x801B0000, "CST_MODULE_RELATION_PROF_METAMATIERE"},
        {0x802D0201, "CM_MODIFIER_ORDRE_REGROUPEMENT_SERVICE"}, // three names serve two codes
        {0x802D0202, "CM_MODIFIER_ORDRE_REGROUPEMENT_SERVICE"},
        {0x80840218, "CM_MODIFIER_LETTRE_TYPE_PUNITIONS_DU_TABLEAU"},
        {0x80840219, "CM_MODIFIER_LETTRE_TYPE_PUNITIONS_DU_TABLEAU"},
        {0x8087020F, "CM_MODIFIER_LETTRE_TYPE_SANCTIONS_DU_TABLEAU"},
        {0x80870210, "CM_MODIFIER_LETTRE_TYPE_SANCTIONS_DU_TABLEAU"},
        {0x80870208, "CM_MODIFIER_NUMER0_DUREE_SANCTION"}, // spelt with a zero
        {0x80060006, "CM_MODIFIER_BREVETMOYENNE"},
        {0x808B0500, "CM_INFORMER_MODIFICATION_PUBLICATION_AUTRE_SITE"}, // the last
        {0x80170203, "Traitement inconnu"}, // used by the program, never named
        {0x80060005, "Traitement inconnu"}, // a gap in a module
        {0x80080000, "Traitement inconnu"}, // a module without commands
        {0x00130100, "Traitement inconnu"}, // without the top byte
        {0x808B0600, "Traitement inconnu"},
        {0xFFFFFFFF, "Traitement inconnu"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(NomCommande(c.code), c.nom) << std::hex << c.code;

    // Checked while compiling, which also proves that the constants and the code helpers are
    // usable in constant expressions.
    static_assert(CM_MODIFIER_ORDRE_REGROUPEMENT_SERVICE_BIS == 0x802D0202);
    static_assert(CM_MODIFIER_LETTRE_TYPE_PUNITIONS_DU_TABLEAU_BIS == 0x80840219);
    static_assert(CM_MODIFIER_LETTRE_TYPE_SANCTIONS_DU_TABLEAU_BIS == 0x80870210);
    static_assert(CodeDeCommande(0x13, 0x0100) == CM_CREER_CLASSE);
    // 0x80130100 shifted right by 16 is 0x8013, cut to one byte 0x13; its low 16 bits are 0x0100.
    static_assert(ModuleCommande(CM_CREER_CLASSE) == 0x13 && OperationCommande(CM_CREER_CLASSE) == 0x0100);
}

TEST(Commandes, PileDeTrace)
{
    // Fatal if it fails, because the depths expected below all count from zero.
    ASSERT_EQ(PileTraceCommandes().Profondeur, 0u);
    DepilerCommande(); // nothing to pop
    EXPECT_EQ(PileTraceCommandes().Capacite, 0u);

    for (uint32_t i = 1; i <= 5; ++i)
        EXPECT_EQ(EmpilerNomTrace("N" + std::to_string(i)), i);
    EXPECT_EQ(PileTraceCommandes().Capacite, 5u);
    // The sixth push finds depth and capacity both at 5 and grows the stack to 10.
    EmpilerCommande(CM_CREER_CLASSE);
    TypePileTraceCommandes pile = PileTraceCommandes();
    EXPECT_EQ(pile.Profondeur, 6u);
    EXPECT_EQ(pile.Capacite, 10u);
    EXPECT_EQ(pile.Entrees[5], "CM_CREER_CLASSE");

    DepilerCommande();
    EXPECT_EQ(PileTraceCommandes().Capacite, 5u); // 5 entries spare
    // Capacity stays at 5 until the last of these pops, when five entries are spare again and it
    // drops to 0.
    for (int i = 0; i < 5; ++i)
        DepilerCommande();
    // The earlier copy still shows depth 6, so a new one is taken.
    pile = PileTraceCommandes();
    EXPECT_EQ(pile.Profondeur, 0u);
    EXPECT_EQ(pile.Capacite, 0u);

    EmpilerNomTrace(std::string(100, 'x'));
    EXPECT_EQ(PileTraceCommandes().Entrees[0], std::string(80, 'x'));
    DepilerCommande();

    // The guard pops on every way out, innermost last.
    try {
        GardeTraceCommande externe(CM_CREER_CLASSE);
        // A code without a name still pushes an entry, which keeps pushes and pops in balance.
        GardeTraceCommande interne(0x80170203);
        pile = PileTraceCommandes();
        // Fatal, because the next line reads entry 1.
        ASSERT_EQ(pile.Profondeur, 2u);
        EXPECT_EQ(pile.Entrees[1], "Traitement inconnu");
        // Unwinding destroys the inner guard, then the outer one, before the handler runs.
        throw std::runtime_error("refused");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(PileTraceCommandes().Profondeur, 0u);
}

} // namespace
