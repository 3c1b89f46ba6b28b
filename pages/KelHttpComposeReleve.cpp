/*
 * Builds the pages that show a pupil's marks for a chosen period. The frame page sends the browser
 * a title and the list of periods; the detail page gets one of these back as a number and a code,
 * looks it up in a freshly built list, then computes and draws the marks table. ComposerReleve
 * serves both audiences: the parent side gets the general appreciation as a table under the marks,
 * the teacher side gets it as page data with the flags that govern its editing. The period reaches
 * the calculation through a scoped context, not an argument, so that context must be alive while
 * the marks are computed.
 */
#include "pages/KelHttpComposeReleve.h"

#include "base/KelClasse.h"
#include "base/KelParametre.h"
#include "base/KelPeriode.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/ToutesTables.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "http/kit/EncodeursPage.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/entries/ReferencesSaisies.h"
#include "http/entries/TextesSaisis.h"
#include "http/kit/VCLBulletinHTML.h"
#include "http/kit/ValeursAffichees.h"
#include "pages/KelAffReleve.h"
#include "pages/KelHttpComposeBulletin.h"
#include "pages/KelHttpSiteParent.h"
#include "tables/KelAppreciation.h"
#include "tables/KelAutorisationProfesseur.h"
#include "tables/KelEleve.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace {

constexpr char PrefixeTitreReleve[] = "Relev\xE9 de ";
// Joins a period's number to its code in the frame's data and is the first separator read by
// ComposerReleveDetail, so both sides must change together.
constexpr char SeparateurNumeroCode[] = "*";
constexpr char PrefixeAutrePeriode[] = "* ";
// The numbers of the periods of a class's system: the whole year (0), the
// trimesters, the semesters, the continuous year.
constexpr uint32_t NumeroAnnee = 0;
// These numbers serve twice in the list of periods: as the number sent to the browser and as the
// period handed to the calculation.
constexpr uint32_t NumerosTrimestres[] = {1, 2, 3};
constexpr uint32_t NumerosSemestres[] = {4, 5};
constexpr uint32_t NumeroAnneeContinue = 6;
// Walked with the same index as the number arrays above, whose size bounds the loops: a number
// added there needs its key here, in the same position.
constexpr const char *ClesTrimestres[] = {"KelConstTrimestre1", "KelConstTrimestre2", "KelConstTrimestre3"};
constexpr const char *ClesSemestres[] = {"KelConstSemestre1", "KelConstSemestre2"};
// Pixels per character of the subject columns, and of a mark column.
constexpr uint32_t PixelsParCaractere = 8;
constexpr uint32_t LargeurColonneNote = 50;
// The column of the subjects (after the band of the groups): it heads its rows.
constexpr uint32_t ColonneMatiere = 2;

// The pupil's class over the school year (its last span there).
uint32_t ClasseDeLAnnee(uint32_t eleve)
{
    // Frame and detail both take the class from here, so the periods offered and the periods
    // accepted are built for the same class.
    const TDateTime debut = ParametresCourants().PremiereDate;
    return ClasseDeLEleveNumero(eleve, debut, debut + JoursPorteeAnnee);
}

// ---------------------------------------------------------------- style sheet

// A rule of the sheet: class and property names are code constants.
void Regle(TStyleHTML &style, const char *classe, std::initializer_list<std::pair<const char *, const char *>> proprietes)
{
    // Properties are added without naming a class, so they belong to the one just opened; opening
    // and closing must stay around the loop.
    style.OuvrirClasse(Html::Brut(classe));
    for (const auto &[propriete, valeur] : proprietes)
        style.AjouterPropriete(Html::Brut(propriete), valeur);
    style.FermerClasse();
}

constexpr char PoliceVerdana[] = "verdana, geneva, arial, helvetica, sans-serif";
constexpr char PoliceSMoy[] = "verdana,arial,helvetica,sans serif";

