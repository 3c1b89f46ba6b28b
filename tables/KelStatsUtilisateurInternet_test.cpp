// Web statistics: connections of parents and accesses to pages.
#include "tables/KelStatsUtilisateurInternet.h"

#include "tables/AideTestsReferences.h"
#include "tables/KelStatsPageInternet.h"

#include <gtest/gtest.h>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;
using aide_tables::GardeLiaison;
using aide_tables::LiaisonFactice;

namespace {

// These slots repeat the counters named in the two descriptors and must change with them.
constexpr int32_t CompteurUtilisateurs = 108;
constexpr int32_t CompteurPages = 109;

// Parents records (628 bytes): the identifier alone.
std::string Responsable(uint32_t identifiant)
{
    EcrivainOctets d(628);
    d.U32A(0, identifiant);
    return d.Prendre();
}

TEST(StatsOctetsTest, UsersAndPagesReadAndWriteBackByteForByte)
{
    BaseReferences base;
    // With two parents records loaded, identifier 31 is record 2, so a reference left untranslated
    // would show.
    Charger(FichierResponsable, {Responsable(30), Responsable(31)});
    // Users (64 bytes): identifier 0, kind 4, parents record 8, parent 12, days 16 (12 words).
    EcrivainOctets u(64);
    u.U32A(0, 5);
    u.U8A(4, 3);
    u.U32A(8, 31);
    u.U32A(12, 2);
    // Each month gets a pattern of its own among its neighbours: month 0 has 0x01000001 and month
    // 11, shifted by 11 % 8 = 3, has 0x08000008. The shift never exceeds 7, so no bit is lost.
    for (uint32_t m = 0; m < 12; ++m)
        u.U32A(16 + 4 * m, 0x01000001u << (m % 8));
    VerifierBlocRelu(FichierStatsUtilisateurInternet, BlocDeTable(FichierStatsUtilisateurInternet, {u.Prendre()}), [] {
        ASSERT_TRUE(TableStatsUtilisateurInternet::ChercherParIdentifiant(5));
        const EnregistrementStatsUtilisateurInternet &s = TableStatsUtilisateurInternet::Courant();
        EXPECT_EQ(s.GenreUtilisateur, 3);
        EXPECT_EQ(s.Utilisateur, 2u);
        EXPECT_EQ(s.NumeroUtilisateur, 2u);
        EXPECT_EQ(s.Connexion[0], 0x01000001u);
        EXPECT_EQ(s.Connexion[11], 0x01000001u << 3);
    });
    // Pages (32 bytes): identifier 0, page 4, user 5, date 8, accesses 16, views 20, time 24 (8 bytes).
    EcrivainOctets p(32);
    p.U32A(0, 6);
    p.U8A(4, 9);
    p.U8A(5, 2);
    p.F64A(8, 46000);
    p.U32A(16, 17);
    p.U32A(20, 18);
    // Eight different bytes reveal any change of order in this field, which is carried as it
    // stands.
    p.OctetsA(24, "\x01\x02\x03\x04\x05\x06\x07\x08");
    VerifierBlocRelu(FichierStatsPageInternet, BlocDeTable(FichierStatsPageInternet, {p.Prendre()}), [] {
        ASSERT_TRUE(TableStatsPageInternet::ChercherParIdentifiant(6));
        const EnregistrementStatsPageInternet &s = TableStatsPageInternet::Courant();
        EXPECT_EQ(s.Page, 9);
        EXPECT_EQ(s.Utilisateur, 2);
        EXPECT_EQ(s.Date, 46000);
        EXPECT_EQ(s.NombreDAcces, 17u);
        EXPECT_EQ(s.NombreDeVisualisation, 18u);
        EXPECT_EQ(s.TempsSurPage[7], 8);
    });
}

class StatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Commands run locally unless a test turns the server on.
        liaison_.ViaServeur = false;
        Charger(FichierResponsable, {Responsable(30), Responsable(31)});
    }
    BaseReferences base_;
    LiaisonFactice liaison_;
    // The guard points to the link, so it is declared after it: members are built in order and
    // destroyed in reverse, which ends the guard first.
    GardeLiaison garde_{&liaison_};
};

TEST_F(StatsTest, AParentsConnectionsMarkTheirDaysOnce)
{
    // The added 0.4 is a time of day. Adding 0.2 more gives 0.6, still 3 March, while adding 1
    // gives 4 March.
    const TDateTime troisMars = EncoderDate(2026, 3, 3) + 0.4;
    ASSERT_TRUE(EnregistrerConnexionUtilisateur(UtilisateurInternetParent, 2, 2, troisMars));
    ASSERT_EQ(TableStatsUtilisateurInternet::Nombre(), 1u);
    EXPECT_EQ(TableStatsUtilisateurInternet::Courant().Identifiant, 1u);
    EXPECT_EQ(IdentifiantsBase[0][CompteurUtilisateurs], 1u);
    // Words count months from 0, so March is word 2, and the bit number is the day itself, which
    // leaves bit 0 unused.
    EXPECT_EQ(TableStatsUtilisateurInternet::Courant().Connexion[2], 1u << 3) << "bit 3 of word 2";
    EXPECT_FALSE(EnregistrerConnexionUtilisateur(UtilisateurInternetParent, 2, 2, troisMars + 0.2));
    EXPECT_EQ(base_.Base.Marques, 1) << "the same day again changes nothing";
    ASSERT_TRUE(EnregistrerConnexionUtilisateur(UtilisateurInternetParent, 2, 2, troisMars + 1));
    EXPECT_EQ(TableStatsUtilisateurInternet::Courant().Connexion[2], (1u << 3) | (1u << 4));
    ASSERT_TRUE(EnregistrerConnexionUtilisateur(UtilisateurInternetParent, 2, 1, troisMars));
    EXPECT_EQ(TableStatsUtilisateurInternet::Nombre(), 2u) << "the other parent of the record";
    // Only records 1 and 2 exist, so 7 refers to no live parents record. The counter checked below
    // stays at 2, since this refusal takes no identifier.
    EXPECT_FALSE(EnregistrerConnexionUtilisateur(UtilisateurInternetParent, 7, 1, troisMars));
    EXPECT_EQ(TableStatsUtilisateurInternet::Nombre(), 2u) << "no such parents record";
    EXPECT_EQ(IdentifiantsBase[0][CompteurUtilisateurs], 2u);
}

