/*
 * Exercises the guardians table from raw bytes to server requests. A record image is built byte by
 * byte, loaded into a replica and read back through the table's getters. The fixture's tests share
 * five such records, chosen so that logins, names and missing passwords collide in known ways, and
 * run the searches, the getters and the modification commands on them. Searches and getters must
 * leave the current record where it was, while the commands act on the current record, so those
 * tests move to one first.
 */
#include "tables/KelResponsable.h"

#include "base/KelParametre.h"
#include "foundation/Cryptage.h"
#include "tables/AideTestsReferences.h"
#include "tables/KelEleve.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

// Parents records (".REP", 628 bytes): identifier 0, four numbers 4..19,
// parent blocks of 304 bytes at 20 and 324: name string[20] +0, first
// names string[25] +21, address lines string[25] +47 and +73, postal code
// string[10] +99, city string[30] +110, e-mail string[50] +141,
// identifiers of the situation +192, category +196, civility +200, flags
// +204..206, scrambled password +207 (16), telephones string[20] +223 and
// +244, flags +265..267, scrambled login +268 (36).
constexpr size_t Bloc1 = 20, Bloc2 = 324;

// Inputs for one parent block, passwords and logins in plain text; `Responsable` scrambles them.
// The members are views, so they are meant for literals or strings that outlive the call.
struct Parent {
    std::string_view Nom, Prenoms, Login, MotDePasse;
};

// Builds the 628-byte image of one record. Both parent blocks go through the same loop, with
// offsets counted from the start of the block: the second parent's password lands at 324 + 207 =
// 531.
std::string Responsable(uint32_t identifiant, const Parent &un, const Parent &deux = {})
{
    EcrivainOctets d(628);
    d.U32A(0, identifiant);
    for (const auto &[bloc, p] : {std::pair<size_t, const Parent &>{Bloc1, un}, {Bloc2, deux}}) {
        d.ChaineCourteA(bloc + 0, p.Nom, 20);
        d.ChaineCourteA(bloc + 21, p.Prenoms, 25);
        // An empty password or login is not scrambled at all, so its bytes stay as the writer
        // created them. That is how the tests get a parent who has a login but no password.
        if (!p.MotDePasse.empty()) {
            const BlocMotDePasse m = BrouillerMotDePasseTexte(p.MotDePasse);
            d.OctetsA(bloc + 207, m.data(), m.size());
        }
        if (!p.Login.empty()) {
            const BlocTexte36 l = BrouillerTexte36(p.Login);
            d.OctetsA(bloc + 268, l.data(), l.size());
        }
    }
    return d.Prendre();
}

// Builds a record holding just an identifier and one text, for the small lists that the guardians
// refer to. `ligne` counts from 1 while the registry array counts from 0, hence the - 1 when
// looking up the record size.
std::string Libelle(uint32_t ligne, uint32_t identifiant, size_t offset, size_t capacite, std::string_view texte)
{
    EcrivainOctets d(LignesRegistre[ligne - 1].TailleDisque);
    d.U32A(0, identifiant);
    d.ChaineCourteA(offset, texte, capacite);
    return d.Prendre();
}

