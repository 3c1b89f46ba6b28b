/*
 * Checks user accounts from the login to the wire format, against small tables whose content is
 * known. One fixture writes a translation file into a temporary directory, fills the two
 * program-wide tables, groups first, and frees them at the end, because tables, translations and
 * registry are shared by the whole process. A second fixture fixes the clock and the random
 * source, so that scrambled blocks repeat and whole records can be compared byte by byte. A test
 * without fixture then checks that equal texts normally give different blocks.
 */
#include "foundation/Utilisateurs.h"

#include "foundation/Aleatoire.h"
#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "foundation/Registre.h"
#include "foundation/Traduc.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

EnregistrementUtilisateur Utilisateur(uint32_t groupe, const std::string &code, const std::string &motDePasse,
                                      const std::string &nom = "", uint8_t peutChanger = 0)
{
    // The whole structure is zeroed first because the record tests compare with memcmp: the
    // members take 91 of the 92 bytes, which leaves one padding byte, and the characters behind a
    // short string would otherwise be indeterminate.
    EnregistrementUtilisateur u;
    std::memset(&u, 0, sizeof u);
    u.Groupe = groupe;
    EcrireChaineCourte(u.Code, 3, code);
    EcrireChaineCourte(u.Nom, 30, nom);
    EcrireChaineCourte(u.Libelle, 32, "Libell\xE9 " + code);
    u.MotDePasse = BrouillerMotDePasseTexte(motDePasse);
    u.PeutChangerMotDePasse = peutChanger;
    return u;
}

EnregistrementGroupeUtilisateurs Groupe(const std::string &nom, uint8_t genre)
{
    EnregistrementGroupeUtilisateurs g;
    std::memset(&g, 0, sizeof g);
    EcrireChaineCourte(g.Nom, 32, nom);
    g.Genre = genre;
    // The last value is 31 * 7 = 217, which still fits a byte, so the 32 values all differ and a
    // shifted or swapped byte shows in a comparison.
    for (size_t i = 0; i < sizeof g.Droits; ++i)
        g.Droits[i] = static_cast<uint8_t>(i * 7);
    return g;
}

// The tables of a small school: groups 1 "Administration", 2 "Professeurs",
// 3 "Administratifs"; the translations and the registry of a fresh program
// directory.
class Utilisateurs : public ::testing::Test {
protected:
    Utilisateurs() : repertoire_(true)
    {
        EXPECT_TRUE(EcrireFichierSur(repertoire_ / "KELT70FR",
                                     "KELT70FR\nGroupeUtilisateursAdministration\nAdministration\n"));
        // Drops translations left in memory by an earlier test, so that the name of the
        // administration group comes from the file just written.
        LibererTraductions();
        CreerTableGroupesUtilisateurs();
        // Record numbers follow the order of insertion from 1, and the users below name their
        // group by that number, so this order must be kept.
        for (const auto &g : {Groupe("Administration", 1), Groupe("Professeurs", 2), Groupe("Administratifs", 3)}) {
            TableGroupesUtilisateurs.Courant() = g;
            EXPECT_TRUE(TableGroupesUtilisateurs.Inserer());
        }
        CreerTableUtilisateurs();
        // The accounts are chosen for their edge cases: an accented password, one of exactly 12
        // characters, an empty one, and a user without group. "SPR" sits outside the
        // administration group and "INV" inside it, so their answers cannot come from the group.
        // "LOW" belongs to "Administratifs", which shares its first 12 letters with
        // "Administration".
        for (const auto &u :
             {Utilisateur(1, "ADM", "Secret", "Martin"), Utilisateur(2, "PRF", "\xE9t\xE9", "Durand", 1),
              Utilisateur(0, "NOG", "douzecaracts", "Bernard"), Utilisateur(2, "SPR", "x", "Superviseur"),
              Utilisateur(1, "INV", "", "Invit\xE9"), Utilisateur(3, "LOW", "a", "Petit")}) {
            TableUtilisateurs.Courant() = u;
            EXPECT_TRUE(TableUtilisateurs.Inserer());
        }
    }
    // Members are destroyed after this body, so the temporary directory object still exists while
    // the tables, translations and registry are released.
    ~Utilisateurs() override
    {
        LibererTableUtilisateurs();
        LibererTableGroupesUtilisateurs();
        LibererTraductions();
        LibererRegistre();
    }