TEST_F(StatsTest, ThroughTheServerAConnectionIsACreationThenAChangeOfTheDays)
{
    liaison_.ViaServeur = true;
    // This server answers success but adds no record to the table. The explicit length 5 keeps the
    // zero bytes in the reply.
    liaison_.Serveur = [](CodeCommande) { aide_tables::Repondre(std::string("\x01\0\0\0\0", 5)); };
    const TDateTime troisMars = EncoderDate(2026, 3, 3);
    EXPECT_TRUE(EnregistrerConnexionUtilisateur(UtilisateurInternetParent, 2, 2, troisMars));
    ASSERT_EQ(liaison_.Envoyees.size(), 1u);
    const LiaisonFactice::Requete &creation = liaison_.Envoyees[0];
    EXPECT_EQ(creation.Code, CM_CREER_STATSUTILISATEURINTERNET);
    EXPECT_EQ(creation.Parametre, 0u);
    // The arguments are the disk record without its identifier, so each offset is 4 lower: the
    // parents record at 4, sent as identifier 31, the parent number at 8 and the days at 12.
    // March's word is at 12 + 2 * 4 = 20.
    EcrivainOctets attendu(60);
    attendu.U32A(4, 31);
    attendu.U32A(8, 2);
    attendu.U32A(12 + 8, 1u << 3);
    EXPECT_EQ(creation.Arguments, attendu.Octets());

    // As if the main server had made the record.
    liaison_.ViaServeur = false;
    // Without a record in the table, the next call would send a second creation instead of a
    // change of days.
    ASSERT_TRUE(EnregistrerConnexionUtilisateur(UtilisateurInternetParent, 2, 2, troisMars));
    liaison_.ViaServeur = true;
    EXPECT_TRUE(EnregistrerConnexionUtilisateur(UtilisateurInternetParent, 2, 2, troisMars + 1));
    // Still two requests in all: the local creation in between did not pass through the link.
    ASSERT_EQ(liaison_.Envoyees.size(), 2u);
    EXPECT_EQ(liaison_.Envoyees[1].Code, CM_MODIFIER_CONNEXION_STATSUTILISATEURINTERNET);
    // The parameter names the record to change by its identifier, 1 for the one just made locally.
    EXPECT_EQ(liaison_.Envoyees[1].Parametre, 1u);
    ASSERT_EQ(liaison_.Envoyees[1].Arguments.size(), 48u);
    // The 12 words of 4 bytes make 48, with March at 2 * 4 = 8. Both days are present because the
    // complete set is sent.
    EXPECT_EQ(LireU32LE(liaison_.Envoyees[1].Arguments.data() + 8), (1u << 3) | (1u << 4));
}

TEST_F(StatsTest, AccessesToAPageKindAreCountedPerDay)
{
    const TDateTime jour = EncoderDate(2026, 3, 3);
    // The first pass creates the day's record with 1 access and the next two raise it to 2 and
    // then 3.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(EnregistrerAccesPage(9, 0, jour));
    ASSERT_TRUE(EnregistrerAccesPage(9, 0, jour + 1));
    ASSERT_EQ(TableStatsPageInternet::Nombre(), 2u);
    ASSERT_TRUE(TableStatsPageInternet::ChercherParIdentifiant(1));
    EXPECT_EQ(TableStatsPageInternet::Courant().NombreDAcces, 3u);
    EXPECT_EQ(TableStatsPageInternet::Courant().NombreDeVisualisation, 0u);
    EXPECT_EQ(IdentifiantsBase[0][CompteurPages], 2u);

    liaison_.ViaServeur = true;
    liaison_.Serveur = [](CodeCommande) { aide_tables::Repondre(std::string("\x01\0\0\0\0", 5)); };
    // The day already stands at 3, so the change carries the total 4 in little-endian order.
    EXPECT_TRUE(EnregistrerAccesPage(9, 0, jour));
    // Page 4 has no record yet, which makes this a creation. The half day in the date is sent as
    // given: removing the time is left to the caller.
    EXPECT_TRUE(EnregistrerAccesPage(4, 0, jour + 0.5));
    ASSERT_EQ(liaison_.Envoyees.size(), 2u);
    EXPECT_EQ(liaison_.Envoyees[0].Code, CM_MODIFIER_NOMBREDACCES_STATSPAGEINTERNET);
    EXPECT_EQ(liaison_.Envoyees[0].Parametre, 1u);
    EXPECT_EQ(liaison_.Envoyees[0].Arguments, std::string("\x04\0\0\0", 4));
    EXPECT_EQ(liaison_.Envoyees[1].Code, CM_CREER_STATSPAGEINTERNET);
    // Bytes not set here are expected to be zero, including the user, the views and the time on
    // the page.
    EcrivainOctets attendu(32);
    attendu.U8A(0, 4);
    attendu.F64A(8, jour + 0.5);
    attendu.U32A(16, 1);
    EXPECT_EQ(liaison_.Envoyees[1].Arguments, attendu.Octets());
}

} // namespace
