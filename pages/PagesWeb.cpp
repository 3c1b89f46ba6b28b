/*
 * Fills three global tables: the composers of the pages, the handlers and checks the writer
 * applies to queued entries, and the frameset builders of the SOAP page service. A page kind
 * indexes two entries, `Cadre` for the page frame or menu and `Detail` for its content, each
 * pairing a composing function with the delivered files its head loads. EnregistrerPagesWeb has to
 * run before pages are asked for; it empties the composers' table and fills it again, so the last
 * assignment to an entry wins. The other two public functions list page kinds: those without a
 * composer and those the tabs offer.
 */
#include "pages/PagesWeb.h"

#include "http/sessions/KelHttpConnexion.h"
#include "http/KelPrincipalServeurHttpRequetes.h"
#include "http/entries/KelThreadEcritureSurServeur.h"
#include "http/soap/VrSvcWPage.h"
#include "pages/EnsemblesAutorises.h"
#include "pages/KelHttpComposeAgenda.h"
#include "pages/KelHttpComposeAutres.h"
#include "pages/KelHttpComposeBulletin.h"
#include "pages/KelHttpComposeCompte.h"
#include "pages/KelHttpComposeInformationsDiverses.h"
#include "pages/KelHttpComposeMenus.h"
#include "pages/KelHttpComposeOrientations.h"
#include "pages/KelHttpComposeOrientationssaisies.h"
#include "pages/KelHttpComposeReleve.h"
#include "pages/KelHttpComposeRetard.h"
#include "pages/KelHttpComposeVacances.h"
#include "pages/KelHttpComposeVarlixAccueil.h"
#include "pages/KelHttpComposeVarlixAppreciations.h"
#include "pages/KelHttpComposeVarlixAppreciationsPiedDePage.h"
#include "pages/KelHttpComposeVarlixMenus.h"
#include "pages/KelHttpComposeVarlixNotes.h"
#include "pages/KelHttpComposeVarlixOrientations.h"
#include "pages/KelHttpComposeVarlixReleve.h"
#include "pages/KelHttpComposeVek.h"
#include "pages/KelHttpSiteParent.h"
#include "pages/KelHttpSiteProfesseur.h"

#include <array>
#include <string_view>

