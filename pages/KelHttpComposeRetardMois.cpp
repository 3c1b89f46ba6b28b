/*
 * Lays out a month as grid records, working on its own collection of events, which it cuts into
 * pieces before any span is computed. Composer() collects the events of the whole weeks, writes
 * sizes and labels, then runs Decouper, ComposerFusions, ComposerDates and ComposerCellules in
 * that order. Spans come from the cut pieces, and day numbers are placed by the merge state the
 * spans leave in cellules_. The methods that draw a half-day or a long absence return the last
 * event they dealt with, so the walk goes on after it.
 */
#include "pages/KelHttpComposeRetardMois.h"

#include "base/KelParametre.h"
#include "foundation/TexteDate.h"
#include "tables/KelPlace.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace {

constexpr int JoursSemaine = 7;
// Columns: the week label, then the two halves of the seven days.
constexpr uint32_t ColonneSemaine = 1;
constexpr uint32_t DerniereColonne = 15;
// Also the array size of a row, so that a column number indexes it directly; LargeurColonnes minus
// a column is the number of half-days left in the week from that column on.
constexpr uint32_t LargeurColonnes = DerniereColonne + 1; // the half-day columns end before it
constexpr uint32_t PremiereLigneSemaine = 3;
// Shared equally by the week rows and the recapitulation: five weeks give 94 / 6 = 15.67.
constexpr double HauteurLignes = 94;
// Shared by the fourteen half-day columns: 83 / 14 = 5.93.
constexpr double LargeurJours = 83;

// State for drawing one grid. Composer() is for a single run per object, because the events are
// cut in place and the merge state is set up in the constructor only.
class TGrilleMois {
public:
    TGrilleMois(TEcrivainGrille &g, TDateTime premierJour, const PublicationsPresence &publications)
        : g_(g), publications_(publications), premierJour_(PremierJourDuMois(premierJour)),
          dernierJour_(DernierJourDuMois(premierJour))
    {
        const int iso = JourIsoDeDate(premierJour_);
        // Days of the first week before the month, plus the days of the month, rounded up to whole
        // weeks. October 2025 starts on a Wednesday (3) and has 31 days: (3 + 31 - 1 + 6) / 7 = 5.
        semaines_ = static_cast<uint32_t>((iso + JoursDuMois(premierJour_) - 1 + JoursSemaine - 1) / JoursSemaine);
        // Back to the Monday on or before the 1st, and below on to the Sunday on or after the last
        // day; October 2025 gives 29 September to 2 November.
        debut_ = premierJour_ - (iso - 1);
        fin_ = dernierJour_ + (JoursSemaine - JourIsoDeDate(dernierJour_));
        // Row numbers index the vector directly, so the rows before the first week are allocated
        // but unused, and the recapitulation row has no entry.
        cellules_.assign(semaines_ + PremiereLigneSemaine, {});
        for (auto &ligne : cellules_)
            ligne.fill(1);
    }

    void Composer();

private:
    uint32_t LigneRecapitulatif() const { return semaines_ + PremiereLigneSemaine; }
    // Whole weeks since the grid's first Monday: 9 October 2025 is 10 days after 29 September, 10
    // / 7 = 1, hence row 4. The date must not lie before debut_.
    uint32_t LigneDe(TDateTime date) const
    {
        return static_cast<uint32_t>((JourDeDate(date) - JourDeDate(debut_)) / JoursSemaine) + PremiereLigneSemaine;
    }
    // Monday morning is 2, Thursday morning 8, Sunday afternoon 15.
    static uint32_t ColonneDe(TDateTime date, bool apresMidi)
    {
        return 2 * static_cast<uint32_t>(JourIsoDeDate(date)) + (apresMidi ? 1 : 0);
    }
    // Guards every access to cellules_ through Cellule and PoserCellule: outside the weeks a read
    // gives 0 and a write is dropped.
    bool DansSemaines(uint32_t ligne, uint32_t colonne) const
    {
        return ligne >= PremiereLigneSemaine && ligne < LigneRecapitulatif() && colonne > ColonneSemaine &&
               colonne <= DerniereColonne;
    }
    uint32_t Cellule(uint32_t ligne, uint32_t colonne) const
    {
        return DansSemaines(ligne, colonne) ? cellules_[ligne][colonne] : 0;
    }
    void PoserCellule(uint32_t ligne, uint32_t colonne, uint32_t valeur)
    {
        if (DansSemaines(ligne, colonne))
            cellules_[ligne][colonne] = valeur;
    }
    // Address of the event's first half-day, which is also the top left cell of its span.
    std::string Adresse(const EnregistrementEvenementPresence &e) const
    {
        return AdresseCaro(LigneDe(e.Date), ColonneDe(e.Date, e.ApresMidiDebut != 0));
    }

