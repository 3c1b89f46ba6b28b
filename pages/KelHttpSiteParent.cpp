/*
 * Builds the shell of the parents' site and the texts that name a pupil in it.
 * ComposerCadresParent writes the frameset, whose header and content frames start on a blank page;
 * ComposerEnteteParent writes the header page, with a menu object that it fills first and turns
 * into script and body last. The menu of a logged-in parent comes from one table, OngletsParent,
 * which also gives the list of tab pages. The pupil functions take an identifier, turn it into a
 * record number where 0 means none, and read the current record of the table they have just moved,
 * under a position guard.
 */
#include "pages/KelHttpSiteParent.h"

#include "base/KelClasse.h"
#include "base/KelParametre.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationGroupeEleve.h"
#include "foundation/Traduc.h"
#include "http/kit/EncodeursPage.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/settings/SecuriteServiceWeb.h"
#include "http/kit/VCLOngletsHTML.h"
#include "tables/KelEleve.h"
#include "tables/KelGroupe.h"
#include "tables/KelPublicationSurInternet.h"
#include "tables/KelResponsable.h"

#include <algorithm>

namespace {

// One byte between two names in the list built by ListeElevesDuParent; what reads that list has to
// split on the same byte.
constexpr char SeparateurEleves[] = "\xB5";
constexpr char TitreEspace[] = "Espace Parents";
constexpr char TexteLogin[] = "Identifiant";
constexpr char TexteSeConnecter[] = "Se connecter";
// The literal is cut after \xE9 because a hexadecimal escape takes every hexadecimal digit that
// follows: joined, the "c" of "connecter" would be read as part of the character.
constexpr char TexteSeDeconnecter[] = "Se d\xE9" "connecter";
// The target of the sub-tabs. ComposerCadresParent writes the same frame name out in full, so the
// two must change together.
constexpr char CadreOnglet[] = "onglet";
constexpr char FormIdentification[] = "menu";
constexpr char FormAction[] = "aiguillageparent.htm";
constexpr char FormNom[] = "req";
constexpr char FormActionEntete[] = "reconstruireentete.htm";
// The frameset's onunload handler refers to top.entete.reconstruireentete in plain text: renaming
// the form here means changing it there as well.
constexpr char FormNomEntete[] = "reconstruireentete";
constexpr char PremierCadre[] = "espace";

// The frameset's header height, without and with a frame name.
constexpr int HauteurEntete = 97;
constexpr int HauteurEnteteNomme = 91;

// The web service's error texts and their pages.
struct PageErreurCadres {
    // Compared whole and case-sensitively with the text received; any other text that is not empty
    // is taken as a frame name.
    const char *Texte;
    const char *Page;
};
constexpr PageErreurCadres PagesErreurCadres[] = {
    {"Erreur Publication", "<HTML><BODY>Erreur pas de publication. <BR>Connexion impossible.</BODY></HTML>"},
    {"Erreur Alea", "<HTML><BODY>Erreur dans les aleas. <BR>Connexion impossible.</BODY></HTML>"},
    {"Erreur Ident", "<HTML><BODY>Erreur Identifiant Parent.<BR>Connexion impossible.</BODY></HTML>"},
};

// Tabs and sub-tabs.
constexpr int32_t LargeurOnglet = 160;
constexpr int32_t ReserveOnglet = 30;
constexpr int32_t ReserveSousOnglet = 0;
constexpr char CouleurOngletActive[] = "#99CCCC";
constexpr char CouleurOngletInactive[] = "#003399";
constexpr char NomAccueil[] = "accueil";
constexpr char LibelleAccueil[] = "Accueil";

// A row has no link to its tab other than its place: a sub-tab belongs to the nearest tab row
// above it, so moving a row can move it to another tab.
struct LigneOngletParent {
    bool Onglet;       // a tab; else a sub-tab of the tab above
    const char *Switch; // the parents'-site parameter that publishes it
    // For a sub-tab this is also the page name that PagesDesOngletsParent returns.
    const char *Nom;
    // A translation key, not a text: it goes through Traduire each time the menu is filled, which
    // lets the table stay constant.
    const char *CleLibelle;
    const char *CouleurActive;
    const char *CouleurInactive;
    int32_t Largeur;
    bool VieScolaire; // only when the base has school life
};
// The order is that of the menu, and it also decides the page opened by default: the first sub-tab
// that is published under a published tab.
constexpr LigneOngletParent OngletsParent[] = {
    {true, "O_VieEtablissement", "infosgen", "EcnprincipalserveurhttpInformations", CouleurOngletActive,
     CouleurOngletInactive, LargeurOnglet, false},
    {false, "SO_Actualites", "infodiv", "EcnprincipalserveurhttpActualites", "#9966FF", "#ccccff", 100, false},
    {false, "SO_Agenda", "agenda", "EcnPrincipalServeurHttpAgenda", "#9966FF", "#ccccff", 100, false},
    {false, "SO_Menus", "menus", "EcnPrincipalServeurHttpMenus", "#9966FF", "#ccccff", 100, false},
    {false, "SO_Vacances", "vacances", "EcnPrincipalServeurHttpVacances", "#9966FF", "#ccccff", 100, false},
    {true, "O_Notes", "Notes", "EcnprincipalserveurhttpNotes", CouleurOngletActive, CouleurOngletInactive,
     LargeurOnglet, false},
    {false, "SO_Releves", "releve", "EcnprincipalserveurhttpRelevesDeNotes", "#009966", "#99CC99", 160, false},
    {false, "SO_Bulletins", "bulletin", "EcnprincipalserveurhttpBulletins", "#009966", "#99CC99", 160, false},
    {false, "SO_Orientations", "orientation", "EcnprincipalserveurhttpListeOrientations", "#009966", "#99CC99", 160,
     false},
    {false, "SO_SaisieOrientations", "orientationsaisie", "EcnprincipalserveurhttpOrientations", "#009966",
     "#99CC99", 160, false},
    {true, "O_VieScolaire", "vs", "EcnprincipalserveurhttpVieScolaire", CouleurOngletActive, CouleurOngletInactive,
     LargeurOnglet, true},
    {false, "SO_EmploiDuTemps", "vek", "EcnprincipalserveurhttpEmploiDuTemps", "#CC0000", "#CC9999", 140, true},
    {false, "SO_AbsencesEtRetards", "retard", "EcnprincipalserveurhttpAbsencesEtRetards", "#CC0000", "#CC9999", 160,
     true},
    {false, "SO_Suivi", "autres", "EcnPrincipalServeurHttpDossiersVieScolaire", "#CC0000", "#CC9999", 220, true},
    {true, "O_Compte", "perso", "EcnprincipalserveurhttpCompte", CouleurOngletActive, CouleurOngletInactive,
     LargeurOnglet, false},
    {false, "SO_VotreCompte", "compte", "EcnprincipalserveurhttpVotreCompte", "#999900", "#CCCCAA", 160, false},
};

// The base has school life: the first byte of its option block.
constexpr size_t OctetVieScolaire = 0;
bool BaseAvecVieScolaire() { return ParametresCourants().BlocConserve2[OctetVieScolaire] != 0; }

// The versioned name of a picture, with "/" separators.
std::string NomImage(std::string_view nom)
{
    std::string texte = CatalogueFichiersWeb().NomFichier(nom);
    std::replace(texte.begin(), texte.end(), '\\', '/');
    return texte;
}

// The record number of the pupil with that identifier; 0 when none.
uint32_t EleveDeIdentifiant(uint32_t eleve) { return eleve == 0 ? 0 : NumeroEleveParIdentifiant(eleve); }

} // namespace

