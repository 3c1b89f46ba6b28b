// Registry emulation: the settings that a desktop edition would keep in the
// system registry live in "orvelle.ini" of the program directory. A key
// path (with its backslashes) is a section name, a value name a key of the
// section. Section and value names are compared without regard to case.
// Every write is saved to the file at once, through a temporary file and a
// rename.
//
// The file is kept line by line: a write changes the line of its value (or
// adds one), and every other line — comments, blank lines, lines before any
// section, lines that are not "name=value" — is written back as it was read.
// A UTF-8 byte-order mark at the start is ignored. A file that did not read
// cleanly (a byte-order mark, a line that is not understood, a symbolic
// link, a file that cannot be read) is copied aside (GarderCopieFichier)
// with one journal line before it is first rewritten; when no copy can be
// made, it is never rewritten.
#pragma once

#include "foundation/Version.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TRegistre {
public:
    // "orvelle.ini" of the program directory; a missing file gives an empty one.
    TRegistre();
    explicit TRegistre(std::string chemin);

    // Writes the value (creating the section when needed) and saves the
    // file; False when the file could not be saved. Line breaks in the texts
    // become blanks, so that a value never makes lines of its own.
    bool EcrireChaineRegistre(const std::string &section, const std::string &nom, const std::string &valeur);
    // The value, or an empty text when the name is absent. A missing section
    // gives an empty text, sets the error flag and the last error text
    // "OpenKey failed for path "<section>""; a later read does not clear them.
    void LireChaineRegistre(const std::string &section, const std::string &nom, std::string &valeur);

    bool Erreur() const { return erreur_; }
    const std::string &DerniereErreur() const { return derniereErreur_; }
    const std::string &Chemin() const { return chemin_; }

    // Why the file did not read cleanly (empty when it did).
    const std::string &Anomalies() const { return anomalies_; }

private:
    struct Valeur {
        std::string Nom;
        std::string Texte;
        size_t Ligne; // its line in lignes_
    };
    struct Section {
        std::string Nom;
        std::vector<Valeur> Valeurs;
        size_t Derniere; // the section's last line that is not blank
    };
    Section *TrouverSection(const std::string &nom);
    void Charger();
    // Rebuilds the sections from the lines; notes the lines not understood.
    void Analyser(bool noterAnomalies);
    void NoterAnomalie(const std::string &anomalie);
    bool Enregistrer();

    std::string chemin_;
    std::vector<std::string> lignes_; // without their LF (a CR stays)
    std::vector<Section> sections_;
    bool erreur_ = false;
    std::string derniereErreur_;
    std::string anomalies_;
    std::string lu_;            // the bytes read, kept until copied aside
    bool copieGardee_ = true;   // or the file read cleanly
    bool lectureImpossible_ = false;
};

// "Software\Orvelle\" + edition name + "\" + number 1 + "." + number 2 + "\".
extern std::string CleRegistreBase;
// Read at start-up from the session section (5 by default).
extern int32_t NombreBasesMemorisees;

// Creates the registry object, builds CleRegistreBase from the version that
// the procedure fills, and reads "NombreBasesMemorisees": when it is absent,
// or not a number, it becomes 5 and "5" is written back.
void InitialiserRegistre(ProcedureVersion remplirVersion);
// The registry object (nullptr before InitialiserRegistre and after LibererRegistre).
TRegistre *RegistreCourant();
void LibererRegistre();

// Reads and writes in the session section (CleRegistreBase + "Session") and
// the client section (CleRegistreBase + "Client"). A read that set the error
// flag gives an empty value; without a registry object reads give an empty
// value and writes do nothing. Writes answer whether the file was saved.
bool EcrireValeurSession(const std::string &nom, const std::string &valeur);
void LireValeurSession(const std::string &nom, std::string &valeur);
bool EcrireValeurClient(const std::string &nom, const std::string &valeur);
void LireValeurClient(const std::string &nom, std::string &valeur);

// The component placed on the main window (RegistreHttp) and on the global
// data module (BaseRegistres): one property, the root key, unused.
class TRegistreComposant : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Racine READ Racine WRITE DefinirRacine)

public:
    using QObject::QObject;
    QString Racine() const { return racine_; }
    void DefinirRacine(const QString &racine) { racine_ = racine; }

private:
    QString racine_;
};