    void Decouper();
    void ComposerFusions();
    void FusionnerJour(TDateTime date);
    void FusionSurSemaines(uint32_t colonne, int64_t nombre, TDateTime date);
    void ComposerDates();
    void ComposerCellules();
    uint32_t CelluleDemiJournee(uint32_t numero);
    void CelluleRepasSeul(const EnregistrementEvenementPresence &e);
    uint32_t CelluleAbsenceLongue(uint32_t numero);

    TEcrivainGrille &g_;
    PublicationsPresence publications_;
    // The collected events; Decouper splits them here, so after it an entry may be only a piece of
    // an absence.
    TEvenementsPresence evenements_;
    TDateTime premierJour_, dernierJour_, debut_ = 0, fin_ = 0;
    uint32_t semaines_ = 0;
    // Merge state by row and column: 1 is a free half-day, 2 the morning of a day merged into one
    // cell, 0 a half-day covered by a span or by its merged morning.
    std::vector<std::array<uint32_t, LargeurColonnes>> cellules_;
};

void TGrilleMois::Composer()
{
    evenements_.Collecter(debut_, fin_, publications_);

    // The recapitulation counts as one more row of the same height, hence the + 1.
    EcrireEnteteTableau(g_, LigneRecapitulatif(), HauteurLignes / (semaines_ + 1));
    g_.Enregistrement("colonne").Champ(DerniereColonne).Champ("1,7");
    const std::string largeur = DeuxDecimales(LargeurJours / (DerniereColonne - ColonneSemaine));
    for (uint32_t c = ColonneSemaine + 1; c <= DerniereColonne; ++c)
        g_.Champ(c).Suite("," + largeur);

    g_.Enregistrement("caro").Champ(1).Champ(ColonneSemaine).Champ("&nbsp;").Champ("ligne_invisible");
    g_.Enregistrement("caro").Champ(2).Champ(ColonneSemaine).Champ("&nbsp;").Champ("titre");
    for (uint32_t c = ColonneSemaine + 1; c <= DerniereColonne; ++c)
        g_.Enregistrement("caro").Champ(1).Champ(c).Champ("&nbsp;").Champ("ligne_invisible");

    // The week labels: "6 Oct.  <BR> - <BR>12 Oct.  ".
    for (TDateTime lundi = debut_; lundi <= fin_; lundi += JoursSemaine) {
        const TDateTime dimanche = lundi + JoursSemaine - 1;
        const Html libelle = NombreHtml(JourDuMois(lundi)) + " " + TexteHtml(AbregeMois(MoisDuJour(lundi))) +
                             "<BR> - <BR>" + NombreHtml(JourDuMois(dimanche)) + " " +
                             TexteHtml(AbregeMois(MoisDuJour(dimanche)));
        g_.Enregistrement("caro").Champ(LigneDe(lundi)).Champ(ColonneSemaine).ChampHtml(libelle).Champ("titre");
    }

    // Must come before the spans and the cells, which both rely on pieces that end with their
    // week.
    Decouper();

    // Opens the single record of all spans. ComposerFusions only appends fields to it, so no other
    // record may be started before the recapitulation's span is added below.
    g_.Enregistrement("colspan");
    for (uint32_t jour = 1; jour <= JoursSemaine; ++jour)
        g_.Champ("2").Suite("," + std::to_string(2 * jour) + ",2");
    ComposerFusions();
    g_.Champ(LigneRecapitulatif()).Suite("," + std::to_string(ColonneSemaine) + "," + std::to_string(DerniereColonne));

    for (int jour = 1; jour <= JoursSemaine; ++jour)
        g_.Enregistrement(AdresseCaro(2, 2 * jour)).Champ(NomJour(jour)).Champ("titre");
    // Reads the merge state, so it can run only after ComposerFusions.
    ComposerDates();
    ComposerCellules();
    ComposerRecapitulatif(g_, LigneRecapitulatif(), false, premierJour_, dernierJour_, publications_);
}

