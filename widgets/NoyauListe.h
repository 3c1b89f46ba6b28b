// The behaviour of the list control, without any widget: grid geometry and
// scrolling, the current cell, the selected rows, the five request gates,
// the edit state with the creation and modification chains, keyboard and
// type-ahead decisions, mouse actions and drags, named columns and the paint
// walk. The Qt control of vclliste.h sits over it and forwards its events;
// tests drive it directly with a recording view and painter.
//
// The list holds no data: it asks its owner, through events, to position
// itself on the rows it paints and to allow or refuse every action.
#pragma once

#include "foundation/Exceptions.h"
#include "foundation/LongSet.h"
#include "foundation/Utilitaires.h"
#include "widgets/Clx.h"
#include "widgets/Saisies.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class QPainter;
class QWidget;
class NoyauListe;

struct TListCoord {
    int32_t X = 0; // column
    int32_t Y = 0; // row
    bool operator==(const TListCoord &) const = default;
};

struct TRectListe {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    int32_t Largeur() const { return Right - Left; }
    int32_t Hauteur() const { return Bottom - Top; }
    bool Vide() const { return Right <= Left || Bottom <= Top; }
    bool Contient(int32_t x, int32_t y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    bool operator==(const TRectListe &) const = default;
};

// Grid behaviour (set of TListOption, bit n for the n-th value).
using TListOptions = uint32_t;
enum TListOption : uint32_t {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goRowMoving = 1u << 8,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
};

// What the user may do (set of TVekOption).
using TVekOptions = uint32_t;
enum TVekOption : uint32_t {
    AvecMultiSelec = 1u << 0,
    AvecCreation = 1u << 1,
    AvecSuppression = 1u << 2,
    AvecModification = 1u << 3,
    SansSelection = 1u << 4,
    AvecToggle = 1u << 5,
    AvecDeplacement = 1u << 6,
};

enum TCreateBitmap : uint8_t { cbNone, cbIndicators, cbPlus };

using TListVekDrawState = uint32_t;
inline constexpr TListVekDrawState gdSelected = 1u << 0;
inline constexpr TListVekDrawState gdFixed = 1u << 1;

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// Edit state of a list.
enum : uint8_t {
    EtatRepos = 0,
    EtatCreation = 2,
    EtatSuppressionArmee = 4,
    EtatModification = 8,
    EtatDeplacementArme = 0x40,
};

// Which scroll bar an action concerns.
enum TListBarre : uint8_t { BarreHorizontale, BarreVerticale };

// Which bars a list has.
enum TListBarres : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

// A grid operation out of bounds; the text is the list unit's own (Latin-1).
class EOperationGrilleInvalide : public Exception {
public:
    using Exception::Exception;
};

// What events receive as Sender: the list itself, or a control that wraps
// it (the sortable list), so that owners always see the control they placed.
class EmetteurListe {
public:
    virtual ~EmetteurListe() = default;
    virtual NoyauListe &Liste() = 0;
};

using RoutineDessinColonne =
    std::function<void(NoyauListe &liste, int32_t colonne, int32_t ligne, TListVekDrawState etat, TRectListe &rect)>;
using RoutineEditionColonne = std::function<void(NoyauListe &liste, int32_t colonne, int32_t ligne,
                                                 TypeToucheDeValidation &touche, bool &continuer)>;

struct ColonneNommee {
    int32_t Numero = 0;   // declaration number, 1 for the first
    int32_t Largeur = 0;  // pixels, follows the grid column
    std::string Nom;      // up to 30 characters
    uint8_t Visible = 1;
    uint8_t Editable = 1;
    RoutineDessinColonne Titre;
    RoutineDessinColonne Creation;
    RoutineDessinColonne Cellule;
    RoutineEditionColonne Edition;
    std::string Bulle;
};

// Events of a list. An unassigned event takes the default of the contract:
// the request events allow, the others do nothing.
struct EvenementsListe {
    using Notification = std::function<void(EmetteurListe &Sender)>;
    using Requete = std::function<bool(EmetteurListe &Sender, TListCoord Cellule)>;
    using Souris = std::function<void(EmetteurListe &Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                      int32_t Y)>;

