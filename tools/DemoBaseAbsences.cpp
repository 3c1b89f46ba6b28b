// What the parents' absences page of the demo shows, beside the absences
// of every shape made with pupil life: for the first demo families an
// absence from a Thursday to the next Tuesday across two months, a
// lateness and an absence in the same morning, an absence without reason
// across the Christmas holidays and the new year, a February absence; and
// the meals missed by the first pupils and by one pupil in seven.
#include "tools/DemoBase.h"

#include "base/KelAbsence.h"
#include "base/KelMotifAbsence.h"
#include "base/KelParametre.h"
#include "foundation/Octets.h"
#include "tables/KelAbsenceRepas.h"
#include "tables/KelEleve.h"
#include "tables/KelPlace.h"
#include "tables/KelRetard.h"

#include <algorithm>

using demo::Ajouter;

namespace {

constexpr uint32_t PremiereHeure = 0; // 08h00
constexpr uint32_t DixHeures = 4;
constexpr uint32_t MidiMoinsUn = 7; // 11h30, the morning's last lesson
constexpr uint32_t UnEleveSur = 7;

uint32_t PlaceDuJour(TDateTime jour, uint32_t creneau)
{
    return static_cast<uint32_t>(std::max(0, PlaceDeDate(jour))) + creneau;
}

uint32_t DerniereDuJour(TDateTime jour) { return PlaceDuJour(jour, ParametresCourants().Grille.PlacesParJour - 1); }

uint32_t MotifAbsence(std::string_view libelle)
{
    uint32_t trouve = 0;
    TableMotifAbsence::Parcourir([&] {
        if (LireChaineCourte(TableMotifAbsence::Courant().Libelle, sizeof TableMotifAbsence::Courant().Libelle - 1) !=
            libelle)
            return false;
        trouve = TableMotifAbsence::Numero();
        return true;
    });
    return trouve;
}

// An absence with its reason's flags and its report-card half-days.
void Absence(uint32_t eleve, uint32_t debut, uint32_t fin, uint32_t motif)
{
    if (eleve > TableEleve::Nombre())
        return;
    const uint32_t numero = Ajouter<TableAbsence>([&](EnregistrementAbsence &a) {
        a.PlaceDebut = debut;
        a.PlaceFin = fin;
        a.Eleve = eleve;
        a.Motif = motif;
        if (motif != 0 && TableMotifAbsence::AllerA(motif)) {
            a.CauseSante = TableMotifAbsence::Courant().CauseSante;
            a.Recevable = TableMotifAbsence::Courant().Recevable;
            a.HorsEtablissement = TableMotifAbsence::Courant().HorsEtablissement;
        }
    });
    if (numero != 0 && TableAbsence::AllerA(numero)) {
        TableAbsence::Courant().DemiJourneesBulletin = 100 * NombreDemiJourneesAbsenceTotal();
        ModifierEnregistrement(TableAbsence::Table());
    }
}

void Retard(uint32_t eleve, uint32_t place, uint32_t motif)
{
    if (eleve > TableEleve::Nombre())
        return;
    Ajouter<TableRetard>([&](EnregistrementRetard &r) {
        r.Eleve = eleve;
        r.Place = place;
        r.MotifRetard = motif;
    });
}

void Repas(uint32_t eleve, TDateTime jour, uint8_t repas)
{
    if (eleve > TableEleve::Nombre())
        return;
    Ajouter<TableAbsenceRepas>([&](EnregistrementAbsenceRepas &r) {
        r.Eleve = eleve;
        r.Date = jour;
        r.Repas = repas;
    });
}

} // namespace

void AjouterAbsencesPageDemo()
{
    const int annee = AnneeDeDate(ParametresCourants().PremiereDate);
    auto jour = [annee](int mois, int j) { return EncoderDate(mois >= 8 ? annee : annee + 1, mois, j); };
    const uint32_t maladie = MotifAbsence("MALADIE AVEC CERTIFICAT");
    const uint32_t rendezVous = MotifAbsence("RDV MEDICAL EXTERIEUR");
    const uint32_t motifRetard = TableMotifRetard::Nombre() > 0 ? 1 : 0;

    // Léa: from Thursday 27 November to Tuesday 2 December, ill; the meals
    // of her days away, and one more.
    Absence(1, PlaceDuJour(jour(11, 27), PremiereHeure), DerniereDuJour(jour(12, 2)), maladie);
    Repas(1, jour(11, 27), RepasMidiNonPris | RepasSoirNonPris);
    Repas(1, jour(11, 28), RepasMidiNonPris);
    Repas(1, jour(10, 9), RepasMidiNonPris);
    // Hugo: on Thursday 20 November, late at 8h00 then gone from 10h00 for
    // the morning; no reason given yet for his absence from Thursday 18
    // December to Tuesday 6 January.
    Retard(2, PlaceDuJour(jour(11, 20), PremiereHeure), motifRetard);
    Absence(2, PlaceDuJour(jour(11, 20), DixHeures), PlaceDuJour(jour(11, 20), MidiMoinsUn), rendezVous);
    Absence(2, PlaceDuJour(jour(12, 18), PremiereHeure), DerniereDuJour(jour(1, 6)), 0);
    Repas(2, jour(12, 18), RepasMidiNonPris);
    // Théo misses a meal; Inès is away two days of February.
    Repas(3, jour(10, 14), RepasMidiNonPris);
    Absence(6, PlaceDuJour(jour(2, 2), PremiereHeure), DerniereDuJour(jour(2, 3)), maladie);
    // One pupil in seven misses the midday meal on one day of October.
    for (uint32_t eleve = UnEleveSur; eleve <= TableEleve::Nombre(); eleve += UnEleveSur) {
        const TDateTime date = jour(10, 1) + eleve % 14;
        if (EstJourScolaire(date))
            Repas(eleve, date, RepasMidiNonPris);
    }
}
