// The orientation wishes pages on the demo school: the phase of a class's
// calendar at the reference date, the step a post writes (from the phase,
// never from the post), the refusals of a post outside its phase and of
// wishes outside the level's catalogue, the messages, the page data and
// scripts of both spaces, and the writer's check when it applies a set.
#include "pages/KelHttpComposeOrientationssaisies.h"

#include "base/KelClasse.h"
#include "base/KelNiveau.h"
#include "base/KelOrientationEleve.h"
#include "base/KelParametre.h"
#include "foundation/TexteDate.h"
#include "http/kit/EncodeursPage.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/entries/KelThreadEcritureSurServeur.h"
#include "pages/AideTestsEnsembles.h"
#include "pages/AideTestsPages.h"
#include "pages/KelHttpComposeVarlixOrientations.h"
#include "tables/KelCommentaireOrientation.h"
#include "tables/KelEleve.h"
#include "tables/KelEtablissementAccueil.h"
#include "tables/KelOption.h"
#include "tables/KelOrientation.h"
#include "tables/KelSpecialite.h"
#include "tables/KelZone.h"

#include <gtest/gtest.h>

namespace {

using namespace aide_ensembles;
using aide_pages::Contient;
using aide_pages::ValeurDansPage;

uint32_t NumeroDe(auto table, std::string_view libelle)
{
    uint32_t trouve = 0;
    decltype(table)::Parcourir([&] {
        if (LireChaineCourte(decltype(table)::Courant().Libelle, sizeof decltype(table)::Courant().Libelle - 1) ==
            libelle)
            trouve = decltype(table)::Numero();
        return trouve != 0;
    });
    return trouve;
}

struct Voeux : ::testing::Test {
    BaseDemoSessions base{60};
    uint8_t modeAvant = ModeConnexion;
    TDateTime reference = 0;
    uint32_t c3A = 0, c3D = 0, eleve3A = 0, eleve3D = 0;
    uint32_t pro = 0, generale = 0, commerce = 0, cuisine = 0, euro = 0, football = 0;

    void SetUp() override
    {
        ModeConnexion = ModeConnexionModification;
        reference = DateReferenceOrientations();
        c3A = ClasseNommee("3A");
        c3D = ClasseNommee("3D");
        eleve3A = EleveDe(c3A);
        eleve3D = EleveDe(c3D);
        pro = NumeroDe(TableOrientation(), "2NDE PRO");
        generale = NumeroDe(TableOrientation(), "2NDE GT");
        commerce = NumeroDe(TableSpecialite(), "M\xE9tiers du commerce et de la vente");
        cuisine = NumeroDe(TableSpecialite(), "Cuisine");
        TableOption::Parcourir([this] {
            const std::string l = LibelleOption(TableOption::Courant());
            if (l == "Euro anglais")
                euro = TableOption::Numero();
            if (l == "Section-sportive-football")
                football = TableOption::Numero();
            return false;
        });
        for (uint32_t n : {c3A, c3D, eleve3A, eleve3D, pro, generale, commerce, cuisine, euro, football})
            ASSERT_NE(n, 0u);
    }
    void TearDown() override { ModeConnexion = modeAvant; }

    // A wish of the pupil of 3A stored at its rank (the first entry: a
    // vocational course in commerce) with that comment: the comment's number.
    uint32_t VoeuStocke(uint8_t rang, const std::string &commentaire)
    {
        EXPECT_TRUE(CreerOrientationEleve(eleve3A, EtapeVoeuxProvisoires, rang, true));
        EnregistrementOrientationEleve v = TableOrientationEleve::Courant();
        v.Orientation = pro;
        v.Specialite = commerce;
        EXPECT_TRUE(CreerCommentaireOrientation(commentaire, eleve3A));
        v.Commentaire = TableCommentaireOrientation::Numero();
        EXPECT_TRUE(ModifierOrientationEleve(v));
        return v.Commentaire;
    }