// Registers the classes of the marks table. TableauReleve asks for them by these same names
// through NomClasse, so a class renamed here must be renamed there too.
void FeuilleDeStyleReleve(TStyleHTML &s)
{
    Regle(s, "regr", {{"vertical-align", "top"}, {"text-align", "left"}});
    Regle(s, "dregr", {{"background", "#9999cc"}, {"vertical-align", "top"}, {"text-align", "left"},
                       {"background-color", "#9999cc"}, {"color", "White"}, {"font-family", PoliceVerdana},
                       {"font-size", "14px"}, {"font-weight", "bold"}});
    Regle(s, "tregr", {{"background", "#9999cc"}, {"vertical-align", "top"}, {"text-align", "left"},
                       {"background-color", "#9999cc"}, {"border-top", "1px solid black"}, {"color", "white"},
                       {"font-family", PoliceVerdana}, {"font-size", "14px"}, {"font-weight", "bold"}});
    Regle(s, "tmregr", {{"background", "#99cccc"}, {"vertical-align", "top"}, {"text-align", "left"},
                        {"background-color", "#9999cc"}, {"border-top", "1px solid black"},
                        {"border-left", "1px solid black"}, {"color", "White"}, {"font-family", PoliceVerdana},
                        {"font-size", "14px"}, {"font-weight", "bold"}});
    // Heads the mark columns after the first. With no left or right border, these cells run
    // together into one band, which SMoydroit opens with its left border.
    Regle(s, "Sup", {{"font-family", PoliceSMoy}, {"font-size", "11px"}, {"font-weight", "bold"}, {"color", "#003399"},
                     {"vertical-align", "middle"}, {"border-left", "0px solid #ccffff"},
                     {"border-right", "0px solid #006699"}, {"border-bottom", "1px solid #006699"},
                     {"border-top", "1px solid #ccffff"}, {"background", "#99cccc"}});
    Regle(s, "mat", {{"font-family", "arial"}, {"font-size", "12px"}, {"font-weight", "bold"}, {"vertical-align", "top"},
                     {"text-align", "left"}, {"background", "#ffffff"}});
    Regle(s, "prof", {{"font-family", "Arial"}, {"font-size", "10px"}, {"font-weight", "bold"}, {"vertical-align", "top"},
                      {"text-align", "left"}, {"background", "#ffffff"}});
    Regle(s, "matprof", {{"vertical-align", "top"}, {"text-align", "left"}, {"border-top", "1px solid black"},
                         {"border-left", "1px solid black"}, {"padding-left", "4px"}, {"padding-top", "4px"},
                         {"background", "#ffffff"}});
    Regle(s, "smatrel", {{"font-family", "arial"}, {"font-size", "10px"}, {"text-align", "right"},
                         {"border-top", "1px solid black"}, {"border-left", "1px solid silver"},
                         {"background", "#ffffff"}});
    // The pupil's own average stands out in blue on yellow; the two class averages beside it use
    // notmat, which has the same layout on white.
    Regle(s, "notmateleve", {{"font-family", "verdana"}, {"font-size", "12px"}, {"font-weight", "bold"},
                             {"color", "#0066cc"}, {"vertical-align", "bottom"}, {"text-align", "center"},
                             {"padding-right", "2px"}, {"padding-bottom", "2px"}, {"border-top", "1px solid black"},
                             {"border-left", "1px solid silver"}, {"background-color", "#ffff66"}});
    Regle(s, "notmat", {{"font-family", "verdana"}, {"font-size", "12px"}, {"vertical-align", "bottom"},
                        {"text-align", "center"}, {"padding-right", "2px"}, {"padding-bottom", "2px"},
                        {"border-top", "1px solid black"}, {"border-left", "1px solid silver"},
                        {"background", "#ffffff"}});
    Regle(s, "SMoy", {{"font-size", "11px"}, {"font-weight", "bold"}, {"color", "#003399"}, {"vertical-align", "middle"},
                      {"text-align", "center"}, {"border-left", "1px solid #ccffff"},
                      {"border-right", "1px solid #006699"}, {"border-bottom", "1px solid #006699"},
                      {"border-top", "1px solid #ccffff"}, {"background", "#99cccc"}});
    Regle(s, "SMoygauche", {{"font-family", PoliceSMoy}, {"border-left", "0px solid #ccffff"},
                            {"border-right", "1px solid #006699"}, {"border-bottom", "1px solid #006699"},
                            {"border-top", "1px solid #ccffff"}, {"background", "#99cccc"}});
    Regle(s, "SMoydroit", {{"font-family", PoliceSMoy}, {"border-left", "1px solid #ccffff"},
                           {"border-right", "0px solid #006699"}, {"border-bottom", "1px solid #006699"},
                           {"border-top", "1px solid #ccffff"}, {"background", "#99cccc"}});
    Regle(s, "Date", {{"font-family", "Arial"}, {"font-size", "10px"}, {"color", "#0066cc"},
                      {"background-color", "#ffffcc"}, {"text-align", "center"}, {"border-left", "1px solid silver"},
                      {"border-top", "1px solid black"}});
    Regle(s, "Coeff", {{"font-family", "Arial"}, {"font-size", "10px"}, {"padding-right", "2px"}, {"color", "gray"},
                       {"background-color", "#ffffff"}, {"text-align", "right"}, {"border-left", "1px solid silver"}});
    Regle(s, "Notes", {{"font-family", "Arial"}, {"font-size", "12px"}, {"padding-left", "2px"}, {"color", "black"},
                       {"background-color", "#ffffff"}, {"text-align", "right"}, {"border-left", "1px solid silver"},
                       {"font-weight", "bold"}});
    Regle(s, "PasDeNotes", {{"font-family", "Verdana,Arial"}, {"font-size", "14px"}, {"font-weight", "bold"},
                            {"color", "white"}, {"text-align", "center"}});
    Regle(s, "fincolonne", {{"border-left", "1px solid black"}});
    Regle(s, "fintableau", {{"border-top", "1px solid black"}});
    Regle(s, "orient", {{"font-family", "arial"}, {"font-size", "12px"}, {"font-weight", "bold"},
                        {"background", "#ffffff"}});
    Regle(s, "apptitre", {{"font-family", "arial"}, {"font-size", "12px"}, {"font-weight", "bold"},
                          {"text-align", "left"}, {"background", "#ffffff"}});
    Regle(s, "apptexte", {{"font-family", "arial"}, {"font-size", "12px"}, {"text-align", "left"},
                          {"background", "#ffffff"}});
    Regle(s, "absenceretard", {{"font-family", "arial"}, {"font-size", "10px"}, {"text-align", "left"},
                               {"background", "#ffffff"}});
    Regle(s, "LegendeCoeff", {{"font-family", "Arial"}, {"font-size", "10px"}, {"padding-left", "2px"},
                              {"color", "gray"}, {"background-color", "#ffffff"}, {"text-align", "left"}});
}

