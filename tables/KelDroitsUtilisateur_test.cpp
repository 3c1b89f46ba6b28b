// Rights of the connected user.
#include "tables/KelDroitsUtilisateur.h"

#include "foundation/Utilisateurs.h"
#include "link/EtatConnexion.h"
#include "tables/AideTestsReferences.h"
#include "tables/KelAutorisationProfesseur.h"
#include "testing/GardeCrochets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace aide_references;

namespace {

// Sets each named bit with the numbering BitDroit reads: bit 50 is bit 2 of byte 6. Numbers must
// stay below 256, because the index into the 32 bytes is not checked.
EnsembleDroits Bits(std::initializer_list<uint32_t> bits)
{
    // The set must start at zero, since the loop only ORs bits in; a repeated number changes
    // nothing.
    EnsembleDroits e{};
    for (uint32_t b : bits)
        e[b / 8] = static_cast<uint8_t>(e[b / 8] | 1u << (b % 8));
    return e;
}

// With every bit set in a group, the rights that come out are those its kind's mask lets through,
// so a test can read the mask itself.
EnsembleDroits TousLesBits()
{
    EnsembleDroits e;
    e.fill(0xFF);
    return e;
}

// The rights granted, by number.
std::vector<uint32_t> Accordes(const TypeDroitsUtilisateur &droits)
{
    std::vector<uint32_t> n;
    // Running to 80 covers the gap from 41 to 51 and the numbers past 74, so a number that names
    // no right but answers True would show up in the list.
    for (uint32_t i = 0; i <= 80; ++i)
        if (droits.Droit(i))
            n.push_back(i);
    return n;
}

TEST(DroitsEnsembleTest, EachRightComesFromItsBit)
{
    // One bit of the set and the one right it must grant.
    struct Cas {
        uint32_t bit, droit;
    };
    // The order of bits and rights differs in places: bit 50 gives right 0, bits 26 to 28 give
    // rights 22 to 24, and bit 22 gives right 25. These pairs pin down the places where the offset
    // changes.
    const Cas cas[] = {{50, 0},  {1, 1},   {21, 21}, {26, 22}, {27, 23}, {28, 24}, {22, 25}, {29, 26},
                       {23, 27}, {24, 28}, {25, 29}, {30, 30}, {37, 37}, {100, 38}, {102, 40}, {51, 52},
                       {69, 70}, {120, 71}, {123, 74}};
    // The whole list is compared, so a bit that grants a second right fails as well as one that
    // grants the wrong right.
    for (const Cas &c : cas)
        EXPECT_EQ(Accordes(DroitsDepuisEnsemble(Bits({c.bit}))), std::vector<uint32_t>{c.droit}) << "bit " << c.bit;
    // Bits that give no boolean, chosen mostly beside ones that do: 38 follows 37, 49 precedes 50,
    // 99 precedes 100, 124 follows 123.
    for (uint32_t bit : {0u, 38u, 49u, 70u, 99u, 115u, 124u, 255u})
        EXPECT_TRUE(Accordes(DroitsDepuisEnsemble(Bits({bit}))).empty()) << "bit " << bit;
}

TEST(DroitsEnsembleTest, TheTwoNumbersAreSumsOfSixBits)
{
    // Bit 103 weighs 1 and each next bit twice as much, so 103, 105 and 107 make 1 + 4 + 16 = 21.
    EXPECT_EQ(DroitsDepuisEnsemble(Bits({103, 105, 107})).Nombre1, 21u);
    EXPECT_EQ(DroitsDepuisEnsemble(Bits({103, 104, 105, 106, 107, 108})).Nombre1, 0u) << "63 is above 52";
    // 1 + 2 + 8 + 32 = 43, which is within 52 and is therefore kept as it is.
    EXPECT_EQ(DroitsDepuisEnsemble(Bits({103, 104, 106, 108})).Nombre1, 43u);
    // The second number has the same weights starting at bit 109: bit 110 gives 2 and bit 114
    // gives 32.
    EXPECT_EQ(DroitsDepuisEnsemble(Bits({110, 114})).Nombre2, 34u);
    EXPECT_EQ(DroitsDepuisEnsemble(Bits({109, 110, 111, 112, 113, 114})).Nombre2, 1u) << "63 is above 52";
    // A sum of zero stays zero; the value 1 replaces only a sum above 52.
    EXPECT_EQ(DroitsDepuisEnsemble(Bits({})).Nombre2, 0u);
}

// Groups 1 "Direction" (kind 0, every bit), 2 "Vie scolaire" (kind 1,
// every bit), 3 "Secr\xE9tariat" (kind 2, bits 15, 50, 51, 104); users "SPR"
// and "DIR" of group 1, "VSC" of group 2, "SEC" of group 3, "NOG" without
// group, "ENT" the web-service account of group 3.
class DroitsUtilisateurTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The groups go in first, and their order gives the record numbers 1 to 3 that the users'
        // Groupe field then uses.
        CreerTableGroupesUtilisateurs();
        const std::pair<const char *, uint8_t> groupes[] = {{"Direction", 0}, {"Vie scolaire", 1}, {"Secr\xE9tariat", 2}};
        for (const auto &[nom, genre] : groupes) {
            EnregistrementGroupeUtilisateurs g{};
            EcrireChaineCourte(g.Nom, 32, nom);
            g.Genre = genre;
            // The third group has chosen bits instead of all of them, so that the loss of bit 15
            // to the mask can be told from the bits that pass.
            const EnsembleDroits droits = genre == 2 ? Bits({15, 50, 51, 104}) : TousLesBits();
            std::memcpy(g.Droits, droits.data(), droits.size());
            // Inserer takes the record from Courant, so the buffer has to be filled before the
            // call.
            TableGroupesUtilisateurs.Courant() = g;
            ASSERT_TRUE(TableGroupesUtilisateurs.Inserer().Reussi);
        }
        CreerTableUtilisateurs();
        // The order fixes the record numbers: "DIR" is 2, "SEC" is 4 and "ENT" is 6. Tests that go
        // to a user by number depend on it, so new users belong at the end.
        const std::tuple<uint32_t, const char *, const char *, const char *> utilisateurs[] = {
            {1, "SPR", "Superviseur", "admin"}, {1, "DIR", "Directeur", "d"},  {2, "VSC", "Vie scolaire", "v"},
            {3, "SEC", "Secr\xE9tariat", "s"},  {0, "NOG", "Sans groupe", "n"}, {3, "ENT", "webservice", "ent-secret"},
        };
        for (const auto &[groupe, code, libelle, motDePasse] : utilisateurs) {
            EnregistrementUtilisateur u{};
            u.Groupe = groupe;
            EcrireChaineCourte(u.Code, 3, code);
            EcrireChaineCourte(u.Libelle, 32, libelle);
            // The password is stored scrambled, as the functions under test hand the block back
            // scrambled.
            u.MotDePasse = BrouillerMotDePasseTexte(motDePasse);
            TableUtilisateurs.Courant() = u;
            ASSERT_TRUE(TableUtilisateurs.Inserer().Reussi);
        }
        // The composite questions need connection mode 1, and the mode changes only when it is
        // recalculated after the flag is set.
        ModeModification = true;
        RecalculerModeConnexion();
    }
    // The tables, the connected user and the mode are global, so they are all put back here;
    // otherwise the next test would start with this one's connection.
    void TearDown() override
    {
        LibererTableUtilisateurs();
        LibererTableGroupesUtilisateurs();
        CodeUtilisateurConnecte.clear();
        UtilisateurConnecte = 0;
        ModeModification = false;
        RecalculerModeConnexion();
    }
    // Sets both globals on each call, so nothing of the previous connection remains. The code
    // selects one of the program's own users; the teacher tests leave it empty and give the
    // teacher's record number instead.
    void Connecter(const char *code, uint32_t utilisateur = 0)
    {
        CodeUtilisateurConnecte = code;
        UtilisateurConnecte = utilisateur;
    }
    // Declared before the hook guard and so destroyed after it: the real hooks are back before the
    // base goes.
    BaseReferences base_;
    // Fakes of the pupils', classes' and services' answers where a test
    // needs them, the real hooks put back at the end.
    GardeCrochets<CrochetsDroitsUtilisateur> gardeCrochets_{DroitsVoisins};
};

