// For the tests of pupil life (absences, lessons, exemptions, punishments):
// on-disk records laid out by hand at the offsets of their files, and the
// places of the default grid of a fresh base (20 places a day from 08h00,
// the afternoon from the 10th, day 0 the Monday of the first week).
#pragma once

#include "foundation/Calendrier.h"
#include "foundation/Octets.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace aide_vie_scolaire {

constexpr uint32_t PlacesParJour = 20;
constexpr uint32_t Midi = 10;
constexpr uint32_t PlacesParSemaine = 140;

// Weekdays counted from the first Monday of the places.
enum Jour : uint32_t { Lundi = 0, Mardi, Mercredi, Jeudi, Vendredi, Samedi, Dimanche };
// The place of a slot of a day of a week (from 1).
constexpr uint32_t Place(uint32_t semaine, uint32_t jour, uint32_t creneau)
{
    return ((semaine - 1) * 7 + jour) * PlacesParJour + creneau;
}

// A pupil (".ELE", 200 bytes): identifier 0, name string[25] at 4.
inline std::string Eleve(uint32_t identifiant, std::string_view nom)
{
    EcrivainOctets d(200);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, nom, 25);
    return d.Prendre();
}

// A group (".GRO", 24 bytes): identifier 0, name string[16] at 4.
inline std::string Groupe(uint32_t identifiant, std::string_view nom)
{
    EcrivainOctets d(24);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, nom, 16);
    return d.Prendre();
}

// An absence (".ABE", 64 bytes): identifier 0, first place 4, last place 8,
// pupil 12, reason 16, report-card hundredths 20, health 24, receivable
// 25, outside 26, settled 27, letter template 28, due date 32, selected
// 40, SMS template 44, selected for SMS 48, text string[8] at 49.
struct Absence {
    uint32_t Identifiant = 0, Debut = 0, Fin = 0, Eleve = 0, Motif = 0, Bulletin = 0;
    uint8_t Sante = 0, Recevable = 0, Hors = 0, Reglee = 0;
    uint32_t LettreType = 0;
    double Echeance = 0;
    uint8_t Selectionnee = 0;
    uint32_t SMSType = 0;
    uint8_t SelectionneeSMS = 0;
    std::string_view Texte = {};
};
inline std::string DisqueAbsence(const Absence &a)
{
    EcrivainOctets d(64);
    d.U32A(0, a.Identifiant);
    d.U32A(4, a.Debut);
    d.U32A(8, a.Fin);
    d.U32A(12, a.Eleve);
    d.U32A(16, a.Motif);
    d.U32A(20, a.Bulletin);
    d.U8A(24, a.Sante);
    d.U8A(25, a.Recevable);
    d.U8A(26, a.Hors);
    d.U8A(27, a.Reglee);
    d.U32A(28, a.LettreType);
    d.F64A(32, a.Echeance);
    d.U8A(40, a.Selectionnee);
    d.U32A(44, a.SMSType);
    d.U8A(48, a.SelectionneeSMS);
    d.ChaineCourteA(49, a.Texte, 8);
    return d.Prendre();
}

// A lesson (".COU", 76 bytes): identifier 0, subject 4, teacher 8, class
// 12, group 16, open place in the week 20, length 24, kind 28, weeks 29
// (7 bytes), text string[30] at 36, roll-call weeks 67.
struct Cours {
    uint32_t Identifiant = 0, Matiere = 0, Professeur = 0, Classe = 0, Groupe = 0, Place = 0, Duree = 1;
    uint8_t Genre = 2;
    EnsembleSemaines Domaine{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::string_view Texte = {};
    EnsembleSemaines DomaineAppel{};
};
inline std::string DisqueCours(const Cours &c)
{
    EcrivainOctets d(76);
    d.U32A(0, c.Identifiant);
    d.U32A(4, c.Matiere);
    d.U32A(8, c.Professeur);
    d.U32A(12, c.Classe);
    d.U32A(16, c.Groupe);
    d.U32A(20, c.Place);
    d.U32A(24, c.Duree);
    d.U8A(28, c.Genre);
    d.OctetsA(29, c.Domaine.data(), c.Domaine.size());
    d.ChaineCourteA(36, c.Texte, 30);
    d.OctetsA(67, c.DomaineAppel.data(), c.DomaineAppel.size());
    return d.Prendre();
}

// An exemption (".DIS", 80 bytes): identifier 0, pupil 4, subject 8,
// first day 16, last day 24, text string[40] at 32.
inline std::string DisqueDispense(uint32_t identifiant, uint32_t eleve, uint32_t matiere, double debut, double fin,
                                  std::string_view texte = {})
{
    EcrivainOctets d(80);
    d.U32A(0, identifiant);
    d.U32A(4, eleve);
    d.U32A(8, matiere);
    d.F64A(16, debut);
    d.F64A(24, fin);
    d.ChaineCourteA(32, texte, 40);
    return d.Prendre();
}

// A holiday (".JFE", 112 bytes): identifier 0, first day 8, last day 16, label string[80] at 24.
inline std::string JourFerie(uint32_t identifiant, double debut, double fin, std::string_view libelle = "Vacances")
{
    EcrivainOctets d(112);
    d.U32A(0, identifiant);
    d.F64A(8, debut);
    d.F64A(16, fin);
    d.ChaineCourteA(24, libelle, 80);
    return d.Prendre();
}

} // namespace aide_vie_scolaire
