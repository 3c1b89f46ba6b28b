/*
 * Tests the client's server table, its Client.cfg file and the connection screen that edits them.
 * Pure format tests compare the encoder and decoder with bytes spelled out by hand, so a mistake
 * made in both directions cannot hide. Tests on disk add a fixture that builds a temporary program
 * directory and emulated registry, and the screen tests stack a client component, a message
 * recorder and one known server of each kind on top. Screen handlers are mostly called directly,
 * and results are read back from the table, the recorded messages or the connection fields. There,
 * step 1 means nothing chosen yet and step 2 means a server was handed over.
 */
#include "app/EcnClient.h"

#include "widgets/AideTestsEcrans.h"
#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "foundation/Journal.h"
#include "foundation/Octets.h"
#include "foundation/Registre.h"
#include "foundation/Traduc.h"
#include "link/AideTestsLiaison.h"
#include "link/AideTestsReseau.h"
#include "link/VclClient.h"
#include "testing/RepertoireTemporaire.h"
#include "widgets/vclliste.h"
#include "widgets/vclpanel.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

using aide_ecrans::DansSaisie;
using aide_ecrans::PuitsEnregistreur;
using aide_ecrans::Scenario;
using aide_ecrans::TaperEtValider;
using aide_liaison::Hex;
using aide_liaison::Le32;

namespace {

// ---------------------------------------------------------------- hand-written bytes

std::string Zeros(size_t n)
{
    return std::string(n, '\0');
}

// A string[n] field: length byte, characters, zeros.
std::string Chaine(const std::string &texte, size_t capacite)
{
    // The text must fit the capacity, because the subtraction is unsigned and would wrap to a huge
    // count. The field takes capacity + 1 bytes: "55001" in a string[255] gives the byte 5, five
    // characters and 250 zeros, 256 bytes in all.
    return static_cast<char>(texte.size()) + texte + Zeros(capacite - texte.size());
}

// A 76-byte record: kind, 3 reserved, u32 number, 2 reserved, u16 port,
// 4 address bytes, 8 reserved, string[50], 1 reserved.
std::string Enregistrement(uint8_t genre, uint32_t numero, const std::string &portLe, const std::string &adresseHex,
                           const std::string &description, char reserve = '\0')
{
    // One fill byte serves all the reserved places, so a test can set them to something other than
    // zero and see whether decoding and encoding preserve them.
    const std::string r(1, reserve);
    // The port is passed as hex in file order, low byte first: "95C0" is 0xC095, or 49301. The
    // address bytes stay in reading order, so "0A000005" is 10.0.0.5. The sizes add up to
    // 1+3+4+2+2+4+8+51+1 = 76.
    return static_cast<char>(genre) + r + r + r + Le32(numero) + r + r + Hex(portLe) + Hex(adresseHex) +
           std::string(8, reserve) + Chaine(description, 50) + r;
}

// The 327-byte header with the marker.
std::string Entete(uint8_t drapeau, const std::string &portUdp, uint32_t nombre)
{
    // Ten fixed bytes and 56 zeros put the flag at offset 66, the port string at 67 and the record
    // count at 323, which ends the header at 327.
    return Hex("FEFF 0700 0000 0200 0C00") + Zeros(56) + static_cast<char>(drapeau) + Chaine(portUdp, 255) +
           Le32(nombre);
}

// Four records in the order of index 2: direct servers by address, then
// establishment entries 1 and 2.
const std::string RecordsTypes = Enregistrement(0, 0, "95C0", "0A000005", "Annexe") +
                                 Enregistrement(0, 0, "94C0", "C0A80114", "Salle serveur") +
                                 Enregistrement(1, 1, "94C0", "00000000", "") +
                                 Enregistrement(1, 2, "50C3", "52400A01", "Lyc\xE9" "e B");

// Fills the table with the content of RecordsTypes, but adds the entries in a different order, so
// a matching encoding proves that the table sorts them. A failed ASSERT leaves only this function;
// the calling test carries on.
void RemplirTable(TServeursDirects &s)
{
    ASSERT_TRUE(s.AjouterDirect({192, 168, 1, 20}, 49300, "Salle serveur"));
    // The literal is split after \xE9 because a hex escape takes in every hex digit that follows,
    // and the "e" would become part of it.
    ASSERT_TRUE(s.EnregistrerEtablissement(2, {82, 64, 10, 1}, 50000, "Lyc\xE9" "e B"));
    ASSERT_TRUE(s.AjouterDirect({10, 0, 0, 5}, 49301, "Annexe"));
    ASSERT_TRUE(s.EnregistrerEtablissement(1, {0, 0, 0, 0}, 49300, ""));
}

TEST(ClientCfg, EncodedBytesAreTheHandWrittenLayout)
{
    // The offsets follow from the hand-written record: 1+3+4+2 bytes precede the port, the address
    // comes right after it, and 8 reserved bytes separate the address from the description at 24.
    // A change in the struct's layout stops the build here.
    static_assert(offsetof(ServeurDirect, PortTcp) == 10 && offsetof(ServeurDirect, Adresse) == 12 &&
                  offsetof(ServeurDirect, Description) == 24);
    TServeursDirects s;
    RemplirTable(s);
    s.DrapeauPoste = 3;
    const std::string attendu = Entete(3, "55001", 4) + RecordsTypes;
    // Checks the expected bytes themselves first, so that a slip in the helpers is not mistaken
    // for an encoder error.
    ASSERT_EQ(attendu.size(), 327u + 4 * 76);
    EXPECT_EQ(s.Encoder("55001"), attendu);
    EXPECT_EQ(s.NombreDirects(), 2u);
}

TEST(ClientCfg, HandWrittenFilesAreReadWithAndWithoutTheMarker)
{
    // With the marker: flag and UDP port from the header; reserved bytes kept.
    const std::string reserve = Enregistrement(0, 0, "A0C3", "0A000009", "Atelier", '\x5A');
    TServeursDirects s;
    // Starts from a value no file holds, so the later comparison shows that the decoder really
    // assigned the port.
    std::string port = "inchange";
    bool portLu = false;
    ASSERT_TRUE(s.Decoder(Entete(7, "55002", 5) + RecordsTypes + reserve, port, portLu));
    EXPECT_TRUE(portLu);
    EXPECT_EQ(port, "55002");
    EXPECT_EQ(s.DrapeauPoste, 7);
    EXPECT_EQ(s.Nombre(), 5u);
    ASSERT_TRUE(s.AllerADirect(3));
    EXPECT_EQ(AdresseIPv4VersTexte(s.Table().Courant().Adresse), "192.168.1.20");
    EXPECT_EQ(s.Table().Courant().PortTcp, 49300);
    ASSERT_TRUE(s.ChercherEtablissement(2));
    EXPECT_EQ(LireChaineCourte(s.Table().Courant().Description, 50), "Lyc\xE9" "e B");
    EXPECT_EQ(s.Table().Courant().PortTcp, 50000);
    // Round trip: the same bytes, reserved ones included, in the order of index 2.
    EXPECT_EQ(s.Encoder("55002"), Entete(7, "55002", 5) + Enregistrement(0, 0, "95C0", "0A000005", "Annexe") +
                                      reserve + RecordsTypes.substr(76));

    // The older form: no marker, the count at offset 2, the UDP port unchanged.
    TServeursDirects ancien;
    port = "55000";
    portLu = false;
    // In this form the records start at offset 6, after two leading bytes and the four-byte count.
    // The leading 3 is not taken as the station flag, which stays 0. The first 152 bytes of
    // RecordsTypes are its two direct servers.
    ASSERT_TRUE(ancien.Decoder(Hex("0300") + Le32(2) + RecordsTypes.substr(0, 152), port, portLu));
    EXPECT_FALSE(portLu);
    EXPECT_EQ(port, "55000");
    EXPECT_EQ(ancien.DrapeauPoste, 0);
    EXPECT_EQ(ancien.NombreDirects(), 2u);
    // Written back, it gets the marker and the header.
    EXPECT_EQ(ancien.Encoder("55000"), Entete(0, "55000", 2) + RecordsTypes.substr(0, 152));
}

// The program directory is a fresh one, with its registry emulation.
struct AvecRepertoire : ::testing::Test {
    // Gives each test its own directory and registry, so no settings leak from one test to the
    // next. Screens read remembered settings when they are built, so a derived fixture has to run
    // this before creating one.
    void SetUp() override
    {
        ChargerTraductions(false, false);
        repertoire = std::make_unique<RepertoireTemporaire>(true);
        InitialiserRegistre(RemplirVersionProgramme);
    }
    void TearDown() override
    {
        // The registry is released while its directory still exists; only then is the directory
        // object destroyed.
        LibererRegistre();
        repertoire.reset();
    }
    // Joins without adding a separator, so the directory path has to end with one already.
    std::string Chemin(const std::string &nom) const { return repertoire->Chemin() + nom; }