TEST(ResponsableOctetsTest, TheBlockReadsAndWritesBackWithBothParents)
{
    BaseReferences base;
    // The three lists are loaded before the guardians block, because its identifiers have to be
    // found in them. Each list has two entries so that the two parents give different record
    // numbers: identifier 32 is the second situation and must read as 2.
    Charger(FichierSituation, {Libelle(FichierSituation, 31, 9, 30, "Mari\xE9s"), Libelle(FichierSituation, 32, 9, 30, "Seul")});
    Charger(FichierEnumeration, {Libelle(FichierEnumeration, 41, 4, 35, "Cadre"), Libelle(FichierEnumeration, 42, 4, 35, "Ouvrier")});
    Charger(FichierCivilite, {Libelle(FichierCivilite, 51, 4, 20, "Madame"), Libelle(FichierCivilite, 52, 4, 20, "Monsieur")});

    // The e-mail fills its 50-character field to the last byte and the login has 32 characters, so
    // a reader that cut one character short would be noticed.
    const std::string email(50, 'e'), login1(32, 'L');
    EcrivainOctets d(628);
    d.U32A(0, 7);
    // The four numbers get the values 1000 to 1003 at offsets 4, 8, 12 and 16, so index 3 must
    // read 1003.
    for (uint32_t i = 0; i < 4; ++i)
        d.U32A(4 + 4 * i, 1000 + i);
    uint8_t n = 0;
    // The two blocks receive the same fields with the digit 1 or 2 worked into their values, so a
    // field read from the wrong parent shows up in the checks.
    for (size_t bloc : {Bloc1, Bloc2}) {
        ++n;
        const std::string s(1, static_cast<char>('0' + n));
        d.ChaineCourteA(bloc + 0, "Nom" + s, 20);
        d.ChaineCourteA(bloc + 21, "Pr\xE9nom" + s, 25);
        d.ChaineCourteA(bloc + 47, "Rue " + s, 25);
        d.ChaineCourteA(bloc + 73, "B\xE2timent " + s, 25);
        d.ChaineCourteA(bloc + 99, "4200" + s, 10);
        d.ChaineCourteA(bloc + 110, "Ville " + s, 30);
        d.ChaineCourteA(bloc + 141, n == 1 ? email : "deux@example.org", 50);
        d.U32A(bloc + 192, 30 + n);
        d.U32A(bloc + 196, 40 + n);
        d.U32A(bloc + 200, 50 + n);
        // Each flag gets its own value within the block. For parent 2 the first group is 0x20,
        // 0x21, 0x22 and the second 0x40, 0x41, 0x42, which is where the 0x22 and 0x41 expected
        // below come from.
        for (size_t i = 0; i < 3; ++i) {
            d.U8A(bloc + 204 + i, static_cast<uint8_t>(0x10 * n + i));
            d.U8A(bloc + 265 + i, static_cast<uint8_t>(0x20 * n + i));
        }
        const BlocMotDePasse m = BrouillerMotDePasseTexte("mdp" + s);
        d.OctetsA(bloc + 207, m.data(), m.size());
        d.ChaineCourteA(bloc + 223, "04 77 00 00 0" + s, 20);
        d.ChaineCourteA(bloc + 244, "06 00 00 00 0" + s, 20);
        const BlocTexte36 l = BrouillerTexte36(n == 1 ? login1 : "DEUX");
        d.OctetsA(bloc + 268, l.data(), l.size());
    }
    // Another record comes first in the block, so the one under test is record number 2, not 1.
    // Its expected position is 2 x 628 = 1256, and a mix-up between identifier 7 and record number
    // 2 cannot pass.
    VerifierBlocRelu(FichierResponsable, BlocDeTable(FichierResponsable, {Responsable(6, {"Autre"}), d.Octets()}), [&] {
        ASSERT_TRUE(TableResponsable::ChercherParIdentifiant(7));
        const EnregistrementResponsable &r = TableResponsable::Courant();
        EXPECT_EQ(r.PositionDansFichier, 1256u);
        EXPECT_EQ(r.Valeurs[3], 1003u);
        const ParentResponsable &p1 = r.Parents[0], &p2 = r.Parents[1];
        EXPECT_EQ(LireChaineCourte(p1.Email, 50), email);
        EXPECT_EQ(LireChaineCourte(p2.Ville, 30), "Ville 2");
        EXPECT_EQ(LireChaineCourte(p2.CodePostal, 10), "42002");
        // The bytes held identifiers 31 and 32, but the loaded record holds the record numbers 1
        // and 2 of the matching entries.
        EXPECT_EQ(p1.Situation, 1u);
        EXPECT_EQ(p2.Situation, 2u);
        EXPECT_EQ(p2.Categorie, 2u);
        EXPECT_EQ(p1.Civilite, 1u);
        EXPECT_EQ(p2.Drapeaux1[2], 0x22);
        EXPECT_EQ(p2.Drapeaux2[1], 0x41);
        EXPECT_EQ(LireChaineCourte(p2.TelephonePortable, 20), "06 00 00 00 02");
        EXPECT_EQ(DebrouillerMotDePasse(p2.MotDePasse), "mdp2");
        EXPECT_EQ(p1.Insere, 1);
        EXPECT_EQ(p2.Insere, 1);
        // The getters take a record number and then a parent number counted from 1, whereas
        // `Parents` is indexed from 0.
        EXPECT_EQ(ResponsableLogin(2, 1), login1);
        EXPECT_EQ(ResponsableLogin(2, 2), "DEUX");
        EXPECT_EQ(ResponsablePrenom(2, 2), "Pr\xE9nom" "2");
    });
}

