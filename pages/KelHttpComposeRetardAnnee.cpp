/*
 * Draws a pupil's school year as one table, a row for each month with school days. The events are
 * collected, cut into pieces that fit one row and leave shared half-days apart, and only then
 * turned into merges and cells, so the cutting must come first. The totals and the recapitulation
 * are computed from dates instead, and do not depend on the pieces. The list of months, fixed at
 * construction, ties a date to its row in every step. No pupil is passed: the tables must already
 * stand on the one to draw.
 */
#include "pages/KelHttpComposeRetardAnnee.h"

#include "base/KelParametre.h"
#include "tables/KelMoyennes.h"
#include "tables/KelPlace.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr uint32_t ColonneMois = 1;
constexpr uint32_t DerniereColonneJour = 32;
constexpr uint32_t ColonneTotalAbsences = 33;
constexpr uint32_t ColonneTotalRetards = 34;
constexpr uint32_t JoursMoisMaximum = 31;
constexpr uint32_t PremiereLigneMois = 3;
// Divided by the months plus the recapitulation: with twelve months the height handed on is 94 /
// 13, about 7.23.
constexpr double HauteurLignes = 94;
// Shared by 31 columns, 87 / 31 gives 2.81 each. With 7 for the month label and 3 for each total,
// the widths of the table add up to 100.
constexpr double LargeurJours = 87;

uint32_t ColonneJour(TDateTime date) { return static_cast<uint32_t>(JourDuMois(date)) + 1; }

// Holds what the steps share. The writer is kept by reference and must outlive the object; the
// publications are copied, so Composer can derive a reduced set without touching the caller's.
class TGrilleAnnee {
public:
    TGrilleAnnee(TEcrivainGrille &g, const PublicationsPresence &publications)
        : g_(g), publications_(publications), premiere_(PremiereDateAnnee()), derniere_(DerniereDateAnnee()),
          mois_(MoisDeLAnnee())
    {
    }

    void Composer();

private:
    // The first row after the months: twelve months take rows 3 to 14 and this gives 15.
    uint32_t LigneRecapitulatif() const { return static_cast<uint32_t>(mois_.size()) + PremiereLigneMois; }
    // The row of the month of a date; 0 when that month holds no school day.
    uint32_t Ligne(TDateTime date) const
    {
        // The month is looked up in the list and not computed by difference, because a month
        // without school days shifts the rows after it: if October had none, November would take
        // row 4, right after September.
        const TDateTime premier = PremierJourDuMois(date);
        for (size_t i = 0; i < mois_.size(); ++i)
            if (mois_[i] == premier)
                return static_cast<uint32_t>(i) + PremiereLigneMois;
        return 0;
    }
    // For 9 October in a year from 1 September with no month left out, row 4 and column 10 give
    // caro/4/10. A month without a row would give row 0, so ComposerCellules tests Ligne before it
    // asks for a cell.
    std::string Adresse(TDateTime date) const { return AdresseCaro(Ligne(date), ColonneJour(date)); }
    void CaseVide(uint32_t ligne, uint32_t colonne, const char *classe)
    {
        g_.Enregistrement("caro").Champ(ligne).Champ(colonne).Champ("&nbsp;").Champ(classe);
    }
    void LibelleMois(TDateTime date)
    {
        g_.Enregistrement("caro").Champ(Ligne(date)).Champ(ColonneMois);
        g_.ChampHtml(TexteHtml(AbregeMois(MoisDuJour(date))) + " " + NombreHtml(AnneeDuJour(date))).Champ("titre");
    }
    bool AutreGenreMemeJour(TDateTime date, uint8_t genre);
    bool SecondEvenementMemeJour(TDateTime date);
    void ComposerJours();
    void Decouper();
    void ComposerFusions();
    void ComposerTotaux();
    void ComposerCellules();
    void CelluleJour(const EnregistrementEvenementPresence &e);
    void CelluleJourPlusieurs(const EnregistrementEvenementPresence &e);
    uint32_t CelluleJourPlusieursGenres(const EnregistrementEvenementPresence &e);

