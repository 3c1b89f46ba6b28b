/*
 * Builds a pupil's weekly timetable as two HTML pages: a frame that hands its settings to a
 * script, and a detail page with the grid, its style sheet and the lesson cards. The detail
 * request becomes a SemaineVek, then one flat vector of lesson numbers indexed by day * slots per
 * day + slot. The grid and the card script are both derived from that vector, so a click finds its
 * card by lesson number. The text, cell and card helpers read the current record of TableCours, so
 * their callers must move the table to the lesson first.
 */
#include "pages/KelHttpComposeVek.h"

#include "base/KelClasse.h"
#include "base/KelMatiere.h"
#include "base/KelMetaMatiere.h"
#include "base/KelParametre.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationGroupeEleve.h"
#include "base/ToutesTables.h"
#include "foundation/Couleurs.h"
#include "foundation/Octets.h"
#include "foundation/TexteDate.h"
#include "foundation/Traduc.h"
#include "http/kit/EncodeursPage.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/kit/VCLBulletinHTML.h"
#include "pages/KelHttpSiteParent.h"
#include "pages/TronquerTexteLargeur.h"
#include "tables/KelCours.h"
#include "tables/KelEleve.h"
#include "tables/KelGroupe.h"
#include "tables/KelJourFerie.h"
#include "tables/KelPlace.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char PrefixeTitreVek[] = "Emploi du temps de ";
constexpr char TexteSemaineDeTravail[] = "Semaine de travail";
constexpr uint32_t JoursParSemaine = 7;
// The subjects that name no real subject: none, and the placeholder.
constexpr uint32_t MatierePlaceholder = 1;
// Font size used to measure where a lesson's lines are cut; the size actually displayed comes from
// the style sheet through DimensionGrille.
constexpr int64_t TaillePoliceCours = 9;
// Least width kept for the hours column. The pixels left over when the days are divided equally
// are added to it, see LargeurColonneHeures.
constexpr int64_t LargeurColonneHeuresFixe = 38;
// The column of the hours: each hour heads its row.
constexpr uint32_t ColonneHeures = 1;
// Two header heights because the page script sets bordy differently in its N branch and in its
// else branch.
constexpr int64_t HauteurLigneEntete = 37, HauteurLigneEnteteAutre = 48;
// The limit for the code also counts the " - " that follows it, and the limit for the subject
// counts code and label together.
constexpr size_t LongueurCodeMatiere = 19, LongueurMatiere = 49, LongueurProfesseur = 51;
constexpr char CouleurFondCoursDefaut[] = "#D9E9EC";
constexpr char CouleurTexteCoursDefaut[] = "#000000";
constexpr char CouleurFondImpression[] = "#ffffff";

const TypeGrilleHoraire &Grille() { return ParametresCourants().Grille; }

// The division is whole, so one place per hour gives 0. The grid raises that to 1 before using it
// as a divisor, while DimensionGrille answers 0 for the heights that depend on it.
uint32_t CreneauxParDemiHeure() { return Grille().PlacesParHeure / 2; }

// The week shown (1 to 52) with its days.
struct SemaineVek {
    // Counted from 1, so the date arithmetic in Semaine subtracts one.
    uint32_t Numero = 1;
    uint32_t JoursOuverts = 0;
    uint32_t CreneauxParJour = 0;
    // The date of each open day, in the order of the places.
    std::vector<TDateTime> Dates;
};

// Out-of-range numbers are brought to the nearest end of the year rather than refused, so a caller
// gets a usable week for any number.
SemaineVek Semaine(uint32_t numero)
{
    SemaineVek s;
    s.Numero = std::clamp<uint32_t>(numero, 1, DerniereSemaineEmploiDuTemps);
    s.JoursOuverts = NombreJoursOuvres();
    s.CreneauxParJour = Grille().PlacesParJour;
    // Week 1 starts on the reference date itself; week 3 starts 7 * 2 = 14 days later.
    const TDateTime debut = DateReferencePlaces() + double{JoursParSemaine} * (s.Numero - 1);
    for (uint32_t jour = 0; jour < s.JoursOuverts; ++jour) {
        // The day of the week of the open day, counted from the grid's first weekday.
        const uint32_t decalage = s.CreneauxParJour == 0 ? jour : PlaceDePlaceOuvree(jour * s.CreneauxParJour) / s.CreneauxParJour;
        // The offset counts calendar days, so closed days leave gaps between the dates. With 20
        // slots a day, if open place 40 maps to place 60, the third open day falls 60 / 20 = 3
        // days after the start of the week.
        s.Dates.push_back(debut + decalage);
    }
    return s;
}

// The lessons of each open place of the week (lesson record numbers, 0 free).
using PlacesSemaine = std::vector<uint32_t>;

