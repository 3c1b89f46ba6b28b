/*
 * Runs the connection screen, which lists the servers found by the UDP link beside the direct
 * servers typed by the user, and turns the choice of one into an address, a port and a version in
 * TChampsConnexion, followed by step 2. TServeursDirects keeps the direct servers and the two
 * outside establishments in one table, read from Client.cfg, or from older stored values when
 * there is no file. The table's current record is shared by drawing, editing and searching, so
 * code must locate its record again before using it. The UDP link is started when the screen shows
 * and stopped when it hides.
 */
#include "app/EcnClient.h"

#include "app/EcnAPropos.h"
#include "app/EcnProtocole.h"
#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "foundation/Journal.h"
#include "foundation/Octets.h"
#include "foundation/Registre.h"
#include "foundation/Traduc.h"
#include "foundation/Utilitaires.h"
#include "foundation/Version.h"
#include "link/VclClient.h"
#include "widgets/VclDialogue.h"
#include "widgets/VclFanto.h"
#include "widgets/vclliste.h"
#include "widgets/vclpanel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

// Set at the end of the constructor; the destructor clears it only if it still points to that same
// screen.
TEcranClient *EcranClient = nullptr;

namespace {

// Rows count from 0: row 0 holds the titles, row 1 the entry, and the servers start at row 2. The
// rank of a server is row - FixedRows() + 1, so row 2 gives 2 - 2 + 1 = 1.
constexpr int32_t LigneSaisieGrille = 1; // the entry row of the direct list
constexpr TColor CouleurTitreEcran = 0x0000CC;
constexpr TColor CouleurTitresListes = 0x000099;
constexpr TColor CouleurMarine = 0x800000;
const char *const CleConnexionExterieure = "Connexion Ext\xE9rieure";

// ---------------------------------------------------------------- records

ServeurDirect LireServeurDirect(std::string_view octets)
{
    // The offsets are those of the record in Client.cfg and must match EcrireServeurDirect. The
    // memcpy calls check no length, so the caller must pass a whole record of TailleServeurDirect
    // bytes, as Decoder does. The reserved bytes are loaded too, so that a record read from the
    // file is written back with them unchanged.
    const LecteurOctets l(octets);
    ServeurDirect s{};
    s.Genre = l.U8A(0);
    std::memcpy(s.Reserve1, octets.data() + 1, sizeof s.Reserve1);
    s.Numero = l.U32A(4);
    std::memcpy(s.Reserve2, octets.data() + 8, sizeof s.Reserve2);
    s.PortTcp = l.U16A(10);
    std::memcpy(s.Adresse, octets.data() + 12, sizeof s.Adresse);
    std::memcpy(s.Reserve3, octets.data() + 16, sizeof s.Reserve3);
    std::memcpy(s.Description, octets.data() + 24, sizeof s.Description);
    s.Reserve4 = l.U8A(75);
    return s;
}

std::string EcrireServeurDirect(const ServeurDirect &s)
{
    EcrivainOctets e(TailleServeurDirect);
    e.U8A(0, s.Genre);
    e.OctetsA(1, s.Reserve1, sizeof s.Reserve1);
    e.U32A(4, s.Numero);
    e.OctetsA(8, s.Reserve2, sizeof s.Reserve2);
    e.U16A(10, s.PortTcp);
    e.OctetsA(12, s.Adresse, sizeof s.Adresse);
    e.OctetsA(16, s.Reserve3, sizeof s.Reserve3);
    e.OctetsA(24, s.Description, sizeof s.Description);
    e.U8A(75, s.Reserve4);
    return e.Prendre();
}

AdresseIPv4 AdresseDe(const ServeurDirect &s)
{
    return {s.Adresse[0], s.Adresse[1], s.Adresse[2], s.Adresse[3]};
}

bool AdresseNulle(const AdresseIPv4 &a)
{
    // An address of four zeros stands for "no address" throughout: TexteChamp shows it as an empty
    // field, and the entry row counts it as not typed yet.
    return a == AdresseIPv4{};
}

// The text of an address for a field: empty for no address.
std::string TexteChamp(const AdresseIPv4 &a)
{
    return AdresseNulle(a) ? std::string() : AdresseIPv4VersTexte(a);
}

std::string ValeurClient(const std::string &nom)
{
    // A value holding one single space counts as empty. MigrerRegistre depends on it, since an
    // empty address ends its numbered list.
    std::string valeur;
    LireValeurClient(nom, valeur);
    if (valeur == " ")
        valeur.clear();
    return valeur;
}

void Message(const std::string &texte)
{
    AfficherMessage(true, texte, "", GenreInformation, BoutonValider, nullptr, true);
}

void DessinerTexte(NoyauListe &liste, const TRectListe &r, const std::string &texte)
{
    if (QPainter *canevas = liste.Canevas())
        EcrireTexteDansRectangle(*canevas, QRect(r.Left, r.Top, r.Largeur(), r.Hauteur()), texte, TexteGauche);
}

TVekPanel *PanneauTitre(QWidget *parent, const char *nom, TColor couleur, int taillePolice)
{
    auto *panel = new TVekPanel(parent);
    panel->setObjectName(QString::fromLatin1(nom));
    panel->DefinirColor(couleur);
    panel->DefinirAlignment(taLeftJustify);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    panel->setPalette(palette);
    QFont police = panel->font();
    police.setBold(true);
    police.setPointSize(taillePolice);
    panel->setFont(police);
    return panel;
}

template <class W> W *Nomme(W *controle, const char *nom)
{
    controle->setObjectName(QString::fromLatin1(nom));
    return controle;
}

} // namespace

// ---------------------------------------------------------------- texts

bool TexteVersAdresseIPv4(std::string_view texte, AdresseIPv4 &adresse)
{
    // Reads four groups of one to three decimal digits separated by dots. The result is built in
    // lue and copied out only on success, so a caller can preset adresse and rely on it after a
    // failure, as EnregistrerEtablissementsExterieurs does.
    std::string t(texte);
    SupprimerCaracteresDeEnsemble(t, " ");
    AdresseIPv4 lue{};
    size_t position = 0;
    for (size_t i = 0; i < 4; ++i) {
        if (i > 0) {
            if (position >= t.size() || t[position] != '.')
                return false;
            ++position;
        }
        size_t chiffres = 0;
        unsigned valeur = 0;
        // Up to four digits are taken, one more than allowed, so that "1234" is refused for its
        // length. Leading zeros stay decimal: "010" gives 10. A group such as "256" has a valid
        // length and is refused by its value.
        while (position < t.size() && t[position] >= '0' && t[position] <= '9' && chiffres < 4) {
            valeur = valeur * 10 + static_cast<unsigned>(t[position] - '0');
            ++position;
            ++chiffres;
        }
        if (chiffres == 0 || chiffres > 3 || valeur > 255)
            return false;
        lue[i] = static_cast<uint8_t>(valeur);
    }
    if (position != t.size())
        return false;
    adresse = lue;
    return true;
}

std::string AdresseIPv4VersTexte(const AdresseIPv4 &adresse)
{
    return std::to_string(adresse[0]) + "." + std::to_string(adresse[1]) + "." + std::to_string(adresse[2]) + "." +
           std::to_string(adresse[3]);
}

std::string AdresseIPv4VersTexte(const uint8_t (&adresse)[4])
{
    return AdresseIPv4VersTexte(AdresseIPv4{adresse[0], adresse[1], adresse[2], adresse[3]});
}

bool TexteVersEntier(std::string_view texte, int64_t &valeur)
{
    std::string t(texte);
    SupprimerBlancsAGauche(t);
    SupprimerBlancsADroite(t);
    size_t i = 0;
    bool negatif = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negatif = t[i++] == '-';
    // An empty text or a sign alone is no number. The limit of 18 digits keeps the sum below
    // 10^18, well inside an int64_t, so the loop needs no overflow test. Leading zeros count
    // towards the limit.
    if (i == t.size() || t.size() - i > 18)
        return false;
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        v = v * 10 + (t[i] - '0');
    }
    valeur = negatif ? -v : v;
    return true;
}

