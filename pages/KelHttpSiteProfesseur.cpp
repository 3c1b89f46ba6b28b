/*
 * Composes the two outer pages of the teachers' space: the frameset, and the header page with its
 * identification fields and tab bar. One table, built from the rights of a teacher, describes the
 * tabs and sub-tabs; it feeds both the menu of the header and the plain list of page names, so a
 * page added there reaches both. The header composer first fills a menu object, with teacher
 * number 0 standing for a visitor, then asks it for its script and its body. The frame names are
 * shared by the frameset, the sub-tabs that open in them and the script run when the frameset
 * unloads.
 */
#include "pages/KelHttpSiteProfesseur.h"

#include "base/KelParametre.h"
#include "base/KelProfesseur.h"
#include "foundation/Traduc.h"
#include "http/kit/EncodeursPage.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/settings/SecuriteServiceWeb.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/kit/VCLOngletsHTML.h"
#include "pages/KelHttpComposeVarlixMenus.h"

#include <algorithm>
#include <vector>

namespace {

// The error keywords of the web service's first page, and their pages.
constexpr char TexteErreurPublication[] = "Erreur Publication";
constexpr char TexteErreurAlea[] = "Erreur Alea";
constexpr char TexteErreurNumen[] = "Erreur Numen";


constexpr char PageErreurPublication[] =
    "<HTML><BODY>Erreur pas de publication. <BR>Connexion impossible.</BODY></HTML>";
constexpr char PageErreurAlea[] = "<HTML><BODY>Erreur dans les aleas. <BR>Connexion impossible.</BODY></HTML>";
constexpr char PageErreurNumen[] = "<HTML><BODY>Erreur NUMEN.<BR>Connexion impossible.</BODY></HTML>";

// Frames of the space.
constexpr char CadreEspace[] = "espace";
// This name is also written out in the onunload script of the frameset, together with the value of
// FormNomEnteteProfesseur; a change to either has to be made there too.
constexpr char CadreEntete[] = "entetevarlix";
constexpr char CadreOnglet[] = "ongletvarlix";
// Height of the header frame: in the space's own window, and inside the
// page of the web service's client.
constexpr char HauteurEntete[] = "97";
constexpr char HauteurEnteteService[] = "91";

// The header's forms and the requests they post.
constexpr char TitreEspace[] = "Espace Professeurs";
constexpr char FormNomProfesseur[] = "reqvarlix";
constexpr char FormIdentificationProfesseur[] = "menuvarlix";
constexpr char FormActionProfesseur[] = "aiguillageprofesseur.htm";
constexpr char FormActionEnteteProfesseur[] = "reconstruireentetevarlix.htm";
constexpr char FormNomEnteteProfesseur[] = "reconstruireentetevarlix";
// An upper bound for substr, so a shorter or empty date text passes whole.
constexpr size_t LongueurDerniereConnexion = 19;

// Colours of the tab bar: every tab, then each row of sub-tabs (active,
// inactive).
constexpr char CouleurOnglet[] = "#CC9966";
constexpr char CouleurOngletInactif[] = "#663300";
constexpr char CouleurNotes[] = "#009966";
constexpr char CouleurNotesInactif[] = "#99cc99";
constexpr char CouleurBulletins[] = "#8866ff";
constexpr char CouleurBulletinsInactif[] = "#ccccff";
constexpr char CouleurInformations[] = "#9966FF";
constexpr char CouleurInformationsInactif[] = "#ccccff";
constexpr char CouleurCompte[] = "#999900";
constexpr char CouleurCompteInactif[] = "#CCCCAA";
constexpr int32_t LargeurOnglet = 160;
constexpr int32_t ReserveOnglet = 30;
constexpr int32_t ReserveSousOnglet = 0;
// Widths of the sub-tab cells.
constexpr int32_t LargeurSousOnglet = 160;
constexpr int32_t LargeurAppreciations = 190;
constexpr int32_t LargeurPiedDePage = 180;
constexpr int32_t LargeurInformation = 100;

// Nom and the colours are bare pointers, so they must point to string literals or constants that
// outlive the table; Libelle is a copy because the translated caption is made at run time.
struct SousOngletProfesseur {
    const char *Nom;
    std::string Libelle;
    bool Condition;
    const char *CouleurActive, *CouleurInactive;
    int32_t Largeur;
};
// Visible is set apart from the conditions of the sub-tabs and wins over them: under a hidden tab
// even a granted sub-tab is dropped. It therefore has to be the "or" of the conditions below it.
struct OngletProfesseur {
    const char *Nom;
    std::string Libelle;
    bool Visible;
    std::vector<SousOngletProfesseur> SousOnglets;
};

// The tab bar of an identified teacher; the sub-tab names are page names
// of the teachers' space.
std::vector<OngletProfesseur> OngletsDuProfesseur(uint32_t professeur)
{
    // The rights are read once up front because several serve more than one entry: classe, for
    // instance, opens both the entry of marks and that of appreciations by class.
    const bool classe = ProfesseurAServiceDeClasse(professeur);
    const bool groupe = ProfesseurAServiceDeGroupe(professeur);
    const bool principal = ProfesseurEstPrincipal(professeur);
    const bool principalGroupes = ProfesseurPrincipalAvecGroupes(professeur);
    const bool releveBulletin = ProfesseurAccedeReleveBulletin(professeur);
    const bool piedDePage = ProfesseurAccedePiedDePage(professeur);
    // The orientation wishes of his pupils, read only.
    const bool orientations = ProfesseurAccedeOrientations(professeur);
    // The order here is the order of the bar, and it also decides which page opens first. A
    // teacher with only the orientation right gets no Notes tab, then a bulletin tab with
    // varlixorientationsaisie alone, which becomes the default. The last two tabs do not depend on
    // rights, so a default is found for every teacher.
    return {
        {"Notes",
         Traduire("EcnprincipalserveurhttpVarlixNotes"),
         classe || groupe || releveBulletin,
         {{"varlixsaisieclasse", Traduire("EcnprincipalserveurhttpVarlixSaisieParClasse"), classe, CouleurNotes,
           CouleurNotesInactif, LargeurSousOnglet},
          {"varlixsaisiegroupe", Traduire("EcnprincipalserveurhttpVarlixSaisieParGroupe"), groupe, CouleurNotes,
           CouleurNotesInactif, LargeurSousOnglet},
          {"varlixreleve", Traduire("EcnprincipalserveurhttpVarlixRelevesDeNotes"), releveBulletin, CouleurNotes,
           CouleurNotesInactif, LargeurSousOnglet}}},
        {"bulletin",
         Traduire("EcnprincipalserveurhttpVarlixBulletins"),
         classe || groupe || principal || principalGroupes || releveBulletin || piedDePage || orientations,
         {{"varlixsaisieappreciationclasse", Traduire("EcnprincipalserveurhttpVarlixSaisieAppreciationClasse"),
           classe || principal, CouleurBulletins, CouleurBulletinsInactif, LargeurAppreciations},
          {"varlixsaisieappreciationgroupe", Traduire("EcnprincipalserveurhttpVarlixSaisieAppreciationGroupe"),
           groupe || principalGroupes, CouleurBulletins, CouleurBulletinsInactif, LargeurAppreciations},
          {"varlixsaisieappreciationpiedpage", Traduire("EcnprincipalserveurhttpVarlixSaisieAppreciationPiedPage"),
           piedDePage, CouleurBulletins, CouleurBulletinsInactif, LargeurPiedDePage},
          {"varlixbulletin", Traduire("EcnprincipalserveurhttpVarlixBulletinEleve"), releveBulletin, CouleurBulletins,
           CouleurBulletinsInactif, LargeurSousOnglet},
          {"varlixorientationsaisie", Traduire("EcnprincipalserveurhttpVarlixOrientationsSaisies"), orientations,
           CouleurBulletins, CouleurBulletinsInactif, LargeurSousOnglet}}},
        {"informations",
         Traduire("EcnprincipalserveurhttpVarlixInformations"),
         true,
         {{"varlixagenda", Traduire("EcnprincipalserveurhttpVarlixAgenda"), true, CouleurInformations,
           CouleurInformationsInactif, LargeurInformation},
          {"varlixmenus", Traduire("EcnprincipalserveurhttpVarlixMenus"), true, CouleurInformations,
           CouleurInformationsInactif, LargeurInformation},
          {"varlixvacances", Traduire("EcnprincipalserveurhttpVarlixVacances"), true, CouleurInformations,
           CouleurInformationsInactif, LargeurInformation}}},
        {"perso",
         Traduire("EcnprincipalserveurhttpVarlixAccesPersonnel"),
         true,
         {{"varlixcompte", Traduire("EcnprincipalserveurhttpVarlixVotreCompte"), true, CouleurCompte,
           CouleurCompteInactif, LargeurSousOnglet}}},
    };
}

// The prefix of the frame sources: nothing in the space's own window, the
// public address of the settings inside the web service's client.
std::string PrefixeCadres(bool service)
{
    // An empty prefix leaves the frame sources relative to the page's own address. The other form
    // ends with "/", so a file name can follow directly, and it is not escaped here: LigneCadre
    // does that.
    if (!service)
        return std::string();
    const TParametresServeurHTTP &p = ParametresServeurHTTP();
    return SchemaServiceWeb() + p.LireChaine("IPPublique") + ":" + p.LireChaine("PortIPPublique") + "/";
}

// Escapes both the name, which may come from the web service's caller, and the source; callers
// must pass raw text, or "&" would end up as "&amp;amp;".
Html LigneCadre(std::string_view nom, const std::string &source)
{
    return "  <frame name=\"" + TexteHtml(nom) + "\" src=\"" + TexteHtml(source) +
           "\" noresize marginwidth=\"0\" marginheight=\"0\" scrolling=\"no\" frameborder=\"0\">\r\n";
}

std::string NomEtablissementCourant()
{
    return ChampEtablissement(ParametresCourants(), ChampEtablissementBase::Nom);
}

// A picture of the catalogue as a script string: its served name with "/"
// separators.
Script ImageOnglet(const char *nom)
{
    // Backslashes are turned into "/" before the text becomes a script string, where a backslash
    // would start an escape. The result carries its own quotes, since the caller writes it
    // straight after an equals sign.
    std::string fichier = CatalogueFichiersWeb().NomFichier(nom);
    std::replace(fichier.begin(), fichier.end(), '\\', '/');
    return ChaineScript(fichier, true);
}

} // namespace