// Marks the places of the lessons of a class or a group on the days the
// pupil belongs to it. The lesson is current in its table.
void MarquerPlacesCours(PlacesSemaine &places, const SemaineVek &s, const std::function<bool(TDateTime)> &present)
{
    // Place is compared with indexes of the open-day vector, so it is taken as a position among
    // open days, not calendar days.
    const EnregistrementCours cours = TableCours::Courant();
    // The test on the slots per day must come before the loop, which divides by it.
    if (!SemaineDans(cours.Domaine, static_cast<int>(s.Numero)) || s.CreneauxParJour == 0)
        return;
    const uint32_t numero = TableCours::Numero();
    // Widened before the addition so that a large place plus duration cannot wrap round and end
    // the loop too early.
    const uint64_t fin = static_cast<uint64_t>(cours.Place) + cours.Duree;
    for (uint64_t p = cours.Place; p < fin && p < places.size(); ++p) {
        const uint32_t jour = static_cast<uint32_t>(p / s.CreneauxParJour);
        // A lesson stays within its day.
        if (jour != cours.Place / s.CreneauxParJour)
            break;
        // Membership is tested for the date of the slot, since a pupil may join or leave during
        // the week. The write is unconditional: where lessons overlap, the one marked last stays.
        if (present(s.Dates[jour]))
            places[p] = numero;
    }
}

PlacesSemaine PlacesDeLEleve(uint32_t eleve, const SemaineVek &s)
{
    // One operand is widened first so that the product is computed in size_t. Slots stay 0,
    // meaning free, until a lesson is marked on them.
    PlacesSemaine places(static_cast<size_t>(s.JoursOuverts) * s.CreneauxParJour, 0);
    // Returning on an empty vector also protects the next lines: a non-empty one implies at least
    // one open day, hence a first and a last date.
    if (places.empty() || !TableCours::Existe())
        return places;
    const TDateTime debut = s.Dates.front(), fin = s.Dates.back();
    // The range query gives the classes met anywhere in the week; the lambda then keeps just the
    // days on which this class is the pupil's own. A pupil who changes class on Wednesday gets the
    // first class's lessons up to Tuesday and the new one's from Wednesday.
    for (uint32_t classe : ClassesDeLEleve(eleve, debut, fin)) {
        // The guard is taken before AllerA moves the table and lives for one turn of the loop,
        // which includes the whole walk through the lessons.
        TableClasse::GardePosition garde;
        if (!TableClasse::AllerA(classe))
            continue;
        ParcourirCoursDeClasse([&] {
            MarquerPlacesCours(places, s, [&](TDateTime date) {
                return ClasseDeLEleveNumeroAUneDate(eleve, date) == classe;
            });
            return false;
        });
    }
    // Groups come after classes on purpose of the result: in a slot claimed by both, the group
    // lesson replaces the class lesson.
    for (uint32_t groupe : GroupesDeLEleve(eleve, debut, fin)) {
        GardePositionLigne garde(FichierGroupe);
        TableIndexee groupes = TableDeLigne(FichierGroupe);
        if (groupes == nullptr || !AllerAEnregistrement(groupes, groupe).Reussi)
            continue;
        ParcourirCoursDeGroupe([&] {
            MarquerPlacesCours(places, s, [&](TDateTime date) { return EleveNumeroDansGroupe(eleve, groupe, date, date); });
            return false;
        });
    }
    return places;
}

// ---------------------------------------------------------------- texts of a lesson

std::string Couper(std::string texte, size_t longueur)
{
    // The length is counted in bytes, and the size test keeps resize from padding a shorter text.
    if (texte.size() > longueur)
        texte.resize(longueur);
    return texte;
}

// Subject code and label, '' for no real subject; the lesson is current.
std::string TexteMatiereCours()
{
    // The subject number is read before TableMatiere is moved; the guard covers that move until
    // the function returns.
    const uint32_t matiere = TableCours::Courant().Matiere;
    if (matiere == 0 || matiere == MatierePlaceholder)
        return std::string();
    TableMatiere::GardePosition garde;
    if (!TableMatiere::AllerA(matiere))
        return std::string();
    const EnregistrementMatiere &m = TableMatiere::Courant();
    const std::string code = LireChaineCourte(m.Code, sizeof m.Code - 1);
    const std::string libelle = LireChaineCourte(m.Libelle, sizeof m.Libelle - 1);
    if (code.empty())
        return libelle;
    // The inner cut applies to code and separator before the label is added. A code of 16
    // characters fits whole with " - " in 19; one of 17 loses the final space, and the label
    // follows directly. The outer cut then holds the whole to 49.
    return Couper(Couper(code + " - ", LongueurCodeMatiere) + libelle, LongueurMatiere);
}

std::string ProfesseurCours()
{
    return Couper(CiviliteNomProfesseurNumero(TableCours::Courant().Professeur), LongueurProfesseur);
}

