// The request ring: results near capacity, entries ahead of the queue,
// lookups across the wrap of the indices, and wait estimates.
#include "http/entries/BufferRequetesVarento.h"

#include "foundation/Horloge.h"
#include "testing/JournalRetenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Fills the ring with n grade entries numbered 1..n.
void Remplir(TBufferRequetesVarento &file, uint32_t n)
{
    for (uint32_t i = 1; i <= n; ++i)
        ASSERT_EQ(file.AjouterSaisieNotes(i, 0, "", "", "", "", "", ""), RequeteAjoutee) << i;
}

// Takes and finishes n entries.
void Appliquer(TBufferRequetesVarento &file, uint32_t n)
{
    TypeEnregistrementRequeteHttp r;
    for (uint32_t i = 0; i < n; ++i) {
        ASSERT_TRUE(file.PrendreRequete(r));
        file.TerminerRequete();
    }
}

TEST(FileRequetes, ResultsNearCapacity)
{
    struct Cas {
        uint32_t enAttente;
        bool fermee;
        bool devant; // ahead of the queue
        uint8_t attendu;
    };
    const Cas cas[] = {
        {0, false, false, RequeteAjoutee},
        {500, false, false, RequeteAjoutee},
        {501, false, false, FileSaturee},
        {501, false, true, FileSaturee},
        {500, true, false, FileEnFermeture},
        {501, true, false, FileSaturee},
        {0, true, true, FileEnFermeture},
    };
    for (const Cas &c : cas) {
        TBufferRequetesVarento file;
        Remplir(file, c.enAttente);
        if (c.fermee)
            file.Fermer();
        const uint8_t r = c.devant ? file.AjouterMotDePasseProfesseur(7, "secret")
                                   : file.AjouterReponseQuestionnaire(7, 3, "oui");
        EXPECT_EQ(r, c.attendu) << c.enAttente << " waiting, closing " << c.fermee << ", ahead " << c.devant;
        EXPECT_EQ(file.NombreRequetes(), c.enAttente + (r == RequeteAjoutee ? 1 : 0));
    }
}

TEST(FileRequetes, StateTexts)
{
    EXPECT_EQ(TexteEtatFileRequetes(0), "Validation en cours !");
    EXPECT_EQ(TexteEtatFileRequetes(1), TexteEtatFileRequetes(2));
    EXPECT_EQ(TexteEtatFileRequetes(1), "Le serveur est satur\xE9 ! Veuillez r\xE9it\xE9rer votre demande plus tard");
    EXPECT_EQ(TexteEtatFileRequetes(3),
              "Le serveur est en cours de fermeture ! Veuillez r\xE9it\xE9rer votre demande plus tard");
    // An entry the server could not keep: told in words its author can act
    // on (the cause is the server's; his work is kept by his window).
    const std::string nonConservee = TexteEtatFileRequetes(4);
    EXPECT_EQ(nonConservee.find("Erreur interne"), std::string::npos) << nonConservee;
    for (const char *partie : {"n'a pas pu enregistrer votre saisie", "disque", "gard\xE9" "e dans cette fen\xEAtre",
                               "r\xE9" "essayez"})
        EXPECT_NE(nonConservee.find(partie), std::string::npos) << partie << " in " << nonConservee;
}