// The error keywords are compared whole and with case, and each gives a fixed page without frames.
// Any other text that is not empty, "erreur numen" included, is taken as a frame name, and an
// empty one means the space's own window.
void ComposerCadresProfesseur(const std::string &texte, std::string &page)
{
    if (texte == TexteErreurPublication) {
        page = PageErreurPublication;
        return;
    }
    if (texte == TexteErreurAlea) {
        page = PageErreurAlea;
        return;
    }
    if (texte == TexteErreurNumen) {
        page = PageErreurNumen;
        return;
    }
    const bool service = !texte.empty();
    const std::string prefixe = PrefixeCadres(service);
    // Shown from another site (the SOAP page service), the scripts of the
    // head load from here too.
    Html entete = ComposerEnteteHtml(false, NomEtablissementCourant() + " - Espace Professeurs - VARENTO", "",
                                     RobotsIndexe, false);
    // Only the chosen branch is evaluated, so the head is moved from in the service case and still
    // intact when it is used directly.
    Html cadres = "<html>\r\n" + (service ? EnteteHtmlAvecBase(std::move(entete), prefixe) : entete);
    // The four row heights match the four frames added below, in that order: two of height 0,
    // hence hidden, then the header, then the rest of the window. In the space's own window this
    // gives "0,0,97,*". Adding or moving a frame means changing this list as well.
    cadres += " <frameset  rows=\"0,0," + (service ? Html(HauteurEnteteService) : Html(HauteurEntete)) +
              ",*\" framespacing=\"0\" frameborder=\"0\" onunload=\"top.enteteconnexion.DetruireConnexion "
              "(top.entetevarlix.reconstruireentetevarlix)\">\r\n";
    // In the service case the caller's text replaces the name of this first frame only; its source
    // stays espace.htm.
    cadres += LigneCadre(service ? std::string_view(texte) : std::string_view(CadreEspace), prefixe + "espace.htm");
    cadres += LigneCadre("enteteconnexion", prefixe + "enteteconnexion.htm");
    cadres += LigneCadre(CadreEntete, prefixe + "pageblanche.htm");
    cadres += LigneCadre(CadreOnglet, prefixe + "pageblanche.htm");
    cadres += " </frameset>\r\n</html>\r\n";
    page = std::move(cadres).Texte();
}

