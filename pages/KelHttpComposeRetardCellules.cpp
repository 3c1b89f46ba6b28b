/*
 * Builds the text of a grid of nested tables by appending to one string: TEcrivainGrille puts a
 * separator before each table, record, field or detail line, and the free functions write cells,
 * click windows and the period's summary through it. EcrireCelluleGenre gathers the events of one
 * kind and half-day, then writes their cell. ComposerRecapitulatif prints the counts from
 * CalculerRecapitulatif. The writer does not track which cell is open, so call order matters: a
 * cell's fields directly follow its record, and its nested table starts once those fields are
 * finished. EcrireEnteteTableau goes first, since it writes no leading separator.
 */
#include "pages/KelHttpComposeRetardCellules.h"

#include "base/KelAbsence.h"
#include "base/KelMotifAbsence.h"
#include "base/KelParametre.h"
#include "foundation/Octets.h"
#include "foundation/TexteDate.h"
#include "http/kit/KelHttpChaine.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/door/VclInternetGestionFichierJS.h"
#include "tables/KelAbsenceRepas.h"
#include "tables/KelMoyennes.h"
#include "tables/KelPlace.h"
#include "tables/KelPunition.h"

#include <algorithm>
#include <charconv>
#include <cmath>

// The extern declaration in the header gives this constant external linkage. Without it, a const
// at namespace scope would be private to this file and other users of the name would not link.
const char SeparateurDetail[] = "$*";

namespace {

// Splits style, colour and text inside a detail line, which is why TexteLigne drops this character
// from every part before it is written.
constexpr char SeparateurPartieDetail = ',';
constexpr char Noir[] = "000000";
constexpr char Rouge[] = "FF0000";
// Limits used by AbregerMotif. LongueurMotEntier counts the blank after the word, so a word of 7
// letters plus its blank (8) stays whole, while one of 8 letters (9 with the blank) is cut to
// LongueurMotCoupe.
constexpr size_t MotsMotif = 3;
constexpr size_t LongueurMotCoupe = 7;
constexpr size_t LongueurMotEntier = 8;

// A detail text: no separator of the text, no comma of the line.
std::string TexteLigne(std::string_view texte)
{
    // The comma is removed, not escaped or replaced: "Retard, bus" becomes "Retard bus". One left
    // in would shift the colour and text parts that follow it on the line.
    std::string r;
    r.reserve(texte.size());
    for (char c : texte)
        if (c != SeparateurPartieDetail)
            r += c;
    return r;
}

// The day of a date as the detail lines write it: "Lundi 6 Oct.   2025".
std::string JourEnTexte(TDateTime date)
{
    int a = 0, m = 0, j = 0;
    DecoderDate(date, a, m, j);
    return NomJour(JourIsoDeDate(date)) + " " + std::to_string(j) + " " + AbregeMois(m) + " " + std::to_string(a);
}

// Words that vary with the kind of event: the prefix of the cell's class names, the kind given to
// the detail window, and the word placed before "A JUSTIFIER". The last is empty for an exclusion,
// whose window has no reason line.
struct MembreGenre {
    const char *Prefixe;
    const char *Fenetre;
    const char *MotGenre;
};
const MembreGenre &Membre(uint8_t genre)
{
    // The entries are static so that the returned reference stays valid after the call. A kind
    // that is neither absence nor lateness falls through to the exclusion entry.
    static const MembreGenre absence{"ab", "absent", "ABSENCE"};
    static const MembreGenre retard{"retard", "retard", "RETARD"};
    static const MembreGenre exclusion{"exclu", "exclu", ""};
    return genre == EvenementAbsence ? absence : genre == EvenementRetard ? retard : exclusion;
}

constexpr char LibelleExclusion[] = "Exclu de cours";
constexpr char LibelleAJustifier[] = "A justifier";

} // namespace

// ---------------------------------------------------------------- the writer

TEcrivainGrille::TEcrivainGrille()
    : donnees_({SeparateurListe, SeparateurChamp, SeparateurEnregistrement, SeparateurDetail})
{
}