    Notification SurSauverPointeurs;
    Requete SurAccederAuPremier;
    Requete SurAvancer;
    Notification SurRestaurerPointeurs;
    Requete SurRequeteCreation;
    Requete SurRequeteModification;
    Requete SurRequeteSuppression;
    Requete SurRequeteDeplacement;
    Requete SurRequeteSelection;
    std::function<bool(EmetteurListe &Sender)> SurCreation; // for owners; the list never fires it
    Notification SurModification;
    Notification SurSuppression;
    Souris SurDeplacement;
    Notification SurSelection;
    Notification SurAfficherInfos;
    std::function<std::string(EmetteurListe &Sender, int32_t ACol, int32_t ARow)> SurAccederInfoFantome;
    std::function<void(EmetteurListe &Sender, TColor &CouleurFond, TColor &CouleurForme)> SurAccederCouleursFantome;
    std::function<int32_t(EmetteurListe &Sender, const std::string &Chaine)> SurParseur;
    std::function<void(EmetteurListe &Sender, TListCoord Cellule, TypeToucheDeValidation ToucheFinale,
                       TListCoord &OffsetSuivant)>
        SurContinuerEdition;
    Notification SurTerminerEdition;
    std::function<bool(EmetteurListe &Sender)> SurTerminerCreation;
    std::function<void(EmetteurListe &Sender, int32_t Numero)> SurTailleColonneChangee;
    std::function<std::string(EmetteurListe &Sender, int32_t ACol, int32_t ARow)> OnVekHint;
    std::function<void(EmetteurListe &Sender, int32_t Col, int32_t Row, TRectListe &Rect, TListVekDrawState State)>
        OnDrawCell;
    std::function<void(EmetteurListe &Sender, int32_t Col, int32_t Row, bool &CanSelect)> OnSelectCell;
    std::function<void(EmetteurListe &Sender, int32_t FromIndex, int32_t ToIndex)> OnColumnMoved;
    std::function<void(EmetteurListe &Sender, int32_t FromIndex, int32_t ToIndex)> OnRowMoved;
    std::function<void(EmetteurListe &Sender, const TListCoord &OldTopLeft, const TListCoord &NewTopLeft)>
        OnPreTopLeftChanged;
    Notification OnTopLeftChanged;
    Notification OnRowCountChanged;
    Notification OnColWidthsChanged;
    Notification OnRowHeightsChanged;
    Notification OnClick;
    Notification OnDblClick;
    Souris OnMouseDown;
    Souris OnMouseUp;
    std::function<void(EmetteurListe &Sender, TShiftState Shift, int32_t X, int32_t Y)> OnMouseMove;
    std::function<void(EmetteurListe &Sender, int &Key, TShiftState Shift)> OnKeyDown;
    std::function<void(EmetteurListe &Sender, char &Key)> OnKeyPress;
};

// The ghost window as the list wants it shown: a dragged row, or a
// column-title tooltip.
struct EtatFantome {
    bool Bulle = false;       // tooltip form (fits its text, framed)
    bool Ligne = false;       // a row ghost placed as is, coloured by where the point lies
    std::string Texte;        // Latin-1
    TColor CouleurFond = 0;
    TColor CouleurForme = 0; // text colour
    int32_t X = 0, Y = 0;     // where to place it, in list pixels
    bool GarderDedans = false;
};

// What the list needs from its widget. The default does nothing, which is
// what a list without a window gets.
class VueListe {
public:
    virtual ~VueListe() = default;
    virtual QWidget *Controle() { return nullptr; }
    // The whole list, or one row, must be repainted.
    virtual void Invalider() {}
    virtual void InvaliderLigne(int32_t) {}
    // The extent or the scroll position changed: the bars follow.
    virtual void BarresChangees() {}
    // Gives the list the focus; false when another control kept it.
    virtual bool PrendreFocus() { return true; }
    virtual bool AFocus() const { return false; }
    enum Minuterie { MinuterieGlisser, MinuterieDefilement };
    virtual void ArmerMinuterie(Minuterie, int32_t) {}
    virtual void ArreterMinuterie(Minuterie) {}
    // The platform's own hints.
    virtual void SuspendreBulles() {}
    virtual void RestaurerBulles() {}
    virtual void MontrerFantome(const EtatFantome &) {}
    virtual void CacherFantome() {}
    virtual void LibererSouris() {}
    // The mouse cursor over the list: a cursor number, or -1 for the previous one.
    virtual void DefinirCurseur(int32_t) {}
};

// Drawing surface of a paint. Colours are blue-green-red values or negative
// palette roles.
class PeintreListe {
public:
    virtual ~PeintreListe() = default;
    // Fills with a colour, which the brush keeps.
    virtual void Remplir(const TRectListe &rect, TColor couleur) = 0;
    // The brush and font colours the next drawing starts from.
    virtual void CouleurBrosse(TColor couleur) = 0;
    virtual void CouleurPolice(TColor couleur) = 0;
    virtual void Indicateur(TCreateBitmap genre, bool droite, int32_t x, int32_t y) = 0;
    virtual int32_t LargeurIndicateur() const { return 0; }
    virtual int32_t HauteurIndicateur() const { return 0; }
    virtual void RectangleFocus(const TRectListe &) {}
    // Draw routines of screens paint through this canvas (none without a window).
    virtual QPainter *Canevas() { return nullptr; }
};

// Offset of the next cell when SurContinuerEdition is unassigned.
TListCoord OffsetContinuationParDefaut(TypeToucheDeValidation touche, bool enCreation);

// True while an edit routine of a named column runs, on any list.
bool RoutineEditionListeEnCours();

class NoyauListe : public EmetteurListe {
public:
    NoyauListe();
    ~NoyauListe() override;
    NoyauListe(const NoyauListe &) = delete;
    NoyauListe &operator=(const NoyauListe &) = delete;