uint16_t PortTcpOuDefaut(std::string_view texte)
{
    // Any text that is no usable port gives the default: an empty one, "abc", "0" and "70000"
    // alike. Past the test the value lies between 1 and 65535, so the cast loses nothing.
    int64_t valeur = 0;
    if (!TexteVersEntier(texte, valeur) || valeur < 1 || valeur > 65535)
        return PortTcpParDefaut;
    return static_cast<uint16_t>(valeur);
}

void RemettrePortsParDefaut(TIeClient &client)
{
    // Changes only the four port settings. Writing Client.cfg and refreshing the panel are left to
    // the caller, as BtnDefautClick does. A local port of 0 is the usual socket convention for a
    // port picked by the system.
    client.Udp().PortLocal = "0";
    client.Udp().PortDistant = "55000";
    client.Tcp().PortLocal = "0";
    client.Tcp().PortDistant = std::to_string(PortTcpParDefaut);
}

std::string CheminClientCfg()
{
    // No separator is added here, so RepertoireApplication() has to end with one.
    return RepertoireApplication() + "Client.cfg";
}

// ---------------------------------------------------------------- table

TServeursDirects::TServeursDirects()
{
    Recreer();
}

void TServeursDirects::Recreer()
{
    // Starts again with an empty table. Index 1 sorts by address alone, whatever the kind; index 2
    // by kind, number, then address. Direct servers are created with number 0, so among themselves
    // they follow their addresses, and index 2 gives the order of the list on screen. As the
    // address belongs to both keys, changing it can move a record.
    table_ = TableTypee<ServeurDirect>(2);
    table_.DefinirIndex(1, 1, false);
    table_.DefinirPartieCle(1, 1, &ServeurDirect::Adresse, ComparaisonCaracteres);
    table_.DefinirIndex(2, 3, true);
    table_.DefinirPartieCle(2, 1, &ServeurDirect::Genre, ComparaisonCaracteres);
    table_.DefinirPartieCle(2, 2, &ServeurDirect::Numero, ComparaisonCardinaux);
    table_.DefinirPartieCle(2, 3, &ServeurDirect::Adresse, ComparaisonCaracteres);
}

uint32_t TServeursDirects::NombreDirects()
{
    // Counts from the start of index 2 up to the first record of another kind, which is right only
    // because direct servers sort before the establishments. The walk moves the current record, so
    // a caller that needs its own record must locate it again.
    uint32_t nombre = 0;
    for (ResultatTable r = table_.Premier(2); r && table_.Courant().Genre == GenreServeurDirect; r = table_.Suivant(2))
        ++nombre;
    return nombre;
}

bool TServeursDirects::AllerADirect(uint32_t rang)
{
    // Ranks start at 1 and follow index 2. With three direct servers and two establishments, rank
    // 4 exists in the table but gives false, because the record there is of the other kind. A
    // negative row difference cast to uint32_t becomes a huge rank and is refused by the upper
    // bound.
    if (rang < 1 || rang > table_.Nombre())
        return false;
    return table_.AllerAPosition(2, rang) && table_.Courant().Genre == GenreServeurDirect;
}

bool TServeursDirects::AdresseUtilisee(const AdresseIPv4 &adresse)
{
    // The address is written into the current record to serve as the search key, which spoils
    // whatever record was there: do not call this between locating a record and modifying it.
    // Index 1 ignores the kind, so an address held by an establishment counts as used too.
    std::memcpy(table_.Courant().Adresse, adresse.data(), adresse.size());
    return table_.Chercher(1).Trouve();
}

bool TServeursDirects::AjouterDirect(const AdresseIPv4 &adresse, uint16_t port, std::string_view description)
{
    ServeurDirect &s = table_.Courant();
    // Clearing the whole record first keeps the number and reserved bytes of the previous one out
    // of the new server. A refused insertion gives false, which ValiderDescription reports as an
    // address that already exists.
    s = ServeurDirect{};
    s.Genre = GenreServeurDirect;
    s.PortTcp = port;
    std::memcpy(s.Adresse, adresse.data(), adresse.size());
    EcrireChaineCourte(s.Description, LongueurMaxDescriptionServeur, description);
    return static_cast<bool>(table_.Inserer());
}

bool TServeursDirects::ChercherEtablissement(uint32_t numero)
{
    ServeurDirect &s = table_.Courant();
    // The establishment's address is part of the key in index 2 but is not known here, so the
    // search runs with a zero address and may stop on a neighbouring record. That is why both
    // statuses 1 and 2 are accepted and the kind and number are then compared. On success the
    // current record is the establishment, ready to be read or changed.
    s = ServeurDirect{};
    s.Genre = GenreEtablissement;
    s.Numero = numero;
    const ResultatRecherche r = table_.Chercher(2);
    return (r.Statut == 1 || r.Statut == 2) && table_.Courant().Genre == GenreEtablissement &&
           table_.Courant().Numero == numero;
}

bool TServeursDirects::EnregistrerEtablissement(uint32_t numero, const AdresseIPv4 &adresse, uint16_t port,
                                                std::string_view description)
{
    // The search decides between changing and inserting, so saving the same number again updates
    // its record. When present, the record just found is the one edited, and its reserved bytes
    // survive.
    const bool present = ChercherEtablissement(numero);
    ServeurDirect &s = table_.Courant();
    if (!present) {
        s = ServeurDirect{};
        s.Genre = GenreEtablissement;
        s.Numero = numero;
    }
    s.PortTcp = port;
    std::memcpy(s.Adresse, adresse.data(), adresse.size());
    EcrireChaineCourte(s.Description, LongueurMaxDescriptionServeur, description);
    return static_cast<bool>(present ? table_.Modifier() : table_.Inserer());
}

std::string TServeursDirects::Encoder(const std::string &portUdp)
{
    // Writes the marker, a block of 64 bytes, the flag, the UDP port as a short string, the record
    // count as 32 bits, then the records in the order of index 2. Decoder reads the same sequence,
    // so a change on one side needs the same change on the other.
    EcrivainOctets e;
    e.U16(MarqueurClientCfg);
    // Four 16-bit numbers make 8 bytes, and the 56 zeros below complete the 64 that Decoder skips.
    for (uint16_t numero : {7, 0, 2, 12})
        e.U16(numero);
    e.Zeros(56);
    e.U8(DrapeauPoste);
    e.ChaineCourte(portUdp, 255);
    e.U32(table_.Nombre());
    for (ResultatTable r = table_.Premier(2); r; r = table_.Suivant(2))
        e.Octets(EcrireServeurDirect(table_.Courant()));
    return e.Prendre();
}

bool TServeursDirects::Decoder(std::string_view octets, std::string &portUdp, bool &portUdpLu)
{
    // The table is emptied before anything is read and filled record by record. After a failure it
    // therefore holds the servers read before the damage, whose number Lire puts in the journal.
    Recreer();
    LecteurOctets l(octets);
    const uint16_t marqueur = l.U16();
    // Without the marker there is no header block: the record count follows the first two bytes
    // directly, and portUdp and portUdpLu keep the values the caller gave them.
    if (l.Ok() && marqueur == MarqueurClientCfg) {
        l.Sauter(64);
        const uint8_t drapeau = l.U8();
        std::string port = l.ChaineCourte(255);
        if (!l.Ok())
            return false;
        // The flag and the port are handed over together, once the whole header has been read, so
        // a header cut short changes neither.
        DrapeauPoste = drapeau;
        portUdp = std::move(port);
        portUdpLu = true;
    }
    const uint32_t nombre = l.U32();
    if (!l.Ok())
        return false;
    // The count comes from the file and may exceed what follows it. Each record is checked against
    // the remaining bytes before it is decoded, so a count that is too large ends in false at the
    // first missing record.
    for (uint32_t i = 0; i < nombre; ++i) {
        const std::string_view enregistrement = l.Vue(TailleServeurDirect);
        if (!l.Ok())
            return false;
        table_.Courant() = LireServeurDirect(enregistrement);
        const uint8_t genre = table_.Courant().Genre;
        // A kind other than the two known ones, or a record the table refuses, makes the whole
        // file count as damaged.
        if ((genre != GenreServeurDirect && genre != GenreEtablissement) || !table_.Inserer())
            return false;
    }
    return true;
}

