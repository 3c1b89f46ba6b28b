/*
 * Builds HTML tables and style sheets as text. A table is driven by a column cursor: header calls
 * record each column's visibility and class, the first data call closes the header and fixes the
 * column limit, and data calls then move the cursor on even where a hidden or covered column
 * writes nothing. DebuterTableau comes first because it resets this state, and TerminerTableau
 * closes the last row. The style sheet is either written rule by rule or gathered as declarations
 * that are sorted when its text is asked for; a class must be opened before NomClasse can give its
 * short name.
 */
#include "http/kit/VCLBulletinHTML.h"

#include "foundation/Collation.h"
#include "http/kit/EncodeursPage.h"

#include <algorithm>

namespace {

constexpr char FinLigne[] = "\r\n";
constexpr char ChiffresHexa[] = "0123456789ABCDEF";
// The header cells stay TD cells (the layouts' classes style them as
// such); their scope and role tell screen readers what they head (a TD's
// scope alone heads nothing for them). A cell that shows nothing heads
// nothing.
constexpr char PorteeColonne[] = "col";
constexpr char PorteeGroupe[] = "colgroup";
constexpr char PorteeLigne[] = "row";
constexpr char RoleEnteteColonne[] = "columnheader";
constexpr char RoleEnteteLigne[] = "rowheader";
constexpr char CelluleVide[] = "&nbsp;";

// Trims blanks, tabs and line ends, then compares what is left with a single "&nbsp;". Empty or
// blank content shows nothing; two "&nbsp;" in a row count as showing something.
bool MontreQuelqueChose(std::string_view contenu)
{
    const size_t debut = contenu.find_first_not_of(" \t\r\n");
    if (debut == std::string_view::npos)
        return false;
    const size_t fin = contenu.find_last_not_of(" \t\r\n");
    return contenu.substr(debut, fin - debut + 1) != CelluleVide;
}

std::string Nombre(uint32_t n) { return std::to_string(n); }

// An attribute whose value is markup (a class) or a number.
void Attribut(std::string &texte, std::string_view nom, std::string_view valeur)
{
    texte += ' ';
    texte += nom;
    texte += "=\"";
    texte += valeur;
    texte += '"';
}

// An attribute whose value is a text of sizes or colours.
void AttributStyle(std::string &texte, std::string_view nom, std::string_view valeur)
{
    Attribut(texte, nom, css(valeur));
}

} // namespace

// Takes the bytes from the lowest up, so red comes out first: 0x00123456 gives 56, 34, 12, hence
// "#563412". The top byte is ignored.
std::string CouleurHTML(uint32_t couleur)
{
    std::string r = "#";
    for (int octet = 0; octet < 3; ++octet) {
        const uint32_t v = (couleur >> (8 * octet)) & 0xFF;
        r += ChiffresHexa[v >> 4];
        r += ChiffresHexa[v & 15];
    }
    return r;
}

// ---------------------------------------------------------------- table

TBulletinHTML::Colonne &TBulletinHTML::ColonneDe(uint32_t n)
{
    // Makes slot n exist. Growing may move the columns in memory, so a reference from an earlier
    // call must not be used after a call with a larger n.
    if (n >= colonnes_.size())
        colonnes_.resize(n + 1);
    return colonnes_[n];
}

void TBulletinHTML::Ligne(std::string_view ligne)
{
    texte_ += ligne;
    texte_ += FinLigne;
}

// Writes three lines: the opening tag, the content, the closing tag. Numbers come as text so that
// "0" can mean "leave the attribute out"; for spans "1" is left out too. An empty width is not "0"
// and gives WIDTH="". It neither reads nor moves the column cursor, so callers keep that in step
// themselves.
void TBulletinHTML::Cellule(std::string_view contenu, std::string_view rowspan, std::string_view colspan,
                            std::string_view largeur, std::string_view hauteur, std::string_view classe,
                            std::string_view bgcolor, std::string_view extra, std::string_view portee)
{
    std::string balise = "<TD";
    if (rowspan != "0" && rowspan != "1")
        Attribut(balise, "ROWSPAN", rowspan);
    if (colspan != "0" && colspan != "1")
        Attribut(balise, "COLSPAN", colspan);
    if (largeur != "0")
        AttributStyle(balise, "WIDTH", largeur);
    if (hauteur != "0")
        AttributStyle(balise, "HEIGHT", hauteur);
    if (!classe.empty())
        Attribut(balise, "class", classe);
    if (!bgcolor.empty())
        AttributStyle(balise, "bgcolor", bgcolor);
    if (!portee.empty()) {
        Attribut(balise, "scope", portee);
        // Any scope but "row" heads columns here, so "colgroup" also gets the column header role.
        if (MontreQuelqueChose(contenu))
            Attribut(balise, "role", portee == PorteeLigne ? RoleEnteteLigne : RoleEnteteColonne);
    }
    // Added as it stands, so the extra attributes must bring their own leading space.
    balise += extra;
    balise += '>';
    Ligne(balise);
    Ligne(contenu);
    Ligne("</TD>");
}