    RepertoireTemporaire repertoire_;
};

TEST_F(Utilisateurs, Connexion)
{
    struct Cas {
        const char *code;
        std::string motDePasse;
        bool accepte;
        TypeResultatReponseLogin raison;
    } cas[] = {
        {"ADM", "Secret", true, LoginOk},
        {"adm", "SECRET", true, LoginOk},       // code and password in another case
        {"ADMIN", "secret", true, LoginOk},     // code cut to 3
        {"PRF", "\xC9T\xC9", true, LoginOk},    // accented capitals
        {"NOG", "douzecaractsXY", true, LoginOk}, // typed password cut to 12
        {"NOG", "douzecaract", false, MotDePasseIncorrect},
        {"ADM", "Secre", false, MotDePasseIncorrect},
        {"ADM", "", false, MotDePasseIncorrect},
        {"INV", "", true, LoginOk},
        {"ADX", "Secret", false, LoginInconnu},
        {"", "Secret", false, LoginInconnu},
    };
    for (const auto &c : cas) {
        // Starts from a reason that no case expects, so a check that forgot to set it would fail
        // on the next lines.
        TypeResultatReponseLogin raison = ConnexionRefusee;
        EXPECT_EQ(VerifierMotDePasseUtilisateur(c.code, c.motDePasse, raison), c.accepte) << c.code;
        EXPECT_EQ(raison, c.raison) << c.code;
    }
    ASSERT_TRUE(ChercherUtilisateurParCode("prf"));
    EXPECT_EQ(LireChaineCourte(TableUtilisateurs.Courant().Nom, 30), "Durand");
}

TEST_F(Utilisateurs, Administrateurs)
{
    struct Cas {
        const char *code;
        bool administrateur;
    } cas[] = {
        {"ADM", true},  {"adm", true},  {"PRF", false}, {"NOG", false}, // no group
        {"SPR", true},                                                 // whatever its group
        {"INV", false}, {"LOW", false},
        {"XYZ", false},
    };
    // Both tables are placed on a known record before the loop; the checks after each call then
    // show that the administrator test restored the positions it moved.
    ASSERT_TRUE(TableUtilisateurs.AllerA(3));
    ASSERT_TRUE(TableGroupesUtilisateurs.AllerA(2));
    for (const auto &c : cas) {
        EXPECT_EQ(EstAdministrateur(c.code), c.administrateur) << c.code;
        EXPECT_EQ(TableUtilisateurs.Numero(), 3u);
        EXPECT_EQ(LireChaineCourte(TableUtilisateurs.Courant().Code, 3), "NOG");
        EXPECT_EQ(TableGroupesUtilisateurs.Numero(), 2u);
    }
    // The group name is compared exactly; without its translation nobody is
    // an administrator by group.
    for (const char *traductions : {"KELT70FR\nGroupeUtilisateursAdministration\nadministration\n", "KELT70FR\n"}) {
        // The first text differs from the group name only by its capital, the second lacks the
        // translation altogether. "ADM" loses its right in both cases, while "SPR" keeps it
        // because it does not depend on the group name.
        ASSERT_TRUE(EcrireFichierSur(repertoire_ / "KELT70FR", traductions));
        ASSERT_TRUE(ChargerTraductions(true, false));
        EXPECT_FALSE(EstAdministrateur("ADM"));
        EXPECT_TRUE(EstAdministrateur("SPR"));
    }
}