TEcrivainGrille &TEcrivainGrille::Table()
{
    donnees_.Separateur(SeparateurListe);
    return *this;
}

TEcrivainGrille &TEcrivainGrille::Enregistrement(std::string_view premier)
{
    donnees_.Separateur(SeparateurEnregistrement).Valeur(premier);
    return *this;
}

TEcrivainGrille &TEcrivainGrille::Champ(std::string_view mot)
{
    donnees_.Separateur(SeparateurChamp).Valeur(mot);
    return *this;
}

TEcrivainGrille &TEcrivainGrille::Champ(int64_t nombre)
{
    donnees_.Separateur(SeparateurChamp).Valeur(nombre);
    return *this;
}

TEcrivainGrille &TEcrivainGrille::ChampHtml(const Html &texte) { return Champ(std::string_view(texte.Texte())); }

TEcrivainGrille &TEcrivainGrille::Suite(std::string_view texte)
{
    // Adds no separator, so the text joins whatever was written last. Champ(4) then
    // Suite(",#FFFFFF") gives the single field "4,#FFFFFF".
    donnees_.Valeur(texte);
    return *this;
}

TEcrivainGrille &TEcrivainGrille::Suite(int64_t nombre)
{
    donnees_.Valeur(nombre);
    return *this;
}

TEcrivainGrille &TEcrivainGrille::LigneDetail(std::string_view style, std::string_view couleur, std::string_view texte)
{
    // Only the style is written here; SuiteDetail adds the comma, colour, comma and text. Style
    // "ligne_noire", colour "000000" and text "x" give "$*ligne_noire,000000,x".
    donnees_.Separateur(SeparateurDetail).Valeur(TexteLigne(style));
    return SuiteDetail(couleur, texte);
}

TEcrivainGrille &TEcrivainGrille::SuiteDetail(std::string_view couleur, std::string_view texte)
{
    // The terminating zero is needed because the array is passed on as a C string. Each call adds
    // a colour and text pair to the line already begun, so a LigneDetail has to come before it.
    const char virgule[] = {SeparateurPartieDetail, '\0'};
    donnees_.Valeur(virgule).Valeur(TexteLigne(couleur)).Valeur(virgule);
    return TexteDetail(texte);
}

TEcrivainGrille &TEcrivainGrille::TexteDetail(std::string_view texte)
{
    donnees_.Valeur(TexteLigne(texte));
    return *this;
}

// ---------------------------------------------------------------- helpers

std::string DeuxDecimales(double valeur)
{
    // std::to_chars ignores the locale, so the decimal mark is "." on any machine: 15.666 gives
    // "15.67". A number too long for the 32 characters gives "0.00" instead of a truncated figure.
    char texte[32];
    const auto r = std::to_chars(texte, texte + sizeof texte, valeur, std::chars_format::fixed, 2);
    return r.ec == std::errc() ? std::string(texte, r.ptr) : std::string("0.00");
}

std::string AdresseCaro(int64_t ligne, int64_t colonne)
{
    return "caro/" + std::to_string(ligne) + "/" + std::to_string(colonne);
}

std::string AdresseSous(const std::string &adresse, int64_t ligne, int64_t colonne)
{
    return adresse + "/" + std::to_string(ligne) + "/" + std::to_string(colonne);
}

Html ImagePresence(std::string_view nom)
{
    // The catalogue name may hold backslashes; they become slashes because the name is used as a
    // web path in src. Escaping comes last, so a quote in the name cannot end the attribute.
    std::string fichier = CatalogueFichiersWeb().NomFichier(nom);
    std::replace(fichier.begin(), fichier.end(), '\\', '/');
    return "<img src=\"" + TexteHtml(fichier) + "\">";
}