// Rights do not matter here: teacher 0 merely gets the table built, and the names are taken
// without looking at Visible or Condition. The visitor's "accueil" is not in the table, so it is
// not in the list.
std::vector<std::string> PagesDesOngletsProfesseur()
{
    std::vector<std::string> pages;
    for (const OngletProfesseur &onglet : OngletsDuProfesseur(0))
        for (const SousOngletProfesseur &s : onglet.SousOnglets)
            pages.push_back(s.Nom);
    return pages;
}

void DefinirOngletsProfesseur(uint32_t professeur, TMenuJavascript &menu)
{
    // A visitor gets a single tab whose one sub-tab has no caption, keeps the same colour active
    // or not, and is the default page.
    if (professeur == 0) {
        menu.AjouterOnglet(true, "accueil", "Accueil", CouleurOnglet, CouleurOngletInactif, LargeurOnglet,
                           ReserveOnglet);
        menu.AjouterSousOnglet(true, "accueil", "", CouleurOnglet, CouleurOnglet, CadreOnglet, LargeurOnglet,
                               ReserveSousOnglet, true);
        return;
    }
    // One flag for the whole bar, not one per tab: the first granted sub-tab takes it. For a
    // teacher with group services only, varlixsaisieclasse is skipped, varlixsaisiegroupe is added
    // with true, and those after it get false.
    bool defaut = true;
    for (const OngletProfesseur &onglet : OngletsDuProfesseur(professeur)) {
        // A hidden tab is still handed to the menu, marked not visible, but without sub-tabs.
        // AjouterSousOnglet names no tab, so the sub-tabs must be added right after their own tab.
        menu.AjouterOnglet(onglet.Visible, onglet.Nom, onglet.Libelle, CouleurOnglet, CouleurOngletInactif,
                           LargeurOnglet, ReserveOnglet);
        if (!onglet.Visible)
            continue;
        for (const SousOngletProfesseur &s : onglet.SousOnglets) {
            if (!s.Condition)
                continue;
            menu.AjouterSousOnglet(true, s.Nom, s.Libelle, s.CouleurActive, s.CouleurInactive, CadreOnglet, s.Largeur,
                                   ReserveSousOnglet, defaut);
            defaut = false;
        }
    }
}

