// The agenda, the canteen menus and the holidays of both spaces on the
// demo school: the weeks asked (outside the year too), the pupil or the
// teacher not found, the events' lines, the meal days by weekday, the
// texts of the base kept in their fields, each page run as the browser
// runs it.
#include "pages/KelHttpComposeAgenda.h"
#include "pages/KelHttpComposeMenus.h"
#include "pages/KelHttpComposeVacances.h"

#include "base/KelInternetRelationEvenementClasse.h"
#include "base/KelParametre.h"
#include "base/KelProfesseur.h"
#include "foundation/Horloge.h"
#include "foundation/TexteDate.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpCryptage.h"
#include "pages/AideTestsPages.h"
#include "pages/KelHttpSiteParent.h"
#include "tables/KelEleve.h"
#include "tables/KelInternetAliment.h"
#include "tables/KelInternetEvenement.h"
#include "tables/KelInternetRelationRepasAliment.h"
#include "tables/KelInternetRepas.h"
#include "tables/KelJourFerie.h"
#include "tables/KelPlace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using namespace aide_sessions;
using namespace aide_pages;

// A parent and a teacher of the demo logged in.
struct PagesInformations : ::testing::Test {
    BaseDemoSessions base;
    SessionOuverte parent, professeur;

    void SetUp() override
    {
        ASSERT_EQ(base.Connecter(EspaceWebParents, "MDUPONT", "marie2025", Client(), parent), IdentificationAcceptee);
        ASSERT_EQ(base.Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", Client(), professeur),
                  IdentificationAcceptee);
    }

    TContextePage Contexte(uint8_t genre, const std::string &donnees, uint32_t personne = 0)
    {
        const bool parents = genre <= DernierePageParent;
        const SessionOuverte &s = parents ? parent : professeur;
        TContextePage c = ContextePage(parents ? EspaceWebParents : EspaceWebProfesseurs, genre,
                                       personne != 0 ? personne : s.Identifie.Personne, s.Numero);
        c.Donnees = donnees;
        return c;
    }
    std::string Cadre(uint8_t genre, uint32_t personne = 0) { return RepondreCadre(Contexte(genre, "", personne)); }
    std::string Detail(uint8_t genre, const std::string &donnees, uint32_t personne = 0, std::string *motif = nullptr)
    {
        EnregistrerPagesWeb();
        TContextePage c = Contexte(genre, donnees, personne);
        std::string m;
        const std::string page = RepondrePage(ComposeursPages().Detail[genre], c, true, m);
        if (motif != nullptr)
            *motif = m;
        return page;
    }
    const std::string &Cle(uint8_t genre) { return genre <= DernierePageParent ? parent.CleSession : professeur.CleSession; }
    // The data the detail page hands its script, read back by the browser.
    std::string DonneesLues(uint8_t genre, const std::string &page)
    {
        const PageExecutee p = ExecuterPage(page, Cle(genre));
        EXPECT_EQ(p.Code, 0) << p.Sortie << page;
        return p.Donnees.empty() ? std::string("<aucune>") : SansRemplissage(p.Donnees[0]);
    }
    static bool ErreurDonnees(const std::string &page)
    {
        return Contient(page, Traduire("EcnPrincipalServeurHttpErreurDonnees"));
    }
};

