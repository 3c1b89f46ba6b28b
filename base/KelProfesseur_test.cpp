/*
 * Checks teachers and their web accounts from the file layout up to the commands sent to the main
 * server. The first test builds raw records byte by byte, loads them and writes them back, which
 * ties the documented offsets to the fields. The fixture tests then create teachers through the
 * public functions and look at the current teacher and its linked information record. They rely on
 * a fresh base whose record numbers begin at 1, and on a random source that gives zeros unless a
 * test replaces it. The last test installs a fake link and compares the commands sent.
 */
#include "base/KelProfesseur.h"

#include "base/AideTestsEcole.h"
#include "base/AideTestsReplique.h"
#include "base/KelParametre.h"
#include "foundation/Aleatoire.h"
#include "foundation/Octets.h"
#include "foundation/Registre.h"
#include "foundation/Utilisateurs.h"
#include "foundation/Version.h"
#include "link/AideTestsTables.h"
#include "testing/GardeCrochets.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace aide_ecole;
using namespace aide_replique;
using namespace aide_tables;

namespace {

// Copies size() bytes from data(), so it suits only blocks whose elements are one byte wide.
std::string Octets(const auto &bloc) { return std::string(reinterpret_cast<const char *>(bloc.data()), bloc.size()); }

// Teacher information (".IFP", 528 bytes): identifier 0, text string[50]
// at 4, kept byte 55, unused 56-59, login 60 (36), password 96 (16),
// password flag 112, contact texts string[55] 113, string[10] 169,
// string[30] 180, string[20] 211 and 232, kept byte 253, national number
// string[16] 254, web parameters string[255] 271, unused 527.
std::string Infos(uint32_t identifiant, const std::string &login, const std::string &numen)
{
    EcrivainOctets e(528);
    e.U32A(0, identifiant);
    // The text fills its field completely: with its length byte it takes bytes 4 to 54, right up
    // to the kept byte at 55. A field read or written one byte too long would show there.
    e.ChaineCourteA(4, std::string(50, 't'), 50);
    e.U8A(55, 0x55);
    e.OctetsA(60, Octets(BrouillerTexte36(login)));
    e.OctetsA(96, Octets(BrouillerMotDePasseTexte("secret12")));
    e.U8A(112, 1);
    e.ChaineCourteA(113, "12 rue des Tilleuls", 55);
    e.ChaineCourteA(169, "42000", 10);
    e.ChaineCourteA(180, "Saint-\xC9tienne", 30);
    e.ChaineCourteA(211, "04 77 00 00 11", 20);
    e.ChaineCourteA(232, "06 00 00 00 11", 20);
    // The string[20] at 232 ends at byte 252, so this value marks the next byte, which must come
    // back unchanged.
    e.U8A(253, 0x33);
    e.ChaineCourteA(254, numen, 16);
    // The date takes 19 characters and the filling 236, which makes the full 255. With the length
    // byte the field ends at 526, just before the unused last byte.
    e.ChaineCourteA(271, "15/10/2025 08:30:00" + std::string(236, 'p'), 255);
    return e.Prendre();
}

// Teachers (".PRO", 92 bytes): identifier 0, family 4, profile 8, name
// string[30] at 12, first name string[16] at 43, civility 60, kept number
// 64, password 68 (16), password flag 84, history 85, unused 86-87,
// information 88.
std::string Professeur(uint32_t identifiant, const std::string &nom, const std::string &prenom, uint32_t infos,
                       uint8_t historique)
{
    EcrivainOctets e(92);
    e.U32A(0, identifiant);
    // Families, profiles and civilities are written here as identifiers (51, 52, 53). Once read,
    // the fields hold record numbers instead.
    e.U32A(4, 51);
    e.U32A(8, 52);
    e.ChaineCourteA(12, nom, 30);
    e.ChaineCourteA(43, prenom, 16);
    e.U32A(60, 53);
    // A value nothing interprets; it only has to survive reading and writing back.
    e.U32A(64, 0xCAFE0001);
    e.OctetsA(68, Octets(BrouillerMotDePasseTexte("prof")));
    e.U8A(84, 2);
    e.U8A(85, historique);
    e.U32A(88, infos);
    return e.Prendre();
}

TEST(ProfesseurOctetsTest, TheBlocksOfBothFilesReadAndWriteBackWithTheirReferences)
{
    RepliqueDeTest base;
    // The tables referred to are filled before the teachers, so that their identifiers can be
    // resolved. The wanted row comes second in each, so a resolved reference is 2, which cannot be
    // confused with the identifier or with the default profile 1.
    for (const auto &[ligne, identifiant] : {std::pair<uint32_t, uint32_t>{FichierFamille, 51},
                                             {FichierAutorisationProfesseur, 52}, {FichierCivilite, 53}})
        VerifierBlocRelu(ligne, BlocDeTable(ligne, {Cible(ligne, 500), Cible(ligne, identifiant)}),
                         [] {});
    VerifierBlocRelu(FichierInfosProfesseur,
                     BlocDeTable(FichierInfosProfesseur, {Infos(6, "DUBOIS", "NUMEN0000000001A"), Infos(7, "MARTIN", "")}),
                     [] {
                         ASSERT_TRUE(TableInfosProfesseur::ChercherParIdentifiant(6));
                         const EnregistrementInfosProfesseur &i = TableInfosProfesseur::Courant();
                         EXPECT_EQ(DebrouillerTexte36(i.Login), "DUBOIS");
                         EXPECT_EQ(DebrouillerMotDePasse(i.MotDePasse), "secret12");
                         EXPECT_EQ(i.DrapeauMotDePasse, 1);
                         EXPECT_EQ(i.OctetConserve, 0x55);
                         EXPECT_EQ(i.OctetConserve2, 0x33);
                         EXPECT_EQ(LireChaineCourte(i.Contact3, 30), "Saint-\xC9tienne");
                         EXPECT_EQ(LireChaineCourte(i.Numen, 16), "NUMEN0000000001A");
                         EXPECT_EQ(LireChaineCourte(i.ParametresInternet, 255).size(), 255u);
                     });
    // Names of exactly 30 and 16 characters fill their fields to the last byte.
    const std::string nom(30, 'N'), prenom(16, 'P');
    VerifierBlocRelu(FichierProfesseur,
                     BlocDeTable(FichierProfesseur, {Professeur(3, "", "", 0, 0), Professeur(4, nom, prenom, 6, 1),
                                                     Professeur(5, "Martin", "Sophie", 7, 0)}),
                     [&] {
                         ASSERT_TRUE(TableProfesseur::ChercherParIdentifiant(4));
                         const EnregistrementProfesseur &p = TableProfesseur::Courant();
                         // Record number 2 times the record size of 92 bytes.
                         EXPECT_EQ(p.PositionDansFichier, 184u);
                         EXPECT_EQ(p.Famille, 2u);
                         EXPECT_EQ(p.Profil, 2u);
                         EXPECT_EQ(p.Civilite, 2u);
                         EXPECT_EQ(LireChaineCourte(p.Nom, 30), nom);
                         EXPECT_EQ(LireChaineCourte(p.Prenom, 16), prenom);
                         EXPECT_EQ(p.NumeroConserve, 0xCAFE0001u);
                         EXPECT_EQ(DebrouillerMotDePasse(p.MotDePasse), "prof");
                         EXPECT_EQ(p.DrapeauMotDePasse, 2);
                         EXPECT_EQ(p.Historique, 1);
                         EXPECT_EQ(p.EnActivite, 0) << "a teacher in history is not in activity, however it came";
                         // Identifier 6 is the first row of the information block, hence record
                         // number 1.
                         EXPECT_EQ(p.Infos, 1u);
                         EXPECT_EQ(LoginInfosProfesseur(), "DUBOIS");
                         EXPECT_EQ(DateConnexionInternetProfesseur(), "15/10/2025 08:30:00");
                         // The number leads to information record 1, and that record to the
                         // teacher who refers to it, record 2.
                         EXPECT_EQ(ProfesseurParNumen("NUMEN0000000001A"), 2u);
                         EXPECT_EQ(ProfesseurParNumen("numen0000000001a"), 0u) << "the number is compared exactly";
                         EXPECT_EQ(ProfesseurParNumen(""), 0u) << "an empty number names no one";
                         // Record 3 is the teacher with identifier 5, linked to the information
                         // record with identifier 7.
                         EXPECT_EQ(LoginProfesseurNumero(3), "MARTIN");
                         EXPECT_EQ(TableProfesseur::Numero(), 2u) << "position kept";
                     });
}

class ProfesseursTest : public ::testing::Test {
protected:
    // Recording fakes where a test needs them, the real hooks put back at the end.
    GardeCrochets<CrochetsProfesseursBase> gardeCrochets_{CrochetsProfesseurs};
    // The login of the current teacher's web account.
    static std::string Login() { return LoginInfosProfesseur(); }
    // Declared after the hook guard, so it is destroyed first: the real hooks come back only once
    // the base is gone.
    RepliqueDeTest base_;
};

TEST_F(ProfesseursTest, LoginsAreMadeFromTheNames)
{
    // The rows share one base, so their order matters: "O'Neil" takes ONEIL, and "O-Neil", which
    // gives the same letters, must then become ONEIL1. The others cover letters borrowed from the
    // first name, an accented letter, an underscore removed, and digits added when both names
    // together are too short.
    const std::tuple<const char *, const char *, const char *> cas[] = {
        {"Li", "Anne", "LIANN"},
        {"O'Neil", "Jo", "ONEIL"},
        {"O-Neil", "Jo", "ONEIL1"},
        {"Lef\xE8vre", "Julien", "LEF\xC8VRE"},
        {"Le_Goff", "Yann", "LEGOFF"},
        {"Xu", "", "XU000"}, // the random source of the tests gives zeros
        {"Xu", "Li", "XULI0"},
    };
    for (const auto &[nom, prenom, login] : cas) {
        SCOPED_TRACE(nom);
        // Creation leaves the new teacher current, which is what Login() reads.
        ASSERT_TRUE(CreerProfesseur(nom, prenom));
        EXPECT_EQ(Login(), login);
    }
}

TEST_F(ProfesseursTest, ShortNamesTakeRandomDigitsFromTheCryptographicSourceAndLongNamesFindAFreeLogin)
{
    size_t tires = 0;
    // Gives a fixed but varying series of bytes (37, 74, 111 and so on) and counts them. The count
    // shows that the digits were really asked of this source.
    const SourceAleatoire ancienne = DefinirSourceAleatoire([&](void *d, size_t n) {
        for (size_t i = 0; i < n; ++i)
            static_cast<uint8_t *>(d)[i] = static_cast<uint8_t>(37 * ++tires);
    });
    ASSERT_TRUE(CreerProfesseur("Xu", ""));
    // The former source is put back before the second half, which needs no chosen digits.
    DefinirSourceAleatoire(ancienne);
    EXPECT_GT(tires, 0u);
    const std::string login = Login();
    ASSERT_EQ(login.size(), 5u);
    EXPECT_EQ(login.substr(0, 2), "XU");
    // The digits are drawn below 9, so 9 itself does not occur.
    for (char c : login.substr(2))
        EXPECT_TRUE(c >= '0' && c <= '8') << c;

    // A name of 30 characters whose login and its hundred first suffixes are taken.
    const std::string nom(30, 'R');
    uint32_t identifiant = 1000;
    // Inserts an information record straight into the table, with no teacher behind it, just to
    // occupy a login. The lambda returns nothing because ASSERT_TRUE needs a function returning
    // void; a failure leaves only the lambda.
    auto prendre = [&](const std::string &texte) {
        TableInfosProfesseur::Vider();
        TableInfosProfesseur::Courant().Identifiant = ++identifiant;
        TableInfosProfesseur::Courant().Login = BrouillerTexte36(texte);
        ASSERT_TRUE(InsererEnregistrement(TableInfosProfesseur::Table()).Reussi);
    };
    // The bare name and the suffixes 1 to 99 make one hundred logins in use. The suffix "99" still
    // fits after 30 letters, as 30 + 2 is 32. The first free one, "100", needs three places, so
    // the name gives up a letter: 29 + 3 is 32.
    prendre(nom);
    for (int n = 1; n < 100; ++n)
        prendre(nom + std::to_string(n));
    ASSERT_TRUE(CreerProfesseur(nom, "Anne"));
    EXPECT_EQ(Login(), nom.substr(0, 29) + "100") << "the suffix is kept whole";
}

TEST_F(ProfesseursTest, ANewTeacherGetsAWebAccountAndNothingOfItReachesTheJournal)
{
    // Set up before the creation, so that the lines written during it are recorded.
    JournalEnregistre journal;
    ASSERT_TRUE(CreerProfesseur("Martin", "Sophie"));
    const EnregistrementProfesseur &p = TableProfesseur::Courant();
    EXPECT_EQ(p.Profil, 1u);
    EXPECT_EQ(p.EnActivite, 1);
    // A value other than 0 shows that the account was made and also linked back to the teacher.
    ASSERT_NE(p.Infos, 0u);
    EXPECT_EQ(Login(), "MARTIN");
    const std::string motDePasse = MotDePasseInfosProfesseur();
    EXPECT_EQ(motDePasse, "AAAAAA") << "6 characters drawn from the random source";
    // The journal must hold neither the login nor the password in clear, so both are looked for in
    // each line.
    for (const std::string &ligne : journal.Lignes) {
        EXPECT_EQ(ligne.find("MARTIN"), std::string::npos) << ligne;
        EXPECT_EQ(ligne.find(motDePasse), std::string::npos) << ligne;
    }
    EXPECT_EQ(TableInfosProfesseur::Nombre(), 1u);
    // The refusal comes before any account is made. The search by names then finds Martin, but in
    // activity, so she is not brought back either. The count below confirms that no account
    // without a teacher was left behind.
    EXPECT_FALSE(CreerProfesseur("MARTIN", "sophie")) << "names are unique ignoring case";
    EXPECT_EQ(TableInfosProfesseur::Nombre(), 1u);
}

TEST_F(ProfesseursTest, TheDefaultPasswordIsTheSettingAndThePlaceholderGetsNoUsersPassword)
{
    RepertoireTemporaire repertoire(true);
    InitialiserRegistre(RemplirVersionProgramme);
    CreerTableUtilisateurs();
    // A user with a known password of his own, so that the end of the test can tell it apart from
    // the default teacher password.
    EnregistrementUtilisateur spr{};
    EcrireChaineCourte(spr.Code, 3, "SPR");
    spr.MotDePasse = BrouillerMotDePasseTexte("ADMIN");
    TableUtilisateurs.Courant() = spr;
    ASSERT_TRUE(TableUtilisateurs.Inserer());

    // No setting: no default password, not an empty one standing for it.
    CreerParDefautProfesseur();
    ASSERT_TRUE(TableProfesseur::AllerA(1));
    EXPECT_EQ(TableProfesseur::Courant().MotDePasse, BlocMotDePasse{});

    // The setting applies to teachers created from now on; Durand is the first to receive it.
    ASSERT_TRUE(DefinirMotDePasseProfesseurParDefaut("Rentree25"));
    ASSERT_TRUE(CreerProfesseur("Durand", "Paul"));
    EXPECT_EQ(DebrouillerMotDePasse(TableProfesseur::Courant().MotDePasse), "Rentree25");
    // Empties the base so that the placeholder is made again, this time with the setting in place,
    // and is record 1 once more.
    base_.Reinitialiser();
    CreerParDefautProfesseur();
    ASSERT_TRUE(TableProfesseur::AllerA(1));
    EXPECT_EQ(LireChaineCourte(TableProfesseur::Courant().Nom, 30), "");
    EXPECT_EQ(DebrouillerMotDePasse(TableProfesseur::Courant().MotDePasse), "Rentree25")
        << "the placeholder keeps the default, not the administrator's password";
    // With no letters in its names, the login consists of random digits only.
    EXPECT_NE(Login(), "") << "it has a web account like every teacher";
    LibererTableUtilisateurs();
    LibererRegistre();
}

TEST_F(ProfesseursTest, ATeacherInHistoryComesBackWithItsWebAccount)
{
    ASSERT_TRUE(CreerProfesseur("Bernard", "Isabelle"));
    const uint32_t professeur = TableProfesseur::Numero();
    const uint32_t ancienCompte = TableProfesseur::Courant().Infos;
    std::vector<uint32_t> selection;
    // Installed after the first creation, so the list records only what the return from history
    // adds.
    CrochetsProfesseurs.AjouterCriteresSelection = [&](uint32_t p) { selection.push_back(p); };
    ASSERT_TRUE(ModifierHistoriqueProfesseur(true));
    EXPECT_EQ(TableProfesseur::Courant().EnActivite, 0);
    // The names are written in another case on purpose: the search for the teacher in history
    // ignores it.
    ASSERT_TRUE(CreerProfesseur("BERNARD", "isabelle"));
    EXPECT_EQ(TableProfesseur::Numero(), professeur);
    EXPECT_EQ(TableProfesseur::Courant().Historique, 0);
    EXPECT_EQ(TableProfesseur::Courant().EnActivite, 1);
    // The new account would take the login of its own old one: refused, the old one stays.
    EXPECT_EQ(TableProfesseur::Courant().Infos, ancienCompte);
    // The login generated is BERNARD again, since the teacher's own account is not counted as
    // another holder.
    EXPECT_EQ(Login(), "BERNARD");
    // The refused account leaves no extra row.
    EXPECT_EQ(TableInfosProfesseur::Nombre(), 1u);
    // The hook ran exactly once, with the old record number.
    EXPECT_EQ(selection, std::vector<uint32_t>{professeur});
    EXPECT_EQ(TableProfesseur::Nombre(), 1u);
}

TEST_F(ProfesseursTest, NamesInEveryFormat)
{
    ASSERT_TRUE(CreerProfesseur("Durand", "h\xE9l\xE8ne"));
    using F = FormatNomProfesseur;
    // The first name begins with a small letter, so the initials also show that they are put in
    // capitals, while the full forms keep the text as entered.
    const std::tuple<F, bool, const char *> cas[] = {
        {FormatNom, false, "Durand"},
        {FormatPrenom, false, "h\xE9l\xE8ne"},
        {FormatNomPrenom, false, "Durand h\xE9l\xE8ne"},
        {FormatNomInitiale, false, "Durand H."},
        {FormatInitiales, false, "DH"},
        {FormatNom, true, " Durand"}, // no civility: the text begins with a blank
    };
    for (const auto &[format, civilite, texte] : cas)
        EXPECT_EQ(NomProfesseur(civilite, format), texte) << static_cast<int>(format);
    EXPECT_EQ(NomCompletProfesseur(true, true), " Durand h\xE9l\xE8ne");
    CrochetsProfesseurs.TexteCivilite = [](uint32_t c) { return c == 2 ? std::string("Mme") : std::string(); };
    // Written straight into the current record. No civility with that number needs to exist,
    // because the fake hook alone gives the text.
    TableProfesseur::Courant().Civilite = 2;
    EXPECT_EQ(NomCompletProfesseur(true, false), "Mme Durand");
    // Becomes record 2 and the current teacher, without first name: the initials end with a point
    // and the name stands without an initial.
    ASSERT_TRUE(CreerProfesseur("Petit", ""));
    EXPECT_EQ(NomProfesseur(false, FormatInitiales), "P.");
    EXPECT_EQ(NomProfesseur(false, FormatNomInitiale), "Petit");
    // Reads record 1 while record 2 is current; the next line checks that the position came back.
    EXPECT_EQ(NomProfesseurNumero(1, false, FormatNomInitiale), "Durand H.");
    EXPECT_EQ(TableProfesseur::Numero(), 2u);
    // No record 9 exists, so the text is empty rather than that of the current teacher.
    EXPECT_EQ(NomProfesseurNumero(9, false, FormatNom), "");
}

TEST_F(ProfesseursTest, TheConnectionStampKeepsTheRestOfTheWebParameters)
{
    ASSERT_TRUE(CreerProfesseur("Roux", "Camille"));
    // A TDateTime counts days, with the time as the fraction, so adding 1 below gives the same
    // time on the next day.
    const TDateTime instant = EncoderDate(2025, 10, 15) + EncoderHeure(17, 4, 5);
    ASSERT_TRUE(ModifierConnexionInternetProfesseur(instant));
    EXPECT_EQ(DateConnexionInternetProfesseur(), "15/10/2025 17:04:05");
    // The change put the information table back where it was, so the record is made current again
    // before it is read directly.
    ASSERT_TRUE(AllerInfosDuProfesseur());
    EXPECT_EQ(LireChaineCourte(TableInfosProfesseur::Courant().ParametresInternet, 255), "15/10/2025 17:04:05");
    // These 16 characters are shorter than the 19 of the date, which therefore covers them
    // entirely.
    EXPECT_TRUE(ModifierParametresInternetInfosProfesseur("short;theme=bleu"));
    ASSERT_TRUE(ModifierConnexionInternetProfesseurNumero(1, instant + 1));
    ASSERT_TRUE(AllerInfosDuProfesseur());
    EXPECT_EQ(LireChaineCourte(TableInfosProfesseur::Courant().ParametresInternet, 255), "16/10/2025 17:04:05")
        << "parameters shorter than the stamp leave nothing after it";
    // Here the date is followed by more text: the first 19 characters are replaced and
    // ";theme=bleu" must remain.
    EXPECT_TRUE(ModifierParametresInternetInfosProfesseur("15/10/2025 17:04:05;theme=bleu"));
    ASSERT_TRUE(ModifierConnexionInternetProfesseur(instant + 2));
    ASSERT_TRUE(AllerInfosDuProfesseur());
    EXPECT_EQ(LireChaineCourte(TableInfosProfesseur::Courant().ParametresInternet, 255),
              "17/10/2025 17:04:05;theme=bleu");
    EXPECT_FALSE(ModifierConnexionInternetProfesseurNumero(0, instant));

    // Web-side changes of a teacher without information record send nothing.
    TableProfesseur::Courant().Infos = 0;
    EXPECT_FALSE(ModifierLoginTexteProfesseur("roux"));
    EXPECT_FALSE(ModifierMotDePasseInternetProfesseur(BrouillerMotDePasseTexte("x"), false));
}

TEST_F(ProfesseursTest, ThroughTheMainServer)
{
    // Created before the link exists, so it is made locally and has a web account for the later
    // commands to address.
    ASSERT_TRUE(CreerProfesseur("Moreau", "Karim"));
    const uint32_t identifiant = TableProfesseur::Courant().Identifiant;
    // Creating the account left its information record current, so its identifier can be read
    // directly.
    const uint32_t infos = TableInfosProfesseur::Courant().Identifiant;
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    // The same answer goes to every command, and the calls below take it as success.
    liaison.Serveur = [](CodeCommande) { Repondre(std::string("\x01\x00\x00\x00\x00", 5)); };
    // A value above 1 makes the last byte of the teacher password command 1, even though drapeau
    // is False in that call.
    ProfesseurCourant = 2;
    const BlocMotDePasse motDePasse = BrouillerMotDePasseTexte("karim2025");
    const BlocTexte36 login = BrouillerTexte36("KMOREAU");

    // Through the server no account is generated here. The only command creating one in the list
    // below comes from the explicit call at the end.
    EXPECT_TRUE(CreerProfesseur("Faure", "Rachid"));
    // Makes Moreau current again, since the commands that follow carry the identifier of the
    // current teacher.
    ASSERT_TRUE(TableProfesseur::ChercherParIdentifiant(identifiant));
    EXPECT_TRUE(ModifierMotDePasseProfesseur(motDePasse, false));
    EXPECT_TRUE(ModifierHistoriqueProfesseur(true));
    EXPECT_TRUE(ModifierLoginTexteProfesseur("  kmoreau "));
    EXPECT_TRUE(ModifierMotDePasseInternetProfesseur(motDePasse, true));
    // Half a day after midnight, so the date sent ends in 12:00:00.
    EXPECT_TRUE(ModifierConnexionInternetProfesseur(EncoderDate(2025, 10, 15) + 0.5));
    EXPECT_TRUE(CreerInfosProfesseurDepuis("", login, motDePasse, false));
    // This is a global, so it is set back for the tests that follow.
    ProfesseurCourant = 0;

    // The name takes bytes 0 to 30 and the first name 31 to 47, each with its length byte, which
    // makes 48.
    EcrivainOctets creation(48);
    creation.ChaineCourteA(0, "Faure", 30);
    creation.ChaineCourteA(31, "Rachid", 16);
    EcrivainOctets parametres(256);
    parametres.ChaineCourteA(0, "15/10/2025 12:00:00", 255);
    struct Attendue {
        CodeCommande Code;
        uint32_t Parametre;
        size_t Taille;
        std::string Debut; // the first bytes of the arguments
    };
    // The rows follow the order of the calls above. Only the beginning of the arguments is
    // compared, while the size is checked in full. In the last row 60 zero bytes come before the
    // login at 60 and the password at 96, the offsets of the information record.
    const Attendue attendues[] = {
        {CM_CREER_PROFESSEUR, 0, 48, creation.Octets()},
        {CM_MODIFIER_MOT_DE_PASSE_PROFESSEUR, identifiant, 17, Octets(motDePasse) + "\x01"},
        {CM_MODIFIER_ATTRIBUT_HISTORIQUE_PROFESSEUR, identifiant, 1, "\x01"},
        {CM_MODIFIER_LOGIN_CRYPTE_INFOSPROFESSEUR, infos, 36, ""},
        {CM_MODIFIER_MDP_INFOSPROFESSEUR, infos, 17, Octets(motDePasse) + "\x01"},
        {CM_MODIFIER_PARAMETRESINTERNET_INFOSPROFESSEUR, infos, 256, parametres.Octets()},
        {CM_CREER_INFOSPROFESSEUR, 0, 528, std::string(60, '\0') + Octets(login) + Octets(motDePasse)},
    };
    // Must hold before the loop, which reads both lists with the same index.
    ASSERT_EQ(liaison.Envoyees.size(), std::size(attendues));
    for (size_t i = 0; i < std::size(attendues); ++i) {
        SCOPED_TRACE(NomCommande(attendues[i].Code));
        EXPECT_EQ(liaison.Envoyees[i].Code, attendues[i].Code);
        EXPECT_EQ(liaison.Envoyees[i].Parametre, attendues[i].Parametre);
        EXPECT_EQ(liaison.Envoyees[i].Arguments.size(), attendues[i].Taille);
        EXPECT_EQ(liaison.Envoyees[i].Arguments.substr(0, attendues[i].Debut.size()), attendues[i].Debut);
    }
    // Entry 3 is the login command. Its block is unscrambled here because its row above compares
    // only code, parameter and size.
    EXPECT_EQ(DebrouillerTexte36(*reinterpret_cast<const BlocTexte36 *>(liaison.Envoyees[3].Arguments.data())),
              "KMOREAU") << "the login trimmed and in capitals";
    // Putting Moreau into history was sent and answered with success, yet the local record is
    // unchanged: it waits for the order from the server.
    EXPECT_EQ(TableProfesseur::Courant().Historique, 0) << "the main server's orders change the tables";
}

} // namespace