std::string GroupeCours()
{
    const uint32_t groupe = TableCours::Courant().Groupe;
    // GroupeNom takes no argument and depends on the group table having been moved to the lesson's
    // group, so the guard and the successful move must both precede it.
    GardePositionLigne garde(FichierGroupe);
    TableIndexee groupes = TableDeLigne(FichierGroupe);
    if (groupe == 0 || groupes == nullptr || !AllerAEnregistrement(groupes, groupe).Reussi)
        return std::string();
    return GroupeNom();
}

std::string TexteCours() { return LireChaineCourte(TableCours::Courant().Texte, sizeof TableCours::Courant().Texte - 1); }

// The family colour of the lesson's subject; 0 when it has none.
uint32_t CouleurCours()
{
    const uint32_t matiere = TableCours::Courant().Matiere;
    // Both tables are guarded because the colour is reached from the subject through its family.
    // The family lookup takes no argument, so AllerA has to succeed first.
    TableMatiere::GardePosition matieres;
    TableMetaMatiere::GardePosition familles;
    if (matiere == 0 || !TableMatiere::AllerA(matiere))
        return 0;
    const uint32_t couleur = CouleurMetaMatiereMatiere();
    // Read as signed, a colour with its top bit set is negative and counts as no colour, just like
    // 0; the cell then keeps its default colours.
    return static_cast<int32_t>(couleur) > 0 ? couleur : 0;
}

// ---------------------------------------------------------------- the grid

struct StyleVek {
    // The same object holds the rules of the style sheet and supplies the class names for the
    // cells, so one StyleVek must serve the whole page.
    TStyleHTML Style{true, true};
    bool Impression = false;
    Html Classe(VueHtml nom) const { return Style.NomClasse(nom); }
};

// The cell of a lesson (current): its lines, cut to the column's width.
Html CelluleCours(uint32_t etendue, int64_t largeur, const StyleVek &style, std::string &fond)
{
    // The background is returned through fond because it belongs to the enclosing table cell,
    // while the text colour goes on the link. In print the subject's colour is not even looked up.
    fond = style.Impression ? CouleurFondImpression : CouleurFondCoursDefaut;
    std::string texte = CouleurTexteCoursDefaut;
    if (!style.Impression) {
        const uint32_t couleur = CouleurCours();
        if (couleur != 0) {
            fond = CouleurHTML(couleur);
            texte = CouleurHTML(CouleurTexteContrastee(couleur));
        }
    }
    const uint32_t numero = TableCours::Numero();
    // The lesson number serves as the element id, which is how changeclass finds this link when
    // the mouse enters or leaves the cell.
    Html cellule = "<a href=\"#\" id=\"" + NombreHtml(numero) + "\" style=\"color: " + StyleHtml(texte) + "\" class=\"" +
                   style.Classe("passouligne") + "\">";
    cellule += TexteHtml(TronquerTexteLargeur(TexteMatiereCours(), largeur, TaillePoliceCours));
    // The subject counts as the first line even when its text is empty.
    uint32_t lignes = 1;
    // A lesson shows at most as many lines as it has slots, and empty texts use none. With 3 slots
    // and no teacher, the subject, the group and the free text are shown; with 1 slot, the subject
    // alone.
    for (const std::string &t : {ProfesseurCours(), GroupeCours(), TexteCours()}) {
        if (lignes >= etendue)
            break;
        if (t.empty())
            continue;
        cellule += "<BR>" + TexteHtml(TronquerTexteLargeur(t, largeur, TaillePoliceCours));
        ++lignes;
    }
    return cellule + "</a>";
}

// Filled in at the first slot of a run of the same lesson; free slots and the later slots of a run
// keep these defaults.
struct CelluleGrille {
    bool Debut = false;
    uint32_t Cours = 0;
    uint32_t Etendue = 0;
};

