// Text builders of the pages that show real tables (report card, grade
// statement, timetable, news, some entry pages).
//
// TBulletinHTML writes one HTML table at a time, column by column: header
// cells (plain, or grouped under a group cell, always two header rows;
// each marked with its scope, "col" or "colgroup", and the role of a
// column header), then one data call per column and row, including the
// calls for columns that are hidden or covered by a ROWSPAN or COLSPAN
// (those write nothing; COLSPAN counts visible columns only). Rows wrap by themselves after the
// last column; an optional cell ends every row. Any number of columns.
//
// TStyleHTML writes the page's style sheet, rule by rule, or grouped by
// declaration (each distinct declaration once, with every class that uses
// it), optionally with short generated class names (a, b, ... z, aa, ab ...)
// that NomClasse gives to the cells.
//
// Both only build text; every line ends with CR LF. Contents, classes and
// the extra attributes are markup (Balisage.h: a literal, or a text
// escaped by TexteHtml); widths, heights, alignments, colours and style
// values are kept to the characters a style value may hold (css()).
#pragma once

#include "http/kit/Balisage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A colour stored as 0x00BBGGRR as "#RRGGBB".
std::string CouleurHTML(uint32_t couleur);

class TBulletinHTML {
public:
    Html TexteHTML() const { return Html::Brut(texte_); }

    void DebuterTableau(std::string_view largeur, std::string_view hauteur, std::string_view alignement,
                        uint32_t cellpadding, bool sortieEntete, VueHtml classeFinLigne, VueHtml contenuFinLigne);
    void AjouterCelluleGroupe(VueHtml contenu, std::string_view largeur, uint32_t n, VueHtml classe);
    void AjouterCellule(VueHtml contenu, std::string_view largeur, VueHtml classe, bool visible, VueHtml classeDonnee,
                        uint32_t colspan);
    void AjouterCelluleDonnee(VueHtml contenu, uint32_t rowspan, uint32_t colspan, std::string_view largeur,
                              std::string_view hauteur, VueHtml classe, std::string_view bgcolor, bool fermerEtendue,
                              VueHtml extra);
    void AjouterCelluleSimple(VueHtml contenu, uint32_t rowspan, VueHtml classe);
    void AjouterCelluleDimensionnee(VueHtml contenu, uint32_t rowspan, VueHtml classe, std::string_view hauteur,
                                    std::string_view largeur, std::string_view bgcolor);
    void AjouterCelluleColoree(VueHtml contenu, uint32_t rowspan, std::string_view bgcolor, VueHtml extra,
                               VueHtml classe);
    void AjouterCelluleEtendue(VueHtml contenu, uint32_t rowspan, uint32_t colspan, std::string_view bgcolor,
                               VueHtml classe, bool fermerEtendue);
    void AjouterTexte(VueHtml ligne, VueHtml classePolice);
    void TerminerTexte(uint32_t rowspan, VueHtml classe);
    void AjouterCelluleFinDeLigne(VueHtml contenu, VueHtml classe);
    void NouvelleLigne(bool sansCelluleFinLigne);
    void AjouterLigneFinDeTableau();
    void TerminerTableau();
    uint32_t NombreColonnesVisibles() const;
    // The data cells of column n (from 1) head their rows (scope "row",
    // the role of a row header), until the next DebuterTableau.
    void MarquerColonneEntete(uint32_t n) { colonneEnteteLignes_ = n; }

private:
    struct Colonne {
        uint32_t LignesCouvertes = 0;
        std::string Classe;
        bool Visible = false;
        std::string TexteSousCellule, ClasseSousCellule, LargeurSousCellule;
    };
    Colonne &ColonneDe(uint32_t n);
    bool Visible(uint32_t n) const { return n < colonnes_.size() && colonnes_[n].Visible; }
    void Ligne(std::string_view ligne);
    // `portee`: the scope of a header cell ("col", "colgroup"), empty for a data cell.
    void Cellule(std::string_view contenu, std::string_view rowspan, std::string_view colspan,
                 std::string_view largeur, std::string_view hauteur, std::string_view classe,
                 std::string_view bgcolor, std::string_view extra, std::string_view portee);

    std::string texte_;
    uint32_t colonneCourante_ = 1;
    uint32_t colonneEnteteLignes_ = 0;
    uint32_t limiteColonnes_ = 0;
    bool groupeOuvert_ = false;
    bool enteteEnCours_ = false;
    uint32_t sousCellulesRestantes_ = 0;
    std::vector<Colonne> colonnes_; // indexed by column number (slot 0 unused)
    bool modeTexte_ = false;
    std::string texteEnAttente_;
    uint32_t etendueRestante_ = 0;
    bool celluleFinLigne_ = false;
    std::string classeFinLigne_, contenuFinLigne_;
    bool sortieEntete_ = true;
};

class TStyleHTML {
public:
    TStyleHTML(bool groupage, bool nomsCourts);

    void OuvrirClasse(VueHtml nom);
    // The value is a text: kept to the characters a style value may hold.
    void AjouterPropriete(VueHtml propriete, std::string_view valeur);
    void FermerClasse();
    Html TexteFeuilleDeStyle() const;
    // The name to write in the class attributes of the page.
    Html NomClasse(VueHtml nom) const;

    // The short name of the n-th class (1: "a", 26: "z", 27: "aa" ...).
    static std::string NomCourt(uint32_t n);

private:
    struct Declaration {
        std::string Texte;     // property:value
        std::string Selecteurs; // ".a,.b"
    };

    std::string feuille_;
    std::string selecteurCourant_;
    uint32_t compteurClasses_ = 0;
    std::vector<Declaration> declarations_;
    std::vector<std::pair<std::string, std::string>> nomsCourts_; // lower-case name -> short name
    bool groupage_;
    bool avecNomsCourts_;
};