TEST(FileRequetes, AheadOfTheQueue)
{
    // Nothing being applied: first place; being applied: second place;
    // behind the entries that went ahead before it.
    for (bool enCours : {false, true}) {
        TBufferRequetesVarento file;
        Remplir(file, 3);
        TypeEnregistrementRequeteHttp r;
        if (enCours) {
            ASSERT_TRUE(file.PrendreRequete(r));
        }
        ASSERT_EQ(file.AjouterCoordonneesParent("DUPONT", "x", "a@b.fr", "0600", 1, 0), RequeteAjoutee);
        ASSERT_EQ(file.AjouterMotDePasseProfesseur(12, "neuf"), RequeteAjoutee);
        uint32_t position = 0, second = 0;
        bool traitement = true;
        ASSERT_TRUE(file.EtatCoordonneesParent("DUPONT", "x", position, second, traitement));
        EXPECT_EQ(position, enCours ? 2u : 1u);
        EXPECT_EQ(second, 1u);
        EXPECT_FALSE(traitement);
        ASSERT_TRUE(file.EtatMotDePasseProfesseur(12, position, second, traitement));
        EXPECT_EQ(position, enCours ? 3u : 2u) << "a later entry ahead of the queue goes behind an earlier one";
        EXPECT_FALSE(file.EtatCoordonneesParent("DUPONT", "y", position, second, traitement));
        // The order of the others is kept.
        std::vector<uint32_t> ordre;
        for (const TypeEnregistrementRequeteHttp &e : file.Requetes())
            ordre.push_back(e.SousGenre == RequeteSaisieNotes ? e.N4 : 100 + e.SousGenre);
        if (enCours)
            EXPECT_EQ(ordre, (std::vector<uint32_t>{1, 110, 106, 2, 3}));
        else
            EXPECT_EQ(ordre, (std::vector<uint32_t>{110, 106, 1, 2, 3}));
        if (!enCours) {
            ASSERT_TRUE(file.PrendreRequete(r));
        }
        if (enCours) {
            file.TerminerRequete();
            ASSERT_TRUE(file.PrendreRequete(r));
        }
        EXPECT_EQ(r.SousGenre, RequeteCoordonneesParent);
        EXPECT_EQ(r.T15, "a@b.fr");
    }
}

// A person's changes of one record that go ahead of the queue (his contact
// details from two windows, a teacher's password twice) are applied in the
// order they were queued, the newer last, whatever is being applied, and
// so are they when read back from the disk at a start (oldest first): the
// newer value is never overwritten by the older one.
TEST(FileRequetes, ChangesAheadOfTheQueueKeepTheirOrder)
{
    enum class EnCours { Rien, UneSaisie, UnChangementDuMemeCompte, UneSaisieRemise };
    for (EnCours enCours : {EnCours::Rien, EnCours::UneSaisie, EnCours::UnChangementDuMemeCompte,
                            EnCours::UneSaisieRemise}) {
        SCOPED_TRACE(static_cast<int>(enCours));
        for (bool relues : {false, true}) {
            SCOPED_TRACE(relues ? "read back at a start" : "queued by the pages");
            TBufferRequetesVarento file;
            TypeEnregistrementRequeteHttp r;
            if (enCours == EnCours::UnChangementDuMemeCompte) {
                ASSERT_EQ(file.AjouterCoordonneesParent("DUPONT", "1/1", "avant@b.fr", "", 1, 0), RequeteAjoutee);
            }
            Remplir(file, 2);
            if (enCours != EnCours::Rien) {
                ASSERT_TRUE(file.PrendreRequete(r));
            }
            if (enCours == EnCours::UneSaisieRemise)
                file.RemettreRequete(r); // the link fell while it was applied
            // Window A, then window B, then the password twice.
            const std::vector<std::string> courriels = {"a@b.fr", "b@b.fr"};
            const std::vector<std::string> motsDePasse = {"PREMIER", "SECOND"};
            for (size_t i = 0; i < courriels.size(); ++i) {
                if (relues) {
                    TypeEnregistrementRequeteHttp c;
                    c.Genre = GenreRequeteParent;
                    c.SousGenre = RequeteCoordonneesParent;
                    c.T14 = "DUPONT";
                    c.T10 = "1/1";
                    c.T15 = courriels[i];
                    ASSERT_EQ(file.Reprendre(c, 10 + i), RequeteAjoutee);
                    TypeEnregistrementRequeteHttp m;
                    m.Genre = GenreRequeteProfesseur;
                    m.SousGenre = RequeteMotDePasseProfesseur;
                    m.N3 = 12;
                    m.T11 = motsDePasse[i];
                    ASSERT_EQ(file.Reprendre(m, 20 + i), RequeteAjoutee);
                } else {
                    ASSERT_EQ(file.AjouterCoordonneesParent("DUPONT", "1/1", courriels[i], "", 1, 0), RequeteAjoutee);
                    ASSERT_EQ(file.AjouterMotDePasseProfesseur(12, motsDePasse[i]), RequeteAjoutee);
                }
            }
            // What each is applied with, in order: the last one of each
            // record is what stays.
            std::vector<std::string> ordre;
            if (enCours == EnCours::UneSaisie || enCours == EnCours::UnChangementDuMemeCompte)
                file.TerminerRequete();
            while (file.PrendreRequete(r)) {
                ordre.push_back(r.SousGenre == RequeteSaisieNotes ? "notes " + std::to_string(r.N4)
                                                                   : r.T15 + r.T11);
                file.TerminerRequete();
            }
            std::vector<std::string> attendu = {"a@b.fr", "PREMIER", "b@b.fr", "SECOND", "notes 1", "notes 2"};
            if (enCours == EnCours::UneSaisie)
                attendu.erase(attendu.end() - 2); // the first grade entry, applied first
            EXPECT_EQ(ordre, attendu);
        }
    }
}

