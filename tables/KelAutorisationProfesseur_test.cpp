// Teacher authorisation profiles and their flags.
#include "tables/KelAutorisationProfesseur.h"

#include "base/FluxBase.h"
#include "base/KelParametre.h"
#include "tables/AideTestsReferences.h"

#include <gtest/gtest.h>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

// Ranks of the flags to set to 1 in each array; Profil writes no byte for the ranks left out.
struct Drapeaux {
    std::vector<uint32_t> generaux, a, b;
};

// Builds one disk record. A flag's byte is the start of its array plus its rank: flag 34 of block
// A goes to 44 + 34 = 78, and rank 39 of block B to 123, the last byte. Ranks are not checked
// here, and a general rank of 9 would land on 44, the first byte of block A.
std::string Profil(uint32_t identifiant, std::string_view libelle, const Drapeaux &drapeaux)
{
    EcrivainOctets d(124);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, libelle, 30);
    for (uint32_t n : drapeaux.generaux)
        d.U8A(35 + n, 1);
    for (uint32_t n : drapeaux.a)
        d.U8A(44 + n, 1);
    for (uint32_t n : drapeaux.b)
        d.U8A(84 + n, 1);
    return d.Prendre();
}

// Profiles (124 bytes): identifier 0, label string[30] at 4, general flags
// 0 .. 8 at 35, block A 0 .. 39 at 44, block B 0 .. 39 at 84.
TEST(AutorisationProfesseurOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    // Thirty characters fill the string[30] completely, so a label cut short by one would show.
    const std::string libelle(30, 'p');
    EcrivainOctets profil(124);
    profil.U32A(0, 2);
    profil.ChaineCourteA(4, libelle, 30);
    for (uint32_t n = 0; n < 9; ++n)
        profil.U8A(35 + n, static_cast<uint8_t>(n % 2));
    for (uint32_t n = 0; n < 40; ++n) {
        // The blocks use periods 3 and 5 so that exchanging them shows: rank 39 is 1 in block A
        // (39 = 3 x 13) and 0 in block B (39 = 5 x 7 + 4).
        profil.U8A(44 + n, static_cast<uint8_t>(n % 3 == 0));
        profil.U8A(84 + n, static_cast<uint8_t>(n % 5 == 0));
    }
    VerifierBlocRelu(FichierAutorisationProfesseur, BlocDeTable(FichierAutorisationProfesseur, {profil.Prendre()}), [&] {
        ASSERT_TRUE(TableAutorisationProfesseur::ChercherParIdentifiant(2));
        const EnregistrementAutorisationProfesseur &p = TableAutorisationProfesseur::Courant();
        EXPECT_EQ(LireChaineCourte(p.Libelle, 30), libelle);
        EXPECT_EQ(p.DroitsGeneraux[0], 0);
        EXPECT_EQ(p.DroitsGeneraux[8], 0);
        EXPECT_EQ(p.DroitsGeneraux[7], 1);
        EXPECT_EQ(p.DroitsA[0], 1);
        EXPECT_EQ(p.DroitsA[1], 0);
        EXPECT_EQ(p.DroitsA[39], 1);
        EXPECT_EQ(p.DroitsB[35], 1);
        EXPECT_EQ(p.DroitsB[39], 0);
    });
}

// Base with one profile holding many rights and one holding none. Records are numbered from 1 in
// loading order: teacher 2 has identifier 11, which is profile record 1, and teacher 3 has 12,
// which is record 2. Teacher 4 names 99, which is not loaded, and teacher 5 names 0, no profile at
// all.
class AutorisationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Profile records 1 and 2.
        Charger(FichierAutorisationProfesseur, {Profil(11, "Tout", {{0}, {0, 2, 8, 31, 32, 34}, {0, 2, 8, 31, 32}}),
                                                Profil(12, "Rien", {})});
        // Teachers 1 .. 4: the placeholder, one of each profile, one whose profile is not in the base.
        Charger(FichierProfesseur, {Professeur(70, "", 11), Professeur(71, "MARTIN", 11), Professeur(72, "DURAND", 12),
                                    Professeur(73, "PETIT", 99), Professeur(74, "LEROY", 0)});
    }
    void TearDown() override
    {
        // The two globals outlive the fixture, so they are put back for the tests that follow.
        UtilisateurConnecte = 0;
        IndicateurProfesseurConnecte = 0;
    }
    BaseReferences base_;
};