TServeursDirects::ResultatLecture TServeursDirects::Lire(const std::string &chemin, std::string &portUdp,
                                                         bool &portUdpLu)
{
    namespace fs = std::filesystem;
    // The calls that take an error code report a failure through it instead of throwing. The
    // result tells three cases apart: no file, which lets LireClientCfg migrate the older values;
    // a file read in full; and a file that is there but cannot be used.
    std::error_code erreur;
    // Lifted at each reading: the ban on writing concerns the outcome of the latest one.
    ecritureInterdite_ = false;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // present. It then ends as a damaged file, not as a missing one that would start the
    // migration.
    if (!fs::exists(fs::symlink_status(chemin, erreur)))
        return FichierAbsent;
    std::string octets;
    const bool lu = fs::is_regular_file(chemin, erreur) && LireFichier(chemin, octets);
    if (lu && Decoder(octets, portUdp, portUdpLu))
        return FichierLu;
    // Kept aside for a look before the next write replaces it.
    const std::string copie = lu ? GarderCopieFichier(chemin, octets) : std::string();
    // Writing is banned when no copy could be kept, which includes a file that could not be read
    // at all, since there was nothing to copy. Otherwise the next Ecrire would replace the damaged
    // file and its contents would be lost.
    ecritureInterdite_ = copie.empty();
    Journaliser("\"" + chemin + "\" endommag\xE9 (" + std::to_string(table_.Nombre()) + " serveurs lus avant le dommage) : " +
                (copie.empty() ? std::string("aucune copie possible, le fichier ne sera pas r\xE9\xE9" "crit")
                               : "copie gard\xE9" "e dans \"" + copie + "\""));
    return FichierEndommage;
}

bool TServeursDirects::Ecrire(const std::string &chemin, const std::string &portUdp)
{
    // The ban lasts until Lire runs again. The refusal is put in the journal and nothing on disk
    // is touched.
    if (ecritureInterdite_) {
        Journaliser("\"" + chemin + "\" non r\xE9\xE9" "crit : le fichier endommag\xE9 n'a pas pu \xEAtre gard\xE9");
        return false;
    }
    return EcrireFichierSur(chemin, Encoder(portUdp));
}

void TServeursDirects::MigrerRegistre(std::string &portUdp, bool &portUdpLu)
{
    // The port is handed over with its flag only when a value exists; otherwise LireClientCfg
    // leaves the client's port as it is.
    const std::string port = ValeurClient("Port UDP Envoi");
    if (!port.empty()) {
        portUdp = port;
        portUdpLu = true;
    }
    bool numerotes = false;
    // Values are numbered from 1 and the first empty address ends the list: with "Serveur 1" and
    // "Serveur 3" filled but "Serveur 2" empty, only the first is taken.
    for (int n = 1;; ++n) {
        const std::string prefixe = "Serveur " + std::to_string(n) + " ";
        const std::string texte = ValeurClient(prefixe + "AdresseIP");
        if (texte.empty())
            break;
        // Set as soon as a numbered value exists, even if its text is no valid address. Such an
        // entry is skipped and the scan goes on, but the single fixed address below is no longer
        // considered.
        numerotes = true;
        AdresseIPv4 adresse;
        // The description view looks into a temporary string, which lives until AjouterDirect
        // returns. Keeping that view in a variable would leave it dangling.
        if (TexteVersAdresseIPv4(texte, adresse))
            AjouterDirect(adresse, PortTcpOuDefaut(ValeurClient(prefixe + "PortTCP")),
                          std::string_view(ValeurClient(prefixe + "Desc")).substr(0, LongueurMaxDescriptionServeur));
    }
    if (!numerotes) {
        AdresseIPv4 adresse;
        if (TexteVersAdresseIPv4(ValeurClient("Parametres Ip Local Fixe"), adresse))
            AjouterDirect(adresse, PortTcpParDefaut, "Serveur local");
    }
    // Both establishments get a record even when nothing was stored for them, then with a zero
    // address, the default port and an empty description. Otherwise the description is the address
    // itself as text.
    for (uint32_t n = 1; n <= 2; ++n) {
        const std::string prefixe = "Serveur Etab" + std::to_string(n) + " ";
        AdresseIPv4 adresse{};
        if (!TexteVersAdresseIPv4(ValeurClient(prefixe + "AdresseIP"), adresse))
            adresse = AdresseIPv4{};
        EnregistrerEtablissement(n, adresse, PortTcpOuDefaut(ValeurClient(prefixe + "PortTCP")), TexteChamp(adresse));
    }
}

// ---------------------------------------------------------------- screen

TEcranClient::TEcranClient(TChampsConnexion &champs, QWidget *parent) : QWidget(parent, Qt::Window), champs_(champs)
{
    // The components come first, as every later step works on them. The restored tab, the columns
    // and the fields then rely on the table as TServeursDirects built it, still empty here.
    setObjectName(QStringLiteral("EcranClient"));
    CreerComposants();
    ReinitialiserSaisie();

    // FormCreate.
    DefinirTextes();
    CmdActiverClient->setVisible(false);
    N1Debut->setVisible(false);
    CmdConnexion->setEnabled(false);
    std::string exterieure;
    LireValeurClient(CleConnexionExterieure, exterieure);
    // Only the exact value "1" opens the outside tab; a missing value or any other text opens the
    // first one.
    OngletConnexion->setCurrentIndex(exterieure == "1" ? 1 : 0);
    // Connected after the tab has been restored, so that restoring it does not write the value
    // straight back.
    connect(OngletConnexion, &QTabWidget::currentChanged, this, [this](int index) { OngletConnexionChange(index); });
    DeclarerColonnes();
    AfficherEtablissements();
    EcranClient = this;
}

TEcranClient::~TEcranClient()
{
    // The link is used here one last time, so the client must outlive the screen or be taken away
    // before with DefinirClient(nullptr).
    DesactiverUdp();
    if (EcranClient == this)
        EcranClient = nullptr;
}

