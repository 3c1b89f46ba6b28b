// The connection screen: the operator chooses the main server to connect
// to, among the servers found on the local network by the client
// component's UDP discovery, the servers of the direct list kept on this
// workstation (IPv4 address and TCP port), and the two establishment
// servers of the outside tab. Choosing a server connects nothing by itself:
// the screen fills the main window's connection fields and sets the
// connection step to 2; the main window's idle steps then connect.
//
// The direct list and the two establishment entries are kept, with the UDP
// port of the discovery and a workstation flag, in "Client.cfg" of the
// program directory (little-endian):
//   [0] u16 marker 0xFFFE
//   [2] version block: u16 7, 0, 2, 12, then 56 zero bytes (not used when read)
//   [66] workstation flag (kept as read)
//   [67] UDP port of the discovery, string[255]
//   [323] u32 number of records, [327] the 76-byte records (ServeurDirect)
//        in the order of index 2.
// An older file has no marker: its count is at offset 2 and the records
// follow. With no file, the former settings are taken from the registry
// emulation's client values. A damaged file is kept as "Client.cfg.bad",
// the records read before the damage stay and the ports go back to their
// defaults.
//
// Life: created once at start-up (before the link data module), which then
// gives it the client component (DefinirClient) and reads "Client.cfg"
// through it (LireClientCfg); at the end the link data module writes the
// file (EcrireClientCfg) and takes the client component back
// (DefinirClient(nullptr)) before it goes.
#pragma once

#include "app/ChampsConnexion.h"
#include "foundation/Crochets.h"
#include "foundation/TableInd.h"
#include "widgets/Saisies.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TIeClient;
class TVekPanel;
class TVekStringList;
class NoyauListe;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabWidget;

// ---------------------------------------------------------------- records

// One direct server: a record of the table and of "Client.cfg", 76 bytes.
struct ServeurDirect {
    uint8_t Genre;          // [0] GenreServeurDirect or GenreEtablissement
    uint8_t Reserve1[3];    // [1]
    uint32_t Numero;        // [4] 1 or 2 for an establishment entry, 0 for a direct server
    uint8_t Reserve2[2];    // [8]
    uint16_t PortTcp;       // [10]
    uint8_t Adresse[4];     // [12] IPv4 address, network byte order
    uint8_t Reserve3[8];    // [16]
    char Description[51];   // [24] string[50]
    uint8_t Reserve4;       // [75]
};
static_assert(sizeof(ServeurDirect) == 76);

constexpr uint8_t GenreServeurDirect = 0;
constexpr uint8_t GenreEtablissement = 1;
constexpr size_t TailleServeurDirect = 76;
constexpr size_t LongueurMaxDescriptionServeur = 50;
constexpr size_t TailleEnteteClientCfg = 327;
constexpr uint16_t MarqueurClientCfg = 0xFFFE;
// The TCP port of a server when none is given or the one given is not a port.
constexpr uint16_t PortTcpParDefaut = 49300;
// Ports accepted in the direct list and for the UDP discovery.
constexpr int32_t PortMinimumServeur = 49152;
constexpr int32_t PortMaximumServeur = 65535;

using AdresseIPv4 = std::array<uint8_t, 4>; // network byte order

// The address of a text with its blanks removed: exactly four decimal
// numbers from 0 to 255 separated by dots. False for any other text.
bool TexteVersAdresseIPv4(std::string_view texte, AdresseIPv4 &adresse);
// The dotted text of an address.
std::string AdresseIPv4VersTexte(const AdresseIPv4 &adresse);
std::string AdresseIPv4VersTexte(const uint8_t (&adresse)[4]);
// The integer of a text (blanks around it allowed, an optional sign, then
// decimal digits); False when the text is not one.
bool TexteVersEntier(std::string_view texte, int64_t &valeur);
// The TCP port of a text: its integer when it is from 1 to 65535, else 49300.
uint16_t PortTcpOuDefaut(std::string_view texte);
// The client component's ports back to their defaults: UDP remote 55000,
// TCP remote 49300, both local ports 0.
void RemettrePortsParDefaut(TIeClient &client);

// ---------------------------------------------------------------- table

// The table of direct servers (index 1: the address, duplicates allowed;
// index 2, unique: kind, number, address) with the workstation flag of
// "Client.cfg", and the reading and writing of the file.
class TServeursDirects {
public:
    TServeursDirects();