    std::unique_ptr<RepertoireTemporaire> repertoire;
};

using ClientCfgFichier = AvecRepertoire;

// The suite name is an alias of the shared fixture, which lets these tests be reported under a
// name of their own without another class. Each case goes through the same cycle: write damaged
// bytes, read them, check the copy set aside, write the table back and read it again.
TEST_F(ClientCfgFichier, ADamagedFileIsJournalledAndKeptAsideWithTheRecordsReadBeforeTheDamage)
{
    namespace fs = std::filesystem;
    struct Cas {
        const char *nom;
        std::string octets;
        // Number of records expected in the table after the read: those complete and valid before
        // the first damage.
        uint32_t gardes;
    };
    // Two direct servers, 2 * 76 bytes. From offset 152 on, RecordsTypes holds establishment entry
    // 1, which the duplicate case below uses.
    const std::string deux = RecordsTypes.substr(0, 152);
    std::string inconnu = RecordsTypes.substr(0, 76);
    inconnu[0] = 7; // neither a direct server nor an establishment entry
    std::string hasard = Entete(0, "55001", 8);
    // Stops at 631 = 327 + 4 * 76, so four whole records follow a header that announces eight. The
    // first byte generated is 5, which is no known kind, so reading stops at the first record and
    // nothing is kept. The formula gives the same bytes on every run.
    for (int i = 0; hasard.size() < 631; ++i)
        hasard += static_cast<char>((i * 37 + 5) % 256);
    const Cas cas[] = {
        {"a record missing", Entete(0, "55001", 3) + deux, 2},
        {"a record cut short", Entete(0, "55001", 2) + deux.substr(0, 140), 1},
        {"a header cut short", Entete(0, "55001", 2).substr(0, 200), 0},
        {"the count cut short", Hex("0100") + "\x01", 0},
        {"a server twice", Entete(0, "55001", 3) + deux + deux.substr(0, 76), 2},
        {"an establishment entry twice", Entete(0, "55001", 2) + RecordsTypes.substr(152, 76) +
                                             RecordsTypes.substr(152, 76), 1},
        {"a record of an unknown kind", Entete(0, "55001", 3) + deux + inconnu, 2},
        {"random records", hasard, 0},
    };
    std::vector<std::string> journal;
    // The former sink is kept and put back at the end, because the lambda refers to a local vector
    // that does not outlive the test.
    const PuitsJournal puits = DefinirPuitsJournal([&](const std::string &l) { journal.push_back(l); });
    std::set<std::string> copies;
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        journal.clear();
        // Each case overwrites what the previous one left at the same path, so the cases do not
        // depend on one another's file.
        ASSERT_TRUE(EcrireFichierSur(CheminClientCfg(), c.octets));
        TServeursDirects s;
        std::string port = "55000";
        bool portLu = false;
        EXPECT_EQ(s.Lire(CheminClientCfg(), port, portLu), TServeursDirects::FichierEndommage);
        EXPECT_EQ(s.Nombre(), c.gardes);
        // One line per damaged file, neither silence nor one line per lost record.
        ASSERT_EQ(journal.size(), 1u);
        const size_t debut = journal[0].find("Client.cfg.bad");
        ASSERT_NE(debut, std::string::npos) << journal[0];
        // The journal line quotes the path of the copy. The name is cut from "Client.cfg.bad" up
        // to the closing quote, which also takes in whatever suffix makes this copy distinct.
        const std::string copie = repertoire->Chemin() + journal[0].substr(debut, journal[0].find('"', debut) - debut);
        EXPECT_TRUE(copies.insert(copie).second) << "each damage keeps a copy of its own: " << copie;
        std::string garde;
        ASSERT_TRUE(LireFichier(copie, garde));
        // The copy holds the complete damaged content, including what the decoder could not use,
        // so nothing is lost when the original is replaced below.
        EXPECT_EQ(garde, c.octets);
        // The damaged file stays until the next write replaces it.
        ASSERT_TRUE(fs::exists(CheminClientCfg()));
        EXPECT_TRUE(s.Ecrire(CheminClientCfg(), "55000"));
        TServeursDirects relu;
        // Writing what was saved from the damage gives a sound file: the count in its header now
        // agrees with the records kept.
        EXPECT_EQ(relu.Lire(CheminClientCfg(), port, portLu), TServeursDirects::FichierLu);
        EXPECT_EQ(relu.Nombre(), c.gardes);
    }