TEST_F(DroitsUtilisateurTest, AGroupsSetIsRestrictedByTheMaskOfItsKind)
{
    Connecter("VSC");
    // The group holds every bit, so this list is exactly what the mask of kind 1 leaves.
    EXPECT_EQ(Accordes(DroitsUtilisateurConnecte()), (std::vector<uint32_t>{20, 21, 25, 26, 71, 72, 73, 74}));
    Connecter("SEC");
    const TypeDroitsUtilisateur secretariat = DroitsUtilisateurConnecte();
    EXPECT_EQ(Accordes(secretariat), (std::vector<uint32_t>{0, 52})) << "bit 15 is outside the mask of kind 2";
    // Bit 104 weighs 2 and passes the mask, which shows that the numbers are read from the masked
    // set too.
    EXPECT_EQ(secretariat.Nombre1, 2u);
    Connecter("DIR");
    const TypeDroitsUtilisateur direction = DroitsUtilisateurConnecte();
    EXPECT_TRUE(direction.Droit(15));
    EXPECT_TRUE(direction.Droit(37));
    EXPECT_FALSE(direction.Droit(38)) << "bits 100 .. 102 are outside the mask of kind 0";
    EXPECT_TRUE(direction.Droit(70));
}

TEST_F(DroitsUtilisateurTest, RightsThatCannotBeReadAreRefused)
{
    // Three different failures: no code, a code no user has, and a user whose Groupe is 0.
    for (const char *code : {"", "XYZ", "NOG"}) {
        Connecter(code);
        EXPECT_TRUE(Accordes(DroitsUtilisateurConnecte()).empty()) << "code \"" << code << "\"";
        EXPECT_EQ(DroitsUtilisateurConnecte().Nombre1, 0u);
        EXPECT_FALSE(UtilisateurConnecteDroit31());
        EXPECT_FALSE(UtilisateurConnectePeutModifierService());
    }
    Connecter("DIR");
    // Proves that the right is there while the table exists, so the refusals below come from the
    // missing table alone.
    ASSERT_TRUE(DroitsUtilisateurConnecte().Droit(1));
    LibererTableGroupesUtilisateurs();
    EXPECT_TRUE(Accordes(DroitsUtilisateurConnecte()).empty()) << "no group table";
    EXPECT_TRUE(Accordes(DroitsGroupeCourant()).empty());
}

