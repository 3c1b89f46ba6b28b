/*
 * Builds the report card page of a pupil, for parents and for the Varlix pages, together with the
 * parents' frame that offers the periods. A request comes down to a pupil, a class and a period
 * selector; the selector is resolved to a period, which is installed in the global period
 * variables before the card's state is prepared. That state is then only read: one class lays out
 * the main table and puts the lower tables, laid out by a second class, in its last row. The style
 * sheet is filled beforehand, and the cells take their class names from the same style object.
 * Parents pass through a publication check that the other requests skip.
 */
#include "pages/KelHttpComposeBulletin.h"

#include "base/KelClasse.h"
#include "base/KelParametre.h"
#include "base/KelPeriode.h"
#include "base/KelRelationClasseEleve.h"
#include "base/ToutesTables.h"
#include "foundation/Horloge.h"
#include "foundation/TexteDate.h"
#include "foundation/Traduc.h"
#include "http/kit/EncodeursPage.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/kit/VCLBulletinHTML.h"
#include "pages/KelHttpComposeVarlixMenus.h"
#include "pages/KelHttpSiteParent.h"
#include "tables/KelAppreciation.h"
#include "tables/KelEleve.h"

#include <cmath>
#include <span>

namespace {

// The standard periods of each system: selector -> period code and
// publication slot.
struct PeriodeStandard {
    // Emplacement counts from 1, so the class record's publication arrays are read at Emplacement
    // - 1.
    uint32_t Periode, Emplacement;
};
// The index in each array is the selector sent by the page, so reordering an array changes what a
// selector means. In a semester class, selector 0 gives PeriodeSemestre1 and slot 2, hence
// PublicationBulletins[1].
constexpr PeriodeStandard PeriodesTrimestres[] = {{PeriodeTrimestre1, 1}, {PeriodeTrimestre2, 2}, {PeriodeTrimestre3, 3}};
constexpr PeriodeStandard PeriodesSemestres[] = {{PeriodeSemestre1, 2}, {PeriodeSemestre2, 3}};
constexpr PeriodeStandard PeriodesAnnee[] = {{PeriodeAnneeBulletin, 3}};
// The captions run parallel to the period arrays above and are read with the same selector; both
// must keep the same length and order.
constexpr const char *LibellesTrimestres[] = {"KelConstTrimestre1", "KelConstTrimestre2", "KelConstTrimestre3"};
constexpr const char *LibellesSemestres[] = {"KelConstSemestre1", "KelConstSemestre2"};

// These kinds go into GenrePeriodeCourante. The first also tells GardePeriodeBulletin that the
// period belongs to the class's system, so that the choice of assessments has to follow it.
constexpr uint8_t GenrePeriodeSysteme = 2, GenrePeriodeLibre = 4;
// The column of the subjects (after the band of the groups): it heads its rows.
constexpr uint32_t ColonneMatiere = 2;

// The span refers to the constant arrays above, so it stays valid after the call. An unknown
// system gives an empty span, which leaves only the free periods to choose from.
std::span<const PeriodeStandard> PeriodesDuSysteme(uint8_t systeme)
{
    switch (systeme) {
    case PeriodeTrimestre:
        return PeriodesTrimestres;
    case PeriodeSemestre:
        return PeriodesSemestres;
    case PeriodeAnnee:
        return PeriodesAnnee;
    default:
        return {};
    }
}

// The free periods in the order of the period table's third index, up to
// the first period of a cycle.
std::vector<uint32_t> PeriodesLibres()
{
    // A free period has no selector of its own: its position in this vector serves instead. The
    // list offered to the page and the resolution of a selector both call this function, so that
    // they number the periods alike.
    std::vector<uint32_t> periodes;
    if (!TablePeriode::Existe())
        return periodes;
    TablePeriode::GardePosition garde;
    TablePeriode::ParcourirIndex(TablePeriode::IndexHorsCycleDecroissant, [&] {
        // Returning true ends the walk. This relies on the index placing the free periods ahead of
        // those of a cycle.
        if (TablePeriode::Courant().HorsCycle == 0)
            return true;
        periodes.push_back(TablePeriode::Numero());
        return false;
    });
    return periodes;
}

// The answer of a parent's request the report card cannot answer: the
// message, and the period selector of the frame page usable again.
TResultatPage MessageBulletin(const TContextePage &contexte, std::string_view message)
{
    // The script reaches into the parent document to enable the selector again, and does nothing
    // when that document has no element named Periode.
    return TResultatPage::Page(ComposerPageMessage(
        contexte.Session, TexteHtml(message), CouleurFondPage(PageBulletin),
        "var LPeriode = parent.document.getElementById ('Periode'); if (LPeriode) LPeriode.disabled = false", ""));
}

// ---------------------------------------------------------------- the table

// A person's name or a subject caption, signed for the session; nothing
// for an empty one.
Html Nom(std::string_view nom, uint32_t session) { return nom.empty() ? Html() : DonneeNominativeHtml(nom, session); }

// The trailing space gives the cell some content even when the text is empty.
Html Texte(std::string_view texte) { return TexteHtml(texte) + "&nbsp;"; }

// The number of previous periods shown for a period code.
uint32_t NombrePeriodesPrecedentes(uint32_t periode)
{
    // Gives 1 for the second term or semester, 2 for the third term and 0 for the rest, free
    // periods and the whole year included. At 0 the evolution, annual and previous columns do not
    // exist at all, neither in the header nor in the rows.
    return periode == PeriodeTrimestre2 || periode == PeriodeSemestre2 ? 1 : periode == PeriodeTrimestre3 ? 2 : 0;
}
bool EstFinDeCycle(uint32_t periode) { return periode == PeriodeTrimestre3 || periode == PeriodeSemestre2; }
// The periods that show the family's wishes of the first step and the
// council's opinion, and those of the second step and the decision.
bool PeriodePremiereEtape(uint32_t p) { return p == PeriodeTrimestre2 || p == PeriodeSemestre2; }
// The semesters have no second step here: their last period, the second semester, counts as the
// first step.
bool PeriodeSecondeEtape(uint32_t p) { return p == PeriodeTrimestre3; }

// Lays out the main table by feeding cells to a single builder in column order. The header
// declares the columns, some of them hidden, and a subject row adds a cell for each declared
// column, even one that is hidden or covered by a span. Nothing here closes a subject row
// explicitly, so a column added, removed or moved in Entete must be changed likewise in Ligne,
// LigneSurMatiere and MoyennesGenerales.
class TableauBulletin {
public:
    // Only references are kept, so the state and the style must outlive the object. The number of
    // previous periods is fixed once here, so that header and rows agree on the columns.
    TableauBulletin(const TEtatBulletin &etat, const TStyleHTML &style, uint32_t session)
        : etat_(etat), style_(style), session_(session), n_(NombrePeriodesPrecedentes(etat.Periode))
    {
    }

