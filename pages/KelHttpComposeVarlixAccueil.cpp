#include "pages/KelHttpComposeVarlixAccueil.h"

#include "foundation/Traduc.h"
#include "http/EncodeursPage.h"
#include "http/KelHttpConnexion.h"
#include "http/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttp.h"

namespace {

constexpr char FinLigne[] = "\r\n";

} // namespace

void ComposerAccueilProfesseur(uint32_t professeur, uint32_t session, const std::string &texte, std::string &page)
{
    const TGestionFichierjs &catalogue = CatalogueFichiersWeb();
    const std::string balises = catalogue.BaliseFeuilleDeStyle("ProfesseurStyle", true) + FinLigne +
                                catalogue.BaliseFeuilleDeStyle("ProfesseurStyle_Accueil", true) + FinLigne +
                                catalogue.BaliseScript("ProfesseurScript", true) + FinLigne +
                                catalogue.BaliseScript("ProfesseurScript_Accueil", true);
    const std::string titre =
        Traduire("EcnprincipalserveurhttpEspaceProfesseurs") + " : " + Traduire("EcnprincipalserveurhttpVarlixAccueil");
    page = std::string("<html>") + FinLigne + ComposerEnteteHtml(true, titre, balises, RobotsNonIndexe, false);
    page += std::string(" <body class=\"Body PageAccueil\">") + FinLigne;
    page += std::string("  <script language=\"javascript\" type=\"text/javascript\">") + FinLigne;
    // The accepted request of an identified teacher moved the session's
    // page key on: the connection frame gets the next one. A home request
    // is answered whatever its session, so nobody else ever gets the key.
    if (professeur != 0 && NumeroPageSession(session) != 0)
        page += "   if (top.enteteconnexion != null) top.enteteconnexion.ChangerNumeroAcces ('" +
                jsString(CleSessionPourPage(session)) + "');" + FinLigne;
    // The message as HTML text, then as a script literal: the backslash and
    // the line ends cannot end the literal, nor "</script>" the element.
    page += std::string("   Accueil_Initialisation ('") + jsString(VersionPageCommune) + "', '" + jsString(html(texte)) +
            "');" + FinLigne;
    page += std::string("  </script>") + FinLigne;
    page += std::string(" </body>") + FinLigne;
    page += std::string("</html>") + FinLigne;
}