    TEcrivainGrille &g_;
    PublicationsPresence publications_;
    // Filled once by Composer, then changed by Decouper; the merges and the cells read the pieces
    // it leaves. Event number 0 ends a walk.
    TEvenementsPresence evenements_;
    TDateTime premiere_, derniere_;
    // In date order; the index plus PremiereLigneMois is the row, so the order must not change
    // once writing has begun.
    std::vector<TDateTime> mois_;
};

void TGrilleAnnee::Composer()
{
    // A copy, because publications_ must keep the meals setting for the recapitulation written at
    // the end.
    PublicationsPresence dessinees = publications_;
    dessinees.Repas = false; // meals are only counted
    evenements_.Collecter(premiere_, derniere_, dessinees);

    const uint32_t lignes = LigneRecapitulatif();
    EcrireEnteteTableau(g_, lignes, HauteurLignes / (mois_.size() + 1));
    g_.Enregistrement("colonne").Champ(ColonneTotalRetards).Champ("1,7");
    const std::string largeur = DeuxDecimales(LargeurJours / JoursMoisMaximum);
    for (uint32_t c = ColonneMois + 1; c <= DerniereColonneJour; ++c)
        g_.Champ(c).Suite("," + largeur);
    g_.Champ(ColonneTotalAbsences).Suite(",3").Champ(ColonneTotalRetards).Suite(",3");

    CaseVide(1, ColonneMois, "ligne_invisible");
    CaseVide(2, ColonneMois, "titre");
    for (uint32_t c = ColonneMois + 1; c <= DerniereColonneJour; ++c) {
        CaseVide(1, c, "ligne_invisible");
        // Column c carries day c - 1: column 2 shows 1 and column 32 shows 31.
        g_.Enregistrement("caro").Champ(2).Champ(c).Champ(c - 1).Champ("titre");
    }
    CaseVide(1, ColonneTotalAbsences, "ligne_invisible");
    CaseVide(1, ColonneTotalRetards, "ligne_invisible");

    ComposerJours();
    // Must run before ComposerFusions, which takes each width from the final bounds of the pieces.
    Decouper();
    // This record stays open: the next line and ComposerFusions add their merges to it as further
    // fields, each a row, a column and a width. "2,33,2" joins the two total columns in the header
    // row. Starting another record before ComposerFusions has run would cut its merges off from
    // this one.
    g_.Enregistrement("colspan").Champ("2").Suite("," + std::to_string(ColonneTotalAbsences) + ",2");
    g_.Champ(lignes).Suite("," + std::to_string(ColonneMois) + "," + std::to_string(ColonneTotalRetards));
    ComposerFusions();

    g_.Enregistrement("");
    // The joined header cell receives a table of its own: "Totaux" across both columns, then
    // "Abs." and "Ret." side by side at 50 each.
    g_.Table().Suite("stable").Champ("caro/2/33").Champ("class = d_titre");
    g_.Enregistrement("ligne").Champ("2").Champ("1,50").Champ("2,50");
    g_.Enregistrement("colonne").Champ("2").Champ("1,50").Champ("2,50");
    g_.Enregistrement("colspan").Champ("1,1,2");
    g_.Enregistrement("caro/2/33/1/1").Champ("Totaux").Champ("titre");
    g_.Enregistrement("caro/2/33/2/1").Champ("Abs.").Champ("titre");
    g_.Enregistrement("caro/2/33/2/2").Champ("Ret.").Champ("titre");

    ComposerTotaux();
    ComposerCellules();
    // Receives the full publications_, meals included, unlike the set given to Collecter.
    ComposerRecapitulatif(g_, lignes, true, premiere_, derniere_, publications_);
}