    Html Composer()
    {
        // The order of the calls is the order of the rows from top to bottom. The builder keeps
        // what it is given, so an instance serves for one table.
        t_.DebuterTableau("600", "", "", 3, true, Classe("fincolonne"), "&nbsp;");
        t_.MarquerColonneEntete(ColonneMatiere);
        Entete();
        for (const TLigneBulletin &ligne : etat_.Lignes)
            Ligne(ligne);
        MoyennesGenerales();
        // Read after the header has declared the columns. The first column, the band, gets its own
        // cell in the last rows and the span takes the rest: with 9 visible columns it is 8.
        const uint32_t etendue = t_.NombreColonnesVisibles() - 1;
        t_.AjouterCelluleSimple("&nbsp;", 0, Classe("separation"));
        t_.AjouterCelluleEtendue("&nbsp;", 0, etendue, "", Classe("separation"), true);
        t_.NouvelleLigne(true);
        // The lower tables are composed by an object with its own builder, so this unfinished
        // table is not disturbed; the result goes in as the content of one cell.
        const Html bas = ComposerTableauxBasBulletin(etat_, style_);
        t_.AjouterCelluleSimple("&nbsp;", 0, Classe("separation"));
        t_.AjouterCelluleEtendue(bas, 0, etendue, "", Classe("contourblanc"), false);
        t_.TerminerTableau();
        return t_.TexteHTML();
    }

private:
    Html Classe(VueHtml nom) const { return style_.NomClasse(nom); }
    bool Option(OptionBulletin o) const { return etat_.Option(o); }

    // An option that is off hides its column instead of leaving it out, so the rows can add their
    // cells without testing the options again.
    void Entete()
    {
        const bool classe = Option(OptionBulletinMoyenneClasse), extremes = Option(OptionBulletinMoyennesExtremes);
        t_.AjouterCellule("&nbsp;", "10", Classe("regr"), true, Classe("regr"), 1);
        t_.AjouterCellule(TexteHtml(Traduire("KelHttpComposeBulletinMatieres")), "150", Classe("titre"), true, Classe("matprof"), 1);
        // These four columns share width and classes. Their order is the one in which Ligne adds
        // the hours, the coefficient, the number of marks and the rank.
        const struct {
            std::string Titre;
            OptionBulletin Option;
        } colonnes[] = {{Traduire("KelHttpComposeBulletinVolumeHoraire"), OptionBulletinVolumeHoraire},
                        {Traduire("KelHttpComposeBulletinCoefficient"), OptionBulletinCoefficient},
                        {Traduire("KelHttpComposeBulletinNombreNotes"), OptionBulletinNombreNotes},
                        {Traduire("KelHttpComposeBulletinRang"), OptionBulletinRang}};
        for (const auto &c : colonnes)
            t_.AjouterCellule(TexteHtml(c.Titre), "35", Classe("titre"), Option(c.Option), Classe("notmat"), 1);
        // These columns are declared only when an earlier period exists. The three methods that
        // add rows test the same n_, and the tests have to stay identical.
        if (n_ > 0) {
            t_.AjouterCellule(TexteHtml(Traduire("KelHttpComposeBulletinEvolution")), "25", Classe("titre"),
                              Option(OptionBulletinEvolution), Classe("notmat"), 1);
            // The annual average shows only in the last period of the system. In the second term
            // the column is still declared, but hidden.
            t_.AjouterCellule(TexteHtml(Traduire("KelHttpComposeBulletinMoyenneAnnee")), "25", Classe("titre"),
                              Option(OptionBulletinMoyenneAnnuelle) && EstFinDeCycle(etat_.Periode), Classe("notmat"),
                              1);
        }
        // The earliest period comes first: in the third term k = 1 is headed by the first term and
        // k = 2 by the second. In a semester class n_ is at most 1, so one title is enough.
        for (uint32_t k = 1; k <= n_; ++k) {
            const std::string titre = etat_.SystemePeriodes == PeriodeTrimestre
                                          ? (k == 1 ? Traduire("EcnAffBulletinMoyT1") : Traduire("EcnAffBulletinMoyT2"))
                                          : Traduire("EcnAffBulletinMoyS1");
            t_.AjouterCellule(TexteHtml(titre), "35", Classe("titre"), Option(OptionBulletinMoyennesPrecedentes),
                              Classe("notmat"), 1);
        }
        // The averages under one group cell; each switch counts once.
        const uint32_t nombre = 1 + (classe ? 1 : 0) + 2 * (extremes ? 1 : 0);
        // With the class average and the extremes both shown, the group covers 4 columns and is 35
        // + 100 + 35 = 170 wide; with the class average alone, 2 columns and 70; with neither, 1
        // column and 35.
        const uint32_t largeur = 35 * (classe ? 1 : 0) + 100 * (extremes ? 1 : 0) + 35;
        t_.AjouterCelluleGroupe(TexteHtml(Traduire("KelHttpComposeBulletinMoyenne")), std::to_string(largeur), nombre,
                                Classe("titre"));
        t_.AjouterCellule(TexteHtml(Traduire("KelHttpComposeBulletinEleve")), "35", Classe("titre"), true, Classe("notmateleve"), 1);
        t_.AjouterCellule(TexteHtml(Traduire("KelHttpComposeBulletinClasse")), "35", Classe("titre"), classe, Classe("notmat"), 1);
        t_.AjouterCellule("-", "35", Classe("titre"), extremes, Classe("notmat"), 1);
        t_.AjouterCellule("+", "35", Classe("titre"), extremes, Classe("notmat"), 1);
        // All the blocks are declared whatever the report card uses; those past NombreBlocs() or
        // not marked for display are hidden. The index starts at 0 here, whereas Ligne counts the
        // blocks from 1.
        for (uint32_t b = 0; b < NombreBlocsAppreciation; ++b) {
            const ColonneBulletin &colonne = etat_.Bulletin.Colonnes[b];
            const std::string titre = LireChaineCourte(colonne.Titre, sizeof colonne.Titre - 1);
            t_.AjouterCellule(TexteHtml(titre), "150", Classe("titre"), colonne.Affiche != 0 && b < etat_.NombreBlocs(),
                              Classe("app"), 1);
        }
    }

    // A value cell: main row with the column's class ("&nbsp;" alone when
    // the main row shows no values), sub rows with the class given.
    void Valeur(const std::string &texte, uint32_t i, bool valeurs, VueHtml classeSous)
    {
        if (i == 0)
            t_.AjouterCelluleSimple(valeurs ? Texte(texte) : Html("&nbsp;"), 0, "");
        else
            t_.AjouterCelluleSimple(Texte(texte), 0, Classe(classeSous));
    }

    // Fills the subject cell of row i, where 0 is the subject itself and higher values its
    // sub-subjects. AjouterTexte gathers pieces that TerminerTexte turns into one cell, so each
    // path through the method must end with exactly one cell.
    void Matiere(const TLigneBulletin &ligne, uint32_t i, uint32_t nombre)
    {
        const TAffichageServiceBulletin &a = ligne.Affichage;
        if (i > 0) {
            const Html professeur = Nom(etat_.NomProfesseurCellule(ligne, i), session_);
            const Html libelle = Nom(etat_.LibelleSousMatiere(ligne, i), session_);
            // This flag wins over the two tested below: teacher and caption share one line, and
            // the separate pieces are not added.
            if (a.ProfesseurEtLibelle) {
                t_.AjouterCelluleSimple(professeur + " " + libelle, 0, Classe("smatprof"));
                return;
            }
            if (a.LibelleSousMatiere)
                t_.AjouterTexte(libelle, Classe("smat"));
            if (a.ProfesseurSousMatiere)
                t_.AjouterTexte(professeur, Classe("smat"));
            // Closed even when neither piece was added, because the row still needs its cell in
            // the subject column.
            t_.TerminerTexte(0, Classe("smatEtprof"));
            return;
        }
        t_.AjouterTexte(Nom(etat_.LibelleSousMatiere(ligne, 0), session_), Classe("mat"));
        if (Option(OptionBulletinProfesseurs)) {
            std::vector<std::string> noms;
            // Drops empty names and repeats, keeping the order of first appearance: \"A\" for the
            // subject followed by \"B\", \"A\" and an empty name gives \"A,B\". The comparison is
            // made on the plain names, before they are signed.
            auto ajouter = [&](const std::string &nom) {
                if (!nom.empty() && std::find(noms.begin(), noms.end(), nom) == noms.end())
                    noms.push_back(nom);
            };
            // Without a caption for the sub-subjects, the subject's own teacher is named
            // unconditionally. With one, that teacher depends on ProfesseursAffiches, and the
            // teachers of the sub-subjects follow if the service asks for the list. When the
            // sub-subjects are not displayed, nombre is 0 and the loop adds nobody.
            if (!a.LibelleSousMatiere) {
                ajouter(etat_.NomProfesseurCellule(ligne, 0));
            } else if (a.ListeProfesseurs) {
                if (ligne.ProfesseursAffiches)
                    ajouter(etat_.NomProfesseurCellule(ligne, 0));
                for (uint32_t k = 1; k <= nombre; ++k)
                    ajouter(etat_.NomProfesseurCellule(ligne, k));
            } else if (ligne.ProfesseursAffiches) {
                ajouter(etat_.NomProfesseurCellule(ligne, 0));
            }
            Html professeurs;
            for (const std::string &nom : noms) {
                if (!professeurs.empty())
                    professeurs += ",";
                // Each name is signed on its own, so the comma stays outside the signed text.
                professeurs += Nom(nom, session_);
            }
            if (!professeurs.empty())
                t_.AjouterTexte(professeurs, Classe("prof"));
        }
        t_.TerminerTexte(0, "");
    }