    // A damaged file that cannot even be read is never written over.
    journal.clear();
    fs::remove(CheminClientCfg());
    // A directory with the file's name exists but cannot be opened as a file. No copy can be set
    // aside, so the write must refuse rather than destroy the only original.
    fs::create_directory(CheminClientCfg());
    TServeursDirects illisible;
    std::string portIllisible;
    bool portIllisibleLu = false;
    EXPECT_EQ(illisible.Lire(CheminClientCfg(), portIllisible, portIllisibleLu), TServeursDirects::FichierEndommage);
    EXPECT_FALSE(illisible.Ecrire(CheminClientCfg(), "55000"));
    EXPECT_TRUE(fs::is_directory(CheminClientCfg()));
    // The failed read and the refused write leave two journal lines between them.
    EXPECT_EQ(journal.size(), 2u);
    fs::remove(CheminClientCfg());
    DefinirPuitsJournal(puits);

    // Through the screen: the client component's ports go back to their defaults.
    ASSERT_TRUE(EcrireFichierSur(CheminClientCfg(), Entete(0, "55009", 9) + deux));
    TChampsConnexion champs;
    TIeClient client;
    client.DefinirPortUdpServeur("60000");
    client.DefinirPortTcpServeur("50001");
    TEcranClient ecran(champs);
    ecran.LireClientCfg(client);
    EXPECT_EQ(client.PortUdpServeur(), "55000");
    EXPECT_EQ(client.PortTcpServeur(), "49300");
    EXPECT_EQ(ecran.ServeursDirects().NombreDirects(), 2u);
    // A missing file is no damage.
    TServeursDirects vide;
    std::string port;
    bool portLu = false;
    EXPECT_EQ(vide.Lire(Chemin("absent.cfg"), port, portLu), TServeursDirects::FichierAbsent);
}