TEST(FileRequetes, LookupsAcrossTheWrap)
{
    TBufferRequetesVarento file;
    // Move head and tail to 998: the next entries use 998, 999, 1000, 1, 2.
    Remplir(file, 499);
    Appliquer(file, 499);
    Remplir(file, 498);
    Appliquer(file, 498);
    ASSERT_EQ(file.NombreRequetes(), 0u);
    ASSERT_EQ(file.AjouterSaisieNotes(40, 0, "", "", "", "", "", ""), RequeteAjoutee);    // 998
    ASSERT_EQ(file.AjouterReponseQuestionnaire(5, 1, "r"), RequeteAjoutee);             // 999
    ASSERT_EQ(file.AjouterSaisieNotes(41, 0, "", "", "", "", "", ""), RequeteAjoutee);    // 1000
    ASSERT_EQ(file.AjouterSaisieOrientations(8, "CO_DemandeFamilleT2", {}, {}, {}, {}), RequeteAjoutee); // 1
    ASSERT_EQ(file.AjouterSaisieAppreciationBulletin(3, 77, 0, "bien"), RequeteAjoutee);  // 2
    EXPECT_EQ(file.NombreRequetes(), 5u);
    EXPECT_EQ(file.NombreRequetesDepuis(1000), 3u);

    uint32_t position = 0, second = 0;
    bool enCours = false;
    struct Cas {
        bool (TBufferRequetesVarento::*etat)(uint32_t, uint32_t &, uint32_t &, bool &) const;
        uint32_t numero;
        bool trouve;
        uint32_t position;
    };
    const Cas cas[] = {
        {&TBufferRequetesVarento::EtatReponseQuestionnaire, 5, true, 2},
        {&TBufferRequetesVarento::EtatReponseQuestionnaire, 6, false, 0},
        {&TBufferRequetesVarento::EtatSaisieOrientations, 8, true, 4},
        {&TBufferRequetesVarento::EtatSaisieAppreciationBulletin, 77, true, 5},
        {&TBufferRequetesVarento::EtatSaisieAppreciationBulletin, 3, false, 0},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ((file.*c.etat)(c.numero, position, second, enCours), c.trouve) << c.numero;
        if (c.trouve) {
            EXPECT_EQ(position, c.position) << c.numero;
        }
    }

    // The grade entry at index 1000 has 3 entries to the end (itself, 1 and 2).
    uint32_t fin = 0;
    bool enTete = true;
    double attente = -1;
    ASSERT_TRUE(file.EtatSaisieNotes(41, fin, enTete, attente));
    EXPECT_EQ(fin, 3u);
    EXPECT_FALSE(enTete);
    EXPECT_FALSE(file.EtatSaisieNotes(42, fin, enTete, attente));
    EXPECT_EQ(attente, 0);

    // Being applied: found at place 1, flagged.
    TypeEnregistrementRequeteHttp r;
    ASSERT_TRUE(file.PrendreRequete(r));
    EXPECT_EQ(r.N4, 40u);
    ASSERT_TRUE(file.EtatSaisieNotes(40, fin, enTete, attente));
    EXPECT_TRUE(enTete);
    EXPECT_EQ(fin, 5u);
    file.TerminerRequete();
    ASSERT_TRUE(file.PrendreRequete(r));
    EXPECT_TRUE(file.EtatReponseQuestionnaire(5, position, second, enCours));
    EXPECT_EQ(position, 1u);
    EXPECT_TRUE(enCours);
    file.TerminerRequete();
    EXPECT_EQ(file.NombreRequetes(), 3u);
}