// Kept apart because the class is used by the appreciation table, which ComposerReleve adds on the
// parent side and not on the teacher side.
void FeuilleDeStyleReleveParent(TStyleHTML &s)
{
    Regle(s, "titreenteteemail", {{"font-family", PoliceSMoy}, {"font-size", "10px"}, {"font-weight", "normal"},
                                  {"color", "black"}, {"vertical-align", "top"}, {"text-align", "left"},
                                  {"background-color", "white"}});
}

// ---------------------------------------------------------------- tables

Html TexteOuEspace(const std::string &texte) { return texte.empty() ? Html("&nbsp;") : TexteHtml(texte); }

// A name of the base as the page shows it (signed for the session).
Html Nominatif(const std::string &texte, uint32_t session)
{
    return texte.empty() ? Html("&nbsp;") : DonneeNominativeHtml(texte, session);
}

// Draws the table in two passes: the first collects the texts and the widest of them, since the
// total width is needed to open the table, and the second writes the lines in the order of
// etat.Ordre. Each line of marks takes several table rows, with the cells on the left spanning
// them and one cell per row in each mark column.
Html TableauReleve(const EtatReleve &etat, const TStyleHTML &style, uint32_t session)
{
    constexpr bool avecCoefficient = true;
    const uint32_t nbMoyennes = NombreMoyennesReleve;
    // Two rows for dates and marks, plus one for the coefficients. As avecCoefficient is true
    // here, the height is 3, whether or not the scales differ.
    const uint32_t hauteur = 2 + ((avecCoefficient || etat.AvecBaremesDifferents) ? 1 : 0);
    const uint32_t colonnes = etat.NombreColonnesNotes;

    size_t plusLongueMatiere = 0, plusLongueSousMatiere = 0;
    // Indexed by the position in etat.Lignes, not by display rank. A line that etat.Ordre leaves
    // out keeps empty texts and has no effect on the widths.
    std::vector<std::string> matieres(etat.Lignes.size()), professeurs(etat.Lignes.size()),
        sousMatieres(etat.Lignes.size());
    for (uint32_t i : etat.Ordre) {
        const LigneReleve &l = etat.Lignes[i];
        matieres[i] = MatiereLigneReleve(l);
        professeurs[i] = ProfesseurLigneReleve(l);
        sousMatieres[i] = SousMatiereLigneReleve(l);
        // Subject and teacher are stacked in one cell, so the longer of the two sets the width of
        // that column.
        plusLongueMatiere = std::max({plusLongueMatiere, matieres[i].size(), professeurs[i].size()});
        plusLongueSousMatiere = std::max(plusLongueSousMatiere, sousMatieres[i].size());
    }
    // An estimate from the string length: a longest name of 20 characters gives 8 * 20 = 160
    // pixels.
    const uint32_t largeurMatiere = static_cast<uint32_t>(PixelsParCaractere * plusLongueMatiere);
    const uint32_t largeurSousMatiere = static_cast<uint32_t>(PixelsParCaractere * plusLongueSousMatiere);
    const auto classe = [&style](VueHtml nom) { return style.NomClasse(nom); };

    TBulletinHTML t;
    // The total must count the same columns as the headings below. With 160 for the subjects, 80
    // for the sub-subjects, 3 averages and 4 mark columns, it is 160 + 80 + 50 * 7 = 590.
    t.DebuterTableau(std::to_string(largeurMatiere + largeurSousMatiere + LargeurColonneNote * (nbMoyennes + colonnes)),
                     "", "", 0, true, classe("fincolonne"), "&nbsp;");
    t.MarquerColonneEntete(ColonneMatiere);
    const std::string cinquante = std::to_string(LargeurColonneNote);
    t.AjouterCellule("&nbsp;", "10", classe("regr"), true, "", 1);
    t.AjouterCellule(TexteHtml(Traduire("KelHttpComposeBulletinMatieres")), std::to_string(largeurMatiere),
                     classe("SMoy"), true, "", 1);
    // The sub-subject column is optional. The same flag decides its heading here, its cell in each
    // line and its share of colonnesCouvertes; if one of the three differed, the marks would shift
    // by a column.
    if (etat.AvecSousMatieres)
        t.AjouterCellule("&nbsp;", std::to_string(largeurSousMatiere), classe("SMoygauche"), true, "", 1);
    t.AjouterCellule(TexteHtml(Traduire("KelHttpComposeReleveMoyenne")), cinquante, classe("SMoy"), true, "", 1);
    t.AjouterCellule(TexteHtml(Traduire("KelHttpComposeReleveMoyenneInferieure")), cinquante, classe("SMoy"), true,
                     "", 1);
    t.AjouterCellule(TexteHtml(Traduire("KelHttpComposeReleveMoyenneSuperieure")), cinquante, classe("SMoy"), true,
                     "", 1);
    // The first mark heading has a left border to set it off from the averages; the others have
    // none.
    for (uint32_t i = 1; i <= colonnes; ++i)
        t.AjouterCellule("&nbsp;", cinquante, classe(i == 1 ? VueHtml("SMoydroit") : VueHtml("Sup")), true, "", 1);

    // The cells of the first line's columns that a span covers in the next lines.
    const uint32_t colonnesCouvertes = 2 + (etat.AvecSousMatieres ? 1 : 0) + nbMoyennes;
    // Starts each further row of a line with placeholders for the band, the subject, the
    // sub-subject if shown and the averages, so that the next cell added falls in the first mark
    // column. With sub-subjects and 3 averages, that makes 2 + 1 + 3 = 6 placeholders.
    const auto cellulesCouvertes = [&] {
        for (uint32_t c = 0; c < colonnesCouvertes; ++c)
            t.AjouterCelluleSimple("&nbsp;", 1, "");
    };

    for (size_t k = 0; k < etat.Ordre.size(); ++k) {
        const uint32_t i = etat.Ordre[k];
        const LigneReleve &l = etat.Lignes[i];
        // Compares the displayed texts, so the same subject with another teacher starts a new
        // cell.
        const auto memePaire = [&](uint32_t a, uint32_t b) {
            return matieres[a] == matieres[b] && professeurs[a] == professeurs[b];
        };
        // Number of consecutive lines sharing the subject cell, counted from the first of the run.
        // For the pairs A, A, A, B, the first line gets 3, the next two keep 1 because their
        // predecessor is the same pair, and B gets 1.
        uint32_t etendue = 1;
        if (k == 0 || !memePaire(etat.Ordre[k - 1], i))
            while (k + etendue < etat.Ordre.size() && memePaire(etat.Ordre[k + etendue], i))
                ++etendue;

        // Writes a title row above the first line of a group. The last test compares two
        // positions: 5 against a parent at 4 gives 1 and the title is written, 6 against 4 gives 2
        // and it is not. The title row must be complete before the line's own first cell is added.
        if (l.PositionSurMatiere > 0 && l.RangDansRegroupement == 1 && l.PositionSynthese - l.PositionParent <= 1) {
            t.AjouterCelluleSimple("&nbsp;", 1, classe("dregr"));
            t.AjouterCelluleSimple(TexteHtml(SurMatiereLigneReleve(l)) + "&nbsp;", 1, classe("tregr"));
            t.AjouterCelluleFinDeLigne("&nbsp;", classe("tregr"));
            t.NouvelleLigne(false);
        }

        // The band on the left takes the colour of the group's title for the whole height of the
        // line, which ties the grouped lines together visually; a line outside any group gets the
        // plain class.
        t.AjouterCelluleSimple("&nbsp;", hauteur, classe(l.PositionSurMatiere > 0 ? VueHtml("dregr") : VueHtml("regr")));
        // The two texts go into one cell, which TerminerTexte closes and to which it gives its row
        // span. For a run of 3 lines of 3 rows, the first one asks for 9 rows.
        t.AjouterTexte(Nominatif(matieres[i], session), classe("mat"));
        t.AjouterTexte(Nominatif(professeurs[i], session), classe("prof"));
        t.TerminerTexte(hauteur * etendue, classe("matprof"));
        if (etat.AvecSousMatieres)
            t.AjouterCelluleSimple(sousMatieres[i].empty()
                                       ? Html("&nbsp;")
                                       : "&nbsp;" + DonneeNominativeHtml(sousMatieres[i], session) + "&nbsp;",
                                   hauteur, classe("smatrel"));
        // The averages hold the first columns of a line: the pupil's in column 1, then the lowest
        // and the highest in the last two, in the order of the headings. With 3 averages these are
        // columns 1, 2 and 3.
        t.AjouterCelluleSimple(TexteOuEspace(NoteColonneReleve(l, 1)), hauteur, classe("notmateleve"));
        t.AjouterCelluleSimple(TexteOuEspace(NoteColonneReleve(l, nbMoyennes - 1)), hauteur, classe("notmat"));
        t.AjouterCelluleSimple(TexteOuEspace(NoteColonneReleve(l, nbMoyennes)), hauteur, classe("notmat"));
        // First row of the marks: the dates. Mark columns are numbered after the averages, so with
        // 3 averages the first mark is column 4. A date is left blank when its mark has no text to
        // show, so it never stands above an empty cell.
        for (uint32_t c = 1; c <= colonnes; ++c) {
            const uint32_t n = nbMoyennes + c;
            t.AjouterCelluleSimple(NoteColonneReleve(l, n).empty() ? Html("&nbsp;") : TexteHtml(DateColonneReleve(l, n)),
                                   1, classe("Date"));
        }
        // Middle row: the coefficients. Its presence must follow the value of hauteur, since the
        // spanning cells on the left have already reserved that number of rows.
        if (hauteur > 2) {
            cellulesCouvertes();
            for (uint32_t c = 1; c <= colonnes; ++c) {
                const uint32_t n = nbMoyennes + c;
                // Null when the line has no mark in this column; the coefficient is then an empty
                // text and the cell a no-break space. A coefficient is also left out when the mark
                // itself displays as empty.
                const NoteReleve *note = NoteLigneReleve(l, n);
                const std::string coefficient = note != nullptr ? CoefficientNoteReleve(*note, avecCoefficient) : "";
                t.AjouterCelluleSimple(coefficient.empty() || NoteColonneReleve(l, n).empty() ? Html("&nbsp;")
                                                                                              : TexteHtml(coefficient),
                                       1, classe("Coeff"));
            }
        }
        // Last row of the line: the marks themselves, under their dates and coefficients.
        cellulesCouvertes();
        for (uint32_t c = 1; c <= colonnes; ++c)
            t.AjouterCelluleSimple(TexteOuEspace(NoteColonneReleve(l, nbMoyennes + c)), 1, classe("Notes"));
    }
    t.AjouterLigneFinDeTableau();
    t.TerminerTableau();
    return t.TexteHTML();
}

