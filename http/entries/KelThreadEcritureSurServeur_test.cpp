// The writer thread against a simulated main thread (the test's own, which
// runs the jobs handed over when told), the dispatch table with fake
// handlers, the journal texts of entries, and the teacher's account
// handlers on a local replica.
#include "http/entries/KelThreadEcritureSurServeur.h"
#include "http/entries/RefusSaisies.h"
#include "http/kit/ValeursAffichees.h"

#include "base/AideTestsReplique.h"
#include "base/KelOrientationEleve.h"
#include "base/KelProfesseur.h"
#include "foundation/Horloge.h"
#include "foundation/Octets.h"
#include "http/entries/AideTestsRefus.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/sessions/KelHttpConnexion.h"
#include "link/AideTestsTables.h"
#include "http/kit/TypesPages.h"
#include "tables/KelCommentaireOrientation.h"
#include "tables/KelEleve.h"
#include "tables/KelOption.h"
#include "tables/KelOrientation.h"
#include "tables/KelSpecialite.h"
#include "tables/KelStatsPageInternet.h"
#include "tables/KelStatsUtilisateurInternet.h"
#include "tables/AideTestsReferences.h"
#include "tables/KelInternetInformationsDiverses.h"
#include "tables/KelInternetReponseQuestionnaire.h"
#include "tables/KelResponsable.h"
#include "tables/KelTexte.h"
#include "foundation/Calendrier.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <future>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// The test thread plays the main thread: the writer's signal is counted,
// and Executer runs the jobs until a condition holds.
class FilPrincipalSimule {
public:
    TThreadEcritureSurServeur::SignalFilPrincipal Signal()
    {
        return [this] {
            std::lock_guard<std::mutex> garde(verrou_);
            ++signaux_;
            recus_.notify_all();
        };
    }
    // Waits for a signal (or the delay) without running anything.
    bool AttendreSignal(std::chrono::milliseconds delai = 5s)
    {
        std::unique_lock<std::mutex> verrou(verrou_);
        const bool recu = recus_.wait_for(verrou, delai, [this] { return signaux_ > 0; });
        signaux_ = 0;
        return recu;
    }
    bool Executer(TThreadEcritureSurServeur &ecriture, const std::function<bool()> &fini)
    {
        const auto limite = std::chrono::steady_clock::now() + 5s;
        while (!fini()) {
            if (std::chrono::steady_clock::now() > limite)
                return false;
            AttendreSignal(10ms);
            ecriture.TraiterRemise();
        }
        return true;
    }

private:
    std::mutex verrou_;
    std::condition_variable recus_;
    int signaux_ = 0;
};

// Handlers that record what they apply.
struct Traitements {
    TTableTraitementsRequetes Table;
    std::vector<uint32_t> Appliquees; // N3 of each entry applied
    std::function<void(const TypeEnregistrementRequeteHttp &)> Pendant;

    Traitements()
    {
        for (uint8_t sousGenre : {RequeteReponseQuestionnaire, RequeteSaisieOrientations})
            Table.Definir(GenreRequeteParent, sousGenre,
                          [this](const TypeEnregistrementRequeteHttp &r, RefusTraitement &) {
                              Appliquees.push_back(r.N3);
                              if (Pendant)
                                  Pendant(r);
                          });
    }
};

struct Ecriture : ::testing::Test {
    FilPrincipalSimule principal;
    TBufferRequetesVarento file;
    Traitements traitements;
    TThreadEcritureSurServeur ecriture{file, traitements.Table, principal.Signal()};

    void Ajouter(uint32_t n3) { ASSERT_EQ(file.AjouterReponseQuestionnaire(n3, 1, "texte"), RequeteAjoutee); }
};