// A footer appreciation entry is found by its class, whatever its teacher
// or period, until it is applied.
TEST(FileRequetes, AFooterEntryIsFoundByItsClassUntilApplied)
{
    TBufferRequetesVarento file;
    ASSERT_EQ(file.AjouterSaisieAppreciationBulletin(3, 12, 1, "bien"), RequeteAjoutee);
    ASSERT_EQ(file.AjouterSaisieAppreciationPiedDePage(3, 12, 1, "bien"), RequeteAjoutee);
    uint32_t position = 0, second = 0;
    bool enCours = true;
    ASSERT_TRUE(file.EtatSaisieAppreciationPiedDePage(12, position, second, enCours));
    EXPECT_EQ(position, 2u);
    EXPECT_FALSE(enCours);
    EXPECT_FALSE(file.EtatSaisieAppreciationPiedDePage(3, position, second, enCours)) << "N3 is the teacher";
    TypeEnregistrementRequeteHttp r;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(file.PrendreRequete(r));
        file.TerminerRequete();
    }
    EXPECT_FALSE(file.EtatSaisieAppreciationPiedDePage(12, position, second, enCours));
}

// Both parents of a family share their child: a password entry waits for
// the account that typed it, never for the other parent.
TEST(FileRequetes, AParentsPasswordEntryWaitsForItsLoginOnly)
{
    TBufferRequetesVarento file;
    ASSERT_EQ(file.AjouterMotDePasseParent(4, "MDUPONT", "", "neuf"), RequeteAjoutee);
    uint32_t position = 0, second = 0;
    bool enCours = false;
    EXPECT_TRUE(file.EtatMotDePasseParent("MDUPONT", position, second, enCours));
    EXPECT_EQ(position, 1u);
    EXPECT_FALSE(file.EtatMotDePasseParent("JDUPONT", position, second, enCours)) << "the other parent of pupil 4";
    EXPECT_FALSE(file.EtatMotDePasseParent("", position, second, enCours));
}

TEST(FileRequetes, FinishedSlotsAreWiped)
{
    TBufferRequetesVarento file;
    ASSERT_EQ(file.AjouterMotDePasseParent(4, "DUPONT", "t", "motdepasse"), RequeteAjoutee);
    TypeEnregistrementRequeteHttp r;
    ASSERT_TRUE(file.PrendreRequete(r));
    EXPECT_EQ(r.Etat, RequetePrise);
    EXPECT_EQ(r.T11, "motdepasse");
    file.TerminerRequete();
    EXPECT_TRUE(file.Requetes().empty());
    EXPECT_FALSE(file.PrendreRequete(r));
    EXPECT_TRUE(r.T11.empty()) << "an empty ring gives an empty record";
    file.TerminerRequete(); // nothing to finish
    EXPECT_EQ(file.NombreRequetes(), 0u);
}