TEST_F(DroitsUtilisateurTest, ThePositionsOfTheUserAndGroupTablesAreKept)
{
    // The positions are away from user 2 and group 1, which the lookup of "DIR" must visit; a
    // position left unrestored would therefore be seen.
    ASSERT_TRUE(TableUtilisateurs.AllerA(4).Reussi);
    ASSERT_TRUE(TableGroupesUtilisateurs.AllerA(3).Reussi);
    Connecter("DIR");
    DroitsUtilisateurConnecte();
    EXPECT_EQ(TableUtilisateurs.Numero(), 4u);
    EXPECT_EQ(TableGroupesUtilisateurs.Numero(), 3u);
}

TEST_F(DroitsUtilisateurTest, CompositeQuestionsForTheProgramsOwnUsers)
{
    // "DIR" and "SPR" share group 1 and hence the same rights, yet only "SPR" counts as an
    // administrator.
    Connecter("DIR");
    EXPECT_TRUE(UtilisateurConnecteDroit31()) << "right 15";
    EXPECT_TRUE(UtilisateurConnecteDroit31Bis());
    EXPECT_TRUE(UtilisateurConnecteDroit31Ter());
    EXPECT_FALSE(UtilisateurConnectePeutModifierService()) << "not an administrator";
    Connecter("SPR", 1);
    EXPECT_TRUE(UtilisateurEstAdministrateur());
    EXPECT_TRUE(UtilisateurConnectePeutModifierService());
    EXPECT_TRUE(UtilisateurConnectePeutModifierClasse());
    Connecter("SEC");
    EXPECT_FALSE(UtilisateurConnecteDroit31()) << "bit 15 is outside the mask of kind 2";

    // The same user as above now gets False everywhere: the mode overrides both the rights and the
    // administrator's standing.
    ModeModification = false;
    RecalculerModeConnexion();
    Connecter("SPR", 1);
    EXPECT_FALSE(UtilisateurEstAdministrateur()) << "consultation mode";
    EXPECT_FALSE(UtilisateurConnecteDroit31());
    EXPECT_FALSE(UtilisateurConnectePeutModifierService());
    EXPECT_FALSE(UtilisateurConnectePeutModifierClasse());
}

