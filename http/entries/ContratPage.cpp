// The room http/entries/: the page contract and skeleton, the request ring and
// its file, kept entries, refusals and their acknowledgements, references,
// effects, the writer thread, the grade entry's treatment, typed texts. It
// includes the rooms below it (kit to sessions).

#include "http/entries/ContratPage.h"

#include "foundation/Traduc.h"
#include "foundation/Utilitaires.h"
#include "http/door/KelHttpDeclarationFichierjs.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/entries/BufferRequetesVarento.h"
#include "http/kit/EncodeursPage.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/door/VclInternetGestionFichierJS.h"

#include <stdexcept>

namespace {

// Compared as is with the end of the declared path: "x.css" gives a style sheet tag, and any other
// ending, ".CSS" included, gives a script tag.
constexpr std::string_view ExtensionFeuilleDeStyle = ".css";

} // namespace

// Both parts are needed: a context number whose session has page number 0 does not count as
// identified.
bool TContextePage::Identifie() const { return Contexte != 0 && NumeroPageSession(Session) != 0; }

bool TContextePage::Parents() const { return Espace == EspaceWebParents; }

TResultatPage TResultatPage::Page(Html page)
{
    TResultatPage r;
    r.Issue = IssuePage::Page;
    r.Texte = std::move(page);
    return r;
}

namespace {

// Sets only the issue and its reason. Texte and Relance stay as a new result has them, so a
// refusal built here carries no message for the reader until a caller adds one.
TResultatPage Refus(IssuePage issue, std::string motif)
{
    TResultatPage r;
    r.Issue = issue;
    r.Motif = std::move(motif);
    return r;
}

} // namespace

TResultatPage TResultatPage::ErreurDonnees(std::string motif) { return Refus(IssuePage::ErreurDonnees, std::move(motif)); }
TResultatPage TResultatPage::ErreurDonnees(std::string motif, Html message)
{
    TResultatPage r = Refus(IssuePage::ErreurDonnees, std::move(motif));
    r.Texte = std::move(message);
    return r;
}
TResultatPage TResultatPage::NonAutorise(std::string motif) { return Refus(IssuePage::NonAutorise, std::move(motif)); }
TResultatPage TResultatPage::Indisponible(std::string motif) { return Refus(IssuePage::Indisponible, std::move(motif)); }

// etatFile is the ring's answer to the entry, and it is kept even when the ring did not take it:
// RefusSaisie later reads it to tell a queued entry from a saturated or closing ring.
TResultatPage TResultatPage::EnFile(uint8_t etatFile, Html texte2, uint32_t delaiSecondes, Script relance)
{
    TResultatPage r;
    r.Issue = IssuePage::EnFile;
    r.EtatFile = etatFile;
    r.Texte2 = std::move(texte2);
    r.DelaiSecondes = delaiSecondes;
    r.Relance = std::move(relance);
    return r;
}

// Relance is added only to a data error that has none yet. A page, a queued result, NonAutorise
// and Indisponible pass through unchanged, and a Relance already set is kept. On a data error, a
// non-empty Relance is what makes RefusSaisie true.
TResultatPage TResultatPage::SaisiePostee(TResultatPage resultat, Script relance)
{
    if (resultat.Issue == IssuePage::ErreurDonnees && resultat.Relance.empty())
        resultat.Relance = std::move(relance);
    return resultat;
}

// With an empty relance the result is a plain data error with its message, and RefusSaisie answers
// false for it.
TResultatPage TResultatPage::SaisieRefusee(std::string motif, Html message, Script relance)
{
    return SaisiePostee(ErreurDonnees(std::move(motif), std::move(message)), std::move(relance));
}

bool TResultatPage::RefusSaisie() const
{
    // EnFile with FileSaturee is a refused entry, EnFile with RequeteAjoutee is not. A data error
    // without Relance, as a page that is only displayed may return, is not one either.
    return (Issue == IssuePage::ErreurDonnees && !Relance.empty()) ||
           (Issue == IssuePage::EnFile && EtatFile != RequeteAjoutee);
}

// ---------------------------------------------------------------- skeleton