TEST_F(AutorisationsTest, FlagsOfTheTeachersProfile)
{
    EXPECT_EQ(ProfilDuProfesseur(2), 1u);
    EXPECT_EQ(ProfilDuProfesseur(3), 2u);
    // 7 is neither of the block constants and must be read as block B. The ranks asked in this
    // loop are the same in both blocks of a profile, so one set of expectations serves all three
    // values.
    for (uint8_t bloc : {BlocDroitsA, BlocDroitsB, uint8_t{7}}) {
        EXPECT_TRUE(AutorisationProfesseurDroit2(2, bloc));
        EXPECT_TRUE(AutorisationProfesseurDroit8(2, bloc));
        EXPECT_TRUE(AutorisationProfesseurDroit31(2, bloc));
        EXPECT_TRUE(AutorisationProfesseurDroit32(2, bloc));
        // Rank 3 is left out of both profiles, so the negated right is True for each, even for the
        // one without rights.
        EXPECT_TRUE(AutorisationProfesseurNonDroit3(2, bloc));
        EXPECT_FALSE(AutorisationProfesseurDroit2(3, bloc));
        EXPECT_FALSE(AutorisationProfesseurDroit31(3, bloc));
        EXPECT_TRUE(AutorisationProfesseurNonDroit3(3, bloc));
    }
    EXPECT_FALSE(AutorisationProfesseurDroit34(2)) << "flag 34 is read only for the connected teacher";
    // Only the indicator changes between the two questions about teacher 2; teacher 3 stays
    // refused because its own flag is clear.
    IndicateurProfesseurConnecte = 1;
    EXPECT_TRUE(AutorisationProfesseurDroit34(2));
    EXPECT_FALSE(AutorisationProfesseurDroit34(3));
}

TEST_F(AutorisationsTest, AFlagThatCannotBeReadIsRefused)
{
    // Set so that the refusals of flag 34 below come from the unreadable profile and not from the
    // indicator.
    IndicateurProfesseurConnecte = 1;
    // No teacher, a teacher not in the table, a teacher whose profile is unknown or none.
    for (uint32_t professeur : {0u, 9u, 4u, 5u}) {
        SCOPED_TRACE(professeur);
        EXPECT_EQ(ProfilDuProfesseur(professeur), 0u);
        EXPECT_FALSE(AutorisationProfesseurDroit2(professeur, BlocDroitsA));
        EXPECT_FALSE(AutorisationProfesseurDroit32(professeur, BlocDroitsB));
        EXPECT_FALSE(AutorisationProfesseurDroit34(professeur));
        EXPECT_FALSE(AutorisationProfesseurNonDroit3(professeur, BlocDroitsA)) << "not granted by a cleared buffer";
        // 0 would stand for the program's own user, who is allowed, so teacher 4 takes its place.
        GardeUtilisateurConnecte connecte(professeur < 2 ? 4 : professeur);
        EXPECT_FALSE(AutorisationProfesseurEspaceWeb());
    }
    TableAutorisationProfesseur::LibererTable();
    EXPECT_FALSE(AutorisationProfesseurDroit2(2, BlocDroitsA)) << "no profile table";
    EXPECT_FALSE(AutorisationProfesseurNonDroit3(3, BlocDroitsA));
    GardeUtilisateurConnecte programme(0);
    EXPECT_FALSE(AutorisationUtilisateurConnecte(1));
}

