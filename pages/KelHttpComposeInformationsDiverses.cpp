/*
 * Composes the parents' home frame and news pages from the record tables, and judges the answers
 * parents post. The items linked to a pupil's class and groups are gathered first, then narrowed
 * to those published today; the frame's list, the detail page and the answer check draw on that
 * one narrowed list, so they agree. A posted answer is checked, queued, and checked again when the
 * writer applies it. Pupils go by two numbers: the identifier held by the page context, which
 * selects items, and the record number, which keys answers and the queue. The tables' current
 * records are shared state, hence the position guards.
 */
#include "pages/KelHttpComposeInformationsDiverses.h"

#include "foundation/Horloge.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "foundation/Utilitaires.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/entries/TextesSaisis.h"
#include "http/kit/VCLBulletinHTML.h"
#include "http/door/VclInternetGestionFichierJS.h"
#include "pages/EnsemblesAutorises.h"
#include "pages/KelHttpSiteParent.h"
#include "tables/KelEleve.h"
#include "tables/KelInternetCategorie.h"
#include "tables/KelInternetEnumere.h"
#include "tables/KelInternetInformationsDiverses.h"
#include "tables/KelInternetListeReponse.h"
#include "tables/KelInternetRelationClasseInfosDiverses.h"
#include "tables/KelInternetRelationGroupeInfosDiverses.h"
#include "tables/KelInternetReponseQuestionnaire.h"
#include "tables/KelPublicationSurInternet.h"
#include "tables/KelTexte.h"

#include <cmath>
#include <set>