    NoyauListe &Liste() override { return *this; }
    // The Sender of events (the list itself unless a wrapper took its place).
    EmetteurListe &Emetteur() { return *emetteur_; }
    void DefinirEmetteur(EmetteurListe *emetteur) { emetteur_ = emetteur ? emetteur : this; }
    void DefinirVue(VueListe *vue);
    VueListe &Vue() { return *vue_; }
    QWidget *Controle() { return vue_->Controle(); }

    EvenementsListe Evenements;

    // Named-column drawing and column-title tooltips (the string list).
    bool ColonnesNommeesActives = true;

    // Injectable delays (milliseconds).
    int32_t DelaiGlisserSuppression = 400;
    int32_t DelaiGlisserDeplacement = 10;
    int32_t DelaiDefilement = 100;
    int32_t DelaiFrappe = 1000;
    int32_t SeuilGlisser = 5; // pixels

    // ---- properties
    int32_t ColCount() const { return colCount_; }
    int32_t RowCount() const { return rowCount_; }
    int32_t FixedCols() const { return fixedCols_; }
    int32_t FixedRows() const { return fixedRows_; }
    int32_t RightFixedCols() const { return rightFixedCols_; }
    void SetColCount(int32_t valeur);
    void SetRowCount(int32_t valeur);
    void SetFixedCols(int32_t valeur);
    void SetFixedRows(int32_t valeur);
    void SetRightFixedCols(int32_t valeur);