TEST(FileRequetes, WaitEstimates)
{
    HorlogeManuelle horloge(0, 1000);
    GardeHorloge garde(&horloge);
    TBufferRequetesVarento file;
    // Three entries applied in 2 s, 3 s and 4 s.
    for (int64_t duree : {2000, 3000, 4000}) {
        ASSERT_EQ(file.AjouterSaisieNotes(1, 0, "", "", "", "", "", ""), RequeteAjoutee);
        TypeEnregistrementRequeteHttp r;
        ASSERT_TRUE(file.PrendreRequete(r));
        horloge.Avancer(duree);
        file.TerminerRequete();
    }
    const double seconde = 1.0 / 86400;
    uint32_t fin = 0;
    bool enTete = false;
    double attente = 0;

    // At head: the last duration.
    ASSERT_EQ(file.AjouterSaisieNotes(9, 0, "", "", "", "", "", ""), RequeteAjoutee);
    ASSERT_TRUE(file.EtatSaisieNotes(9, fin, enTete, attente));
    EXPECT_TRUE(enTete);
    EXPECT_NEAR(attente, 4 * seconde, 1e-12);

    // Third of three: count - 1 = 2 durations, the most recent first.
    ASSERT_EQ(file.AjouterSaisieOrientations(1, "", {}, {}, {}, {}), RequeteAjoutee);
    ASSERT_EQ(file.AjouterSaisieNotes(10, 0, "", "", "", "", "", ""), RequeteAjoutee);
    ASSERT_TRUE(file.EtatSaisieNotes(10, fin, enTete, attente));
    EXPECT_FALSE(enTete);
    EXPECT_EQ(fin, 1u);
    EXPECT_NEAR(attente, 7 * seconde, 1e-12);

    // Five waiting: at most 4 durations, but the slots before the first
    // entry ever applied are empty: the sum stops there.
    ASSERT_EQ(file.AjouterSaisieNotes(11, 0, "", "", "", "", "", ""), RequeteAjoutee);
    ASSERT_EQ(file.AjouterSaisieNotes(12, 0, "", "", "", "", "", ""), RequeteAjoutee);
    ASSERT_TRUE(file.EtatSaisieNotes(12, fin, enTete, attente));
    EXPECT_NEAR(attente, 9 * seconde, 1e-12);
}

TEST(FileRequetes, AnEntryAppliedAcrossMidnightCountsItsRealDuration)
{
    // 23:59:59 on some day; the entry takes 3 s.
    const TDateTime veilleMinuit = 45000.0 + (86399.0 / 86400.0);
    HorlogeManuelle horloge(veilleMinuit, 5000);
    GardeHorloge garde(&horloge);
    TBufferRequetesVarento file;
    ASSERT_EQ(file.AjouterSaisieNotes(1, 0, "", "", "", "", "", ""), RequeteAjoutee);
    TypeEnregistrementRequeteHttp r;
    ASSERT_TRUE(file.PrendreRequete(r));
    horloge.Avancer(3000);
    file.TerminerRequete();
    ASSERT_EQ(file.AjouterSaisieNotes(1, 0, "", "", "", "", "", ""), RequeteAjoutee);
    ASSERT_EQ(file.AjouterSaisieNotes(2, 0, "", "", "", "", "", ""), RequeteAjoutee);
    uint32_t fin = 0;
    bool enTete = false;
    double attente = 0;
    ASSERT_TRUE(file.EtatSaisieNotes(2, fin, enTete, attente));
    EXPECT_NEAR(attente, 3.0 / 86400, 1e-12) << "never negative, and the estimate does not stop at it";
    ASSERT_TRUE(file.EtatSaisieNotes(1, fin, enTete, attente));
    EXPECT_TRUE(enTete);
    EXPECT_GT(attente, 0);
}

