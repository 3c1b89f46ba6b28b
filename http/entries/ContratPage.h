// The contract of every page composer of the two web spaces, and the page
// skeleton they write their pages with.
//
// A composer gets one context (TContextePage) and answers one result
// (TResultatPage):
//   - Page: the page it composed (with the skeleton, usually);
//   - ErreurDonnees: the posted data do not read, or name something the
//     user may not reach (another pupil's item, a period the list does not
//     offer): the answer is the data-error page;
//   - NonAutorise: the user may not open this page or make this entry;
//   - Indisponible: the page cannot be given now;
//   - EnFile: an entry was handed to the request ring; the answer is the
//     wait page with the ring's answer ("Validation en cours !"), or, when
//     the ring refused it, the refusal page below.
// An entry posted and refused there and then (an ErreurDonnees that names
// the script showing its page again, SaisieRefusee; an enqueue the ring
// refused) is answered the refusal page: the reason as an alert that stays
// until its author acts, what his page left with the connection frame
// kept and listed, and a button that shows the page again as it now
// stands, where what still applies is put back (DiversScript.js,
// MontrerSaisieRefusee).
// The page dispatcher (KelPrincipalServeurHttpRequetes.h) writes the pages
// of the last four, journals every refusal with its reason, and hands the
// next page key to the connection frame on every answer of an identified
// session: a refused or malformed request never costs the session.
//
// A composer runs inside the composition of its request (the writer
// paused, every table position and the averages context saved and
// restored by the dispatcher); it reads the replica and changes nothing
// of it (an entry goes to the ring in the context), and it writes every
// value through the markup kit (Balisage.h) and the data writer
// (ChaineDonneesPage.h).
//
// The skeleton writes a page: "<html lang="fr">", the head (the title, then the tags
// of the page's delivered files by catalogue name: a name the catalogue
// does not declare throws std::logic_error, which the dispatcher answers
// as unavailable and journals; never an empty tag), the body with its
// class and colour, and the page's one initialisation call, for a detail
// page "<Name>Detail_Initialisation ('<next page key>', '<sealed data>')".
//
// Main thread only.
#pragma once

#include "http/kit/Balisage.h"
#include "http/kit/ChaineDonneesPage.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TBufferRequetesVarento;
class TParametresServeurHTTP;
class TGestionFichierjs;

struct TContextePage {
    // The space (EspaceWebParents, EspaceWebProfesseurs of KelHttpConnexion.h).
    uint8_t Espace = 0;
    uint8_t Genre = 0;
    // The identified user: the pupil's identifier (parents) or the
    // teacher's record number (teachers); 0 when nobody is identified.
    uint32_t Contexte = 0;
    uint32_t Session = 0;
    // The action number of the field "page" (0 when absent).
    uint32_t Action = 0;
    // The deciphered "donnees" (detail pages; empty when they did not read).
    std::string Donnees;
    // The home frames: why a login was refused, or nothing.
    std::string Message;
    // The two texts of the session check (login and second text).
    std::string Texte1, Texte2;
    // The header pages: the connection key of the session.
    std::string Cle;
    // The peer's address.
    std::string Adresse;
    // The files of the page, by catalogue name, in the order of their tags.
    std::span<const std::string_view> Fichiers;

    TBufferRequetesVarento *File = nullptr;
    const TParametresServeurHTTP *Parametres = nullptr;
    const TGestionFichierjs *Catalogue = nullptr;

    uint32_t Eleve() const { return Contexte; }
    uint32_t Professeur() const { return Contexte; }
    bool Parents() const;
    // The session is identified and the request was accepted for it: its
    // answer hands the next page key on.
    bool Identifie() const;
};

enum class IssuePage : uint8_t { Page, ErreurDonnees, NonAutorise, Indisponible, EnFile };

struct TResultatPage {
    IssuePage Issue = IssuePage::Page;
    // Page: the page; ErreurDonnees: the message shown instead of the
    // fixed one (none when empty).
    Html Texte;
    // Why a request was refused: for the journal, never shown.
    std::string Motif;
    // EnFile: the ring's answer (ResultatFileRequetes), the second text of
    // the wait page, and the script run after the delay (none when 0); the
    // same script is the refusal page's button when the ring refused the
    // entry. ErreurDonnees of an entry posted: the script that shows its
    // page again (the refusal page's button; none for another request).
    uint8_t EtatFile = 0;
    Html Texte2;
    uint32_t DelaiSecondes = 0;
    Script Relance;