namespace {

// The delivered files of each page, by catalogue name, in the order of
// their tags.
constexpr std::string_view FichiersEnteteParent[] = {"ParentStyle",     "ParentStyle_Onglet",    "ParentScript",
                                                     "DiversScript_Onglet", "DiversScript_Cryptage", "DiversScript_AES",
                                                     "DiversScript_MD5"};
// The names come out as tags in this order. The header test expects the tab style sheet, the two
// scripts and then the end of the head, so a name added after them fails it. The parents' list
// above goes on with three more scripts.
constexpr std::string_view FichiersEnteteProfesseur[] = {"ProfesseurStyle", "ProfesseurStyle_Onglet", "ProfesseurScript",
                                                         "DiversScript_Onglet"};
constexpr std::string_view FichiersAccueilParent[] = {"ParentStyle", "ParentStyle_Accueil", "ParentScript",
                                                      "ParentScript_Accueil"};
constexpr std::string_view FichiersAccueilProfesseur[] = {"ProfesseurStyle", "ProfesseurStyle_Accueil",
                                                          "ProfesseurScript", "ProfesseurScript_Accueil"};
// One list for both requests of the page, `Cadre` and `Detail`: a script added for the one is also
// loaded by the other.
constexpr std::string_view FichiersReleveParent[] = {"ParentStyle", "ParentScript", "ParentScript_Releve"};
constexpr std::string_view FichiersAutresCadre[] = {"ParentStyle", "ParentScript", "ParentScript_VieScolaire"};
// The content page repeats the names of its page frame and adds its own: each is a separate
// document and must load everything it uses.
constexpr std::string_view FichiersAutresDetail[] = {"ParentStyle",
                                                     "ParentStyle_VieScolaire",
                                                     "ParentScript",
                                                     "ParentScript_VieScolaire",
                                                     "ParentScript_VieScolaire_Affichage",
                                                     "ParentScript_VieScolaire_Structure"};
// Style sheets stand before scripts, and the order within each group counts. Of two rules of equal
// weight the browser keeps the one from the later sheet, so ParentStyle can override
// DiversStyle_Domaine; and while it loads, a script can use only what the scripts before it have
// defined.
constexpr std::string_view FichiersVekCadre[] = {"DiversStyle_Domaine",
                                                 "ParentStyle",
                                                 "ParentStyle_EmploiDuTemps_MenuImprimer",
                                                 "DiversScript_Domaine",
                                                 "ParentScript",
                                                 "ParentScript_EmploiDuTemps",
                                                 "ParentScript_EmploiDuTemps_MenuImprimer"};
constexpr std::string_view FichiersVekDetail[] = {"ParentScript", "ParentScript_EmploiDuTemps_Detail"};
constexpr std::string_view FichiersReleveProfesseur[] = {"ProfesseurStyle", "ProfesseurScript",
                                                         "ProfesseurScript_Releve"};
constexpr std::string_view FichiersOrientations[] = {"ParentStyle", "ParentStyle_Orientations", "ParentScript",
                                                     "ParentScript_Orientations"};
constexpr std::string_view FichiersCadreOrientationsSaisies[] = {"ParentStyle", "ParentStyle_OrientationsSaisies",
                                                                 "ParentScript", "ParentScript_OrientationsSaisies"};
// Both spaces' detail page of the orientation wishes.
constexpr std::string_view FichiersOrientationsSaisies[] = {
    "ParentStyle",
    "ParentStyle_OrientationsSaisies",
    "ParentScript",
    "ParentScript_OrientationsSaisies",
    "ParentScript_OrientationsSaisies_Affichage",
    "ParentScript_OrientationsSaisies_Structure",
    "ParentScript_OrientationsSaisies_Traitement",
    "ParentScript_OrientationsSaisies_Autre"};
constexpr std::string_view FichiersBulletinParent[] = {"ParentStyle", "ParentScript", "ParentScript_Bulletin"};
constexpr std::string_view FichiersBulletinProfesseur[] = {"ProfesseurStyle", "ProfesseurScript",
                                                           "ProfesseurScript_Bulletin"};
// Shared by all the page kinds that the loop over the teachers' menus registers, so a change here
// reaches each of those menus.
constexpr std::string_view FichiersMenuProfesseur[] = {
    "ProfesseurStyle", "ProfesseurScript", "ProfesseurScript_Menu_ServiceEleve", "ProfesseurScript_Menu_ClasseGroupe",
    "ProfesseurScript_Menu_Periode", "ProfesseurScript_Menu_Affichage"};
// Serves the class entry and the group entry alike. The footer entry has its own list below, which
// begins with the same three names.
constexpr std::string_view FichiersSaisieAppreciation[] = {
    "DiversScript_Liste", "ProfesseurStyle", "ProfesseurScript", "ProfesseurScript_SaisieAppreciation_Affichage",
    "ProfesseurScript_SaisieAppreciation_Structure", "ProfesseurScript_SaisieAppreciation_Autre"};
constexpr std::string_view FichiersSaisieAppreciationPiedPage[] = {
    "DiversScript_Liste", "ProfesseurStyle", "ProfesseurScript", "ProfesseurScript_SaisieAppreciationPiedPage_Affichage",
    "ProfesseurScript_SaisieAppreciationPiedPage_Structure", "ProfesseurScript_SaisieAppreciationPiedPage_Autre"};
constexpr std::string_view FichiersCadreAbsences[] = {"ParentStyle", "ParentStyle_AbsencesRetards", "ParentScript",
                                                      "ParentScript_AbsencesRetards"};
constexpr std::string_view FichiersAbsences[] = {"ParentStyle",
                                                 "ParentStyle_AbsencesRetards",
                                                 "ParentScript",
                                                 "ParentScript_AbsencesRetards",
                                                 "ParentScript_AbsencesRetards_Affichage",
                                                 "ParentScript_AbsencesRetards_Fenetre"};
// DiversScript, which the head of every page loads first, is not named again.
constexpr std::string_view FichiersActualites[] = {"ParentStyle",
                                                   "ParentStyle_Actualites",
                                                   "ParentScript",
                                                   "ParentScript_Actualites",
                                                   "ParentScript_Actualites_Affichage",
                                                   "ParentScript_Actualites_Structure"};
constexpr std::string_view FichiersAgendaParent[] = {"DiversStyle_Domaine", "ParentStyle", "DiversScript_Domaine",
                                                     "ParentScript", "ParentScript_Agenda"};
// The Divers files are the same as in the teachers' list for this page; only the files named after
// the space differ. A change to a Divers file therefore shows in both spaces, and has to suit the
// scripts of both.
constexpr std::string_view FichiersSemaineAgendaParent[] = {"ParentStyle",         "DiversStyle_Agenda",
                                                            "ParentScript",        "ParentScript_Agenda",
                                                            "DiversScript_Agenda_Affichage", "DiversScript_Agenda_Structure"};
constexpr std::string_view FichiersAgendaProfesseur[] = {"DiversStyle_Domaine", "ProfesseurStyle", "DiversScript_Domaine",
                                                         "ProfesseurScript", "ProfesseurScript_Agenda"};
constexpr std::string_view FichiersSemaineAgendaProfesseur[] = {
    "ProfesseurStyle",         "DiversStyle_Agenda",           "ProfesseurScript",
    "ProfesseurScript_Agenda", "DiversScript_Agenda_Affichage", "DiversScript_Agenda_Structure"};
constexpr std::string_view FichiersMenusParent[] = {"DiversStyle_Domaine", "ParentStyle", "DiversScript_Domaine",
                                                    "ParentScript", "ParentScript_Menus"};
constexpr std::string_view FichiersSemaineMenusParent[] = {"ParentStyle",        "DiversStyle_Menus",
                                                           "ParentScript",       "ParentScript_Menus",
                                                           "DiversScript_Menus_Affichage", "DiversScript_Menus_Structure"};
constexpr std::string_view FichiersMenusProfesseur[] = {"DiversStyle_Domaine", "ProfesseurStyle", "DiversScript_Domaine",
                                                        "ProfesseurScript", "ProfesseurScript_Menus"};
constexpr std::string_view FichiersSemaineMenusProfesseur[] = {
    "ProfesseurStyle",        "DiversStyle_Menus",           "ProfesseurScript",
    "ProfesseurScript_Menus", "DiversScript_Menus_Affichage", "DiversScript_Menus_Structure"};
constexpr std::string_view FichiersVacancesParent[] = {"ParentStyle", "DiversScript_Domaine", "ParentScript",
                                                       "ParentScript_Vacances"};
constexpr std::string_view FichiersListeVacancesParent[] = {"ParentStyle",           "DiversStyle_Vacances",
                                                            "ParentScript",          "ParentScript_Vacances",
                                                            "DiversScript_Vacances_Affichage", "DiversScript_Vacances_Structure"};
constexpr std::string_view FichiersVacancesProfesseur[] = {"ProfesseurStyle", "DiversStyle_Vacances",
                                                           "DiversScript_Domaine", "ProfesseurScript",
                                                           "ProfesseurScript_Vacances"};
constexpr std::string_view FichiersListeVacancesProfesseur[] = {
    "ProfesseurStyle",           "DiversStyle_Vacances",           "ProfesseurScript",
    "ProfesseurScript_Vacances", "DiversScript_Vacances_Affichage", "DiversScript_Vacances_Structure"};
constexpr std::string_view FichiersCompteParent[] = {"ParentStyle", "ParentStyle_Compte", "ParentScript",
                                                     "ParentScript_Compte"};
constexpr std::string_view FichiersCompteProfesseur[] = {"ProfesseurStyle", "ProfesseurStyle_Compte",
                                                         "ProfesseurScript", "ProfesseurScript_Compte"};

// The pages not composed yet: none now; a page kind a tab comes to offer
// stands here until its composers are registered.
constexpr std::array<uint8_t, 0> PagesNonConstruites{};

// A frameset composed by its space's builder (which the SOAP page service
// also calls) is markup by construction.
TResultatPage PageCadres(void (*composer)(const std::string &, std::string &))
{
    // The empty text asks the builder for the frameset of the HTTP entry page; the teachers' one
    // then keeps its frame sources relative. Html::Brut takes the page as markup, without encoding
    // it, so the builder must already have encoded every value it put in.
    std::string page;
    composer(std::string(), page);
    return TResultatPage::Page(Html::Brut(std::move(page)));
}

// Gives the parents' frameset the two-argument form that PageCadres and the SOAP page service take
// as a function pointer; ComposerCadresProfesseur has that form itself.
void ComposerCadresParentTexte(const std::string &texte, std::string &page) { ComposerCadresParent(texte, page); }

} // namespace