void TEcranClient::CreerComposants()
{
    // Runs once, from the constructor. The widgets end up with a parent, directly or through a
    // layout or tab, so Qt frees them with the screen and the member pointers own nothing.
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);

    MenuPrincipal = Nomme(new QMenuBar(this), "MenuPrincipal");
    disposition->setMenuBar(MenuPrincipal);
    Connection = Nomme(MenuPrincipal->addMenu(QString()), "Connection");
    CmdConnexion = Nomme(Connection->addAction(QString()), "CmdConnexion");
    CmdActiverClient = Nomme(Connection->addAction(QString()), "CmdActiverClient");
    N1Debut = Nomme(Connection->addSeparator(), "N1Debut");
    CmdQuitter = Nomme(Connection->addAction(QStringLiteral("Quitter")), "CmdQuitter");
    CmdQuitter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    AideDebut = Nomme(MenuPrincipal->addMenu(QStringLiteral("?")), "AideDebut");
    CmdAPropos = Nomme(AideDebut->addAction(QString::fromLatin1("A propos...")), "CmdAPropos");
    CmdAfficherSuiviConnections =
        Nomme(AideDebut->addAction(QStringLiteral("Suivi des connexions")), "CmdAfficherSuiviConnections");
    connect(CmdConnexion, &QAction::triggered, this, [this] { ConnecterServeurSelectionne(); });
    connect(CmdQuitter, &QAction::triggered, this, [this] { close(); });
    connect(CmdAPropos, &QAction::triggered, this, [this] { CmdAProposClick(); });
    connect(CmdAfficherSuiviConnections, &QAction::triggered, this, [this] { CmdAfficherSuiviConnectionsClick(); });

    PanelTitre = PanneauTitre(this, "PanelTitre", CouleurTitreEcran, 14);
    PanelTitre->setFixedHeight(40);
    PanelTitre->DefinirAlignment(taCenter);
    disposition->addWidget(PanelTitre);
    OngletConnexion = Nomme(new QTabWidget(this), "OngletConnexion");
    disposition->addWidget(OngletConnexion, 1);

    // Tab of the establishment's network.
    TabConnexionEtablissement = Nomme(new QWidget(), "TabConnexionEtablissement");
    OngletConnexion->addTab(TabConnexionEtablissement, QString());
    QWidget *t = TabConnexionEtablissement;
    PanelTitreListeServeurs = PanneauTitre(t, "PanelTitreListeServeurs", CouleurTitresListes, 9);
    PanelTitreListeServeurs->setGeometry(8, 6, 741, 20);
    ListeConnections = Nomme(new TVekStringList(t), "ListeConnections");
    ListeConnections->setGeometry(8, 26, 741, 150);
    LabelConnexionDirecte1 = Nomme(new QLabel(t), "LabelConnexionDirecte1");
    LabelConnexionDirecte1->setGeometry(8, 184, 300, 20);
    PanelSaisiePortDEnvoiUDP = Nomme(new TVekPanel(t), "PanelSaisiePortDEnvoiUDP");
    PanelSaisiePortDEnvoiUDP->setGeometry(312, 183, 70, 22);
    PanelSaisiePortDEnvoiUDP->DefinirColor(CouleurBlanche);
    PanelSaisiePortDEnvoiUDP->DefinirBevelOuter(bvLowered);
    // The panel's click is taken from its mouse press in eventFilter, which calls
    // PanelSaisiePortDEnvoiUDPClick.
    PanelSaisiePortDEnvoiUDP->installEventFilter(this);
    BtnDefaut = Nomme(new QPushButton(t), "BtnDefaut");
    BtnDefaut->setGeometry(392, 181, 200, 26);
    LabelConnexionDirecte2 = Nomme(new QLabel(t), "LabelConnexionDirecte2");
    LabelConnexionDirecte2->setGeometry(8, 214, 741, 18);
    LabelConnexionDirecte3 = Nomme(new QLabel(t), "LabelConnexionDirecte3");
    LabelConnexionDirecte3->setGeometry(8, 232, 741, 18);
    PanelListeDirecte = Nomme(new TVekPanel(t), "PanelListeDirecte");
    PanelListeDirecte->setGeometry(8, 256, 547, 190);
    PanelListeDirecte->DefinirBevelOuter(bvNone);
    PanelTitreListeDirecte = PanneauTitre(PanelListeDirecte, "PanelTitreListeDirecte", CouleurTitresListes, 9);
    ListeConnexionsDirectes = Nomme(new TVekStringList(PanelListeDirecte), "ListeConnexionsDirectes");
    auto *dispositionDirecte = new QVBoxLayout(PanelListeDirecte);
    dispositionDirecte->setContentsMargins(0, 0, 0, 0);
    dispositionDirecte->setSpacing(0);
    PanelTitreListeDirecte->setFixedHeight(20);
    dispositionDirecte->addWidget(PanelTitreListeDirecte);
    dispositionDirecte->addWidget(ListeConnexionsDirectes, 1);
    BtnConnection = Nomme(new QPushButton(t), "BtnConnection");
    BtnConnection->setGeometry(590, 416, 159, 30);
    connect(BtnDefaut, &QPushButton::clicked, this, [this] { BtnDefautClick(); });
    connect(BtnConnection, &QPushButton::clicked, this, [this] { BtnConnectionClick(); });

    // Tab of the connection from outside the establishment.
    TabConnexionHorsEtablissement = Nomme(new QWidget(), "TabConnexionHorsEtablissement");
    OngletConnexion->addTab(TabConnexionHorsEtablissement, QString());
    QWidget *h = TabConnexionHorsEtablissement;
    LabelCommentaire = Nomme(new QLabel(h), "LabelCommentaire");
    LabelCommentaire->setGeometry(8, 8, 741, 40);
    LabelCommentaire->setWordWrap(true);
    // Both establishments share this code; the second panel sits 130 pixels lower, at 186 instead
    // of 56. The numbers 1 and 2 are also the Numero of their records in the table and the tag
    // passed to ButtonConnecterClick.
    for (int n = 1; n <= 2; ++n) {
        auto *panel = Nomme(new TVekPanel(h), n == 1 ? "PanelEtablissement1" : "PanelEtablissement2");
        panel->setGeometry(8, 56 + (n - 1) * 130, 741, 120);
        panel->DefinirAlignment(taLeftJustify);
        auto *titre = new QLabel(panel);
        titre->setObjectName(QStringLiteral("LabelEtablissement%1").arg(n));
        titre->setGeometry(10, 6, 400, 18);
        QFont gras = titre->font();
        gras.setBold(true);
        titre->setFont(gras);
        auto *adresse = Nomme(new QLineEdit(panel), n == 1 ? "EditAdresseIP1" : "EditAdresseIP2");
        auto *port = Nomme(new QLineEdit(panel), n == 1 ? "EditPortTCP1" : "EditPortTCP2");
        auto *description = Nomme(new QLineEdit(panel), n == 1 ? "EditDescription1" : "EditDescription2");
        auto *bouton = Nomme(new QPushButton(panel), n == 1 ? "ButtonConnecter1" : "ButtonConnecter2");
        port->setMaxLength(5);
        description->setMaxLength(static_cast<int>(LongueurMaxDescriptionServeur));
        const char *noms[3] = {"LabelAdresseIP", "LabelPortTCP", "LabelDescription"};
        const int gauches[3] = {10, 180, 290};
        QLineEdit *champs[3] = {adresse, port, description};
        const int largeurs[3] = {160, 100, 300};
        for (int i = 0; i < 3; ++i) {
            auto *label = new QLabel(panel);
            // The number at the end of the name is how DefinirTextes finds the label again with
            // findChild. It uses the result without a test, so a name changed here must be changed
            // there as well.
            label->setObjectName(QString::fromLatin1(noms[i]) + QString::number(n));
            label->setGeometry(gauches[i], 34, largeurs[i], 18);
            champs[i]->setGeometry(gauches[i], 54, largeurs[i], 24);
            // The filter turns the focus events of these fields into the Enter and Exit handlers;
            // without it, leaving a field would save nothing.
            champs[i]->installEventFilter(this);
        }
        bouton->setGeometry(600, 52, 130, 28);
        // n is captured by value, as the loop variable is gone by the time the button is clicked.
        connect(bouton, &QPushButton::clicked, this, [this, n] { ButtonConnecterClick(n); });
        if (n == 1) {
            PanelEtablissement1 = panel;
            EditAdresseIP1 = adresse;
            EditPortTCP1 = port;
            EditDescription1 = description;
            ButtonConnecter1 = bouton;
        } else {
            PanelEtablissement2 = panel;
            EditAdresseIP2 = adresse;
            EditPortTCP2 = port;
            EditDescription2 = description;
            ButtonConnecter2 = bouton;
        }
    }
    LabelConnectionAHP = Nomme(new QLabel(h), "LabelConnectionAHP");
    LabelConnectionAHP->setGeometry(8, 320, 741, 40);
    LabelConnectionAHP->setWordWrap(true);

    resize(770, 600);
}