Html GrilleEmploiDuTemps(int64_t largeur, const SemaineVek &s, const PlacesSemaine &places, const StyleVek &style)
{
    const uint32_t jours = s.JoursOuverts, creneaux = s.CreneauxParJour;
    // Kept at 1 or more because it is the divisor of the modulo tests below.
    const uint32_t parDemiHeure = std::max<uint32_t>(1, CreneauxParDemiHeure());
    // The runs of equal lessons, each written at its first slot.
    std::vector<CelluleGrille> cellules(places.size());
    // Runs are searched day by day, so one never crosses midnight into the next column. If slots 4
    // to 7 hold lesson 12, cell 4 becomes {true, 12, 4} and the search resumes at slot 8.
    for (uint32_t c = 0; c < jours; ++c)
        for (uint32_t h = 0; h < creneaux;) {
            const uint32_t cours = places[c * creneaux + h];
            uint32_t fin = h + 1;
            while (fin < creneaux && places[c * creneaux + fin] == cours)
                ++fin;
            if (cours != 0)
                cellules[c * creneaux + h] = {true, cours, fin - h};
            h = fin;
        }

    const int64_t largeurJour = LargeurColonneJour(largeur, jours);
    const std::string largeurJourTexte = std::to_string(largeurJour);
    const auto classe = [&style](VueHtml nom) { return style.Classe(nom); };
    TBulletinHTML t;
    t.DebuterTableau(std::to_string(largeur), "", "left", 0, true, "", "");
    t.MarquerColonneEntete(ColonneHeures);
    t.AjouterCellule("&nbsp;", "0", classe("heureTer"), true, "", 1);
    for (uint32_t c = 0; c < jours; ++c)
        t.AjouterCellule(TexteHtml(NomJourSemaine(JourIsoDeDate(s.Dates[c]))), "0", classe("Titre"), true, "", 1);
    t.AjouterCellule("&nbsp;", "0", classe("fincolonne"), true, "", 1);

    // Second header row, with the dates. The day cells span 3 here and therefore reach down over
    // the next row and the first row of slot 0.
    t.AjouterCelluleDimensionnee("&nbsp;", 2, classe("heureTer"), "10", std::to_string(LargeurColonneHeures(largeur, jours)),
                                 "");
    for (uint32_t c = 0; c < jours; ++c) {
        const TDateTime date = s.Dates[c];
        t.AjouterCelluleDimensionnee(TexteHtml(NomJourSemaine(JourIsoDeDate(date)) + " " + DateJourMois(date)), 3,
                                     classe(EstJourFerie(date) ? VueHtml("Titreferie") : VueHtml("Titre")), "20",
                                     largeurJourTexte, "");
    }
    t.AjouterCelluleDimensionnee("&nbsp;", 1, classe("fincolonnefintableau"), "0", "1", "");
    t.AjouterCelluleSimple("&nbsp;", 1, classe("heureTer"));
    for (uint32_t c = 0; c < jours; ++c)
        t.AjouterCelluleSimple("&nbsp;", 1, classe("titre"));
    t.AjouterCelluleSimple("&nbsp;", 1, classe("fincolonnefintableau"));

    // A slot adds three rows of jours + 2 cells, and positions covered by a taller cell still get
    // their call, so the counts must stay equal. The hour label starts in the first row and the
    // lesson cells in the second, which places the label across the line between two slots.
    for (uint32_t h = 0; h < creneaux; ++h) {
        const std::string libelle = LibelleHoraireCreneau(h);
        // With 2 slots per half hour, slots 0, 2 and 4 take the main hour style and the odd ones
        // the lesser style.
        t.AjouterCelluleSimple(libelle.empty() ? Html("&nbsp;") : TexteHtml(libelle), 2,
                               classe(h % parDemiHeure == 0 ? VueHtml("Heure") : VueHtml("Heurebis")));
        for (uint32_t c = 0; c < jours; ++c)
            t.AjouterCelluleSimple("&nbsp;", 1, "");
        t.AjouterCelluleSimple("&nbsp;", 1, classe("fincolonnefintableau"));

        t.AjouterCelluleSimple("&nbsp;", 1, "");
        for (uint32_t c = 0; c < jours; ++c) {
            const CelluleGrille &cellule = cellules[c * creneaux + h];
            // AllerA is more than a check: CelluleCours reads the record it makes current. If the
            // lesson cannot be reached, the slot is drawn as empty.
            if (cellule.Debut && TableCours::AllerA(cellule.Cours)) {
                std::string fond;
                const Html contenu = CelluleCours(cellule.Etendue, largeurJour, style, fond);
                // Returning false cancels the jump to # that the link inside the cell would
                // otherwise cause. The script is then encoded for use inside a double-quoted
                // attribute.
                const Script clic = AppelScript("FicheCours", {cellule.Cours}) + ";return false";
                const Script dessus = AppelScript("changeclass", {cellule.Cours, classe("souligne").Texte()}) + ";";
                const Script dehors = AppelScript("changeclass", {cellule.Cours, classe("passouligne").Texte()}) + ";";
                // Three rows per slot, so a lesson of 4 slots spans 12, the same height as four
                // empty cells of 3.
                t.AjouterCelluleColoree(contenu, 3 * cellule.Etendue, fond,
                                        " onClick=\"" + AttributScript(clic) + "\" onmouseover=\"" + AttributScript(dessus) +
                                            "\" onmouseout=\"" + AttributScript(dehors) + "\"",
                                        classe("Cours"));
            } else {
                // The class sets the line above an empty slot by its rank. With 4 slots per half
                // hour, slots 0 and 4 take CoursVide, 2 and 6 CoursVidebis, and the odd ones
                // CoursVideter; with 1, they are all CoursVide.
                VueHtml vide = h % parDemiHeure == 0 ? VueHtml("CoursVide")
                               : h % std::max<uint32_t>(1, parDemiHeure / 2) == 0 ? VueHtml("CoursVidebis")
                                                                                  : VueHtml("CoursVideter");
                t.AjouterCelluleSimple("&nbsp;", 3, classe(vide));
            }
        }
        t.AjouterCelluleDimensionnee("&nbsp;", 3, classe("fincolonne"), "0", "1", "");

        t.AjouterCelluleSimple("&nbsp;", 1, classe("heureTer"));
        for (uint32_t c = 0; c < jours; ++c)
            t.AjouterCelluleSimple("&nbsp;", 1, "");
        t.AjouterCelluleSimple("&nbsp;", 1, classe("fincolonnefintableau"));
    }
    // The index one past the last slot gives the closing time of the day, written beside the
    // bottom line of the grid.
    const std::string fin = LibelleHoraireCreneau(creneaux);
    t.AjouterCelluleSimple(fin.empty() ? Html("&nbsp;") : TexteHtml(fin), 2, classe("Heure"));
    for (uint32_t c = 0; c < jours; ++c)
        t.AjouterCelluleSimple("&nbsp;", 1, "");
    t.AjouterCelluleSimple("&nbsp;", 1, classe("fincolonnefintableau"));
    t.AjouterCelluleSimple("&nbsp;", 1, "");
    // These cells carry the top border that closes the last slot of the day columns.
    for (uint32_t c = 0; c < jours; ++c)
        t.AjouterCelluleSimple("&nbsp;", 3, classe("FinTableauCours"));
    t.AjouterCelluleSimple("&nbsp;", 1, classe("fincolonnefintableau"));
    t.TerminerTableau();
    return t.TexteHTML();
}