    // Frees the table and creates it afresh, empty.
    void Recreer();
    TableTypee<ServeurDirect> &Table() { return table_; }
    // Every record (direct servers and establishment entries).
    uint32_t Nombre() const { return table_.Nombre(); }
    // The direct servers (kind 0), which come first in index 2.
    uint32_t NombreDirects();
    // Makes the n-th direct server (1-based, in the order of index 2) the
    // current record; False when there is none.
    bool AllerADirect(uint32_t rang);
    // True when any record has this address.
    bool AdresseUtilisee(const AdresseIPv4 &adresse);
    // Adds a direct server (kind 0, number 0); False when a direct server
    // already has the address. The new record is current.
    bool AjouterDirect(const AdresseIPv4 &adresse, uint16_t port, std::string_view description);
    // Makes establishment entry n (1 or 2) the current record; False when absent.
    bool ChercherEtablissement(uint32_t numero);
    // Replaces establishment entry n, or adds it.
    bool EnregistrerEtablissement(uint32_t numero, const AdresseIPv4 &adresse, uint16_t port,
                                  std::string_view description);

    // Kept as read from "Client.cfg" and written back unchanged; 0 when no file was read.
    uint8_t DrapeauPoste = 0;

    // The file's bytes for this table and UDP port.
    std::string Encoder(const std::string &portUdp);
    // Reads the bytes of a file into a fresh table; the UDP port is set
    // (portUdpLu) only from a file with the marker. False on damage (bytes
    // missing, a record of an unknown kind or refused): the records read
    // before stay.
    bool Decoder(std::string_view octets, std::string &portUdp, bool &portUdpLu);

    enum ResultatLecture { FichierAbsent, FichierLu, FichierEndommage };
    // Reads the file at this path. A damaged file writes a journal line and
    // is copied aside under a name of its own (GarderCopieFichier); it is
    // replaced at the next write. When it cannot be read or copied, it is
    // never written over (Ecrire answers False).
    ResultatLecture Lire(const std::string &chemin, std::string &portUdp, bool &portUdpLu);
    // Writes the file through a temporary file and a rename; False on failure.
    bool Ecrire(const std::string &chemin, const std::string &portUdp);
    // The former settings, from the registry emulation's client values: the
    // UDP port ("Port UDP Envoi"), the numbered servers ("Serveur <n>
    // AdresseIP", "Serveur <n> PortTCP", "Serveur <n> Desc"), else the fixed
    // local address ("Parametres Ip Local Fixe"), and the two establishment
    // entries ("Serveur Etab<n> AdresseIP", "Serveur Etab<n> PortTCP"). A
    // value that is empty or a single blank counts as absent; an address
    // that is no IPv4 text is left out (an establishment entry keeps 0).
    void MigrerRegistre(std::string &portUdp, bool &portUdpLu);

private:
    TableTypee<ServeurDirect> table_;
    bool ecritureInterdite_ = false; // a damaged file that could not be kept aside
};

// "Client.cfg" of the program directory.
std::string CheminClientCfg();

// ---------------------------------------------------------------- screen

class TEcranClient : public QWidget {
public:
    // FormCreate. The main window's connection fields must outlive the screen.
    explicit TEcranClient(TChampsConnexion &champs, QWidget *parent = nullptr);
    // FormDestroy: the UDP endpoint is deactivated (when a client is still
    // given) and the table freed.
    ~TEcranClient() override;

    // ------------------------------------------------------------ link
    // The client component whose servers are listed and whose ports the
    // screen changes; nullptr takes it back.
    void DefinirClient(TIeClient *client);
    TIeClient *Client() const { return client_; }
    // The time (day number) before which the main server refuses this
    // address (ReconnexionPasAvant of the link data module); unset: 0.
    Crochet<double()> ReconnexionPasAvant{"TEcranClient.ReconnexionPasAvant"};
    // Run when the screen is closed: ends the program. Unset: the
    // application's event loop is told to quit.
    Crochet<void()> SurFinProgramme{"TEcranClient.SurFinProgramme"};

    // ------------------------------------------------------------ Client.cfg
    // Reads "Client.cfg" (or the former registry settings when there is no
    // file) into the client component's UDP port and the table.
    void LireClientCfg(TIeClient &client);
    // Writes "Client.cfg"; a failed write leaves the previous file.
    void EcrireClientCfg(TIeClient &client);
    TServeursDirects &ServeursDirects() { return serveurs_; }

    // ------------------------------------------------------------ operations
    // Shows the UDP port text in PanelSaisiePortDEnvoiUDP.
    void AfficherPortUdp(const std::string &texte);
    // Fills the outside tab's fields from establishment entries 1 and 2.
    void AfficherEtablissements();
    // Row counts of both lists from the servers present and the direct
    // servers, width of the direct list, then the selection handler.
    void ActualiserListes();
    // Hands the selected server to the main window and sets step 2
    // (nothing while the main server refuses this address; "Aucun serveur
    // sélectionné !" and nothing else when no row is selected).
    void ConnecterServeurSelectionne();
    // The unattended choice (no window shown): hands this address and TCP
    // port to the main window with no version and sets step 2. False, and
    // nothing set, when the address is not an IPv4 text; a port that is not
    // from 1 to 65535 becomes 49300.
    bool ChoisirServeur(const std::string &adresse, const std::string &port);
    // Stores the six fields of the outside tab as establishment entries 1 and 2.
    void EnregistrerEtablissementsExterieurs();
    // A validated UDP port from the entry over the panel: 49152 to 65535
    // restarts the discovery on it and writes "Client.cfg", any other value
    // shows the range message. Nothing when it equals the current port.
    void ChangerPortUdp(int64_t valeur);