// Every menu field has to be set before ComposerScript and ComposerCorps are called, as both draw
// on the same object. The account fields, namely the two ciphered values, the last connection and
// the greeting, are filled only for an identified teacher.
TResultatPage ComposerEnteteProfesseur(const TContextePage &contexte)
{
    const uint32_t professeur = contexte.Professeur();
    const uint32_t session = contexte.Session;
    TMenuJavascript menu;
    DefinirOngletsProfesseur(professeur, menu);
    menu.AvecIdentification = true;
    menu.NumeroSession = session;
    menu.CleSessionPage = CleSessionPourPage(session);
    menu.CleConnexion = contexte.Cle;
    // The session key, ciphered for the teacher who logged in: only his
    // browser, which holds his login and password, reads it.
    if (professeur > 0) {
        menu.EtatConnexionChiffre = ChiffrerIdentificationSession(session, ChercherCleSession(session));
        // What names his account to his window, whatever password he typed.
        menu.JetonCompteChiffre = ChiffrerIdentificationSession(session, JetonCompteSession(session));
    }
    menu.NomTitre = TitreEspace;
    const std::string etablissement = NomEtablissementCourant();
    menu.NomEtablissement = etablissement;
    menu.TexteLogin = "Identifiant";
    menu.TexteSeConnecter = "Se connecter";
    // The literal is cut after \xE9 because the "c" that follows is a hexadecimal digit and would
    // be read as part of the escape.
    menu.TexteSeDeconnecter = "Se d\xE9" "connecter";
    menu.NomCadreOnglet = CadreOnglet;
    menu.FormNom = FormNomProfesseur;
    menu.FormIdentification = FormIdentificationProfesseur;
    menu.FormAction = FormActionProfesseur;
    menu.FormActionEntete = FormActionEnteteProfesseur;
    menu.FormNomEntete = FormNomEnteteProfesseur;
    menu.AvecListeEleves = false;
    menu.EstConnecte = professeur > 0;
    if (professeur > 0) {
        menu.DerniereConnexion =
            DateConnexionInternetProfesseurNumero(professeur).substr(0, LongueurDerniereConnexion);
        menu.TitreENT = "Bonjour, " + NomProfesseurNumero(professeur, false, FormatNomPrenom);
    }

    Html page = "<html>\r\n" +
                ComposerEnteteHtml(true, etablissement + " - " + Traduire("ecnprincipalserveurhttpplateformevarento"),
                                   BalisesFichiersPage(contexte), RobotsNonIndexe, true);
    // The two picture variables come before the menu's script in the same element, so they are
    // already set when that script runs.
    const Script script = "\r\n var Onglet_ImageGauche = " + ImageOnglet("ongletvarlixg") +
                          ";\r\n var Onglet_ImageDroite = " + ImageOnglet("ongletvarlixd") + ";\r\n" +
                          menu.ComposerScript() + " ";
    page += " " + ElementScript(script, " language=\"javascript\" type=\"text/javascript\"") + "\r\n";
    // The head is closed only now because the script element had to go inside it.
    page += " </head>\r\n";
    page += menu.ComposerCorps();
    page += "</html>\r\n";
    return TResultatPage::Page(std::move(page));
}