void TEcranClient::DefinirTextes()
{
    // Also called by FormShow, so the texts are translated anew at each showing. The column titles
    // are not among them: DeclarerColonnes copied them into its drawing functions.
    TypeVersion version;
    RemplirVersionProgramme(version);
    setWindowTitle(
        TexteQt(Traduire("EcnServeurPrincipalVarentoNetVersion") + " " + VersionEnTexte(version, false, 4, "")));
    PanelTitre->DefinirCaption(Traduire("EcnClientTitreVarentoNet"));
    OngletConnexion->setTabText(0, TexteQt(Traduire("EcnNetClientConnexionDepuisEtablissement")));
    OngletConnexion->setTabText(1, TexteQt(Traduire("EcnNetClientConnexionHorsEtablissement")));
    LabelConnexionDirecte1->setText(TexteQt(Traduire("EcnNetClientLabelConnexionDirecte1")));
    LabelConnexionDirecte2->setText(TexteQt(Traduire("EcnNetClientLabelConnexionDirecte2")));
    LabelConnexionDirecte3->setText(TexteQt(Traduire("EcnNetClientLabelConnexionDirecte3")));
    LabelCommentaire->setText(TexteQt(Traduire("EcnClientCommentaire")));
    LabelConnectionAHP->setText(TexteQt(Traduire("EcnClientConnectionAHP")));
    for (TVekPanel *panel : {PanelEtablissement1, PanelEtablissement2}) {
        const bool premier = panel == PanelEtablissement1;
        const QString n = QString::number(premier ? 1 : 2);
        panel->findChild<QLabel *>(QStringLiteral("LabelEtablissement") + n)
            ->setText(TexteQt(premier ? Traduire("EcnClientPremierEtablissement")
                                      : Traduire("EcnClientDeuxiemeEtablissement")));
        panel->findChild<QLabel *>(QStringLiteral("LabelAdresseIP") + n)
            ->setText(TexteQt(Traduire("EcnClientAdresseIP")));
        panel->findChild<QLabel *>(QStringLiteral("LabelPortTCP") + n)->setText(TexteQt(Traduire("EcnClientPortTCP")));
        panel->findChild<QLabel *>(QStringLiteral("LabelDescription") + n)
            ->setText(TexteQt(Traduire("EcnClientDescription")));
    }
    ButtonConnecter1->setText(TexteQt(Traduire("EcnClientSeConnecter")));
    ButtonConnecter2->setText(TexteQt(Traduire("EcnClientSeConnecter")));
    BtnConnection->setText(TexteQt(Traduire("EcnClientConnection")));
    CmdConnexion->setText(TexteQt(Traduire("EcnClientConnection")));
    BtnDefaut->setText(TexteQt(Traduire("EcnClientReinitialiserPortUDP")));
    Connection->setTitle(TexteQt(Traduire("EcnClientConnection")));
    PanelTitreListeServeurs->DefinirCaption("  " + Traduire("EcnClientListeServeursEnService"));
    PanelTitreListeDirecte->DefinirCaption("  " + Traduire("EcnClientListeAdressesIPServeurs"));
}

void TEcranClient::DeclarerColonnes()
{
    // Servers found: host and port, base name, version.
    NoyauListe &trouves = *ListeConnections;
    trouves.ViderColonnesNommees();
    trouves.SetFixedRows(1);
    trouves.SetVekOptions(0);
    const std::string titresTrouves[3] = {Traduire("EcnClientPoste"), Traduire("EcnClientNomBase"),
                                          Traduire("EcnClientVersion")};
    const int32_t largeursTrouves[3] = {162, 425, 150};
    for (int i = 0; i < 3; ++i) {
        // The title is copied into the drawing function, because the local array is gone when the
        // list paints.
        const std::string titre = titresTrouves[i];
        trouves.DeclarerColonneNommee(
            "ServeurTrouve" + std::to_string(i + 1), largeursTrouves[i],
            [titre](NoyauListe &l, int32_t, int32_t, TListVekDrawState, TRectListe &r) { DessinerTexte(l, r, titre); },
            {},
            [this, i](NoyauListe &l, int32_t, int32_t, TListVekDrawState, TRectListe &r) {
                // The server is looked up at each drawing from the rank that the positioning
                // handler stored. The servers present can change between two paintings, so a rank
                // with no server behind it draws nothing.
                const EnregistrementServeurPresent *e =
                    client_ && rangServeurPresent_ >= 0
                        ? client_->Udp().ServeurPresent(static_cast<size_t>(rangServeurPresent_))
                        : nullptr;
                if (e == nullptr)
                    return;
                if (i == 0)
                    DessinerTexte(l, r, e->NomHost + " : " + std::to_string(e->Port));
                else if (i == 1)
                    DessinerTexte(l, r, e->NomServeur);
                else
                    DessinerTexte(l, r, VersionEnTexte(e->Version, true, 3, "Version"));
            },
            {}, "");
    }
    trouves.SetFixedCols(0);
    auto positionner = [this](EmetteurListe &s, TListCoord c) {
        // Ranks of found servers start at 0: with one fixed row, row 1 gives 1 - 1 = 0. Direct
        // servers, in contrast, are ranked from 1.
        rangServeurPresent_ = c.Y - s.Liste().FixedRows();
        return true;
    };
    trouves.Evenements.SurAccederAuPremier = positionner;
    trouves.Evenements.SurAvancer = positionner;
    trouves.Evenements.SurSelection = [this](EmetteurListe &s) {
        // A selection here clears the one in the direct list, so that a single server is
        // designated over both. Testing this list's own count first matters: should clearing the
        // other list raise its event in turn, that handler finds nothing selected there and does
        // not clear back.
        if (s.Liste().NombreLignesSelectionnees() > 0 && ListeConnexionsDirectes->NombreLignesSelectionnees() > 0) {
            ListeConnexionsDirectes->ViderSelection();
            ListeConnexionsDirectes->InvaliderTout();
        }
        SelectionChangee();
    };
    trouves.Evenements.OnDblClick = [this](EmetteurListe &) { ConnecterServeurSelectionne(); };
    trouves.Evenements.OnKeyDown = [this](EmetteurListe &, int &touche, TShiftState) {
        if (touche == Qt::Key_Return || touche == Qt::Key_Enter)
            ConnecterServeurSelectionne();
    };

    // Direct servers: address, TCP port, description; the second fixed row
    // is the entry row.
    NoyauListe &directs = *ListeConnexionsDirectes;
    directs.ViderColonnesNommees();
    directs.SetRowCount(3);
    directs.SetFixedRows(2);
    directs.SetVekOptions(AvecCreation | AvecSuppression | AvecModification);
    directs.SetShowVekHint(true);
    const std::string titresDirects[3] = {Traduire("EcnClientAdresseIP"), Traduire("EcnClientPortTCP"),
                                          Traduire("EcnClientDesignationServeur")};
    const int32_t largeursDirectes[3] = {97, 97, 340};
    const int32_t longueurs[3] = {15, 15, static_cast<int32_t>(LongueurMaxDescriptionServeur)};
    const Validation validations[3] = {&TEcranClient::ValiderAdresse, &TEcranClient::ValiderPort,
                                       &TEcranClient::ValiderDescription};
    for (int i = 0; i < 3; ++i) {
        const std::string titre = titresDirects[i];
        const int32_t longueur = longueurs[i];
        const Validation valider = validations[i];
        directs.DeclarerColonneNommee(
            "ServeurDirect" + std::to_string(i + 1), largeursDirectes[i],
            [titre](NoyauListe &l, int32_t, int32_t, TListVekDrawState, TRectListe &r) { DessinerTexte(l, r, titre); },
            [this, i](NoyauListe &l, int32_t, int32_t, TListVekDrawState, TRectListe &r) {
                // The entry row: what is typed so far, else the invitation.
                if (l.EtatEdition() == EtatCreation) {
                    // The address shows once it has been accepted, and the port from the start,
                    // with its default value. The description needs no case: it is typed last, and
                    // accepting it creates the server.
                    if (i == 0 && !AdresseNulle(AdresseDe(saisie_)))
                        DessinerTexte(l, r, AdresseIPv4VersTexte(saisie_.Adresse));
                    else if (i == 1)
                        DessinerTexte(l, r, std::to_string(saisie_.PortTcp));
                } else if (i == 2 && l.Canevas() != nullptr) {
                    l.Canevas()->save();
                    l.Canevas()->setPen(CouleurQt(CouleurMarine));
                    DessinerTexte(l, r, "Saisie d'un nouveau serveur VARENTO");
                    l.Canevas()->restore();
                }
            },
            [this, i](NoyauListe &l, int32_t, int32_t, TListVekDrawState, TRectListe &r) {
                // Relies on the positioning handler below having made this row's server the
                // current record before its cells are drawn.
                const ServeurDirect &s = serveurs_.Table().Courant();
                if (i == 0)
                    DessinerTexte(l, r, AdresseIPv4VersTexte(s.Adresse));
                else if (i == 1)
                    DessinerTexte(l, r, std::to_string(s.PortTcp));
                else
                    DessinerTexte(l, r, LireChaineCourte(s.Description, LongueurMaxDescriptionServeur));
            },
            [this, i, longueur, valider](NoyauListe &l, int32_t colonne, int32_t ligne, TypeToucheDeValidation &touche,
                                        bool &continuer) {
                std::string depart;
                const ServeurDirect *s = &saisie_;
                // The entry row edits the pending record saisie_; any other row edits its server
                // in the table, located by rank. The starting text is copied into depart before
                // the entry begins, since the current record may move while the user types.
                if (ligne != LigneSaisieGrille) {
                    if (!serveurs_.AllerADirect(static_cast<uint32_t>(ligne - l.FixedRows() + 1))) {
                        continuer = false;
                        return;
                    }
                    s = &serveurs_.Table().Courant();
                }
                if (i == 0)
                    depart = TexteChamp(AdresseDe(*s));
                else if (i == 1)
                    depart = std::to_string(s->PortTcp);
                else
                    depart = LireChaineCourte(s->Description, LongueurMaxDescriptionServeur);
                EditerCellule(l, colonne, ligne, longueur, depart, valider, touche, continuer);
            },
            "");
    }
    directs.SetFixedCols(0);
    auto positionnerDirect = [this](EmetteurListe &s, TListCoord c) {
        // Returning false tells the list that no direct server stands at this row, as when the
        // rank reaches the establishments.
        return serveurs_.AllerADirect(static_cast<uint32_t>(c.Y - s.Liste().FixedRows() + 1));
    };
    directs.Evenements.SurAccederAuPremier = positionnerDirect;
    directs.Evenements.SurAvancer = positionnerDirect;
    directs.Evenements.SurSelection = [this](EmetteurListe &s) {
        if (s.Liste().NombreLignesSelectionnees() > 0 && ListeConnections->NombreLignesSelectionnees() > 0) {
            ListeConnections->ViderSelection();
            ListeConnections->InvaliderTout();
        }
        SelectionChangee();
    };
    directs.Evenements.SurSuppression = [this](EmetteurListe &) { ListeConnexionsDirectesSurSuppression(); };
    // One server per creation.
    directs.Evenements.SurTerminerCreation = [](EmetteurListe &) { return false; };
    directs.Evenements.OnVekHint = [this](EmetteurListe &s, int32_t, int32_t ligne) -> std::string {
        if (ligne < s.Liste().FixedRows() ||
            !serveurs_.AllerADirect(static_cast<uint32_t>(ligne - s.Liste().FixedRows() + 1)))
            return std::string();
        return LireChaineCourte(serveurs_.Table().Courant().Description, LongueurMaxDescriptionServeur);
    };
}