// Parent-side view of the appreciation. An empty text gives no table at all rather than a title
// with nothing beside it. Class names go through the same style object as the sheet, so
// FeuilleDeStyleReleveParent must have been run on it.
Html TableauAppreciationReleve(const std::string &appreciation, const TStyleHTML &style, uint32_t session)
{
    if (appreciation.empty())
        return Html();
    Html texte = "<TABLE class=\"" + style.NomClasse("titreenteteemail") +
                 "\" cellspacing=\"0\" cellpadding=\"5\" WIDTH=\"100%\" HEIGHT=\"1\" align=\"center\">\r\n";
    texte += "  <TR>\r\n";
    texte += "<TD class=\"" + style.NomClasse("apptitre") + "\" WIDTH=\"50\"> " +
             TexteHtml(Traduire("KelPrRelAppreciation")) + "</TD>\r\n";
    texte += "<TD class=\"" + style.NomClasse("apptexte") + "\">" + DonneeNominativeHtml(appreciation, session) +
             "</TD>\r\n";
    texte += "  </TR>\r\n</TABLE>";
    return texte;
}

// The pupil's general appreciation of the class and period; positions kept.
std::string AppreciationGenerale(uint32_t eleve, uint32_t classe, uint32_t periode)
{
    // Both guards are set before anything moves, because the search below works on the current
    // pupil and changes the current records; their destructors put the positions back on every
    // return path.
    GardePositionLigne eleves(FichierEleve);
    TableAppreciation::GardePosition appreciations;
    TableIndexee table = TableDeLigne(FichierEleve);
    // The order of the tests matters: the table must exist before it is moved, and the pupil must
    // be the current record before his appreciation is searched. A failure at any step gives an
    // empty text, the same result as having no appreciation.
    if (table == nullptr || !AllerAEnregistrement(table, eleve).Reussi ||
        !ChercherAppreciationGeneraleEleveCourant(classe, periode))
        return std::string();
    return AppreciationTexte(false);
}