    // Dates 1 to 6 of a class as days from the reference date, and its flags.
    void Calendrier(uint32_t classe, std::array<int, 6> jours, std::array<uint8_t, 3> drapeaux)
    {
        TableClasse::GardePosition garde;
        ASSERT_TRUE(TableClasse::AllerA(classe));
        EnregistrementClasse &c = TableClasse::Courant();
        for (size_t k = 0; k < jours.size(); ++k)
            c.FenetresOrientation[k / 2][k % 2] = reference + jours[k];
        for (size_t k = 0; k < 3; ++k)
            c.PublicationOrientation[k] = drapeaux[k];
        ASSERT_TRUE(ModifierEnregistrement(TableClasse::Table()).Reussi);
    }
    // A context of the parents' detail page for a pupil, with a ring.
    TContextePage Contexte(uint32_t eleve, TBufferRequetesVarento &file, uint32_t action = 0,
                           std::string donnees = std::string())
    {
        TContextePage c = aide_pages::ContextePage(EspaceWebParents, PageOrientationSaisie, IdentifiantEleveParNumero(eleve), 0);
        c.File = &file;
        c.Action = action;
        c.Donnees = std::move(donnees);
        return c;
    }
    // The parents' detail page of the pupil of 3A, composed for a session
    // of his parent opened in `s`.
    TResultatPage PageDuParent(TBufferRequetesVarento &file, aide_sessions::SessionOuverte &s)
    {
        EXPECT_EQ(base.Connecter(EspaceWebParents, "SBENALI", "samira2025", aide_sessions::Client(), s),
                  IdentificationAcceptee);
        TContextePage contexte = Contexte(eleve3A, file);
        contexte.Session = s.Numero;
        EnregistrerPagesWeb();
        contexte.Fichiers = ComposeursPages().Detail[PageOrientationSaisie].Fichiers;
        return ComposerPageOrientationsSaisiesParent(contexte);
    }
    static std::string Post(const std::string &etape, std::initializer_list<std::string> rangs)
    {
        std::string texte = etape + "^%";
        for (const std::string &r : rangs)
            texte += r + "^%";
        return texte;
    }
    static std::string Rang(uint32_t a, uint32_t b, uint32_t c, const std::string &commentaire = std::string())
    {
        return std::to_string(a) + "@\xA3" + std::to_string(b) + "@\xA3" + std::to_string(c) + "@\xA3" + commentaire;
    }
};

// Dates 1 to 6 put the reference date at each boundary of the calendar
// (date 1 <= date 2 < date 5 <= date 3 <= date 4 < date 6).
TEST_F(Voeux, ThePhaseOfEachPlaceOfTheReferenceDate)
{
    const struct {
        std::array<int, 6> Jours; // dates 1, 2, 3, 4, 5, 6 from the reference date
        uint32_t Trimestres, Annee;
    } cas[] = {
        {{1, 2, 5, 6, 3, 7}, PhaseAvantSaisie, PhaseAvantSaisie},
        {{0, 2, 5, 6, 3, 7}, PhasePremiereSaisie, PhaseAvantSaisie},
        {{-2, 0, 5, 6, 3, 7}, PhasePremiereSaisie, PhaseAvantSaisie},
        {{-2, -1, 5, 6, 3, 7}, PhaseApresPremiereSaisie, PhaseAvantSaisie},
        {{-3, -2, 5, 6, 0, 7}, PhaseAvantSecondeSaisie, PhaseAvantSaisie},
        {{-3, -2, 0, 6, -1, 7}, PhaseSecondeSaisie, PhasePremiereSaisie},
        {{-5, -4, -2, 0, -3, 7}, PhaseSecondeSaisie, PhasePremiereSaisie},
        {{-5, -4, -2, -1, -3, 7}, PhaseApresSecondeSaisie, PhaseApresSecondeSaisie},
        {{-7, -6, -4, -2, -5, 0}, PhaseApresSecondeSaisie, PhaseApresSecondeSaisie},
        {{-7, -6, -4, -2, -5, -1}, PhaseTerminee, PhaseTerminee},
    };
    for (const auto &c : cas) {
        Calendrier(c3A, c.Jours, {1, 1, 1});
        Calendrier(c3D, c.Jours, {1, 1, 1});
        const TPhaseOrientation trimestres = PhaseOrientationsEleve(EspaceWebParents, eleve3A);
        const TPhaseOrientation annee = PhaseOrientationsEleve(EspaceWebParents, eleve3D);
        EXPECT_EQ(trimestres.Phase, c.Trimestres) << c.Jours[0] << " " << c.Jours[1];
        EXPECT_EQ(annee.Phase, c.Annee) << c.Jours[0] << " " << c.Jours[1];
        EXPECT_EQ(trimestres.F2, trimestres.Phase >= PhaseApresPremiereSaisie);
        EXPECT_EQ(trimestres.F3, trimestres.Phase >= PhaseApresSecondeSaisie);
        // Teachers: everything published, whatever the class.
        const TPhaseOrientation professeurs = PhaseOrientationsEleve(EspaceWebProfesseurs, eleve3A);
        EXPECT_EQ(professeurs.Phase, PhaseTerminee);
        EXPECT_TRUE(professeurs.F1 && professeurs.F2 && professeurs.F3);
    }
    // The reference date stays within the school year.
    const TDateTime premiere = ParametresCourants().PremiereDate;
    base.Horloge().DefinirDate(premiere - 40.5);
    EXPECT_EQ(DateReferenceOrientations(), premiere);
    base.Horloge().DefinirDate(premiere + 400.5);
    EXPECT_EQ(DateReferenceOrientations(), premiere + 364);
}

// The step comes from the phase; the client's step text is dropped.
TEST_F(Voeux, APostWritesTheStepOfItsPhaseOrIsRefused)
{
    const std::string voeu = Rang(pro, commerce, euro, "Motiv\xE9" "e");
    const struct {
        const char *Quoi;
        uint32_t Classe;
        std::array<int, 6> Jours;
        std::array<uint8_t, 3> Drapeaux;
        std::string Donnees;
        IssuePage Issue;
        const char *Etape; // the step text queued, when queued
    } cas[] = {
        {"first entry", c3A, {-1, 1, 5, 6, 3, 7}, {1, 0, 0}, Post("CO_DemandeFamilleT3", {voeu, Rang(0, 0, 0), Rang(0, 0, 0), Rang(0, 0, 0)}),
         IssuePage::EnFile, TexteEtapeProvisoire},
        {"second entry", c3A, {-5, -4, -1, 1, -3, 7}, {1, 1, 0},
         Post("CO_DemandeFamilleT2", {voeu, Rang(0, 0, 0), Rang(0, 0, 0), Rang(0, 0, 0)}), IssuePage::EnFile,
         TexteEtapeDefinitive},
        {"a class on the year: its one entry", c3D, {-5, -4, -1, 1, -3, 7}, {1, 0, 0},
         Post("CO_DemandeFamilleT2", {voeu, Rang(0, 0, 0), Rang(0, 0, 0), Rang(0, 0, 0)}), IssuePage::EnFile,
         TexteEtapeDefinitive},
        {"a comment alone, and emptied ranks", c3A, {-1, 1, 5, 6, 3, 7}, {1, 0, 0},
         Post("x", {Rang(0, 0, 0, "Je ne sais pas encore"), Rang(0, 0, 0), Rang(generale, 0, 0), Rang(0, 0, 0)}),
         IssuePage::EnFile, TexteEtapeProvisoire},
        {"between the two entries", c3A, {-3, -2, 5, 6, 3, 7}, {1, 0, 0},
         Post("CO_DemandeFamilleT2", {voeu, Rang(0, 0, 0), Rang(0, 0, 0), Rang(0, 0, 0)}), IssuePage::ErreurDonnees,
         nullptr},
        {"a class that takes no wishes on the web", c3A, {-1, 1, 5, 6, 3, 7}, {0, 0, 0},
         Post("CO_DemandeFamilleT2", {voeu, Rang(0, 0, 0), Rang(0, 0, 0), Rang(0, 0, 0)}), IssuePage::ErreurDonnees,
         nullptr},
        {"the step text alone", c3A, {-1, 1, 5, 6, 3, 7}, {1, 0, 0}, "CO_DemandeFamilleT2^%", IssuePage::ErreurDonnees,
         nullptr},
        {"three ranks", c3A, {-1, 1, 5, 6, 3, 7}, {1, 0, 0}, Post("x", {voeu, Rang(0, 0, 0), Rang(0, 0, 0)}),
         IssuePage::ErreurDonnees, nullptr},
        {"a negative number", c3A, {-1, 1, 5, 6, 3, 7}, {1, 0, 0},
         Post("x", {voeu, "-1@\xA3" "0@\xA3" "0@\xA3", Rang(0, 0, 0), Rang(0, 0, 0)}), IssuePage::ErreurDonnees, nullptr},
        {"an orientation of no level of the pupil", c3A, {-1, 1, 5, 6, 3, 7}, {1, 0, 0},
         Post("x", {Rang(999, 0, 0), Rang(0, 0, 0), Rang(0, 0, 0), Rang(0, 0, 0)}), IssuePage::ErreurDonnees, nullptr},
        {"a speciality of another orientation", c3A, {-1, 1, 5, 6, 3, 7}, {1, 0, 0},
         Post("x", {Rang(pro, cuisine, 0), Rang(0, 0, 0), Rang(0, 0, 0), Rang(0, 0, 0)}), IssuePage::ErreurDonnees, nullptr},
        {"an option the speciality does not offer", c3A, {-1, 1, 5, 6, 3, 7}, {1, 0, 0},
         Post("x", {Rang(pro, commerce, football), Rang(0, 0, 0), Rang(0, 0, 0), Rang(0, 0, 0)}),
         IssuePage::ErreurDonnees, nullptr},
        {"an option without speciality", c3A, {-1, 1, 5, 6, 3, 7}, {1, 0, 0},
         Post("x", {Rang(pro, 0, euro), Rang(0, 0, 0), Rang(0, 0, 0), Rang(0, 0, 0)}), IssuePage::ErreurDonnees, nullptr},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Quoi);
        Calendrier(c.Classe, c.Jours, c.Drapeaux);
        TBufferRequetesVarento file;
        const uint32_t eleve = c.Classe == c3A ? eleve3A : eleve3D;
        const TResultatPage r = ComposerPageOrientationsSaisiesParent(Contexte(eleve, file, 1, c.Donnees));
        EXPECT_EQ(r.Issue, c.Issue) << r.Motif;
        const std::vector<TypeEnregistrementRequeteHttp> entrees = file.Requetes();
        if (c.Etape == nullptr) {
            EXPECT_TRUE(entrees.empty());
            // Every refusal is the refusal page, which shows the wishes again;
            // a text it tells says they were not saved.
            EXPECT_TRUE(r.RefusSaisie()) << r.Motif;
            EXPECT_EQ(r.Relance.Texte(), "top.onglet.OrientationsSaisies_AffichePageDetail ()");
            const std::string nonEnregistres = "souhaits n'ont pas \xE9t\xE9 enregistr\xE9s";
            if (!r.Texte.empty()) {
                EXPECT_TRUE(Contient(r.Texte.Texte(), nonEnregistres) ||
                            Contient(r.Texte.Texte(), TexteHtml(nonEnregistres).Texte()))
                    << r.Texte.Texte();
            }
            continue;
        }
        ASSERT_EQ(entrees.size(), 1u);
        EXPECT_EQ(entrees[0].T2, c.Etape);
        EXPECT_EQ(entrees[0].N3, IdentifiantEleveParNumero(eleve));
    }
    // The base no longer open to web entries.
    Calendrier(c3A, {-1, 1, 5, 6, 3, 7}, {1, 0, 0});
    ModeConnexion = ModeConnexionConsultation;
    TBufferRequetesVarento file;
    const TResultatPage r = ComposerPageOrientationsSaisiesParent(
        Contexte(eleve3A, file, 1, Post("x", {voeu, Rang(0, 0, 0), Rang(0, 0, 0), Rang(0, 0, 0)})));
    EXPECT_TRUE(r.RefusSaisie());
    EXPECT_TRUE(Contient(r.Texte.Texte(), "La base n'accepte pas de saisie depuis le web pour le moment : vos souhaits "
                                          "n'ont pas \xE9t\xE9 enregistr\xE9s. R\xE9" "essayez plus tard."))
        << r.Texte.Texte();
    EXPECT_TRUE(file.EstVide());
}