void TEcranClient::EditerCellule(NoyauListe &liste, int32_t colonne, int32_t ligne, int32_t longueurMax,
                                 std::string texte, Validation valider, TypeToucheDeValidation &touche, bool &continuer)
{
    // Shows the entry until the value is accepted, given up or refused for good. texte is kept
    // from one pass to the next, so the user corrects what was typed instead of starting from the
    // old value. The validator shows the message that explains a refusal and stores an accepted
    // value itself.
    for (;;) {
        TypeToucheDeValidation finale = tvAucune;
        if (!SaisirDansCellule(liste, false, colonne, ligne, longueurMax, true, false, ValiderSurRetour, finale, texte)) {
            continuer = false;
            return;
        }
        touche = finale;
        const ResultatCellule resultat = (this->*valider)(ligne, texte);
        // A refused value is typed again, unless the entry was ended from outside.
        if (resultat == CelluleRefuseeRessaisir && finale != tvAucune)
            continue;
        // On the entry row an accepted cell leads to the next one.
        continuer = resultat == CelluleAcceptee && ligne == LigneSaisieGrille && finale != tvAucune;
        return;
    }
}

TEcranClient::ResultatCellule TEcranClient::ValiderAdresse(int32_t ligne, const std::string &texte)
{
    // On the entry row the address goes into saisie_ and nothing is stored yet; on another row it
    // changes the server in the table at once.
    AdresseIPv4 adresse;
    if (!TexteVersAdresseIPv4(texte, adresse)) {
        Message(Traduire("EcnClientAdresseIPNonValide"));
        return CelluleRefuseeRessaisir;
    }
    if (ligne == LigneSaisieGrille) {
        // This search overwrites the current record, which does no harm here because the entry row
        // works on saisie_.
        if (serveurs_.AdresseUtilisee(adresse)) {
            Message(Traduire("EcnClientIPDejaExistante"));
            return CelluleRefuseeRessaisir;
        }
        std::memcpy(saisie_.Adresse, adresse.data(), adresse.size());
        ListeConnexionsDirectes->InvaliderTout();
        return CelluleAcceptee;
    }
    // The server is located again at each call, because drawing the lists or searching may have
    // moved the current record since the entry began. It also reloads the record after a refused
    // change, when the user types the address again.
    if (!serveurs_.AllerADirect(static_cast<uint32_t>(ligne - ListeConnexionsDirectes->FixedRows() + 1)))
        return CelluleRefusee;
    TableTypee<ServeurDirect> &table = serveurs_.Table();
    std::memcpy(table.Courant().Adresse, adresse.data(), adresse.size());
    if (!table.Modifier()) {
        Message(Traduire("EcnClientIPDejaExistante"));
        return CelluleRefuseeRessaisir;
    }
    // The server takes its new place in the list and stays selected.
    const uint32_t position = table.Position(2);
    ListeConnexionsDirectes->ViderSelection();
    ListeConnexionsDirectes->AjouterLigneSelectionnee(static_cast<int32_t>(position));
    ListeConnexionsDirectes->InvaliderTout();
    return CelluleAcceptee;
}

TEcranClient::ResultatCellule TEcranClient::ValiderPort(int32_t ligne, const std::string &texte)
{
    int64_t valeur = 0;
    // A text that is no number is asked for again; a number outside the range is reported and the
    // entry closes.
    if (!TexteVersEntier(texte, valeur)) {
        Message(Traduire("EcnClientPortTCPNonValide"));
        return CelluleRefuseeRessaisir;
    }
    // The comparison is made on the 64-bit value, before the cast: 70000 cut down to 16 bits would
    // turn into 4464 and look like an ordinary port.
    if (valeur < PortMinimumServeur || valeur > PortMaximumServeur) {
        Message("Le num\xE9ro de port doit \xEAtre compris entre " + std::to_string(PortMinimumServeur) + " et " +
                std::to_string(PortMaximumServeur));
        return CelluleRefusee;
    }
    if (ligne == LigneSaisieGrille) {
        saisie_.PortTcp = static_cast<uint16_t>(valeur);
        ListeConnexionsDirectes->InvaliderTout();
        return CelluleAcceptee;
    }
    if (!serveurs_.AllerADirect(static_cast<uint32_t>(ligne - ListeConnexionsDirectes->FixedRows() + 1)))
        return CelluleRefusee;
    // The port belongs to no index, so the server keeps its place and its selection needs no
    // update.
    serveurs_.Table().Courant().PortTcp = static_cast<uint16_t>(valeur);
    serveurs_.Table().Modifier();
    ListeConnexionsDirectes->InvaliderTout();
    return CelluleAcceptee;
}

TEcranClient::ResultatCellule TEcranClient::ValiderDescription(int32_t ligne, const std::string &texte)
{
    // A text longer than the field is cut, not refused. The view points into texte, which outlives
    // its use here.
    const std::string_view description = std::string_view(texte).substr(0, LongueurMaxDescriptionServeur);
    if (ligne != LigneSaisieGrille) {
        if (!serveurs_.AllerADirect(static_cast<uint32_t>(ligne - ListeConnexionsDirectes->FixedRows() + 1)))
            return CelluleRefusee;
        EcrireChaineCourte(serveurs_.Table().Courant().Description, LongueurMaxDescriptionServeur, description);
        serveurs_.Table().Modifier();
        ListeConnexionsDirectes->InvaliderTout();
        return CelluleAcceptee;
    }
    // The entry row is complete: it becomes a direct server, selected.
    const AdresseIPv4 adresse = AdresseDe(saisie_);
    // The description cell can be reached without an address having been accepted; no server is
    // then created.
    if (AdresseNulle(adresse))
        return CelluleRefusee;
    if (!serveurs_.AjouterDirect(adresse, saisie_.PortTcp, description)) {
        Message(Traduire("EcnClientIPDejaExistante"));
        return CelluleRefusee;
    }
    // The position is taken right after the insertion: ActualiserListes counts the direct servers,
    // which moves the current record.
    const uint32_t position = serveurs_.Table().Position(2);
    ListeConnections->ViderSelection();
    ListeConnexionsDirectes->ViderSelection();
    ListeConnexionsDirectes->AjouterLigneSelectionnee(static_cast<int32_t>(position));
    // Ends in SelectionChangee, which resets saisie_, so the entry row is blank again for the next
    // server.
    ActualiserListes();
    return CelluleAcceptee;
}