// The answer when the period has no mark column. The two audiences see it inside different frames,
// so each message carries its own script: the teacher's hides the menus of the tab, the parent's
// frees the period selector.
TResultatPage PageSansNotes(bool pourProfesseur)
{
    const Html texte = HtmlTraduit(Traduire("KelHttpComposeRelevePasDeNotesPourPeriodeSelectionne"));
    if (pourProfesseur)
        return TResultatPage::Page(ComposerPageMessage(0, texte, CouleurFondPage(PageVarlixReleve), "",
                                                       "top.ongletvarlix.MasquerMenus ()"));
    // The frame's period selector, disabled while the page loads, is given back.
    return TResultatPage::Page(ComposerPageMessage(
        0, texte, CouleurFondPage(PageReleve),
        "var LPeriode = parent.document.getElementById('Periode'); if (LPeriode) LPeriode.disabled = false;", ""));
}

} // namespace

// Translates the code sent by the browser into the kind of period the calculation expects. On an
// unknown code genre is left untouched, and since 0 is itself a valid kind, callers must test the
// returned value.
bool GenrePeriodeDeCode(uint32_t code, uint8_t &genre)
{
    switch (code) {
    case CodePeriodeSysteme:
        genre = 2;
        return true;
    case CodeAnneeContinue:
        genre = GenrePeriodeAnneeContinue;
        return true;
    case CodeTousLesDevoirs:
        genre = 0;
        return true;
    case CodeAutrePeriode:
        genre = 4;
        return true;
    default:
        return false;
    }
}