// A comment goes as typed, every separator of the data texts but those
// of its post ("^%", "@\xA3") kept; a post whose ranks do not read as the
// page's (a comment cut by "^%" makes a rank more, one holding "@\xA3" a
// field more) is refused whole, nothing queued, and the parent told why.
TEST_F(Voeux, ACommentIsKeptAsTypedOrThePostIsRefusedWholeAndTold)
{
    Calendrier(c3A, {-1, 1, 5, 6, 3, 7}, {1, 0, 0});
    const std::string vide = Rang(0, 0, 0);
    const std::string tape = "5*3 \xB5g !# \xA7| ?#? /#/ \xB5$ $* ^*% + \"c\"\r\nfin";
    const struct {
        std::string Donnees;
        const char *Refus; // what the parent is told; null: queued
    } cas[] = {
        {Post("x", {Rang(pro, commerce, euro, tape), vide, vide, vide}), nullptr},
        {Post("x", {vide, Rang(pro, commerce, euro, "a@\xA3" "b"), vide, vide}),
         "le commentaire du rang 2 contient \xAB @\xA3 \xBB, qui ne peut pas \xEAtre enregistr\xE9"},
        // "a^%b" typed in rank 4: a rank more.
        {Post("x", {vide, vide, vide, Rang(pro, commerce, euro, "a"), "b"}),
         "un commentaire contient \xAB ^% \xBB, qui ne peut pas \xEAtre enregistr\xE9"},
        {Post("x", {vide, vide, Rang(pro, commerce, euro, "a\x01" "b"), vide}),
         "le commentaire du rang 3 contient un caract\xE8re de contr\xF4le"},
        {Post("x", {vide, vide, vide}), "la page n'a pas envoy\xE9 le rang 4"},
        {Post("x", {vide, "1@\xA3x@\xA3" "0@\xA3", vide, vide}), "le rang 2 ne se lit pas"},
        // What no page sends, never kept cut: a comment longer than one
        // keeps, a NUL (where the field readers end a text) in the last one.
        {Post("x", {Rang(pro, commerce, euro, std::string(256, 'c')), vide, vide, vide}),
         "le commentaire du rang 1 compte 256 caract\xE8res, 255 au plus"},
        {Post("x", {vide, vide, vide, Rang(pro, commerce, euro, std::string("06\0 33", 5))}),
         "un commentaire contient un caract\xE8re de contr\xF4le"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Donnees);
        TBufferRequetesVarento file;
        const TResultatPage r = ComposerPageOrientationsSaisiesParent(Contexte(eleve3A, file, 1, c.Donnees));
        const std::vector<TypeEnregistrementRequeteHttp> entrees = file.Requetes();
        if (c.Refus == nullptr) {
            EXPECT_EQ(r.Issue, IssuePage::EnFile) << r.Motif;
            ASSERT_EQ(entrees.size(), 1u);
            EXPECT_EQ(entrees[0].Textes[0], tape);
            continue;
        }
        EXPECT_EQ(r.Issue, IssuePage::ErreurDonnees);
        EXPECT_TRUE(entrees.empty());
        EXPECT_EQ(r.Texte.Texte(),
                  TexteHtml(std::string("Vos souhaits n'ont pas \xE9t\xE9 enregistr\xE9s : ") + c.Refus + ".").Texte());
    }
}