// ---------------------------------------------------------------- frameset

void ComposerCadresParent(std::string_view texte, std::string &page)
{
    for (const PageErreurCadres &erreur : PagesErreurCadres)
        if (texte == erreur.Texte) {
            // An error page replaces the whole frameset, and is returned before any setting is
            // read.
            page = erreur.Page;
            return;
        }
    // An empty text asks for the frameset with relative sources and the first frame named
    // "espace"; any other text that is not an error names that frame and makes the sources
    // absolute.
    const bool nomme = !texte.empty();
    const TParametresServeurHTTP &parametres = ParametresServeurHTTP();
    // The web service's frameset is shown from another site: every frame
    // source is an absolute address of this server (a text of the
    // settings, escaped where it is written).
    const std::string prefixe =
        nomme ? SchemaServiceWeb() + parametres.LireChaine("IPPublique") + ":" + parametres.LireChaine("PortIPPublique") + "/"
              : std::string();
    const Html source = TexteHtml(prefixe);
    const Html premierCadre = nomme ? TexteHtml(texte) : Html(PremierCadre);
    const Html hauteur = NombreHtml(nomme ? HauteurEnteteNomme : HauteurEntete);
    // Starts with the quote that closes src: each frame line below leaves that attribute open and
    // relies on this text to end it.
    const Html attributs("\" noresize marginwidth=\"0\" marginheight=\"0\" scrolling=\"no\" frameborder=\"0\">\r\n");
    const std::string titre = ChampEtablissement(ParametresCourants(), ChampEtablissementBase::Nom) +
                              " - Espace Parents - VARENTO";

    // Shown from another site, the scripts of the head load from here too.
    Html entete = ComposerEnteteHtml(false, titre, "", RobotsIndexe, false);
    Html cadres = "<html>\r\n" + (nomme ? EnteteHtmlAvecBase(std::move(entete), prefixe) : entete);
    // Four rows for the four frames below, in the same order: "0,0,97,*" without a name,
    // "0,0,91,*" with one. The first two frames have no height, the header has a fixed one and the
    // tab's content takes the rest. The handler calls into the frame enteteconnexion, so that name
    // must stay as written below.
    cadres += " <frameset  rows=\"0,0," + hauteur +
              ",*\" framespacing=\"0\" frameborder=\"0\" onunload=\"top.enteteconnexion.DetruireConnexion "
              "(top.entete.reconstruireentete)\">\r\n";
    cadres += "  <frame name=\"" + premierCadre + "\" src=\"" + source + "espace.htm" + attributs;
    cadres += "  <frame name=\"enteteconnexion\" src=\"" + source + "enteteconnexion.htm" + attributs;
    cadres += "  <frame name=\"entete\" src=\"" + source + "pageblanche.htm" + attributs;
    cadres += "  <frame name=\"onglet\" src= \"" + source + "pageblanche.htm" + attributs;
    cadres += " </frameset>\r\n</html>\r\n";
    page = std::move(cadres).Texte();
}