    int32_t DefaultColWidth() const { return defaultColWidth_; }
    int32_t DefaultRowHeight() const { return defaultRowHeight_; }
    int32_t DefaultMinColWidth() const { return defaultMinColWidth_; }
    void SetDefaultColWidth(int32_t valeur);
    void SetDefaultRowHeight(int32_t valeur);
    void SetDefaultMinColWidth(int32_t valeur);
    int32_t ColWidths(int32_t colonne) const;
    int32_t RowHeights(int32_t ligne) const;
    void SetColWidths(int32_t colonne, int32_t largeur);
    void SetRowHeights(int32_t ligne, int32_t hauteur);
    int32_t ListLineWidth() const { return lineWidth_; }
    void SetListLineWidth(int32_t valeur);

    TListOptions Options() const { return options_; }
    void SetOptions(TListOptions valeur);
    TVekOptions VekOptions() const { return vekOptions_; }
    void SetVekOptions(TVekOptions valeur);
    bool AOption(TListOption o) const { return (options_ & o) != 0; }
    bool AVekOption(TVekOption o) const { return (vekOptions_ & o) != 0; }

    TCreateBitmap CreateBitmap() const { return createBitmap_; }
    void SetCreateBitmap(TCreateBitmap valeur);
    TColor CreateColor() const { return createColor_; }
    void SetCreateColor(TColor valeur);
    TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor valeur);
    TColor Color() const { return color_; }
    void SetColor(TColor valeur);
    // The colour of the list's font.
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor valeur);
    bool Editable() const { return editable_; }
    void SetEditable(bool valeur) { editable_ = valeur; }
    bool ShowVekHint() const { return showVekHint_; }
    void SetShowVekHint(bool valeur) { showVekHint_ = valeur; }
    bool ShowVekLigne() const { return showVekLigne_; }
    void SetShowVekLigne(bool valeur) { showVekLigne_ = valeur; }
    bool DefaulTVekDrawing() const { return defaultDrawing_; }
    void SetDefaulTVekDrawing(bool valeur);
    TListBarres ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TListBarres valeur);
    int32_t HintCursor() const { return hintCursor_; }
    void SetHintCursor(int32_t valeur) { hintCursor_ = valeur; }

    // ---- geometry
    // Size of the cell area (client area less the scroll bars) and of the
    // whole control, in list pixels.
    void DefinirTailleClient(int32_t largeur, int32_t hauteur);
    void DefinirTailleControle(int32_t largeur, int32_t hauteur);
    int32_t LargeurClient() const { return largeurClient_; }
    int32_t HauteurClient() const { return hauteurClient_; }
    int32_t VisibleColCount() const;
    int32_t VisibleRowCount() const;
    TListCoord TopLeft() const { return topLeft_; }
    int32_t TopRow() const { return topLeft_.Y; }
    int32_t LeftCol() const { return topLeft_.X; }
    void SetTopRow(int32_t ligne);
    void SetLeftCol(int32_t colonne);
    TListCoord MaxTopLeft() const;
    // Rectangle of a cell in list pixels; empty when it is not shown.
    TRectListe RectangleCellule(int32_t colonne, int32_t ligne) const;
    bool PointDansCellules(int32_t x, int32_t y) const;
    void CelluleAuPoint(int32_t x, int32_t y, int32_t &colonne, int32_t &ligne) const;

    // ---- current cell and selection
    TListCoord Courante() const { return courante_; }
    TListCoord Ancre() const { return ancre_; }
    int32_t Col() const { return courante_.X; }
    int32_t Row() const { return courante_.Y; }
    // Moves the current cell through OnSelectCell; the anchor follows
    // unless asked otherwise; the view scrolls to it.
    bool DeplacerCourante(int32_t colonne, int32_t ligne, bool deplacerAncre = true);
    int32_t LigneSelectionnee(int32_t index) const;
    int32_t NombreLignesSelectionnees() const { return selection_.Nombre; }
    void AjouterLigneSelectionnee(int32_t ligneDonnees);
    void ViderSelection();
    bool EstSelectionnee(int32_t ligneDonnees) const;
    const EnsembleEntiers &Selection() const { return selection_; }
    // Number of data rows; data row n is grid row n + FixedRows - 1.
    int32_t NombreLignesDonnees() const { return rowCount_ - fixedRows_; }
    void ReinitialiserLignes(int32_t nombre, int32_t mode, int32_t premiere);
    // Scrolls so that the first selected row is visible.
    void MontrerPremiereSelection();

    // ---- edit state
    uint8_t EtatEdition() const { return etatEdition_; }
    bool EnEdition() const { return enEdition_; }
    const std::string &TexteFrappe() const { return frappe_; }
    // The cell being edited by a chain (painted white), or (-1, -1).
    TListCoord CelluleBlanche() const { return celluleBlanche_; }

    // ---- the five request gates
    enum Requete { RequeteCreation, RequeteModification, RequeteSuppression, RequeteDeplacement, RequeteSelection };
    bool Autoriser(Requete requete, TListCoord cellule);

    // ---- named columns
    int32_t DeclarerColonneNommee(const std::string &nom, int32_t largeur, RoutineDessinColonne titre,
                                  RoutineDessinColonne creation, RoutineDessinColonne cellule,
                                  RoutineEditionColonne edition, const std::string &bulle);
    void ViderColonnesNommees();
    int32_t NombreColonnesNommees() const { return static_cast<int32_t>(colonnes_.size()); }
    // By declaration number (1-based); nullptr outside.
    const ColonneNommee *ColonneNumero(int32_t numero) const;
    // The column shown at a grid column, or nullptr.
    const ColonneNommee *ColonneAffichee(int32_t colonneGrille) const;
    int32_t NumeroColonne(const std::string &nom) const; // 0 when unknown
    std::string NomColonne(int32_t numero) const;
    int32_t LargeurColonne(int32_t numero) const;
    void DefinirLargeurColonne(int32_t numero, int32_t largeur);
    int32_t PositionOrdre(int32_t numero) const;     // in the full order, 1-based; 0 unknown
    int32_t PositionAffichage(int32_t numero) const; // in the display list, 1-based; 0 not displayed
    bool ColonneAfficheeNumero(int32_t numero) const { return PositionAffichage(numero) > 0; }
    // Declaration number at a position of the full order (1-based), 0 outside.
    int32_t NumeroEnPositionOrdre(int32_t position) const;
    void DefinirEditable(int32_t numero, bool editable);
    // Displayed, with an edit routine and its editable mark.
    bool ColonneEditable(int32_t colonneGrille) const;

    // ---- moving rows and columns (the grid's own, with OnColumnMoved / OnRowMoved)
    void DeplacerColonne(int32_t depuis, int32_t vers);
    void DeplacerLigne(int32_t depuis, int32_t vers);

    // ---- scrolling: one action on a bar (codes 0 to 7 of the platform)
    void ActionDefilement(TListBarre barre, int32_t code, int32_t position);
    // Range of a bar: positions from `minimum` to `maximum`, `page` cells.
    void PlageBarre(TListBarre barre, int32_t &minimum, int32_t &maximum, int32_t &page, int32_t &position) const;

    // ---- input from the widget (coordinates in list pixels)
    void SourisEnfoncee(TMouseButton bouton, TShiftState shift, int32_t x, int32_t y);
    void SourisDeplacee(TShiftState shift, int32_t x, int32_t y);
    void SourisRelachee(TMouseButton bouton, TShiftState shift, int32_t x, int32_t y);
    void MinuterieEchue(VueListe::Minuterie minuterie);
    // A key down (a Qt key code); answers true when the list used it.
    bool ToucheEnfoncee(int &touche, TShiftState shift);
    // A character typed (Latin-1); answers true when it must be swallowed.
    bool CaractereTape(char &caractere);

    // ---- painting
    void Peindre(PeintreListe &peintre);
    // During a paint: the surface (draw routines use it), else nullptr.
    PeintreListe *PeintreCourant() { return peintre_; }
    QPainter *Canevas() { return peintre_ ? peintre_->Canevas() : nullptr; }

    // ---- ghost and tooltip
    bool FantomeActif() const { return fantomeActif_; }
    bool BulleVisible() const { return bulleVisible_; }
    const EtatFantome &Fantome() const { return fantome_; }
    // Tooltip text of a cell ("" when it has none).
    std::string TexteBulle(int32_t colonne, int32_t ligne);

    // Line that follows the pointer while a column or row is sized (-1 none).
    int32_t LigneDeTaille() const { return ligneTaille_; }
    bool TailleHorizontale() const { return etatGrille_ == GrilleTailleColonne; }

    // Hides a visible ghost, fires SurAfficherInfos and asks for a repaint.
    void InvaliderTout();