TEST_F(Ecriture, EntriesWaitForTheLinkThenGoInOrder)
{
    std::vector<uint32_t> activite;
    ecriture.AfficherActivite = [&](uint32_t n) { activite.push_back(n); };
    Ajouter(1);
    Ajouter(2);
    Ajouter(3);
    EXPECT_FALSE(principal.AttendreSignal(50ms)) << "nothing is handed over while the link is down";
    ecriture.TraiterRemise();
    EXPECT_EQ(file.NombreRequetes(), 3u) << "no entry taken, none lost";
    EXPECT_EQ(ecriture.RemisesPostees(), 0u);

    ecriture.DefinirLiaisonUtilisable(true);
    ASSERT_TRUE(principal.Executer(ecriture, [&] { return file.NombreRequetes() == 0; }));
    EXPECT_EQ(traitements.Appliquees, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(activite, (std::vector<uint32_t>{3, 2, 2, 1, 1, 0}));
    EXPECT_EQ(ecriture.RequetesAppliquees(), 3u);

    // The link goes while entries wait: they stay.
    ecriture.DefinirLiaisonUtilisable(false);
    Ajouter(4);
    EXPECT_FALSE(principal.AttendreSignal(50ms));
    EXPECT_EQ(file.NombreRequetes(), 1u);
    ecriture.DefinirLiaisonUtilisable(true);
    ASSERT_TRUE(principal.Executer(ecriture, [&] { return file.NombreRequetes() == 0; }));
    EXPECT_EQ(traitements.Appliquees.back(), 4u);
}

TEST_F(Ecriture, WakingWithNothingToDoCountsNothing)
{
    ecriture.DefinirLiaisonUtilisable(true);
    for (int i = 0; i < 1000; ++i)
        ecriture.Reveiller();
    {
        GardePauseEcriture composition(ecriture);
    }
    EXPECT_FALSE(principal.AttendreSignal(50ms));
    EXPECT_EQ(ecriture.RemisesPostees(), 0u) << "no stale wake-up makes the thread go round";
    Ajouter(7);
    ASSERT_TRUE(principal.Executer(ecriture, [&] { return file.NombreRequetes() == 0; }));
    EXPECT_FALSE(principal.AttendreSignal(50ms));
    EXPECT_EQ(ecriture.RemisesPostees(), 1u);
    EXPECT_EQ(traitements.Appliquees, (std::vector<uint32_t>{7}));
}

// The end of a page composition wakes the thread only when an entry waits:
// pages without entry leave it asleep.
TEST_F(Ecriture, PagesWithoutEntryLeaveTheThreadAsleep)
{
    ecriture.DefinirLiaisonUtilisable(true);
    EXPECT_FALSE(principal.AttendreSignal(50ms));
    const uint64_t avant = ecriture.Reveils();
    for (int i = 0; i < 1000; ++i) {
        GardePauseEcriture composition(ecriture);
    }
    EXPECT_FALSE(principal.AttendreSignal(50ms)); // time for a woken thread to count itself
    EXPECT_EQ(ecriture.Reveils(), avant);
    {
        GardePauseEcriture composition(ecriture);
        Ajouter(4);
    }
    ASSERT_TRUE(principal.Executer(ecriture, [&] { return file.NombreRequetes() == 0; }));
    EXPECT_EQ(traitements.Appliquees, (std::vector<uint32_t>{4}));
}

TEST_F(Ecriture, NestedCompositionsHoldTheThreadUntilTheLastEnds)
{
    ecriture.DefinirLiaisonUtilisable(true);
    {
        GardePauseEcriture exterieure(ecriture);
        {
            GardePauseEcriture interieure(ecriture);
            EXPECT_EQ(ecriture.ProfondeurPause(), 2u);
            Ajouter(1);
        }
        EXPECT_EQ(ecriture.ProfondeurPause(), 1u);
        EXPECT_FALSE(principal.AttendreSignal(50ms)) << "the inner composition's end does not wake the thread";
        EXPECT_EQ(file.NombreRequetes(), 1u);
    }
    EXPECT_EQ(ecriture.ProfondeurPause(), 0u);
    ASSERT_TRUE(principal.Executer(ecriture, [&] { return file.NombreRequetes() == 0; }));
    EXPECT_EQ(traitements.Appliquees, (std::vector<uint32_t>{1}));
    ecriture.Reprendre(); // one end too many changes nothing
    EXPECT_EQ(ecriture.ProfondeurPause(), 0u);
}

TEST_F(Ecriture, AJobThatFindsACompositionIsPutOffUntilItEnds)
{
    traitements.Pendant = [&](const TypeEnregistrementRequeteHttp &) {
        EXPECT_EQ(ecriture.ProfondeurPause(), 0u) << "a handler never runs inside a composition";
        EXPECT_TRUE(ecriture.TraitementEnCours());
    };
    ecriture.DefinirLiaisonUtilisable(true);
    Ajouter(1);
    ASSERT_TRUE(principal.AttendreSignal());
    {
        // The job comes while a composition pumps events.
        GardePauseEcriture composition(ecriture);
        ecriture.TraiterRemise();
        EXPECT_TRUE(traitements.Appliquees.empty());
        EXPECT_EQ(file.NombreRequetes(), 1u);
        TypeEnregistrementRequeteHttp r;
        uint32_t position = 0, second = 0;
        bool enCours = true;
        ASSERT_TRUE(file.EtatReponseQuestionnaire(1, position, second, enCours));
        EXPECT_FALSE(enCours) << "the entry was not taken";
    }
    ASSERT_TRUE(principal.Executer(ecriture, [&] { return file.NombreRequetes() == 0; }));
    EXPECT_EQ(traitements.Appliquees, (std::vector<uint32_t>{1}));
    EXPECT_EQ(ecriture.RemisesPostees(), 2u);
    EXPECT_FALSE(ecriture.TraitementEnCours());
}

TEST_F(Ecriture, StoppingWhileAJobWaitsForTheMainThreadDoesNotWaitForIt)
{
    ecriture.DefinirLiaisonUtilisable(true);
    Ajouter(1);
    Ajouter(2);
    ASSERT_TRUE(principal.AttendreSignal());
    // The main thread stops the writer instead of running the job.
    auto arret = std::async(std::launch::async, [&] { ecriture.Arreter(); });
    ASSERT_EQ(arret.wait_for(5s), std::future_status::ready) << "stopping deadlocked";
    EXPECT_FALSE(ecriture.EnMarche());
    ecriture.TraiterRemise(); // the job handed over is cancelled
    EXPECT_TRUE(traitements.Appliquees.empty());
    EXPECT_EQ(file.NombreRequetes(), 2u) << "what was not applied stays in the ring for the journal";
    Ajouter(3);
    EXPECT_FALSE(principal.AttendreSignal(50ms));
}

TEST_F(Ecriture, StoppingFromInsideAHandlerFinishesItsEntryThenStops)
{
    traitements.Pendant = [&](const TypeEnregistrementRequeteHttp &) { ecriture.Arreter(); };
    ecriture.DefinirLiaisonUtilisable(true);
    Ajouter(1);
    Ajouter(2);
    ASSERT_TRUE(principal.Executer(ecriture, [&] { return !traitements.Appliquees.empty(); }));
    EXPECT_FALSE(ecriture.EnMarche());
    EXPECT_EQ(file.NombreRequetes(), 1u) << "the entry in process is finished";
    EXPECT_FALSE(principal.AttendreSignal(50ms));
    ecriture.Arreter(); // now joins
    EXPECT_EQ(traitements.Appliquees, (std::vector<uint32_t>{1}));
}

// The link falls while an entry is applied: the entry stays first in
// line, marked as taken up again; its refusals (the link's) are neither
// journalled nor told to its author, and it is not counted. Once the link
// is back it is applied again, then the next one.
TEST_F(Ecriture, AnEntryWhoseLinkFellStaysFirstAndIsAppliedAgain)
{
    RefusSaisies().Vider();
    std::vector<std::string> lignes;
    ecriture.JournaliserRefus = [&](const TypeEnregistrementRequeteHttp &, const std::string &motif) {
        lignes.push_back(motif);
    };
    std::vector<std::string> affiches;
    traitements.Table.DefinirControle(GenreRequeteProfesseur, RequeteAppreciationBulletin,
                                      [](const TypeEnregistrementRequeteHttp &, std::string &) { return true; });
    traitements.Table.Definir(GenreRequeteProfesseur, RequeteAppreciationBulletin,
                              [&](const TypeEnregistrementRequeteHttp &r, RefusTraitement &refus) {
                                  affiches.push_back(r.Affiche);
                                  if (affiches.size() == 1) {
                                      refus.emplace_back("lot de 2 appr\xE9" "ciations refus\xE9");
                                      ecriture.DefinirLiaisonUtilisable(false);
                                  }
                              });
    ASSERT_EQ(file.AjouterSaisieAppreciationBulletin(7, 1, 1, "textes", EncoderValeursAffichees({{"a1.1.1", ""}})),
              RequeteAjoutee);
    Ajouter(2);
    ecriture.DefinirLiaisonUtilisable(true);
    ASSERT_TRUE(principal.Executer(ecriture, [&] { return !affiches.empty(); }));
    EXPECT_FALSE(principal.AttendreSignal(50ms)) << "nothing more while the link is down";
    EXPECT_EQ(file.NombreRequetes(), 2u) << "the entry stays";
    EXPECT_EQ(ecriture.RequetesAppliquees(), 0u);
    EXPECT_TRUE(lignes.empty());
    EXPECT_TRUE(aide_refus::PrendreProfesseur(RefusSaisies(), 7).empty()) << "a link fault is no refusal";

    ecriture.DefinirLiaisonUtilisable(true);
    ASSERT_TRUE(principal.Executer(ecriture, [&] { return file.NombreRequetes() == 0; }));
    ASSERT_EQ(affiches.size(), 2u);
    ValeursAffichees changements;
    ASSERT_TRUE(DecoderValeursAffichees(affiches[1], changements));
    EXPECT_TRUE(EstReprise(changements));
    EXPECT_EQ(changements.count("a1.1.1"), 1u);
    EXPECT_EQ(traitements.Appliquees, (std::vector<uint32_t>{2})) << "then the next entry, in order";
    EXPECT_EQ(ecriture.RequetesAppliquees(), 2u);
}

// A record the resolution of an entry took off (its pupil gone) is told
// when the entry is applied, even when the link fell the first time it
// was applied: the entry goes back as it was taken, and is resolved anew.
TEST_F(Ecriture, WhatTheResolutionTookOffIsToldAfterALinkFault)
{
    RefusSaisies().Vider();
    std::vector<std::string> lignes;
    ecriture.JournaliserRefus = [&](const TypeEnregistrementRequeteHttp &, const std::string &motif) {
        lignes.push_back(motif);
    };
    ecriture.Resoudre = [](TypeEnregistrementRequeteHttp &r, RefusTraitement &refus) {
        if (r.T9 == "a@b") {
            r.T9 = "a";
            refus.emplace_back("b supprim\xE9");
        }
        return true;
    };
    std::vector<std::string> appliquees;
    traitements.Table.DefinirControle(GenreRequeteProfesseur, RequeteAppreciationBulletin,
                                      [](const TypeEnregistrementRequeteHttp &, std::string &) { return true; });
    traitements.Table.Definir(GenreRequeteProfesseur, RequeteAppreciationBulletin,
                              [&](const TypeEnregistrementRequeteHttp &r, RefusTraitement &) {
                                  appliquees.push_back(r.T9);
                                  if (appliquees.size() == 1)
                                      ecriture.DefinirLiaisonUtilisable(false);
                              });
    ASSERT_EQ(file.AjouterSaisieAppreciationBulletin(7, 1, 1, "a@b", ""), RequeteAjoutee);
    ecriture.DefinirLiaisonUtilisable(true);
    ASSERT_TRUE(principal.Executer(ecriture, [&] { return !appliquees.empty(); }));
    EXPECT_TRUE(lignes.empty()) << "nothing told while the link is down";
    ecriture.DefinirLiaisonUtilisable(true);
    ASSERT_TRUE(principal.Executer(ecriture, [&] { return file.NombreRequetes() == 0; }));
    EXPECT_EQ(appliquees, (std::vector<std::string>{"a", "a"}));
    EXPECT_EQ(lignes, (std::vector<std::string>{"b supprim\xE9"}));
    EXPECT_EQ(aide_refus::PrendreProfesseur(RefusSaisies(), 7).size(), 1u);
}

TEST_F(Ecriture, RefusalsAreJournalledWithoutPasswordsOrLogins)
{
    std::vector<std::string> lignes;
    ecriture.JournaliserRefus = [&](const TypeEnregistrementRequeteHttp &r, const std::string &motif) {
        lignes.push_back(DescriptionRequete(r) + " : " + motif);
    };
    traitements.Table.Definir(GenreRequeteParent, RequeteCoordonneesParent,
                              [](const TypeEnregistrementRequeteHttp &, RefusTraitement &refus) {
                                  refus.emplace_back("parent 1 introuvable");
                                  refus.emplace_back("parent 2 introuvable");
                              });
    traitements.Table.Definir(GenreRequeteParent, RequeteSaisieOrientations,
                              [](const TypeEnregistrementRequeteHttp &, RefusTraitement &) {
                                  throw std::runtime_error("table absente");
                              });
    ASSERT_EQ(file.AjouterMotDePasseParent(4, "DUPONT", "t2", "SECRETPARENT"), RequeteAjoutee);
    ASSERT_EQ(file.AjouterCoordonneesParent("DUPONT", "t2", "a@b.fr", "0600", 1, 0), RequeteAjoutee);
    ASSERT_EQ(file.AjouterSaisieOrientations(9, "", {}, {}, {}, {}), RequeteAjoutee);
    ASSERT_EQ(file.AjouterReponseQuestionnaire(5, 1, "oui"), RequeteAjoutee);
    ecriture.DefinirLiaisonUtilisable(true);
    ASSERT_TRUE(principal.Executer(ecriture, [&] { return file.NombreRequetes() == 0; }));
    ASSERT_EQ(lignes.size(), 4u);
    // Both ahead of the queue, in the order they were queued.
    EXPECT_EQ(lignes[0], "Mot de passe d'un parent N3=4 T10=\"t2\" : " +
                             std::string(MotifTraitementIndisponible));
    EXPECT_EQ(lignes[1], "Coordonn\xE9" "es d'un parent F1=1 F2=0 T10=\"t2\" T15=\"a@b.fr\" "
                         "T16=\"0600\" : parent 1 introuvable");
    EXPECT_TRUE(lignes[2].ends_with(": parent 2 introuvable"));
    EXPECT_EQ(lignes[3], "Voeux d'orientation N3=9 : erreur : table absente");
    EXPECT_EQ(traitements.Appliquees, (std::vector<uint32_t>{5}));
}

TEST(TableTraitements, KindsAndDescriptions)
{
    TTableTraitementsRequetes table;
    struct Cas {
        uint8_t genre, sousGenre;
        bool connu;
        size_t refus;
    };
    const Cas cas[] = {
        {GenreRequeteProfesseur, RequeteSaisieNotes, true, 1},
        {GenreRequeteProfesseur, 1, true, 0}, // queued by nobody, does nothing
        {GenreRequeteParent, RequeteCoordonneesParent, true, 1},
        {GenreRequeteParent, 0, false, 0},     // unknown: taken without effect
        {7, 7, false, 0},
    };
    for (const Cas &c : cas) {
        TypeEnregistrementRequeteHttp r;
        r.Genre = c.genre;
        r.SousGenre = c.sousGenre;
        RefusTraitement refus;
        table.Appliquer(r, refus);
        EXPECT_EQ(table.Connu(c.genre, c.sousGenre), c.connu) << int(c.genre) << "/" << int(c.sousGenre);
        EXPECT_EQ(refus.size(), c.refus) << int(c.genre) << "/" << int(c.sousGenre);
    }

    // Neither the new password nor a login is ever written; other texts
    // are, cut to the bound.
    TypeEnregistrementRequeteHttp r;
    r.Genre = GenreRequeteProfesseur;
    r.SousGenre = RequeteMotDePasseProfesseur;
    r.N3 = 12;
    r.T11 = "MOTDEPASSE";
    EXPECT_EQ(DescriptionRequete(r), "Mot de passe d'un professeur N3=12");
    r.SousGenre = RequeteIdentifiantProfesseur;
    r.T11.clear();
    r.T12 = "NOUVEAU";
    EXPECT_EQ(DescriptionRequete(r), "Identifiant d'un professeur N3=12");
    r.SousGenre = RequeteSaisieNotes;
    r.T3 = std::string(5000, 'n');
    EXPECT_EQ(DescriptionRequete(r).size(), LongueurMaxDescriptionRequete);
    r.Genre = 9;
    r.T3.clear();
    r.T12.clear();
    EXPECT_EQ(DescriptionRequete(r), "Saisie 9/2 N3=12");
}

// The handlers of the teacher's account on a local replica (no link: the
// commands apply to the tables at once).
TEST(TraitementsProfesseur, PasswordLoginAndConnection)
{
    aide_replique::RepliqueDeTest base;
    ASSERT_TRUE(CreerProfesseur("Martin", "Sophie"));
    const uint32_t professeur = TableProfesseur::Numero();
    ASSERT_TRUE(CreerProfesseur("Durand", "Paul"));
    const uint32_t autre = TableProfesseur::Numero();

    TypeEnregistrementRequeteHttp r;
    r.Genre = GenreRequeteProfesseur;
    r.SousGenre = RequeteMotDePasseProfesseur;
    r.N3 = professeur;
    r.T11 = "nouveauSecre";
    RefusTraitement refus;
    TraitementsRequetes().Appliquer(r, refus);
    EXPECT_TRUE(refus.empty());
    EXPECT_EQ(TableProfesseur::Numero(), autre) << "the teachers table's position is kept";
    ASSERT_TRUE(TableProfesseur::AllerA(professeur));
    EXPECT_EQ(MotDePasseInfosProfesseur(), "NOUVEAUSECRE") << "in capitals";
    // A password that is not one is tested again here, refused, never written.
    for (const char *motDePasse : {"nouveauSecret", "", "tab\tulation"}) {
        r.T11 = motDePasse;
        RefusTraitement refuse;
        TraitementsRequetes().Appliquer(r, refuse);
        ASSERT_EQ(refuse.size(), 1u) << motDePasse;
        EXPECT_FALSE(refuse[0].empty() || (*motDePasse != '\0' && refuse[0].find(motDePasse) != std::string::npos));
        ASSERT_TRUE(TableProfesseur::AllerA(professeur));
        EXPECT_EQ(MotDePasseInfosProfesseur(), "NOUVEAUSECRE");
    }

    r.SousGenre = RequeteIdentifiantProfesseur;
    r.T12 = "sophie.m";
    TraitementsRequetes().Appliquer(r, refus);
    EXPECT_TRUE(refus.empty());
    ASSERT_TRUE(TableProfesseur::AllerA(professeur));
    EXPECT_EQ(LoginInfosProfesseur(), "SOPHIE.M");
    // Another teacher's login, an empty one, one too long, one with blanks
    // around it (kept as typed, never trimmed: the login typed with them
    // would be refused): refused, one line each.
    r.N3 = autre;
    for (const std::string &login : {std::string("Sophie.M"), std::string("   "), std::string(33, 'p'),
                                    std::string(" k*moreau "), std::string("k*moreau ")}) {
        r.T12 = login;
        RefusTraitement refuse;
        TraitementsRequetes().Appliquer(r, refuse);
        EXPECT_EQ(refuse.size(), 1u) << login;
    }
    EXPECT_EQ(refus, RefusTraitement{});
    ASSERT_TRUE(TableProfesseur::AllerA(autre));
    EXPECT_NE(LoginInfosProfesseur(), "SOPHIE.M");
    EXPECT_NE(LoginInfosProfesseur(), "K*MOREAU");
    r.N3 = professeur;

    r.SousGenre = RequeteConnexionProfesseur;
    r.N1 = professeur;
    r.D = EncoderDate(2025, 10, 15) + EncoderHeure(8, 30, 0, 0);
    TraitementsRequetes().Appliquer(r, refus);
    EXPECT_TRUE(refus.empty());
    ASSERT_TRUE(TableProfesseur::AllerA(professeur));
    EXPECT_EQ(DateConnexionInternetProfesseur(), "15/10/2025 08:30:00");

    // Unknown teachers are refused, one line each; a connection without a
    // teacher does nothing.
    r.N1 = 0;
    TraitementsRequetes().Appliquer(r, refus);
    EXPECT_TRUE(refus.empty());
    r.N3 = 999;
    for (uint8_t sousGenre : {RequeteMotDePasseProfesseur, RequeteIdentifiantProfesseur}) {
        r.SousGenre = sousGenre;
        TraitementsRequetes().Appliquer(r, refus);
    }
    EXPECT_EQ(refus, (RefusTraitement{"professeur introuvable", "professeur introuvable"}));
}

// The handlers of a parent's account on a local replica: the one parent the
// entry names by its account (the session's second text) gets the change,
// never another parent who logs in with the same login; an entry without
// its account, or whose parent no longer logs in with that login, is refused.
TEST(TraitementsParent, PasswordAndContactDetailsOfTheParentOfTheAccountOnly)
{
    using namespace aide_references;
    BaseReferences base;
    Charger(FichierResponsable,
            {ResponsableDeTest(1, {"Dupont", "Marie", "DUPONT", "a1"}, {"Dupont", "Jean", "DUPONT.JEAN", "b2"}),
             ResponsableDeTest(2, {"Leblanc", "Anne"}, {"Leblanc", "Paul", "LEBLANC", "c3"}),
             ResponsableDeTest(3, {"Leblanc", "Zo\xE9", "LEBLANC", ""}), // no password: cannot log in
             ResponsableDeTest(4, {"Morel", "Lucie", "LEBLANC", "z9"})});
    const uint32_t r1 = NumeroDe(FichierResponsable, 1), r2 = NumeroDe(FichierResponsable, 2),
                   r3 = NumeroDe(FichierResponsable, 3), r4 = NumeroDe(FichierResponsable, 4);
    ASSERT_TRUE(TableResponsable::AllerA(r1));
    auto compte = [](uint32_t responsable, uint32_t parent) {
        return TexteCompte({.Utilisateur = responsable, .NumeroResponsable = parent});
    };

    TypeEnregistrementRequeteHttp r;
    r.Genre = GenreRequeteParent;
    r.SousGenre = RequeteMotDePasseParent;
    r.T14 = "LEBLANC";
    r.T10 = compte(r2, 2);
    r.T11 = "nouv\xE9" "auSecr";
    RefusTraitement refus;
    TraitementsRequetes().Appliquer(r, refus);
    EXPECT_TRUE(refus.empty());
    EXPECT_EQ(TableResponsable::Numero(), r1) << "the parents table's position is kept";
    const struct {
        uint32_t Responsable, Parent;
        const char *MotDePasse; // empty: cannot log in
    } attendus[] = {
        {r2, 2, "NOUV\xC9" "AUSECR"}, {r4, 1, "z9"}, {r2, 1, ""}, {r3, 1, ""}, {r1, 1, "a1"}, {r1, 2, "b2"},
    };
    for (const auto &a : attendus) {
        std::string login, motDePasse;
        IdentifiantsConnexionResponsable(a.Responsable, a.Parent, login, motDePasse);
        EXPECT_EQ(motDePasse, a.MotDePasse) << a.Responsable << "/" << a.Parent;
    }

    r.SousGenre = RequeteCoordonneesParent;
    r.T14 = "DUPONT.JEAN";
    r.T10 = compte(r1, 2);
    r.T15 = std::string(60, 'm') + "@example.org";
    r.T16 = "06 12 34 56 78 90 12 34";
    r.F1 = 1;
    r.F2 = 0;
    TraitementsRequetes().Appliquer(r, refus);
    EXPECT_TRUE(refus.empty());
    ASSERT_TRUE(TableResponsable::AllerA(r1));
    const ParentResponsable &jean = TableResponsable::Courant().Parents[1];
    EXPECT_EQ(LireChaineCourte(jean.Email, 50), std::string(50, 'm'));
    EXPECT_EQ(LireChaineCourte(jean.TelephonePortable, 20), "06 12 34 56 78 90 12");
    EXPECT_EQ(jean.Drapeaux2[1], 1) << "e-mail recipient";
    EXPECT_EQ(jean.Drapeaux2[0], 0) << "SMS allowed";
    EXPECT_EQ(LireChaineCourte(TableResponsable::Courant().Parents[0].Email, 50), "") << "the other parent of the record";

    // Refused, nothing changed: no account, an account of nobody, an
    // account whose parent does not log in with that login (or at all).
    const struct {
        const char *Login;
        std::string Compte;
    } refuses[] = {
        {"DUPONT.JEAN", ""}, {"DUPONT.JEAN", "t2"}, {"DUPONT.JEAN", compte(999, 1)}, {"DUPONT.JEAN", compte(r1, 3)},
        {"DUPONT", compte(r1, 2)}, {"dupont.jean", compte(r1, 2)}, {"LEBLANC", compte(r3, 1)},
    };
    r.T15 = "autre@example.org";
    for (const auto &c : refuses) {
        r.T14 = c.Login;
        r.T10 = c.Compte;
        RefusTraitement refusCompte;
        TraitementsRequetes().Appliquer(r, refusCompte);
        EXPECT_EQ(refusCompte, RefusTraitement{"parent introuvable"}) << c.Login << " " << c.Compte;
    }
    ASSERT_TRUE(TableResponsable::AllerA(r1));
    EXPECT_EQ(LireChaineCourte(TableResponsable::Courant().Parents[1].Email, 50), std::string(50, 'm'));
}

// A parent's questionnaire answers on the demo base (no link: the commands
// apply to the tables at once), for a pupil who has not answered yet.
TEST(TraitementsParent, QuestionnaireAnswersOfEveryKind)
{
    aide_sessions::BaseDemoSessions base;
    using Informations = TableInternetInformationsDiverses;
    using Reponses = TableInternetReponseQuestionnaire;
    auto information = [](std::string_view titre) {
        uint32_t numero = 0;
        Informations::Parcourir([&] {
            if (LireChaineCourte(Informations::Courant().Titre, sizeof Informations::Courant().Titre - 1) == titre)
                numero = Informations::Numero();
            return numero != 0;
        });
        return numero;
    };
    constexpr uint32_t Eleve = 2;
    // The answer of the pupil to the item, current; false when there is none.
    auto reponse = [](uint32_t info) {
        uint32_t trouvee = 0;
        Reponses::ParcourirCle(
            DescripteurInternetReponseQuestionnaire::IndexInformationEleve, 2,
            [&](EnregistrementInternetReponseQuestionnaire &r) {
                r.Information = info;
                r.Eleve = Eleve;
            },
            [&] {
                trouvee = Reponses::Numero();
                return true;
            });
        return trouvee != 0 && Reponses::AllerA(trouvee);
    };
    const uint32_t rentree = information("Bonne rentr\xE9" "e !"), cantine = information("Restauration scolaire"),
                   ateliers = information("Ateliers du midi");
    ASSERT_NE(rentree * cantine * ateliers, 0u);
    const TDateTime aujourdhui = std::floor(HorlogeCourante().Maintenant());

    TypeEnregistrementRequeteHttp r;
    r.Genre = GenreRequeteParent;
    r.SousGenre = RequeteReponseQuestionnaire;
    r.N3 = Eleve;
    RefusTraitement refus;
    // The applier itself: whether the pupil may answer is the news page's
    // test, which the program's handler runs first.
    auto appliquer = [&](uint32_t info, std::string texte) {
        r.N8 = info;
        r.T13 = std::move(texte);
        AppliquerReponseQuestionnaire(r, refus);
    };

    // An acknowledgement, once.
    const uint32_t avant = Reponses::Nombre();
    appliquer(rentree, "");
    appliquer(rentree, "");
    EXPECT_EQ(Reponses::Nombre(), avant + 1);
    ASSERT_TRUE(reponse(rentree));
    EXPECT_EQ(Reponses::Courant().DateReponse, aujourdhui);
    EXPECT_EQ(Reponses::Courant().ReponseSurInternet, 1);

    // A free text, then another one in its place.
    appliquer(cantine, "Tr\xE8s bien");
    appliquer(cantine, std::string(300, 'b'));
    ASSERT_TRUE(reponse(cantine));
    EXPECT_EQ(LireTexte(Reponses::Courant().ReponseTextuelle), std::string(300, 'b'));
    // Kept as typed. A text the page showed without the separator its post
    // cannot carry ("^%", stored by the main server's own screens), posted
    // back as shown, stays as stored; changed, it is written.
    for (const auto &[postee, stockee] : {std::pair<std::string, std::string>{"a^%b\xA7|c@\xA3" "d^*%e", "a^%b\xA7|c@\xA3" "d^*%e"},
                                          {"ab\xA7|c@\xA3" "d^*%e", "a^%b\xA7|c@\xA3" "d^*%e"},
                                          {"ab\xA7|c@\xA3" "d^*%f", "ab\xA7|c@\xA3" "d^*%f"}}) {
        appliquer(cantine, postee);
        ASSERT_TRUE(reponse(cantine));
        EXPECT_EQ(LireTexte(Reponses::Courant().ReponseTextuelle), stockee) << postee;
        EXPECT_EQ(Reponses::Courant().ReponseSurInternet, 1);
    }

    // Choices: an empty set changes nothing and says so; 6 is answers 2 and 3.
    appliquer(ateliers, "");
    EXPECT_FALSE(reponse(ateliers));
    EXPECT_EQ(refus, RefusTraitement{"aucun choix lisible"});
    refus.clear();
    appliquer(ateliers, "6");
    ASSERT_TRUE(reponse(ateliers));
    EXPECT_TRUE(ReponseChoisie(Reponses::Courant().ReponseEnumeree, 2));
    EXPECT_TRUE(ReponseChoisie(Reponses::Courant().ReponseEnumeree, 3));
    appliquer(ateliers, "1");
    ASSERT_TRUE(reponse(ateliers));
    EXPECT_TRUE(ReponseChoisie(Reponses::Courant().ReponseEnumeree, 1));
    EXPECT_FALSE(ReponseChoisie(Reponses::Courant().ReponseEnumeree, 2));
    EXPECT_TRUE(refus.empty()) << (refus.empty() ? std::string() : refus.front());

    // An item that is not there.
    appliquer(999999, "oui");
    EXPECT_EQ(refus, RefusTraitement{"information introuvable"});
}

// A parent's visits on the demo base: today is marked for the parent of the
// account, once, and each visit counts one access to its page kind; the
// visits the ring joined in one record count at once, on their own day.
TEST(TraitementsParent, VisitsMarkTheParentOfTheAccountAndCountThePage)
{
    aide_sessions::BaseDemoSessions base;
    std::string login;
    uint32_t responsable = 0, parent = 0;
    TableResponsable::Parcourir([&] {
        for (uint32_t p = 1; p <= ParentsParResponsable && responsable == 0; ++p) {
            std::string l, motDePasse;
            if (IdentifiantsConnexionResponsable(TableResponsable::Numero(), p, l, motDePasse) && !l.empty() &&
                !motDePasse.empty()) {
                login = l;
                responsable = TableResponsable::Numero();
                parent = p;
            }
        }
        return responsable != 0;
    });
    ASSERT_NE(responsable, 0u);
    const TDateTime aujourdhui = std::floor(HorlogeCourante().Maintenant());
    auto acces = [&](uint8_t page, TDateTime jour = 0) -> uint32_t {
        const bool trouve = TableStatsPageInternet::ChercherPar(TableStatsPageInternet::IndexPageUtilisateurDate,
                                                                [&](EnregistrementStatsPageInternet &e) {
                                                                    e.Page = page;
                                                                    e.Utilisateur = UtilisateurInternetParent;
                                                                    e.Date = jour != 0 ? jour : aujourdhui;
                                                                });
        return trouve ? TableStatsPageInternet::Courant().NombreDAcces : 0;
    };
    ASSERT_FALSE(ConnexionUtilisateurMarquee(UtilisateurInternetParent, responsable, parent, aujourdhui));
    const uint32_t releves = acces(PageReleve), bulletins = acces(PageBulletin);
    const uint32_t utilisateurs = TableStatsUtilisateurInternet::Nombre();
    const uint32_t position = responsable == 1 ? 2 : 1;
    ASSERT_TRUE(TableResponsable::AllerA(position));

    TypeEnregistrementRequeteHttp r;
    r.Genre = GenreRequeteParent;
    r.SousGenre = RequeteVisiteParent;
    r.T14 = login;
    r.T10 = TexteCompte({.Utilisateur = responsable, .NumeroResponsable = parent});
    r.TypePage = PageReleve;
    RefusTraitement refus;
    // Twice the grade statement, once the report card: the day is marked
    // once, each visit counted.
    for (uint8_t page : {PageReleve, PageReleve, PageBulletin}) {
        r.TypePage = page;
        TraitementsRequetes().Appliquer(r, refus);
    }
    EXPECT_TRUE(refus.empty()) << (refus.empty() ? std::string() : refus.front());
    EXPECT_EQ(TableResponsable::Numero(), position) << "the parents table's position is kept";
    EXPECT_TRUE(ConnexionUtilisateurMarquee(UtilisateurInternetParent, responsable, parent, aujourdhui));
    EXPECT_EQ(TableStatsUtilisateurInternet::Nombre(), utilisateurs + 1);
    EXPECT_EQ(acces(PageReleve), releves + 2);
    EXPECT_EQ(acces(PageBulletin), bulletins + 1);

    // Visits the ring joined (N1 of them), made late yesterday and applied
    // today: counted on their own day, at once.
    const TDateTime hier = aujourdhui - 1;
    ASSERT_FALSE(ConnexionUtilisateurMarquee(UtilisateurInternetParent, responsable, parent, hier));
    const uint32_t relevesHier = acces(PageReleve, hier);
    r.TypePage = PageReleve;
    r.N1 = 4;
    r.D = hier + 0.99;
    TraitementsRequetes().Appliquer(r, refus);
    EXPECT_TRUE(refus.empty()) << (refus.empty() ? std::string() : refus.front());
    EXPECT_EQ(acces(PageReleve, hier), relevesHier + 4);
    EXPECT_EQ(acces(PageReleve), releves + 2) << "nothing counted today";
    EXPECT_TRUE(ConnexionUtilisateurMarquee(UtilisateurInternetParent, responsable, parent, hier));
    r.N1 = 0;
    r.D = 0;

    // Refused, with nothing counted: a login nobody logs in with, a page
    // that is not one of the parents' space, an entry without its account.
    const struct {
        const char *Login;
        uint8_t Page;
        const char *Motif;
    } refuses[] = {
        {"INCONNU", PageReleve, "parent introuvable"},
        {"", PageReleve, "parent introuvable"},
        {nullptr, PageVarlixReleve, "page 15 hors de l'espace des parents"},
        {nullptr, PageInconnue, "page 26 hors de l'espace des parents"},
    };
    for (const auto &c : refuses) {
        r.T14 = c.Login != nullptr ? c.Login : login;
        r.TypePage = c.Page;
        RefusTraitement motifs;
        TraitementsRequetes().Appliquer(r, motifs);
        EXPECT_EQ(motifs, RefusTraitement{c.Motif}) << r.T14 << " " << int(c.Page);
    }
    r.T14 = login;
    r.T10.clear();
    r.TypePage = PageReleve;
    RefusTraitement sansCompte;
    TraitementsRequetes().Appliquer(r, sansCompte);
    EXPECT_EQ(sansCompte, RefusTraitement{"parent introuvable"});
    EXPECT_EQ(acces(PageReleve), releves + 2);
    EXPECT_EQ(acces(PageVarlixReleve), 0u);
    EXPECT_EQ(TableStatsUtilisateurInternet::Nombre(), utilisateurs + 1);
}

// Orientation wishes on the demo base (no link: the commands apply to the
// tables at once), for a pupil whose family gave two provisional wishes.
TEST(TraitementsParent, OrientationWishesOfEveryRank)
{
    aide_sessions::BaseDemoSessions base;
    using Voeux = TableOrientationEleve;
    using Commentaires = TableCommentaireOrientation;
    constexpr uint8_t Provisoire = 1, Definitif = 2;
    uint32_t eleve = 0;
    Voeux::Parcourir([&] {
        if (Voeux::Courant().Etape == Provisoire && Voeux::Courant().Rang == 2 && Voeux::Courant().Orientation != 0)
            eleve = Voeux::Courant().Eleve;
        return eleve != 0;
    });
    ASSERT_NE(eleve, 0u);
    // A speciality with its orientation, an orientation of none of them, an option.
    ASSERT_TRUE(TableSpecialite::AllerA(1));
    const uint32_t specialite = 1, orientation = TableSpecialite::Courant().Orientation;
    uint32_t autreOrientation = 0, option = 0;
    TableOrientation::Parcourir([&] {
        if (TableOrientation::Numero() != orientation)
            autreOrientation = TableOrientation::Numero();
        return autreOrientation != 0;
    });
    TableOption::Parcourir([&] {
        option = TableOption::Numero();
        return true;
    });
    ASSERT_NE(orientation * autreOrientation * option, 0u);
    // The rank 1 wish had an opinion: a new wish takes it back.
    ASSERT_TRUE(ChercherOrientationEleve(eleve, 1, Provisoire));
    EnregistrementOrientationEleve avecAvis = Voeux::Courant();
    avecAvis.Avis = AvisReserve;
    ASSERT_TRUE(ModifierOrientationEleve(avecAvis));
    ASSERT_TRUE(Voeux::AllerA(1));
    const uint32_t nombreVoeux = Voeux::Nombre(), nombreCommentaires = Commentaires::Nombre();

    struct Voeu {
        uint32_t Orientation, Specialite, Option;
        std::string Commentaire; // "-": no wish stored
    };
    auto voeu = [&](uint8_t etape, uint32_t rang) -> Voeu {
        Voeux::GardePosition garde;
        if (!ChercherOrientationEleve(eleve, rang, etape))
            return {0, 0, 0, "-"};
        const EnregistrementOrientationEleve v = Voeux::Courant();
        EXPECT_EQ(v.Avis, AvisAucun);
        std::string texte;
        if (v.Commentaire != 0) {
            Commentaires::GardePosition gardeCommentaires;
            EXPECT_TRUE(Commentaires::AllerA(v.Commentaire));
            texte = CommentaireOrientationTexte();
            EXPECT_EQ(Commentaires::Courant().Eleve, eleve);
        }
        return {v.Orientation, v.Specialite, v.Option, texte};
    };
    TypeEnregistrementRequeteHttp r;
    r.Genre = GenreRequeteParent;
    r.SousGenre = RequeteSaisieOrientations;
    r.N3 = IdentifiantEleveParNumero(eleve);
    RefusTraitement refus;
    auto appliquer = [&](const char *etape, BlocNombres4 a, BlocNombres4 b, BlocNombres4 c,
                         TypeTableau4Strings textes) {
        r.T2 = etape;
        r.B1 = a;
        r.B2 = b;
        r.B3 = c;
        r.Textes = std::move(textes);
        refus.clear();
        TraitementsRequetes().Appliquer(r, refus);
    };

    // Rank 1 changed and given a comment, rank 2 emptied, rank 3 left empty,
    // rank 4 a comment alone (cut to 255 characters).
    appliquer("CO_DemandeFamilleT2", {orientation, 0, 0, 0}, {specialite, 0, 0, 0}, {option, 0, 0, 0},
              {"Tr\xE8s motiv\xE9", "", "", std::string(300, 'c')});
    EXPECT_TRUE(refus.empty()) << (refus.empty() ? std::string() : refus.front());
    EXPECT_EQ(Voeux::Numero(), 1u) << "the orientation entries' position is kept";
    struct Attendu {
        uint32_t Rang;
        Voeu Valeur;
    };
    auto verifier = [&](uint8_t etape, std::initializer_list<Attendu> attendus) {
        for (const Attendu &a : attendus) {
            const Voeu v = voeu(etape, a.Rang);
            EXPECT_EQ(v.Orientation, a.Valeur.Orientation) << int(etape) << "/" << a.Rang;
            EXPECT_EQ(v.Specialite, a.Valeur.Specialite) << int(etape) << "/" << a.Rang;
            EXPECT_EQ(v.Option, a.Valeur.Option) << int(etape) << "/" << a.Rang;
            EXPECT_EQ(v.Commentaire, a.Valeur.Commentaire) << int(etape) << "/" << a.Rang;
        }
    };
    verifier(Provisoire, {{1, {orientation, specialite, option, "Tr\xE8s motiv\xE9"}},
                          {2, {0, 0, 0, "-"}},
                          {3, {0, 0, 0, "-"}},
                          {4, {0, 0, 0, std::string(255, 'c')}}});
    EXPECT_EQ(Voeux::Nombre(), nombreVoeux);
    EXPECT_EQ(Commentaires::Nombre(), nombreCommentaires + 2);

    // Comments changed, dropped and deleted with their wish; a speciality
    // of another orientation and a record that is not there refuse their
    // rank and leave it as it was.
    appliquer("CO_DemandeFamilleT2", {orientation, autreOrientation, 999999, 0}, {0, specialite, 0, 0},
              {0, 0, 0, 0}, {"Tr\xE8s motiv\xE9" "e", "Deuxi\xE8me", "", ""});
    EXPECT_EQ(refus, (RefusTraitement{"rang 2 : sp\xE9" "cialit\xE9 1 hors de l'orientation " +
                                          std::to_string(autreOrientation),
                                      "rang 3 : orientation 999999 introuvable"}));
    verifier(Provisoire, {{1, {orientation, 0, 0, "Tr\xE8s motiv\xE9" "e"}},
                          {2, {0, 0, 0, "-"}},
                          {3, {0, 0, 0, "-"}},
                          {4, {0, 0, 0, "-"}}});
    EXPECT_EQ(Voeux::Nombre(), nombreVoeux - 1);
    EXPECT_EQ(Commentaires::Nombre(), nombreCommentaires + 1);
    appliquer("CO_DemandeFamilleT2", {orientation, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {"", "", "", ""});
    EXPECT_TRUE(refus.empty());
    verifier(Provisoire, {{1, {orientation, 0, 0, ""}}});
    EXPECT_EQ(Commentaires::Nombre(), nombreCommentaires);

    // Any other step text is the definitive step; the provisional wishes stay.
    appliquer("autre", {autreOrientation, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, option, 0}, {"", "", "", "Apprentissage"});
    EXPECT_TRUE(refus.empty());
    verifier(Definitif, {{1, {autreOrientation, 0, 0, ""}},
                         {2, {0, 0, 0, "-"}},
                         {3, {0, 0, option, ""}},
                         {4, {0, 0, 0, "Apprentissage"}}});
    verifier(Provisoire, {{1, {orientation, 0, 0, ""}}});

    // A pupil that is not there: nothing changes.
    for (uint32_t identifiant : {0u, 999999u}) {
        r.N3 = identifiant;
        appliquer("autre", {orientation, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {"", "", "", ""});
        EXPECT_EQ(refus, RefusTraitement{"\xE9l\xE8ve introuvable"}) << identifiant;
    }
    EXPECT_EQ(Voeux::Nombre(), nombreVoeux + 2);

    // Through the main server. Records it creates that have not reached
    // the replica are never taken for others: the new wish is refused, the
    // wish is written without the new comment.
    r.N3 = IdentifiantEleveParNumero(eleve);
    {
        aide_tables::LiaisonFactice liaison;
        aide_tables::GardeLiaison garde(&liaison);
        liaison.Serveur = [](CodeCommande code) {
            aide_tables::Repondre(code == CM_CREER_ORIENTATIONELEVE || code == CM_CREER_COMMENTAIREORIENTATION
                                      ? std::string("\x01\x0F\x27\x00\x00", 5)
                                      : std::string("\x01", 1));
        };
        appliquer("CO_DemandeFamilleT2", {orientation, autreOrientation, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
                  {"Nouveau", "", "", ""});
        EXPECT_EQ(refus, (RefusTraitement{"rang 1 : commentaire refus\xE9",
                                          "rang 2 : cr\xE9" "ation du voeu refus\xE9" "e"}));
        std::vector<CodeCommande> codes;
        for (const auto &envoi : liaison.Envoyees)
            codes.push_back(envoi.Code);
        EXPECT_EQ(codes, (std::vector<CodeCommande>{CM_CREER_COMMENTAIREORIENTATION, CM_MODIFIER_ORIENTATIONELEVE,
                                                    CM_CREER_ORIENTATIONELEVE}));

        // Every command refused: one line each, the replica unchanged.
        liaison.Envoyees.clear();
        liaison.Serveur = [](CodeCommande) { aide_tables::Repondre(std::string(1, '\0')); };
        appliquer("CO_DemandeFamilleT2", {autreOrientation, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
                  {"", "", "", ""});
        EXPECT_EQ(refus, RefusTraitement{"rang 1 : modification du voeu refus\xE9" "e"});
        verifier(Provisoire, {{1, {orientation, 0, 0, ""}}, {2, {0, 0, 0, "-"}}});
    }
}

} // namespace