    static TResultatPage Page(Html page);
    static TResultatPage ErreurDonnees(std::string motif);
    // The same, the message page telling the user what was refused (an
    // entry that cannot be taken, and why).
    static TResultatPage ErreurDonnees(std::string motif, Html message);
    static TResultatPage NonAutorise(std::string motif);
    static TResultatPage Indisponible(std::string motif);
    static TResultatPage EnFile(uint8_t etatFile, Html texte2, uint32_t delaiSecondes, Script relance);
    // The answer to an entry posted, `relance` showing its page again: a
    // refusal of it (ErreurDonnees) becomes the refusal page; any other
    // answer is left as it is.
    static TResultatPage SaisiePostee(TResultatPage resultat, Script relance);
    // An entry posted refused there and then: ErreurDonnees with its
    // message (none: the fixed one), answered the refusal page.
    static TResultatPage SaisieRefusee(std::string motif, Html message, Script relance);
    // Whether the answer is the refusal page of an entry.
    bool RefusSaisie() const;
};

using ComposeurPage = std::function<TResultatPage(const TContextePage &)>;

// ---------------------------------------------------------------- skeleton

// The catalogue of the delivered files the pages name: the site's (given
// by the site in place, DefinirCatalogueFichiersWeb), or the declarations
// alone while no site exists.
const TGestionFichierjs &CatalogueFichiersWeb();
// The site's catalogue, or nullptr when the site goes; it outlives its use.
void DefinirCatalogueFichiersWeb(const TGestionFichierjs *catalogue);

// The opening of a page composed here: every page is French.
constexpr char OuverturePageHtml[] = "<html lang=\"fr\">\r\n";

Html ScriptHistoriqueSuivant();
// The head block: the history script (historique), the title (escaped),
// the content type, the no-cache lines (cache, while the setting
// "BloquerCache" is on), the robots lines (robots 0: not indexed), the
// four common scripts, then `balises` (tags of catalogue files).
constexpr uint8_t RobotsNonIndexe = 0;
constexpr uint8_t RobotsIndexe = 1;
Html ComposerEnteteHtml(bool historique, std::string_view titre, VueHtml balises, uint8_t robots, bool cache);

// The tag of a delivered file by its catalogue name (a script or a style
// sheet, as its path says); throws std::logic_error for a name the
// catalogue does not declare.
Html BaliseFichierPage(const TGestionFichierjs &catalogue, std::string_view nom);
// The tags of the context's files, each followed by CR LF but the last.
Html BalisesFichiersPage(const TContextePage &contexte);

struct TSquelettePage {
    // The page's title, a text.
    std::string Titre;
    // The body's class attribute, and its background colour (none when empty).
    Html ClasseCorps;
    std::string Couleur;
    // The page's initialisation call.
    Script Initialisation;
    // What some pages add, each left out when empty: a style sheet of their
    // own (built by TStyleHTML, in a style element), other markup of their
    // own in the head, both before the files' tags; the body's load and
    // click scripts; the markup the body shows after the initialisation (a
    // table built by the server).
    Html FeuilleDeStyle;
    Html Entete;
    Script Chargement;
    Script Clic;
    Html Corps;
};
// "<html lang="fr">", ComposerEnteteHtml (history, the title, the page's style sheet
// and head markup, the context's files), the body, a script element holding
// the initialisation call, the page's body markup, the end.
Html ComposerSquelettePage(const TContextePage &contexte, const TSquelettePage &squelette);

// The title of a page of the space: the space's title, " - ", the text.
std::string TitreEspacePage(const TContextePage &contexte, std::string_view titre);
// "<Nom>Detail_Initialisation ('<next page key>', '<data sealed for the session>')".
Script AppelDetailInitialisation(const TContextePage &contexte, std::string_view nom, const TChaineDonneesPage &donnees);
// The same call of another function of the page (a frame's "<Nom>_Initialisation").
Script AppelInitialisationScellee(const TContextePage &contexte, VueScript fonction, const TChaineDonneesPage &donnees);
// A detail page: the skeleton with the space's detail body class
// ("BodyDetail Page<Nom>" parents, "BodyBordureSansHaut Page<Nom>"
// teachers), the colour of the kind and the call of "<Nom>Detail_Initialisation".
// `nom` is the page's own name in the code (Agenda, Vacances ...).
TResultatPage PageDetail(const TContextePage &contexte, std::string_view nom, std::string_view titre,
                         const TChaineDonneesPage &donnees);

// The translation book's texts are the program's own: some hold markup
// ("<BR>"), and they are written as they are.
Html HtmlTraduit(std::string texte);