// Every piece of several half-days is cut where another event starts in
// its first half-day, where its week's row ends, and before its last
// half-day when another event starts there.
void TGrilleMois::Decouper()
{
    using E = TEvenementsPresence;
    for (uint32_t n = evenements_.Premier(E::IndexPlaces); n != 0; n = evenements_.Suivant(n, E::IndexPlaces)) {
        EnregistrementEvenementPresence e = evenements_.Lire(n);
        if (e.DemiJournees <= 1)
            continue;
        // The piece still to be examined: n itself, or what remains of it once its first half-day
        // is split off.
        uint32_t courant = n;
        // A shared first half-day becomes a piece of its own, to be drawn together with its
        // neighbours; a return of 0 means that nothing is left to cut.
        if (evenements_.SecondEvenementDansDemiJournee(e.PlaceDebut)) {
            courant = evenements_.SeparerPremiereDemiJournee(n);
            if (courant == 0)
                continue;
            // e is a copy, so it is read again after each cut; the tests below need the new start,
            // end and length.
            e = evenements_.Lire(courant);
        }
        // From Thursday morning, column 8, 16 - 8 = 8 half-days fit in the row. An absence from
        // Thursday 9 to Tuesday 14 October has 12, so it is cut after Thursday + (7 - 4) days,
        // Sunday 12.
        if (e.DemiJournees > LargeurColonnes - ColonneDe(e.Date, e.ApresMidiDebut != 0)) {
            evenements_.CouperApresJour(courant, e.Date + (JoursSemaine - JourIsoDeDate(e.Date)), fin_);
            e = evenements_.Lire(courant);
        }
        // Tested last, because the cut at the week's end may have changed which half-day is the
        // final one.
        if (e.DemiJournees > 1 && evenements_.AutreEvenementDansDemiJournee(e.PlaceFin))
            evenements_.SeparerDerniereDemiJournee(courant);
    }
}

void TGrilleMois::FusionnerJour(TDateTime date)
{
    const uint32_t ligne = LigneDe(date), colonne = ColonneDe(date, false);
    if (!DansSemaines(ligne, colonne))
        return;
    // Appends to the open span record: two columns from the morning. The 2 left in the morning
    // cell lets ComposerDates tell a merged day from a morning whose afternoon is covered by an
    // event.
    g_.Champ(ligne).Suite("," + std::to_string(colonne) + ",2");
    PoserCellule(ligne, colonne, 2);
    PoserCellule(ligne, colonne + 1, 0);
}

void TGrilleMois::FusionSurSemaines(uint32_t colonne, int64_t nombre, TDateTime date)
{
    if (date < debut_) {
        nombre -= 2 * static_cast<int64_t>(debut_ - date);
        date = debut_;
    }
    const int64_t maximum = 2 * static_cast<int64_t>(fin_ - date + 1);
    if (nombre > maximum)
        nombre = maximum - 1;
    // Fills the row from the starting column, then carries the rest to Monday morning of the next
    // row: 12 half-days from column 8 would take 8 there and 4 from column 2 below. The row bound
    // keeps the spans out of the recapitulation.
    for (uint32_t ligne = LigneDe(date); nombre > 0 && ligne < LigneRecapitulatif(); ++ligne) {
        const int64_t largeur = std::min<int64_t>(nombre, LargeurColonnes - colonne);
        g_.Champ(ligne).Suite("," + std::to_string(colonne) + "," + std::to_string(largeur));
        for (int64_t c = 0; c < largeur; ++c)
            PoserCellule(ligne, colonne + static_cast<uint32_t>(c), 0);
        // Takes off what the row could hold, not what was used, so the count falls to zero or
        // below on the last row and ends the loop.
        nombre -= LargeurColonnes - colonne;
        colonne = ColonneSemaine + 1;
    }
}