    // Adds the row of a subject and then one for each displayed sub-subject, with the group's
    // title row ahead of them where the group begins.
    void Ligne(const TLigneBulletin &ligne)
    {
        const uint32_t nombre = ligne.Affichage.SousMatieres ? ligne.NombreSousMatieres() : 0;
        // The main row may leave its values to the sub rows, but when there are none it has to
        // carry them itself.
        const bool valeurs = ligne.ValeursLignePrincipale() || nombre == 0;
        const bool surMatiere = ligne.SurMatiere != 0;
        // The height in rows of a cell shared by the whole subject: three displayed sub-subjects
        // give nombre = 3 and a span of 4.
        const uint32_t etendue = nombre + 1;
        for (uint32_t i = 0; i <= nombre; ++i) {
            // The group title goes before the first row of the line whose second key is 1. The
            // test on i keeps it from coming back before the sub rows.
            if (surMatiere && ligne.Cle2 == 1 && i == 0)
                LigneSurMatiere(ligne);
            t_.AjouterCelluleSimple("&nbsp;", 0, surMatiere ? Classe("dregr") : Classe("regr"));
            Matiere(ligne, i, nombre);
            Valeur(etat_.TexteVolumeHoraire(ligne, i), i, valeurs, "notsmat");
            Valeur(etat_.TexteCoefficient(ligne, i), i, valeurs, "notsmat");
            Valeur(etat_.TexteNombreNotes(ligne, i), i, valeurs, "notsmat");
            // The rank is shared by the rows of the subject. The cell is nevertheless added on
            // each pass, to keep the cells in step with the declared columns.
            t_.AjouterCelluleSimple(Texte(etat_.TexteRang(ligne, i)), etendue, "");
            if (n_ > 0) {
                // The arrow comes from the subject's own cell whatever the row, hence index 0
                // instead of i. Without sub rows the span is 0, as for an ordinary cell.
                t_.AjouterCelluleSimple(valeurs ? ImageEvolution(ligne.Cellules[0].Evolution) : Html("&nbsp;"),
                                        nombre > 0 ? etendue : 0, "");
                Valeur(etat_.TexteMoyenneAnnuelle(ligne, i), i, valeurs, "notsmat");
                for (uint32_t k = 1; k <= n_; ++k)
                    Valeur(etat_.TexteMoyennePeriodePrecedente(ligne, i, k), i, valeurs, "notsmat");
            }
            Valeur(etat_.TexteMoyenneEleve(ligne, i), i, valeurs, "notsmateleve");
            Valeur(etat_.TexteMoyenneClasse(ligne, i), i, valeurs, "notsmat");
            Valeur(etat_.TexteMoyenneMin(ligne, i), i, valeurs, "notsmat");
            Valeur(etat_.TexteMoyenneMax(ligne, i), i, valeurs, "notsmat");
            // Blocks and texts are counted from 1 for TexteAppreciationCellule, while the Textes
            // array is read from 0.
            for (uint32_t b = 1; b <= NombreBlocsAppreciation; ++b) {
                std::string texte;
                const TCelluleBulletin *c = TEtatBulletin::Cellule(ligne, i);
                // The texts of a block are joined in order without a separator. A line that has no
                // cell for this row gives an empty text, and the cell is added all the same.
                for (uint32_t k = 1; c != nullptr && k <= c->Textes[b - 1].size(); ++k)
                    texte += etat_.TexteAppreciationCellule(ligne, i, b, k);
                // The appreciation of the main row spans the sub rows unless they have their own,
                // or unless there are none. With two sub-subjects and a common appreciation it
                // covers 3 rows.
                if (i == 0)
                    t_.AjouterCelluleSimple(Texte(texte), ligne.AppreciationParSousMatiere() || nombre == 0 ? 0 : etendue,
                                            "");
                else
                    t_.AjouterCelluleSimple(Texte(texte), 0, Classe("Appsmat"));
            }
        }
    }

    // Adds the title row of a group of subjects, with the group's averages when the service shows
    // them. The cells follow the header's order: band, title, hours, coefficient, number of marks,
    // rank, then the averages.
    void LigneSurMatiere(const TLigneBulletin &ligne)
    {
        t_.AjouterCelluleSimple("&nbsp;", 0, Classe("dregr"));
        t_.AjouterCelluleSimple(Texte(etat_.LibelleSurMatiere(ligne)), 0, Classe("tregr"));
        const TCelluleBulletin *c = TEtatBulletin::CelluleSurMatiere(ligne);
        // With no averages to show, or no cell to take them from, one closing cell stands for all
        // the columns after the title.
        if (!ligne.Affichage.SurMatiereMoyennes || c == nullptr) {
            t_.AjouterCelluleFinDeLigne("&nbsp;", Classe("tregr"));
            t_.NouvelleLigne(false);
            return;
        }
        const Html moyregr = Classe("moyregr");
        auto note = [&](ValeurNote v) { t_.AjouterCelluleSimple(Texte(NoteEnTexte(v, false, false)), 0, moyregr); };
        t_.AjouterCelluleSimple("&nbsp;", 0, moyregr);
        t_.AjouterCelluleSimple(Texte(NoteEnTexteDeuxDecimales(c->Coefficient, false)), 0, moyregr);
        // The two counts appear as a fraction, for instance 12/15; a second count of 0 leaves the
        // cell blank, so that no fraction over zero is printed.
        if (c->Compte2 > 0)
            t_.AjouterCelluleSimple(Texte(std::to_string(c->Compte1) + "/" + std::to_string(c->Compte2)), 0, moyregr);
        else
            t_.AjouterCelluleSimple("&nbsp;", 0, "");
        t_.AjouterCelluleSimple("&nbsp;", 0, moyregr);
        if (n_ > 0) {
            t_.AjouterCelluleSimple("&nbsp;", 0, moyregr);
            note(c->Annuelle);
            // Precedentes is read from 0, whereas the texts of the subject rows are asked for with
            // k from 1; both loops go through the n_ previous periods in column order.
            for (uint32_t k = 0; k < n_; ++k)
                note(c->Precedentes[k]);
        }
        // Pupil, class, lowest, highest: the order of the four columns under the group cell of the
        // header.
        for (ValeurNote v : {c->Eleve, c->Classe, c->Min, c->Max})
            note(v);
        // One cell closes the row in place of the appreciation columns, since a group has no
        // appreciation here.
        t_.AjouterCelluleFinDeLigne("&nbsp;", Classe("tmregr"));
        t_.NouvelleLigne(false);
    }