// Five guardians whose identifiers equal their record numbers. Records 1 and 5 share a parent
// name, and the login LEBLANC occurs in records 2, 3 and 4, but in record 3 without a password.
class ResponsablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Charger(FichierResponsable,
                {Responsable(1, {"Dupont", "Marie", "DUPONT.MARIE.2015", "a1"}, {"Dupont", "Jean", "DUPONT.MARIE.2016", "b2"}),
                 Responsable(2, {"Leblanc", "Anne"}, {"Leblanc", "Paul", "LEBLANC", "c3"}),
                 Responsable(3, {"Leblanc", "Zo\xE9", "LEBLANC", ""}),
                 Responsable(4, {"Morel", "Lucie", "LEBLANC", "z9"}),
                 Responsable(5, {"Dupont", "Marie", "DMARIE", "d4"})});
    }
    // Runs the login search on a freshly initialised set, since the search only adds to what it is
    // given. Only the first `Nombre` elements are meaningful, so the copy stops there.
    static std::set<uint32_t> ParLogin(std::string_view login)
    {
        EnsembleEntiers ensemble;
        InitialiserEnsemble(ensemble);
        ChercherResponsablesParLogin(ensemble, login);
        return std::set<uint32_t>(ensemble.Elements.begin(), ensemble.Elements.begin() + ensemble.Nombre);
    }
    // Same for the name search, but returned as a vector, so the comparison also covers the order
    // and any repeated number.
    static std::vector<uint32_t> ParNom(std::string_view nom, std::string_view prenoms)
    {
        EnsembleEntiers ensemble;
        InitialiserEnsemble(ensemble);
        ChercherResponsablesParNom(ensemble, nom, prenoms);
        return std::vector<uint32_t>(ensemble.Elements.begin(), ensemble.Elements.begin() + ensemble.Nombre);
    }
    // Being a member, it is constructed before `SetUp` loads records and lives until the test
    // ends.
    BaseReferences base_;
};