TEST_F(Utilisateurs, ChangementDeMotDePasse)
{
    ASSERT_TRUE(ChercherUtilisateurParCode("ADM")); // may not change it
    const BlocMotDePasse avant = TableUtilisateurs.Courant().MotDePasse;
    EXPECT_FALSE(ModifierMotDePasseUtilisateurCourant(BrouillerMotDePasseTexte("Nouveau"), false));
    // "ADM" was inserted first and is record 1. Going back to it makes the comparison bear on the
    // record in the table, not on a buffer left by the refused call.
    ASSERT_TRUE(TableUtilisateurs.AllerA(1));
    EXPECT_EQ(TableUtilisateurs.Courant().MotDePasse, avant);
    // The same change on the same user passes once forced, although the may-change flag is still
    // zero.
    EXPECT_TRUE(ModifierMotDePasseUtilisateurCourant(BrouillerMotDePasseTexte("Nouveau"), true));

    ASSERT_TRUE(ChercherUtilisateurParCode("PRF")); // may change it
    EXPECT_TRUE(ModifierMotDePasseUtilisateurCourant(BrouillerMotDePasseTexte("Autre"), false));

    TypeResultatReponseLogin raison;
    // The new passwords are typed in another case than they were set, and the former password of
    // "PRF" must stop working.
    EXPECT_TRUE(VerifierMotDePasseUtilisateur("ADM", "nouveau", raison));
    EXPECT_TRUE(VerifierMotDePasseUtilisateur("PRF", "autre", raison));
    EXPECT_FALSE(VerifierMotDePasseUtilisateur("PRF", "\xE9t\xE9", raison));

    // The table holds six records, so 99 selects none; forcing skips the permission, not the need
    // for a current record.
    TableUtilisateurs.AllerA(99); // no current record
    EXPECT_FALSE(ModifierMotDePasseUtilisateurCourant(BrouillerMotDePasseTexte("X"), true));
}

TEST_F(Utilisateurs, Tables)
{
    EXPECT_EQ(TableUtilisateurs.Nombre(), 6u);
    TableUtilisateurs.Courant() = Utilisateur(0, "adm", "y");
    EXPECT_FALSE(TableUtilisateurs.Inserer()); // unique code, case ignored
    EXPECT_EQ(StatutDerniereOperation(), -2);

    // Index 3 by name, index 2 by consultation flag then code.
    std::string noms;
    // Walks index 3 from its first key; the names come out sorted although "Martin" was inserted
    // first.
    for (auto r = TableUtilisateurs.Premier(3); r; r = TableUtilisateurs.Suivant(3))
        noms += LireChaineCourte(TableUtilisateurs.Courant().Nom, 30) + ",";
    EXPECT_EQ(noms, "Bernard,Durand,Invit\xE9,Martin,Petit,Superviseur,");
    ASSERT_TRUE(ChercherUtilisateurParCode("NOG"));
    // The flag leads the key of index 2. With 1 against 0 for the others, "NOG" must come last,
    // although its code sorts before "PRF" and "SPR"; this also shows that an update moves the
    // record in its indexes.
    TableUtilisateurs.Courant().ConsultationSeule = 1;
    ASSERT_TRUE(TableUtilisateurs.Modifier());
    ASSERT_TRUE(TableUtilisateurs.Dernier(2));
    EXPECT_EQ(LireChaineCourte(TableUtilisateurs.Courant().Code, 3), "NOG");

    // The unique name index ignores case, whereas the administrator test compares the group name
    // exactly.
    TableGroupesUtilisateurs.Courant() = Groupe("PROFESSEURS", 9);
    EXPECT_FALSE(TableGroupesUtilisateurs.Inserer());

    CreerTableUtilisateurs(); // a new creation starts empty
    EXPECT_EQ(TableUtilisateurs.Nombre(), 0u);
    // Without a table the login answers as for an unknown code, and even "SPR" is no
    // administrator. The fixture frees the table again afterwards, so freeing an absent table must
    // be accepted.
    LibererTableUtilisateurs();
    EXPECT_FALSE(TableUtilisateurs);
    EXPECT_FALSE(ChercherUtilisateurParCode("ADM"));
    TypeResultatReponseLogin raison;
    EXPECT_FALSE(VerifierMotDePasseUtilisateur("ADM", "Secret", raison));
    EXPECT_EQ(raison, LoginInconnu);
    EXPECT_FALSE(EstAdministrateur("SPR"));
}