// A stored comment is shown as typed (its quotes, the separators of its
// page's data "?#?" and "\xB5" too), but on one line and without those of
// its post ("@\xA3", typed in the main server's own screens): a set of
// wishes posted with it as shown (the parent changed another rank) leaves
// it as stored; a comment the parent changed is written as typed.
TEST_F(Voeux, ACommentShownWithoutItsPostsSeparatorsIsNotWrittenBackStripped)
{
    Calendrier(c3A, {-1, 1, 5, 6, 3, 7}, {1, 0, 0});
    const std::string stocke = "Il a dit \"oui\"\r\n5 \xB5g ?#? @\xA3" "fin";
    const std::string affiche = "Il a dit \"oui\" 5 \xB5g ?#? fin";
    const uint32_t commentaire = VoeuStocke(3, stocke);
    aide_sessions::SessionOuverte s;
    TBufferRequetesVarento file;
    const TResultatPage page = PageDuParent(file, s);
    ASSERT_EQ(page.Issue, IssuePage::Page) << page.Motif;
    EXPECT_EQ(ValeurDansPage(page.Texte.Texte(), s.CleSession, "document.getElementById('voeu3commentaire').value"),
              affiche);

    EnregistrerPagesWeb();
    const auto appliquer = [&](const std::string &troisieme, uint32_t orientation4) {
        TypeEnregistrementRequeteHttp r;
        r.Genre = GenreRequeteParent;
        r.SousGenre = RequeteSaisieOrientations;
        r.N3 = IdentifiantEleveParNumero(eleve3A);
        r.T2 = TexteEtapeProvisoire;
        r.B1 = {0, 0, pro, orientation4};
        r.B2 = {0, 0, commerce, 0};
        r.B3 = {0, 0, 0, 0};
        r.Textes = {"", "", troisieme, ""};
        RefusTraitement refus;
        TraitementsRequetes().Appliquer(r, refus);
        EXPECT_TRUE(refus.empty()) << refus.front();
        TableCommentaireOrientation::GardePosition garde;
        EXPECT_TRUE(TableCommentaireOrientation::AllerA(commentaire));
        return LireChaineCourte(TableCommentaireOrientation::Courant().Texte, 255);
    };
    // Another rank changed, the first posted as its page showed it.
    EXPECT_EQ(appliquer(affiche, generale), stocke);
    // The comment changed: as typed.
    EXPECT_EQ(appliquer("Il a dit \"non\" *", generale), "Il a dit \"non\" *");
}