TEST(FileRequetes, EveryEntryKeepsItsFields)
{
    TBufferRequetesVarento file;
    ASSERT_EQ(file.AjouterConnexionProfesseur(GenreRequeteProfesseur, 3, 44, 45000.5), RequeteAjoutee);
    ASSERT_EQ(file.AjouterConnexionParent(GenreRequeteParent, "DUPONT", "t2", 4), RequeteAjoutee);
    ASSERT_EQ(file.AjouterSaisieNotes(4, 6, "3", "4", "5", "6", "7", "8"), RequeteAjoutee);
    ASSERT_EQ(file.AjouterSaisieAppreciationReleve(7, 5, 6, "un"), RequeteAjoutee);
    ASSERT_EQ(file.AjouterSaisieAppreciationPiedDePage(3, 5, 6, "neuf"), RequeteAjoutee);
    ASSERT_EQ(file.AjouterIdentifiantProfesseur(3, "LOGIN"), RequeteAjoutee);
    ASSERT_EQ(file.AjouterSaisieOrientations(8, "CO_DemandeFamilleT2", {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12},
                                             {"a", "b", "c", "d"}),
              RequeteAjoutee);
    std::vector<TypeEnregistrementRequeteHttp> r = file.Requetes();
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].SousGenre, RequeteIdentifiantProfesseur) << "ahead of the queue";
    EXPECT_EQ(r[0].T12, "LOGIN");
    EXPECT_EQ(r[1].N1, 3u);
    EXPECT_EQ(r[1].N2, 44u);
    EXPECT_EQ(r[1].D, 45000.5);
    EXPECT_EQ(r[2].T3 + r[2].T4 + r[2].T5 + r[2].T6 + r[2].T7 + r[2].T8, "345678");
    EXPECT_EQ(r[2].N3, 0u);
    EXPECT_EQ(r[3].N7 * 100 + r[3].N5 * 10 + r[3].N6, 756u);
    EXPECT_EQ(r[4].T9, "neuf");
    EXPECT_EQ(r[5].B3[3], 12u);
    EXPECT_EQ(r[5].Textes[3], "d");
    EXPECT_EQ(r[5].T2, "CO_DemandeFamilleT2");
    // The visit waits apart from the entries.
    const std::vector<TypeEnregistrementRequeteHttp> v = file.Visites();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].Genre, GenreRequeteParent);
    EXPECT_EQ(v[0].SousGenre, RequeteVisiteParent);
    EXPECT_EQ(v[0].T14, "DUPONT");
    EXPECT_EQ(v[0].T10, "t2");
    EXPECT_EQ(v[0].TypePage, 4);
    EXPECT_EQ(v[0].N1, 1u) << "one visit";
}