// Each scramble of this test gets the same prefix, so whole records can be
// compared with bytes laid out by hand.
class EnregistrementsFiles : public ::testing::Test {
protected:
    // The clock is declared before the guard that takes its address, and members are built in that
    // order. Installing the constant source returns the previous one, which is kept for the
    // destructor.
    EnregistrementsFiles()
        : horloge_(45000.25, 777), garde_(&horloge_),
          ancienne_(DefinirSourceAleatoire([](void *d, size_t n) { std::memset(d, 0x33, n); }))
    {
    }
    // Without this, later tests would keep drawing constant bytes, and the one that expects two
    // different blocks could fail.
    ~EnregistrementsFiles() override { DefinirSourceAleatoire(ancienne_); }

    static std::string Octets(const BlocTexte36 &b) { return std::string(b.begin(), b.end()); }

    HorlogeManuelle horloge_;
    GardeHorloge garde_;
    SourceAleatoire ancienne_;
};

TEST_F(EnregistrementsFiles, Utilisateur)
{
    // The four bytes of the group number differ, so the expected 04 03 02 01 proves that the low
    // byte goes first.
    EnregistrementUtilisateur u = Utilisateur(0x01020304, "ABC", "Secret", "Durand");
    u.ConsultationSeule = 1;
    u.PeutChangerMotDePasse = 1;
    u.OctetSupplementaire = 0xEE;

    // The parts add up to 4 + 3 * 36 + 1 + 16 + 1 + 1 + 1 = 132. The texts are scrambled on the
    // way out, but the password block is copied as it is, being already scrambled in the record.
    std::string attendu = std::string("\x04\x03\x02\x01", 4) + Octets(BrouillerTexte36("Libell\xE9 ABC")) +
                          Octets(BrouillerTexte36("ABC")) + Octets(BrouillerTexte36("Durand")) + "\x01" +
                          std::string(u.MotDePasse.begin(), u.MotDePasse.end()) + "\x01\xEE" + std::string(1, '\0');
    ASSERT_EQ(attendu.size(), 132u);
    const std::string message = UtilisateurVersMessage(u);
    EXPECT_EQ(message, attendu);
    EXPECT_EQ(message[131], '\0');

    EnregistrementUtilisateur relu;
    ASSERT_TRUE(MessageVersUtilisateur(message, relu));
    // Covers the padding and the unused ends of the strings too, so decoding must leave them zero.
    EXPECT_EQ(std::memcmp(&relu, &u, sizeof u), 0);

    // Texts of the blocks cut to the record's fields.
    std::string long36 = std::string(4, '\0') + Octets(BrouillerTexte36(std::string(40, 'L'))) +
                         Octets(BrouillerTexte36("CODELONG")) + Octets(BrouillerTexte36(std::string(32, 'N'))) +
                         std::string(20, '\0');
    // The 20 zero bytes stand for everything after the name: flags, password block and the last
    // two bytes. Each text is longer than its field, and the code "CODELONG" must come back as
    // "COD".
    ASSERT_TRUE(MessageVersUtilisateur(long36, relu));
    EXPECT_EQ(LireChaineCourte(relu.Libelle, 32), std::string(32, 'L'));
    EXPECT_EQ(LireChaineCourte(relu.Code, 3), "COD");
    EXPECT_EQ(LireChaineCourte(relu.Nom, 30), std::string(30, 'N'));

    EXPECT_FALSE(MessageVersUtilisateur(message.substr(0, 131), relu));
    EXPECT_EQ(relu.Groupe, 0u);
}