// A comment that ends with the first characters of the separator of the
// list of wishes ("C?#", then "?#?" and the next wish) is read whole by
// the page's script, and the next wish keeps its own: the field shows it
// as stored, so that a set posted with it unchanged leaves it as it is.
TEST_F(Voeux, ACommentEndingWithTheStartOfTheWishesSeparatorIsShownWhole)
{
    Calendrier(c3A, {-1, 1, 5, 6, 3, 7}, {1, 0, 0});
    VoeuStocke(3, "Plut\xF4t C?#");
    VoeuStocke(4, "?#fin?");
    aide_sessions::SessionOuverte s;
    TBufferRequetesVarento file;
    const TResultatPage page = PageDuParent(file, s);
    ASSERT_EQ(page.Issue, IssuePage::Page) << page.Motif;
    EXPECT_EQ(ValeurDansPage(page.Texte.Texte(), s.CleSession,
                             "[3, 4].map(function (r) { return document.getElementById('voeu' + r + 'commentaire').value; })"
                             ".join('|')"),
              "Plut\xF4t C?#|?#fin?");
}

TEST_F(Voeux, MessagesWaitAndThePageOfEachSpace)
{
    TBufferRequetesVarento file;
    // Nothing open, nothing published.
    Calendrier(c3A, {1, 2, 5, 6, 3, 7}, {0, 0, 0});
    EXPECT_TRUE(Contient(ComposerPageOrientationsSaisiesParent(Contexte(eleve3A, file)).Texte.Texte(),
                         "<br>Les r\xE9ponses de l'\xE9tablissement"));
    // Before the entry: the day it opens (date 3 for a class on the year).
    Calendrier(c3A, {1, 2, 5, 6, 3, 7}, {1, 0, 0});
    Calendrier(c3D, {1, 2, 5, 6, 3, 7}, {1, 0, 0});
    EXPECT_TRUE(Contient(ComposerPageOrientationsSaisiesParent(Contexte(eleve3A, file)).Texte.Texte(),
                         "ouverte \xE0 partir du " + DateCourte(reference + 1)));
    EXPECT_TRUE(Contient(ComposerPageOrientationsSaisiesParent(Contexte(eleve3D, file)).Texte.Texte(),
                         "ouverte \xE0 partir du " + DateCourte(reference + 5)));
    // A pupil the base does not know.
    TContextePage inconnu = Contexte(eleve3A, file);
    inconnu.Contexte = 999999;
    EXPECT_EQ(ComposerPageOrientationsSaisiesParent(inconnu).Issue, IssuePage::ErreurDonnees);

    // The first entry, with a stored wish whose comment holds quotes, a
    // backslash and markup: the page carries the catalogue and the wish in
    // its scripts, as texts.
    Calendrier(c3A, {-1, 1, 5, 6, 3, 7}, {1, 0, 0});
    VoeuStocke(4, "Il a dit \"oui\" \\ </script><img src=x onerror=alert(1)>");
    aide_sessions::SessionOuverte s;
    const TResultatPage page = PageDuParent(file, s);
    ASSERT_EQ(page.Issue, IssuePage::Page) << page.Motif;
    const std::string texte = page.Texte.Texte();
    EXPECT_TRUE(Contient(texte, "OrientationsSaisiesDetail_Initialisation ('")) << texte;
    EXPECT_TRUE(Contient(texte, "TraitementChaineRecu ('")) << texte;
    EXPECT_TRUE(Contient(texte, "<title>Espace Parents - Souhaits d")) << texte;
    // The stored wishes (the demo's ranks 1 and 2, then rank 4), the
    // comment whole (its backslash and "/" escaped in the data), escaped in
    // the literal (its quotes too).
    EXPECT_TRUE(Contient(texte, "TraitementModif ('Trimestrielle', '1\xB5" "1\xB5")) << texte;
    EXPECT_TRUE(Contient(texte, "?#?1\xB5" "4\xB5" + std::to_string(pro) + "\xB5" + std::to_string(commerce) +
                                    "\xB5" "0\xB5Il a dit \\x22oui\\x22 \\\\5C \\x3C\\\\2Fscript\\x3E"))
        << texte;
    EXPECT_FALSE(Contient(texte, "alert (")) << texte;
    EXPECT_FALSE(Contient(texte, "TraitVide")) << texte;
    aide_pages::VerifierPageSure(texte, s.CleSession);
    const aide_pages::PageExecutee p = aide_pages::ExecuterPage(texte, s.CleSession);
    ASSERT_EQ(p.Donnees.size(), 1u);
    EXPECT_TRUE(p.Donnees[0].starts_with("1^%1^%1^%0^%0^%" + DateCourte(reference + 3) + "^%" +
                                         DateCourte(reference + 7) + "^%" + DateCourte(reference + 1) + "^%" +
                                         DateCourte(reference + 6) + "^%^%"))
        << p.Donnees[0];
    EXPECT_TRUE(Contient(p.Texte, "2NDE PRO")) << "the catalogue's orientations in the lists";

    // A set waits in the ring: the wait page, which asks for the page again.
    ASSERT_EQ(file.AjouterSaisieOrientations(IdentifiantEleveParNumero(eleve3A), TexteEtapeProvisoire, {}, {}, {}, {}),
              RequeteAjoutee);
    const std::string attente = ComposerPageOrientationsSaisiesParent(Contexte(eleve3A, file)).Texte.Texte();
    EXPECT_TRUE(Contient(attente, "Enregistrement en cours...")) << attente;
    EXPECT_TRUE(Contient(attente, "top.onglet.OrientationsSaisies_AffichePageDetail ()")) << attente;

    // The teacher's page: everything published, no dates, no entry.
    TContextePage professeur =
        aide_pages::ContextePage(EspaceWebProfesseurs, PageVarlixOrientationSaisie, ProfesseurNomme("Martin", "Sophie"), 0);
    professeur.Donnees = Selection(c3A, eleve3A, 0, 0);
    const TResultatPage vue = ComposerPageOrientationsSaisiesProfesseur(professeur);
    ASSERT_EQ(vue.Issue, IssuePage::Page) << vue.Motif;
    EXPECT_FALSE(Contient(vue.Texte.Texte(), "TraitementModif")) << vue.Texte.Texte();
    EXPECT_FALSE(Contient(vue.Texte.Texte(), "TraitementChaineRecu"));
    // Its title names the teachers' space.
    EXPECT_TRUE(Contient(vue.Texte.Texte(), "<title>Espace Professeurs - Souhaits d")) << vue.Texte.Texte();
    professeur.Donnees = Selection(c3A, 0, 0, 0);
    EXPECT_TRUE(Contient(ComposerPageOrientationsSaisiesProfesseur(professeur).Texte.Texte(),
                         "S\xE9lectionnez un \xE9l\xE8ve"));
}

