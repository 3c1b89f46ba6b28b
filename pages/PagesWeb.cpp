#include "pages/PagesWeb.h"

#include "http/KelHttpConnexion.h"
#include "http/KelPrincipalServeurHttpRequetes.h"
#include "http/KelThreadEcritureSurServeur.h"
#include "http/VrSvcWPage.h"
#include "pages/EnsemblesAutorises.h"
#include "pages/KelHttpComposeInformationsDiverses.h"
#include "pages/KelHttpComposeVarlixAccueil.h"
#include "pages/KelHttpComposeVarlixAppreciations.h"
#include "pages/KelHttpComposeVarlixAppreciationsPiedDePage.h"
#include "pages/KelHttpComposeVarlixMenus.h"
#include "pages/KelHttpSiteParent.h"
#include "pages/KelHttpSiteProfesseur.h"

#include <string_view>

namespace {

// The delivered files of each page, by catalogue name, in the order of
// their tags.
constexpr std::string_view FichiersEnteteParent[] = {"ParentStyle",     "ParentStyle_Onglet",    "ParentScript",
                                                     "DiversScript_Onglet", "DiversScript_Cryptage", "DiversScript_AES",
                                                     "DiversScript_MD5"};
constexpr std::string_view FichiersEnteteProfesseur[] = {"ProfesseurStyle", "ProfesseurStyle_Onglet", "ProfesseurScript",
                                                         "DiversScript_Onglet"};
constexpr std::string_view FichiersAccueilParent[] = {"ParentStyle", "ParentStyle_Accueil", "ParentScript",
                                                      "ParentScript_Accueil"};
constexpr std::string_view FichiersAccueilProfesseur[] = {"ProfesseurStyle", "ProfesseurStyle_Accueil",
                                                          "ProfesseurScript", "ProfesseurScript_Accueil"};
constexpr std::string_view FichiersMenuProfesseur[] = {
    "ProfesseurStyle", "ProfesseurScript", "ProfesseurScript_Menu_ServiceEleve", "ProfesseurScript_Menu_ClasseGroupe",
    "ProfesseurScript_Menu_Periode", "ProfesseurScript_Menu_Affichage"};
constexpr std::string_view FichiersSaisieAppreciation[] = {
    "DiversScript_Liste", "ProfesseurStyle", "ProfesseurScript", "ProfesseurScript_SaisieAppreciation_Affichage",
    "ProfesseurScript_SaisieAppreciation_Structure", "ProfesseurScript_SaisieAppreciation_Autre"};
constexpr std::string_view FichiersSaisieAppreciationPiedPage[] = {
    "DiversScript_Liste", "ProfesseurStyle", "ProfesseurScript", "ProfesseurScript_SaisieAppreciationPiedPage_Affichage",
    "ProfesseurScript_SaisieAppreciationPiedPage_Structure", "ProfesseurScript_SaisieAppreciationPiedPage_Autre"};

// The pages not composed yet: every kind but the two home pages.
constexpr uint8_t PagesNonConstruites[] = {
    PageInfoDiv,
    PageAgenda,
    PageMenus,
    PageVacances,
    PageReleve,
    PageBulletin,
    PageOrientation,
    PageOrientationSaisie,
    PageVek,
    PageRetard,
    PageAutres,
    PageCompte,
    PageVarlixSaisieClasse,
    PageVarlixSaisieGroupe,
    PageVarlixReleve,
    PageVarlixOrientationSaisie,
    PageVarlixBulletin,
    PageVarlixAgenda,
    PageVarlixMenus,
    PageVarlixVacances,
    PageVarlixCompte,
};

// A frameset composed by its space's builder (which the SOAP page service
// also calls) is markup by construction.
TResultatPage PageCadres(void (*composer)(const std::string &, std::string &))
{
    std::string page;
    composer(std::string(), page);
    return TResultatPage::Page(Html::Brut(std::move(page)));
}

void ComposerCadresParentTexte(const std::string &texte, std::string &page) { ComposerCadresParent(texte, page); }

} // namespace

void EnregistrerPagesWeb()
{
    TComposeursPages &c = ComposeursPages();
    c = TComposeursPages{};

    c.CadresParent = {[](const TContextePage &) { return PageCadres(ComposerCadresParentTexte); }, {}};
    c.CadresProfesseur = {[](const TContextePage &) { return PageCadres(ComposerCadresProfesseur); }, {}};
    c.EnteteParent = {ComposerEnteteParent, FichiersEnteteParent};
    c.EnteteProfesseur = {ComposerEnteteProfesseur, FichiersEnteteProfesseur};

    c.Cadre[PageAccueilParent] = {ComposerPageAccueilParent, FichiersAccueilParent};
    c.Cadre[PageAccueilProfesseur] = {ComposerAccueilProfesseur, FichiersAccueilProfesseur};

    // The teachers' menus, and what a teacher may open and change: every
    // teachers' menu and detail request, and every teachers' entry when the
    // writer applies it, passes through his allowed sets.
    for (uint8_t genre = PageVarlixSaisieClasse; genre <= PageVarlixBulletin; ++genre)
        c.Cadre[genre] = {ComposerMenuVarlix, FichiersMenuProfesseur};
    c.ControleProfesseur = ControlerRequeteProfesseur;
    for (uint8_t sousGenre : {RequeteSaisieNotes, RequeteAppreciationReleve, RequeteAppreciationBulletin,
                              RequeteAppreciationPiedDePage})
        TraitementsRequetes().DefinirControle(GenreRequeteProfesseur, sousGenre, ControlerSaisieProfesseur);

    // The appreciations of the report cards: a service's (class or group)
    // and the footer's; their entries, applied by the writer.
    c.Detail[PageVarlixSaisieAppreciationClasse] = {ComposerPageSaisieAppreciationClasse, FichiersSaisieAppreciation};
    c.Detail[PageVarlixSaisieAppreciationGroupe] = {ComposerPageSaisieAppreciationGroupe, FichiersSaisieAppreciation};
    c.Detail[PageVarlixSaisieAppreciationPiedPage] = {ComposerPageSaisieAppreciationPiedDePage,
                                                      FichiersSaisieAppreciationPiedPage};
    TraitementsRequetes().Definir(GenreRequeteProfesseur, RequeteAppreciationBulletin, TraiterSaisieAppreciationBulletin);
    TraitementsRequetes().Definir(GenreRequeteProfesseur, RequeteAppreciationPiedDePage,
                                  TraiterSaisieAppreciationPiedDePage);

    // The SOAP page service's first pages: the frames with its ticket.
    CadresServiceWeb().Parent = ComposerCadresParentTexte;
    CadresServiceWeb().Professeur = ComposerCadresProfesseur;
}

std::span<const uint8_t> PagesAConstruire() { return PagesNonConstruites; }

std::vector<uint8_t> PagesDesOnglets(uint8_t espace)
{
    std::vector<uint8_t> genres;
    if (espace == EspaceWebParents)
        for (const std::string &nom : PagesDesOngletsParent())
            genres.push_back(PageParentDepuisNom(nom));
    else
        for (const std::string &nom : PagesDesOngletsProfesseur())
            genres.push_back(PageProfesseurDepuisNom(nom));
    return genres;
}