Html BaliseFichierPage(const TGestionFichierjs &catalogue, std::string_view nom)
{
    // An undeclared name is an error in the code, not in a request, so it throws instead of
    // leaving the tag out and sending a page without its script.
    const TypeEnregistrementFichierWeb *fichier = catalogue.Fichier(nom);
    if (fichier == nullptr)
        throw std::logic_error("web file not declared: " + std::string(nom));
    // The catalogue writes a tag of a declared file's served name: names of
    // the declarations, never a request's text.
    return Html::Brut(fichier->Chemin.ends_with(ExtensionFeuilleDeStyle) ? catalogue.BaliseFeuilleDeStyle(nom, true)
                                                                          : catalogue.BaliseScript(nom, true));
}

Html BalisesFichiersPage(const TContextePage &contexte)
{
    // The context's own catalogue goes first, but only for the files listed in the context: the
    // common scripts written by ComposerEnteteHtml come from CatalogueFichiersWeb().
    const TGestionFichierjs &catalogue = contexte.Catalogue != nullptr ? *contexte.Catalogue : CatalogueFichiersWeb();
    Html balises;
    for (std::string_view nom : contexte.Fichiers) {
        // The line end goes between tags, not after the last: ComposerEnteteHtml adds the closing
        // one.
        if (!balises.empty())
            balises += FinLigneHtml;
        balises += BaliseFichierPage(catalogue, nom);
    }
    return balises;
}

Html ComposerSquelettePage(const TContextePage &contexte, const TSquelettePage &squelette)
{
    Html entete;
    if (!squelette.FeuilleDeStyle.empty())
        entete += " <style type=\"text/css\">\r\n" + squelette.FeuilleDeStyle + "\r\n </style>\r\n";
    Html page(OuverturePageHtml);
    if (!squelette.Entete.empty()) {
        entete += squelette.Entete;
        // Needed only when file tags follow; without them ComposerEnteteHtml ends the block
        // itself.
        if (!contexte.Fichiers.empty())
            entete += FinLigneHtml;
    }
    // The last argument is false, so pages built here get no cache tags, whatever BloquerCache
    // says.
    page += ComposerEnteteHtml(true, squelette.Titre, entete + BalisesFichiersPage(contexte), RobotsNonIndexe, false);
    page += " <body class=\"" + squelette.ClasseCorps + "\"";
    // Optional attributes are left out when empty. Each value goes through the encoder for its
    // place, style or script, because a raw quote would end the attribute early.
    if (!squelette.Couleur.empty())
        page += " bgcolor=\"" + StyleHtml(squelette.Couleur) + "\"";
    if (!squelette.Chargement.empty())
        page += " onload=\"" + AttributScript(squelette.Chargement) + "\"";
    if (!squelette.Clic.empty())
        page += " onclick=\"" + AttributScript(squelette.Clic) + "\"";
    page += ">\r\n  ";
    // Written before Corps, so the call runs when the elements of Corps are not parsed yet; the
    // functions it uses must come from the scripts of the head.
    page += ElementScript("\r\n   " + squelette.Initialisation + ";\r\n  ",
                          " language=\"javascript\" type=\"text/javascript\"");
    if (!squelette.Corps.empty())
        page += FinLigneHtml + squelette.Corps;
    page += "\r\n </body>\r\n</html>\r\n";
    return page;
}

std::string TitreEspacePage(const TContextePage &contexte, std::string_view titre)
{
    return (contexte.Parents() ? Traduire("EcnprincipalserveurhttpEspaceParents")
                               : Traduire("EcnprincipalserveurhttpEspaceProfesseurs")) +
           " - " + std::string(titre);
}

Script AppelDetailInitialisation(const TContextePage &contexte, std::string_view nom, const TChaineDonneesPage &donnees)
{
    // The page's name is a name of the code; kept to an identifier's characters.
    const Script fonction = Script::Brut(identifiant(nom) + "Detail_Initialisation");
    return AppelInitialisationScellee(contexte, fonction, donnees);
}

Script AppelInitialisationScellee(const TContextePage &contexte, VueScript fonction, const TChaineDonneesPage &donnees)
{
    // The page's function receives two arguments in this order: the session's key, then the
    // encrypted data. Both must come from the same session.
    return AppelScript(fonction, {CleSessionPourPage(contexte.Session), CrypterPourSession(donnees.Texte(), contexte.Session)});
}