TEST_F(ResponsablesTest, ALoginFindsTheParentsWhoseWholeLoginItIsAndWhoCanLogIn)
{
    // Created before the searches so that it collects the lines journalled during the whole test;
    // they are examined at the end.
    aide_tables::JournalEnregistre journal;
    const std::pair<const char *, std::set<uint32_t>> cas[] = {
        {"DUPONT.MARIE.2015", {1}},
        {"DUPONT.MARIE.2016", {1}},
        {"DUPONT.MARIE.2017", {}}, // the same first twelve characters are not the same login
        {"DUPONT.MARIE", {}},
        {"LEBLANC", {2, 4}},       // parent 2 of one record, parent 1 of another; not a parent without password
        {"leblanc", {}},
        {"", {}},
        {"DUPONT.MARIE.2015-AND-MORE-THAN-32", {}},
    };
    // A known current record, different from the ones the searches find, so that a search that
    // forgot to come back would be seen.
    ASSERT_TRUE(TableResponsable::AllerA(3));
    for (const auto &[login, attendus] : cas)
        EXPECT_EQ(ParLogin(login), attendus) << login;
    EXPECT_EQ(TableResponsable::Numero(), 3u) << "position kept";

    // The set starts with 42. The empty login adds nothing, DMARIE adds record 5, and 5 is
    // expected ahead of 42 although it was added later: the elements are in increasing order, not
    // in order of arrival.
    EnsembleEntiers ensemble;
    InitialiserEnsemble(ensemble);
    AjouterAEnsemble(42, ensemble);
    ChercherResponsablesParLogin(ensemble, "");
    ChercherResponsablesParLogin(ensemble, "DMARIE");
    EXPECT_EQ(std::vector<uint32_t>(ensemble.Elements.begin(), ensemble.Elements.begin() + ensemble.Nombre),
              (std::vector<uint32_t>{5, 42})) << "the set is added to, never cleared";

    // An absent second parent, or a parent without a password, can never log in.
    std::string login, motDePasse;
    EXPECT_TRUE(IdentifiantsConnexionResponsable(2, 2, login, motDePasse));
    EXPECT_EQ(login, "LEBLANC");
    EXPECT_EQ(motDePasse, "c3");
    // Both strings still hold the previous success, so this also checks that a failure empties
    // them rather than leaving another parent's login behind.
    EXPECT_FALSE(IdentifiantsConnexionResponsable(2, 1, login, motDePasse));
    EXPECT_TRUE(login.empty() && motDePasse.empty());
    // Three different reasons to fail: record 3 has a login but no password, record 5 has no
    // second parent, and parent number 3 does not exist.
    EXPECT_FALSE(IdentifiantsConnexionResponsable(3, 1, login, motDePasse));
    EXPECT_FALSE(IdentifiantsConnexionResponsable(5, 2, login, motDePasse));
    EXPECT_FALSE(IdentifiantsConnexionResponsable(1, 3, login, motDePasse));
    // Looks for fragments, not whole logins, so that a line quoting only part of one is caught
    // too.
    for (const std::string &ligne : journal.Lignes)
        for (const char *secret : {"DUPONT", "LEBLANC", "c3", "a1"})
            EXPECT_EQ(ligne.find(secret), std::string::npos) << ligne;
}

TEST_F(ResponsablesTest, ANameSearchStopsAtTheFirstOtherName)
{
    // Case is ignored here, unlike in the login search. Records 1 and 5 are both found although
    // other names lie between them in the file.
    EXPECT_EQ(ParNom("dupont", "MARIE"), (std::vector<uint32_t>{1, 5}));
    EXPECT_EQ(ParNom("Dupont", "Jean"), std::vector<uint32_t>{1}) << "parent 2";
    EXPECT_EQ(ParNom("Leblanc", "Anne"), std::vector<uint32_t>{2});
    EXPECT_TRUE(ParNom("", "Anne").empty());
    // The first names must match in full; the beginning of one is not enough.
    EXPECT_TRUE(ParNom("Dupont", "Mar").empty());

    // Both records 1 and 5 match Dupont Marie, so the pupil decides. The pupil carries the code
    // E555 and, at offset 156, the guardian identifier 5, which leaves record 5 alone in the
    // result.
    Creer(FichierEleve, 1, [] {
        EcrivainOctets e(200);
        e.U32A(0, 1);
        e.ChaineCourteA(4, "Dupont", 25);
        e.ChaineCourteA(30, "L\xE9o", 25);
        e.ChaineCourteA(56, "E555", 13);
        e.U32A(156, 5);
        return e.Prendre();
    }());
    EnsembleEntiers ensemble;
    InitialiserEnsemble(ensemble);
    ChercherResponsablesParNomEtEleves(ensemble, "Dupont", "Marie", {"E555"});
    ASSERT_EQ(ensemble.Nombre, 1);
    EXPECT_EQ(ensemble.Element(1), 5u) << "only the record whose pupil has the code";
}

TEST_F(ResponsablesTest, TheGettersOfADeletedRecordAreEmptyAndKeepThePosition)
{
    // The deletion applies to the current record, so the table moves to 4 first and then to 2, the
    // position that the getters must preserve.
    ASSERT_TRUE(TableResponsable::AllerA(4));
    ASSERT_TRUE(SupprimerEnregistrement(TableResponsable::Table()).Reussi);
    ASSERT_TRUE(TableResponsable::AllerA(2));
    EXPECT_EQ(ResponsableLogin(4, 1), "");
    EXPECT_EQ(ResponsableNom(4, 1), "");
    EXPECT_EQ(ResponsableNom(2, 3), "");
    EXPECT_EQ(ResponsableNom(1, 2), "Dupont");
    EXPECT_EQ(TableResponsable::Numero(), 2u);
}