TEST_F(ClientCfgFichier, WithoutAFileTheFormerRegistrySettingsAreTakenThenWritten)
{
    const std::pair<const char *, std::string> valeurs[] = {
        {"Port UDP Envoi", "55010"},
        {"Serveur 1 AdresseIP", " 192.168.0.10"},
        {"Serveur 1 PortTCP", "49400"},
        {"Serveur 1 Desc", std::string(60, 'd')},
        {"Serveur 2 AdresseIP", "999.1.1.1"}, // no address: left out, the numbering goes on
        {"Serveur 3 AdresseIP", "10.1.1.1"},
        {"Serveur 3 PortTCP", "70000"},       // no port: 49300
        {"Serveur 4 AdresseIP", " "},         // absent: the numbering stops
        {"Serveur 5 AdresseIP", "10.5.5.5"},
        {"Parametres Ip Local Fixe", "10.9.9.9"}, // only without numbered servers
        {"Serveur Etab1 AdresseIP", "82.1.2.3"},
        {"Serveur Etab1 PortTCP", "abc"},
    };
    // The values form one former configuration with a gap, a bad address and bad ports in it.
    // Servers 1 and 3 are taken; server 5 lies beyond the blank entry 4 and is never reached.
    for (const auto &[nom, valeur] : valeurs)
        ASSERT_TRUE(EcrireValeurClient(nom, valeur));

    TChampsConnexion champs;
    TIeClient client;
    {
        TEcranClient ecran(champs);
        ecran.LireClientCfg(client);
        EXPECT_EQ(client.PortUdpServeur(), "55010");
        TServeursDirects &s = ecran.ServeursDirects();
        ASSERT_EQ(s.NombreDirects(), 2u);
        ASSERT_TRUE(s.AllerADirect(1));
        EXPECT_EQ(AdresseIPv4VersTexte(s.Table().Courant().Adresse), "10.1.1.1");
        EXPECT_EQ(s.Table().Courant().PortTcp, 49300);
        ASSERT_TRUE(s.AllerADirect(2));
        EXPECT_EQ(AdresseIPv4VersTexte(s.Table().Courant().Adresse), "192.168.0.10");
        EXPECT_EQ(s.Table().Courant().PortTcp, 49400);
        // The registry text has 60 characters; the record's field holds 50, so the rest is cut
        // off.
        EXPECT_EQ(LireChaineCourte(s.Table().Courant().Description, 50), std::string(50, 'd'));
        ASSERT_TRUE(s.ChercherEtablissement(1));
        EXPECT_EQ(AdresseIPv4VersTexte(s.Table().Courant().Adresse), "82.1.2.3");
        EXPECT_EQ(s.Table().Courant().PortTcp, 49300);
        // With no description in the registry, the address serves as one.
        EXPECT_EQ(LireChaineCourte(s.Table().Courant().Description, 50), "82.1.2.3");
        // An absent entry is added all the same, with no address.
        ASSERT_TRUE(s.ChercherEtablissement(2));
        EXPECT_EQ(AdresseIPv4VersTexte(s.Table().Courant().Adresse), "0.0.0.0");
        EXPECT_EQ(s.Table().Courant().PortTcp, 49300);
        ecran.AfficherEtablissements();
        EXPECT_EQ(ecran.EditAdresseIP1->text(), "82.1.2.3");
        EXPECT_EQ(ecran.EditAdresseIP2->text(), "");
        ecran.EcrireClientCfg(client);
    }
    // The file now stands in for the registry.
    ASSERT_TRUE(EcrireValeurClient("Port UDP Envoi", "55020"));
    TEcranClient ecran(champs);
    ecran.LireClientCfg(client);
    EXPECT_EQ(client.PortUdpServeur(), "55010");
    EXPECT_EQ(ecran.ServeursDirects().Nombre(), 4u);

    // Without numbered servers, the fixed local address.
    std::filesystem::remove(CheminClientCfg());
    // An empty first address ends the numbering at once, so server 3 is not reached although its
    // values are still in the registry. That leaves no numbered server, and the fixed local
    // address is used.
    ASSERT_TRUE(EcrireValeurClient("Serveur 1 AdresseIP", ""));
    TServeursDirects s;
    std::string port;
    bool portLu = false;
    s.MigrerRegistre(port, portLu);
    ASSERT_EQ(s.NombreDirects(), 1u);
    ASSERT_TRUE(s.AllerADirect(1));
    EXPECT_EQ(AdresseIPv4VersTexte(s.Table().Courant().Adresse), "10.9.9.9");
    EXPECT_EQ(s.Table().Courant().PortTcp, 49300);
    EXPECT_EQ(LireChaineCourte(s.Table().Courant().Description, 50), "Serveur local");
}

TEST(TextesReseau, AddressesAndPorts)
{
    const std::pair<const char *, const char *> adresses[] = {
        {"192.168.1.1", "192.168.1.1"}, {" 10 . 0 . 0 . 1 ", "10.0.0.1"}, {"0.0.0.0", "0.0.0.0"},
        {"255.255.255.255", "255.255.255.255"}, {"256.1.1.1", nullptr}, {"1.2.3", nullptr},
        {"1.2.3.4.5", nullptr}, {"", nullptr}, {"a.b.c.d", nullptr}, {"1..2.3", nullptr},
        {"1.2.3.4.", nullptr}, {"0001.2.3.4", nullptr}, {"-1.2.3.4", nullptr}, {"1.2.3.4x", nullptr},
    };
    for (const auto &[texte, attendu] : adresses) {
        AdresseIPv4 adresse{9, 9, 9, 9};
        EXPECT_EQ(TexteVersAdresseIPv4(texte, adresse), attendu != nullptr) << texte;
        EXPECT_EQ(AdresseIPv4VersTexte(adresse), attendu ? attendu : "9.9.9.9") << texte;
    }
    const std::pair<const char *, uint16_t> ports[] = {
        {"49300", 49300}, {" 50000 ", 50000}, {"1", 1}, {"65535", 65535}, {"", 49300}, {"abc", 49300},
        {"4a", 49300}, {"0", 49300}, {"65536", 49300}, {"-1", 49300}, {"99999999999999999999", 49300},
    };
    for (const auto &[texte, attendu] : ports)
        EXPECT_EQ(PortTcpOuDefaut(texte), attendu) << texte;
}

// ---------------------------------------------------------------- the screen