// nom serves twice, so renaming a page touches both its style and its script: "Notes" gives the
// body class PageNotes and the call NotesDetail_Initialisation. Corps is not set here; what the
// page shows is left to that call.
TResultatPage PageDetail(const TContextePage &contexte, std::string_view nom, std::string_view titre,
                         const TChaineDonneesPage &donnees)
{
    TSquelettePage squelette;
    squelette.Titre = TitreEspacePage(contexte, titre);
    squelette.ClasseCorps = (contexte.Parents() ? Html("BodyDetail Page") : Html("BodyBordureSansHaut Page")) +
                            Html::Brut(identifiant(nom));
    squelette.Initialisation = AppelDetailInitialisation(contexte, nom, donnees);
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

// Nothing is escaped: the text is taken as markup, so it must come from the translations and never
// from a request.
Html HtmlTraduit(std::string texte) { return Html::Brut(std::move(texte)); }

// ---------------------------------------------------------------- head

namespace {

// The site's catalogue while a site is in place.
const TGestionFichierjs *CatalogueSite = nullptr;

// The catalogue of the declarations, for pages composed without a site.
const TGestionFichierjs &CatalogueDeclare()
{
    // Built at the first call and kept until the program ends, so references to it stay valid; C++
    // runs this initialisation once even if several threads arrive together.
    static const TGestionFichierjs catalogue = [] {
        TGestionFichierjs c(RepertoireApplication() + "wwwroot/");
        RemplirDeclarationsFichierjs(c);
        return c;
    }();
    return catalogue;
}

} // namespace

// The pointer is kept, not the catalogue: it must outlive its use here, and nullptr brings back
// the catalogue of the declarations.
void DefinirCatalogueFichiersWeb(const TGestionFichierjs *catalogue) { CatalogueSite = catalogue; }

const TGestionFichierjs &CatalogueFichiersWeb() { return CatalogueSite != nullptr ? *CatalogueSite : CatalogueDeclare(); }

Html ScriptHistoriqueSuivant()
{
    // Sends a reader who came back with the browser's Back button forward again; without a later
    // page in the history it does nothing.
    return Html("<script>\r\n window.history.forward ();\r\n</script>\r\n");
}

Html ComposerEnteteHtml(bool historique, std::string_view titre, VueHtml balises, uint8_t robots, bool cache)
{
    Html e;
    if (historique)
        e += ScriptHistoriqueSuivant();
    e += " <head id=\"head\">\r\n";
    e += "  <title>" + TexteHtml(titre) + "</title>\r\n";
    // The page's bytes must be in this charset, where an e acute is the single byte E9; UTF-8 text
    // would show as wrong characters.
    e += "  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">\r\n";
    // The setting is read only when the caller asks for the cache tags; both are needed to write
    // them.
    if (cache && ParametresServeurHTTP().LireBooleen("BloquerCache")) {
        e += "  <meta http-equiv=\"expires\" content=\"0\">\r\n";
        e += "  <meta http-equiv=\"pragma\" content=\"no-cache\">\r\n";
        e += "  <meta http-equiv=\"cache-control\" content=\"no-cache\">\r\n";
    }
    // Any value other than RobotsNonIndexe opens the page to indexing, though its links are still
    // not followed.
    if (robots == RobotsNonIndexe) {
        e += "  <meta name=\"robots\" content=\"noindex, nofollow\">\r\n";
    } else {
        e += "  <meta name=\"description\" content=\"\"/>\r\n";
        e += "  <meta name=\"keywords\" content=\"\"/>\r\n";
        e += "  <meta name=\"robots\" content=\"index, nofollow\">\r\n";
    }
    const TGestionFichierjs &catalogue = CatalogueFichiersWeb();
    // Placed before the page's own tags so that its scripts can use them. All four must be
    // declared: a missing one throws and no head is composed.
    for (std::string_view script : {"DiversScript", "DiversScript_AES", "DiversScript_MD5", "DiversScript_Cryptage"})
        e += BaliseFichierPage(catalogue, script) + FinLigneHtml;
    if (!balises.empty()) {
        e += balises;
        e += FinLigneHtml;
    }
    e += " </head>\r\n";
    return e;
}
