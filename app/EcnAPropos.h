// The about box, opened from the connection screen's menu, with the picture
// of the HTTP server edition (held by the picture form TFormImageHttp).
#pragma once

#include "widgets/Clx.h"

#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <string>

class QLabel;
class TVekPanel;

// The picture form: one picture, Logo. Created when the about box needs it.
class TFormImageHttp : public QWidget {
public:
    explicit TFormImageHttp(QWidget *parent = nullptr);
    QLabel *Logo;
};

class TFicheAPropos : public TFicheModale {
public:
    // FormCreate (the HTTP server edition).
    explicit TFicheAPropos(QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *LabelNumero;
    QLabel *LabelGenreLogiciel;
    TVekPanel *PanelClient; // hidden for the HTTP server edition
    QLabel *LabelContact;
    QLabel *LabelTelephone1;
    QLabel *LabelTelephone2;
    QLabel *LabelAdresse1;
    QLabel *LabelAdresse2;
};

// The kind of about box of the HTTP server edition, the only kind this
// program has: every kind shows it.
constexpr uint8_t GenreAProposServeurHttp = 3;

// Frees a previous about box, creates one and shows it modally. The box is
// kept until the next call or the end of the program.
void AfficherAPropos(uint8_t genre);
// The about box and the picture form kept, nullptr when none.
TFicheAPropos *FicheAPropos();
TFormImageHttp *FormImageHttp();
// Frees both (end of the program).
void LibererAPropos();