    void MoyennesGenerales()
    {
        // Without general averages a row is still added: the fintableau class has only a top
        // border, which draws the line under the last subject.
        if (!Option(OptionBulletinMoyennesGenerales)) {
            t_.AjouterCelluleSimple("&nbsp;", 0, Classe("regr"));
            t_.AjouterCelluleFinDeLigne("&nbsp;", Classe("fintableau"));
            t_.NouvelleLigne(true);
            return;
        }
        // The caption starts in the subject column and runs over the visible columns among hours,
        // coefficient and number of marks. With two of them visible the span is 2 + 1 = 3; with
        // none it stays 0 and the caption keeps to its own column.
        uint32_t etendue = 0;
        for (OptionBulletin o : {OptionBulletinVolumeHoraire, OptionBulletinCoefficient, OptionBulletinNombreNotes})
            etendue += Option(o) ? 1 : 0;
        if (etendue > 0)
            ++etendue;
        const Html notmoygen = Classe("notmoygen");
        t_.AjouterCelluleSimple("&nbsp;", 0, Classe("regr"));
        t_.AjouterCelluleEtendue("Moyennes g&eacute;n&eacute;rales", 0, etendue, "", Classe("moygen"), false);
        // These cells hold the places of the hours, coefficient and number of marks columns, which
        // are either covered by the caption's span or hidden. Without them the rank would land in
        // the wrong column.
        for (VueHtml absorbee : {VueHtml("&nbsp;1"), VueHtml("&nbsp;2"), VueHtml("&nbsp;3")})
            t_.AjouterCelluleSimple(absorbee, 0, notmoygen);
        t_.AjouterCelluleSimple(TexteHtml(etat_.TexteRangGeneral()), 0, notmoygen);
        if (n_ > 0) {
            t_.AjouterCelluleSimple(ImageEvolution(etat_.EvolutionGenerale), 0, notmoygen);
            t_.AjouterCelluleSimple(TexteHtml(etat_.TexteMoyenneAnnuelleGenerale()), 0, notmoygen);
            for (uint32_t k = 0; k < n_; ++k)
                t_.AjouterCelluleSimple(Texte(NoteEnTexte(etat_.MoyennesGeneralesPrecedentes[k], false, false)), 0,
                                        notmoygen);
        }
        t_.AjouterCelluleSimple(Texte(NoteEnTexte(etat_.MoyenneGenerale, false, false)), 0, notmoygen);
        t_.AjouterCelluleSimple(Texte(NoteEnTexte(etat_.MoyenneGeneraleClasse, false, false)), 0, notmoygen);
        // The closing cell takes the place of the lowest and highest averages as well as the
        // appreciations, so the row ends after the class average.
        t_.AjouterCelluleFinDeLigne("&nbsp;", Classe("moygenvide"));
        t_.NouvelleLigne(true);
    }

    const TEtatBulletin &etat_;
    const TStyleHTML &style_;
    uint32_t session_;
    uint32_t n_;
    TBulletinHTML t_;
};

// ---------------------------------------------------------------- the lower part

class TableauxBas {
public:
    // Keeps references to the state and the style, which must outlive the object.
    TableauxBas(const TEtatBulletin &etat, const TStyleHTML &style) : etat_(etat), style_(style) {}

    // Puts the orientation table across the top, with the appreciations on the left below it and
    // the absences on the right.
    Html Composer()
    {
        // The four tables share the one builder t_, and each starts it afresh. The three inner
        // tables must therefore be finished and kept as text before the outer one is opened.
        const Html orientation = Orientation();
        const Html appreciations = Appreciations();
        const Html absences = Absences();
        t_.DebuterTableau("100%", "", "", 5, false, "", "");
        for (VueHtml largeur : {VueHtml("150"), VueHtml("50"), VueHtml("150")})
            t_.AjouterCellule("", largeur.Texte(), Classe("orientappr"), true, Classe("orientappr"), 1);
        // Orientation spans the three columns; the two cells after it stand for the columns it
        // covers, so that the appreciations open the second row.
        t_.AjouterCelluleEtendue(orientation, 0, 3, "", Classe("orientappr"), false);
        t_.AjouterCelluleSimple("&nbsp;", 0, "");
        t_.AjouterCelluleSimple("&nbsp;", 0, "");
        t_.AjouterCelluleSimple(appreciations, 0, "");
        t_.AjouterCelluleSimple("&nbsp;", 0, "");
        t_.AjouterCelluleSimple(absences, 0, "");
        t_.TerminerTableau();
        return "</BR>" + t_.TexteHTML();
    }

private:
    Html Classe(VueHtml nom) const { return style_.NomClasse(nom); }

    // Starts an inner table with one column per width. The header cells are empty and serve to set
    // the widths and the class of the columns, which a cell added with an empty class then takes.
    void Debuter(uint32_t cellpadding, std::initializer_list<const char *> largeurs, VueHtml classe)
    {
        t_.DebuterTableau("100%", "", "", cellpadding, false, "", "");
        for (const char *largeur : largeurs)
            t_.AjouterCellule("", largeur, Classe(classe), true, Classe(classe), 1);
    }

    // Adds a title in the first column and closes the row with one cell over the others.
    void LigneTitre(const std::string &titre)
    {
        t_.AjouterCelluleSimple(Texte(titre), 0, Classe("orienttitre"));
        t_.AjouterCelluleFinDeLigne("&nbsp;", Classe("orient"));
        t_.NouvelleLigne(false);
    }

    // The comments of an entry, then the thin row under it.
    void FinEntree(const TOrientationBulletin &entree)
    {
        // Each comment is preceded by a space, which keeps neighbours apart when they are joined
        // in a single cell.
        std::string commentaires;
        for (const std::string &c : entree.Commentaires)
            commentaires += " " + c;
        if (!commentaires.empty()) {
            // Five cells for five columns: blank, rank border, comments over two columns, the
            // place covered by that span, and blank. Without comments the row is left out
            // entirely.
            t_.AjouterCelluleSimple("&nbsp;", 0, "");
            t_.AjouterCelluleSimple("&nbsp;", 0, Classe("orientrang"));
            t_.AjouterCelluleEtendue(TexteHtml(commentaires), 0, 2, "", "", false);
            t_.AjouterCelluleSimple("&nbsp;", 0, "");
            t_.AjouterCelluleSimple("&nbsp;", 0, "");
        }
        // The height of this row comes from its classes, whose font size is 6px. It draws the line
        // that separates the entry from the next.
        t_.AjouterCelluleSimple("&nbsp;", 0, "");
        t_.AjouterCelluleSimple("&nbsp;", 0, Classe("orientrangligne"));
        t_.AjouterCelluleFinDeLigne("&nbsp;", Classe("orientligne"));
        t_.NouvelleLigne(false);
    }