// Starts a new table and drops the text of the previous one, which must have been read through
// TexteHTML before. The first row is opened here, ready for the header cells.
void TBulletinHTML::DebuterTableau(std::string_view largeur, std::string_view hauteur, std::string_view alignement,
                                   uint32_t cellpadding, bool sortieEntete, VueHtml classeFinLigneHtml,
                                   VueHtml contenuFinLigneHtml)
{
    const std::string_view classeFinLigne = classeFinLigneHtml.Texte(), contenuFinLigne = contenuFinLigneHtml.Texte();
    limiteColonnes_ = 0;
    sortieEntete_ = sortieEntete;
    // The class decides whether rows get an end cell: with an empty class the content is dropped
    // as well.
    celluleFinLigne_ = !classeFinLigne.empty();
    classeFinLigne_ = celluleFinLigne_ ? std::string(classeFinLigne) : std::string();
    contenuFinLigne_ = celluleFinLigne_ ? std::string(contenuFinLigne) : std::string();
    colonnes_.clear();
    colonneCourante_ = 1;
    // Clears the row header mark, so MarquerColonneEntete has to be called after this method.
    colonneEnteteLignes_ = 0;
    enteteEnCours_ = false;
    sousCellulesRestantes_ = 0;
    etendueRestante_ = 0;
    texte_.clear();
    Ligne("");
    Ligne("");
    std::string balise = "<TABLE";
    Attribut(balise, "cellspacing", "0");
    Attribut(balise, "cellpadding", Nombre(cellpadding));
    if (!largeur.empty())
        AttributStyle(balise, "WIDTH", largeur);
    if (!hauteur.empty())
        AttributStyle(balise, "HEIGHT", hauteur);
    if (!alignement.empty())
        AttributStyle(balise, "align", alignement);
    balise += '>';
    Ligne(balise);
    Ligne("<TR>");
    groupeOuvert_ = false;
    modeTexte_ = false;
    texteEnAttente_.clear();
}

// Writes a cell over n columns in the first header row and makes the next n visible AjouterCellule
// calls its sub-cells. A group of 0 columns is ignored.
void TBulletinHTML::AjouterCelluleGroupe(VueHtml contenu, std::string_view largeur, uint32_t n, VueHtml classe)
{
    if (n == 0)
        return;
    // Counts the sub-cells after the next one. For n = 2 it starts at 1: the first sub-cell brings
    // it to 0, the second finds 0 and closes the group.
    sousCellulesRestantes_ = n - 1;
    groupeOuvert_ = true;
    if (sortieEntete_) {
        Cellule(contenu.Texte(), "0", Nombre(n), largeur, "0", classe.Texte(), "", "", PorteeGroupe);
        Ligne("");
    }
}

// Declares the column under the cursor. A plain cell is written at once over both header rows; a
// grouped one is kept in its column, since its row starts only after the whole first header row. A
// hidden column still takes a number but uses up no place in the group.
void TBulletinHTML::AjouterCellule(VueHtml contenuHtml, std::string_view largeur, VueHtml classeHtml, bool visible,
                                   VueHtml classeDonneeHtml, uint32_t colspan)
{
    const std::string_view contenu = contenuHtml.Texte(), classe = classeHtml.Texte(),
                           classeDonnee = classeDonneeHtml.Texte();
    Colonne &c = ColonneDe(colonneCourante_);
    c.TexteSousCellule.clear();
    c.Visible = visible;
    enteteEnCours_ = true;
    // Data cells that name no class of their own use this one: the data class, or the header's
    // class when that is empty.
    c.Classe = std::string(classeDonnee.empty() ? classe : classeDonnee);
    if (visible) {
        if (groupeOuvert_) {
            c.TexteSousCellule = contenu;
            c.ClasseSousCellule = classe;
            c.LargeurSousCellule = largeur;
            if (sousCellulesRestantes_ == 0)
                groupeOuvert_ = false;
            else
                --sousCellulesRestantes_;
        } else if (sortieEntete_) {
            Cellule(contenu, "2", Nombre(colspan), largeur, "0", classe, "", "", PorteeColonne);
        }
    }
    ++colonneCourante_;
}