// The fields each step adds, for a wish of each step: the family's steps
// (codes 1 and 3) their rank, comment and opinion, the first step the
// record numbers too; the first answer (code 2) its comment; the later
// answers (codes 4 and 5) the host school and its zone (blanks without a
// school); the answers the nature of the orientation after the level.
TEST_F(Voeux, EachStepOfTheWishesListWithItsFields)
{
    std::vector<uint32_t> stockes;
    ParcourirOrientationsEleve(eleve3A, [&stockes] {
        stockes.push_back(TableOrientationEleve::Numero());
        return false;
    });
    for (uint32_t n : stockes)
        ASSERT_TRUE(TableOrientationEleve::AllerA(n) && SupprimerOrientationEleve());
    const uint32_t zone = demo::Ajouter<TableZone>([](EnregistrementZone &z) { demo::Texte(z.Libelle, "Loire sud"); });
    ASSERT_TRUE(TableEtablissementAccueil::AllerA(1));
    TableEtablissementAccueil::Courant().Zone = zone;
    ASSERT_TRUE(ModifierEnregistrement(TableEtablissementAccueil::Table()).Reussi);
    const auto voeu = [&](uint8_t etape, uint32_t rang, uint32_t orientation, uint32_t specialite, uint32_t option,
                          const char *commentaire, uint8_t avis, uint32_t etablissement) {
        ASSERT_TRUE(CreerOrientationEleve(eleve3A, etape, rang, false));
        EnregistrementOrientationEleve v = TableOrientationEleve::Courant();
        v.Orientation = orientation;
        v.Specialite = specialite;
        v.Option = option;
        v.Avis = avis;
        v.EtablissementAccueil = etablissement;
        if (*commentaire != '\0') {
            ASSERT_TRUE(CreerCommentaireOrientation(commentaire, eleve3A));
            v.Commentaire = TableCommentaireOrientation::Numero();
        }
        ASSERT_TRUE(ModifierOrientationEleve(v));
    };
    voeu(1, 1, pro, commerce, euro, "Motiv\xE9" "e", 1, 0);
    voeu(2, 2, generale, 0, 0, "", 3, 0);
    voeu(3, 1, pro, commerce, 0, "Avis du \"conseil\"", 0, 0);
    voeu(4, 1, generale, 0, 0, "", 0, 1);
    voeu(5, 1, pro, 0, 0, "", 0, 0);
    Calendrier(c3A, {-5, -4, -2, -1, -3, 7}, {1, 1, 1}); // phase 5, both steps published
    const std::string nature = "\xB5" "Voeu";
    EXPECT_EQ(DonneesVoeuxOrientation(eleve3A, PhaseOrientationsEleve(EspaceWebParents, eleve3A)).Texte(),
              "1\xB5" "1\xB5" "2NDE PRO\xB5" + std::to_string(pro) + "\xB5M\xE9tiers du commerce et de la vente\xB5" +
                  std::to_string(commerce) + "\xB5" "Euro anglais\xB5" + std::to_string(euro) + "\xB5Motiv\xE9" "e\xB5"
                  "Favorable?#?3\xB5" "2\xB5" "2NDE GT\xB5 \xB5 \xB5 \xB5" "Defavorable?#?2\xB5" "2NDE PRO\xB5M\xE9tiers du commerce "
                  "et de la vente\xB5 \xB5" "Avis du \"conseil\"" + nature + "?#?4\xB5" "2NDE GT\xB5 \xB5 \xB5Lyc\xE9" "e Claude "
                  "Fauriel\xB5Loire sud" + nature + "?#?5\xB5" "2NDE PRO\xB5 \xB5 \xB5 \xB5 " + nature);
}