std::string AbregerMotif(std::string_view libelle)
{
    // Each turn takes one word off the front of the label. "Rendez-vous chez le dentiste" gives
    // "Rendez-. ", then "chez" and "le" each followed by two blanks, and "dentiste" is dropped as
    // a fourth word. A last word has no blank after it, so it takes the cutting branch even when
    // short: "Grippe" becomes "Grippe. ".
    std::string reste(libelle), abrege;
    for (size_t mot = 0; mot < MotsMotif && !reste.empty(); ++mot) {
        const size_t blanc = reste.find(' ');
        // p: the position of the first blank, counted from 1 (0: none).
        const size_t p = blanc == std::string::npos ? 0 : blanc + 1;
        if (p == 0 || p > LongueurMotEntier)
            abrege += reste.substr(0, LongueurMotCoupe) + ". ";
        else
            abrege += reste.substr(0, p) + " ";
        reste = p == 0 ? std::string() : reste.substr(p);
    }
    return abrege;
}

std::string LibelleMotifEvenement(const EnregistrementEvenementPresence &e)
{
    // Reason 0 means that none was given. An unknown reason number also yields an empty text, so
    // callers that need to know whether an event is justified test Motif, not this result.
    if (e.Motif == 0)
        return std::string();
    if (e.Genre == EvenementAbsence) {
        // The label is read from the table's current record, so AllerA must succeed before Courant
        // is used. The returned string is built before the guard is destroyed at the end of the
        // block.
        TableMotifAbsence::GardePosition garde;
        return TableMotifAbsence::AllerA(e.Motif)
                   ? LireChaineCourte(TableMotifAbsence::Courant().Libelle, sizeof TableMotifAbsence::Courant().Libelle - 1)
                   : std::string();
    }
    if (e.Genre == EvenementRetard) {
        TableMotifRetard::GardePosition garde;
        return TableMotifRetard::AllerA(e.Motif)
                   ? LireChaineCourte(TableMotifRetard::Courant().Libelle, sizeof TableMotifRetard::Courant().Libelle - 1)
                   : std::string();
    }
    return std::string();
}

// ---------------------------------------------------------------- cell writers

void EcrireCelluleTexte(TEcrivainGrille &g, const std::string &adresse, std::string_view prefixe, const Html &texte,
                        bool justifie)
{
    // Field order is fixed: address, text, class, then the script words. The class ending tells a
    // justified cell ("_texte") from one still awaiting a reason ("_textenr").
    g.Enregistrement(adresse).ChampHtml(texte);
    g.Champ(std::string(prefixe) + (justifie ? "_texte" : "_textenr")).Champ("onmouseOver").Champ("onmouseout");
}

void EcrireCelluleBlanche(TEcrivainGrille &g, const std::string &adresse, std::string_view prefixe, bool justifie)
{
    g.Enregistrement(adresse);
    if (justifie)
        g.Champ("&nbsp;").Champ(std::string(prefixe) + "_texte_an");
    else
        g.Champ("!").Champ(std::string(prefixe) + "_textenr_an");
}

void EcrireSousTableau(TEcrivainGrille &g, const std::string &adresse, std::string_view prefixe, bool justifie,
                       TDateTime date, bool afficherDate)
{
    // Table() starts a new description, so the records after it belong to the nested table and
    // nothing more can be added to the holder's own record. Only row 1 is filled here; the caller
    // writes rows 2 and 3, at addresses ending in "/2/1" and "/3/1".
    g.Table().Suite("stable").Champ(adresse).Champ(std::string("class = ") + std::string(prefixe) +
                                                    (justifie ? "_cadrejustif" : "_cadrenonjustif"));
    g.Enregistrement("ligne").Champ("3").Champ("1,33.33").Champ("2,33.33").Champ("3,33.33");
    g.Enregistrement("colonne").Champ("1").Champ("1,100");
    g.Enregistrement("colspan").Champ("2,1,1");
    g.Enregistrement(AdresseSous(adresse, 1, 1));
    if (afficherDate)
        g.Champ(JourDuMois(date)).Champ(std::string(prefixe) + "_date");
    else
        g.Champ("&nbsp;").Champ("");
}