protected:
    // Overridable hooks; each fires the event of the contract.
    virtual bool EditionPermise() const;
    virtual void NombreLignesChange();
    virtual void FaireModification();
    virtual void FaireSuppression();
    virtual void FaireDeplacement(TMouseButton bouton, TShiftState shift, int32_t x, int32_t y);
    virtual bool SelectCell(int32_t colonne, int32_t ligne);
    virtual void DrawCell(int32_t colonne, int32_t ligne, TRectListe rect, TListVekDrawState etat);
    virtual void ColonneDeplacee(int32_t depuis, int32_t vers);
    virtual void LigneDeplacee(int32_t depuis, int32_t vers);
    virtual void TopLeftChange();
    virtual void LargeursColonnesChangees();
    virtual void HauteursLignesChangees();

private:
    struct Zone {
        std::vector<int32_t> colonnes; // grid columns, left to right
        std::vector<int32_t> x;        // left edge of each
    };
    enum EtatGrille { GrilleNormale, GrilleSelection, GrilleTailleColonne, GrilleTailleLigne,
                      GrilleDeplacementColonne, GrilleDeplacementLigne };
    struct Disposition {
        Zone gauche, defilantes, droite;
        std::vector<int32_t> lignesFixes, yFixes, lignesDonnees, yDonnees;
        int32_t limiteDefilantes = 0; // right edge of the scrolling columns' area
    };

    // Geometry helpers.
    int32_t LargeurLigneVerticale() const;
    int32_t LargeurLigneHorizontale() const;
    int32_t LargeurFixesGauche() const;
    int32_t LargeurFixesDroite() const;
    int32_t HauteurFixes() const;
    int32_t DerniereColonneDefilante() const { return colCount_ - rightFixedCols_ - 1; }
    Disposition Disposer() const;
    TListCoord BornerTopLeft(TListCoord tl) const;
    void ChangerTopLeft(TListCoord nouveau);
    void MontrerLigne(int32_t ligne);
    void MontrerColonne(int32_t colonne);
    void TailleChangee(); // counts changed: clamp and repaint
    void ExigerIndice(bool ok) const;
    [[noreturn]] void Echec(const char *cle) const;

    // Selection: copy the set, change it, repaint the rows whose membership
    // changed, then (unless told otherwise) SurSelection and SurAfficherInfos.
    void ChangerSelection(const std::function<void(EnsembleEntiers &)> &changement, bool notifier = true);
    void SelectionnerSeule(int32_t ligneGrille, int32_t colonne, bool parPorte);
    void SelectionPlage(int32_t ligneDonnees, int32_t colonne);
    void SelectionBascule(int32_t ligneDonnees, int32_t colonne);
    void Notifier(const EvenementsListe::Notification &evenement);

    // Editing.
    void ModeEdition(bool actif);
    // The list's own moves of the current cell (no OnSelectCell).
    void PositionnerCourante(int32_t colonne, int32_t ligne);
    void ChaineCreation(TListCoord cellule);
    void ChaineModification(TListCoord cellule);
    TListCoord Continuation(TListCoord cellule, TypeToucheDeValidation touche, bool enCreation);
    void AppelerEdition(int32_t colGrille, int32_t ligne, TypeToucheDeValidation &touche, bool &continuer,
                        bool suspendreBulles);
    int32_t ColonneGrilleDe(int32_t numero) const { return PositionAffichage(numero) - 1; }

    // Drags and tooltips.
    void ArmerGlisser(int32_t x, int32_t y, TListCoord cellule, uint8_t etat);
    void LibererMinuterieGlisser();
    void CommencerGlisser();
    void CouleursFantome(int32_t x, int32_t y);
    void CouleursLigne(int32_t x, int32_t y);
    void CacherBulle();
    void PlacerBulle(int32_t colonne, int32_t ligne);
    bool ZoneTaille(int32_t x, int32_t y, bool colonnes, int32_t &indice, int32_t &origine) const;

    // Painting.
    void PeindreZone(PeintreListe &p, const Disposition &d, const Zone &zone, bool donnees, bool fixe,
                     TColor couleur);
    void PeindreCellule(PeintreListe &p, int32_t colonne, int32_t ligne, const TRectListe &rect,
                        TListVekDrawState etatZone, TColor couleurZone);
    void PeindreLignesGrille(PeintreListe &p, const Disposition &d);
    void DessinerColonneNommee(int32_t colonne, int32_t ligne, TRectListe rect, TListVekDrawState etat);

    EmetteurListe *emetteur_ = this;
    VueListe vueNulle_;
    VueListe *vue_ = &vueNulle_;
    PeintreListe *peintre_ = nullptr;

    int32_t colCount_ = 5, rowCount_ = 5, fixedCols_ = 1, fixedRows_ = 1, rightFixedCols_ = 0;
    int32_t defaultColWidth_ = 64, defaultRowHeight_ = 24, defaultMinColWidth_ = 5;
    std::vector<int32_t> colWidths_, rowHeights_; // empty: every size is the default
    int32_t lineWidth_ = 1;
    TListOptions options_;
    TVekOptions vekOptions_ = AvecMultiSelec;
    TCreateBitmap createBitmap_ = cbIndicators;
    TColor createColor_ = 0xFFFF80;
    TColor fixedColor_ = CouleurBouton;
    TColor color_ = CouleurBase;
    TColor fontColor_ = CouleurTexte;
    bool editable_ = true, showVekHint_ = false, showVekLigne_ = false, defaultDrawing_ = true;
    TListBarres scrollBars_ = ssBoth;
    int32_t hintCursor_ = 2;

    int32_t largeurClient_ = 0, hauteurClient_ = 0, largeurControle_ = 0, hauteurControle_ = 0;
    TListCoord courante_{1, 1}, ancre_{1, 1}, topLeft_{1, 1};
    EnsembleEntiers selection_;

    uint8_t etatEdition_ = EtatRepos;
    bool enEdition_ = false;
    bool optionsEdition_ = false;
    TListCoord celluleBlanche_{-1, -1};
    std::string frappe_;
    int64_t instantFrappe_ = 0;

    std::vector<ColonneNommee *> colonnes_;  // by declaration number - 1
    ListeChainee *ordre_ = nullptr;          // every declared column
    ListeChainee *affichage_ = nullptr;      // displayed columns, in display order
    std::vector<NoeudListe *> noeudsOrdre_, noeudsAffichage_;
    std::vector<int32_t> ordreEdition_;
    bool miseAJourLargeurs_ = false;

    // Drag armed by the timer.
    bool glisserArme_ = false;
    int32_t glisserX_ = 0, glisserY_ = 0;
    TListCoord glisserCellule_{-1, -1};
    bool fantomeActif_ = false;
    bool bulleVisible_ = false;
    TListCoord celluleBulle_{-1, -1};
    bool curseurBulle_ = false;
    EtatFantome fantome_;

    EtatGrille etatGrille_ = GrilleNormale;
    int32_t indiceGrille_ = -1, origineGrille_ = 0, ligneTaille_ = -1;
    int32_t sourisX_ = 0, sourisY_ = 0;
};