// ---------------------------------------------------------------- header

void DefinirOngletsParent(TMenuJavascript &menu)
{
    const bool vieScolaire = BaseAvecVieScolaire();
    // Remembers whether the last tab row met was published, for the sub-tab rows that follow it.
    bool ongletPublie = false;
    // True until a first sub-tab is added, so at most one is the default. With O_VieEtablissement
    // off and O_Notes and SO_Releves on, "releve" gets it.
    bool defaut = true;
    for (const LigneOngletParent &l : OngletsParent) {
        const bool publie = ParametreSiteParentActif(l.Switch, 0) && (!l.VieScolaire || vieScolaire);
        if (l.Onglet) {
            // Set for a tab that is not published too; otherwise its sub-tabs would be added under
            // the tab before it.
            ongletPublie = publie;
            if (publie)
                menu.AjouterOnglet(true, l.Nom, Traduire(l.CleLibelle), l.CouleurActive, l.CouleurInactive, l.Largeur,
                                   ReserveOnglet);
            continue;
        }
        // A sub-tab needs its own parameter and its tab's: SO_Agenda on with O_VieEtablissement
        // off shows nothing.
        if (!ongletPublie || !publie)
            continue;
        menu.AjouterSousOnglet(true, l.Nom, Traduire(l.CleLibelle), l.CouleurActive, l.CouleurInactive, CadreOnglet,
                               l.Largeur, ReserveSousOnglet, defaut);
        defaut = false;
    }
}

// Gives the names of the sub-tabs, from "infodiv" to "compte", whatever the site's parameters or
// the base's school life say: a page listed here may be absent from the menu. Names of tabs, such
// as "infosgen", are left out.
std::vector<std::string> PagesDesOngletsParent()
{
    std::vector<std::string> pages;
    for (const LigneOngletParent &l : OngletsParent)
        if (!l.Onglet)
            pages.push_back(l.Nom);
    return pages;
}