void EcrireLigneRepas(TEcrivainGrille &g, const std::string &adresse, std::string_view prefixe, bool repas)
{
    g.Enregistrement(AdresseSous(adresse, 3, 1));
    if (repas)
        g.ChampHtml(ImagePresence("no_repas_pt")).Champ(std::string(prefixe) + "_hfin");
    else
        g.Champ("&nbsp;").Champ("");
}

// ---------------------------------------------------------------- detail lines

void LignesDateEvenement(TEcrivainGrille &g, const EnregistrementEvenementPresence &e, bool justifie)
{
    g.LigneDetail(justifie ? "ligne_noire" : "ligne_rouge", justifie ? Noir : Rouge, " ");
    // An event within one day takes one line, "le ... de start à end". A longer one takes two, "du
    // ... de start" and "au ... à end". The end time is appended with TexteDetail to whichever
    // line was written last, so no other line may come between.
    const TDateTime debut = DateDePlace(e.PlaceDebutEvenement), fin = DateDePlace(e.PlaceFinEvenement);
    const bool memeJour = debut == fin;
    g.LigneDetail("titre_detail_noir", Noir,
                  std::string(" ") + (memeJour ? "le " : "du ") + JourEnTexte(debut) + " de " +
                      LibelleDebutPlace(e.PlaceDebutEvenement));
    if (!memeJour)
        g.LigneDetail("titre_detail_noir", Noir, "au " + JourEnTexte(fin));
    g.TexteDetail(" \xE0 " + LibelleFinPlace(e.PlaceFinEvenement));
}

void LigneDateSimple(TEcrivainGrille &g, const EnregistrementEvenementPresence &e)
{
    g.LigneDetail("titre_detail_noir", Noir,
                  " le " + JourEnTexte(DateDePlace(e.PlaceDebutEvenement)) + " \xE0 " +
                      LibelleDebutPlace(e.PlaceDebutEvenement));
}

void LignesRetard(TEcrivainGrille &g, const EnregistrementEvenementPresence &e, bool justifie)
{
    g.LigneDetail(justifie ? "ligne_noire" : "ligne_rouge", justifie ? Noir : Rouge, " ");
    LigneDateSimple(g, e);
}

void LigneVide(TEcrivainGrille &g) { g.LigneDetail("texte_gauche_petit", Noir, "&nbsp;"); }

void LignesExclusion(TEcrivainGrille &g, const EnregistrementEvenementPresence &e)
{
    g.LigneDetail("ligne_noire", Noir, " ");
    LigneDateSimple(g, e);
    LigneVide(g);
}

void LigneMotif(TEcrivainGrille &g, std::string_view motif, std::string_view genre, bool justifie)
{
    // One line with two colour and text pairs, so the heading stays black while the second part
    // may be red. An unjustified absence gives "$*texte_gauche_petit,000000, Motif : ,FF0000,
    // ABSENCE A JUSTIFIER".
    g.LigneDetail("texte_gauche_petit", Noir, " Motif : ");
    if (justifie)
        g.SuiteDetail(Noir, " " + std::string(motif));
    else
        g.SuiteDetail(Rouge, " " + std::string(genre) + " A JUSTIFIER");
}

void LignesChiffresAbsence(TEcrivainGrille &g, const EnregistrementEvenementPresence &e)
{
    // The literal is split after \xE9 because a hexadecimal escape takes in every hex digit that
    // follows: joined to "es", the "e" would become part of the character code. The other split
    // literals in this file have the same reason.
    g.LigneDetail("texte_gauche_petit", Noir, "Heures de cours manqu\xE9" "es : ")
        .SuiteDetail(Noir, LireChaineCourte(e.CoursManques, sizeof e.CoursManques - 1));
    g.LigneDetail("texte_gauche_petit", Noir, " 1/2 j comptabilis\xE9" "es (bulletin): ")
        .SuiteDetail(Noir, std::to_string(e.DemiJourneesComptees));
    LigneVide(g);
}