// ---------------------------------------------------------------- the lesson cards

// One case of the card script: the lesson at its first place p.
Script ScriptFicheCours(uint32_t p, const SemaineVek &s, uint32_t session)
{
    const EnregistrementCours cours = TableCours::Courant();
    const uint32_t creneaux = s.CreneauxParJour;
    // The division is sound because a place exists only when the day has at least one slot. Place
    // 45 with 20 slots a day is day 2, slot 5.
    const uint32_t jour = p / creneaux, creneau = p % creneaux;
    const std::string matiere = TexteMatiereCours(), professeur = ProfesseurCours(), groupe = GroupeCours(),
                      texte = TexteCours();
    // Number of texts that are not empty, passed to the script along with the texts themselves.
    uint32_t textes = 0;
    for (const std::string *t : {&matiere, &professeur, &groupe, &texte})
        textes += t->empty() ? 0 : 1;
    // A lesson that runs past its day is shown up to the day's end.
    const uint32_t duree = std::min(cours.Duree, creneaux - creneau);
    // Exclusive end, used for the closing time. With 20 slots a day, a lesson of 4 starting at
    // slot 18 is cut to 2 and ends at 20.
    const uint32_t finCreneau = creneau + duree;
    Script appel = AppelScript(
        "ecrire",
        {jour, creneau, duree, textes, "#FFFFFF", HeureEnTexte(2 * duree),
         DonneeNominativeJavascript(matiere, session), DonneeNominativeJavascript(professeur, session), groupe, "", "",
         "", texte, DonneeNominativeJavascript(DateLongue(s.Dates[jour]), session),
         "de " + LibelleHoraireCreneau(creneau) + " \xE0 " + LibelleHoraireCreneau(finCreneau), ""});
    // The case label is the lesson number that the cell's click passes to FicheCours, and the
    // break keeps one card from running into the next.
    return "case " + NombreScript(TableCours::Numero()) + ": \r\n" + appel + ";\r\nbreak;\r\n";
}

Script ScriptFiches(const SemaineVek &s, const PlacesSemaine &places, uint32_t session)
{
    Script cas;
    // Holds the value of the preceding slot, so consecutive slots of one lesson give a single
    // case: 0, 12, 12, 12, 0 writes lesson 12 once. Unlike the runs of the grid, it carries over
    // from one day to the next.
    uint32_t dernier = 0;
    for (uint32_t p = 0; p < places.size(); ++p) {
        const uint32_t cours = places[p];
        if (cours != 0 && cours != dernier && TableCours::AllerA(cours))
            cas += ScriptFicheCours(p, s, session);
        dernier = cours;
    }
    return cas;
}

// ---------------------------------------------------------------- style sheet

void Regle(TStyleHTML &style, const char *classe, std::initializer_list<std::pair<const char *, std::string>> proprietes)
{
    // Class and property names are code constants.
    style.OuvrirClasse(Html::Brut(classe));
    for (const auto &[propriete, valeur] : proprietes)
        style.AjouterPropriete(Html::Brut(propriete), valeur);
    style.FermerClasse();
}