// Goes from the login to the records of the adults who bear it, from these to a set of pupil
// records, then writes the names in a second pass over that set.
std::string ListeElevesDuParent(std::string_view login)
{
    if (login.empty())
        return std::string();
    // Held to the end of the function, since both the walk and the second loop move the current
    // pupil.
    TableEleve::GardePosition garde;
    EnsembleEntiers familles, eleves;
    InitialiserEnsemble(familles);
    InitialiserEnsemble(eleves);
    ChercherResponsablesParLogin(familles, login);
    // Elements of these sets are numbered from 1, the last being Nombre.
    for (int32_t i = 1; i <= familles.Nombre; ++i)
        ParcourirElevesDuResponsableNumero(familles.Element(i), [&] {
            AjouterAEnsemble(TableEleve::Numero(), eleves);
            return false;
        });
    std::string liste;
    for (int32_t i = 1; i <= eleves.Nombre; ++i) {
        // EleveNomPrenom reads the current record, so a pupil that cannot be reached is skipped
        // rather than named after the previous one.
        if (!TableEleve::AllerA(eleves.Element(i)))
            continue;
        // Tests the text and not the index, so a first pupil skipped leaves no separator at the
        // head.
        if (!liste.empty())
            liste += SeparateurEleves;
        liste += EleveNomPrenom();
    }
    return liste;
}

// One page for two states, told apart by the session's pupil: 0 gives the home tab and no pupil
// list, another value gives the published tabs, the ciphered session data and the list. An
// identifier that no longer leads to a record is refused before anything is composed.
TResultatPage ComposerEnteteParent(const TContextePage &contexte)
{
    // The pupil comes from the session: one that is not there any more is
    // a request that cannot be answered.
    const uint32_t eleve = contexte.Eleve();
    if (eleve != 0 && EleveDeIdentifiant(eleve) == 0)
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve introuvable");
    const uint32_t session = contexte.Session;
    const bool identifie = eleve != 0;
    TMenuJavascript menu;
    if (identifie) {
        DefinirOngletsParent(menu);
    } else {
        menu.AjouterOnglet(true, NomAccueil, LibelleAccueil, CouleurOngletActive, CouleurOngletInactive, LargeurOnglet,
                           ReserveOnglet);
        // Without a login no published sub-tab exists, so this one, with an empty label, is the
        // default; it has the active colour in both states.
        menu.AjouterSousOnglet(true, NomAccueil, "", CouleurOngletActive, CouleurOngletActive, CadreOnglet,
                               LargeurOnglet, ReserveSousOnglet, true);
    }
    menu.AvecIdentification = true;
    menu.NumeroSession = session;
    menu.CleSessionPage = CleSessionPourPage(session);
    menu.CleConnexion = contexte.Cle;
    // The session key, ciphered for the one who logged in: only his
    // browser, which holds the login and the password, reads it.
    if (identifie) {
        menu.EtatConnexionChiffre = ChiffrerIdentificationSession(session, ChercherCleSession(session));
        // What names his account to his window, whatever password he typed.
        menu.JetonCompteChiffre = ChiffrerIdentificationSession(session, JetonCompteSession(session));
    }
    menu.NomTitre = TitreEspace;
    menu.NomEtablissement = ChampEtablissement(ParametresCourants(), ChampEtablissementBase::Nom);
    menu.TexteLogin = TexteLogin;
    menu.TexteSeConnecter = TexteSeConnecter;
    menu.TexteSeDeconnecter = TexteSeDeconnecter;
    menu.NomCadreOnglet = CadreOnglet;
    menu.FormIdentification = FormIdentification;
    menu.FormAction = FormAction;
    menu.FormNom = FormNom;
    menu.FormActionEntete = FormActionEntete;
    menu.FormNomEntete = FormNomEntete;
    // The list comes from the session's login, not from the pupil shown, so it holds the other
    // pupils of the same parent too.
    if (identifie)
        menu.ListeEleves = DonneeNominativeJavascript(ListeElevesDuParent(LoginUtilisateurSession(session)), session);
    menu.AvecListeEleves = identifie;
    menu.EstConnecte = identifie;

    Html page("<html>\r\n");
    page += ComposerEnteteHtml(true,
                               menu.NomEtablissement + " - " + Traduire("ecnprincipalserveurhttpplateformevarento"),
                               BalisesFichiersPage(contexte), RobotsNonIndexe, true);
    // Every field of the menu must be set by now: ComposerScript is called here and ComposerCorps
    // just after. The two picture variables are declared ahead of the menu's own script.
    const Script images = "\r\n var Onglet_ImageGauche = " + ChaineScript(NomImage("ongletg"), true) +
                          ";\r\n var Onglet_ImageDroite = " + ChaineScript(NomImage("ongletd"), true) + ";\r\n" +
                          menu.ComposerScript() + " ";
    page += " " + ElementScript(images, " language=\"javascript\" type=\"text/javascript\"") + "\r\n";
    page += menu.ComposerCorps();
    page += " </html>\r\n";
    return TResultatPage::Page(std::move(page));
}