// The month labels, the days outside the year and past a month's end, the
// days without school.
void TGrilleAnnee::ComposerJours()
{
    // front() and back() below need at least one month.
    if (mois_.empty())
        return;
    const TDateTime premierMois = mois_.front();
    LibelleMois(premierMois);
    // Goes day by day through the months without a row as well; there ligne is 0 and nothing is
    // written for the day itself.
    for (TDateTime jour = premierMois; jour <= DernierJourDuMois(mois_.back()); ++jour) {
        const uint32_t ligne = Ligne(jour);
        // Only the first and last months can hold such days. With a first date of 29 August, the
        // cells of 1 to 28 August get jours_nul.
        if (jour < premiere_ || jour > derniere_) {
            if (ligne != 0)
                CaseVide(ligne, ColonneJour(jour), "jours_nul");
            continue;
        }
        // On the first day of a month the row above is completed. On 1 March 2026, x goes from 29
        // to 31 and fills columns 30 to 32 of February's row, if February has one.
        if (jour != premierMois && MoisDuJour(jour) != MoisDuJour(jour - 1)) {
            const uint32_t precedente = Ligne(jour - 1);
            if (precedente != 0)
                for (int x = JoursDuMois(jour - 1) + 1; x <= static_cast<int>(JoursMoisMaximum); ++x)
                    CaseVide(precedente, static_cast<uint32_t>(x) + 1, "jours_nul");
            if (ligne != 0)
                LibelleMois(jour);
        }
        if (ligne != 0 && !EstJourScolaire(jour))
            CaseVide(ligne, ColonneJour(jour), "ferie");
    }
}

bool TGrilleAnnee::AutreGenreMemeJour(TDateTime date, uint8_t genre)
{
    // The event being examined needs no exclusion by number: its own kind never counts as another.
    // Meals do not count either.
    for (uint32_t n : evenements_.DuJour(date)) {
        const uint8_t autre = evenements_.Lire(n).Genre;
        if (autre != EvenementRepas && autre != genre)
            return true;
    }
    return false;
}

bool TGrilleAnnee::SecondEvenementMemeJour(TDateTime date)
{
    // Unlike AutreGenreMemeJour, this is also true for two events of one kind; ComposerCellules
    // tells the two cases apart afterwards.
    const std::vector<uint32_t> jour = evenements_.DuJour(date);
    return jour.size() >= 2 && evenements_.Lire(jour[1]).Genre != EvenementRepas;
}

// Every piece of several half-days is cut after its first half-day when an
// event of another kind starts that day, where its month's row ends, and
// before its last half-day when an event of another kind starts that day.
void TGrilleAnnee::Decouper()
{
    using E = TEvenementsPresence;
    for (uint32_t n = evenements_.Premier(E::IndexDate); n != 0; n = evenements_.Suivant(n, E::IndexDate)) {
        EnregistrementEvenementPresence e = evenements_.Lire(n);
        if (e.DemiJournees <= 1)
            continue;
        // The piece still being cut. It changes when the first half-day is split off, while n
        // keeps the place in the walk.
        uint32_t courant = n;
        if (AutreGenreMemeJour(e.Date, e.Genre)) {
            // The result is the piece the next tests go on with; 0 means there is none, and the
            // event is left as it stands.
            courant = evenements_.SeparerPremiereDemiJournee(n);
            if (courant == 0)
                continue;
            e = evenements_.Lire(courant);
        }
        // An absence from 30 January to 3 February ends after 31 January, so it is cut there: two
        // columns in January's row, the rest in February's.
        if (DernierJourDuMois(e.Date) < DateDePlace(e.PlaceFin)) {
            evenements_.CouperApresJour(courant, DernierJourDuMois(e.Date), derniere_);
            // e is a copy and still holds the bounds from before the cut. Without this second
            // reading the last test would look at the day the whole event ended.
            e = evenements_.Lire(courant);
        }
        if (e.DemiJournees > 1 && AutreGenreMemeJour(DateDePlace(e.PlaceFin), e.Genre))
            evenements_.SeparerDerniereDemiJournee(courant);
    }
}