void FeuilleDeStyleVek(TStyleHTML &s, bool impression, uint32_t pourcentage)
{
    const uint32_t parDemiHeure = CreneauxParDemiHeure();
    // Sizes follow the requested percentage: at 100, code 6 gives 4 + 8 = 12 px for the titles and
    // code 7 gives 4 + 6 = 10 px for the lessons.
    const auto d = [&](uint32_t code) { return std::to_string(DimensionGrille(code, parDemiHeure, impression, pourcentage)); };
    const std::string police = "arial, Helvetica, sans-serif";
    const std::string bordure = impression ? "1px solid Black" : "1px solid white";
    // Gives a background on screen and an empty value in print, where black borders take over the
    // separation of the cells.
    const auto ecran = [&](const char *valeur) { return impression ? std::string() : std::string(valeur); };
    Regle(s, "titre", {{"font-family", police}, {"font-size", d(6) + "px"}, {"font-weight", "bold"},
                       {"text-align", "center"}, {"background-color", ecran("silver")}});
    // Same as the ordinary title except for its background, so a public holiday stands out on
    // screen only.
    Regle(s, "titreferie", {{"font-family", police}, {"font-size", d(6) + "px"}, {"font-weight", "bold"},
                            {"text-align", "center"}, {"background-color", ecran("red")}});
    Regle(s, "cours", {{"font-family", police}, {"font-size", d(7) + "px"}, {"font-weight", "bold"},
                       {"padding-left", "3px"}, {"text-align", "center"}, {"border-left", bordure},
                       {"border-top", bordure}});
    Regle(s, "coursvide", {{"height", d(1) + "px"}, {"border-left", impression ? "1px solid black" : "1px solid white"},
                           {"border-top", impression ? "1px solid black" : "1px solid white"},
                           {"background-color", ecran("gray")}, {"font-size", "2px"}});
    Regle(s, "coursvidebis", {{"height", d(1) + "px"}, {"border-left", impression ? "1px solid black" : "1px solid white"},
                              {"border-top", impression ? "1px solid black" : "1px solid #C1C1C1"},
                              {"background-color", ecran("gray")}, {"font-size", "2px"}});
    Regle(s, "coursvideter", {{"height", d(1) + "px"}, {"border-left", impression ? "1px solid black" : "1px solid white"},
                              {"border-top", impression ? "1px dashed black" : "1px dashed #C1C1C1"},
                              {"background-color", ecran("gray")}, {"font-size", "2px"}});
    Regle(s, "fincolonne", {{"font-family", police}, {"font-size", "2px"}, {"font-weight", "bold"},
                            {"border-left", impression ? "1px solid black" : "1px solid white"},
                            {"background-color", ecran("silver")}, {"height", d(1) + "px"}});
    Regle(s, "fincolonnefintableau", {{"font-size", "2px"}, {"font-weight", "bold"},
                                      {"border-left", impression ? "1px solid white" : "1px solid silver"},
                                      {"background-color", ecran("silver")}});
    Regle(s, "heure", {{"font-family", police}, {"font-size", d(2) + "px"}, {"font-weight", "bold"},
                       {"background-color", ecran("silver")}, {"text-align", "right"}});
    Regle(s, "heurebis", {{"font-family", police}, {"font-size", d(3) + "px"}, {"font-weight", "bold"},
                          {"background-color", ecran("silver")}, {"text-align", "right"}});
    Regle(s, "heureter", {{"font-size", "2px"}, {"font-weight", "bold"}, {"background-color", ecran("silver")},
                          {"text-align", "right"}});
    Regle(s, "fintableaucours", {{"border-top", impression ? "1px solid black" : "1px solid white"},
                                 {"background-color", ecran("silver")}});
    // The two classes differ just in the underline; changeclass swaps them on the lesson's link as
    // the mouse passes.
    Regle(s, "passouligne", {{"text-decoration", "none"}});
    Regle(s, "souligne", {{"text-decoration", "underline"}});
    // One pixel larger than the lesson text, so 11 px at 100 percent; it styles the heading with
    // the pupil's name and class on the printed page.
    Regle(s, "texte13g", {{"font-family", "Verdana,Arial"}, {"font-size", std::to_string(DimensionGrille(7, parDemiHeure, impression, pourcentage) + 1) + "px"},
                          {"text-align", "center"}, {"font-weight", "bold"}});
}

// The card window and its close button: fixed rules of the page.
constexpr char StyleFicheCours[] =
    ".StyleFen1 {background-position: 0px 0px; top: 200px; left: 200px; height: 1px; width: 1px; margin: 0px;"
    " padding: 0px; border: 1px solid #999999; overflow: visible; visibility: visible; z-index: auto;"
    " position: absolute; cursor : move;}\r\n"
    ".StyleFen1h {background-position: 0px 0px; top: 200px; left: 200px; height: 1px; width: 1px; margin: 0px;"
    " padding: 0px; border: 1px solid #999999; overflow: visible; visibility: hidden; z-index: auto;"
    " position: absolute;}\r\n"
    ".Fermer {background-color : Red; color : White; font-weight:bold; font-family:arial; font-size:14px;"
    " cursor : pointer;}\r\n"
    ".sg {background-color: #cccccc;border-right:1px solid black;border-left:1px solid black}\r\n"
    ".sb {background-color: #003399;}\r\n"
    ".sw {background-color: #ffffff;border-left:1px solid silver;border-right:1px solid black}\r\n"
    ".sz {background-color: #ffffff;border-left:1px solid black}\r\n";

