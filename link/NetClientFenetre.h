// The wait window of a modal synchronous request (link/NetClient.h):
// borderless, on top, 297 x 45, centred on the screen as every window
// (widgets/PlacementFenetres.h), a blue panel with a picture and, in white
// bold, the text "NetClientTexteCaption"; its name
// is "AttenteReponseServeur". The program installs it as the factory of the
// requests' wait windows.
#pragma once

#include "link/NetClient.h"

#include <QWidget>

class QFrame;
class QLabel;

class TFenetreAttenteReponse : public QWidget, public TVueAttenteReponse {
public:
    explicit TFenetreAttenteReponse(QWidget *proprietaire = nullptr);

    void Montrer() override;
    void Cacher() override;

    QFrame *Panel;
    QLabel *Image1;
    QLabel *Texte;
};

// Makes the modal requests show this window, owned by the main form.
void InstallerFenetreAttenteReponse();
