#include "pages/KelHttpComposeInformationsDiverses.h"

#include "foundation/Traduc.h"
#include "http/EncodeursPage.h"
#include "http/KelHttpConnexion.h"
#include "http/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/KelPrincipalServeurHttpRequetes.h"

namespace {

constexpr char FinLigne[] = "\r\n";

std::string TitrePageParent(const char *clePage)
{
    return Traduire("EcnprincipalserveurhttpEspaceParents") + " - " + Traduire(clePage);
}

} // namespace

void ComposerPageAccueilParent(uint32_t eleve, uint32_t session, const std::string &message, std::string &page)
{
    const TGestionFichierjs &catalogue = CatalogueFichiersWeb();
    const std::string balises = catalogue.BaliseFeuilleDeStyle("ParentStyle", true) + FinLigne +
                                catalogue.BaliseFeuilleDeStyle("ParentStyle_Accueil", true) + FinLigne +
                                catalogue.BaliseScript("ParentScript", true) + FinLigne +
                                catalogue.BaliseScript("ParentScript_Accueil", true);
    page = std::string("<html>") + FinLigne +
           ComposerEnteteHtml(true, TitrePageParent("EcnprincipalserveurhttpAccueil"), balises, RobotsNonIndexe, false);
    page += std::string(" <body class=\"BodyAvecBordure PageAccueil\">") + FinLigne;
    page += std::string("  <script language=\"javascript\" type=\"text/javascript\">") + FinLigne;
    // Only the accepted request of an identified parent (a pupil in the
    // context) moved the page number on: a home request is answered whatever
    // session it names, so no other request ever gets the key.
    if (eleve != 0 && NumeroPageSession(session) != 0)
        page += "   if (top.enteteconnexion != null) top.enteteconnexion.ChangerNumeroAcces ('" +
                jsString(CleSessionPourPage(session)) + "');" + FinLigne;
    page += "   Accueil_Initialisation ('" + jsString(VersionPageCommune) + "', '" + jsString(message) + "');" + FinLigne;
    page += std::string("  </script>") + FinLigne;
    page += std::string(" </body>") + FinLigne + "</html>" + FinLigne;
}

void EnregistrerComposeursInformationsDiverses()
{
    ComposeursPages().Cadre[PageAccueilParent] = ComposerPageAccueilParent;
}