// Handles one column of one row, in this order: use up the running COLSPAN, close the header or
// wrap the row if needed, then write the cell unless the column is hidden or covered by a ROWSPAN.
// Rows wrap at the start of a call, not after the last cell, so the final row stays open for
// TerminerTableau.
void TBulletinHTML::AjouterCelluleDonnee(VueHtml contenu, uint32_t rowspan, uint32_t colspan, std::string_view largeur,
                                         std::string_view hauteur, VueHtml classeHtml, std::string_view bgcolor,
                                         bool fermerEtendue, VueHtml extra)
{
    const std::string_view classe = classeHtml.Texte();
    // The cursor is past the last column, so a span that was not used up must not swallow cells of
    // the next row.
    if (colonneCourante_ == limiteColonnes_)
        etendueRestante_ = 0;
    // Hidden columns do not count. With COLSPAN 2 on column 1, column 2 hidden and columns 3 and 4
    // visible, the count goes 2, 2, 1, 0, so column 4 is the next one written.
    if (etendueRestante_ > 0 && Visible(colonneCourante_))
        --etendueRestante_;
    if (etendueRestante_ == 0) {
        // Set even when the cell itself is covered by a ROWSPAN: repeating the same colspan on the
        // covered rows keeps the neighbouring columns skipped there too.
        if (colspan != 0)
            etendueRestante_ = colspan;
        if (enteteEnCours_) {
            // The limit is one past the last column: five header cells leave the cursor, and so
            // the limit, at 6. The loops that run up to the limit included meet a hidden slot
            // there, which adds nothing.
            limiteColonnes_ = colonneCourante_;
            enteteEnCours_ = false;
            if (sortieEntete_) {
                // Ends the first header row. The second is written even without groups, since the
                // plain header cells span two rows.
                NouvelleLigne(false);
                for (uint32_t n = 1; n <= limiteColonnes_; ++n) {
                    const Colonne &c = ColonneDe(n);
                    // Plain columns have no sub-cell text and are skipped. A sub-cell with empty
                    // content would be skipped as well, so a blank one needs "&nbsp;".
                    if (!c.TexteSousCellule.empty())
                        Cellule(c.TexteSousCellule, "0", "0", c.LargeurSousCellule, "0", c.ClasseSousCellule, "", "",
                                PorteeColonne);
                }
                NouvelleLigne(false);
            } else {
                colonneCourante_ = 1;
            }
        } else if (colonneCourante_ == limiteColonnes_) {
            NouvelleLigne(false);
        }
        Colonne &c = ColonneDe(colonneCourante_);
        if (c.Visible) {
            if (c.LignesCouvertes > 0) {
                --c.LignesCouvertes;
            } else {
                const bool entete = colonneEnteteLignes_ != 0 && colonneCourante_ == colonneEnteteLignes_ &&
                                    MontreQuelqueChose(contenu.Texte());
                Cellule(contenu.Texte(), Nombre(rowspan), Nombre(colspan), largeur, hauteur,
                        classe.empty() ? std::string_view(c.Classe) : classe, bgcolor, extra.Texte(),
                        entete ? PorteeLigne : "");
                // The cell's own row is already written: ROWSPAN 3 leaves 2, and the next two
                // calls that reach this column count it down without writing.
                if (rowspan != 0)
                    ColonneDe(colonneCourante_).LignesCouvertes = rowspan - 1;
            }
        }
        if (fermerEtendue) {
            while (etendueRestante_ > 0 && colonneCourante_ < limiteColonnes_) {
                if (Visible(colonneCourante_))
                    --etendueRestante_;
                ++colonneCourante_;
            }
            while (!Visible(colonneCourante_) && colonneCourante_ < limiteColonnes_)
                ++colonneCourante_;
            etendueRestante_ = 0;
        }
    }
    ++colonneCourante_;
}

