// The protocol trace window: one line per message dispatched on the link
// (the trace of link/Protocole.h, the newest 2000), opened on the
// operator's request. One window is created on first use and reused.
#pragma once

#include "link/Protocole.h"

#include <QWidget>

#include <cstdint>
#include <string>

class TVekPanel;
class TVekSortedStringList;
class QPushButton;

class TFicheProtocole : public QWidget {
public:
    // FormCreate: the six columns, then Actualiser. The trace must outlive
    // the window; the window follows its additions.
    explicit TFicheProtocole(TTraceProtocole &trace, QWidget *parent = nullptr);
    ~TFicheProtocole() override;

    // Moves to the record of this data row (1 = the oldest); True when it exists.
    bool ListeTracesSurAcceder(int32_t ligne);
    // When visible: the list's row count := the trace's record count.
    void Actualiser();
    void BtnFermerClick();

    TVekPanel *VekPanel1;
    TVekSortedStringList *ListeTraces;
    TVekPanel *VekPanel2;
    QPushButton *BtnFermer;

protected:
    void showEvent(QShowEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;

private:
    TTraceProtocole &trace_;
    EnregistrementTraceProtocole courant_; // the record the cells draw
};

// What a cell shows, by column (1 to 6): the time "hh:nn:ss", the message
// name and code, the direction ("<--" received), "???", the peer's IPv4
// address, the connection handle. Titles: "Heure", "Ordre", "Sens",
// "Proto.", "IP", "Processus".
std::string TexteCelluleTrace(const EnregistrementTraceProtocole &enregistrement, int32_t colonne);
std::string TitreColonneTrace(int32_t colonne);

// Creates the window on first use (over the program's trace) and shows it.
void AfficherTraceProtocole();
// The window, nullptr before the first use.
TFicheProtocole *FicheProtocole();
// Frees the window (end of the program).
void LibererFicheProtocole();