std::string TitreVek(const TContextePage &contexte)
{
    return TitreEspacePage(contexte, Traduire("EcnprincipalserveurhttpEmploiDuTemps"));
}

// Returns 0 when the context names no pupil, which both pages turn into a data error before
// composing anything.
uint32_t EleveDuContexte(const TContextePage &contexte)
{
    return contexte.Eleve() != 0 ? NumeroEleveParIdentifiant(contexte.Eleve()) : 0;
}

} // namespace

// Only codes 1 and 4 look at echelle. The font sizes always follow the percentage, and codes 9 and
// 10 depend on the slot count alone. An unknown code gives 0.
int64_t DimensionGrille(uint32_t code, uint32_t creneauxParDemiHeure, bool echelle, uint32_t pourcentage)
{
    const int64_t p = pourcentage;
    const bool unCreneau = creneauxParDemiHeure == 1;
    // Slot counts other than 1, 2, 4 and 6 match neither case and give a height of 0.
    const bool plusieurs = creneauxParDemiHeure == 2 || creneauxParDemiHeure == 4 || creneauxParDemiHeure == 6;
    switch (code) {
    case 1: {
        const int64_t hauteur = unCreneau ? 40 : plusieurs ? 16 : 0;
        // Whole division rounds down: 16 at 75 percent gives 12, and 16 at 70 percent gives 11.
        return echelle ? hauteur * p / 100 : hauteur;
    }
    case 2:
    case 6:
        return 4 + p * 8 / 100;
    case 3:
    case 7:
        return 4 + p * 6 / 100;
    case 4:
        // In print the width grows from a base of 200, so 100 percent gives 700 and 50 percent
        // gives 450; on screen it is fixed.
        return echelle ? 200 + p * 500 / 100 : 726;
    case 5:
        return 8 + p * 5 / 100;
    case 8:
        return 5 + p * 6 / 100;
    case 9:
        return unCreneau ? 40 : plusieurs ? 19 : 0;
    case 10:
        return unCreneau ? 45 : plusieurs ? 23 : 0;
    default:
        return 0;
    }
}

int64_t LargeurColonneJour(int64_t largeur, uint32_t joursOuverts)
{
    // The 1 taken off is the narrow closing column. A width of 726 with 5 days gives (726 - 1 -
    // 38) / 5 = 137; without open days the divisor is 1 instead of 0.
    return (largeur - 1 - LargeurColonneHeuresFixe) / std::max<int64_t>(1, joursOuverts);
}

int64_t LargeurColonneHeures(int64_t largeur, uint32_t joursOuverts)
{
    // Takes what the rounded day columns leave, so the widths add up exactly: for 726 and 5 days,
    // 725 - 5 * 137 = 40, and 40 + 685 + 1 = 726.
    return (largeur - 1) - static_cast<int64_t>(joursOuverts) * LargeurColonneJour(largeur, joursOuverts);
}