TEST_F(AutorisationsTest, ThePositionsOfTeachersAndProfilesAreKept)
{
    ASSERT_TRUE(TableAutorisationProfesseur::AllerA(2));
    TableIndexee professeurs = TableDeLigne(FichierProfesseur);
    // Both tables stand on records other than those the lookup visits (teacher 2, profile 1), so a
    // position that is not put back shows.
    ASSERT_TRUE(AllerAEnregistrement(professeurs, 4).Reussi);
    EXPECT_TRUE(AutorisationProfesseurDroit2(2, BlocDroitsA));
    EXPECT_EQ(TableAutorisationProfesseur::Numero(), 2u);
    EXPECT_EQ(NumeroEnregistrementCourant(professeurs), 4u);
}

TEST_F(AutorisationsTest, TheConnectedUsersAuthorisations)
{
    struct Cas {
        uint32_t utilisateur, n;
        bool attendu;
    };
    // Teacher 2's profile has flag 0 set in all three arrays, so 1, 2 and 3 each pass; teacher 3's
    // has it in none.
    const Cas cas[] = {
        {0, 3, true}, {1, 9, true},                     // the program's own users
        {2, 1, true}, {2, 2, true}, {2, 3, true}, {2, 4, false},
        {3, 1, false}, {3, 2, false}, {3, 3, false},
    };
    for (const Cas &c : cas) {
        GardeUtilisateurConnecte connecte(c.utilisateur);
        EXPECT_EQ(AutorisationUtilisateurConnecte(c.n), c.attendu) << "user " << c.utilisateur << ", n " << c.n;
    }
    {
        // The inner scope ends the guard's life before the last check, which must see the earlier
        // user again.
        GardeUtilisateurConnecte connecte(2);
        EXPECT_TRUE(AutorisationProfesseurEspaceWeb());
        EXPECT_EQ(UtilisateurConnecte, 2u);
    }
    EXPECT_EQ(UtilisateurConnecte, 0u) << "the guard gives the previous user back";
}

TEST(AutorisationsProfilsTest, TwoProfilesCannotShareANameWhateverItsCase)
{
    BaseReferences base;
    Creer(FichierAutorisationProfesseur, 1, Profil(1, "Professeur principal", {}));
    // The identifier differs and only the case of the label changes, so it is the unique label
    // index that keeps the count at 1.
    Creer(FichierAutorisationProfesseur, 2, Profil(2, "PROFESSEUR PRINCIPAL", {}));
    EXPECT_EQ(TableAutorisationProfesseur::Nombre(), 1u);
}

// The user information read after the base makes the user of the login the
// connected one: a teacher (the acting teacher's record) with the flag that
// opens right 34, or the program's own user.
TEST_F(AutorisationsTest, TheUserInformationMakesTheLoginsUserTheConnectedOne)
{
    // TearDown does not reset ProfesseurCourant, so its value is saved here and put back at the
    // end.
    const uint32_t professeur = ProfesseurCourant;
    // Two contents, four zero bytes and a longer block, must give the same connected user, since
    // what the block holds is not used. The explicit lengths keep the zero bytes, at which a plain
    // C string would end.
    for (const std::string &bloc : {std::string(4, '\0'), std::string("\x02\0\0\0ab", 6)}) {
        SCOPED_TRACE(bloc.size());
        ProfesseurCourant = 2;
        TFluxMemoire flux(bloc);
        ASSERT_TRUE(LireFluxInfosUtilisateur(flux));
        EXPECT_EQ(UtilisateurConnecte, 2u);
        EXPECT_EQ(IndicateurProfesseurConnecte, 1);
        EXPECT_TRUE(AutorisationProfesseurDroit34(2));
        EXPECT_TRUE(AutorisationProfesseurEspaceWeb());

        ProfesseurCourant = 0; // not a teacher's login
        // The same block is read again from its start, now to check that the teacher set by the
        // first reading is replaced.
        flux.Positionner(0);
        ASSERT_TRUE(LireFluxInfosUtilisateur(flux));
        EXPECT_EQ(UtilisateurConnecte, UtilisateurProgramme);
        EXPECT_EQ(IndicateurProfesseurConnecte, 0);
        EXPECT_FALSE(AutorisationProfesseurDroit34(2));
    }
    ProfesseurCourant = professeur;
}

} // namespace