// The spans: each day without any event merged, each event of several
// half-days over its columns.
void TGrilleMois::ComposerFusions()
{
    uint32_t premiere = 0, rien = 0;
    // Without places per day no event can be located, so every day is simply merged.
    if (!PlacesDuJour(std::max(debut_, PremiereDateAnnee()), premiere, rien)) {
        for (TDateTime jour = debut_; jour <= fin_; ++jour)
            FusionnerJour(jour);
        return;
    }
    using E = TEvenementsPresence;
    // First place not yet laid out; what starts before it has been handled or lies under an
    // earlier span.
    uint32_t curseur = premiere;
    bool aucun = true;
    uint32_t n = evenements_.Premier(E::IndexPlaces);
    while (n != 0) {
        const EnregistrementEvenementPresence x = evenements_.Lire(n);
        // For instance a lateness inside a long absence, which must not get a span of its own.
        if (x.PlaceDebut < curseur) {
            n = evenements_.Suivant(n, E::IndexPlaces);
            continue;
        }
        aucun = false;
        // The longest of the events that start in this half-day.
        EnregistrementEvenementPresence e = x;
        // Last event of the half-day, whichever is the longest, so that the walk resumes with the
        // next half-day.
        uint32_t dernier = n;
        for (uint32_t m = evenements_.Suivant(n, E::IndexPlaces); m != 0; m = evenements_.Suivant(m, E::IndexPlaces)) {
            const EnregistrementEvenementPresence y = evenements_.Lire(m);
            if (y.Date != x.Date || y.ApresMidiDebut != x.ApresMidiDebut)
                break;
            if (y.DemiJournees > e.DemiJournees)
                e = y;
            dernier = m;
        }
        const TDateTime jusqua = std::max(DateDePlace(e.PlaceDebut), DateDePlace(curseur));
        // Starting from the end of the cursor's half-day protects a day already used in the
        // morning. After an event on Thursday morning the cursor is Thursday afternoon, whose end
        // falls on Friday; after one on Thursday afternoon it is Friday morning, whose end is
        // still Friday. Merging resumes on Friday in both cases.
        for (TDateTime jour = DateDePlace(FinDemiJournee(curseur)); jour < jusqua; ++jour)
            FusionnerJour(jour);
        if (e.DemiJournees > 1) {
            // A first or last half-day shared with another event is left out of the span, since it
            // is drawn as a separate cell; nothing may remain, hence the test of fin against
            // debut.
            uint32_t debut = std::max(e.PlaceDebut, curseur), fin = e.PlaceFin;
            if (evenements_.SecondEvenementDansDemiJournee(debut))
                debut = FinDemiJournee(debut);
            if (evenements_.SecondEvenementDansDemiJournee(fin))
                fin = PremierePlaceDemiJournee(fin) - 1;
            if (fin >= debut) {
                const TDateTime jourDebut = DateDePlace(debut), jourFin = DateDePlace(fin);
                const bool apresMidi = EstPlaceApresMidi(debut);
                // Two per day, less the morning before an afternoon start and the afternoon after
                // a morning end: Thursday afternoon to Friday morning is 4 - 1 - 1 = 2.
                const int64_t nombre = 2 * static_cast<int64_t>(jourFin - jourDebut + 1) - (apresMidi ? 1 : 0) -
                                       (EstPlaceApresMidi(fin) ? 0 : 1);
                FusionSurSemaines(ColonneDe(jourDebut, apresMidi), nombre, jourDebut);
            }
        }
        // The maximum keeps the cursor from moving back when the chosen event ends before it.
        curseur = std::max(curseur, FinDemiJournee(e.PlaceFin));
        n = evenements_.Suivant(dernier, E::IndexPlaces);
    }
    // Merges the days after the last event, or the whole grid when no event was laid out.
    for (TDateTime jour = aucun ? debut_ : DateDePlace(FinDemiJournee(curseur)); jour <= fin_; ++jour)
        FusionnerJour(jour);
}

void TGrilleMois::ComposerDates()
{
    for (TDateTime jour = debut_; jour <= fin_; ++jour) {
        const uint32_t ligne = LigneDe(jour), matin = ColonneDe(jour, false);
        const Html numero = NombreHtml(JourDuMois(jour));
        // With a free morning on a school day, the number goes to the afternoon if that is free
        // too, or to the merged cell. If an event covers the afternoon nothing is written, as a
        // long absence writes its own day numbers.
        if (Cellule(ligne, matin) > 0) {
            if (!EstJourScolaire(jour)) {
                g_.Enregistrement(AdresseCaro(ligne, matin)).ChampHtml(numero).Champ("ferie");
            } else if (Cellule(ligne, matin + 1) > 0) {
                g_.Enregistrement(AdresseCaro(ligne, matin)).Champ("&nbsp;").Champ("caro_date");
                g_.Enregistrement(AdresseCaro(ligne, matin + 1)).ChampHtml(numero).Champ("caro_date");
            } else if (Cellule(ligne, matin) > 1) {
                g_.Enregistrement(AdresseCaro(ligne, matin)).ChampHtml(numero).Champ("caro_date");
            }
        } else if (Cellule(ligne, matin + 1) > 0) {
            g_.Enregistrement(AdresseCaro(ligne, matin + 1)).ChampHtml(numero).Champ("caro_date");
        }
    }
}