// Every page of these kinds, frames and details, for both spaces, runs in
// the browser with the demo's data and hands the next page key on.
TEST_F(PagesInformations, EveryPageRunsWithTheDemosData)
{
    struct Cas {
        uint8_t Genre;
        const char *Donnees; // empty: the frame
        const char *Appel;
        const char *Montre; // a text the page shows (detail pages)
    };
    // The week of the base's day: today's.
    const std::string semaine = std::to_string(SemaineCourante()) + "^%";
    const Cas cas[] = {
        {PageAgenda, "", "Agenda_Initialisation", ""},
        {PageAgenda, semaine.c_str(), "AgendaDetail_Initialisation", "Semaine du go\xFBt"},
        {PageVarlixAgenda, "", "Agenda_Initialisation", ""},
        {PageVarlixAgenda, semaine.c_str(), "AgendaDetail_Initialisation", "Conseil p\xE9" "dagogique"},
        {PageMenus, "", "Menus_Initialisation", ""},
        {PageMenus, semaine.c_str(), "MenusDetail_Initialisation", "Menu du jour"},
        {PageVarlixMenus, "", "Menus_Initialisation", ""},
        {PageVarlixMenus, semaine.c_str(), "MenusDetail_Initialisation", "Menu du jour"},
        {PageVacances, "", "Vacances_Initialisation", ""},
        {PageVacances, "^%", "VacancesDetail_Initialisation", "Vacances de No\xEBl"},
        {PageVarlixVacances, "", "Vacances_Initialisation", ""},
        {PageVarlixVacances, "^%", "VacancesDetail_Initialisation", "Du 20 d\xE9" "cembre au 4 janvier"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(NomPage(c.Genre) + " " + c.Appel);
        const std::string page = *c.Donnees == '\0' ? Cadre(c.Genre) : Detail(c.Genre, c.Donnees);
        ASSERT_TRUE(Contient(page, c.Appel)) << page;
        const PageExecutee p = VerifierPageSure(page, Cle(c.Genre));
        // The page's script hands its key on before it asks anything; the
        // dispatcher's script the same one.
        const uint32_t session = c.Genre <= DernierePageParent ? parent.Numero : professeur.Numero;
        ASSERT_FALSE(p.Cles.empty());
        for (const std::string &cle : p.Cles)
            EXPECT_EQ(NumeroPageDechiffre(session, cle), NumeroPageSession(session));
        EXPECT_TRUE(Contient(p.Texte, c.Montre)) << p.Texte;
    }
}

// The frames give the week selector its year: the first day of week 1
// (the day the timetable's weeks begin), today's week, the caption.
TEST_F(PagesInformations, TheFramesGiveTheWeekSelectorItsYear)
{
    const std::string premier = DateHeureVersTexte(std::floor(DateReferencePlaces()), false);
    for (uint8_t genre : {PageAgenda, PageVarlixAgenda, PageMenus, PageVarlixMenus}) {
        const bool agenda = genre == PageAgenda || genre == PageVarlixAgenda;
        const uint32_t session = genre <= DernierePageParent ? parent.Numero : professeur.Numero;
        const std::vector<std::string> champs =
            Decouper(DonneesDeLaPage(Cadre(genre), agenda ? "Agenda_Initialisation" : "Menus_Initialisation", session),
                     "^%");
        ASSERT_EQ(champs.size(), 5u) << NomPage(genre);
        EXPECT_EQ(champs[0], premier);
        EXPECT_EQ(champs[1], std::to_string(SemaineCourante()));
        EXPECT_EQ(champs[2], "Semaine");
    }
    EXPECT_EQ(Decouper(DonneesDeLaPage(Cadre(PageVarlixAgenda), "Agenda_Initialisation", professeur.Numero), "^%")[3],
              "Agenda");
    EXPECT_TRUE(Decouper(DonneesDeLaPage(Cadre(PageAgenda), "Agenda_Initialisation", parent.Numero), "^%")[3]
                    .starts_with("Agenda de "));
    EXPECT_EQ(Decouper(DonneesDeLaPage(Cadre(PageMenus), "Menus_Initialisation", parent.Numero), "^%")[3],
              "Menus de la cantine");
    EXPECT_EQ(DonneesDeLaPage(Cadre(PageVacances), "Vacances_Initialisation", parent.Numero),
              "Vacances et jours f\xE9ri\xE9s de l'\xE9tablissement^%");
}

// The weeks asked: week w starts (w - 1) weeks after the first day of the
// grid's week that holds the first date (Monday 1 September 2025), from
// week 0 on, with no upper bound but the calendar's last date (Friday
// 31/12/9999); an empty field is week 1. A field that is no non-negative
// number, a week past the calendar, a pupil or a teacher not found are a
// data error.
TEST_F(PagesInformations, WeeksAskedAndPeopleNotFound)
{
    ASSERT_EQ(ParametresCourants().PremiereDate, EncoderDate(2025, 9, 1));
    struct Cas {
        const char *Donnees;
        const char *Entete; // nullptr: a data error
    };
    const Cas cas[] = {
        {"^%", "Semaine du 01/09/2025 au 07/09/2025"},
        {"2^%", "Semaine du 08/09/2025 au 14/09/2025"},
        {"0^%", "Semaine du 25/08/2025 au 31/08/2025"},
        {"52^%", "Semaine du 24/08/2026 au 30/08/2026"},
        {"53^%", "Semaine du 31/08/2026 au 06/09/2026"},
        {"54^%", "Semaine du 07/09/2026 au 13/09/2026"},
        {"416080^%", "Semaine du 20/12/9999 au 26/12/9999"},
        {"416081^%", nullptr},
        {"99999999^%", nullptr},
        {"2147483647^%", nullptr},
        {"-1^%", nullptr},
        {"x^%", nullptr},
        {"", nullptr},
        {"2x^%", nullptr},
    };
    for (uint8_t genre : {PageAgenda, PageVarlixAgenda, PageMenus, PageVarlixMenus})
        for (const Cas &c : cas) {
            SCOPED_TRACE(NomPage(genre) + " '" + c.Donnees + "'");
            const std::string page = Detail(genre, c.Donnees);
            ASSERT_EQ(ErreurDonnees(page), c.Entete == nullptr) << page;
            const bool agenda = genre == PageAgenda || genre == PageVarlixAgenda;
            const uint32_t session = genre <= DernierePageParent ? parent.Numero : professeur.Numero;
            if (c.Entete != nullptr) {
                const std::string donnees = DonneesDeLaPage(
                    page, agenda ? "AgendaDetail_Initialisation" : "MenusDetail_Initialisation", session);
                EXPECT_TRUE(donnees.starts_with(std::string(c.Entete) + "^%")) << donnees;
            }
        }
    // Nobody to show: a data error, not an empty agenda.
    std::string motif;
    EXPECT_TRUE(ErreurDonnees(Detail(PageAgenda, "^%", 999999, &motif)));
    EXPECT_TRUE(Contient(motif, "\xE9l\xE8ve introuvable")) << motif;
    EXPECT_TRUE(ErreurDonnees(Cadre(PageAgenda, 999999)));
    EXPECT_TRUE(ErreurDonnees(Detail(PageVarlixAgenda, "^%", 999999, &motif)));
    EXPECT_TRUE(Contient(motif, "professeur introuvable")) << motif;
}

// A year from Wednesday 1 September 2027 to Tuesday 29 August 2028 (363
// days later, over 29 February): week 1 starts on Monday 30 August 2027,
// and the year's last two days are in week 53, which the pages show like
// any other week and the frames' selector offers; on 29 August 2028 the
// frames open on week 52 all the same.
TEST_F(PagesInformations, TheYearsLastDaysAreInTheWeekAfterThe52nd)
{
    TypeParametresBase &p = ParametresCourants();
    const TDateTime avant = p.PremiereDate;
    p.PremiereDate = EncoderDate(2027, 9, 1);
    CalerPremierJourSemaine();
    {
        HorlogeManuelle horloge(EncoderDate(2028, 8, 29) + 0.5);
        GardeHorloge garde(&horloge);
        EXPECT_EQ(SemaineCourante(), 52u) << "today's week, the frames' first field, never above 52";
    }
    for (uint8_t genre : {PageAgenda, PageVarlixAgenda, PageMenus, PageVarlixMenus}) {
        SCOPED_TRACE(NomPage(genre));
        const std::string semaine = DonneesLues(genre, Detail(genre, "53^%"));
        EXPECT_TRUE(semaine.starts_with("Semaine du 28/08/2028 au 03/09/2028^%")) << semaine;
        const PageExecutee cadre = ExecuterPage(Cadre(genre), Cle(genre));
        EXPECT_EQ(cadre.Code, 0) << cadre.Sortie;
        EXPECT_TRUE(Contient(cadre.Texte, "Semaine 1 : du 30/08 au 05/09/2027")) << cadre.Texte;
        EXPECT_TRUE(Contient(cadre.Texte, "Semaine 53 : du 28/08 au 03/09/2028")) << cadre.Texte;
        EXPECT_FALSE(Contient(cadre.Texte, "Semaine 54")) << cadre.Texte;
    }
    p.PremiereDate = avant;
    CalerPremierJourSemaine();
}

// ---------------------------------------------------------------- agenda

struct Agenda : PagesInformations {
    TDateTime lundi = 0;
    uint32_t classe = 0;

    void SetUp() override
    {
        PagesInformations::SetUp();
        classe = ClasseActuelleEleve(parent.Identifie.Personne);
        ASSERT_NE(classe, 0u);
        lundi = std::floor(DateReferencePlaces()) + 7 * (SemaineCourante() - 1);
    }
    // An event of the pupil's class (or the teacher's), days after the week's Monday.
    uint32_t Evenement(const std::string &titre, double debut, double fin, bool publie = true,
                       const std::string &commentaire = "", bool pourClasse = true)
    {
        TableInternetEvenement::Vider();
        EnregistrementInternetEvenement &e = TableInternetEvenement::Courant();
        e.Identifiant = 5000 + TableInternetEvenement::Nombre();
        EcrireChaineCourte(e.Titre, sizeof e.Titre - 1, titre);
        e.DateDeDebut = lundi + debut;
        e.DateDeFin = lundi + fin;
        e.SansHoraire = 1;
        e.Couleur = 0x00FF00;
        EcrireChaineCourte(e.Commentaire, sizeof e.Commentaire - 1, commentaire);
        e.Publie = publie ? 1 : 0;
        EXPECT_TRUE(InsererEnregistrement(TableInternetEvenement::Table()).Reussi);
        const uint32_t numero = TableInternetEvenement::Numero();
        if (pourClasse) {
            TableInternetRelationEvenementClasse::Vider();
            EnregistrementInternetRelationEvenementClasse &r = TableInternetRelationEvenementClasse::Courant();
            r.Identifiant = 5000 + TableInternetRelationEvenementClasse::Nombre();
            r.Evenement = numero;
            r.Classe = classe;
            EXPECT_TRUE(InsererEnregistrement(TableInternetRelationEvenementClasse::Table()).Reussi);
        }
        return numero;
    }
    // The events of the week as read back, by title: their eight fields.
    std::map<std::string, std::vector<std::string>> Semaine(const std::string &donnees)
    {
        std::map<std::string, std::vector<std::string>> evenements;
        const std::vector<std::string> items = Decouper(donnees, "^%");
        for (size_t i = 2; i + 1 < items.size(); ++i) {
            const std::vector<std::string> champs = Decouper(items[i], "@\xA3");
            EXPECT_EQ(champs.size(), 8u) << items[i];
            if (champs.size() == 8)
                evenements[Decouper(champs[3], "\xA7|")[0]] = champs;
        }
        return evenements;
    }
};

// The week's events: each on its days, with its continuation flags; no two
// events share a line on a day; a sixth event of a full day gets none;
// an unpublished event, or one of another class, is not there. Titles and
// comments keep to their fields.
TEST_F(Agenda, EventsKeepToTheirLinesAndFields)
{
    // Five events that begin before the week and end on its days.
    for (int i = 0; i < 5; ++i)
        Evenement("Avant " + std::to_string(i), -3, i);
    Evenement("Mardi long", 1, 6);
    Evenement("Au-dela", 5, 12);
    Evenement("Sixieme lundi", 0, 0);
    Evenement("Cache", 2, 2, false);
    Evenement("Autre classe", 2, 2, true, "", false);
    Evenement("a^%b@\xA3" "c\xA7|d", 3, 3, true, "</script>x^%y\xA7|z@\xA3w");

    const std::string page = Detail(PageAgenda, std::to_string(SemaineCourante()) + "^%");
    const std::string donnees = SansRemplissage(VerifierPageSure(page, parent.CleSession).Donnees.at(0));
    const std::vector<std::string> items = Decouper(donnees, "^%");
    ASSERT_GE(items.size(), 3u);
    const std::vector<std::string> jours = Decouper(items[1], "@\xA3");
    ASSERT_EQ(jours.size(), 7u);
    int annee = 0, mois = 0, jour = 0;
    DecoderDate(lundi, annee, mois, jour);
    EXPECT_EQ(jours[0], "lundi " + std::to_string(jour));
    const auto evenements = Semaine(donnees);
    ASSERT_TRUE(evenements.count("Avant 4") && evenements.count("Mardi long") && evenements.count("Au-dela"));
    EXPECT_EQ(evenements.count("Cache"), 0u);
    EXPECT_EQ(evenements.count("Autre classe"), 0u);
    // First day, days, continuation flags.
    EXPECT_EQ(evenements.at("Avant 4")[0], "0");
    EXPECT_EQ(evenements.at("Avant 4")[2], "5");
    EXPECT_EQ(evenements.at("Avant 4")[6], "1");
    EXPECT_EQ(evenements.at("Avant 4")[7], "0");
    EXPECT_EQ(evenements.at("Au-dela")[0], "5");
    EXPECT_EQ(evenements.at("Au-dela")[2], "2");
    EXPECT_EQ(evenements.at("Au-dela")[7], "1");
    EXPECT_EQ(evenements.at("Sixieme lundi")[1], "-1") << "Monday's five lines are taken";
    // No two events on one line of one day.
    std::map<std::pair<int, int>, std::string> occupees;
    for (const auto &[titre, champs] : evenements) {
        const int ligne = std::stoi(champs[1]), premier = std::stoi(champs[0]), jours = std::stoi(champs[2]);
        if (ligne < 0)
            continue;
        EXPECT_LT(ligne, static_cast<int>(LignesAgendaParJour));
        for (int j = premier; j < premier + jours; ++j) {
            const auto [place, libre] = occupees.emplace(std::make_pair(ligne, j), titre);
            EXPECT_TRUE(libre) << titre << " and " << place->second << " share line " << ligne << " on day " << j;
        }
    }
    // The separators of a title or a comment cut nothing.
    ASSERT_TRUE(evenements.count("abcd")) << donnees;
    EXPECT_EQ(evenements.at("abcd")[3], "abcd\xA7|\xA7|</script>xyzw");
}

// A parent sees his child's class and groups' events, a teacher his own.
TEST_F(Agenda, EachSeesHisOwnEvents)
{
    const std::string semaine = std::to_string(SemaineCourante()) + "^%";
    const std::string eleve = DonneesLues(PageAgenda, Detail(PageAgenda, semaine));
    const std::string prof = DonneesLues(PageVarlixAgenda, Detail(PageVarlixAgenda, semaine));
    EXPECT_TRUE(Contient(eleve, "Semaine du go\xFBt")) << eleve;
    EXPECT_FALSE(Contient(eleve, "Conseil p\xE9" "dagogique")) << eleve;
    EXPECT_FALSE(Contient(eleve, "Conseil de discipline")) << "not published";
    EXPECT_TRUE(Contient(prof, "Conseil p\xE9" "dagogique")) << prof;
    EXPECT_FALSE(Contient(prof, "Semaine du go\xFBt")) << prof;
}

// ---------------------------------------------------------------- menus

// The meal days are the flags of the days' own weekdays, whatever the day
// the weeks of the base begin on.
TEST_F(PagesInformations, MealDaysAreTakenByWeekday)
{
    // Weeks that begin on Sunday; meals on Monday, Tuesday, Thursday and Friday only.
    struct SemainesDuDimanche {
        SemainesDuDimanche()
        {
            PremierJourDeLaSemaine = 1;
            CalerPremierJourSemaine();
        }
        ~SemainesDuDimanche()
        {
            PremierJourDeLaSemaine = 2;
            CalerPremierJourSemaine();
        }
    } dimanche;
    ParametresCourants().JoursRepas = {1, 1, 0, 1, 1, 0, 0};
    ASSERT_EQ(JourIsoDeDate(DateReferencePlaces()), 7) << "the weeks begin on Sunday";
    // A week without meals: only the meal days are shown.
    const uint32_t semaine = 52;
    const std::vector<std::string> items = Decouper(DonneesLues(PageMenus, Detail(PageMenus, "52^%")), "^%");
    std::vector<std::string> jours;
    for (size_t i = 1; i + 1 < items.size(); ++i)
        jours.push_back(Decouper(items[i], " ")[0]);
    EXPECT_EQ(jours, (std::vector<std::string>{"lundi", "mardi", "jeudi", "vendredi"})) << semaine;
}

// The meals of a week: each day shown with its label and its courses in
// the menu's order; a meal not published is no meal; labels and foods keep
// to their fields.
TEST_F(PagesInformations, MealsKeepToTheirFields)
{
    const TDateTime lundi = std::floor(DateReferencePlaces()) + 7 * (SemaineCourante() - 1);
    // The week's Wednesday (no meal day): a meal with hostile texts.
    TableInternetRepas::Vider();
    EnregistrementInternetRepas &m = TableInternetRepas::Courant();
    m.Identifiant = 7000;
    m.Date = lundi + 2;
    EcrireChaineCourte(m.Nom, sizeof m.Nom - 1, "Menu^%sp\xE9" "cial@\xA3<b>");
    m.Publie = 1;
    ASSERT_TRUE(InsererEnregistrement(TableInternetRepas::Table()).Reussi);
    const uint32_t repas = TableInternetRepas::Numero();
    TableInternetAliment::Vider();
    EnregistrementInternetAliment &a = TableInternetAliment::Courant();
    a.Identifiant = 7000;
    EcrireChaineCourte(a.Nom, sizeof a.Nom - 1, "Riz\xA7|sauce");
    a.Plat = 4;
    ASSERT_TRUE(InsererEnregistrement(TableInternetAliment::Table()).Reussi);
    const uint32_t aliment = TableInternetAliment::Numero();
    TableInternetRelationRepasAliment::Vider();
    TableInternetRelationRepasAliment::Courant().Identifiant = 7000;
    TableInternetRelationRepasAliment::Courant().CoteA = repas;
    TableInternetRelationRepasAliment::Courant().CoteB = aliment;
    ASSERT_TRUE(InsererEnregistrement(TableInternetRelationRepasAliment::Table()).Reussi);

    const std::string page = Detail(PageMenus, std::to_string(SemaineCourante()) + "^%");
    const std::vector<std::string> items =
        Decouper(SansRemplissage(VerifierPageSure(page, parent.CleSession).Donnees.at(0)), "^%");
    bool mercredi = false;
    for (size_t i = 1; i + 1 < items.size(); ++i) {
        const std::vector<std::string> champs = Decouper(items[i], "@\xA3");
        if (!champs[0].starts_with("mercredi"))
            continue;
        mercredi = true;
        ASSERT_EQ(champs.size(), 7u) << items[i];
        EXPECT_EQ(champs[1], "Menusp\xE9" "cial<b>");
        EXPECT_EQ(champs[5], "Rizsauce") << "dairy, fourth";
    }
    EXPECT_TRUE(mercredi) << "a published meal shows its day";
    // Not published: no meal, and Wednesday is no meal day.
    ASSERT_TRUE(TableInternetRepas::AllerA(repas));
    TableInternetRepas::Courant().Publie = 0;
    ASSERT_TRUE(ModifierEnregistrement(TableInternetRepas::Table()).Reussi);
    EXPECT_FALSE(Contient(DonneesLues(PageMenus, Detail(PageMenus, std::to_string(SemaineCourante()) + "^%")), "mercredi"));
}

// ---------------------------------------------------------------- holidays

TEST_F(PagesInformations, HolidaysAreWordedByTheirLength)
{
    TableJourFerie::Vider();
    EnregistrementJourFerie &j = TableJourFerie::Courant();
    j.Identifiant = 90;
    j.DateDebut = j.DateFin = EncoderDate(2026, 5, 1);
    EcrireChaineCourte(j.Libelle, sizeof j.Libelle - 1, "F\xEAte du travail");
    ASSERT_TRUE(InsererEnregistrement(TableJourFerie::Table()).Reussi);
    const std::vector<std::string> items = Decouper(DonneesLues(PageVacances, Detail(PageVacances, "^%")), "^%");
    const TDateTime premiere = std::floor(ParametresCourants().PremiereDate);
    ASSERT_GE(items.size(), 3u);
    // The school year: Monday 1 September 2025 to its first date + 363.
    EXPECT_EQ(premiere, EncoderDate(2025, 9, 1));
    EXPECT_EQ(items[0], "01/09/2025@\xA3" "30/08/2026");
    EXPECT_EQ(items[1], "Vacances de la Toussaint@\xA3" "Du 18 octobre au 2 novembre@\xA3" "18/10/2025@\xA3" "02/11/2025");
    bool unJour = false;
    for (const std::string &item : items)
        unJour = unJour || item == "F\xEAte du travail@\xA3Le 1 mai@\xA3" "01/05/2026@\xA3" "01/05/2026";
    EXPECT_TRUE(unJour);
}

} // namespace