void TBulletinHTML::AjouterCelluleSimple(VueHtml contenu, uint32_t rowspan, VueHtml classe)
{
    AjouterCelluleDonnee(contenu, rowspan, 0, "0", "0", classe, "", false, "");
}

void TBulletinHTML::AjouterCelluleDimensionnee(VueHtml contenu, uint32_t rowspan, VueHtml classe,
                                               std::string_view hauteur, std::string_view largeur,
                                               std::string_view bgcolor)
{
    // The height comes first in this method's parameters, the width first in
    // AjouterCelluleDonnee's.
    AjouterCelluleDonnee(contenu, rowspan, 0, largeur, hauteur, classe, bgcolor, false, "");
}

void TBulletinHTML::AjouterCelluleColoree(VueHtml contenu, uint32_t rowspan, std::string_view bgcolor, VueHtml extra,
                                          VueHtml classe)
{
    AjouterCelluleDonnee(contenu, rowspan, 0, "0", "0", classe, bgcolor, false, extra);
}

void TBulletinHTML::AjouterCelluleEtendue(VueHtml contenu, uint32_t rowspan, uint32_t colspan,
                                          std::string_view bgcolor, VueHtml classe, bool fermerEtendue)
{
    AjouterCelluleDonnee(contenu, rowspan, colspan, "0", "0", classe, bgcolor, fermerEtendue, "");
}

// Collects the lines of one cell until TerminerTexte writes them; nothing goes into the table
// before that.
void TBulletinHTML::AjouterTexte(VueHtml ligneHtml, VueHtml classePoliceHtml)
{
    const std::string_view ligne = ligneHtml.Texte(), classePolice = classePoliceHtml.Texte();
    std::string morceau;
    if (!classePolice.empty()) {
        morceau = "<FONT Class=\"";
        morceau += classePolice;
        morceau += "\">";
        morceau += ligne;
        morceau += "</FONT>";
    } else {
        morceau = ligne;
    }
    // The flag, not the text, tells a first piece from a later one, so an empty first line still
    // gets its <BR> before the second.
    if (modeTexte_)
        texteEnAttente_ += std::string(FinLigne) + "<BR>" + FinLigne + morceau;
    else
        texteEnAttente_ = std::move(morceau);
    modeTexte_ = true;
}

void TBulletinHTML::TerminerTexte(uint32_t rowspan, VueHtml classe)
{
    // Pieces of markup joined by AjouterTexte.
    const Html texte = Html::Brut(std::move(texteEnAttente_));
    AjouterCelluleSimple(texte, rowspan, classe);
    modeTexte_ = false;
    // The string was moved from and its content is unspecified, so it is emptied before the next
    // text.
    texteEnAttente_.clear();
}

// Writes one cell over the visible columns left in the row. It leaves the cursor where it is, so
// NouvelleLigne must follow before the next row's cells. The limit is known from the first data
// call on.
void TBulletinHTML::AjouterCelluleFinDeLigne(VueHtml contenu, VueHtml classe)
{
    uint32_t n = 0;
    for (uint32_t c = colonneCourante_; c <= limiteColonnes_; ++c)
        n += Visible(c) ? 1 : 0;
    Cellule(contenu.Texte(), "0", Nombre(n), "0", "0", classe.Texte(), "", "", "");
}

// Closes the current row, with its end cell if the table has one, and opens the next at column 1.
// The counts of ROWSPAN rows still covered are kept.
void TBulletinHTML::NouvelleLigne(bool sansCelluleFinLigne)
{
    if (celluleFinLigne_ && !sansCelluleFinLigne)
        Cellule(contenuFinLigne_, "0", "0", "1", "0", classeFinLigne_, "", "", "");
    colonneCourante_ = 1;
    Ligne("</TR>");
    Ligne("<TR>");
}

// Ends the last data row and adds a row of blank cells, one per visible column, which
// TerminerTableau closes without an end cell.
void TBulletinHTML::AjouterLigneFinDeTableau()
{
    NouvelleLigne(false);
    for (uint32_t c = 1; c <= limiteColonnes_; ++c)
        if (Visible(c))
            Cellule("&nbsp;", "0", "0", "0", "0", "fintableau", "", "", "");
}

void TBulletinHTML::TerminerTableau()
{
    Ligne("</TR>");
    Ligne("</TABLE>");
    Ligne("");
}