TEST_F(DroitsUtilisateurTest, CompositeQuestionsForATeacher)
{
    // Profiles 1 (flags 31 and 32 of block A) and 2 (none); teachers 2 and 3 use them.
    EcrivainOctets complet(124), vide(124);
    // Layout written by hand: identifier at 0, name at 4, block A from byte 44, so flags 31 and 32
    // fall at bytes 75 and 76.
    complet.U32A(0, 11);
    complet.ChaineCourteA(4, "Principal", 30);
    complet.U8A(44 + 31, 1);
    complet.U8A(44 + 32, 1);
    vide.U32A(0, 12);
    vide.ChaineCourteA(4, "Sans saisie", 30);
    Charger(FichierAutorisationProfesseur, {complet.Prendre(), vide.Prendre()});
    // Teachers name their profile by identifier (11 or 12), not by record number. "MARTIN" is the
    // second record, hence teacher 2.
    Charger(FichierProfesseur, {Professeur(70, "", 11), Professeur(71, "MARTIN", 11), Professeur(72, "DURAND", 12)});
    Charger(FichierClasse, {Classe(30, "6A"), Classe(31, "6B")});
    // Captured by reference, so assigning it later changes the hook's answer without installing
    // the hook again.
    uint32_t professeurDuService = 0;
    DroitsVoisins.ProfesseurService = [&] { return professeurDuService; };
    // Both teachers are principal teachers, so only their profiles can make their answers differ.
    DroitsVoisins.ProfesseurPrincipalEleve = [](uint32_t professeur) { return professeur == 2 || professeur == 3; };
    DroitsVoisins.ProfesseurPrincipalClasse = [](uint32_t professeur, uint32_t classe) {
        return classe == 2 && (professeur == 2 || professeur == 3);
    };
    TableIndexee classes = TableDeLigne(FichierClasse);

    Connecter("", 2);
    EXPECT_TRUE(UtilisateurConnecteDroit31()) << "principal teacher with flag 31";
    EXPECT_TRUE(UtilisateurConnectePeutModifierService()) << "principal teacher with flag 32";
    ASSERT_TRUE(AllerAEnregistrement(classes, 1).Reussi);
    EXPECT_FALSE(UtilisateurConnectePeutModifierClasse()) << "not principal teacher of 6A";
    ASSERT_TRUE(AllerAEnregistrement(classes, 2).Reussi);
    EXPECT_TRUE(UtilisateurConnectePeutModifierClasse());

    Connecter("", 3);
    EXPECT_FALSE(UtilisateurConnecteDroit31()) << "principal teacher, but the profile says no";
    EXPECT_FALSE(UtilisateurConnectePeutModifierService());
    EXPECT_FALSE(UtilisateurConnectePeutModifierClasse());
    // Being the teacher of the service is enough without flag 32, and it opens the class question
    // as well.
    professeurDuService = 3;
    EXPECT_TRUE(UtilisateurConnectePeutModifierService()) << "the teacher of the service";
    EXPECT_TRUE(UtilisateurConnectePeutModifierClasse());

    // Clears all three hooks. Teacher 2 still has both flags, so the refusals show that a flag
    // without the principal teacher's role grants nothing.
    DroitsVoisins = {};
    professeurDuService = 0;
    Connecter("", 2);
    EXPECT_FALSE(UtilisateurConnecteDroit31()) << "without the pupils' and classes' answers";
    EXPECT_FALSE(UtilisateurConnectePeutModifierService());
}

TEST_F(DroitsUtilisateurTest, AServiceByItsNumber)
{
    // Three services told apart on their unique key by the subject kind
    // and the deletion mark.
    for (uint32_t n = 1; n <= 3; ++n) {
        EcrivainOctets service(LignesRegistre[FichierService - 1].TailleDisque);
        service.U32A(0, 100 + n);
        // The pairs are (1, 0), (0, 1) and (1, 1) for n = 1 to 3, so no two services share a key.
        service.U8A(4, n % 2);
        service.U8A(5, n / 2);
        Creer(FichierService, n, service.Prendre());
    }
    // Teacher 5 is given only while service 2 is current, so the function must move the table to
    // the service asked for before it calls the hook.
    DroitsVoisins.ProfesseurService = [] { return NumeroEnregistrementCourant(TableDeLigne(FichierService)) == 2 ? 5u : 0u; };
    TableIndexee services = TableDeLigne(FichierService);
    ASSERT_TRUE(AllerAEnregistrement(services, 3).Reussi);
    Connecter("", 5);
    EXPECT_TRUE(UtilisateurConnectePeutModifierServiceNumero(2));
    EXPECT_EQ(NumeroEnregistrementCourant(services), 3u) << "the services position is kept";
    EXPECT_FALSE(UtilisateurConnectePeutModifierServiceNumero(1));
    EXPECT_FALSE(UtilisateurConnectePeutModifierServiceNumero(9)) << "no such service";
    EXPECT_FALSE(UtilisateurConnectePeutModifierServiceNumero(0));
}

TEST_F(DroitsUtilisateurTest, TheBuiltInUsers)
{
    // Zeroed blocks, so the passwords found below can only come from the user table.
    BlocMotDePasse ent{}, spr{};
    MotDePasseUtilisateurENT(ent);
    EXPECT_EQ(DebrouillerMotDePasse(ent), "ent-secret");
    EXPECT_EQ(NomUtilisateurENT(), "webservice");
    MotDePasseUtilisateurSPR(spr);
    EXPECT_EQ(DebrouillerMotDePasse(spr), "admin");

    // Record 6 is "ENT", the last user inserted by SetUp.
    ASSERT_TRUE(TableUtilisateurs.AllerA(6).Reussi);
    ASSERT_TRUE(TableUtilisateurs.Supprimer().Reussi);
    // Starts from a filled block, so that "left unchanged" can be told from "cleared".
    BlocMotDePasse garde = spr;
    MotDePasseUtilisateurENT(garde);
    EXPECT_EQ(garde, spr) << "left unchanged without the user";
    EXPECT_EQ(NomUtilisateurENT(), "");
}

} // namespace