// ---------------------------------------------------------------- pupil texts

bool NomEleveParIdentifiant(uint32_t eleve, std::string &texte)
{
    // Cleared first, so that a failure leaves an empty text and not the caller's former one.
    texte.clear();
    TableEleve::GardePosition garde;
    const uint32_t numero = EleveDeIdentifiant(eleve);
    if (numero == 0 || !TableEleve::AllerA(numero))
        return false;
    texte = EleveNomAuFormat(FormatEleveNomPrenom);
    return true;
}

// Returns a class record number, not an identifier; 0 stands both for an unknown pupil and for one
// without a class at that date.
uint32_t ClasseActuelleEleve(uint32_t eleve)
{
    const uint32_t numero = EleveDeIdentifiant(eleve);
    if (numero == 0)
        return 0;
    const TDateTime date = DateCouranteAnneeScolaire();
    // The same date as start and end: the class is sought for a single day.
    return ClasseDeLEleveNumero(numero, date, date);
}

bool NomClasseActuelleEleve(uint32_t eleve, std::string &texte)
{
    texte.clear();
    const uint32_t classe = ClasseActuelleEleve(eleve);
    if (classe == 0)
        return false;
    TableClasse::GardePosition garde;
    if (!TableClasse::AllerA(classe))
        return false;
    texte = NomClasse();
    return true;
}

// The set is emptied before the pupil is sought, so an unknown pupil gives an empty set. It holds
// record numbers of groups.
void GroupesActuelsEleve(uint32_t eleve, EnsembleEntiers &ensemble)
{
    InitialiserEnsemble(ensemble);
    const uint32_t numero = EleveDeIdentifiant(eleve);
    if (numero == 0)
        return;
    const TDateTime date = DateCouranteAnneeScolaire();
    TableGroupe::GardePosition garde;
    ParcourirGroupesDeLEleveNumero(
        numero,
        [&] {
            // Only the groups that have a name.
            if (!GroupeNom().empty())
                AjouterAEnsemble(TableGroupe::Numero(), ensemble);
            return false;
        },
        false, date, date);
}

// Joins the names with ", ", as in "ANG1, ANG2", and returns false when there is none to show.
bool NomsGroupesActuelsEleve(uint32_t eleve, std::string &texte)
{
    texte.clear();
    EnsembleEntiers groupes;
    GroupesActuelsEleve(eleve, groupes);
    TableGroupe::GardePosition garde;
    for (int32_t i = 1; i <= groupes.Nombre; ++i) {
        if (!TableGroupe::AllerA(groupes.Element(i)))
            continue;
        if (!texte.empty())
            texte += ", ";
        texte += GroupeNom();
    }
    return !texte.empty();
}

// Example: the prefix "Emploi du temps de ", a pupil Dupont Anne in 6A and in the group ANG1 give
// "Emploi du temps de Dupont Anne - Classe de 6A groupe de ANG1". Pupil 0 gives the prefix alone
// and succeeds; a pupil not found returns false with the prefix left in the title.
bool TitrePageEleve(std::string_view prefixe, uint32_t eleve, bool avecGroupes, std::string &titre)
{
    titre = std::string(prefixe);
    if (eleve == 0)
        return true;
    std::string nom;
    if (!NomEleveParIdentifiant(eleve, nom))
        return false;
    titre += nom;
    std::string classe;
    if (NomClasseActuelleEleve(eleve, classe)) {
        titre += " - Classe de " + classe;
        std::string groupes;
        // Groups are looked up only when asked for, and only for a pupil who has a class: without
        // one, the title says so and names no group.
        if (avecGroupes && NomsGroupesActuelsEleve(eleve, groupes))
            titre += " groupe de " + groupes;
    } else {
        titre += " - Aucune classe pour cet \xE9l\xE8ve";
    }
    return true;
}