TResultatPage ComposerVekCadre(const TContextePage &contexte)
{
    std::string titre;
    // The pupil is resolved first; TitrePageEleve then fills titre, which is used below only if it
    // succeeded.
    if (EleveDuContexte(contexte) == 0 || !TitrePageEleve(PrefixeTitreVek, contexte.Eleve(), false, titre))
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve introuvable");
    TChaineDonneesPage donnees({SeparateurListe});
    // The fields are told apart by position alone, so their order is part of the agreement with
    // the page script: first date, week, label, title.
    donnees.Champ(DateHeureVersTexte(ParametresCourants().PremiereDate, false));
    // Capped at the last week of the timetable, so that the page does not open on a week beyond
    // it.
    donnees.Champ(std::min(SemaineCourante(), DerniereSemaineEmploiDuTemps));
    donnees.Champ(TexteSemaineDeTravail);
    donnees.Champ(titre);
    TSquelettePage squelette;
    squelette.Titre = TitreVek(contexte);
    squelette.ClasseCorps = Html("BodySansBordure PageEmploiDuTemps");
    // The joined fields are encrypted for this session, and the session's key value for the page
    // is passed beside them.
    squelette.Initialisation = AppelScript("EmploiDuTemps_Initialisation", {CleSessionPourPage(contexte.Session),
                                                                           CrypterPourSession(donnees.Texte(), contexte.Session)});
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

TResultatPage ComposerVekDetail(const TContextePage &contexte)
{
    // A working copy, since the context is const and the extractors work in turn on the same
    // string. Their order is the order of the fields: print flag, percentage, week, the last with
    // a default of 1.
    std::string texte = contexte.Donnees;
    bool impression = false;
    int32_t pourcentage = 0, semaine = 0;
    if (texte.empty() || !ExtraireBooleen(texte, SeparateurListe, impression) ||
        !ExtraireEntierPositif(texte, SeparateurListe, pourcentage) ||
        !ExtraireEntierOuDefaut(texte, SeparateurListe, semaine, "", 1))
        return TResultatPage::ErreurDonnees("semaine illisible");
    // Checked while still signed; the later conversions to unsigned rely on this range.
    if (pourcentage < static_cast<int32_t>(PourcentageMinimalVek) || pourcentage > static_cast<int32_t>(PourcentageMaximalVek))
        return TResultatPage::ErreurDonnees("\xE9" "chelle hors des bornes : " + std::to_string(pourcentage));
    const uint32_t eleve = EleveDuContexte(contexte);
    if (eleve == 0)
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve introuvable");

    // A negative week must be raised to 1 before the cast: -3 would otherwise become a huge number
    // and be clamped to the last week instead of the first.
    const SemaineVek s = Semaine(static_cast<uint32_t>(std::max(semaine, 1)));
    const PlacesSemaine places = PlacesDeLEleve(eleve, s);
    StyleVek style;
    style.Impression = impression;
    // The rules must be in place before the sheet's text is taken for the page header further
    // down.
    FeuilleDeStyleVek(style.Style, impression, static_cast<uint32_t>(pourcentage));

    const uint32_t parDemiHeure = CreneauxParDemiHeure();
    // The script's measurements use the screen width even for a printed page, whose table gets its
    // own width later.
    const int64_t colonnesHeures = LargeurColonneHeures(LargeurGrilleEcranVek, s.JoursOuverts);
    Script code = "dimensioncolonne=" + NombreScript(LargeurColonneJour(LargeurGrilleEcranVek, s.JoursOuverts)) + ";\r\n";
    // The two branches differ in header height and slot interval: with one slot per half hour the
    // intervals are 40 and 45, with several 19 and 23.
    code += "function initialiser()\r\n{if (N) {bordx=" + NombreScript(colonnesHeures) +
            ";bordy=" + NombreScript(HauteurLigneEntete) + ";\r\nintervalle=" +
            NombreScript(DimensionGrille(9, parDemiHeure, false, 0)) + ";}\r\nelse {bordx=" + NombreScript(colonnesHeures) +
            ";bordy=" + NombreScript(HauteurLigneEnteteAutre) + ";\r\nintervalle=" +
            NombreScript(DimensionGrille(10, parDemiHeure, false, 0)) + ";}}\r\n";
    // Built from the same places as the grid, so the lessons drawn there and the cases written
    // here agree.
    code += "function FicheCours (leparent)\r\n{\r\n  switch (leparent)\r\n  {\r\n" +
            ScriptFiches(s, places, contexte.Session) + "  }\r\n}\r\n";
    code += "function changeclass(Id,Etat) {var e = document.getElementById(Id); if (e) e.className = Etat;}\r\n";

    TSquelettePage squelette;
    squelette.Titre = TitreVek(contexte);
    squelette.Entete = "<style>" + style.Style.TexteFeuilleDeStyle() + StyleFicheCours + "</style>\r\n" + ElementScript(code);
    squelette.ClasseCorps = Html("BodyBordureSansHaut");
    squelette.Couleur = impression ? "white" : "silver";
    const Script initialisation = AppelScript("InitialisationVekDetail", {CleSessionPourPage(contexte.Session)});
    squelette.Chargement = initialisation;
    squelette.Initialisation = initialisation;
    // Starts with the hidden class; it is the window element for the lesson cards, placed before
    // the grid in the body.
    Html corps("<div class=\"StyleFen1h\" id=\"fen1\" onMouseDown=\"activerfenetre();\"></div>\r\n");
    int64_t largeur = LargeurGrilleEcranVek;
    if (impression) {
        // From here the table width depends on the percentage, and the column widths are
        // recomputed from it inside GrilleEmploiDuTemps.
        largeur = DimensionGrille(4, parDemiHeure, true, static_cast<uint32_t>(pourcentage));
        std::string nom;
        NomEleveParIdentifiant(contexte.Eleve(), nom);
        const TDateTime debut = ParametresCourants().PremiereDate;
        std::string classe;
        {
            // The inner block ends the guard as soon as the name is read. The class is looked up
            // over the span of the year, not the displayed week, and its name stays empty if the
            // move fails.
            TableClasse::GardePosition garde;
            if (TableClasse::AllerA(ClasseDeLEleveNumero(eleve, debut, debut + JoursPorteeAnnee)))
                classe = NomClasse();
        }
        corps += "<table width=\"776px\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\r\n<tr>\r\n<td height=\"10\" class=\"" +
                 style.Classe("texte13g") + "\" bgcolor=\"white\">" +
                 DonneeNominativeHtml(nom + " " + Traduire("KelHttpComposeVekClasseDe") + " " + classe, contexte.Session) +
                 "</td>\r\n</tr>\r\n</table>\r\n";
    }
    corps += GrilleEmploiDuTemps(largeur, s, places, style);
    squelette.Corps = corps;
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}