TEST_F(Voeux, TheWishesListAndTheTeachersView)
{
    Calendrier(c3A, {-5, -4, -2, -1, -3, 7}, {1, 1, 1}); // phase 5, both steps published
    const TPhaseOrientation phase = PhaseOrientationsEleve(EspaceWebParents, eleve3A);
    const std::string liste = DonneesVoeuxOrientation(eleve3A, phase).Texte();
    // The demo's wishes (step 1) and the council's opinion (step 3).
    EXPECT_TRUE(liste.starts_with("1\xB5" "1\xB5")) << liste;
    EXPECT_TRUE(Contient(liste, "?#?2\xB5")) << liste;
    EXPECT_TRUE(Contient(liste, "Voeu")) << "the nature of the orientation after the level: " << liste;
    // No record: "vide"; nothing published: nothing.
    const uint32_t autre = EleveDe(ClasseNommee("5A"));
    EXPECT_EQ(DonneesVoeuxOrientation(autre, PhaseOrientationsEleve(EspaceWebProfesseurs, autre)).Texte(), "vide");
    Calendrier(c3A, {-1, 1, 5, 6, 3, 7}, {1, 0, 0});
    EXPECT_EQ(DonneesVoeuxOrientation(eleve3A, PhaseOrientationsEleve(EspaceWebParents, eleve3A)).Texte(), "");
    // A level without orientation: the entry says there is nothing to choose.
    EXPECT_EQ(ScriptCatalogueOrientations(0).Texte(), "TraitVide ()");
}