void EnregistrerPagesWeb()
{
    TComposeursPages &c = ComposeursPages();
    // Emptied first, so that a second call starts from the same state and an entry not assigned
    // below keeps its default value. The writer's handlers and checks are not emptied here: a
    // second call sets them again under the same keys.
    c = TComposeursPages{};

    // The framesets ignore the context, so everyone gets the same one, identified or not. The
    // lambdas only adapt the builders to the table's signature, and the file lists are empty
    // because a builder writes the whole document.
    c.CadresParent = {[](const TContextePage &) { return PageCadres(ComposerCadresParentTexte); }, {}};
    c.CadresProfesseur = {[](const TContextePage &) { return PageCadres(ComposerCadresProfesseur); }, {}};
    c.EnteteParent = {ComposerEnteteParent, FichiersEnteteParent};
    c.EnteteProfesseur = {ComposerEnteteProfesseur, FichiersEnteteProfesseur};

    c.Cadre[PageAccueilParent] = {ComposerPageAccueilParent, FichiersAccueilParent};
    c.Cadre[PageAccueilProfesseur] = {ComposerAccueilProfesseur, FichiersAccueilProfesseur};
    c.Cadre[PageRetard] = {ComposerCadreAbsencesRetards, FichiersCadreAbsences};
    c.Detail[PageRetard] = {ComposerPageAbsencesRetards, FichiersAbsences};

    c.Cadre[PageReleve] = {ComposerReleveCadre, FichiersReleveParent};
    c.Detail[PageReleve] = {ComposerReleveDetail, FichiersReleveParent};
    c.Cadre[PageAutres] = {ComposerAutresCadre, FichiersAutresCadre};
    c.Detail[PageAutres] = {ComposerAutresDetail, FichiersAutresDetail};
    c.Cadre[PageVek] = {ComposerVekCadre, FichiersVekCadre};
    c.Detail[PageVek] = {ComposerVekDetail, FichiersVekDetail};
    c.Detail[PageVarlixReleve] = {ComposerVarlixReleveDetail, FichiersReleveProfesseur};
    // Definir sets what the writer does with an entry and DefinirControle what it tests, both
    // under a request kind and a sub-kind. The check of this entry is set further down, with those
    // of the other appreciations.
    TraitementsRequetes().Definir(GenreRequeteProfesseur, RequeteAppreciationReleve, TraiterSaisieAppreciationReleve);
    // The teachers' menus, and what a teacher may open and change: every
    // teachers' menu and detail request, and every teachers' entry when the
    // writer applies it, passes through his allowed sets.
    for (uint8_t genre = PageVarlixSaisieClasse; genre <= PageVarlixBulletin; ++genre)
        c.Cadre[genre] = {ComposerMenuVarlix, FichiersMenuProfesseur};
    // `detail` tells a content request from a menu request. The lambda decides nothing itself: the
    // answer and the two texts, passed by reference, come from ControlerRequeteProfesseur.
    c.ControleProfesseur = [](const TContextePage &contexte, bool detail, std::string &motif, std::string &message) {
        return ControlerRequeteProfesseur(contexte, detail, motif, message);
    };
    c.RelanceRefusProfesseur = RelanceSaisieRefuseeProfesseur;

    // The orientation catalogue and wishes; the writer checks a set of
    // wishes again (phase, step, catalogue) before it applies it.
    c.Cadre[PageOrientation] = {ComposerCadreOrientations, FichiersOrientations};
    c.Detail[PageOrientation] = {ComposerPageOrientations, FichiersOrientations};
    c.Cadre[PageOrientationSaisie] = {ComposerCadreOrientationsSaisies, FichiersCadreOrientationsSaisies};
    c.Detail[PageOrientationSaisie] = {ComposerPageOrientationsSaisiesParent, FichiersOrientationsSaisies};
    // The teachers' page has its own composer but loads the parents' files, so a change to those
    // scripts must suit both spaces, including this one, where the wishes are read only.
    c.Detail[PageVarlixOrientationSaisie] = {ComposerPageOrientationsSaisiesProfesseur, FichiersOrientationsSaisies};
    // The check belongs to the writer and not only to the page: an entry waits between being
    // posted and being applied, and what allowed it may have changed by then.
    TraitementsRequetes().DefinirControle(GenreRequeteParent, RequeteSaisieOrientations, ControlerSaisieOrientations);
    for (uint8_t sousGenre : {RequeteAppreciationReleve, RequeteAppreciationBulletin, RequeteAppreciationPiedDePage})
        TraitementsRequetes().DefinirControle(GenreRequeteProfesseur, sousGenre, ControlerSaisieProfesseur);
    // A grade entry taken up again that its check refuses tells what the
    // main server holds of it already.
    TraitementsRequetes().DefinirControle(GenreRequeteProfesseur, RequeteSaisieNotes,
                                          [](const TypeEnregistrementRequeteHttp &r, std::string &motif) {
                                              // An accepted entry leaves at once, with nothing
                                              // added to `motif` here.
                                              if (ControlerSaisieProfesseur(r, motif))
                                                  return true;
                                              // The reason written by the check is read on the
                                              // right before it is replaced: it gets the prefix
                                              // MotifNonAutorise, then goes through
                                              // MotifSaisieNotesInachevee together with the entry.
                                              // Clearing `motif` earlier would lose the check's
                                              // text. The answer stays a refusal; only its wording
                                              // changes.
                                              motif = MotifSaisieNotesInachevee(r, MotifNonAutorise + motif);
                                              return false;
                                          });

    c.Cadre[PageInfoDiv] = {ComposerPageActualites, FichiersActualites};
    c.Detail[PageInfoDiv] = {ComposerPageActualitesDetail, FichiersActualites};
    // For the agenda, the menus and the holidays, the page frames load the Domaine script and the
    // content pages the Affichage and Structure scripts, so the two lists of a pair must not be
    // exchanged.
    c.Cadre[PageAgenda] = {ComposerPageAgenda, FichiersAgendaParent};
    c.Detail[PageAgenda] = {ComposerPageAgendaDetail, FichiersSemaineAgendaParent};
    c.Cadre[PageVarlixAgenda] = {ComposerPageAgendaVarlix, FichiersAgendaProfesseur};
    c.Detail[PageVarlixAgenda] = {ComposerPageAgendaVarlixDetail, FichiersSemaineAgendaProfesseur};
    c.Cadre[PageMenus] = {ComposerPageMenus, FichiersMenusParent};
    c.Detail[PageMenus] = {ComposerPageMenusDetail, FichiersSemaineMenusParent};
    c.Cadre[PageVarlixMenus] = {ComposerPageMenusVarlix, FichiersMenusProfesseur};
    c.Detail[PageVarlixMenus] = {ComposerPageMenusVarlixDetail, FichiersSemaineMenusProfesseur};
    c.Cadre[PageVacances] = {ComposerPageVacances, FichiersVacancesParent};
    c.Detail[PageVacances] = {ComposerPageVacancesDetail, FichiersListeVacancesParent};
    c.Cadre[PageVarlixVacances] = {ComposerPageVacancesVarlix, FichiersVacancesProfesseur};
    c.Detail[PageVarlixVacances] = {ComposerPageVacancesVarlixDetail, FichiersListeVacancesProfesseur};
    c.Cadre[PageCompte] = {ComposerPageCompte, FichiersCompteParent};
    c.Detail[PageCompte] = {ComposerPageCompteDetail, FichiersCompteParent};
    c.Cadre[PageVarlixCompte] = {ComposerPageCompteVarlix, FichiersCompteProfesseur};
    c.Detail[PageVarlixCompte] = {ComposerPageCompteVarlixDetail, FichiersCompteProfesseur};

    // The answers of the news page's questionnaires are tested again when
    // the writer applies them.
    TraitementsRequetes().Definir(GenreRequeteParent, RequeteReponseQuestionnaire,
                                  AppliquerReponseQuestionnaireControlee);
    // A parent's entries, as every web entry, only while the base takes
    // them: checked again when applied.
    for (uint8_t sousGenre : {RequeteReponseQuestionnaire, RequeteCoordonneesParent, RequeteMotDePasseParent})
        TraitementsRequetes().DefinirControle(GenreRequeteParent, sousGenre, ControlerSaisieParent);
    c.Cadre[PageBulletin] = {ComposerCadreBulletin, FichiersBulletinParent};
    c.Detail[PageBulletin] = {ComposerBulletinDetail, FichiersBulletinParent};
    c.Detail[PageVarlixBulletin] = {ComposerVarlixBulletin, FichiersBulletinProfesseur};

    // The grade entry pages, and the writer's handler of the grades they queue.
    c.Detail[PageVarlixSaisieClasse] = {ComposerPageSaisieNotesClasse, FichiersSaisieNotes};
    c.Detail[PageVarlixSaisieGroupe] = {ComposerPageSaisieNotesGroupe, FichiersSaisieNotes};
    // The check of this sub-kind was set above, before its handler, while
    // RequeteAppreciationReleve has them the other way round: Definir and DefinirControle must
    // each leave alone what the other has stored.
    TraitementsRequetes().Definir(GenreRequeteProfesseur, RequeteSaisieNotes, AppliquerSaisieNotes);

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

// The span points at an array that lives as long as the program, so a caller may keep it. It is
// empty while that array has no element.
std::span<const uint8_t> PagesAConstruire() { return PagesNonConstruites; }

std::vector<uint8_t> PagesDesOnglets(uint8_t espace)
{
    std::vector<uint8_t> genres;
    // Any value other than EspaceWebParents is taken for the teachers' space. The kinds keep the
    // order of the names, one for each name, and a name that came twice would give its kind twice.
    if (espace == EspaceWebParents)
        for (const std::string &nom : PagesDesOngletsParent())
            genres.push_back(PageParentDepuisNom(nom));
    else
        for (const std::string &nom : PagesDesOngletsProfesseur())
            genres.push_back(PageProfesseurDepuisNom(nom));
    return genres;
}