void TEcranClient::ListeConnexionsDirectesSurSuppression()
{
    // The selected line number is also the rank in index 2. The kind test in AllerADirect keeps an
    // establishment from being deleted from here.
    if (ListeConnexionsDirectes->NombreLignesSelectionnees() > 0 &&
        serveurs_.AllerADirect(static_cast<uint32_t>(ListeConnexionsDirectes->LigneSelectionnee(1))))
        serveurs_.Table().Supprimer();
    ListeConnexionsDirectes->ViderSelection();
    ActualiserListes();
}

// ---------------------------------------------------------------- link and file

void TEcranClient::DefinirClient(TIeClient *client)
{
    // The screen does not own the client and works without one: the lists then show no found
    // server, and the UDP operations return without effect.
    client_ = client;
}

void TEcranClient::DesactiverUdp()
{
    if (client_ != nullptr)
        client_->Udp().Desactiver(MDA_Aucun, true);
}

void TEcranClient::LireClientCfg(TIeClient &client)
{
    // The port starts from the client's present value and is set back only if the file or the
    // migration supplied one. After a damaged file the ports return to their defaults, even if a
    // port was read before the damage, while the servers already read stay in the table.
    std::string port = client.PortUdpServeur();
    bool portLu = false;
    switch (serveurs_.Lire(CheminClientCfg(), port, portLu)) {
    case TServeursDirects::FichierEndommage:
        RemettrePortsParDefaut(client);
        return;
    case TServeursDirects::FichierAbsent:
        serveurs_.MigrerRegistre(port, portLu);
        break;
    case TServeursDirects::FichierLu:
        break;
    }
    if (portLu)
        client.DefinirPortUdpServeur(port);
}

void TEcranClient::EcrireClientCfg(TIeClient &client)
{
    serveurs_.Ecrire(CheminClientCfg(), client.PortUdpServeur());
}

// ---------------------------------------------------------------- operations

void TEcranClient::AfficherPortUdp(const std::string &texte)
{
    PanelSaisiePortDEnvoiUDP->DefinirCaption(texte);
}

QLineEdit *TEcranClient::EditAdresse(int numero) const
{
    // Any number other than 1 gives the second field; the loops and handlers here pass 1 or 2.
    return numero == 1 ? EditAdresseIP1 : EditAdresseIP2;
}

QLineEdit *TEcranClient::EditPort(int numero) const
{
    return numero == 1 ? EditPortTCP1 : EditPortTCP2;
}

QLineEdit *TEcranClient::EditDescription(int numero) const
{
    return numero == 1 ? EditDescription1 : EditDescription2;
}

void TEcranClient::AfficherEtablissements()
{
    // Only shows the table: a zero address appears as an empty field, and an establishment with no
    // record leaves its three fields empty.
    for (int n = 1; n <= 2; ++n) {
        if (serveurs_.ChercherEtablissement(static_cast<uint32_t>(n))) {
            const ServeurDirect &s = serveurs_.Table().Courant();
            EditAdresse(n)->setText(TexteQt(TexteChamp(AdresseDe(s))));
            EditPort(n)->setText(QString::number(s.PortTcp));
            EditDescription(n)->setText(TexteQt(LireChaineCourte(s.Description, LongueurMaxDescriptionServeur)));
        } else {
            EditAdresse(n)->clear();
            EditPort(n)->clear();
            EditDescription(n)->clear();
        }
    }
}

void TEcranClient::EnregistrerEtablissementsExterieurs()
{
    // Saves both establishments whichever field was left. This changes the table alone; the file
    // is written by EcrireClientCfg.
    for (int n = 1; n <= 2; ++n) {
        // Stays zero when the text is refused and no record exists, because a failed conversion
        // does not touch it.
        AdresseIPv4 adresse{};
        if (!TexteVersAdresseIPv4(TexteLatin1(EditAdresse(n)->text()), adresse)) {
            // A text that is no address leaves the stored one.
            if (serveurs_.ChercherEtablissement(static_cast<uint32_t>(n)))
                adresse = AdresseDe(serveurs_.Table().Courant());
        }
        serveurs_.EnregistrerEtablissement(static_cast<uint32_t>(n), adresse,
                                           PortTcpOuDefaut(TexteLatin1(EditPort(n)->text())),
                                           TexteLatin1(EditDescription(n)->text()));
    }
}

void TEcranClient::ReinitialiserSaisie()
{
    // The port has its default from the start, so the entry row can show it before anything is
    // typed.
    saisie_ = ServeurDirect{};
    saisie_.PortTcp = PortTcpParDefaut;
}

void TEcranClient::ActualiserListes()
{
    // Both line counts are taken anew, the first being zero without a client. Call this after any
    // change to the direct servers or a restart of the UDP link.
    ListeConnections->ReinitialiserLignes(client_ ? static_cast<int32_t>(client_->Udp().NombreServeursPresents()) : 0,
                                          0, 0);
    ListeConnexionsDirectes->ReinitialiserLignes(static_cast<int32_t>(serveurs_.NombreDirects()), 0, 0);
    PanelListeDirecte->resize(serveurs_.Nombre() > 7 ? 565 : 547, PanelListeDirecte->height());
    SelectionChangee();
}

void TEcranClient::SelectionChangee()
{
    // Drops whatever was pending in the entry row, then allows a connection only when exactly one
    // line is selected over both lists. One found server and no direct one will do; one in each
    // list, or two in the same, will not.
    ReinitialiserSaisie();
    const int32_t trouves = ListeConnections->NombreLignesSelectionnees();
    const int32_t directs = ListeConnexionsDirectes->NombreLignesSelectionnees();
    const bool un = (trouves == 1 && directs == 0) || (trouves == 0 && directs == 1);
    BtnConnection->setEnabled(un);
    CmdConnexion->setEnabled(un);
}

void TEcranClient::ConnecterServeurSelectionne()
{
    // Without a callback the limit is 0.0, which the clock has long passed, so nothing is held
    // back. With one, the attempt is refused up to and including the given moment.
    const double pasAvant = ReconnexionPasAvant ? ReconnexionPasAvant() : 0.0;
    if (HorlogeCourante().Maintenant() <= pasAvant) {
        AfficherMessageTemporaire(Traduire("EcnNetClientBlacklistage") + "\r" +
                                      Traduire("EcnNetClientBlacklistageReconnexionUlterieure"),
                                  Traduire("EcnNetClientBlacklistageTitre"), 10000, GenreInformation, BoutonValider,
                                  true);
        return;
    }
    const EnregistrementServeurPresent *present = nullptr;
    // Selected lines count from 1 and found servers from 0, hence the - 1. If the server has
    // disappeared since it was selected, present stays null and the direct list is tried next.
    if (ListeConnections->NombreLignesSelectionnees() == 1 && client_ != nullptr)
        present = client_->Udp().ServeurPresent(static_cast<size_t>(ListeConnections->LigneSelectionnee(1) - 1));
    if (present != nullptr) {
        // The highest byte is the first group of the address: 0xC0A8010A gives 192.168.1.10.
        const uint32_t a = present->Pair.AdresseIPv4;
        champs_.AdresseServeur = AdresseIPv4VersTexte(AdresseIPv4{static_cast<uint8_t>(a >> 24),
                                                                  static_cast<uint8_t>(a >> 16),
                                                                  static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a)});
        champs_.PortServeur = std::to_string(PortTcpOuDefaut(std::to_string(present->Port)));
        champs_.VersionServeur = present->Version;
    } else if (ListeConnexionsDirectes->NombreLignesSelectionnees() == 1 &&
               serveurs_.AllerADirect(static_cast<uint32_t>(ListeConnexionsDirectes->LigneSelectionnee(1)))) {
        const ServeurDirect &s = serveurs_.Table().Courant();
        champs_.AdresseServeur = AdresseIPv4VersTexte(s.Adresse);
        champs_.PortServeur = std::to_string(PortTcpOuDefaut(std::to_string(s.PortTcp)));
        // No version is known for a direct server: none is checked.
        champs_.VersionServeur = TypeVersion{};
    } else {
        Message("Aucun serveur s\xE9lectionn\xE9 !");
        return;
    }
    // Must come last: the main window's override acts on the step, so address, port and version
    // have to be in place. Step 2 is not set when nothing usable was selected.
    champs_.DefinirEtapeConnexion(2);
}

