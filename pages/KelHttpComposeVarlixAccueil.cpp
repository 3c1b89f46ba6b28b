#include "pages/KelHttpComposeVarlixAccueil.h"

#include "foundation/Traduc.h"
#include "http/EncodeursPage.h"
#include "http/KelPrincipalServeurHttp.h"

namespace {

constexpr char FinLigne[] = "\r\n";

} // namespace

void ComposerAccueilProfesseur(uint32_t, uint32_t, const std::string &texte, std::string &page)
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
    // The message as HTML text, then as a script literal: the backslash and
    // the line ends cannot end the literal, nor "</script>" the element.
    page += std::string("   Accueil_Initialisation ('") + jsString(VersionPageCommune) + "', '" + jsString(html(texte)) +
            "');" + FinLigne;
    page += std::string("  </script>") + FinLigne;
    page += std::string(" </body>") + FinLigne;
    page += std::string("</html>") + FinLigne;
}