// A connection screen over a client component; one direct server
// (192.168.1.20) and establishment entry 1 (82.1.2.3).
struct EcranConnexion : AvecRepertoire {
    void SetUp() override
    {
        // The base comes first, since the screen needs the translations and the registry while it
        // is being built.
        AvecRepertoire::SetUp();
        puits = std::make_unique<PuitsEnregistreur>();
        client = std::make_unique<TIeClient>();
        ecran = std::make_unique<TEcranClient>(champs);
        // The screen is given a bare pointer and the fixture keeps ownership, so the client has to
        // outlive the screen.
        ecran->DefinirClient(client.get());
        ecran->SurFinProgramme = [this] { ++fins; };
        champs.DefinirEtapeConnexion(1);
        ASSERT_TRUE(ecran->ServeursDirects().AjouterDirect({192, 168, 1, 20}, 49301, "Salle serveur"));
        ASSERT_TRUE(ecran->ServeursDirects().EnregistrerEtablissement(1, {82, 1, 2, 3}, 50000, "Lyc\xE9" "e A"));
        // The entries were put straight into the table, so the fields and lists are brought up to
        // date by hand.
        ecran->AfficherEtablissements();
        ecran->ActualiserListes();
    }
    void TearDown() override
    {
        // Reverse order of construction: the screen goes before the client it points to, and the
        // registry is released last.
        ecran.reset();
        client.reset();
        puits.reset();
        AvecRepertoire::TearDown();
    }
    // Selects a row by the lists' own numbering, in which row 1 is the first server. The cell
    // handlers count differently: their row 1 is the entry row and the first server is row 2.
    // SelectionChangee is then called so that the buttons follow.
    void SelectionnerDirect(int32_t ligne)
    {
        ecran->ListeConnexionsDirectes->ViderSelection();
        ecran->ListeConnexionsDirectes->AjouterLigneSelectionnee(ligne);
        ecran->SelectionChangee();
    }

    TChampsConnexion champs;
    std::unique_ptr<PuitsEnregistreur> puits;
    std::unique_ptr<TIeClient> client;
    std::unique_ptr<TEcranClient> ecran;
    // Counts the calls to SurFinProgramme, so a test can tell no ending from one or several.
    int fins = 0;
};

TEST_F(EcranConnexion, WithoutASelectionTheConnectionStopsAtTheMessage)
{
    EXPECT_FALSE(ecran->BtnConnection->isEnabled());
    champs.AdresseServeur = "avant";
    // Called directly because the button is disabled. The method does its own check and leaves the
    // step and the former address as they were.
    ecran->ConnecterServeurSelectionne();
    EXPECT_EQ(puits->Textes(), std::vector<std::string>{"Aucun serveur s\xE9lectionn\xE9 !"});
    EXPECT_EQ(champs.EtapeConnexion(), 1);
    EXPECT_EQ(champs.AdresseServeur, "avant");
}

TEST_F(EcranConnexion, ADirectServerIsHandedOverWithoutAVersion)
{
    // A version left over from an earlier choice. A direct server has announced none, so the old
    // one must be cleared and not be taken for this server's.
    champs.VersionServeur = TypeVersion{"", 7, 0, 1, 0};
    SelectionnerDirect(1);
    EXPECT_TRUE(ecran->BtnConnection->isEnabled());
    EXPECT_TRUE(ecran->CmdConnexion->isEnabled());
    ecran->BtnConnectionClick();
    EXPECT_TRUE(puits->Messages.empty());
    EXPECT_EQ(champs.EtapeConnexion(), 2);
    EXPECT_EQ(champs.AdresseServeur, "192.168.1.20");
    EXPECT_EQ(champs.PortServeur, "49301");
    EXPECT_EQ(champs.VersionServeur.Numero1, 0);
}

TEST_F(EcranConnexion, WhileTheMainServerRefusesThisAddressNothingIsHandedOver)
{
    HorlogeManuelle horloge(45000.5);
    GardeHorloge garde(&horloge);
    // Times are in days, so 1.0 / 24 forbids a reconnection for one hour from the manual clock's
    // present.
    ecran->ReconnexionPasAvant = [] { return 45000.5 + 1.0 / 24; };
    SelectionnerDirect(1);
    ecran->ConnecterServeurSelectionne();
    ASSERT_EQ(puits->Messages.size(), 1u);
    EXPECT_EQ(puits->Messages[0].DelaiMs, 10000);
    EXPECT_EQ(puits->Messages[0].Titre, Traduire("EcnNetClientBlacklistageTitre"));
    EXPECT_EQ(puits->Messages[0].Texte,
              Traduire("EcnNetClientBlacklistage") + "\r" + Traduire("EcnNetClientBlacklistageReconnexionUlterieure"));
    EXPECT_EQ(champs.EtapeConnexion(), 1);
    // Milliseconds this time: one hour plus one second, clearly past the limit, so rounding in the
    // day fraction cannot matter.
    horloge.Avancer(3600 * 1000 + 1000);
    ecran->ConnecterServeurSelectionne();
    EXPECT_EQ(champs.EtapeConnexion(), 2);
}