// A parent's visits (one per page of his frames) never take the room of
// the entries nor hold them back: a flood of them leaves the 500 entries
// of the saturation threshold to the entries, whose place and count they
// are not part of; the writer takes them only once no entry waits, each
// account's visits to one kind of page on one day joined in one record
// that counts them. Past their own bound, a visit is left out, and the
// journal says so once when it begins and once when it ends, with how many.
TEST(FileRequetes, VisitsNeverTakeTheRoomOfEntries)
{
    HorlogeManuelle horloge(46000.25, 0);
    GardeHorloge garde(&horloge);
    JournalRetenu journal;
    TBufferRequetesVarento file;
    // One parent opening the same page in 600 tabs, another's 3 pages, then
    // the same page the next day.
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(file.AjouterConnexionParent(GenreRequeteParent, "DUPONT", "1/1", 4), RequeteAjoutee);
    for (uint8_t page : {4, 5, 4})
        ASSERT_EQ(file.AjouterConnexionParent(GenreRequeteParent, "MARTIN", "2/1", page), RequeteAjoutee);
    horloge.Avancer(86400000);
    ASSERT_EQ(file.AjouterConnexionParent(GenreRequeteParent, "DUPONT", "1/1", 4), RequeteAjoutee);
    std::vector<TypeEnregistrementRequeteHttp> visites = file.Visites();
    ASSERT_EQ(visites.size(), 4u);
    std::vector<std::tuple<std::string, int, uint32_t>> vues;
    for (const TypeEnregistrementRequeteHttp &v : visites)
        vues.emplace_back(v.T14, v.TypePage, v.N1);
    EXPECT_EQ(vues, (std::vector<std::tuple<std::string, int, uint32_t>>{
                        {"DUPONT", 4, 600}, {"MARTIN", 4, 2}, {"MARTIN", 5, 1}, {"DUPONT", 4, 1}}));
    EXPECT_EQ(std::floor(visites[0].D), 46000.0);
    EXPECT_EQ(std::floor(visites[3].D), 46001.0);
    EXPECT_EQ(file.NombreVisites(), 604u);
    EXPECT_EQ(file.NombreRequetes(), 0u) << "no entry waits";
    EXPECT_TRUE(file.ContientRequetes()) << "the writer has visits to apply";

    // 500 records of visits: the bound; the next ones left out, told once.
    for (uint32_t i = 0; visites.size() + i < NombreMaxVisitesEnAttente; ++i)
        ASSERT_EQ(file.AjouterConnexionParent(GenreRequeteParent, "P" + std::to_string(i), "9/1", 4), RequeteAjoutee);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(file.AjouterConnexionParent(GenreRequeteParent, "AUTRE" + std::to_string(i), "9/2", 4), FileSaturee);
    EXPECT_EQ(file.AjouterConnexionParent(GenreRequeteParent, "DUPONT", "1/1", 4), RequeteAjoutee)
        << "joined to its record: still counted";
    ASSERT_EQ(journal.Lignes.size(), 1u) << journal.Tout();
    EXPECT_NE(journal.Lignes[0].find("n'est pas compt\xE9" "e dans"), std::string::npos) << journal.Lignes[0];

    // The entries keep their whole room: 501 taken, then saturated by them alone.
    Remplir(file, SeuilSaturationFileRequetes + 1);
    EXPECT_EQ(file.AjouterReponseQuestionnaire(7, 3, "oui"), FileSaturee);
    EXPECT_EQ(file.NombreRequetes(), SeuilSaturationFileRequetes + 1);

    // Applied: every entry first, then the visits, oldest first; one
    // visit taken while an entry comes goes before it, and is not counted
    // among the entries.
    TypeEnregistrementRequeteHttp r;
    for (uint32_t i = 1; i <= SeuilSaturationFileRequetes + 1; ++i) {
        ASSERT_TRUE(file.PrendreRequete(r));
        ASSERT_EQ(r.SousGenre, RequeteSaisieNotes) << i;
        file.TerminerRequete();
    }
    ASSERT_TRUE(file.PrendreRequete(r));
    EXPECT_EQ(r.SousGenre, RequeteVisiteParent);
    EXPECT_EQ(r.T14, "DUPONT");
    EXPECT_EQ(r.N1, 600u);
    EXPECT_EQ(file.NombreRequetes(), 0u);
    ASSERT_EQ(file.AjouterSaisieNotes(77, 0, "", "", "", "", "", ""), RequeteAjoutee);
    EXPECT_EQ(file.NombreRequetes(), 1u);
    file.TerminerRequete();
    ASSERT_TRUE(file.PrendreRequete(r));
    EXPECT_EQ(r.N4, 77u) << "the entry before the other visits";
    file.TerminerRequete();
    ASSERT_TRUE(file.PrendreRequete(r));
    EXPECT_EQ(r.T14, "MARTIN");
    file.TerminerRequete();

    // Room again: the next visit is counted, and the journal says how many were not.
    EXPECT_EQ(file.AjouterConnexionParent(GenreRequeteParent, "AUTRE9", "9/2", 4), RequeteAjoutee);
    ASSERT_EQ(journal.Lignes.size(), 2u) << journal.Tout();
    EXPECT_NE(journal.Lignes[1].find("3 visite(s) n'ont pas \xE9t\xE9 compt\xE9" "es"), std::string::npos)
        << journal.Lignes[1];
    EXPECT_EQ(file.AjouterConnexionParent(GenreRequeteParent, "AUTRE10", "9/2", 4), RequeteAjoutee);
    EXPECT_EQ(journal.Lignes.size(), 2u) << "told once";
}

TEST(FileRequetes, NewEntriesAreToldOutsideTheLock)
{
    TBufferRequetesVarento file;
    int annonces = 0;
    file.SurNouvelleRequete = [&] {
        ++annonces;
        EXPECT_EQ(file.NombreRequetes(), static_cast<uint32_t>(annonces)); // would deadlock under the lock
    };
    Remplir(file, 2);
    file.Fermer();
    EXPECT_EQ(file.AjouterSaisieNotes(1, 0, "", "", "", "", "", ""), FileEnFermeture);
    EXPECT_EQ(annonces, 2);
}