TEST_F(EnregistrementsFiles, Groupe)
{
    const EnregistrementGroupeUtilisateurs g = Groupe("Vie scolaire", 4);
    std::string attendu = Octets(BrouillerTexte36("Vie scolaire")) + "\x04" +
                          std::string(reinterpret_cast<const char *>(g.Droits), 32);
    ASSERT_EQ(attendu.size(), 69u);
    const std::string message = GroupeUtilisateursVersMessage(g);
    EXPECT_EQ(message, attendu);
    EnregistrementGroupeUtilisateurs relu;
    ASSERT_TRUE(MessageVersGroupeUtilisateurs(message, relu));
    // This record has no padding (33 + 1 + 32 = 66), so the comparison covers exactly its fields.
    EXPECT_EQ(std::memcmp(&relu, &g, sizeof g), 0);
    EXPECT_FALSE(MessageVersGroupeUtilisateurs(message.substr(0, 68), relu));
}

TEST(EnregistrementsFilesAllerRetour, TextesEgauxBlocsDifferents)
{
    EnregistrementUtilisateur u;
    std::memset(&u, 0, sizeof u);
    EcrireChaineCourte(u.Code, 3, "ABC");
    EcrireChaineCourte(u.Nom, 30, "M\xFCller");
    const std::string un = UtilisateurVersMessage(u), deux = UtilisateurVersMessage(u);
    // Offset 40 is the code block; the same code encoded twice must not give the same bytes, yet
    // both messages decode to it.
    EXPECT_NE(un.substr(40, 36), deux.substr(40, 36));
    EnregistrementUtilisateur a, b;
    ASSERT_TRUE(MessageVersUtilisateur(un, a));
    ASSERT_TRUE(MessageVersUtilisateur(deux, b));
    EXPECT_EQ(LireChaineCourte(a.Code, 3), "ABC");
    EXPECT_EQ(LireChaineCourte(b.Nom, 30), "M\xFCller");
}

TEST_F(Utilisateurs, MotDePasseProfesseurParDefaut)
{
    BlocMotDePasse bloc;
    // Filled with ones so that the zero block expected after the failure can only come from the
    // call.
    bloc.fill(1);
    EXPECT_FALSE(BlocMotDePasseProfesseurParDefaut(bloc)); // no registry: no default password
    EXPECT_EQ(bloc, BlocMotDePasse{});

    InitialiserRegistre(RemplirVersionProgramme);
    EXPECT_FALSE(BlocMotDePasseProfesseurParDefaut(bloc)); // no setting
    EXPECT_FALSE(DefinirMotDePasseProfesseurParDefaut(""));
    EXPECT_FALSE(BlocMotDePasseProfesseurParDefaut(bloc));

    ASSERT_TRUE(DefinirMotDePasseProfesseurParDefaut("Prof2024"));
    ASSERT_TRUE(BlocMotDePasseProfesseurParDefaut(bloc));
    EXPECT_EQ(DebrouillerMotDePasse(bloc), "Prof2024");
    BlocMotDePasse autre;
    ASSERT_TRUE(BlocMotDePasseProfesseurParDefaut(autre));
    // Each call scrambles anew, so two blocks of one password differ; compare passwords after
    // unscrambling, not their blocks.
    EXPECT_NE(autre, bloc);
    std::string ini;
    ASSERT_TRUE(LireFichier(repertoire_ / "orvelle.ini", ini));
    EXPECT_EQ(ini.find("Prof2024"), std::string::npos); // never in the clear

    // A setting that is not a block gives no default password.
    EcrireValeurSession("MotDePasseProfesseurParDefaut", "Prof2024");
    // A block takes 32 hexadecimal digits, and these 8 characters of plain text are not one.
    EXPECT_FALSE(BlocMotDePasseProfesseurParDefaut(bloc));
}

} // namespace