// ---------------------------------------------------------------- kind cells

void EcrireCelluleGenre(TEcrivainGrille &g, TEvenementsPresence &evenements, uint32_t numero,
                        const std::string &adresse, uint32_t ligne, uint32_t colonne, ModeCelluleGenre mode,
                        bool repasVu, uint32_t nombreGenres)
{
    const EnregistrementEvenementPresence premier = evenements.Lire(numero);
    const MembreGenre &membre = Membre(premier.Genre);
    // The events of this kind in the half-day, in day order.
    std::vector<EnregistrementEvenementPresence> liste;
    bool repasSuit = false;
    // Keeps the day's events that share the half-day and kind of event `numero`. A following meal
    // counts only when it follows one of these kept events.
    for (uint32_t n : evenements.DuJour(premier.Date)) {
        const EnregistrementEvenementPresence e = evenements.Lire(n);
        if (e.ApresMidiDebut != premier.ApresMidiDebut || e.Genre != premier.Genre)
            continue;
        liste.push_back(e);
        repasSuit = repasSuit || evenements.RepasSuivantMemeDemiJournee(n);
    }
    // Guarantees at least one entry, so that the window has content and motifs[0] exists when the
    // label is chosen below.
    if (liste.empty())
        liste.push_back(premier);
    // One event without a reason turns the whole cell red; exclusions need none. The window still
    // colours each event separately through `celui`: with reasons 3 and 0, the window is "rouge",
    // the first event's rule is black and the second's is red.
    bool justifie = true;
    std::vector<std::string> motifs;
    for (const EnregistrementEvenementPresence &e : liste) {
        motifs.push_back(LibelleMotifEvenement(e));
        if (e.Genre != EvenementExclusion && e.Motif == 0)
            justifie = false;
    }
    // Adds fields to the record being written, so it has to run right after the cell's text and
    // class and before any nested table opens.
    auto detail = [&] {
        g.Champ("onclick").Champ(std::string(membre.Fenetre) + (justifie ? ",noir" : ",rouge"));
        for (size_t i = 0; i < liste.size(); ++i) {
            const EnregistrementEvenementPresence &e = liste[i];
            const bool celui = e.Genre == EvenementExclusion || e.Motif != 0;
            if (e.Genre == EvenementAbsence) {
                LignesDateEvenement(g, e, celui);
                LigneMotif(g, motifs[i], membre.MotGenre, celui);
                LignesChiffresAbsence(g, e);
            } else if (e.Genre == EvenementRetard) {
                LignesRetard(g, e, celui);
                LigneMotif(g, motifs[i], membre.MotGenre, celui);
                LigneVide(g);
            } else {
                LignesExclusion(g, e);
            }
        }
    };
    const std::string cellule = AdresseSous(adresse, ligne, colonne);
    if (mode == CelluleGenreSimple) {
        EcrireCelluleBlanche(g, cellule, membre.Prefixe, justifie);
        detail();
        return;
    }
    // The two empty fields hold the places of text and class, so that "onclick" sits at the same
    // position as in the simple mode. The visible text goes into the nested table.
    g.Enregistrement(cellule).Champ("").Champ("");
    detail();
    // The date and the meal mark are shown once per half-day, in the last kind's column; the date
    // also requires an afternoon event.
    const bool derniere = colonne == nombreGenres;
    EcrireSousTableau(g, cellule, membre.Prefixe, justifie, premier.Date, premier.ApresMidiDebut != 0 && derniere);
    // The label: cut, then escaped.
    Html libelle;
    // A count replaces the words as soon as several kinds share the half-day, so a lone lateness
    // beside an absence shows "1". Exclusion is tested before the reason, otherwise one without a
    // reason would read "A justifier". Cutting comes before escaping because a cut through
    // "&amp;amp;" would leave a broken entity.
    if (nombreGenres > 1 || liste.size() > 1)
        libelle = NombreHtml(static_cast<int64_t>(liste.size()));
    else if (premier.Genre == EvenementExclusion)
        libelle = Html(LibelleExclusion);
    else if (premier.Motif != 0)
        libelle = TexteHtml(AbregerMotif(motifs[0]));
    else
        libelle = Html(LibelleAJustifier);
    EcrireCelluleTexte(g, AdresseSous(cellule, 2, 1), membre.Prefixe, libelle, justifie);
    EcrireLigneRepas(g, cellule, membre.Prefixe, derniere && (repasVu || repasSuit));
}