// A piece of several half-days spans the columns of the days it covers,
// from the day of its first place to the day of its last (a whole single
// day does not span), never past the month's last column: an afternoon
// start with an even count of half-days ends one day later than the count
// halved says.
void TGrilleAnnee::ComposerFusions()
{
    using E = TEvenementsPresence;
    for (uint32_t n = evenements_.Premier(E::IndexDate); n != 0; n = evenements_.Suivant(n, E::IndexDate)) {
        const EnregistrementEvenementPresence e = evenements_.Lire(n);
        const uint32_t ligne = Ligne(e.Date);
        // Two half-days from a morning fill a single day, hence one column. Two from an afternoon
        // reach the next morning and need two columns.
        if (e.DemiJournees <= 1 || (e.DemiJournees == 2 && e.ApresMidiDebut == 0) || ligne == 0)
            continue;
        const uint32_t colonne = ColonneJour(e.Date);
        // Counted in days, both ends included: from Thursday 9 October in the afternoon to Tuesday
        // 14 in the morning, 14 - 9 + 1 = 6 columns.
        const int32_t couverts = JourDeDate(DateDePlace(e.PlaceFin)) - JourDeDate(e.Date) + 1;
        const auto jours = static_cast<uint32_t>(std::max<int32_t>(couverts, 1));
        // Day 30 stands in column 31, which leaves 32 - 31 + 1 = 2 columns at most.
        const uint32_t largeur = std::min(jours, DerniereColonneJour - colonne + 1);
        g_.Champ(ligne).Suite("," + std::to_string(colonne) + "," + std::to_string(largeur));
    }
}

void TGrilleAnnee::ComposerTotaux()
{
    // The first step may begin in mid-month, the following ones begin on the 1st. With a first
    // date of 29 August, the first total covers 29 to 31 August only.
    for (TDateTime debut = premiere_; debut <= derniere_; debut = DernierJourDuMois(debut) + 1) {
        const uint32_t ligne = Ligne(debut);
        if (ligne == 0)
            continue;
        const TDateTime fin = std::min(DernierJourDuMois(debut), derniere_);
        // Half-days are cut to a whole number, 3.5 giving 3, and the lower bound of zero keeps a
        // negative figure out of the unsigned conversion. An unpublished kind counts as 0 and so
        // shows a blank cell.
        const uint32_t absences = publications_.Absences
                                      ? static_cast<uint32_t>(std::max(0.0f, std::trunc(DureeAbsencesDeLEleveEntreDates(false, debut, fin))))
                                      : 0;
        const uint32_t retards = publications_.Retards ? NombreRetardsDeLEleveEntreDates(debut, fin) : 0;
        g_.Enregistrement(AdresseCaro(ligne, ColonneTotalAbsences));
        if (absences > 0)
            g_.Champ(absences).Champ("ab_tot_an").Champ("title");
        else
            g_.Champ("&nbsp;").Champ("ab_tot_an");
        g_.Enregistrement(AdresseCaro(ligne, ColonneTotalRetards));
        if (retards > 0)
            g_.Champ(retards);
        else
            g_.Champ("&nbsp;");
        g_.Champ("retard_tot_an");
    }
}

void TGrilleAnnee::ComposerCellules()
{
    using E = TEvenementsPresence;
    // curseur is the place from which cells are still to be written: an event whose half-day
    // starts before it is already covered by an earlier cell and is skipped.
    uint32_t curseur = 0, rien = 0;
    if (!PlacesDuJour(premiere_, curseur, rien))
        return;
    for (uint32_t n = evenements_.Premier(E::IndexPlaces); n != 0; n = evenements_.Suivant(n, E::IndexPlaces)) {
        const EnregistrementEvenementPresence e = evenements_.Lire(n);
        if (Ligne(e.Date) == 0 || PremierePlaceDemiJournee(e.PlaceDebut) < curseur)
            continue;
        if (!SecondEvenementMemeJour(e.Date)) {
            CelluleJour(e);
            curseur = PremierePlaceDemiJournee(e.PlaceFin);
            continue;
        }
        bool memeGenre = true;
        for (uint32_t m : evenements_.DuJour(e.Date))
            memeGenre = memeGenre && evenements_.Lire(m).Genre == e.Genre;
        uint32_t premiere = 0, derniere = 0;
        // One kind makes one cell for the whole day, so the walk resumes at the next day's first
        // place; if that day has no places, curseur stays where it was.
        if (memeGenre) {
            CelluleJourPlusieurs(e);
            if (PlacesDuJour(e.Date + 1, premiere, derniere))
                curseur = premiere;
        } else {
            // n is the loop's own variable: the next step starts from the day's last event, so the
            // events the table has just shown are not visited again.
            n = CelluleJourPlusieursGenres(e);
            curseur = FinDemiJournee(e.PlaceDebut);
        }
    }
}