// Gives 0 until the first data call has set the limit.
uint32_t TBulletinHTML::NombreColonnesVisibles() const
{
    uint32_t n = 0;
    for (uint32_t c = 1; c <= limiteColonnes_; ++c)
        n += Visible(c) ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------- style sheet

TStyleHTML::TStyleHTML(bool groupage, bool nomsCourts) : groupage_(groupage), avecNomsCourts_(groupage && nomsCourts)
{
}

// Counts in letters without a zero digit, last letter first, hence the n - 1. For 52: 51 % 26 = 25
// gives "z", 51 / 26 = 1 gives "a", so "az". 0 gives an empty name.
std::string TStyleHTML::NomCourt(uint32_t n)
{
    std::string nom;
    for (; n > 0; n = (n - 1) / 26)
        nom.insert(nom.begin(), static_cast<char>('a' + (n - 1) % 26));
    return nom;
}

// Without grouping this writes the rule's opening lines; with it, it just sets the selector that
// AjouterPropriete uses. Short names are looked up by lower-case name, so a class opened again,
// whatever its case, keeps its short name.
void TStyleHTML::OuvrirClasse(VueHtml nomHtml)
{
    const std::string_view nom = nomHtml.Texte();
    if (!groupage_) {
        feuille_ += "." + std::string(nom) + FinLigne + "{" + FinLigne;
        return;
    }
    if (!avecNomsCourts_) {
        selecteurCourant_ = nom;
        return;
    }
    const std::string minuscules = MinusculesLatin1(nom);
    for (const auto &[classe, court] : nomsCourts_)
        if (classe == minuscules) {
            selecteurCourant_ = court;
            return;
        }
    selecteurCourant_ = NomCourt(++compteurClasses_);
    nomsCourts_.emplace_back(minuscules, selecteurCourant_);
}

void TStyleHTML::AjouterPropriete(VueHtml propriete, std::string_view valeur)
{
    const std::string declaration = MinusculesLatin1(propriete.Texte()) + ":" + MinusculesLatin1(css(valeur));
    if (!groupage_) {
        feuille_ += declaration + ";" + FinLigne;
        return;
    }
    // Property and value are compared together: "color:red" set by a and b is one entry for
    // ".a,.b", while "color:blue" is another.
    for (Declaration &d : declarations_)
        if (d.Texte == declaration) {
            d.Selecteurs += ",." + selecteurCourant_;
            return;
        }
    declarations_.push_back({declaration, "." + selecteurCourant_});
}

void TStyleHTML::FermerClasse()
{
    if (groupage_)
        selecteurCourant_.clear();
    else
        feuille_ += std::string("}") + FinLigne;
}

// Puts declarations with the same selector list into one block. Blocks follow the order of the
// selector lists, not that in which classes were opened, which matters where two rules set the
// same property on one element. It changes nothing, so it can be called again after more classes.
Html TStyleHTML::TexteFeuilleDeStyle() const
{
    if (!groupage_)
        return Html::Brut(feuille_);
    std::vector<const Declaration *> ordre;
    for (const Declaration &d : declarations_)
        ordre.push_back(&d);
    // Brings equal lists side by side for the merge below; being stable, it keeps their
    // declarations in the order they were added.
    std::stable_sort(ordre.begin(), ordre.end(), [](const Declaration *a, const Declaration *b) {
        return ComparerTextesLatin1(a->Selecteurs, b->Selecteurs, false) < 0;
    });
    std::string feuille;
    const std::string *precedents = nullptr;
    for (const Declaration *d : ordre) {
        // A new list closes the block before it, if there is one, and opens its own.
        if (precedents == nullptr || *precedents != d->Selecteurs) {
            if (precedents != nullptr)
                feuille += std::string("}") + FinLigne;
            feuille += d->Selecteurs + FinLigne + "{" + FinLigne;
            precedents = &d->Selecteurs;
        }
        feuille += d->Texte + ";" + FinLigne;
    }
    if (precedents != nullptr)
        feuille += std::string("}") + FinLigne;
    return Html::Brut(std::move(feuille));
}

Html TStyleHTML::NomClasse(VueHtml nom) const
{
    if (!avecNomsCourts_)
        return Html(nom);
    const std::string minuscules = MinusculesLatin1(nom.Texte());
    for (const auto &[classe, court] : nomsCourts_)
        if (classe == minuscules)
            return Html::Brut(court);
    // A class that was not opened gets an empty name.
    return Html();
}
