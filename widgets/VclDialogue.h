// The operator's message boxes: the message queue and the message form.
//
// A message (text or embedded control, title, kind, button set, optional
// self-closing delay) is queued; the queue is shown one message at a time,
// in the order queued, each through the message sink of
// foundation/Messages.h. The program installs the message form as the sink
// (InstallerFormeMessages); tests install a recording sink.
//
// Kinds (Genre): 0 information or confirmation, 1 confirmation, 2 advice,
// 3 information, 4 help. Button sets (Boutons): 3 yes/no, 5 yes/cancel,
// 7 yes/no/cancel, 8 validate, 12 cancel/close. Answers: validate or close
// 1, cancel 2, yes 3, no 7.
#pragma once

#include "foundation/Messages.h"
#include "widgets/Clx.h"
#include "widgets/VCLBtns.h"
#include "widgets/VCLTimer.h"
#include "widgets/vclpanel.h"

#include <QLabel>
#include <QPointer>
#include <QScrollBar>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------- queue

// With afficher False nothing is queued and the answer is 1 when the set
// holds the validate button, else 3. Otherwise the message is queued and,
// with afficherMaintenant, the queue is shown and the answer is that of the
// last message shown; without, the answer is 2.
int AfficherMessage(bool afficher, const std::string &texte, const std::string &titre, int genre, int boutons,
                    QWidget *controle, bool afficherMaintenant);
// Queues a message that closes itself after the delay (answer 1) and, with
// afficherMaintenant, shows the queue.
void AfficherMessageTemporaire(const std::string &texte, const std::string &titre, int32_t delaiMs, int genre,
                               int boutons, bool afficherMaintenant);
// Shows every queued message in order and answers the last answer; 2 when
// the queue is empty or already being shown (a message queued meanwhile is
// shown by the running call, after the current one).
int AfficherFileMessages();
// True while the queue is being shown.
bool AffichageMessageEnCours();
int NombreMessagesEnFile();

// The application name of the captions: the program's file name until the
// program sets it.
const std::string &NomApplicationMessages();
void DefinirNomApplicationMessages(const std::string &nom);

// ---------------------------------------------------------------- message form

// The caption title of a kind ("Information", "Confirmation", "Conseil",
// "Aide").
std::string TitreGenre(int genre, int boutons);
// The colour of the form and its picture and button panels for a kind.
TColor CouleurGenre(int genre);

struct BoutonMessage {
    std::string Caption;
    int Gauche;  // left edge, from the form's client width
    int Resultat;
    bool Defaut;
    bool Annulation;
};
// The buttons of a set, left to right, for a client width.
std::vector<BoutonMessage> BoutonsDuJeu(int boutons, int largeurClient);

// One message shown as a modal form. The components keep the names of the
// message template (objectName too).
class TVekMessageForm : public TFicheModale {
public:
    explicit TVekMessageForm(const DemandeMessage &demande, QWidget *parent = nullptr);
    ~TVekMessageForm() override;

    // Shows the form modally and answers the pressed button's result (1
    // when the delay ran out).
    int Montrer();

    TVekPanel *PanelPourLesImages;
    QLabel *ImageInformationND;
    QLabel *ImageConfirmationND;
    QLabel *ImageAideND;
    TVekPanel *PanelTitreTexteScrollbar;
    QWidget *PanelTitreEtTexte;
    QLabel *LabelTitre;
    QLabel *LabelTexte;
    QScrollBar *ScrollBarTitreEtTexte;
    TVekPanel *PanelPourLesBoutons;
    TVekSpeedButton *BoutonMDBYes;
    TVekSpeedButton *BoutonMDBNo;
    TVekSpeedButton *BoutonMDBCancel;
    TVekSpeedButton *BoutonMDBOk;
    TVekTimer *Minuterie = nullptr; // the self-closing timer, when there is a delay

    // The height of the title and text (H): title + text + 23.
    int HauteurTitreEtTexte() const { return hauteurTexte_; }

private:
    void PlacerTexte(const DemandeMessage &demande);
    void PlacerControle(QWidget *controle);
    void PlacerBoutons(int boutons);

    int hauteurTexte_ = 0;
    QPointer<QWidget> controle_;
    QPointer<QWidget> ancienParent_;
    QRect ancienneGeometrie_;
    bool controleVisible_ = false;
};

// Shows a message in the message form and answers its result.
int MontrerFormeMessage(const DemandeMessage &demande);
// Makes the message form the message sink of the program.
void InstallerFormeMessages();

// The pictures of the kinds: 0 information, 1 confirmation, 2 help.
QPixmap ImageMessage(int image);