namespace {

// Justifie and NonJustifie are the cell's classes, Fenetre the word that opens the window's text
// before ",noir" or ",rouge".
struct ClassesJour {
    const char *Justifie, *NonJustifie, *Fenetre;
};
ClassesJour Classes(uint8_t genre)
{
    if (genre == EvenementAbsence)
        return {"ab_pt_an", "ab_ptnr_an", "absent"};
    if (genre == EvenementRetard)
        return {"retard_pt_an", "retard_ptnr_an", "retard"};
    // Both classes are the same, and Justifie() is true for an exclusion anyway.
    return {"exclu_pt_an", "exclu_pt_an", "exclu"};
}

// Motif 0 means that no reason was given; an exclusion does not depend on it.
bool Justifie(const EnregistrementEvenementPresence &e) { return e.Genre == EvenementExclusion || e.Motif != 0; }

} // namespace

// The lines of one event of a day cell.
void LignesJour(TEcrivainGrille &g, const EnregistrementEvenementPresence &e, bool plusieurs)
{
    // The calls write straight into the window field the caller has just opened, so their order is
    // the order of the lines on screen.
    const bool justifie = Justifie(e);
    if (e.Genre == EvenementAbsence) {
        LignesDateEvenement(g, e, justifie);
        LigneMotif(g, LibelleMotifEvenement(e), "ABSENCE", justifie);
        LignesChiffresAbsence(g, e);
    } else if (e.Genre == EvenementRetard) {
        LignesRetard(g, e, justifie);
        LigneMotif(g, LibelleMotifEvenement(e), "RETARD", justifie);
        if (plusieurs)
            LigneVide(g);
    } else {
        LignesRetard(g, e, true);
        if (plusieurs)
            LigneVide(g);
    }
}

void TGrilleAnnee::CelluleJour(const EnregistrementEvenementPresence &e)
{
    const ClassesJour c = Classes(e.Genre);
    const bool justifie = Justifie(e);
    // A piece over several days is written only at its first day; its width comes from the merge
    // written by ComposerFusions.
    g_.Enregistrement(Adresse(e.Date));
    if (justifie)
        g_.Champ("&nbsp;").Champ(c.Justifie);
    else
        g_.Champ("!").Champ(c.NonJustifie);
    if (e.Genre == EvenementAbsence)
        g_.Champ("onmouseOver").Champ("onmouseout").Champ("").Champ("").Champ("").Champ("onclick");
    else
        g_.Champ("onclick").Champ("onmouseOver").Champ("onmouseout");
    // Opens the window field, for instance "absent,rouge"; the lines of LignesJour must follow at
    // once.
    g_.Champ(std::string(c.Fenetre) + (justifie ? ",noir" : ",rouge"));
    LignesJour(g_, e, false);
}

// Several events of one kind on the day: one cell whose window lists them
// all, red as soon as one has no reason.
void TGrilleAnnee::CelluleJourPlusieurs(const EnregistrementEvenementPresence &e)
{
    const ClassesJour c = Classes(e.Genre);
    std::vector<EnregistrementEvenementPresence> jour;
    bool justifie = true;
    for (uint32_t m : evenements_.DuJour(e.Date)) {
        jour.push_back(evenements_.Lire(m));
        justifie = justifie && Justifie(jour.back());
    }
    g_.Enregistrement(Adresse(e.Date));
    if (justifie)
        g_.Champ("&nbsp;").Champ(c.Justifie);
    else
        g_.Champ("!").Champ(c.NonJustifie);
    if (e.Genre == EvenementAbsence)
        g_.Champ("onclick");
    else
        g_.Champ("onclick").Champ("onmouseOver").Champ("onmouseout");
    g_.Champ(std::string(c.Fenetre) + (justifie ? ",noir" : ",rouge"));
    for (const EnregistrementEvenementPresence &x : jour)
        LignesJour(g_, x, true);
}