// Runs the same two commands first locally, where the record itself changes, then through the fake
// main server, where the requests sent are compared byte by byte.
TEST_F(ResponsablesTest, CommandsOnBothPaths)
{
    aide_tables::LiaisonFactice liaison;
    aide_tables::GardeLiaison garde(&liaison);
    liaison.ViaServeur = false;
    ASSERT_TRUE(TableResponsable::AllerA(2));
    const BlocMotDePasse nouveau = BrouillerMotDePasseTexte("neuf");
    ProfesseurCourant = 0;
    // Reset so that the count checked further down covers only this local part: two passwords and
    // one record make 3, and the refused parent number 3 adds nothing.
    base_.Base.Marques = 0;
    ASSERT_TRUE(ModifierMotDePasseResponsable(1, nouveau));
    EXPECT_EQ(DebrouillerMotDePasse(TableResponsable::Courant().Parents[0].MotDePasse), "neuf");
    EXPECT_EQ(TableResponsable::Courant().Parents[0].Drapeaux2[DrapeauMotDePasseParProfesseur], 0);
    ProfesseurCourant = 3;
    ASSERT_TRUE(ModifierMotDePasseResponsable(2, nouveau));
    EXPECT_EQ(TableResponsable::Courant().Parents[1].Drapeaux2[DrapeauMotDePasseParProfesseur], 1)
        << "a password set by a teacher";
    ProfesseurCourant = 0;
    EXPECT_FALSE(ModifierMotDePasseResponsable(3, nouveau));
    // A copy is edited, not the current record. Its identifier is set to 99 on purpose, and the
    // command must put back the record's own.
    EnregistrementResponsable modifie = TableResponsable::Courant();
    EcrireChaineCourte(modifie.Parents[0].Email, 50, "anne@example.org");
    modifie.Identifiant = 99;
    ASSERT_TRUE(ModifierResponsable(modifie));
    EXPECT_EQ(TableResponsable::Courant().Identifiant, 2u) << "the identifier is kept";
    EXPECT_EQ(LireChaineCourte(TableResponsable::Courant().Parents[0].Email, 50), "anne@example.org");
    EXPECT_EQ(base_.Base.Marques, 3);

    liaison.ViaServeur = true;
    // A reply of one byte 1 stands for acceptance.
    liaison.Serveur = [](CodeCommande) { aide_tables::Repondre("\x01"); };
    ASSERT_TRUE(ModifierMotDePasseResponsable(2, nouveau));
    ASSERT_TRUE(ModifierResponsable(modifie));
    ASSERT_EQ(liaison.Envoyees.size(), 2u);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_MODIFIER_MOT_DE_PASSE_RESPONSABLES);
    EXPECT_EQ(liaison.Envoyees[0].Parametre, 2u);
    // The password request carries the parent number on 4 bytes, then the 16 scrambled bytes, 20
    // in all. The record number travels apart, in `Parametre`.
    EcrivainOctets attendu(20);
    attendu.U32A(0, 2);
    attendu.OctetsA(4, nouveau.data(), nouveau.size());
    EXPECT_EQ(liaison.Envoyees[0].Arguments, attendu.Octets());
    EXPECT_EQ(liaison.Envoyees[1].Code, CM_MODIFIER_RESPONSABLES);
    ASSERT_EQ(liaison.Envoyees[1].Arguments.size(), 628u);
    // `modifie` still says 99, yet 2 is sent: the identifier is restored on the server path as
    // well.
    EXPECT_EQ(LecteurOctets(liaison.Envoyees[1].Arguments).U32A(0), 2u) << "the record's own identifier";
    EXPECT_EQ(LecteurOctets(liaison.Envoyees[1].Arguments).ChaineCourteA(Bloc1 + 141, 50), "anne@example.org");
}

} // namespace