TEST_F(EcranConnexion, ADiscoveredServerIsListedAndHandedOverWithItsVersion)
{
    aide_reseau::PairUdp serveur;
    // Sends the discovery requests to this machine, where the test's own socket plays the server.
    // Address and port must be set before show(), which starts the discovery.
    client->Udp().AdresseDiffusion = "127.0.0.1";
    client->DefinirPortUdpServeur(std::to_string(serveur.Port()));
    ecran->show();
    ASSERT_TRUE(client->Udp().Actif()) << "discovery runs while the screen is up";
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_PRESENCE));
    // Replies have to go to the port the request came from. The exchange is a presence request and
    // its answer, then a host request and its answer.
    const uint16_t portClient = serveur.Recus.at(0).PortExpediteur;
    serveur.Envoyer(portClient, CM_SIGNALER_PRESENCE);
    TypeEnvoiHostServeur host;
    host.NomServeur = "Coll\xE8ge Jean Moulin";
    host.NomHost = "principal";
    host.Port = 0; // no port given: the default one
    host.Version = TypeVersion{"", 7, 0, 2, 5};
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_HOST));
    serveur.Envoyer(portClient, CM_ENVOYER_HOST, host.Encoder());
    // Waits for the name as well as the server, because the presence answer carries no host
    // details and the list should be refreshed only once they have arrived.
    ASSERT_TRUE(aide_reseau::AttendreQue([&] {
        return client->Udp().NombreServeursPresents() == 1 && client->Udp().ServeurPresent(0)->NomHost == "principal";
    }));
    ecran->ActualiserListes();
    EXPECT_EQ(ecran->ListeConnections->NombreLignesDonnees(), 1);

    // A click on the server found clears the direct list's selection.
    SelectionnerDirect(1);
    // A press and a release at the centre of the cell go through the list's mouse handling, so the
    // clearing of the other list is tested as a user would cause it.
    const TRectListe cellule = ecran->ListeConnections->RectangleCellule(1, 1);
    ecran->ListeConnections->SourisEnfoncee(mbLeft, 0, (cellule.Left + cellule.Right) / 2,
                                            (cellule.Top + cellule.Bottom) / 2);
    ecran->ListeConnections->SourisRelachee(mbLeft, 0, (cellule.Left + cellule.Right) / 2,
                                            (cellule.Top + cellule.Bottom) / 2);
    EXPECT_EQ(ecran->ListeConnections->NombreLignesSelectionnees(), 1);
    EXPECT_EQ(ecran->ListeConnexionsDirectes->NombreLignesSelectionnees(), 0);
    EXPECT_TRUE(ecran->BtnConnection->isEnabled());

    ecran->ConnecterServeurSelectionne();
    EXPECT_EQ(champs.EtapeConnexion(), 2);
    EXPECT_EQ(champs.AdresseServeur, "127.0.0.1");
    EXPECT_EQ(champs.PortServeur, "49300");
    EXPECT_EQ(champs.VersionServeur.Numero4, 5);

    ecran->hide();
    EXPECT_FALSE(client->Udp().Actif());
}

TEST_F(EcranConnexion, CellEntriesOfTheDirectList)
{
    using R = TEcranClient::ResultatCellule;
    struct Cas {
        const char *nom;
        // A pointer to member lets address and port cells share one table; the call below applies
        // it to the fixture's screen.
        R (TEcranClient::*valider)(int32_t, const std::string &);
        int32_t ligne;
        std::string texte;
        R attendu;
        std::string message;
    };
    const std::string plage = "Le num\xE9ro de port doit \xEAtre compris entre 49152 et 65535";
    const Cas cas[] = {
        {"an address of an establishment entry, on the entry row", &TEcranClient::ValiderAdresse, 1, "82.1.2.3",
         TEcranClient::CelluleRefuseeRessaisir, Traduire("EcnClientIPDejaExistante")},
        {"an address of a direct server, on the entry row", &TEcranClient::ValiderAdresse, 1, "192.168.1.20",
         TEcranClient::CelluleRefuseeRessaisir, Traduire("EcnClientIPDejaExistante")},
        {"no address", &TEcranClient::ValiderAdresse, 1, "192.168.1", TEcranClient::CelluleRefuseeRessaisir,
         Traduire("EcnClientAdresseIPNonValide")},
        {"no address on a row", &TEcranClient::ValiderAdresse, 2, "300.1.1.1", TEcranClient::CelluleRefuseeRessaisir,
         Traduire("EcnClientAdresseIPNonValide")},
        {"a port too low", &TEcranClient::ValiderPort, 1, "49151", TEcranClient::CelluleRefusee, plage},
        {"a port too high", &TEcranClient::ValiderPort, 2, "65536", TEcranClient::CelluleRefusee, plage},
        {"no number", &TEcranClient::ValiderPort, 1, "4a", TEcranClient::CelluleRefuseeRessaisir,
         Traduire("EcnClientPortTCPNonValide")},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        puits->Messages.clear();
        // Text that is no address or no number, and an address already in use, ask for the entry
        // again. A number outside the range is refused without that.
        EXPECT_EQ((ecran.get()->*c.valider)(c.ligne, c.texte), c.attendu);
        EXPECT_EQ(puits->Textes(), std::vector<std::string>{c.message});
    }
    TServeursDirects &s = ecran->ServeursDirects();
    ASSERT_TRUE(s.AllerADirect(1));
    // None of the refusals changed the stored server, nor the default port waiting in the entry
    // row.
    EXPECT_EQ(s.Table().Courant().PortTcp, 49301);
    EXPECT_EQ(ecran->LigneSaisie().PortTcp, 49300);

    // An existing server may take the address of an establishment entry.
    puits->Messages.clear();
    // Row 2 is the first direct server, hence AllerADirect(1) below. The same address was refused
    // on the entry row above: the clash with an establishment entry only bars new servers.
    EXPECT_EQ(ecran->ValiderAdresse(2, "82.1.2.3"), TEcranClient::CelluleAcceptee);
    EXPECT_EQ(ecran->ValiderPort(2, "49152"), TEcranClient::CelluleAcceptee);
    EXPECT_EQ(ecran->ValiderDescription(2, std::string(60, 'x')), TEcranClient::CelluleAcceptee);
    ASSERT_TRUE(s.AllerADirect(1));
    EXPECT_EQ(AdresseIPv4VersTexte(s.Table().Courant().Adresse), "82.1.2.3");
    EXPECT_EQ(s.Table().Courant().PortTcp, 49152);
    EXPECT_EQ(LireChaineCourte(s.Table().Courant().Description, 50), std::string(50, 'x'));

    // The entry row completed by its description becomes a selected direct server.
    EXPECT_EQ(ecran->ValiderAdresse(1, "10.0.0.7"), TEcranClient::CelluleAcceptee);
    EXPECT_EQ(ecran->ValiderPort(1, "65535"), TEcranClient::CelluleAcceptee);
    EXPECT_EQ(ecran->ValiderDescription(1, "Atelier"), TEcranClient::CelluleAcceptee);
    EXPECT_TRUE(puits->Messages.empty());
    ASSERT_EQ(s.NombreDirects(), 2u);
    ASSERT_TRUE(s.AllerADirect(1));
    EXPECT_EQ(AdresseIPv4VersTexte(s.Table().Courant().Adresse), "10.0.0.7");
    EXPECT_EQ(s.Table().Courant().PortTcp, 65535);
    EXPECT_EQ(ecran->ListeConnexionsDirectes->NombreLignesDonnees(), 2);
    EXPECT_EQ(ecran->ListeConnexionsDirectes->LigneSelectionnee(1), 1);
    EXPECT_EQ(ecran->LigneSaisie().PortTcp, 49300) << "the entry row is reset";
    EXPECT_TRUE(ecran->BtnConnection->isEnabled());

    // Deleting the selected row.
    ecran->ListeConnexionsDirectesSurSuppression();
    EXPECT_EQ(s.NombreDirects(), 1u);
    EXPECT_EQ(ecran->ListeConnexionsDirectes->NombreLignesDonnees(), 1);
    EXPECT_FALSE(ecran->BtnConnection->isEnabled());
}