    // Shows the family's wishes, then the council's opinion or decision, each part only if its
    // step is switched on and the period belongs to that step. In other periods the table has no
    // entries.
    Html Orientation()
    {
        Debuter(3, {"150", "30", "0", "0", "50"}, "orient");
        const uint32_t p = etat_.Periode;
        const uint8_t *etapes = etat_.Bulletin.EtapesOrientation;
        // Steps 1 and 2 govern the wishes, steps 3 and 4 the council's part. The first of each
        // pair applies to the second term or semester, the second to the third term.
        if ((etapes[1] != 0 && PeriodePremiereEtape(p)) || (etapes[2] != 0 && PeriodeSecondeEtape(p))) {
            LigneTitre(Traduire("EcnAffBulletinsDemandeFamille"));
            for (uint32_t rang = 1; rang <= 3; ++rang) {
                // For each rank a wish of the first step is preferred, and one of the second step
                // is used only in its absence; one list can thus mix both steps.
                const TOrientationBulletin *e = etat_.Orientation(OrientationDemandeEtape1, rang);
                if (e == nullptr)
                    e = etat_.Orientation(OrientationDemandeEtape2, rang);
                // A missing rank is skipped without renumbering: if only the first and third
                // wishes exist, they are shown as 1 and 3.
                if (e == nullptr)
                    continue;
                t_.AjouterCelluleSimple("&nbsp;", 0, "");
                t_.AjouterCelluleSimple("&nbsp;" + NombreHtml(rang), 0, Classe("orientrang"));
                t_.AjouterCelluleSimple(TexteHtml(e->Libelle), 0, "");
                t_.AjouterCelluleSimple(TexteHtml(e->Specialite), 0, "");
                t_.AjouterCelluleSimple(TexteHtml(TEtatBulletin::TexteAvisOrientation(*e)), 0, "");
                FinEntree(*e);
            }
        }
        if ((etapes[3] != 0 && PeriodePremiereEtape(p)) || (etapes[4] != 0 && PeriodeSecondeEtape(p))) {
            // The council's opinion takes precedence over the decision, and the title follows the
            // one that was found. With neither, the decision title stands without an entry.
            const TOrientationBulletin *avis = etat_.Orientation(OrientationAvisConseil, 1);
            LigneTitre(avis != nullptr ? Traduire("EcnAffBulletinsAvisDuConseil") : Traduire("EcnAffBulletinsDecision"));
            const TOrientationBulletin *e = avis != nullptr ? avis : etat_.Orientation(OrientationDecision, 1);
            if (e != nullptr) {
                t_.AjouterCelluleSimple("&nbsp;", 0, "");
                t_.AjouterCelluleSimple("&nbsp;", 0, Classe("orientrang"));
                t_.AjouterCelluleSimple(TexteHtml(e->Libelle), 0, "");
                t_.AjouterCelluleSimple(TexteHtml(e->Specialite), 0, "");
                t_.AjouterCelluleSimple("&nbsp;", 0, "");
                FinEntree(*e);
            }
        }
        t_.TerminerTableau();
        return t_.TexteHTML();
    }

    // The general appreciations of the lower blocks given, each found: its
    // title, then its text.
    void AppreciationsGenerales(std::initializer_list<std::pair<uint32_t, int32_t>> blocs)
    {
        // One guard covers the whole loop, since each search moves the position in the
        // appreciation table.
        TableAppreciationGarde garde;
        // The first number of a pair is the index of the section in the report card's settings,
        // the second the kind of appreciation to look for.
        for (const auto &[bloc, genre] : blocs) {
            const RubriqueBulletin &r = etat_.Bulletin.Rubriques[bloc];
            // A section that is not displayed is not searched for. A successful search leaves the
            // appreciation as the current record, which garde.Texte() reads below, so the text
            // must not be asked for after a failed one.
            if (r.Affiche == 0 || !garde.Chercher(etat_, genre))
                continue;
            t_.AjouterCelluleSimple(Texte(LireChaineCourte(r.Titre, sizeof r.Titre - 1)), 0, "");
            t_.AjouterCelluleSimple(Texte(garde.Texte()), 0, Classe("apptexte"));
        }
    }

    Html Appreciations()
    {
        Debuter(3, {"200"}, "apptitre");
        // The pairs are in display order, not index order: section 6 comes first, then 0 to 2.
        // Sections 3 to 5 appear under the absences.
        AppreciationsGenerales({{6, 7}, {0, 1}, {1, 2}, {2, 3}});
        t_.TerminerTableau();
        return t_.TexteHTML();
    }

    // Gathers the attendance sentences, further general appreciations, the safety certificate
    // level and the signature in one column, each item in a cell of its own.
    Html Absences()
    {
        Debuter(3, {"200"}, "apptitre");
        const Html classe = Classe("absenceretard");
        // The justification completes the absences' sentence.
        std::string absences;
        // The two options are independent. With both on, the sentences share one cell; with only
        // the second, the justification stands alone; with neither, no cell is added.
        if (etat_.Paire(OptionBulletinAbsences))
            absences = etat_.PhraseAbsences(true);
        if (etat_.Paire(OptionBulletinAbsencesInjustifiees))
            absences += etat_.PhraseJustificationAbsences();
        if (!absences.empty())
            t_.AjouterCelluleSimple(TexteHtml(absences), 0, classe);
        if (etat_.Paire(OptionBulletinRetards))
            t_.AjouterCelluleSimple(TexteHtml(etat_.PhraseRetards(true)), 0, classe);
        if (etat_.Paire(OptionBulletinNombreAbsences))
            t_.AjouterCelluleSimple(TexteHtml(etat_.PhraseNombreAbsences()), 0, classe);
        AppreciationsGenerales({{3, 4}, {4, 5}, {5, 6}});
        const RubriqueBulletin &securite = etat_.Bulletin.AttestationSecurite;
        const std::string titreSecurite = LireChaineCourte(securite.Titre, sizeof securite.Titre - 1);
        // The section's title is not printed: it only decides, with the display flag, whether the
        // level is looked up. The cell is added in either case and holds just a space when there
        // is no level.
        t_.AjouterCelluleSimple(Texte(securite.Affiche != 0 && !titreSecurite.empty() ? NiveauSecurite() : std::string()),
                                0, Classe("apptexte"));
        if (etat_.Option(OptionBulletinSignature)) {
            t_.AjouterCelluleSimple("&nbsp;", 0, "");
            t_.AjouterCelluleSimple(TexteHtml(etat_.TitreSignature), 0, "");
        }
        t_.TerminerTableau();
        return t_.TexteHTML();
    }

    // The level's caption is asked for without naming a pupil, so the table has to be positioned
    // on the pupil first. A missing table or pupil gives an empty text.
    std::string NiveauSecurite() const
    {
        if (!TableEleve::Existe())
            return std::string();
        TableEleve::GardePosition garde;
        return TableEleve::AllerA(etat_.Eleve) ? EleveNiveauASSRLibelle() : std::string();
    }

    // The general appreciation of a kind for the pupil, class and period.
    class TableAppreciationGarde {
    public:
        // Tests that the table exists before searching it. On success the record found stays
        // current for Texte(), until the next search.
        bool Chercher(const TEtatBulletin &etat, int32_t genre)
        {
            return TableAppreciation::Existe() &&
                   ChercherAppreciationGenerale(etat.Eleve, genre, etat.Classe, etat.Periode);
        }
        std::string Texte() const { return TexteAppreciation(TableAppreciation::Courant()); }

    private:
        // Held as a member so that it lasts as long as the searches and the reading of their
        // results.
        TableAppreciation::GardePosition garde_;
    };

    const TEtatBulletin &etat_;
    const TStyleHTML &style_;
    TBulletinHTML t_;
};

// ---------------------------------------------------------------- the style sheet

struct Declaration {
    const char *Propriete, *Valeur;
};
struct Regle {
    const char *Nom;
    // The list does not own its declarations: they live as long as the rules array in which they
    // are written. A Regle must therefore not be kept after ComposerStyleBulletin returns.
    std::initializer_list<Declaration> Declarations;
};

} // namespace

// ---------------------------------------------------------------- periods