// ---------------------------------------------------------------- recapitulation

namespace {

// The recapitulation's period kept within the first date and the periods' reach.
void BornerPeriode(TDateTime &debut, TDateTime &fin)
{
    // Both dates are changed in place. A period wholly outside the limits comes out with its end
    // before its start, which the caller has to test for.
    debut = std::max(debut, PremiereDateAnnee());
    fin = std::min(fin, DerniereDatePeriodes());
}

} // namespace

ChiffresRecapitulatif CalculerRecapitulatif(TDateTime debut, TDateTime fin, const PublicationsPresence &publications)
{
    ChiffresRecapitulatif c;
    // The dates are by-value copies, so the caller's own stay unclamped. A reversed period returns
    // all zeros, and ComposerRecapitulatif then writes nothing.
    BornerPeriode(debut, fin);
    if (fin < debut)
        return c;
    if (publications.Absences) {
        // Part half-days are dropped: 3.5 counts as 3. A negative result is raised to 0 before the
        // cast, since converting a negative float to an unsigned type is undefined.
        c.DemiJourneesAbsence = static_cast<uint32_t>(std::max(0.0f, std::trunc(DureeAbsencesDeLEleveEntreDates(false, debut, fin))));
        // The lessons missed: those of every absence within the period.
        uint32_t premiere = 0, derniere = 0, rien = 0;
        // `rien` takes the bound that is not wanted from each call. If the first day has no
        // places, counting starts from place 0; if the last day has none, CoursManques stays
        // empty.
        if (!PlacesDuJour(debut, premiere, rien))
            premiere = 0;
        if (PlacesDuJour(fin, rien, derniere))
            c.CoursManques = HeureEnTexte(2 * NombrePlacesCoursManqueesEleve(premiere, derniere));
    }
    if (publications.Retards)
        c.Retards = NombreRetardsDeLEleveEntreDates(debut, fin);
    if (publications.Exclusions)
        c.Exclusions = static_cast<uint32_t>(std::max(0, NombreExclusionsCoursDeLEleveEntreDates(debut, fin)));
    if (publications.Repas)
        c.Repas = NombreAbsencesRepasDeLEleveEntreDates(debut, fin);
    return c;
}