TEST_F(EcranConnexion, AServerIsTypedIntoTheEntryRowOfTheList)
{
    ecran->show();
    ecran->activateWindow();
    // Lets the window be shown and laid out before the cell's rectangle is read.
    QApplication::processEvents();
    TVekStringList &liste = *ecran->ListeConnexionsDirectes;
    const TRectListe cellule = liste.RectangleCellule(0, 1);
    ASSERT_FALSE(cellule.Vide());
    Scenario scenario;
    // The steps are queued before the click because the entries run inside its handling: sendEvent
    // returns only when they are over, and the scenario is checked right after it. A refused
    // address takes one more step, then address, port and description follow in turn.
    scenario.Lancer({DansSaisie([] { TaperEtValider("10.0.0.300"); }), // refused: typed again
                     DansSaisie([] { TaperEtValider("10.0.0.30"); }), DansSaisie([] { TaperEtValider("50123"); }),
                     DansSaisie([] { TaperEtValider("Salle B"); })});
    const QPoint centre((cellule.Left + cellule.Right) / 2, (cellule.Top + cellule.Bottom) / 2);
    QMouseEvent appui(QEvent::MouseButtonPress, centre, liste.viewport()->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(liste.viewport(), &appui);
    EXPECT_TRUE(scenario.Termine());
    EXPECT_EQ(puits->Textes(), std::vector<std::string>{Traduire("EcnClientAdresseIPNonValide")});
    TServeursDirects &s = ecran->ServeursDirects();
    ASSERT_EQ(s.NombreDirects(), 2u);
    ASSERT_TRUE(s.AllerADirect(1));
    EXPECT_EQ(AdresseIPv4VersTexte(s.Table().Courant().Adresse), "10.0.0.30");
    EXPECT_EQ(s.Table().Courant().PortTcp, 50123);
    EXPECT_EQ(LireChaineCourte(s.Table().Courant().Description, 50), "Salle B");
    EXPECT_EQ(liste.LigneSelectionnee(1), 1);
    // The list is at rest and no input field remains open once the last cell is accepted.
    EXPECT_EQ(liste.EtatEdition(), EtatRepos);
    EXPECT_EQ(ChampSaisieOuvert(), nullptr);
}

TEST_F(EcranConnexion, TheOutsideTab)
{
    // An empty port field receives 49300 on entry; a text that is no port becomes 49300 on leaving.
    ecran->EditPortTCP2->clear();
    // setText and clear do not act like a user moving between fields, so the enter and exit
    // handlers are called by hand throughout this test.
    ecran->EditPortTCPEnter(2);
    EXPECT_EQ(ecran->EditPortTCP2->text(), "49300");
    for (const char *texte : {"abc", "70000", "0"}) {
        ecran->EditPortTCP1->setText(QString::fromLatin1(texte));
        ecran->EditPortTCPExit(1);
        EXPECT_EQ(ecran->EditPortTCP1->text(), "49300") << texte;
    }
    ecran->EditPortTCP1->setText("50100");
    ecran->EditPortTCPExit(1);
    EXPECT_EQ(ecran->EditPortTCP1->text(), "50100");

    // An address is normalised; a text that is no address is refused and the stored one comes back.
    ecran->EditAdresseIP2->setText(" 82. 4.5.6 ");
    ecran->EditAdresseIPExit(2);
    EXPECT_EQ(ecran->EditAdresseIP2->text(), "82.4.5.6");
    ecran->EditAdresseIP1->setText("82.1.2");
    ecran->EditAdresseIPExit(1);
    // A single message: the bad ports above were replaced silently, while a bad address is
    // reported.
    EXPECT_EQ(puits->Textes(), std::vector<std::string>{Traduire("EcnClientAdresseIPNonValide")});
    EXPECT_EQ(ecran->EditAdresseIP1->text(), "82.1.2.3");
    ecran->EditDescription2->setText("Annexe");
    ecran->EditDescriptionExit(2);

    TServeursDirects &s = ecran->ServeursDirects();
    ASSERT_TRUE(s.ChercherEtablissement(1));
    EXPECT_EQ(AdresseIPv4VersTexte(s.Table().Courant().Adresse), "82.1.2.3");
    EXPECT_EQ(s.Table().Courant().PortTcp, 50100);
    // SetUp registered only entry 1; editing the fields of entry 2 was enough to create it, with
    // the port filled in on entry.
    ASSERT_TRUE(s.ChercherEtablissement(2));
    EXPECT_EQ(AdresseIPv4VersTexte(s.Table().Courant().Adresse), "82.4.5.6");
    EXPECT_EQ(s.Table().Courant().PortTcp, 49300);
    EXPECT_EQ(LireChaineCourte(s.Table().Courant().Description, 50), "Annexe");
    EXPECT_EQ(s.NombreDirects(), 1u);

    ecran->ButtonConnecter2->click();
    EXPECT_EQ(champs.EtapeConnexion(), 2);
    EXPECT_EQ(champs.AdresseServeur, "82.4.5.6");
    EXPECT_EQ(champs.PortServeur, "49300");

    // A field holding no address connects nothing.
    champs.DefinirEtapeConnexion(1);
    puits->Messages.clear();
    ecran->EditAdresseIP1->setText("82.1.2");
    // The exit handler has not run, so the table still holds the valid 82.1.2.3. The connection
    // goes by what the field shows and is refused.
    ecran->ButtonConnecterClick(1);
    EXPECT_EQ(puits->Textes(), std::vector<std::string>{Traduire("EcnClientAdresseIPNonValide")});
    EXPECT_EQ(champs.EtapeConnexion(), 1);
}

TEST_F(EcranConnexion, TheUnattendedChoice)
{
    // An address of three parts is refused by the return value and leaves the step alone. A bad
    // port is no reason to refuse: "123456" is above 65535 and becomes 49300.
    EXPECT_FALSE(ecran->ChoisirServeur("255.255.255", "49300"));
    EXPECT_EQ(champs.EtapeConnexion(), 1);
    EXPECT_TRUE(ecran->ChoisirServeur("127.0.0.1", "123456"));
    EXPECT_EQ(champs.EtapeConnexion(), 2);
    EXPECT_EQ(champs.AdresseServeur, "127.0.0.1");
    EXPECT_EQ(champs.PortServeur, "49300");
    EXPECT_FALSE(ecran->isVisible());
}

TEST_F(EcranConnexion, TheUdpPortAndItsDefault)
{
    // One below the lower bound: the message names the range 49152 to 65535 and the port in use
    // stays.
    ecran->ChangerPortUdp(49151);
    EXPECT_EQ(puits->Textes(), std::vector<std::string>{Traduire("EcnParametreClientValeurInvalide") + " 49152 " +
                                                        Traduire("EcnParametreClientEt") + " 65535"});
    EXPECT_EQ(client->PortUdpServeur(), "55000");

    ecran->ChangerPortUdp(60000);
    EXPECT_EQ(client->PortUdpServeur(), "60000");
    EXPECT_EQ(ecran->PanelSaisiePortDEnvoiUDP->Caption(), "60000");
    // The screen was never shown in this test, so it is the change of port that started the
    // discovery.
    EXPECT_TRUE(client->Udp().Actif());
    TServeursDirects lu;
    std::string port;
    bool portLu = false;
    ASSERT_EQ(lu.Lire(CheminClientCfg(), port, portLu), TServeursDirects::FichierLu);
    EXPECT_EQ(port, "60000");
    // The new port is saved at once together with the table, here one direct server and one
    // establishment entry.
    EXPECT_EQ(lu.Nombre(), 2u);

    // Moves the TCP port off its default, so that the reset can be seen to cover both ports and
    // not just the UDP one shown on the panel.
    client->DefinirPortTcpServeur("50001");
    ecran->BtnDefautClick();
    EXPECT_EQ(client->PortUdpServeur(), "55000");
    EXPECT_EQ(client->PortTcpServeur(), "49300");
    EXPECT_EQ(ecran->PanelSaisiePortDEnvoiUDP->Caption(), "55000");
    ASSERT_EQ(lu.Lire(CheminClientCfg(), port, portLu), TServeursDirects::FichierLu);
    EXPECT_EQ(port, "55000");
}

TEST_F(EcranConnexion, TheTabIsRememberedAndTheDirectListWidens)
{
    EXPECT_EQ(ecran->OngletConnexion->currentIndex(), 0);
    ecran->OngletConnexion->setCurrentIndex(1);
    std::string valeur;
    // Changing the tab stores it immediately, and a screen built later starts from the stored
    // value.
    LireValeurClient("Connexion Ext\xE9rieure", valeur);
    EXPECT_EQ(valeur, "1");
    TEcranClient autre(champs);
    EXPECT_EQ(autre.OngletConnexion->currentIndex(), 1);

    EXPECT_EQ(ecran->PanelListeDirecte->width(), 547);
    // Six more servers make seven in the list, and the panel grows by 18 pixels, from 547 to 565.
    for (uint8_t i = 1; i <= 6; ++i)
        ASSERT_TRUE(ecran->ServeursDirects().AjouterDirect({10, 0, 0, i}, 49300, ""));
    ecran->ActualiserListes();
    EXPECT_EQ(ecran->PanelListeDirecte->width(), 565);
}

TEST_F(EcranConnexion, ClosingEndsTheProgramUnlessAnEntryWasInProgress)
{
    ecran->show();
    Scenario scenario;
    // Starts as true so that the test fails if the step never runs. The step closes the window
    // while the port's input field is open: close() returns false and the program's end is not
    // signalled until the second attempt.
    bool fermee = true;
    scenario.Lancer({DansSaisie([&] { fermee = ecran->close(); })});
    ecran->PanelSaisiePortDEnvoiUDPClick();
    EXPECT_FALSE(fermee);
    EXPECT_EQ(fins, 0);
    EXPECT_TRUE(ecran->close());
    EXPECT_EQ(fins, 1);
}

} // namespace