// Events of several kinds on the day: a table of the morning and the
// afternoon, each a row per kind; the walk goes on after the day.
uint32_t TGrilleAnnee::CelluleJourPlusieursGenres(const EnregistrementEvenementPresence &e)
{
    const std::string adresse = Adresse(e.Date);
    uint32_t premiere = 0, derniere = 0;
    if (!PlacesDuJour(e.Date, premiere, derniere))
        return 0;
    const std::vector<uint32_t> jour = evenements_.DebutantEntre(premiere, derniere);
    g_.Table().Suite("stable").Champ(adresse).Champ("class = caro_cadre2|cellspacing=\"1px\"");
    g_.Enregistrement("ligne").Champ("1").Champ("1,100");
    g_.Enregistrement("colonne").Champ("2").Champ("1,50").Champ("2,50");
    g_.Enregistrement("colspan").Champ("1,1,1");
    // The day's first event decides: if it starts in the afternoon there is no morning table, and
    // the loop below begins at 1.
    const bool matin = !jour.empty() && evenements_.Lire(jour.front()).ApresMidiDebut == 0;
    // The blank goes to the afternoon column when there is a morning, else to the morning column.
    // It is written before the loop, so ahead of an afternoon table at that address.
    g_.Enregistrement(AdresseSous(adresse, 1, matin ? 2 : 1)).Champ("&nbsp;").Champ("caro_date");
    // 0 is the morning and 1 the afternoon, as in ApresMidiDebut; one more gives the column.
    for (uint8_t moitie = matin ? 0 : 1; moitie <= 1; ++moitie) {
        std::vector<uint32_t> demiJournee;
        for (uint32_t m : jour)
            if (evenements_.Lire(m).ApresMidiDebut == moitie)
                demiJournee.push_back(m);
        if (demiJournee.empty())
            continue;
        const uint32_t genres = evenements_.NombreTypesDemiJournee(evenements_.Lire(demiJournee.front()).PlaceDebut);
        // Also protects the division below. Two kinds give two rows of 100 / 2 = 50 each.
        if (genres == 0)
            continue;
        const std::string cellule = AdresseSous(adresse, 1, moitie + 1);
        g_.Table().Suite("stable").Champ(cellule).Champ("class = caro_cadre");
        g_.Enregistrement("ligne").Champ(genres);
        const std::string hauteur = DeuxDecimales(100.0 / genres);
        for (uint32_t j = 1; j <= genres; ++j)
            g_.Champ(j).Suite("," + hauteur);
        g_.Enregistrement("colonne").Champ(1).Champ("1," + DeuxDecimales(100));
        g_.Enregistrement("colspan").Champ("1,1,1");
        // The kinds already shown in this half-day. A second event of a kind is passed over, and
        // the size after each insertion is the row: the first kind takes row 1, the second row 2.
        std::set<uint8_t> ecrits;
        for (uint32_t m : demiJournee) {
            const uint8_t genre = evenements_.Lire(m).Genre;
            // The meal test comes first, so a meal never enters the set and never uses up a row.
            if (genre == EvenementRepas || !ecrits.insert(genre).second)
                continue;
            EcrireCelluleGenre(g_, evenements_, m, cellule, static_cast<uint32_t>(ecrits.size()), 1,
                               CelluleGenreSimple, false, 1);
        }
    }
    return jour.empty() ? 0 : jour.back();
}

} // namespace

std::vector<TDateTime> MoisDeLAnnee()
{
    std::vector<TDateTime> mois;
    const TDateTime fin = DernierJourDuMois(DerniereDateAnnee());
    // A year can hold the same month twice: from 29 August 2025 to 27 August 2026 the walk meets
    // both Augusts, thirteen months if each has school days.
    for (TDateTime premier = PremierJourDuMois(PremiereDateAnnee()); premier < fin;
         premier = DernierJourDuMois(premier) + 1)
        if (!MoisSansJourScolaire(premier))
            mois.push_back(premier);
    return mois;
}

void ComposerGrilleAnnee(TEcrivainGrille &g, const PublicationsPresence &publications)
{
    // The object lives for this one call; each drawing collects the events and the months afresh.
    TGrilleAnnee(g, publications).Composer();
}