namespace {

using Informations = TableInternetInformationsDiverses;
using Reponses = TableInternetReponseQuestionnaire;

// Accented letters are single bytes, \xE9 being e acute. A hex escape takes in all the hex digits
// that follow it, so literals are split where the next letter is one of a to f, as in "\xE9" "e".
constexpr char TitreActualites[] = "Actualit\xE9s de : ";
// Name of category 0, which is written by hand ahead of the categories read from the table.
constexpr char CategorieEnBref[] = "En bref...";
constexpr char ReponseOui[] = "oui";
constexpr char ReponseNon[] = "non";
// Also the highest position a yes-or-no answer may hold: yes is 1, no is 2.
constexpr uint32_t ReponsesOuiNon = 2;
// The message of a detail asked without an item.
constexpr char ClePasDActualite[] = "KelHttpComposeInformationsDiversesPourActualit\xE9Selectionne";
// The detail page's wait pages: after an answer is queued, and while one waits.
constexpr uint32_t DelaiApresReponse = 1;
// What a parent is told of an answer that cannot be kept whole.
constexpr char MotifReponseCoupee[] =
    "Votre r\xE9ponse contient un caract\xE8re qui ne peut pas \xEAtre enregistr\xE9 (caract\xE8re de contr\xF4le ou "
    "\xAB ^% \xBB) : elle n'a pas \xE9t\xE9 enregistr\xE9" "e.";
constexpr uint32_t DelaiReponseEnAttente = 3;
// Asks for the detail page again. The wait pages are given it with their delay, which brings the
// browser back to the item once the queue has dealt with the answer.
constexpr VueScript RelanceDetail = "top.onglet.Actualites_AffichePageDetail ()";

// The five text styles of a news item, from the parents'-site parameters.
enum StyleActualite : uint32_t {
    // The values are the numbers under which the Actualites_ settings are read, so renumbering
    // them would give one text the look of another.
    StyleTitreMessage = 0,
    StyleContenuMessage = 1,
    StyleSignatureMessage = 2,
    StyleTitreReponse = 3,
    StyleTexteReponse = 4,
};
struct StyleTexteActualite {
    std::string Police;
    int32_t Taille = 0;
    uint32_t Couleur = 0;
    uint8_t Alignement = AlignementGauche;
    // A set of bits: bold, italic and underline can combine, and 0 is plain text.
    uint8_t Style = 0;
};

// The five settings of a style share its number and differ by name. Nothing is kept here between
// calls.
StyleTexteActualite ChargerStyleActualite(uint32_t numero)
{
    StyleTexteActualite s;
    s.Police = ParametreSiteParentChaine("Actualites_NomPolice", numero);
    s.Taille = ParametreSiteParentEntier("Actualites_TaillePolice", numero);
    s.Couleur = static_cast<uint32_t>(ParametreSiteParentCouleur("Actualites_Couleur", numero));
    s.Alignement = ParametreSiteParentAlignement("Actualites_Alignement", numero);
    s.Style = ParametreSiteParentStyle("Actualites_Style", numero);
    return s;
}

// Any code other than right or centre gives left, so an unexpected value still yields a usable
// property.
const char *TexteAlignement(uint8_t alignement)
{
    return alignement == AlignementDroite ? "right" : alignement == AlignementCentre ? "center" : "left";
}

// The inline style sheet of the detail page. Every value of the settings
// goes through the style sheet's builder, which keeps only what a style
// value may hold.
Html FeuilleDeStyleActualites()
{
    TStyleHTML feuille(false, false);
    struct Classe {
        VueHtml Nom;
        uint32_t Style;
    };
    // Ties a class name of the sheet to the number of its settings. A new style needs a line here
    // as well as a value in the enumeration.
    const Classe classes[] = {
        {"StyleTitreMessage", StyleTitreMessage},     {"StyleContenuMessage", StyleContenuMessage},
        {"StyleSignatureMessage", StyleSignatureMessage}, {"StyleTitreReponse", StyleTitreReponse},
        {"StyleTexteReponse", StyleTexteReponse},
    };
    for (const Classe &classe : classes) {
        const uint32_t numero = classe.Style;
        const StyleTexteActualite s = ChargerStyleActualite(numero);
        feuille.OuvrirClasse(classe.Nom);
        feuille.AjouterPropriete("font-family", s.Police);
        feuille.AjouterPropriete("font-size", std::to_string(s.Taille) + "px");
        feuille.AjouterPropriete("color", CouleurHTML(s.Couleur));
        feuille.AjouterPropriete("text-align", TexteAlignement(s.Alignement));
        // The bits are tested apart: a style with bold and underline fills font-weight and
        // text-decoration, and passes an empty font-style.
        feuille.AjouterPropriete("font-weight", (s.Style & StyleGras) != 0 ? "bold" : "");
        feuille.AjouterPropriete("font-style", (s.Style & StyleItalique) != 0 ? "italic" : "");
        feuille.AjouterPropriete("text-decoration", (s.Style & StyleSouligne) != 0 ? "underline" : "");
        if (numero == StyleTexteReponse)
            feuille.AjouterPropriete("width", "100%");
        feuille.FermerClasse();
    }
    // StyleBoutonLu has no settings of its own: it borrows the font, size and colour of the
    // message's content, while its alignment and italics are fixed.
    const StyleTexteActualite contenu = ChargerStyleActualite(StyleContenuMessage);
    feuille.OuvrirClasse("StyleBoutonLu");
    feuille.AjouterPropriete("font-family", contenu.Police);
    feuille.AjouterPropriete("font-size", std::to_string(contenu.Taille) + "px");
    feuille.AjouterPropriete("color", CouleurHTML(contenu.Couleur));
    feuille.AjouterPropriete("text-align", "right");
    feuille.AjouterPropriete("font-style", "italic");
    feuille.FermerClasse();
    return feuille.TexteFeuilleDeStyle();
}

// A text of the base as the news page shows it: HTML text (the
// foundation's compact escape), the separators taken out by the writer.
Html TexteActualiteHtml(std::string_view texte)
{
    // Every character that markup could use is an entity here.
    return Html::Brut(TexteVersHtmlCompactSansDoubleBarre(texte));
}

// A date counts whole days and its fraction is the time of day, so the floor is today at midnight.
// At 45000.75 it gives 45000; unrounded, an item whose last day is 45000 would drop out as soon as
// that day began.
TDateTime Aujourdhui() { return std::floor(HorlogeCourante().Maintenant()); }

// The item (current) is published today in a published category.
bool InformationPublieeAujourdhui(const EnregistrementInternetInformationsDiverses &i, TDateTime jour)
{
    // Both ends of the window count: an item published from 45000 to 45000 shows for that one day.
    // The category is looked up last, when the item's own fields have passed.
    return i.Publiee != 0 && jour >= i.DatePublicationDebut && jour <= i.DatePublicationFin &&
           InternetCategoriePubliee(i.Categorie);
}

// The items offered to the pupil today, in the order of the frame's list.
std::vector<uint32_t> ActualitesOffertes(uint32_t eleve)
{
    std::vector<uint32_t> offertes;
    // Read once, so that a list built across midnight is judged by a single day.
    const TDateTime jour = Aujourdhui();
    Informations::GardePosition garde;
    // The linked items are collected in full before the loop moves the current record, so the
    // moves cannot disturb the walk that found them. An item whose record cannot be reached is
    // left out.
    for (uint32_t information : ActualitesDeLEleve(eleve))
        if (Informations::AllerA(information) && InformationPublieeAujourdhui(Informations::Courant(), jour))
            offertes.push_back(information);
    return offertes;
}

// The answers of the item's enumeration, in display order.
std::vector<std::string> ReponsesDeLEnumere(uint32_t enumere)
{
    using Liste = TableInternetListeReponse;
    std::vector<std::string> textes;
    // Without an enumeration no answer is offered, and DefautReponseQuestionnaire then refuses any
    // choice.
    if (enumere == 0)
        return textes;
    Liste::ParcourirCle(
        Liste::IndexEnumereRang, 1, [enumere](EnregistrementInternetListeReponse &r) { r.Enumere = enumere; },
        [&textes] {
            // The order matters: the place in this list, counted from 1, is the choice number an
            // answer stores, so the third text is choice 3. The callback returns false to go on to
            // the next record.
            textes.push_back(LireChaineCourte(Liste::Courant().Texte, sizeof Liste::Courant().Texte - 1));
            return false;
        });
    return textes;
}

bool EnumereChoixMultiple(uint32_t enumere)
{
    TableInternetEnumere::GardePosition garde;
    // The current record is read only once the move has succeeded. A missing enumeration counts as
    // single choice, the stricter reading.
    return enumere != 0 && TableInternetEnumere::AllerA(enumere) && TableInternetEnumere::Courant().ChoixMultiple != 0;
}

// The answer record of the pupil (record number) to the item, 0 for none.
uint32_t ReponseDeLEleve(uint32_t eleve, uint32_t information)
{
    // 0 stands for no record on either side, so there is nothing to search for.
    if (eleve == 0 || information == 0)
        return 0;
    Reponses::GardePosition garde;
    if (!Reponses::ChercherPar(Reponses::IndexInformationEleve, [&](EnregistrementInternetReponseQuestionnaire &r) {
            r.Information = information;
            r.Eleve = eleve;
        }))
        return 0;
    // The number is taken before the guard is destroyed, so it is that of the record found even
    // though the position is then put back.
    return Reponses::Numero();
}

// The data of the frame: its title, the categories, the items offered.
TChaineDonneesPage DonneesListeActualites(const TContextePage &contexte, const std::string &titre)
{
    // With L, C and R for the list, field and record separators, one category 1 and one unanswered
    // item 12 give: title L 0 C En bref... C R 1 C name C file L 12 C 1 C item title C 0 L. The
    // browser cuts the text by these places, so a change of order here needs the same change in
    // its script.
    TChaineDonneesPage d({SeparateurListe, SeparateurChamp, SeparateurEnregistrement});
    d.Champ(titre, SeparateurListe);
    d.Champ("0", SeparateurChamp).Champ(CategorieEnBref, SeparateurChamp);
    const TGestionFichierjs &catalogue = contexte.Catalogue != nullptr ? *contexte.Catalogue : CatalogueFichiersWeb();
    TableInternetCategorie::ParcourirIndex(TableInternetCategorie::IndexNom, [&] {
        const EnregistrementInternetCategorie &c = TableInternetCategorie::Courant();
        // An unpublished category is skipped; a published one is listed even when no offered item
        // belongs to it.
        if (c.Publiee == 0)
            return false;
        // The separator can come first without a test, since category 0 has been written before.
        d.Separateur(SeparateurEnregistrement)
            .Champ(TableInternetCategorie::Numero(), SeparateurChamp)
            .Champ(LireChaineCourte(c.Nom, sizeof c.Nom - 1), SeparateurChamp)
            .Valeur(catalogue.NomFichier(std::to_string(c.Identifiant)));
        return false;
    });
    d.Separateur(SeparateurListe);
    // Answers are keyed by the record number, whereas the offered items below are asked for by
    // identifier.
    const uint32_t eleve = NumeroEleveParIdentifiant(contexte.Eleve());
    bool premier = true;
    Informations::GardePosition garde;
    for (uint32_t information : ActualitesOffertes(contexte.Eleve())) {
        // ActualitesOffertes returns bare numbers, so the record has to be reached again before
        // its fields are read.
        if (!Informations::AllerA(information))
            continue;
        // A reference to the current record, good until this table moves; the search for an answer
        // below moves another table.
        const EnregistrementInternetInformationsDiverses &i = Informations::Courant();
        if (!premier)
            d.Separateur(SeparateurEnregistrement);
        premier = false;
        d.Champ(information, SeparateurChamp)
            .Champ(i.Categorie, SeparateurChamp)
            .Champ(LireChaineCourte(i.Titre, sizeof i.Titre - 1), SeparateurChamp)
            .Valeur(ReponseQuestionnaireExiste(eleve, information) ? "1" : "0");
    }
    d.Separateur(SeparateurListe);
    return d;
}

// The data of one item offered to the pupil (record number).
TChaineDonneesPage DonneesActualite(uint32_t eleve, uint32_t information)
{
    // The item is ten fields parted by the record separator. The first seven are common: number,
    // title, text, signatory, question title, answered or not, kind of answer. The last three
    // depend on the kind: the answers offered, the answer given, and whether several may be
    // chosen. Kinds that lack one leave it empty, so the later fields keep their places.
    TChaineDonneesPage d({SeparateurEnregistrement, SeparateurListe, SeparateurChamp});
    Informations::GardePosition garde;
    if (!Informations::AllerA(information))
        return d;
    // A copy, so the fields stay those of this item whatever the later lookups do to the current
    // record.
    const EnregistrementInternetInformationsDiverses i = Informations::Courant();
    const uint32_t reponse = ReponseDeLEleve(eleve, information);
    std::string texteReponse;
    ReponsesEnumerees choix{};
    if (reponse != 0) {
        Reponses::GardePosition gardeReponses;
        if (Reponses::AllerA(reponse)) {
            texteReponse = LireTexte(Reponses::Courant().ReponseTextuelle);
            choix = Reponses::Courant().ReponseEnumeree;
        }
    }
    // The choices as one number, choice n adding 2 to the power n - 1: choices 1 and 3 give "5".
    // Unanswered is "0", which no accepted answer can be.
    const std::string ensemble = reponse != 0 ? EnsembleSemainesVersTexte(choix) : std::string("0");
    d.Champ(information)
        .ChampHtml(TexteActualiteHtml(LireChaineCourte(i.Titre, sizeof i.Titre - 1)))
        .ChampHtml(TexteActualiteHtml(LireTexte(i.TexteQuestion)))
        .ChampHtml(TexteActualiteHtml(LireChaineCourte(i.Signataire, sizeof i.Signataire - 1)))
        .ChampHtml(TexteActualiteHtml(LireChaineCourte(i.TitreQuestion, sizeof i.TitreQuestion - 1)))
        .ChampBooleen(reponse != 0)
        .Champ(static_cast<int64_t>(i.GenreReponse));
    switch (i.GenreReponse) {
    case ReponseAucune:
        d.Champ("").Champ("");
        break;
    case ReponseTexteLibre:
        // The typed text goes in the second of the three fields, encoded so that one holding the
        // page's separators does not cut the field and is shown again as it was saved.
        d.Champ("").ChampSaisi(TexteAffiche(texteReponse, SeparateursReponseQuestionnaire), SeparateurEnregistrement);
        break;
    case ReponseOuiNon:
        // This order fixes the numbers: "oui" first is choice 1, "non" second is choice 2, stored
        // as "1" and "2".
        d.Valeur(ReponseOui).Separateur(SeparateurChamp).Valeur(ReponseNon).Separateur(SeparateurEnregistrement);
        d.Champ(ensemble);
        break;
    case ReponseChoixDansListe: {
        bool premier = true;
        for (const std::string &texte : ReponsesDeLEnumere(i.Enumere)) {
            if (!premier)
                d.Separateur(SeparateurChamp);
            premier = false;
            d.Valeur(texte);
        }
        // The last field of the item, ended by the list's separator.
        d.Separateur(SeparateurEnregistrement).Champ(ensemble).Valeur(EnumereChoixMultiple(i.Enumere) ? "1" : "0");
        break;
    }
    default:
        break;
    }
    d.Separateur(SeparateurListe);
    return d;
}

// The number of answers a list question offers: 2 for yes or no, the
// enumeration's for a list, 0 otherwise.
uint32_t NombreReponsesProposees(const EnregistrementInternetInformationsDiverses &i)
{
    if (i.GenreReponse == ReponseOuiNon)
        return ReponsesOuiNon;
    if (i.GenreReponse == ReponseChoixDansListe)
        return static_cast<uint32_t>(ReponsesDeLEnumere(i.Enumere).size());
    return 0;
}

} // namespace