// The frame: the pupil's title, the button's label, the level's text as a
// text (the page shows it as text).
TEST_F(Voeux, TheFrameCarriesTheLevelTextAsAText)
{
    aide_sessions::SessionOuverte s;
    ASSERT_EQ(base.Connecter(EspaceWebParents, "SBENALI", "samira2025", aide_sessions::Client(), s),
              IdentificationAcceptee);
    TableClasse::AllerA(c3A);
    TableNiveau::AllerA(TableClasse::Courant().Niveau);
    demo::Texte(TableNiveau::Courant().TexteInformatif, "Lyc\xE9" "es & CAP <b>\"2de\"</b>");
    TableNiveau::Courant().PublierTexteInformatif = 1;
    ASSERT_TRUE(ModifierEnregistrement(TableNiveau::Table()).Reussi);
    EnregistrerPagesWeb();
    TContextePage c = aide_pages::ContextePage(EspaceWebParents, PageOrientationSaisie, IdentifiantEleveParNumero(eleve3A),
                                               s.Numero);
    std::string motif;
    const std::string page = RepondrePage(ComposeursPages().Cadre[PageOrientationSaisie], c, true, motif);
    aide_pages::VerifierPageSure(page, s.CleSession);
    const aide_pages::PageExecutee p = aide_pages::ExecuterPage(page, s.CleSession);
    ASSERT_EQ(p.Donnees.size(), 1u) << p.Sortie;
    EXPECT_TRUE(Contient(p.Donnees[0], "^%Saisir les souhaits d'orientation^%Lyc\xE9" "es & CAP <b>\"2de\"</b>^%"))
        << p.Donnees[0];
    EXPECT_TRUE(Contient(p.Texte, "Lyc\xE9" "es & CAP <b>\"2de\"</b>")) << p.Texte;
}

// The writer checks a set of wishes again when it applies it.
TEST_F(Voeux, TheWriterChecksASetOfWishesAgain)
{
    auto entree = [&](uint32_t eleve, const char *etape, uint32_t a, uint32_t b, uint32_t c) {
        TypeEnregistrementRequeteHttp r;
        r.Genre = GenreRequeteParent;
        r.SousGenre = RequeteSaisieOrientations;
        r.N3 = IdentifiantEleveParNumero(eleve);
        r.T2 = etape;
        r.B1 = {a, 0, 0, 0};
        r.B2 = {b, 0, 0, 0};
        r.B3 = {c, 0, 0, 0};
        return r;
    };
    Calendrier(c3A, {-1, 1, 5, 6, 3, 7}, {1, 0, 0});
    const struct {
        const char *Quoi;
        TypeEnregistrementRequeteHttp Entree;
        bool Accepte;
    } cas[] = {
        {"its phase and step", entree(eleve3A, TexteEtapeProvisoire, pro, commerce, euro), true},
        {"the other step", entree(eleve3A, TexteEtapeDefinitive, pro, commerce, euro), false},
        {"outside the catalogue", entree(eleve3A, TexteEtapeProvisoire, pro, cuisine, 0), false},
        {"a pupil the base does not know", entree(0, TexteEtapeProvisoire, pro, 0, 0), false},
        {"a class not open", entree(eleve3D, TexteEtapeDefinitive, pro, 0, 0), false},
    };
    EnregistrerPagesWeb();
    ASSERT_TRUE(TraitementsRequetes().AControle(GenreRequeteParent, RequeteSaisieOrientations));
    TTableTraitementsRequetes table = TraitementsRequetes();
    uint32_t appliquees = 0;
    table.Definir(GenreRequeteParent, RequeteSaisieOrientations,
                  [&appliquees](const TypeEnregistrementRequeteHttp &, RefusTraitement &) { ++appliquees; });
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Quoi);
        std::string motif;
        EXPECT_EQ(ControlerSaisieOrientations(c.Entree, motif), c.Accepte) << motif;
        appliquees = 0;
        RefusTraitement refus;
        table.Appliquer(c.Entree, refus);
        EXPECT_EQ(appliquees, c.Accepte ? 1u : 0u);
        EXPECT_EQ(refus.size(), c.Accepte ? 0u : 1u);
    }
    // The calendar closed meanwhile: the set waiting in the ring is refused.
    Calendrier(c3A, {-3, -2, 5, 6, 3, 7}, {1, 0, 0});
    std::string motif;
    EXPECT_FALSE(ControlerSaisieOrientations(cas[0].Entree, motif));
    EXPECT_TRUE(Contient(motif, "phase 2")) << motif;
}

// The demo's calendars at the year's last day, which is the reference date
// of the pages from the end of the demo's year on.
TEST_F(Voeux, TheDemoPutsClassesInEachPhaseAtTheEndOfItsYear)
{
    base.Horloge().DefinirDate(ParametresCourants().PremiereDate + 400);
    const struct {
        const char *Classe;
        uint32_t Phase;
        bool F2;
    } attendus[] = {{"3A", PhasePremiereSaisie, false},
                    {"3B", PhaseApresPremiereSaisie, true},
                    {"3C", PhaseSecondeSaisie, true},
                    {"3D", PhasePremiereSaisie, false},
                    {"4A", PhaseApresPremiereSaisie, false}};
    for (const auto &a : attendus) {
        const TPhaseOrientation p = PhaseOrientationsEleve(EspaceWebParents, EleveDe(ClasseNommee(a.Classe)));
        EXPECT_EQ(p.Phase, a.Phase) << a.Classe;
        EXPECT_TRUE(p.F1) << a.Classe;
        EXPECT_EQ(p.F2, a.F2) << a.Classe;
    }
    EXPECT_FALSE(PhaseOrientationsEleve(EspaceWebParents, EleveDe(ClasseNommee("5A"))).F1);
}

} // namespace