void TGrilleMois::ComposerCellules()
{
    using E = TEvenementsPresence;
    // The cell methods may move n forward over events they have already taken in, so a half-day
    // with several events is drawn once.
    for (uint32_t n = evenements_.Premier(E::IndexPlaces); n != 0; n = evenements_.Suivant(n, E::IndexPlaces)) {
        const EnregistrementEvenementPresence e = evenements_.Lire(n);
        if (e.DemiJournees <= 1) {
            // A meal alone gets its own small cell. Other half-days are drawn as a group, unless
            // an event of several half-days also occupies them.
            if (!evenements_.SecondEvenementDansDemiJournee(e.PlaceDebut) && e.Genre == EvenementRepas)
                CelluleRepasSeul(e);
            else if (!evenements_.EvenementMultiDemiJourneeDansDemiJournee(e.PlaceDebut))
                n = CelluleDemiJournee(n);
        } else if (e.Genre == EvenementAbsence && !evenements_.SecondEvenementDansDemiJournee(e.PlaceFin) &&
                   e.DemiJournees <= LargeurColonnes - ColonneDe(e.Date, false)) {
            // Reached by absences only; other kinds that last several half-days get no cell here.
            n = CelluleAbsenceLongue(n);
        }
    }
}

// The half-day's kinds, each once, as the columns of a table of one row;
// the walk goes on after the half-day's last event.
uint32_t TGrilleMois::CelluleDemiJournee(uint32_t numero)
{
    const EnregistrementEvenementPresence e = evenements_.Lire(numero);
    const std::vector<uint32_t> demiJournee =
        evenements_.DebutantEntre(PremierePlaceDemiJournee(e.PlaceDebut), DernierePlaceDemiJournee(e.PlaceDebut));
    const uint32_t genres = evenements_.NombreTypesDemiJournee(e.PlaceDebut);
    // Protects the division by genres and the call to back() below; returning the event itself
    // lets the walk advance normally.
    if (demiJournee.empty() || genres == 0)
        return numero;
    const std::string adresse = Adresse(e);
    g_.Table().Suite("stable").Champ(adresse).Champ("class = caro_cadre");
    g_.Enregistrement("ligne").Champ(1).Champ("1," + DeuxDecimales(100));
    g_.Enregistrement("colonne").Champ(genres);
    const std::string largeur = DeuxDecimales(100.0 / genres);
    for (uint32_t j = 1; j <= genres; ++j)
        g_.Champ(j).Suite("," + largeur);
    g_.Enregistrement("colspan").Champ("1,1,1");
    std::set<uint8_t> ecrits;
    // A missed meal takes no column; it only sets the flag handed to the kinds written after it.
    bool repasVu = false;
    for (uint32_t m : demiJournee) {
        const uint8_t genre = evenements_.Lire(m).Genre;
        if (genre == EvenementRepas) {
            repasVu = true;
            continue;
        }
        // The set's size after the insertion is the column: lateness, absence, lateness gives
        // columns 1 and 2, and the third event is skipped.
        if (!ecrits.insert(genre).second)
            continue;
        EcrireCelluleGenre(g_, evenements_, m, adresse, 1, static_cast<uint32_t>(ecrits.size()), CelluleGenreSousTableau,
                           repasVu, genres);
    }
    return demiJournee.back();
}

void TGrilleMois::CelluleRepasSeul(const EnregistrementEvenementPresence &e)
{
    const std::string adresse = Adresse(e);
    EcrireSousTableau(g_, adresse, "caro", false, e.Date, e.ApresMidiDebut != 0);
    // The blank cell's record is completed by the field added next, so the two calls must stay
    // together.
    EcrireCelluleBlanche(g_, AdresseSous(adresse, 2, 1), "caro", true);
    g_.Champ("caro_vide");
    g_.Enregistrement(AdresseSous(adresse, 3, 1)).ChampHtml(ImagePresence("no_repas_pt")).Champ("caro_hfin");
}