// Lists what can be chosen for a class: all marks, then the periods of its system, then the
// out-of-cycle ones. Number 0 can occur twice, for all marks and for the year of trimesters or
// semesters, so a period is identified by number and code together. The last field is the period
// used for the calculation, which may differ from the number.
std::vector<PeriodeReleve> ListePeriodesReleve(uint32_t classe)
{
    std::vector<PeriodeReleve> liste;
    liste.push_back({NumeroAnnee, CodeTousLesDevoirs, Traduire("EcnPeriodeTousLesDevoirs"), 0});
    // Class 0 stands for a pupil with no class: the system is not looked up, and 0 is used in its
    // place.
    switch (classe != 0 ? SystemePeriodesClasse(classe) : 0) {
    case PeriodeTrimestre:
        liste.push_back({NumeroAnnee, CodePeriodeSysteme, Traduire("EcnPeriodeAnnee3Trimestres"), 0});
        for (size_t i = 0; i < std::size(NumerosTrimestres); ++i)
            liste.push_back({NumerosTrimestres[i], CodePeriodeSysteme, Traduire(ClesTrimestres[i]), NumerosTrimestres[i]});
        break;
    case PeriodeSemestre:
        liste.push_back({NumeroAnnee, CodePeriodeSysteme, Traduire("EcnPeriodeAnnee2Semestres"), 0});
        for (size_t i = 0; i < std::size(NumerosSemestres); ++i)
            liste.push_back({NumerosSemestres[i], CodePeriodeSysteme, Traduire(ClesSemestres[i]), NumerosSemestres[i]});
        break;
    case PeriodeAnnee:
        liste.push_back({NumeroAnneeContinue, CodeAnneeContinue, Traduire("EcnPeriodeAnneeContinue"),
                         NumeroAnneeContinue});
        break;
    default:
        break;
    }
    // Without a period table the list is still usable: it holds the entries built so far.
    if (!TablePeriode::Existe())
        return liste;
    // The out-of-cycle periods come first in that index.
    uint32_t numero = PremierNumeroAutrePeriode;
    TablePeriode::ParcourirIndex(TablePeriode::IndexHorsCycleDecroissant, [&] {
        const EnregistrementPeriode &p = TablePeriode::Courant();
        // Returning true ends the walk: in this index, the first period of the cycle means that no
        // out-of-cycle one follows.
        if (p.HorsCycle == 0)
            return true;
        // The number sent to the browser is a running rank, while the last field keeps the record
        // number. If the first such record is 57, it is listed under PremierNumeroAutrePeriode and
        // calculated as period 57. The rank comes from the walk, so the frame and the detail must
        // list in the same order.
        liste.push_back({numero++, CodeAutrePeriode,
                         PrefixeAutrePeriode + LireChaineCourte(p.Libelle, sizeof p.Libelle - 1),
                         TablePeriode::Numero()});
        return false;
    });
    return liste;
}