bool TEcranClient::ChoisirServeur(const std::string &adresse, const std::string &port)
{
    AdresseIPv4 a;
    if (!TexteVersAdresseIPv4(adresse, a))
        return false;
    champs_.AdresseServeur = AdresseIPv4VersTexte(a);
    champs_.PortServeur = std::to_string(PortTcpOuDefaut(port));
    champs_.VersionServeur = TypeVersion{};
    champs_.DefinirEtapeConnexion(2);
    return true;
}

void TEcranClient::ChangerPortUdp(int64_t valeur)
{
    if (client_ == nullptr)
        return;
    // Typing the port already in use does nothing, which spares a restart of the link and a write
    // of the file.
    int64_t actuel = 0;
    if (TexteVersEntier(client_->PortUdpServeur(), actuel) && actuel == valeur)
        return;
    if (valeur < PortMinimumServeur || valeur > PortMaximumServeur) {
        Message(Traduire("EcnParametreClientValeurInvalide") + " " + std::to_string(PortMinimumServeur) + " " +
                Traduire("EcnParametreClientEt") + " " + std::to_string(PortMaximumServeur));
        return;
    }
    AfficherPortUdp(std::to_string(valeur));
    // The link is stopped before its port changes and started again afterwards. The lists are then
    // refreshed, as the servers found may differ after the restart, and the new port is saved
    // last.
    client_->Udp().Desactiver(MDA_Aucun, true);
    client_->DefinirPortUdpServeur(std::to_string(valeur));
    client_->Udp().Activer();
    ActualiserListes();
    EcrireClientCfg(*client_);
}

// ---------------------------------------------------------------- handlers

void TEcranClient::FormActivate()
{
    resize(770, 600);
    ActualiserListes();
}

void TEcranClient::FormShow()
{
    DefinirTextes();
    // With both selections empty, the refresh below leaves the connection commands disabled until
    // a server is chosen.
    ListeConnections->ViderSelection();
    ListeConnexionsDirectes->ViderSelection();
    // The servers of the local network are looked for while the screen is up.
    if (client_ != nullptr && !client_->Udp().Actif())
        client_->Udp().Activer();
    ActualiserListes();
}

void TEcranClient::FormHide()
{
    DesactiverUdp();
}

bool TEcranClient::FormClose()
{
    // When TerminerSaisieEnCours returns true the close is refused; closeEvent then ignores the
    // event and the window stays open.
    return !TerminerSaisieEnCours(true);
}

void TEcranClient::OngletConnexionChange(int index)
{
    // Stores "0" or "1", the value the constructor reads to reopen the same tab.
    EcrireValeurClient(CleConnexionExterieure, std::to_string(index));
}

void TEcranClient::BtnConnectionClick()
{
    ConnecterServeurSelectionne();
}

void TEcranClient::BtnDefautClick()
{
    if (client_ == nullptr)
        return;
    RemettrePortsParDefaut(*client_);
    EcrireClientCfg(*client_);
    AfficherPortUdp(client_->PortUdpServeur());
}

void TEcranClient::PanelSaisiePortDEnvoiUDPClick()
{
    if (client_ == nullptr)
        return;
    std::string texte = client_->PortUdpServeur();
    TypeToucheDeValidation touche = tvAucune;
    if (!SaisirNombreDansZone(TabConnexionEtablissement, false, PanelSaisiePortDEnvoiUDP->geometry(), "99999", false,
                              true, true, ValiderSurRetour, touche, texte, false))
        return;
    int64_t valeur = 0;
    // A text that is no number becomes -1, which is no port, so ChangerPortUdp reports it with the
    // same message as a value out of range.
    if (!TexteVersEntier(texte, valeur))
        valeur = -1;
    ChangerPortUdp(valeur);
}

void TEcranClient::ButtonConnecterClick(int tag)
{
    if (tag != 1 && tag != 2)
        return;
    // Takes the texts straight from the fields, so the connection uses what is displayed even if
    // it differs from the stored record.
    if (!ChoisirServeur(TexteLatin1(EditAdresse(tag)->text()), TexteLatin1(EditPort(tag)->text())))
        Message(Traduire("EcnClientAdresseIPNonValide"));
}

void TEcranClient::EditPortTCPEnter(int numero)
{
    if (EditPort(numero)->text().isEmpty())
        EditPort(numero)->setText(QString::number(PortTcpParDefaut));
}

void TEcranClient::EditPortTCPExit(int numero)
{
    // The field is rewritten with the port that will be stored, so an empty or unusable text
    // visibly turns into the default.
    EditPort(numero)->setText(QString::number(PortTcpOuDefaut(TexteLatin1(EditPort(numero)->text()))));
    EnregistrerEtablissementsExterieurs();
}

void TEcranClient::EditAdresseIPExit(int numero)
{
    QLineEdit *champ = EditAdresse(numero);
    const std::string texte = TexteLatin1(champ->text());
    AdresseIPv4 adresse;
    // Three cases: a valid address is rewritten in plain form; a text that is no address is
    // reported and replaced by the stored one; an empty or blank field is left alone without a
    // message.
    if (TexteVersAdresseIPv4(texte, adresse)) {
        champ->setText(TexteQt(AdresseIPv4VersTexte(adresse)));
    } else if (texte.find_first_not_of(' ') != std::string::npos) {
        Message(Traduire("EcnClientAdresseIPNonValide"));
        adresse = AdresseIPv4{};
        if (serveurs_.ChercherEtablissement(static_cast<uint32_t>(numero)))
            adresse = AdresseDe(serveurs_.Table().Courant());
        // Restored before the save below, so that the field and the record agree again.
        champ->setText(TexteQt(TexteChamp(adresse)));
    }
    EnregistrerEtablissementsExterieurs();
}

void TEcranClient::EditDescriptionExit(int)
{
    EnregistrerEtablissementsExterieurs();
}

void TEcranClient::CmdAProposClick()
{
    AfficherAPropos(GenreAProposServeurHttp);
}

void TEcranClient::CmdAfficherSuiviConnectionsClick()
{
    AfficherTraceProtocole();
}

// ---------------------------------------------------------------- Qt events

void TEcranClient::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    FormShow();
}

void TEcranClient::hideEvent(QHideEvent *evenement)
{
    QWidget::hideEvent(evenement);
    FormHide();
}

void TEcranClient::closeEvent(QCloseEvent *evenement)
{
    if (!FormClose()) {
        evenement->ignore();
        return;
    }
    evenement->accept();
    // A handler, when set, takes over the end of the program and has to see to it; otherwise the
    // application's event loop is asked to quit.
    if (SurFinProgramme)
        SurFinProgramme();
    else
        QCoreApplication::quit();
}

void TEcranClient::changeEvent(QEvent *evenement)
{
    QWidget::changeEvent(evenement);
    // Qt sends this event both when the window gains and when it loses activation; the test keeps
    // the gain.
    if (evenement->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

bool TEcranClient::eventFilter(QObject *objet, QEvent *evenement)
{
    // Returning true consumes the press, as the in-place entry has already dealt with it. The
    // focus events below go on to the base class, so the fields still handle them.
    if (objet == PanelSaisiePortDEnvoiUDP && evenement->type() == QEvent::MouseButtonPress) {
        PanelSaisiePortDEnvoiUDPClick();
        return true;
    }
    for (int n = 1; n <= 2; ++n) {
        if (evenement->type() == QEvent::FocusIn && objet == EditPort(n))
            EditPortTCPEnter(n);
        if (evenement->type() != QEvent::FocusOut)
            continue;
        if (objet == EditAdresse(n))
            EditAdresseIPExit(n);
        else if (objet == EditPort(n))
            EditPortTCPExit(n);
        else if (objet == EditDescription(n))
            EditDescriptionExit(n);
    }
    return QWidget::eventFilter(objet, evenement);
}