    // ------------------------------------------------------------ handlers
    // 770 x 600 pixels, then the lists.
    void FormActivate();
    // Captions, selections cleared, the discovery (the client's UDP
    // endpoint) started when it is not running, then the lists.
    void FormShow();
    // The discovery stops.
    void FormHide();
    // True when the screen may close (no entry was in progress); the
    // program then ends.
    bool FormClose();
    void OngletConnexionChange(int index);
    // After any selection change and after each refresh.
    void SelectionChangee();
    void BtnConnectionClick();
    void BtnDefautClick();
    void PanelSaisiePortDEnvoiUDPClick();
    void ButtonConnecterClick(int tag);
    void EditPortTCPEnter(int numero);
    void EditPortTCPExit(int numero);
    void EditAdresseIPExit(int numero);
    void EditDescriptionExit(int numero);
    void CmdAProposClick();
    void CmdAfficherSuiviConnectionsClick();
    void ListeConnexionsDirectesSurSuppression();

    // The cell entries of the direct list (the list's edit routines run the
    // in-place entry, then these). `ligne` is the list's grid row: the entry
    // row (1) or a direct server (2 and below). Each answers whether the
    // value was accepted; a refusal has shown its message.
    enum ResultatCellule { CelluleAcceptee, CelluleRefuseeRessaisir, CelluleRefusee };
    ResultatCellule ValiderAdresse(int32_t ligne, const std::string &texte);
    ResultatCellule ValiderPort(int32_t ligne, const std::string &texte);
    ResultatCellule ValiderDescription(int32_t ligne, const std::string &texte);
    // The entry row of the direct list (zeroed, port 49300, when reset).
    const ServeurDirect &LigneSaisie() const { return saisie_; }

    // ------------------------------------------------------------ components
    QMenuBar *MenuPrincipal;
    QMenu *Connection;
    QAction *CmdConnexion;
    QAction *CmdActiverClient;
    QAction *N1Debut;
    QAction *CmdQuitter;
    QMenu *AideDebut;
    QAction *CmdAPropos;
    QAction *CmdAfficherSuiviConnections;
    TVekPanel *PanelTitre;
    QTabWidget *OngletConnexion;
    QWidget *TabConnexionEtablissement;
    QWidget *TabConnexionHorsEtablissement;
    TVekPanel *PanelTitreListeServeurs;
    TVekStringList *ListeConnections;
    TVekPanel *PanelSaisiePortDEnvoiUDP;
    QPushButton *BtnDefaut;
    QLabel *LabelConnexionDirecte1;
    QLabel *LabelConnexionDirecte2;
    QLabel *LabelConnexionDirecte3;
    TVekPanel *PanelListeDirecte;
    TVekPanel *PanelTitreListeDirecte;
    TVekStringList *ListeConnexionsDirectes;
    QPushButton *BtnConnection;
    QLabel *LabelCommentaire;
    QLabel *LabelConnectionAHP;
    TVekPanel *PanelEtablissement1;
    TVekPanel *PanelEtablissement2;
    QLineEdit *EditAdresseIP1, *EditAdresseIP2;
    QLineEdit *EditPortTCP1, *EditPortTCP2;
    QLineEdit *EditDescription1, *EditDescription2;
    QPushButton *ButtonConnecter1, *ButtonConnecter2;

protected:
    void showEvent(QShowEvent *evenement) override;
    void hideEvent(QHideEvent *evenement) override;
    void closeEvent(QCloseEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void CreerComposants();
    void DefinirTextes();
    void DeclarerColonnes();
    void ReinitialiserSaisie();
    void DesactiverUdp();
    QLineEdit *EditAdresse(int numero) const;
    QLineEdit *EditPort(int numero) const;
    QLineEdit *EditDescription(int numero) const;
    // The edit routines of the direct list's columns.
    using Validation = ResultatCellule (TEcranClient::*)(int32_t, const std::string &);
    void EditerCellule(NoyauListe &liste, int32_t colonne, int32_t ligne, int32_t longueurMax, std::string texte,
                       Validation valider, TypeToucheDeValidation &touche, bool &continuer);

    TChampsConnexion &champs_;
    TIeClient *client_ = nullptr;
    TServeursDirects serveurs_;
    ServeurDirect saisie_{};
    // The server present that the cells of ListeConnections draw (rank), while they paint.
    int32_t rangServeurPresent_ = -1;
};

// The connection screen while it exists, nullptr otherwise.
extern TEcranClient *EcranClient;