uint32_t ClasseBulletinEleve(uint32_t eleve)
{
    // The class is looked up over an interval that begins with the school year and lasts
    // JoursPorteeAnnee days, not on today's date alone. Callers treat a result of 0 as no class.
    const TDateTime debut = DebutAnneeScolaireBase();
    return ClasseDeLEleveNumero(eleve, debut, debut + JoursPorteeAnnee);
}

// Lists the published periods of the class's system, then the free periods. A class that is 0 or
// cannot be found still gets the free ones.
std::vector<TEntreePeriodeBulletin> ListePeriodesBulletin(uint32_t classe)
{
    std::vector<TEntreePeriodeBulletin> liste;
    if (classe != 0 && TableClasse::Existe()) {
        TableClasse::GardePosition garde;
        if (TableClasse::AllerA(classe)) {
            const EnregistrementClasse c = TableClasse::Courant();
            const auto periodes = PeriodesDuSysteme(c.SystemePeriodes);
            // The selector is the index in the full system, not the position in the list, so an
            // unpublished period leaves a gap. With only the first and third terms published, the
            // entries carry 0 and 2, which ResoudrePeriodeBulletin resolves correctly.
            for (uint32_t selecteur = 0; selecteur < periodes.size(); ++selecteur) {
                const uint32_t emplacement = periodes[selecteur].Emplacement;
                // Only the publication flag is tested here. A period whose publication date is
                // still to come is listed, and ComposerPageBulletin answers it with the date.
                if (c.PublicationBulletins[emplacement - 1] == 0)
                    continue;
                TEntreePeriodeBulletin e;
                e.Selecteur = selecteur;
                // The year has its own kind and a caption of its own; terms and semesters keep the
                // default kind of the entry.
                if (c.SystemePeriodes == PeriodeAnnee) {
                    e.Genre = EntreePeriodeAnnee;
                    e.Libelle = Traduire("EcnPeriodeAnneeContinue");
                } else {
                    e.Libelle = c.SystemePeriodes == PeriodeTrimestre ? Traduire(LibellesTrimestres[selecteur])
                                                                      : Traduire(LibellesSemestres[selecteur]);
                }
                liste.push_back(std::move(e));
            }
        }
    }
    // Free periods are numbered consecutively from a fixed start, which keeps them apart from the
    // selectors of the system. No publication flag applies to them.
    uint32_t selecteur = PremierSelecteurPeriodeLibre;
    for (uint32_t periode : PeriodesLibres()) {
        TEntreePeriodeBulletin e;
        e.Selecteur = selecteur++;
        e.Genre = EntreePeriodeLibre;
        e.Libelle = LibellePeriodeParNumero(periode);
        liste.push_back(std::move(e));
    }
    return liste;
}

// Turns a selector back into a period, the reverse of ListePeriodesBulletin. Publication is not
// checked here; that is left to the caller.
bool ResoudrePeriodeBulletin(uint8_t systeme, uint32_t selecteur, TPeriodeBulletin &periode)
{
    // Reset first, so that a refused selector does not leave the values of an earlier call, and a
    // free period keeps the default slot.
    periode = TPeriodeBulletin{};
    const auto standard = PeriodesDuSysteme(systeme);
    if (selecteur < standard.size()) {
        periode.Periode = standard[selecteur].Periode;
        periode.Genre = GenrePeriodeSysteme;
        periode.Emplacement = standard[selecteur].Emplacement;
        return true;
    }
    // Selectors between the end of the system and the first free one match nothing. The test also
    // keeps the subtraction below from wrapping around.
    if (selecteur < PremierSelecteurPeriodeLibre)
        return false;
    // The table is read again for each resolution, so a position is valid only as long as the free
    // periods have not changed since the list was sent.
    const std::vector<uint32_t> libres = PeriodesLibres();
    const uint32_t position = selecteur - PremierSelecteurPeriodeLibre;
    if (position >= libres.size())
        return false;
    periode.Periode = libres[position];
    periode.Genre = GenrePeriodeLibre;
    return true;
}

// Makes the period current for the calculations that read the global variables. The choices are
// copied in the initializer, before the body changes them, so that the destructor can put them
// back.
GardePeriodeBulletin::GardePeriodeBulletin(uint8_t systeme, const TPeriodeBulletin &periode)
    : choix_(ParametresCourants().ChoixParNotation)
{
    PeriodeCourante = periode.Periode;
    GenrePeriodeCourante = periode.Genre;
    SystemePeriodesCourant = systeme;
    // A semester takes the assessments of the terms its rank chooses.
    auto &choix = ParametresCourants().ChoixParNotation;
    // The choices are indexed by the period system, and the value is derived from the period code
    // with an offset particular to each system. These offsets depend on the numbering of the
    // period codes and must follow it. The whole year and the free periods leave the choices as
    // they are.
    if (periode.Genre == GenrePeriodeSysteme && systeme == PeriodeTrimestre)
        choix[systeme] = periode.Periode + 1;
    else if (periode.Genre == GenrePeriodeSysteme && systeme == PeriodeSemestre)
        choix[systeme] = periode.Periode - 2;
    // The call names no period, only the filter, so the current period must be set before it.
    BornesPeriodeCourante(FiltrePeriode);
}

// Puts back the choices alone; the three global period variables keep the last values set.
GardePeriodeBulletin::~GardePeriodeBulletin() { ParametresCourants().ChoixParNotation = choix_; }

// ---------------------------------------------------------------- the pages