void ComposerRecapitulatif(TEcrivainGrille &g, uint32_t ligne, bool anneeComplete, TDateTime debut, TDateTime fin,
                           const PublicationsPresence &publications)
{
    const ChiffresRecapitulatif c = CalculerRecapitulatif(debut, fin, publications);
    if (c.DemiJourneesAbsence == 0 && c.Retards == 0 && c.Exclusions == 0 && c.Repas == 0)
        return;
    // Two tables are nested: the outer one has a thin blank row over a main row, whose cell holds
    // the inner one with title and counts side by side. For row 9 the holder is "caro/9/1", the
    // inner table "caro/9/1/2/1" and the counts cell "caro/9/1/2/1/1/2".
    const std::string cellule = AdresseCaro(ligne, 1);
    const std::string interieur = AdresseSous(cellule, 2, 1);
    g.Table().Suite("stable").Champ(cellule).Champ("class =d_recapitulatif");
    g.Enregistrement("ligne").Champ("2").Champ("1,10").Champ("2,90");
    g.Enregistrement("colonne").Champ("1").Champ("1,100");
    g.Enregistrement("colspan").Champ("1,1,1");
    g.Enregistrement(AdresseSous(cellule, 1, 1)).Champ("&nbsp;").Champ("ligne_invisible");
    g.Table().Suite("stable").Champ(interieur).Champ("class =d_recapitulatif");
    g.Enregistrement("ligne").Champ("1").Champ("1,100");
    g.Enregistrement("colonne").Champ("2").Champ("1,30").Champ("2,70");
    g.Enregistrement("colspan").Champ("1,1,1");

    // The period is clamped again because CalculerRecapitulatif does not hand back its limited
    // dates. The title thus names the period actually counted; the monthly form takes month and
    // year from its start alone.
    TDateTime premier = debut, dernier = fin;
    BornerPeriode(premier, dernier);
    Html titre = anneeComplete ? Html("&nbsp;&nbsp;R\xE9" "capitulatif de l'ann\xE9" "e ") +
                                     NombreHtml(AnneeDuJour(premier)) + " / " + NombreHtml(AnneeDuJour(dernier)) + " : "
                               : Html("&nbsp;&nbsp;R\xE9" "capitulatif du mois de ") + TexteHtml(NomMois(MoisDuJour(premier))) +
                                     NombreHtml(AnneeDuJour(premier)) + " : ";
    g.Enregistrement(AdresseSous(interieur, 1, 1)).ChampHtml(titre).Champ("Texte10 Gras");

    // French keeps the singular for 0 and 1, so the ending appears from 2 upwards. Kinds with a
    // zero count get no line, and the early return above ensures that at least one line is
    // written.
    auto pluriel = [](uint32_t n, VueHtml s) { return n > 1 ? Html(s) : Html(); };
    Html lignes;
    if (c.DemiJourneesAbsence > 0)
        lignes += ImagePresence("px_FFCC66_absence") + " Absence" + pluriel(c.DemiJourneesAbsence, "s") + " : " +
                  NombreHtml(c.DemiJourneesAbsence) + " demi-journ\xE9" "e" + pluriel(c.DemiJourneesAbsence, "s") +
                  ", totalisant " + TexteHtml(c.CoursManques) + " de cours <br>";
    if (c.Retards > 0)
        lignes += ImagePresence("px_9999FF_retard") + " Retard" + pluriel(c.Retards, "s ") + " : " +
                  NombreHtml(c.Retards) + "<br>";
    if (c.Exclusions > 0)
        lignes += ImagePresence("px_FF9966_exclusion") + " Exclusion" + pluriel(c.Exclusions, "s") + " de cours : " +
                  NombreHtml(c.Exclusions) + "<br>";
    if (c.Repas > 0)
        lignes += ImagePresence("no_repas_pt") + " Absence" + pluriel(c.Repas, "s") + " aux repas : " +
                  NombreHtml(c.Repas) + "<br>";
    g.Enregistrement(AdresseSous(interieur, 1, 2)).ChampHtml(lignes).Champ("Texte10 Gras");
}

// ---------------------------------------------------------------- the main table

void EcrireEnteteTableau(TEcrivainGrille &g, uint32_t lignes, double hauteur)
{
    // Suite is used in place of Table() and Enregistrement because the first description has no
    // separator before it.
    g.Suite("table")
        .Champ("width=\"100%\"")
        .Champ("height=\"480px\"")
        .Champ("border=\"0\"")
        .Champ("cellspacing=\"1px\"")
        .Champ("cellpadding=\"0px\"")
        .Champ("bgcolor=\"#CC0000\"");
    // With 4 rows and a height of 15.666 the fields are "4,#FFFFFF", "1,1", "2,5", "3,15.67" and
    // "4,15.67". The first two heights are written whatever the row count, so `lignes` should be
    // at least 2.
    g.Enregistrement("ligne").Champ(lignes).Suite(",#FFFFFF").Champ("1,1").Champ("2,5");
    const std::string h = DeuxDecimales(hauteur);
    for (uint32_t r = 3; r <= lignes; ++r)
        g.Champ(r).Suite("," + h);
}