// Builds the outer page with its period selector; no marks are computed here. The title and the
// periods travel as one separated string, encrypted for the session and passed to the page's
// initialisation script together with the session key.
TResultatPage ComposerReleveCadre(const TContextePage &contexte)
{
    std::string titre;
    // The context carries an identifier, whereas the tables work with a record number. An
    // identifier of 0 is not looked up, and a number of 0 means not found. TitrePageEleve below
    // takes the identifier.
    const uint32_t eleve = contexte.Eleve() != 0 ? NumeroEleveParIdentifiant(contexte.Eleve()) : 0;
    if (eleve == 0 || !TitrePageEleve(PrefixeTitreReleve, contexte.Eleve(), false, titre))
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve introuvable");
    TChaineDonneesPage donnees({SeparateurListe, SeparateurEnregistrement});
    donnees.Champ(titre, SeparateurListe);
    for (const PeriodeReleve &p : ListePeriodesReleve(ClasseDeLAnnee(eleve))) {
        // Each period gives two fields, the reference and then the label. The second trimester,
        // for instance, goes out as 2, the star and the value of CodePeriodeSysteme, which is the
        // form ComposerReleveDetail reads back.
        donnees.Champ(std::to_string(p.Numero) + SeparateurNumeroCode + std::to_string(p.Code), SeparateurEnregistrement);
        donnees.Champ(p.Libelle, SeparateurEnregistrement);
    }
    TSquelettePage squelette;
    squelette.Titre = TitreEspacePage(contexte, Traduire("EcnprincipalserveurhttpRelevesDeNotes"));
    squelette.ClasseCorps = Html("Body PageReleve");
    squelette.Initialisation = AppelScript("Releve_Initialisation", {CleSessionPourPage(contexte.Session),
                                                                     CrypterPourSession(donnees.Texte(), contexte.Session)});
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

// Answers the choice made in the frame. The period is not used as received: it must match an entry
// of the list rebuilt for the pupil's class, and the entry found supplies the period to calculate.
TResultatPage ComposerReleveDetail(const TContextePage &contexte)
{
    std::string texte = contexte.Donnees;
    // Read in the order the frame wrote them, the number up to the star and then the code up to
    // the list separator, from a local copy of the request data.
    int32_t numero = 0, code = 0;
    if (texte.empty() || !ExtraireEntierPositif(texte, SeparateurNumeroCode, numero) ||
        !ExtraireEntierPositif(texte, SeparateurListe, code))
        return TResultatPage::ErreurDonnees("p\xE9riode illisible");
    const uint32_t eleve = contexte.Eleve() != 0 ? NumeroEleveParIdentifiant(contexte.Eleve()) : 0;
    if (eleve == 0)
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve introuvable");
    const uint32_t classe = ClasseDeLAnnee(eleve);
    // The list is a temporary that lives as long as the loop, so the entry can be passed by
    // reference to ComposerReleve, whose page is returned by value.
    for (const PeriodeReleve &p : ListePeriodesReleve(classe))
        if (p.Numero == static_cast<uint32_t>(numero) && p.Code == static_cast<uint32_t>(code))
            return ComposerReleve(contexte, false, 0, classe, eleve, p);
    return TResultatPage::ErreurDonnees("p\xE9riode non offerte : " + std::to_string(numero) + "*" +
                                        std::to_string(code));
}

// Computes the marks under a temporary period context. A class whose system lies outside the
// trimester to year range, or a class of 0, uses the current system instead.
EtatReleve CalculerRelevePeriode(uint32_t classe, uint32_t eleve, uint32_t periode, uint8_t genre)
{
    const uint8_t systeme = classe != 0 ? SystemePeriodesClasse(classe) : 0;
    // The report card's period context: the period of the cycle whose
    // assessments the other system's periods lend is the one asked, for the
    // marks listed and the class's extremes as for the pupil's average.
    GardePeriodeBulletin contexte(systeme >= PeriodeTrimestre && systeme <= PeriodeAnnee ? systeme
                                                                                         : SystemePeriodesCourant,
                                  TPeriodeBulletin{periode, genre, 0});
    // No period is passed here: CalculerReleve depends on the guard above, which must stay a named
    // variable so that it lasts until the result is built.
    return CalculerReleve(classe, eleve);
}

std::string FeuilleAppreciationReleve(uint32_t eleve) { return "releve:" + std::to_string(eleve); }
// The dot keeps the two numbers apart: class 1 with period 23 gives 1.23, class 12 with period 3
// gives 12.3.
std::string CleAppreciationReleve(uint32_t classe, uint32_t periode)
{
    return std::to_string(classe) + "." + std::to_string(periode);
}

// Turns the stored text into the form shown, converting the separators first and the line ends
// last. ComposerReleve uses the result both for the page and for the remembered value, so the two
// are identical.
std::string AppreciationReleveAffichee(std::string_view stockee)
{
    return LignesCRLF(TexteAffiche(stockee, SeparateursAppreciationReleve));
}

// Common end of both paths: checks the code, computes, then assembles style sheet, data and body.
// The professeur argument matters on the teacher side alone; the parent path passes 0.
TResultatPage ComposerReleve(const TContextePage &contexte, bool pourProfesseur, uint32_t professeur, uint32_t classe,
                             uint32_t eleve, const PeriodeReleve &periode)
{
    GardeCalculsMemorises calculs;
    uint8_t genre = 0;
    if (!GenrePeriodeDeCode(periode.Code, genre))
        return TResultatPage::ErreurDonnees("code de p\xE9riode inconnu");
    const EtatReleve etat = CalculerRelevePeriode(classe, eleve, periode.Periode, genre);
    // Leaves before the sheet and the appreciation are prepared: with no mark column, the page is
    // just a message, even if an appreciation has been written.
    if (etat.NombreColonnesNotes == 0)
        return PageSansNotes(pourProfesseur);

    // One style object serves the sheet and the tables, since the class names in the body must be
    // those it writes in the sheet.
    TStyleHTML style(true, true);
    FeuilleDeStyleReleve(style);
    if (!pourProfesseur)
        FeuilleDeStyleReleveParent(style);
    const std::string appreciation = AppreciationGenerale(eleve, classe, periode.Periode);

    TSquelettePage squelette;
    squelette.Titre = TitreEspacePage(contexte, Traduire(pourProfesseur ? "EcnprincipalserveurhttpVarlixRelevesDeNotes"
                                                                        : "EcnprincipalserveurhttpRelevesDeNotes"));
    squelette.Entete = " <style type=\"text/css\">\r\n" + style.TexteFeuilleDeStyle() + "\r\n </style>";
    TChaineDonneesPage donnees({SeparateurListe});
    if (pourProfesseur) {
        squelette.ClasseCorps = Html("BodyBordureSansHaut PageReleve");
        squelette.Clic = Script("parent.parent.ongletvarlix.MasquerMenus ()");
        // The appreciation is his to write as principal teacher of the
        // class with right 31, in a period open for the class.
        const bool droit = ProfesseurPrincipalClasse(professeur, classe) &&
                           AutorisationProfesseurDroit31(professeur, BlocDroitsB);
        // Period 0, which covers the year and all marks, counts as closed without a lookup, so the
        // page reports the appreciation as closed there.
        const bool close = periode.Periode == 0 || ClotureRelationPeriodeClasse(periode.Periode, classe) != 0;
        // As its text area shows it: posted back unchanged, nothing is written.
        const std::string affichee = AppreciationReleveAffichee(appreciation);
        // The fields are read by position: pupil, class, period and text here, then the right and
        // the closed flag added below. Their order is part of the contract with the page's script.
        donnees.Champ(eleve).Champ(classe).Champ(periode.Periode).Champ(affichee);
        ReferencesAffichees references;
        NoterReference(references, FichierProfesseur, professeur);
        NoterReference(references, FichierEleve, eleve);
        NoterReference(references, FichierClasse, classe);
        NoterReference(references, FichierPeriode, periode.Periode);
        // Remembers the text under the pupil's sheet and the class and period key, along with the
        // records the page refers to. A handler for the posted text must build both keys with the
        // same two functions to find it.
        MemoireValeursAffichees().Completer(contexte.Session, FeuilleAppreciationReleve(eleve),
                                            {{CleAppreciationReleve(classe, periode.Periode), affichee}},
                                            references);
        donnees.ChampBooleen(droit).ChampBooleen(close);
    } else {
        squelette.ClasseCorps = Html("BodyDetail PageReleve");
    }
    // On the parent side the data string has no fields, as everything shown there is already in
    // the body.
    squelette.Initialisation = AppelDetailInitialisation(contexte, "Releve", donnees);
    squelette.Corps = TableauReleve(etat, style, contexte.Session) + "\r\n";
    if (!pourProfesseur)
        squelette.Corps += TableauAppreciationReleve(appreciation, style, contexte.Session) + "\r\n";
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}