TResultatPage ComposerCadreBulletin(const TContextePage &contexte)
{
    // The pupil comes from the context. An unknown pupil, or one for whom no title can be made,
    // ends the request before the periods are read.
    const uint32_t eleve = NumeroEleveParIdentifiant(contexte.Eleve());
    std::string titre;
    if (eleve == 0 || !TitrePageEleve(Traduire("KelHttpComposeBulletinBulletinDe") + " ", contexte.Eleve(), false, titre))
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve introuvable");
    // The page's data is one string: the title, a list separator, the periods, and a closing list
    // separator.
    TChaineDonneesPage donnees({SeparateurListe, SeparateurEnregistrement, "*"});
    donnees.Champ(titre, SeparateurListe);
    for (const TEntreePeriodeBulletin &e : ListePeriodesBulletin(ClasseBulletinEleve(eleve))) {
        // A period fills two records, first the selector and kind joined by a star, then the
        // caption. The script sends the selector back, and ComposerBulletinDetail reads it as the
        // number before the star.
        donnees.Valeur(e.Selecteur).Separateur("*").Valeur(e.Genre).Separateur(SeparateurEnregistrement);
        // A free period's caption starts with "* ".
        if (e.Genre == EntreePeriodeLibre)
            donnees.Separateur("*").Champ(" " + e.Libelle, SeparateurEnregistrement);
        else
            donnees.Champ(e.Libelle, SeparateurEnregistrement);
    }
    donnees.Separateur(SeparateurListe);
    TSquelettePage squelette;
    squelette.Titre = TitreEspacePage(contexte, Traduire("EcnprincipalserveurhttpBulletins"));
    squelette.ClasseCorps = Html("Body PageBulletin");
    squelette.Initialisation = AppelScript("Bulletin_Initialisation", {CleSessionPourPage(contexte.Session),
                                                                       CrypterPourSession(donnees.Texte(), contexte.Session)});
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

// Answers the choice of a period in the parents' frame.
TResultatPage ComposerBulletinDetail(const TContextePage &contexte)
{
    // Empty data means that no period was chosen; this gets a message page rather than an error.
    if (contexte.Donnees.empty())
        return MessageBulletin(contexte, "Aucun bulletins disponibles actuellement");
    // Worked on as a copy, because the context is constant and the extraction takes the text as a
    // variable. Only the number before the star is used.
    std::string texte = contexte.Donnees;
    int32_t selecteur = 0;
    if (!ExtraireEntierPositif(texte, "*", selecteur))
        return TResultatPage::ErreurDonnees("p\xE9riode illisible");
    TDemandeBulletin demande;
    // The pupil is taken from the context, not from the request's data. The class is left unset,
    // because ComposerPageBulletin derives it for parents.
    demande.Eleve = NumeroEleveParIdentifiant(contexte.Eleve());
    demande.Selecteur = static_cast<uint32_t>(selecteur);
    return ComposerPageBulletin(contexte, demande);
}

// Answers a choice made in the Varlix menus, where the class and the pupil come from the selection
// itself.
TResultatPage ComposerVarlixBulletin(const TContextePage &contexte)
{
    TSelectionMenu selection;
    if (!ExtraireSelectionMenu(contexte.Donnees, selection))
        return TResultatPage::ErreurDonnees("s\xE9lection illisible");
    TResultatPage message;
    // A true result means that the selection calls for a message page, already composed in
    // message, instead of a report card.
    if (ComposerMessageSelection(contexte, PageVarlixBulletin, selection.Premier, selection.Second, message))
        return message;
    TDemandeBulletin demande;
    // The first menu gives the class, the second the pupil, and the selection's mode serves as the
    // period selector.
    demande.Classe = selection.Premier;
    demande.Eleve = static_cast<uint32_t>(selection.Second);
    demande.Selecteur = selection.Mode;
    demande.Professeur = contexte.Professeur();
    return ComposerPageBulletin(contexte, demande);
}

// The path common to both kinds of request: check the pupil and class, resolve and install the
// period, check publication, prepare the state, then compose. The order matters, since the
// preparation receives no period and depends on the one installed before it.
TResultatPage ComposerPageBulletin(const TContextePage &contexte, const TDemandeBulletin &demande)
{
    // The class averages, extremes and ranks read every pupil of the class.
    GardeCalculsMemorises calculs;
    const bool parents = contexte.Parents();
    if (!EleveExiste(demande.Eleve))
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve introuvable");
    // For parents the class is derived from the pupil's school year; for the others it is the one
    // selected, which may be 0 if it was not filled in.
    const uint32_t classe = parents ? ClasseBulletinEleve(demande.Eleve) : demande.Classe;
    if (classe == 0 || !TableClasse::Existe())
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve sans classe");
    const uint8_t systeme = SystemePeriodesClasse(classe);
    TPeriodeBulletin periode;
    // The system is tested separately because a free selector would resolve even with system 0.
    if (systeme == 0 || !ResoudrePeriodeBulletin(systeme, demande.Selecteur, periode))
        return TResultatPage::ErreurDonnees("p\xE9riode non offerte : " + std::to_string(demande.Selecteur));

    // This has to be a named variable: it must last until the page is composed, and a temporary
    // would put the choices back at once.
    GardePeriodeBulletin contextePeriode(systeme, periode);

    // The selector comes from the request and may name a period the list did not offer, so
    // publication is checked again. Free periods have no slot and pass without this check.
    if (parents && periode.Emplacement != 0) {
        TableClasse::GardePosition garde;
        if (!TableClasse::AllerA(classe))
            return TResultatPage::ErreurDonnees("classe introuvable");
        // A reference to the table's current record, to be read before anything moves the table.
        const EnregistrementClasse &c = TableClasse::Courant();
        if (c.PublicationBulletins[periode.Emplacement - 1] == 0)
            return MessageBulletin(contexte, "Le bulletin n'est pas publi\xE9 pour cette p\xE9riode.");
        const TDateTime date = c.DatesBulletins[periode.Emplacement - 1];
        // Dates count days with the time as a fraction, so both sides are cut to whole days. A
        // date of 45000.75 is reached at 45000.25, because both give 45000, and the card is open
        // from the start of its day.
        if (std::floor(date) > std::floor(HorlogeCourante().Maintenant()))
            return MessageBulletin(contexte, "Le bulletin sera publi\xE9 \xE0 partir du " + DateCourte(date) + ".");
    }

    TEtatBulletin etat;
    // Parents ask on behalf of no teacher, hence 0 for the last argument in their case.
    if (!PreparerBulletinEleve(etat, demande.Eleve, classe, 0, parents ? 0 : demande.Professeur))
        return TResultatPage::ErreurDonnees("bulletin impossible \xE0 pr\xE9parer");
    TStyleHTML style(true, true);
    ComposerStyleBulletin(style);

    TSquelettePage squelette;
    squelette.Titre = TitreEspacePage(contexte, Traduire(parents ? "EcnprincipalserveurhttpBulletins"
                                                                 : "EcnprincipalserveurhttpVarlixBulletins"));
    squelette.ClasseCorps = parents ? Html("BodyDetail PageBulletin") : Html("BodyBordureSansHaut PageBulletin");
    // Outside the parents' space, a click in the page hides the menus, which belong to a window
    // two levels up.
    if (!parents)
        squelette.Clic = Script("parent.parent.ongletvarlix.MasquerMenus ()");
    // The sheet's text is taken once all the rules are in. The table composed below uses the same
    // style object for its class names.
    squelette.FeuilleDeStyle = style.TexteFeuilleDeStyle();
    squelette.Initialisation = AppelScript("BulletinDetail_Initialisation", {CleSessionPourPage(contexte.Session), ""});
    squelette.Corps = ComposerTableauBulletin(etat, style, contexte.Session);
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

// ---------------------------------------------------------------- the table

Html ImageEvolution(uint8_t code)
{
    // Sans gives a space so that the cell has some content, while an unknown code gives nothing at
    // all.
    switch (code) {
    case EvolutionSans:
        return Html("&nbsp;");
    case EvolutionMonte:
        return Html("<img src=\"images/flecheh.gif\" border=\"0\" alt=\"\" width=\"16\" height=\"16\">");
    case EvolutionEgale:
        return Html("<img src=\"images/egal.gif\" border=\"0\"  align=\"middle\" alt=\"\">");
    case EvolutionDescend:
        return Html("<img src=\"images/flecheb.gif\" border=\"0\" align=\"middle\" alt=\"\">");
    default:
        return Html();
    }
}

Html ComposerTableauBulletin(const TEtatBulletin &etat, const TStyleHTML &style, uint32_t session)
{
    // The object lives for this one call, so its references to the state and style cannot outlast
    // them.
    return TableauBulletin(etat, style, session).Composer();
}

// Also used by the main table itself, which places the result in its last row.
Html ComposerTableauxBasBulletin(const TEtatBulletin &etat, const TStyleHTML &style)
{
    return TableauxBas(etat, style).Composer();
}

void ComposerStyleBulletin(TStyleHTML &style)
{
    // The report card's rules, in their order; a declaration given twice in
    // a rule is given twice.
    constexpr const char *Verdana = "verdana, geneva, arial, helvetica, sans-serif";
    // The order inside a rule counts, because in CSS a later declaration wins over an earlier one.
    // In tregr the background-color #9999cc follows the background #99cccc, so the cell shows
    // #9999cc; swapping them would change the colour.
    const Regle regles[] = {
        {"titre",
         {{"font-family", "verdana,arial,helvetica,sans serif"}, {"font-size", "11px"}, {"font-weight", "bold"},
          {"color", "#003399"}, {"vertical-align", "middle"}, {"text-align", "center"},
          {"border-left", "1px solid #ccffff"}, {"border-right", "1px solid #006699"},
          {"border-bottom", "1px solid #006699"}, {"border-top", "1px solid #ccffff"}, {"background", "#99cccc"}}},
        {"smatetprof",
         {{"font-family", "arial"}, {"font-size", "10px"}, {"text-align", "right"}, {"border-left", "1px solid Black"},
          {"border-right", "1px solid Black"}, {"background", "#ffffff"}}},
        {"smat", {{"font-family", "arial"}, {"font-size", "10px"}, {"text-align", "right"}, {"background", "#ffffff"}}},
        {"smatprof",
         {{"font-family", "arial"}, {"font-size", "10px"}, {"text-align", "left"}, {"border-right", "1px solid black"},
          {"border-left", "1px solid black"}, {"background", "#ffffff"}}},
        {"regr", {{"vertical-align", "top"}, {"text-align", "left"}}},
        {"dregr",
         {{"background", "#9999cc"}, {"vertical-align", "top"}, {"text-align", "left"},
          {"background-color", "#9999cc"}, {"color", "White"}, {"font-family", Verdana}, {"font-size", "14px"},
          {"font-weight", "bold"}}},
        {"tregr",
         {{"background", "#99cccc"}, {"vertical-align", "top"}, {"text-align", "left"},
          {"background-color", "#9999cc"}, {"border-top", "1px solid black"}, {"color", "white"},
          {"font-family", Verdana}, {"font-size", "14px"}, {"font-weight", "bold"}}},
        {"tmregr",
         {{"background", "#99cccc"}, {"vertical-align", "top"}, {"text-align", "left"},
          {"background-color", "#9999cc"}, {"border-top", "1px solid black"}, {"border-left", "1px solid black"},
          {"color", "White"}, {"font-family", Verdana}, {"font-size", "14px"}, {"font-weight", "bold"}}},
        {"moyregr",
         {{"background", "#99cccc"}, {"vertical-align", "top"}, {"text-align", "right"},
          {"background-color", "#9999cc"}, {"border-top", "1px solid black"}, {"color", "White"},
          {"border-left", "1px solid silver"}, {"font-family", Verdana}, {"font-size", "14px"},
          {"font-weight", "bold"}}},
        {"matprof",
         {{"vertical-align", "top"}, {"text-align", "left"}, {"border-top", "1px solid black"},
          {"border-left", "1px solid black"}, {"background", "#ffffff"}}},
        {"mat",
         {{"font-family", "arial"}, {"font-size", "12px"}, {"font-weight", "bold"}, {"vertical-align", "top"},
          {"text-align", "left"}, {"background", "#ffffff"}}},
        {"prof",
         {{"font-family", "Arial"}, {"font-size", "10px"}, {"font-weight", "bold"}, {"vertical-align", "top"},
          {"text-align", "left"}, {"background", "#ffffff"}}},
        {"app",
         {{"font-family", Verdana}, {"font-size", "10px"}, {"vertical-align", "Top"}, {"text-align", "left"},
          {"border-left", "1px solid Black"}, {"border-top", "1px solid Black"}, {"background", "#ffffcc"}}},
        {"appsmat",
         {{"font-family", "arial"}, {"font-size", "10px"}, {"vertical-align", "top"}, {"text-align", "left"},
          {"border-left", "1px solid black"}, {"border-top", "1px solid silver"}, {"background", "#ffffff"}}},
        {"notmat",
         {{"font-family", "verdana"}, {"font-size", "12px"}, {"vertical-align", "top"}, {"text-align", "right"},
          {"border-top", "1px solid black"}, {"border-left", "1px solid silver"}, {"background", "#ffffff"}}},
        {"notmateleve",
         {{"font-family", "verdana"}, {"font-size", "12px"}, {"font-weight", "bold"}, {"color", "#0066cc"},
          {"vertical-align", "top"}, {"text-align", "right"}, {"border-top", "1px solid black"},
          {"border-left", "1px solid silver"}, {"background-color", "#ffff66"}}},
        {"notsmat",
         {{"font-family", "arial"}, {"font-size", "10px"}, {"vertical-align", "top"}, {"text-align", "right"},
          {"border-top", "1px solid silver"}, {"border-left", "1px solid silver"}, {"background", "#ffffff"}}},
        {"notsmateleve",
         {{"font-family", Verdana}, {"font-size", "10px"}, {"font-weight", "none"}, {"color", "#0066cc"},
          {"vertical-align", "top"}, {"text-align", "right"}, {"background-color", "#ffffcc"},
          {"vertical-align", "top"}, {"text-align", "right"}, {"border-top", "1px solid silver"},
          {"border-left", "1px solid silver"}}},
        {"moygen",
         {{"font-family", "arial"}, {"font-size", "12px"}, {"font-weight", "bold"}, {"vertical-align", "top"},
          {"text-align", "left"}, {"border-top", "1px solid Black"}, {"border-bottom", "1px solid Black"},
          {"border-left", "1px solid Black"}, {"background", "#ffcc99"}}},
        {"notmoygen",
         {{"font-family", "verdana"}, {"font-size", "12px"}, {"font-weight", "bold"}, {"vertical-align", "top"},
          {"text-align", "right"}, {"border-top", "1px solid black"}, {"border-bottom", "1px solid black"},
          {"border-left", "1px solid black"}, {"background", "#ffcc99"}}},
        {"moygenvide", {{"border-top", "1px solid black"}, {"border-left", "1px solid black"}}},
        {"fincolonne", {{"border-left", "1px solid black"}}},
        {"fintableau", {{"border-top", "1px solid black"}}},
        {"orient",
         {{"font-family", "arial"}, {"font-size", "12px"}, {"font-weight", "bold"}, {"background", "#ffffff"}}},
        {"orienttitre",
         {{"font-family", "arial"}, {"font-size", "12px"}, {"font-weight", "bold"},
          {"border-bottom", "1px solid black"}, {"background", "#ffffff"}}},
        {"orientrang",
         {{"font-family", "arial"}, {"font-size", "10px"}, {"font-weight", "bold"}, {"border-left", "1px solid black"},
          {"background", "#ffffff"}}},
        {"orientligne",
         {{"font-family", "arial"}, {"font-size", "6px"}, {"font-weight", "bold"},
          {"border-bottom", "1px solid silver"}, {"background", "#ffffff"}}},
        {"orientrangligne",
         {{"font-family", "arial"}, {"font-size", "6px"}, {"font-weight", "bold"}, {"border-left", "1px solid black"},
          {"border-bottom", "1px solid silver"}, {"background", "#ffffff"}}},
        {"apptitre",
         {{"font-family", "arial"}, {"font-size", "12px"}, {"font-weight", "bold"}, {"text-align", "left"},
          {"background", "#ffffff"}}},
        {"apptexte", {{"font-family", "arial"}, {"font-size", "12px"}, {"text-align", "left"}, {"background", "#ffffff"}}},
        {"absenceretard",
         {{"font-family", "arial"}, {"font-size", "10px"}, {"text-align", "left"}, {"background", "#ffffff"}}},
        {"orientappr", {{"background", "#ffffff"}}},
        {"separation", {{"font-family", "arial"}, {"font-size", "6px"}}},
        {"contourblanc", {{"vertical-align", "top"}, {"background", "#ffffff"}}},
    };
    for (const Regle &r : regles) {
        // The rule names are the code's own.
        style.OuvrirClasse(Html::Brut(r.Nom));
        // The declarations go to the rule opened just before, so they have to be added between its
        // opening and its closing.
        for (const Declaration &d : r.Declarations)
            style.AjouterPropriete(Html::Brut(d.Propriete), d.Valeur);
        style.FermerClasse();
    }
}