// ---------------------------------------------------------------- home frame

TResultatPage ComposerPageAccueilParent(const TContextePage &contexte)
{
    TSquelettePage squelette;
    squelette.Titre = TitreEspacePage(contexte, Traduire("EcnprincipalserveurhttpAccueil"));
    squelette.ClasseCorps = Html("BodyAvecBordure PageAccueil");
    // The message is passed as a quoted script string, so a quote or a line end in it stays part
    // of the argument. This page needs no session, and its arguments are not sealed.
    squelette.Initialisation = AppelScript("Accueil_Initialisation", {VersionPageCommune, contexte.Message});
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

// ---------------------------------------------------------------- the items

std::vector<uint32_t> ActualitesDeLEleve(uint32_t eleve)
{
    std::vector<uint32_t> informations;
    // An unknown pupil or an absent table gives an empty list, which callers treat like a pupil
    // with no news.
    if (eleve == 0 || NumeroEleveParIdentifiant(eleve) == 0 || !Informations::Existe())
        return informations;
    // A set, because an item may be addressed to the class and to several groups at once and must
    // be listed once.
    std::set<uint32_t> liees;
    // A pupil without a class today can still receive items through groups.
    if (const uint32_t classe = ClasseActuelleEleve(eleve); classe != 0) {
        using Relation = TableInternetRelationClasseInfosDiverses;
        Relation::ParcourirCle(
            Relation::IndexClasseInformation, 1, [classe](EnregistrementInternetRelationClasseInfosDiverses &r) {
                r.Classe = classe;
            },
            [&liees] {
                // A link that names no item is ignored.
                if (Relation::Courant().Information != 0)
                    liees.insert(Relation::Courant().Information);
                return false;
            });
    }
    // Filled by the call below, counted from 1, and to be released by hand.
    EnsembleEntiers groupes;
    GroupesActuelsEleve(eleve, groupes);
    for (int32_t n = 1; n <= groupes.Nombre; ++n) {
        using Relation = TableInternetRelationGroupeInfosDiverses;
        const uint32_t groupe = groupes.Element(n);
        Relation::ParcourirCle(
            Relation::IndexGroupeInformation, 1,
            [groupe](EnregistrementInternetRelationGroupeInfosDiverses &r) { r.Groupe = groupe; },
            [&liees] {
                if (Relation::Courant().Information != 0)
                    liees.insert(Relation::Courant().Information);
                return false;
            });
    }
    // Released before the early return that follows, so that both ways out free it.
    LibererEnsemble(groupes);
    if (liees.empty())
        return informations;
    // The set is sorted by record number, not by date. Walking the publication index and keeping
    // the linked items gives the order of the list: if item 9 comes out before item 4, it is
    // listed first.
    Informations::ParcourirIndex(Informations::IndexPublication, [&] {
        if (liees.count(Informations::Numero()) != 0)
            informations.push_back(Informations::Numero());
        return false;
    });
    return informations;
}

// Rebuilds the pupil's whole list at each call, so that the answer follows the rule of the frame
// itself.
bool ActualiteOfferteAEleve(uint32_t eleve, uint32_t information)
{
    if (information == 0)
        return false;
    for (uint32_t offerte : ActualitesOffertes(eleve))
        if (offerte == information)
            return true;
    return false;
}

bool ReponseQuestionnaireExiste(uint32_t eleve, uint32_t information) { return ReponseDeLEleve(eleve, information) != 0; }

// Tests whether the item is offered before looking at the answer. The text returned is a reason
// for whoever handles the refusal: the posted page passes it to its error result, the writer adds
// it to its refusals.
std::string DefautReponseQuestionnaire(uint32_t eleve, uint32_t information, std::string_view reponse)
{
    if (!ActualiteOfferteAEleve(eleve, information))
        return "information " + std::to_string(information) + " non propos\xE9" "e \xE0 l'\xE9l\xE8ve";
    Informations::GardePosition garde;
    if (!Informations::AllerA(information))
        return "information introuvable";
    const EnregistrementInternetInformationsDiverses i = Informations::Courant();
    switch (i.GenreReponse) {
    case ReponseAucune:
        // An information takes the empty answer, which is then queued like any other.
        return reponse.empty() ? std::string() : std::string("une information ne prend pas de r\xE9ponse");
    // The size counts bytes, one for each character: 2000 pass, 2001 are refused. It is tested
    // before anything else is done with the text, so an enormous answer is turned away at once.
    case ReponseTexteLibre:
        // The page posts the typed text already cut to its length.
        if (reponse.size() > LongueurMaxReponseTexte)
            return "r\xE9ponse de plus de " + std::to_string(LongueurMaxReponseTexte) + " caract\xE8res";
        if (reponse.empty())
            return "r\xE9ponse vide";
        return std::string();
    case ReponseOuiNon:
    case ReponseChoixDansListe: {
        // The text is a number whose bits are the choices: "5" is 4 + 1, choices 3 and 1.
        // Comparing it with the set written back as text refuses "01", which comes back as "1".
        const EnsembleSemaines choix = TexteVersEnsembleSemaines(reponse);
        // The text must be the set's own text: nothing else reads as a choice.
        if (choix == EnsembleSemaines{} || EnsembleSemainesVersTexte(choix) != reponse)
            return "choix illisible";
        const uint32_t proposees = NombreReponsesProposees(i);
        uint32_t choisies = 0;
        // Positions count from 1. With three answers offered, "8" is choice 4 and is refused in
        // the loop; "3" is choices 1 and 2, which gets through the loop and is then refused unless
        // the list takes several.
        for (uint32_t n = 1; n < NombreBitsReponses; ++n) {
            if (!ReponseChoisie(choix, n))
                continue;
            if (n > proposees)
                return "choix " + std::to_string(n) + " non propos\xE9";
            ++choisies;
        }
        // A yes-or-no question takes one choice whatever enumeration its record names.
        const bool plusieurs = i.GenreReponse == ReponseChoixDansListe && EnumereChoixMultiple(i.Enumere);
        if (choisies > 1 && !plusieurs)
            return "un seul choix possible";
        return std::string();
    }
    default:
        return "cette information ne prend pas de r\xE9ponse";
    }
}

void AppliquerReponseQuestionnaireControlee(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus)
{
    // The queue carries the record number, but the rules for offered items take the identifier,
    // hence the conversion back.
    const uint32_t eleve = IdentifiantEleveParNumero(requete.N3);
    if (requete.N3 == 0 || eleve == 0) {
        refus.emplace_back("\xE9l\xE8ve introuvable");
        return;
    }
    // The item may have been withdrawn, or the pupil may have changed class, while the answer
    // waited; the state of the tables now is what decides.
    if (const std::string defaut = DefautReponseQuestionnaire(eleve, requete.N8, requete.T13); !defaut.empty()) {
        refus.push_back(defaut);
        return;
    }
    AppliquerReponseQuestionnaire(requete, refus);
}

// ---------------------------------------------------------------- pages

TResultatPage ComposerPageActualites(const TContextePage &contexte)
{
    std::string titre;
    // The call also fills the title, and fails when the pupil cannot be found.
    if (contexte.Eleve() == 0 || !TitrePageEleve(TitreActualites, contexte.Eleve(), true, titre))
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve introuvable");
    const TChaineDonneesPage donnees = DonneesListeActualites(contexte, titre);
    TSquelettePage squelette;
    squelette.Titre = TitreEspacePage(contexte, Traduire("EcnprincipalserveurhttpActualites"));
    squelette.ClasseCorps = Html("Body PageActualites");
    squelette.Chargement = Script("Actualites_SurChargement ()");
    // Unlike the home frame, the data is sealed for the session, whose browser side opens it.
    squelette.Initialisation = AppelInitialisationScellee(contexte, "Actualites_Initialisation", donnees);
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

namespace {

// An item's page, or its answer posted (action 1).
TResultatPage ComposerActualiteOuReponse(const TContextePage &contexte)
{
    std::string texte = contexte.Donnees;
    int32_t information = 0;
    std::string reponse;
    // Takes the item number and its separator off the front, leaving the answer in the text. 0 is
    // accepted and means that no item is selected.
    if (texte.empty() || !ExtraireEntierPositif(texte, SeparateurListe, information))
        return TResultatPage::ErreurDonnees("donn\xE9" "es illisibles");
    // The result is kept for a posted answer and ignored when the item is merely shown.
    const bool reponseEntiere = ExtraireDernierTexteSaisi(texte, reponse);
    const uint32_t eleve = NumeroEleveParIdentifiant(contexte.Eleve());
    if (contexte.Eleve() == 0 || eleve == 0)
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve introuvable");
    const uint32_t numero = static_cast<uint32_t>(information);
    // Only an item of the frame's list, whatever is asked of it.
    if (numero != 0 && !ActualiteOfferteAEleve(contexte.Eleve(), numero))
        return TResultatPage::ErreurDonnees("information " + std::to_string(numero) + " non propos\xE9" "e");

    if (contexte.Action == 1) {
        // The answer closed by its separator, and after it only the filling
        // of the sealed text: an answer holding the separator (or a NUL,
        // where the deciphered text ends) would be kept cut. Refused whole.
        if (!reponseEntiere)
            return TResultatPage::ErreurDonnees("r\xE9ponse coup\xE9" "e par un s\xE9parateur ou un caract\xE8re de contr\xF4le",
                                                TexteHtml(MotifReponseCoupee));
        // The answer is judged before the state of the base, so an answer that could never be
        // taken is refused for itself rather than put off until later.
        if (const std::string defaut = DefautReponseQuestionnaire(contexte.Eleve(), numero, reponse); !defaut.empty())
            return TResultatPage::ErreurDonnees("r\xE9ponse refus\xE9" "e : " + defaut);
        if (!TEnsemblesAutorises::BaseOuverteAuxSaisies())
            return TResultatPage::ErreurDonnees(MotifBaseFermee,
                                                HtmlTraduit(MessageBaseFermee(Traduire("KelHttpComposeInformationsDiversesReponseNonEnregistree"))));
        if (contexte.File == nullptr)
            return TResultatPage::Indisponible("pas de file des saisies");
        // Its author is the parent of this session: a refusal is told to him.
        const uint8_t etat =
            contexte.File->AjouterReponseQuestionnaire(eleve, numero, reponse,
                                                       LoginUtilisateurSession(contexte.Session), contexte.Texte2);
        // The wait page soon asks for the item again without an answer; that request falls through
        // to the queue test below, which waits further or lets the item show.
        return TResultatPage::EnFile(etat, Html(), DelaiApresReponse, Script(RelanceDetail));
    }
    uint32_t position = 0, second = 0;
    bool enCours = false;
    // The queue is asked about the pupil, not the item: while an answer to one item waits, asking
    // for another shows the wait page too. This keeps the page from showing an answer not yet
    // applied as missing.
    if (contexte.File != nullptr && contexte.File->EtatReponseQuestionnaire(eleve, position, second, enCours))
        return TResultatPage::EnFile(RequeteAjoutee, Html(), DelaiReponseEnAttente, Script(RelanceDetail));
    // Reached with no item selected and nothing waiting: a message takes the place of the item.
    if (numero == 0)
        return TResultatPage::Page(
            ComposerPageMessage(0, HtmlTraduit(Traduire(ClePasDActualite)), CouleurFondPage(contexte.Genre), "", ""));

    TChaineDonneesPage donnees = DonneesActualite(eleve, numero);
    // The item has already ended with this separator; the second one ends the page's data, so the
    // browser reads an empty list after the item.
    donnees.Separateur(SeparateurListe);
    TSquelettePage squelette;
    squelette.Titre = TitreEspacePage(contexte, Traduire("EcnprincipalserveurhttpActualites"));
    squelette.ClasseCorps = Html("BodyDetail PageActualites");
    squelette.FeuilleDeStyle = FeuilleDeStyleActualites();
    squelette.Initialisation = AppelDetailInitialisation(contexte, "Actualites", donnees);
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

} // namespace

TResultatPage ComposerPageActualitesDetail(const TContextePage &contexte)
{
    // An answer refused when posted: its refusal page shows the item again.
    TResultatPage r = ComposerActualiteOuReponse(contexte);
    // The result of a post is wrapped whether it was queued or refused; the script is what leads
    // from a refusal back to the item.
    return contexte.Action == 1 ? TResultatPage::SaisiePostee(std::move(r), Script(RelanceDetail)) : r;
}