// A statement appreciation is found by its pupil while it waits, and no
// more once applied.
TEST(FileRequetes, AStatementAppreciationIsFoundByItsPupil)
{
    TBufferRequetesVarento file;
    ASSERT_EQ(file.AjouterSaisieAppreciationBulletin(3, 12, 1, "bien"), RequeteAjoutee);
    ASSERT_EQ(file.AjouterSaisieAppreciationReleve(12, 4, 1, "assez bien", 9), RequeteAjoutee);
    uint32_t position = 0, second = 0;
    bool enCours = true;
    ASSERT_TRUE(file.EtatSaisieAppreciationReleve(12, position, second, enCours));
    EXPECT_EQ(position, 2u);
    EXPECT_FALSE(enCours);
    EXPECT_FALSE(file.EtatSaisieAppreciationReleve(4, position, second, enCours)) << "the class is no pupil";
    TypeEnregistrementRequeteHttp r;
    ASSERT_TRUE(file.PrendreRequete(r));
    file.TerminerRequete();
    ASSERT_TRUE(file.PrendreRequete(r));
    EXPECT_EQ(r.N3, 9u) << "the teacher who typed it";
    file.TerminerRequete();
    EXPECT_FALSE(file.EtatSaisieAppreciationReleve(12, position, second, enCours));
}

// Waiting entries rewritten in place: each one changed is written again on
// disk under its own number, as it now stands; the entry being applied and
// those left as they were are not. Those that could not be written are
// told together, once a rewrite is done.
TEST(FileRequetes, RewrittenWaitingEntriesAreKeptAgainAsTheyNowStand)
{
    TBufferRequetesVarento file;
    uint64_t suivant = 0;
    file.Conserver = [&suivant](const TypeEnregistrementRequeteHttp &) { return ++suivant; };
    std::vector<std::pair<uint64_t, std::string>> reecrites;
    std::set<uint64_t> enEchec;
    file.Remplacer = [&](uint64_t numero, const TypeEnregistrementRequeteHttp &r) {
        reecrites.emplace_back(numero, r.T3);
        return !enEchec.contains(numero);
    };
    std::vector<std::vector<uint64_t>> dites;
    file.NonReecrites = [&](const std::vector<uint64_t> &numeros) {
        EXPECT_EQ(file.Requetes().size(), 4u) << "told outside the lock";
        dites.push_back(numeros);
    };
    Remplir(file, 4);
    TypeEnregistrementRequeteHttp prise;
    ASSERT_TRUE(file.PrendreRequete(prise));
    std::vector<uint32_t> donnees;
    file.ReecrireRequetesEnAttente([&donnees](TypeEnregistrementRequeteHttp &r) {
        donnees.push_back(r.N4);
        if (r.N4 % 2 != 0)
            return false;
        r.T3 = "vu " + std::to_string(r.N4);
        return true;
    });
    EXPECT_EQ(donnees, (std::vector<uint32_t>{2, 3, 4})) << "the entry being applied is not given";
    EXPECT_EQ(reecrites, (std::vector<std::pair<uint64_t, std::string>>{{2, "vu 2"}, {4, "vu 4"}}));
    EXPECT_TRUE(dites.empty());
    const std::vector<TypeEnregistrementRequeteHttp> restees = file.Requetes();
    ASSERT_EQ(restees.size(), 4u);
    EXPECT_EQ(restees[1].T3, "vu 2");
    EXPECT_EQ(restees[2].T3, "");

    // A disk that takes none of them: one call names them all; the entry
    // put back first in line likewise, alone.
    enEchec = {1, 2, 3, 4};
    file.ReecrireRequetesEnAttente([](TypeEnregistrementRequeteHttp &r) { return r.N4 != 3; });
    file.RemettreRequete(prise);
    EXPECT_EQ(dites, (std::vector<std::vector<uint64_t>>{{2, 4}, {1}}));
}

} // namespace