// One piece of an absence over its columns: the day numbers, the reason
// and the meals missed under their half-days; the walk goes on after the
// last event that starts within the piece.
uint32_t TGrilleMois::CelluleAbsenceLongue(uint32_t numero)
{
    const EnregistrementEvenementPresence e = evenements_.Lire(numero);
    const std::string adresse = Adresse(e);
    // A reason number of 0 means unjustified, which selects the red window, the other frame class
    // and the fixed text in place of the reason.
    const bool justifie = e.Motif != 0;
    const std::string motif = LibelleMotifEvenement(e);
    // The three calls after this one add the window's lines to this same record, so they must
    // follow it directly.
    g_.Enregistrement(adresse).Champ("").Champ("").Champ("onclick").Champ(justifie ? "absent,noir" : "absent,rouge");
    LignesDateEvenement(g_, e, justifie);
    LigneMotif(g_, motif, "ABSENCE", justifie);
    LignesChiffresAbsence(g_, e);

    // One column per half-day of the piece; at least 2, since shorter events are drawn elsewhere,
    // so the division below is sound.
    const uint32_t n = e.DemiJournees;
    g_.Table().Suite("stable").Champ(adresse).Champ(justifie ? "class = ab_cadrejustif" : "class = ab_cadrenonjustif");
    g_.Enregistrement("ligne").Champ("3").Champ("1,33.33").Champ("2,33.33").Champ("3,33.33");
    g_.Enregistrement("colonne").Champ(n);
    const std::string largeur = DeuxDecimales(100.0 / n);
    for (uint32_t i = 1; i <= n; ++i)
        g_.Champ(i).Suite("," + largeur);
    g_.Enregistrement("colspan").Champ("2").Suite(",1," + std::to_string(n));
    const bool apresMidi = e.ApresMidiDebut != 0;
    // A morning start puts numbers in the even columns, an afternoon start in the odd ones. From
    // Thursday morning 9 October, i = 2 gives 9 and i = 4 gives 10; from Thursday afternoon, i = 1
    // gives 9 and i = 3 gives 10.
    for (uint32_t i = 1; i <= n; ++i) {
        g_.Enregistrement(AdresseSous(adresse, 1, i));
        // The day number over the afternoon column of each day.
        if ((i % 2 == 1) == apresMidi)
            g_.Champ(JourDuMois(e.Date + i / 2 - (apresMidi ? 0 : 1))).Champ("ab_date");
        else
            g_.Champ("&nbsp;").Champ("");
    }
    g_.Enregistrement(AdresseSous(adresse, 2, 1));
    if (justifie)
        g_.ChampHtml(TexteHtml(motif)).Champ("ab_texte");
    else
        g_.Champ("A justifier").Champ("ab_textenr");
    g_.Champ("onmouseOver").Champ("onmouseout").Champ("");
    // The third row is blanked first; a missed meal then writes its cell again, and the later
    // record is the one that counts.
    for (uint32_t i = 1; i <= n; ++i)
        g_.Enregistrement(AdresseSous(adresse, 3, i)).Champ("&nbsp;").Champ("");

    // First place after the piece's last half-day; an event that starts there or later belongs to
    // the main walk.
    const uint32_t limite = FinDemiJournee(e.PlaceFin);
    uint32_t dernier = numero;
    for (uint32_t m = evenements_.Suivant(numero, TEvenementsPresence::IndexPlaces); m != 0;
         m = evenements_.Suivant(m, TEvenementsPresence::IndexPlaces)) {
        const EnregistrementEvenementPresence suivant = evenements_.Lire(m);
        if (suivant.PlaceDebut >= limite)
            break;
        dernier = m;
        // The half-day count includes both ends, so a meal in the piece's first half-day falls in
        // column 1. Other kinds inside the piece are passed over undrawn.
        if (suivant.Genre == EvenementRepas)
            g_.Enregistrement(AdresseSous(adresse, 3, NombreDemiJournees(e.PlaceDebut, suivant.PlaceDebut)))
                .ChampHtml(ImagePresence("no_repas_pt"))
                .Champ("ab_hfin");
    }
    return dernier;
}

} // namespace

void ComposerGrilleMois(TEcrivainGrille &g, TDateTime premierJour, const PublicationsPresence &publications)
{
    TGrilleMois(g, premierJour, publications).Composer();
}
