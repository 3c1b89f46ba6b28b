// The appreciation entries from end to end: the demo school held by the
// simulated main server and by the replica, the program's site answering
// posted requests of identified teachers, its writer applying the entries
// through the main server, whose orders come back to the replica. A
// teacher writes, changes and clears the appreciations of her class and
// group services; what she may not change is refused before anything is
// queued; 1,200 appreciations go as three commands and land whole; a
// principal teacher writes her class council's texts, refused without
// right 31 or for another class; a second validation while the first is
// applied is queued and lands too.
#include "foundation/Aleatoire.h"
#include "foundation/Commandes.h"
#include "foundation/Fichiers.h"
#include "foundation/Journal.h"
#include "foundation/Octets.h"
#include "http/entries/RefusSaisies.h"
#include "pages/AideTestsAppreciations.h"
#include "pages/AideTestsSiteParLeServeur.h"
#include "pages/FicheAppreciationsService.h"
#include "pages/KelHttpComposeVarlixAppreciations.h"
#include "tables/KelAppreciation.h"
#include "tables/KelEleve.h"
#include "testing/JournalRetenu.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <map>
#include <tuple>

namespace {

using namespace aide_appreciations;
using aide_site::AttenteMs;

class SaisieAppreciationsParLeServeur : public aide_site::SiteParLeServeur {
protected:
    uint32_t martin = 0, c3A = 0, c3B = 0, c6A = 0, c6B = 0, francais3A = 0, maths3A = 0, groupeService = 0;

    void Reperer() override
    {
        martin = Professeur("Martin");
        c3A = Classe("3A"), c3B = Classe("3B"), c6A = Classe("6A"), c6B = Classe("6B");
        francais3A = ServiceDeClasse(martin, c3A);
        maths3A = Service([this](const EnregistrementService &s) {
            return s.Classe == c3A && s.Groupe == 0 && s.Professeur != martin && s.ServiceMatiere == ServiceDeMatiere;
        });
        groupeService = ServiceDeGroupe([this](const EnregistrementService &s) { return s.Professeur == martin; });
        for (uint32_t n : {martin, c3A, c3B, c6A, c6B, francais3A, maths3A, groupeService})
            ASSERT_NE(n, 0u) << "the demo school changed";
    }
    // The main server's copy: the text of an appreciation by the record
    // numbers of the replica, "(none)" without one.
    std::string SurLeServeur(uint32_t service, uint32_t eleve, int32_t genre, uint32_t classe, uint32_t periode) const
    {
        const uint32_t e = IdentifiantDeReference(FichierEleve, eleve), c = IdentifiantDeReference(FichierClasse, classe),
                       sv = service != 0 ? IdentifiantDeReference(FichierService, service) : 0,
                       p = IdentifiantDeReference(FichierPeriode, periode);
        for (const auto &[position, disque] : base_.Enregistrements(NumerosRegistre[FichierAppreciation - 1])) {
            auto u32 = [&octets = disque](size_t o) { return LireU32LE(octets.data() + o); };
            if (u32(8) == e && u32(12) == c && u32(16) == sv && u32(20) == p && static_cast<int32_t>(u32(24)) == genre)
                return disque.substr(29, static_cast<uint8_t>(disque[28]));
        }
        return "(none)";
    }
    // The text in the replica and on the main server, when both agree.
    std::string Texte(uint32_t service, uint32_t eleve, int32_t genre, uint32_t classe, uint32_t periode = Trimestre1)
    {
        const std::string ici = Stockee(service, eleve, genre, classe, periode);
        EXPECT_EQ(ici, SurLeServeur(service, eleve, genre, classe, periode)) << "the replica and the main server differ";
        return ici;
    }
    std::vector<uint32_t> Lignes(uint32_t service, uint8_t mode, uint32_t classeOuGroupe, std::vector<uint32_t> *classes)
    {
        std::vector<uint32_t> eleves;
        for (const TLigneAppreciationsService &l : LignesFiche(martin, service, mode, classeOuGroupe)) {
            eleves.push_back(l.Eleve);
            if (classes != nullptr)
                classes->push_back(l.Classe);
        }
        return eleves;
    }
};

TEST_F(SaisieAppreciationsParLeServeur, ATeacherWritesChangesAndClearsTheAppreciationsOfHerServices)
{
    const aide_sessions::SessionOuverte s = Connecter("SMARTIN", "sophie2025");
    uint64_t appliquees = site->Ecriture.RequetesAppliquees();
    const std::vector<uint32_t> eleves = Lignes(francais3A, ModePageClasse, c3A, nullptr);
    ASSERT_GE(eleves.size(), 2u);
    const uint32_t a = eleves[0], b = eleves[1];
    const char *classe = "varlixsaisieappreciationclasse";
    const std::string selection = Selection(c3A, francais3A, Trimestre1);

    // Written, then changed and cleared.
    Montrer(s, classe, selection);
    ASSERT_TRUE(EnFile(Poster(s, classe, 1,
                              SaisieBulletin(Trimestre1, francais3A,
                                             {{a, francais3A, c3A, 1, "Bon trimestre"}, {b, francais3A, c3A, 2, "Des efforts"}}))));
    Attendre(++appliquees);
    EXPECT_EQ(Texte(francais3A, a, 1, c3A), "Bon trimestre");
    EXPECT_EQ(Texte(francais3A, b, 2, c3A), "Des efforts");
    Montrer(s, classe, selection);
    ASSERT_TRUE(EnFile(Poster(s, classe, 1,
                              SaisieBulletin(Trimestre1, francais3A,
                                             {{a, francais3A, c3A, 1, "Excellent trimestre"}, {b, francais3A, c3A, 2, ""}}))));
    Attendre(++appliquees);
    EXPECT_EQ(Texte(francais3A, a, 1, c3A), "Excellent trimestre");
    EXPECT_EQ(Texte(francais3A, b, 2, c3A), "(none)");
    // The same text again sends nothing.
    const int avant = commandes[CM_CM_CREERMODIFIER_TABLEAUAPPRECIATIONS];
    Montrer(s, classe, selection);
    ASSERT_TRUE(EnFile(Poster(s, classe, 1,
                              SaisieBulletin(Trimestre1, francais3A, {{a, francais3A, c3A, 1, "Excellent trimestre"}}))));
    Attendre(++appliquees);
    EXPECT_EQ(commandes[CM_CM_CREERMODIFIER_TABLEAUAPPRECIATIONS], avant);

    // Her group, by its class parts: each text filed under its pupil's class.
    std::vector<uint32_t> classes;
    TableService::AllerA(groupeService);
    const uint32_t numeroGroupe = TableService::Courant().Groupe;
    const std::vector<uint32_t> elevesGroupe = Lignes(groupeService, ModePageGroupe, numeroGroupe, &classes);
    ASSERT_FALSE(elevesGroupe.empty());
    std::vector<Appreciation> textes;
    for (size_t i = 0; i < elevesGroupe.size(); ++i) {
        const uint32_t partie = Service([&](const EnregistrementService &e) {
            return e.Groupe == numeroGroupe && e.Classe == classes[i];
        });
        textes.push_back({elevesGroupe[i], partie, classes[i], 3, "Langue " + std::to_string(i)});
    }
    Montrer(s, "varlixsaisieappreciationgroupe", Selection(numeroGroupe, groupeService, Trimestre1));
    ASSERT_TRUE(EnFile(Poster(s, "varlixsaisieappreciationgroupe", 1, SaisieBulletin(Trimestre1, groupeService, textes))));
    Attendre(++appliquees);
    for (const Appreciation &t : textes)
        EXPECT_EQ(Texte(t.Service, t.Eleve, 3, t.Classe), t.Texte);
    EXPECT_TRUE(refus.empty()) << refus.front();

    // Refused before anything is queued: a colleague's service, a closed
    // period, class 0, a column the layout does not use.
    const uint32_t bulletin = BulletinRelationPeriodeClasseDeClasse(c3A, Trimestre1);
    const std::string colonneC = Texte(francais3A, a, 3, c3A);
    const struct {
        const char *Quoi;
        std::string Donnees;
        std::function<void(bool)> Preparer;
    } refusees[] = {
        {"a colleague's service", SaisieBulletin(Trimestre1, maths3A, {{a, maths3A, c3A, 1, "Non"}}), nullptr},
        {"a closed period", SaisieBulletin(Trimestre1, francais3A, {{a, francais3A, c3A, 1, "Non"}}),
         [this](bool avant) { Cloturer(Trimestre1, c3A, avant); }},
        {"class 0", SaisieBulletin(Trimestre1, francais3A, {{a, francais3A, 0, 1, "Non"}}), nullptr},
        {"an unused column", SaisieBulletin(Trimestre1, francais3A, {{a, francais3A, c3A, 3, "Non"}}),
         [bulletin](bool avant) { UtiliserColonne(bulletin, 2, !avant); }},
    };
    for (const auto &r : refusees) {
        SCOPED_TRACE(r.Quoi);
        if (r.Preparer)
            r.Preparer(true);
        EXPECT_TRUE(Refusee(Poster(s, classe, 1, r.Donnees)));
        if (r.Preparer)
            r.Preparer(false);
        EXPECT_EQ(site->FileRequetes.NombreRequetes(), 0u);
    }
    EXPECT_EQ(Texte(francais3A, a, 1, c3A), "Excellent trimestre");
    EXPECT_EQ(Texte(francais3A, a, 3, c3A), colonneC);
    // Filed under the group service itself, a text no sheet shows: refused.
    EXPECT_TRUE(Refusee(Poster(s, "varlixsaisieappreciationgroupe", 1,
                               SaisieBulletin(Trimestre1, groupeService,
                                              {{elevesGroupe[0], groupeService, classes[0], 3, "Nulle part"}}))));
    EXPECT_EQ(site->FileRequetes.NombreRequetes(), 0u);
    EXPECT_EQ(Texte(groupeService, elevesGroupe[0], 3, classes[0]), "(none)");
}

// A principal teacher with right 31: the council's texts of the class she
// leads; refused without the right and for another class; records refused
// when applied are journalled, and no empty batch is sent.
TEST_F(SaisieAppreciationsParLeServeur, APrincipalTeacherWritesTheCouncilsAppreciationOfHerClass)
{
    const aide_sessions::SessionOuverte s = Connecter("SMARTIN", "sophie2025");
    uint64_t appliquees = site->Ecriture.RequetesAppliquees();
    const std::vector<uint32_t> eleves = ElevesDe(c6A, Trimestre1);
    ASSERT_GE(eleves.size(), 2u);
    const char *pied = "varlixsaisieappreciationpiedpage";
    const std::string conseil = SelectionPied(c6A, 1, 0, Trimestre1);
    Montrer(s, pied, conseil);
    ASSERT_TRUE(EnFile(Poster(s, pied, 1, SaisiePied(c6A, Trimestre1, {{eleves[0], 1, "Assidu"}, {eleves[1], 3, "Bon ensemble"}}))));
    Attendre(++appliquees);
    EXPECT_EQ(Texte(0, eleves[0], 1, c6A), "Assidu");
    EXPECT_EQ(Texte(0, eleves[1], 3, c6A), "Bon ensemble");
    Montrer(s, pied, conseil);
    ASSERT_TRUE(EnFile(Poster(s, pied, 1, SaisiePied(c6A, Trimestre1, {{eleves[0], 1, ""}}))));
    Attendre(++appliquees);
    EXPECT_EQ(Texte(0, eleves[0], 1, c6A), "(none)");
    EXPECT_TRUE(refus.empty()) << refus.front();

    // The period closed after the entry was queued: each record is one
    // journal line, and nothing goes to the main server, not even an
    // empty batch.
    Montrer(s, pied, conseil);
    site->DefinirLiaisonEtablie(false);
    ASSERT_TRUE(EnFile(Poster(s, pied, 1, SaisiePied(c6A, Trimestre1, {{eleves[0], 1, "Tard"}, {eleves[1], 1, "Tard"}}))));
    Cloturer(Trimestre1, c6A, true);
    const int envois = commandes[CM_CM_CREERMODIFIER_TABLEAUAPPRECIATIONS];
    site->DefinirLiaisonEtablie(true);
    Attendre(++appliquees);
    Cloturer(Trimestre1, c6A, false);
    EXPECT_EQ(commandes[CM_CM_CREERMODIFIER_TABLEAUAPPRECIATIONS], envois);
    ASSERT_EQ(refus.size(), 2u);
    for (const std::string &r : refus)
        EXPECT_NE(r.find("ferm"), std::string::npos) << r;
    EXPECT_EQ(Texte(0, eleves[0], 1, c6A), "(none)");
    refus.clear();

    const std::vector<uint32_t> autres = ElevesDe(c6B, Trimestre1);
    ASSERT_FALSE(autres.empty());
    const std::string autre = Texte(0, autres[0], 1, c6B);
    EXPECT_TRUE(Refusee(Poster(s, pied, 1, SaisiePied(c6B, Trimestre1, {{autres[0], 1, "Non"}}))));
    const uint32_t profil = ProfilDe(martin);
    DonnerProfil(martin, ProfilSans("Sans 31", {{false, 31}}));
    EXPECT_TRUE(Refusee(Poster(s, pied, 1, SaisiePied(c6A, Trimestre1, {{eleves[1], 3, "Non"}}))));
    DonnerProfil(martin, profil);
    EXPECT_EQ(site->FileRequetes.NombreRequetes(), 0u);
    EXPECT_EQ(Texte(0, autres[0], 1, c6B), autre);
    EXPECT_EQ(Texte(0, eleves[1], 3, c6A), "Bon ensemble");
}

// Two sessions of the teacher on one service sheet and one footer sheet,
// the main server answering late: while the first session's entries are
// applied, the second validates other rows. Its entries are answered "Validation en
// cours !", kept on disk and queued, and every row lands.
TEST_F(SaisieAppreciationsParLeServeur, ASecondValidationWhileTheFirstIsAppliedIsQueuedAndLands)
{
    constexpr int ReponsesLentesMs = 300;
    const aide_site::GenerateurAleatoire generateur;
    const aide_sessions::SessionOuverte premiere = Connecter("SMARTIN", "sophie2025");
    const aide_sessions::SessionOuverte seconde = Connecter("SMARTIN", "sophie2025");
    const std::vector<uint32_t> eleves = Lignes(francais3A, ModePageClasse, c3A, nullptr);
    const std::vector<uint32_t> eleves6A = ElevesDe(c6A, Trimestre1);
    ASSERT_GE(eleves.size(), 2u);
    ASSERT_GE(eleves6A.size(), 2u);
    const char *classe = "varlixsaisieappreciationclasse", *pied = "varlixsaisieappreciationpiedpage";
    for (const aide_sessions::SessionOuverte *s : {&premiere, &seconde}) {
        Montrer(*s, classe, Selection(c3A, francais3A, Trimestre1));
        Montrer(*s, pied, SelectionPied(c6A, 1, 0, Trimestre1));
    }
    serveur_.DefinirDelaiReponses(ReponsesLentesMs);
    const uint64_t appliquees = site->Ecriture.RequetesAppliquees();
    ASSERT_TRUE(EnFile(Poster(premiere, classe, 1, SaisieBulletin(Trimestre1, francais3A, {{eleves[0], francais3A, c3A, 1, "Ligne i"}}))));
    ASSERT_TRUE(EnFile(Poster(premiere, pied, 1, SaisiePied(c6A, Trimestre1, {{eleves6A[0], 1, "Ligne x"}}))));
    // The second session validates while the first entry waits for the main
    // server's answer (its request runs the event loop meanwhile).
    std::vector<std::string> pages;
    size_t surDisque = 0;
    QTimer sonde;
    QObject::connect(&sonde, &QTimer::timeout, [&] {
        if (!pages.empty() || !site->Ecriture.TraitementEnCours())
            return;
        pages.push_back(Poster(seconde, classe, 1, SaisieBulletin(Trimestre1, francais3A, {{eleves[1], francais3A, c3A, 1, "Ligne j"}})));
        pages.push_back(Poster(seconde, pied, 1, SaisiePied(c6A, Trimestre1, {{eleves6A[1], 1, "Ligne y"}})));
        surDisque = site->SaisiesConservees.Nombre();
    });
    sonde.start(5);
    Attendre(appliquees + 4);
    sonde.stop();
    serveur_.DefinirDelaiReponses(0);
    ASSERT_EQ(pages.size(), 2u) << "the second session validated while an entry was applied";
    for (const std::string &page : pages)
        EXPECT_TRUE(EnFile(page));
    EXPECT_GE(surDisque, 3u) << "kept on disk before their pages answered";
    EXPECT_TRUE(refus.empty()) << refus.front();
    EXPECT_EQ(Texte(francais3A, eleves[0], 1, c3A), "Ligne i");
    EXPECT_EQ(Texte(francais3A, eleves[1], 1, c3A), "Ligne j");
    EXPECT_EQ(Texte(0, eleves6A[0], 1, c6A), "Ligne x");
    EXPECT_EQ(Texte(0, eleves6A[1], 1, c6A), "Ligne y");
    EXPECT_EQ(site->SaisiesConservees.Nombre(), 0u);
}

// A class of 400 pupils more: 1,200 appreciations of one entry go to the
// main server as three commands of at most 500, and every one lands.
class SaisieAppreciationsGrandeClasse : public SaisieAppreciationsParLeServeur {
protected:
    static constexpr uint32_t ElevesAjoutes = 400;
    std::vector<uint32_t> ajoutes;
    void Completer() override
    {
        for (uint32_t i = 0; i < ElevesAjoutes; ++i) {
            const uint32_t eleve = demo::Ajouter<TableEleve>([&](EnregistrementEleve &e) {
                demo::Texte(e.Nom, "Nombreux");
                demo::Texte(e.Prenoms, "Eleve " + std::to_string(1000 + i));
                e.DateNaissance = EncoderDate(2011, 1, 1);
                e.Classe = c3A;
            });
            ASSERT_NE(eleve, 0u);
            ajoutes.push_back(eleve);
            ASSERT_NE(demo::Ajouter<TableRelationClasseEleve>([&](EnregistrementRelationClasseEleve &r) {
                          r.Classe = c3A;
                          r.Eleve = eleve;
                          r.Debut = DebutAnneeScolaireBase();
                          r.Fin = FinAnneeScolaireBase();
                      }),
                      0u);
        }
    }
};

TEST_F(SaisieAppreciationsGrandeClasse, TwelveHundredAppreciationsGoAsThreeCommandsAndLandWhole)
{
    const aide_sessions::SessionOuverte s = Connecter("SMARTIN", "sophie2025");
    uint64_t appliquees = site->Ecriture.RequetesAppliquees();
    ASSERT_GE(Lignes(francais3A, ModePageClasse, c3A, nullptr).size(), ElevesAjoutes);
    std::vector<Appreciation> textes;
    // In the order of the page: pupil by pupil, the columns of each.
    for (size_t i = 0; i < ElevesAjoutes; ++i)
        for (uint32_t genre = 1; genre <= 3; ++genre)
            textes.push_back({ajoutes[i], francais3A, c3A, genre, "T" + std::to_string(genre) + " E" + std::to_string(i)});
    ASSERT_EQ(textes.size(), 1200u);
    const uint32_t avant = TableAppreciation::Nombre();
    Montrer(s, "varlixsaisieappreciationclasse", Selection(c3A, francais3A, Trimestre1));
    ASSERT_TRUE(EnFile(Poster(s, "varlixsaisieappreciationclasse", 1, SaisieBulletin(Trimestre1, francais3A, textes))));
    Attendre(++appliquees);
    EXPECT_EQ(commandes[CM_CM_CREERMODIFIER_TABLEAUAPPRECIATIONS], 3);
    EXPECT_EQ(TableAppreciation::Nombre(), avant + 1200);
    EXPECT_TRUE(refus.empty()) << refus.front();
    for (const Appreciation &t : {textes.front(), textes[499], textes[500], textes[999], textes[1000], textes.back()})
        EXPECT_EQ(Texte(t.Service, t.Eleve, static_cast<int32_t>(t.Genre), t.Classe), t.Texte);
}

// An appreciation entry of each page, answered "Validation en cours !"
// while the link is down, on disk through a stop: at the next start it is
// taken up again (what its page showed marked so) and lands, as any entry.
TEST_F(SaisieAppreciationsParLeServeur, AnEntryOfEachAppreciationPageKeptThroughAStopLandsAtTheNextStart)
{
    const aide_site::GenerateurAleatoire generateur;
    const std::vector<uint32_t> eleves = Lignes(francais3A, ModePageClasse, c3A, nullptr);
    const std::vector<uint32_t> eleves6A = ElevesDe(c6A, Trimestre1);
    ASSERT_FALSE(eleves.empty());
    ASSERT_GE(eleves6A.size(), 2u);
    const uint32_t releve = eleves6A[1];
    // The general appreciation of a pupil's statement in the replica.
    const auto generale = [](uint32_t eleve, uint32_t classe, uint32_t periode) {
        GardePositionLigne garde(FichierEleve);
        TableAppreciation::GardePosition appreciations;
        return TableEleve::AllerA(eleve) && ChercherAppreciationGeneraleEleveCourant(classe, periode)
                   ? AppreciationTexte(false)
                   : std::string("(none)");
    };
    const struct {
        const char *Quoi, *Page;
        std::string Selection, Donnees, Texte;
        std::function<std::string()> Lu;
    } cas[] = {
        {"report-card appreciations", "varlixsaisieappreciationclasse", Selection(c3A, francais3A, Trimestre1),
         SaisieBulletin(Trimestre1, francais3A, {{eleves[0], francais3A, c3A, 1, "Gard\xE9" "e pendant l'arr\xEAt"}}),
         "Gard\xE9" "e pendant l'arr\xEAt", [&] { return Texte(francais3A, eleves[0], 1, c3A); }},
        {"footer appreciations", "varlixsaisieappreciationpiedpage", SelectionPied(c6A, 1, 0, Trimestre1),
         SaisiePied(c6A, Trimestre1, {{eleves6A[0], 1, "Conseil repris"}}), "Conseil repris",
         [&] { return Texte(0, eleves6A[0], 1, c6A); }},
        {"a statement appreciation", "varlixreleve", Selection(c6A, releve, Trimestre1),
         std::to_string(releve) + "^%" + std::to_string(c6A) + "^%" + std::to_string(Trimestre1) + "^%Relev\xE9 repris^%",
         "Relev\xE9 repris", [&] { return generale(releve, c6A, Trimestre1); }},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Quoi);
        refus.clear();
        const aide_sessions::SessionOuverte s = Connecter("SMARTIN", "sophie2025");
        Montrer(s, c.Page, c.Selection);
        site->DefinirLiaisonEtablie(false);
        ASSERT_TRUE(EnFile(Poster(s, c.Page, 1, c.Donnees)));
        Redemarrer();
        ASSERT_TRUE(aide_reseau::AttendreQue([&] { return site->SaisiesConservees.Nombre() == 0; }, AttenteMs));
        EXPECT_TRUE(refus.empty()) << refus.front();
        EXPECT_EQ(c.Lu(), c.Texte);
    }
}

} // namespace

// Two sessions of the teacher on one appreciation sheet: a text applied
// from the first is never undone by the second's older page, even when
// that page posts every line as it showed it; a text both changed is
// refused, and the second session's next page says so.
TEST_F(SaisieAppreciationsParLeServeur, AnOlderPageNeverUndoesANewerAppreciation)
{
    RefusSaisies().Vider();
    const aide_site::GenerateurAleatoire generateur;
    const aide_sessions::SessionOuverte premiere = Connecter("SMARTIN", "sophie2025");
    const aide_sessions::SessionOuverte seconde = Connecter("SMARTIN", "sophie2025");
    uint64_t appliquees = site->Ecriture.RequetesAppliquees();
    const std::vector<uint32_t> eleves = Lignes(francais3A, ModePageClasse, c3A, nullptr);
    ASSERT_GE(eleves.size(), 2u);
    const uint32_t a = eleves[0], b = eleves[1];
    const char *classe = "varlixsaisieappreciationclasse";
    const std::string selection =
        std::to_string(c3A) + "^%" + std::to_string(francais3A) + "^%^%" + std::to_string(Trimestre1) + "^%0^%";
    auto montre = [](std::string texte) { return texte == "(none)" ? std::string() : texte; };
    const std::string avantA = montre(Texte(francais3A, a, 1, c3A)), avantB = montre(Texte(francais3A, b, 1, c3A));
    ASSERT_FALSE(Refusee(Poster(seconde, classe, 0, selection)));
    ASSERT_FALSE(Refusee(Poster(premiere, classe, 0, selection)));

    ASSERT_TRUE(EnFile(Poster(premiere, classe, 1,
                              SaisieBulletin(Trimestre1, francais3A, {{a, francais3A, c3A, 1, "Texte de la premi\xE8re"}}))));
    Attendre(++appliquees);
    ASSERT_EQ(Texte(francais3A, a, 1, c3A), "Texte de la premi\xE8re");
    // The older page posts both lines, the first as it showed it.
    ASSERT_TRUE(EnFile(Poster(seconde, classe, 1,
                              SaisieBulletin(Trimestre1, francais3A,
                                             {{a, francais3A, c3A, 1, avantA}, {b, francais3A, c3A, 1, "Texte de b"}}))));
    Attendre(++appliquees);
    EXPECT_TRUE(refus.empty()) << refus.front();
    EXPECT_EQ(Texte(francais3A, a, 1, c3A), "Texte de la premi\xE8re") << "the newer text stays";
    EXPECT_EQ(Texte(francais3A, b, 1, c3A), "Texte de b");
    EXPECT_NE(avantB, "Texte de b");

    // Both change the first line: the second is refused and told.
    ASSERT_TRUE(EnFile(Poster(seconde, classe, 1,
                              SaisieBulletin(Trimestre1, francais3A, {{a, francais3A, c3A, 1, "Texte de la seconde"}}))));
    Attendre(++appliquees);
    ASSERT_EQ(refus.size(), 1u);
    EXPECT_NE(refus[0].find("par ailleurs"), std::string::npos) << refus[0];
    EXPECT_EQ(Texte(francais3A, a, 1, c3A), "Texte de la premi\xE8re");
    const std::string suivante = Poster(seconde, classe, 0, selection);
    EXPECT_NE(suivante.find("role=\"alert\""), std::string::npos) << suivante;
    EXPECT_NE(suivante.find("La saisie des appr"), std::string::npos);
    EXPECT_NE(suivante.find("par ailleurs"), std::string::npos);
    EXPECT_EQ(Poster(seconde, classe, 0, selection).find("role=\"alert\""), std::string::npos) << "told once";
    EXPECT_EQ(Poster(premiere, classe, 0, selection).find("role=\"alert\""), std::string::npos);
}

// Another window of the teacher (or a colleague) changed a text since her
// page was shown: her own text is refused, and given back to her whole in
// the notice of her next page (line breaks, quotes, guillemets, markup shown
// as text, a text as long as a post may hold not cut), so that she can put
// the two together; by class, on the footer and on a statement.
TEST_F(SaisieAppreciationsParLeServeur, ATextRefusedAsChangedElsewhereIsGivenBackWholeToItsAuthor)
{
    const aide_site::GenerateurAleatoire generateur;
    const std::vector<uint32_t> eleves = Lignes(francais3A, ModePageClasse, c3A, nullptr);
    const std::vector<uint32_t> eleves6A = ElevesDe(c6A, Trimestre1);
    ASSERT_FALSE(eleves.empty());
    ASSERT_GE(eleves6A.size(), 2u);
    const uint32_t a = eleves[0], pied = eleves6A[0], releve = eleves6A[1];
    const struct {
        const char *Quoi, *Page;
        std::string Selection;
        std::function<std::string(const std::string &)> Saisie;
    } pages[] = {
        {"by class", "varlixsaisieappreciationclasse", Selection(c3A, francais3A, Trimestre1),
         [&](const std::string &t) { return SaisieBulletin(Trimestre1, francais3A, {{a, francais3A, c3A, 1, t}}); }},
        {"footer", "varlixsaisieappreciationpiedpage", SelectionPied(c6A, 1, 0, Trimestre1),
         [&](const std::string &t) { return SaisiePied(c6A, Trimestre1, {{pied, 1, t}}); }},
        {"statement", "varlixreleve", Selection(c6A, releve, Trimestre1),
         [&](const std::string &t) {
             return std::to_string(releve) + "^%" + std::to_string(c6A) + "^%" + std::to_string(Trimestre1) + "^%" + t +
                    "^%";
         }},
    };
    const std::string longue = "D\xE9" "but" + std::string(LongueurTexteAppreciationEnregistre - 9, '.') + "fin.";
    ASSERT_EQ(longue.size(), LongueurTexteAppreciationEnregistre);
    const std::string textes[] = {
        "Trimestre \xAB s\xE9rieux \xBB,\r\nmais l'oral \"reste\" \xE0 travailler.",
        "</p><script>alert(1)</script><img src=x onerror=alert(2)>\r\n&amp; fin",
        longue,
    };
    int tour = 0;
    for (const auto &p : pages)
        for (const std::string &texte : textes) {
            SCOPED_TRACE(std::string(p.Quoi) + ": " + texte.substr(0, 20));
            refus.clear();
            uint64_t appliquees = site->Ecriture.RequetesAppliquees();
            const aide_sessions::SessionOuverte premiere = Connecter("SMARTIN", "sophie2025");
            const aide_sessions::SessionOuverte seconde = Connecter("SMARTIN", "sophie2025");
            Montrer(seconde, p.Page, p.Selection);
            Montrer(premiere, p.Page, p.Selection);
            const std::string autre = "Texte de l'autre fen\xEAtre " + std::to_string(++tour);
            ASSERT_TRUE(EnFile(Poster(premiere, p.Page, 1, p.Saisie(autre))));
            Attendre(++appliquees);
            ASSERT_TRUE(EnFile(Poster(seconde, p.Page, 1, p.Saisie(texte))));
            Attendre(++appliquees);
            ASSERT_EQ(refus.size(), 1u);
            EXPECT_NE(refus[0].find("par ailleurs"), std::string::npos) << refus[0];
            EXPECT_NE(refus[0].find("votre texte \xAB " + texte + " \xBB n'a pas"), std::string::npos) << refus[0];
            // Her next page: the notice holds the text as text, whole.
            const std::string suivante = Poster(seconde, p.Page, 0, p.Selection);
            const std::size_t avis = suivante.find("role=\"alert\"");
            ASSERT_NE(avis, std::string::npos) << suivante;
            const std::string notice = suivante.substr(avis, suivante.find("</button>", avis) - avis);
            EXPECT_NE(notice.find(TexteHtml(texte).Texte()), std::string::npos) << notice;
            EXPECT_EQ(notice.find("<script>alert"), std::string::npos) << notice;
            EXPECT_EQ(notice.find("<img"), std::string::npos) << notice;
        }
}

// What a page showed stays with its session whatever other sessions show:
// after thousands of sheets shown to other sessions (a busy evening), an
// older page of the teacher still writes only what it changed, and a text
// a colleague changed meanwhile is refused and told, never overwritten. A
// page its own session no longer keeps (beyond its bound) is refused as a
// page changed, never compared with the replica in its place.
TEST_F(SaisieAppreciationsParLeServeur, AFloodOfOtherSessionsPagesLeavesALivePagesEntryChecked)
{
    RefusSaisies().Vider();
    const aide_site::GenerateurAleatoire generateur;
    const aide_sessions::SessionOuverte premiere = Connecter("SMARTIN", "sophie2025");
    const aide_sessions::SessionOuverte seconde = Connecter("SMARTIN", "sophie2025");
    uint64_t appliquees = site->Ecriture.RequetesAppliquees();
    const std::vector<uint32_t> eleves = Lignes(francais3A, ModePageClasse, c3A, nullptr);
    ASSERT_GE(eleves.size(), 2u);
    const uint32_t a = eleves[0], b = eleves[1];
    const char *classe = "varlixsaisieappreciationclasse";
    const std::string selection = Selection(c3A, francais3A, Trimestre1);
    Montrer(seconde, classe, selection);
    Montrer(premiere, classe, selection);
    ASSERT_TRUE(EnFile(Poster(premiere, classe, 1, SaisieBulletin(Trimestre1, francais3A, {{a, francais3A, c3A, 1, "R\xE9" "cent"}}))));
    Attendre(++appliquees);
    // Other sessions' pages: far more sheets than the program ever kept in all.
    for (uint32_t autre = 1; autre <= 5000; ++autre)
        if (autre != premiere.Numero && autre != seconde.Numero)
            MemoireValeursAffichees().Retenir(autre, "appreciations:c:" + std::to_string(autre % 50) + ":1",
                                              {{"a1.1.1", "x"}});

    ASSERT_TRUE(EnFile(Poster(seconde, classe, 1,
                              SaisieBulletin(Trimestre1, francais3A,
                                             {{a, francais3A, c3A, 1, "Ancien"}, {b, francais3A, c3A, 1, "Texte de b"}}))));
    Attendre(++appliquees);
    ASSERT_EQ(refus.size(), 1u);
    EXPECT_NE(refus[0].find("par ailleurs"), std::string::npos) << refus[0];
    EXPECT_EQ(Texte(francais3A, a, 1, c3A), "R\xE9" "cent") << "never overwritten";
    EXPECT_EQ(Texte(francais3A, b, 1, c3A), "Texte de b");

    // Its own pages beyond its bound: the sheet shown longest ago is forgotten.
    Montrer(seconde, classe, selection);
    for (size_t i = 0; i < NombreMaxFeuillesParSession; ++i)
        MemoireValeursAffichees().Retenir(seconde.Numero, "autre:" + std::to_string(i), {});
    const std::string page =
        Poster(seconde, classe, 1, SaisieBulletin(Trimestre1, francais3A, {{b, francais3A, c3A, 1, "Encore"}}));
    EXPECT_NE(page.find("La page a chang&eacute;"), std::string::npos) << page;
    EXPECT_EQ(site->FileRequetes.NombreRequetes(), 0u);
    EXPECT_EQ(Texte(francais3A, b, 1, c3A), "Texte de b");
}

// A text holding a control character or a separator of the post is
// refused whole, with its reason: never stored cut, the records after it
// dropped without a word, nor what followed a record separator stored as
// another record; a text too long for an appreciation is refused with the
// bound, in words the teacher reads.
TEST_F(SaisieAppreciationsParLeServeur, ATextThatWouldBeCutIsRefusedWhole)
{
    const aide_sessions::SessionOuverte s = Connecter("SMARTIN", "sophie2025");
    const std::vector<uint32_t> eleves = Lignes(francais3A, ModePageClasse, c3A, nullptr);
    const std::vector<uint32_t> eleves6A = ElevesDe(c6A, Trimestre1);
    ASSERT_GE(eleves.size(), 2u);
    ASSERT_GE(eleves6A.size(), 2u);
    const uint32_t a = eleves[0], b = eleves[1];
    const std::string nul("Avant\0apr\xE8s", 11);
    // What follows "@£" reads as a record of the sheet.
    const std::string glisse = "Avant@\xA3" + Enregistrements({{a, francais3A, c3A, 1, "Glisse"}});
    const std::string glissePied = "Avant@\xA3" + std::to_string(eleves6A[1]) + "\xA7|1\xA7|Glisse";
    const std::string coupe = "ne peut pas", horsOrdre = "ne suivent pas", longue = "plus que les 255";
    const struct {
        const char *Quoi, *Page;
        std::string Donnees;
        const std::string &Dit;
    } cas[] = {
        {"the separator in a report-card text", "varlixsaisieappreciationclasse",
         SaisieBulletin(Trimestre1, francais3A, {{a, francais3A, c3A, 1, "Avant^%apr\xE8s"}, {b, francais3A, c3A, 1, "Second"}}),
         coupe},
        {"a NUL in a report-card text", "varlixsaisieappreciationclasse",
         SaisieBulletin(Trimestre1, francais3A, {{a, francais3A, c3A, 1, nul}, {b, francais3A, c3A, 1, "Second"}}), coupe},
        {"the separator in a footer text", "varlixsaisieappreciationpiedpage",
         SaisiePied(c6A, Trimestre1, {{eleves6A[0], 1, "Avant^%apr\xE8s"}, {eleves6A[1], 1, "Second"}}), coupe},
        {"a record separator and a record in a report-card text", "varlixsaisieappreciationclasse",
         SaisieBulletin(Trimestre1, francais3A, {{a, francais3A, c3A, 2, glisse}}), horsOrdre},
        {"a record separator and a record in a footer text", "varlixsaisieappreciationpiedpage",
         SaisiePied(c6A, Trimestre1, {{eleves6A[0], 1, glissePied}}), coupe},
        {"a report-card text of 256 characters", "varlixsaisieappreciationclasse",
         SaisieBulletin(Trimestre1, francais3A, {{a, francais3A, c3A, 1, std::string(256, 'x')}}), longue},
        {"a footer text of 256 characters", "varlixsaisieappreciationpiedpage",
         SaisiePied(c6A, Trimestre1, {{eleves6A[0], 1, std::string(256, 'x')}}), longue},
    };
    const std::string texteA = Texte(francais3A, a, 1, c3A), texteB = Texte(francais3A, b, 1, c3A);
    const std::string pied0 = Texte(0, eleves6A[0], 1, c6A), pied1 = Texte(0, eleves6A[1], 1, c6A);
    for (const auto &k : cas) {
        SCOPED_TRACE(k.Quoi);
        const std::string page = Poster(s, k.Page, 1, k.Donnees);
        EXPECT_NE(page.find(k.Dit), std::string::npos) << page;
        EXPECT_EQ(site->FileRequetes.NombreRequetes(), 0u);
        EXPECT_EQ(site->SaisiesConservees.Nombre(), 0u) << "nothing on disk";
    }
    EXPECT_EQ(Texte(francais3A, a, 1, c3A), texteA);
    EXPECT_EQ(Texte(francais3A, b, 1, c3A), texteB);
    EXPECT_EQ(Texte(0, eleves6A[0], 1, c6A), pied0);
    EXPECT_EQ(Texte(0, eleves6A[1], 1, c6A), pied1);
}

// A stop between a refusal and its author's next page: the refusal is on
// disk, read back at the next start and told on his first page. An entry
// whose bytes were damaged on disk while the program was stopped is named
// to the journal (kind, author, time, none of its texts) and its author is
// told on his next page too.
TEST_F(SaisieAppreciationsParLeServeur, ARefusalAndAnUnreadableEntryAreToldAfterAStop)
{
    RefusSaisies().Vider();
    JournalRetenu journal;
    const aide_site::GenerateurAleatoire generateur;
    const aide_sessions::SessionOuverte s = Connecter("SMARTIN", "sophie2025");
    const std::vector<uint32_t> eleves6A = ElevesDe(c6A, Trimestre1);
    ASSERT_FALSE(eleves6A.empty());
    const char *pied = "varlixsaisieappreciationpiedpage";
    const std::string selection = SelectionPied(c6A, 1, 0, Trimestre1);
    const std::string texteAvant = Texte(0, eleves6A[0], 1, c6A);

    // The period closed (as the main server's order would close it) before
    // the entry is applied: refused.
    uint64_t appliquees = site->Ecriture.RequetesAppliquees();
    Montrer(s, pied, selection);
    site->DefinirLiaisonEtablie(false);
    ASSERT_TRUE(EnFile(Poster(s, pied, 1, SaisiePied(c6A, Trimestre1, {{eleves6A[0], 1, "Trop tard"}}))));
    Cloturer(Trimestre1, c6A, true);
    site->DefinirLiaisonEtablie(true);
    Attendre(++appliquees);
    Cloturer(Trimestre1, c6A, false);
    ASSERT_EQ(RefusSaisies().Nombre(), 1u);
    Redemarrer();
    const aide_sessions::SessionOuverte apres = Connecter("SMARTIN", "sophie2025");
    const std::string page = Poster(apres, pied, 0, selection);
    EXPECT_NE(page.find("role=\"alert\""), std::string::npos) << page;
    EXPECT_NE(page.find("La saisie des appr&eacute;ciations de pied de bulletin"), std::string::npos) << page;
    EXPECT_NE(page.find("ferm"), std::string::npos) << page;
    EXPECT_EQ(Poster(apres, pied, 0, selection).find("role=\"alert\""), std::string::npos) << "told once";
    EXPECT_EQ(site->SaisiesConservees.NombreRefus(), 0u) << "told: off the disk";

    // An entry waits on disk through a stop, and its bytes are damaged.
    site->DefinirLiaisonEtablie(false);
    ASSERT_TRUE(EnFile(Poster(apres, pied, 1, SaisiePied(c6A, Trimestre1, {{eleves6A[0], 1, "Jamais lue"}}))));
    Redemarrer([&] {
        const std::string chemin = demo.Repertoire() / NomFichierSaisiesConservees;
        std::string octets;
        ASSERT_TRUE(LireFichier(chemin, octets));
        ASSERT_GT(octets.size(), 60u);
        octets[octets.size() - 20] = static_cast<char>(octets[octets.size() - 20] ^ 0x01);
        ASSERT_TRUE(EcrireFichierSur(chemin, octets, 0600));
        journal.Lignes.clear();
    });
    const std::string lignes = journal.Tout();
    EXPECT_NE(lignes.find("la saisie des appr\xE9" "ciations de pied de bulletin, professeur d'identifiant"),
              std::string::npos)
        << lignes;
    EXPECT_EQ(lignes.find("Jamais lue"), std::string::npos) << "no text of the entry";
    const std::string avis = Poster(Connecter("SMARTIN", "sophie2025"), pied, 0, selection);
    EXPECT_NE(avis.find("n&#39;a pu &ecirc;tre relue"), std::string::npos) << avis;
    EXPECT_EQ(Texte(0, eleves6A[0], 1, c6A), texteAvant) << "nothing of either applied";
}

// More refusals for one teacher than are kept in detail: a period closed
// while her entries waited refuses every one. Her next page accounts for
// each: the newest in full, the oldest counted in one text that gives the
// span of their times; and the journal holds each of those in full.
TEST_F(SaisieAppreciationsParLeServeur, MoreRefusalsThanTheBoundAreEachAccountedForOnTheAuthorsPage)
{
    constexpr size_t EnTrop = 5, Saisies = NombreMaxRefusParAuteur + EnTrop;
    RefusSaisies().Vider();
    JournalRetenu journal;
    const aide_site::GenerateurAleatoire generateur;
    const aide_sessions::SessionOuverte s = Connecter("SMARTIN", "sophie2025");
    const std::vector<uint32_t> eleves6A = ElevesDe(c6A, Trimestre1);
    ASSERT_FALSE(eleves6A.empty());
    const char *pied = "varlixsaisieappreciationpiedpage";
    const std::string selection = SelectionPied(c6A, 1, 0, Trimestre1);
    const std::string texteAvant = Texte(0, eleves6A[0], 1, c6A);

    const uint64_t appliquees = site->Ecriture.RequetesAppliquees();
    Montrer(s, pied, selection);
    site->DefinirLiaisonEtablie(false);
    for (size_t i = 0; i < Saisies; ++i)
        ASSERT_TRUE(EnFile(Poster(s, pied, 1, SaisiePied(c6A, Trimestre1, {{eleves6A[0], 1, "Texte " + std::to_string(i)}}))));
    Cloturer(Trimestre1, c6A, true);
    site->DefinirLiaisonEtablie(true);
    Attendre(appliquees + Saisies);
    Cloturer(Trimestre1, c6A, false);
    ASSERT_EQ(refus.size(), Saisies);
    EXPECT_EQ(site->SaisiesConservees.NombreRefus(), NombreMaxRefusParAuteur) << "the fold and the others, on disk";

    const std::string page = Poster(s, pied, 0, selection);
    size_t detailles = 0;
    for (size_t p = page.find("La saisie des appr&eacute;ciations de pied de bulletin ("); p != std::string::npos;
         p = page.find("La saisie des appr&eacute;ciations de pied de bulletin (", p + 1))
        ++detailles;
    EXPECT_EQ(detailles, NombreMaxRefusParAuteur - 1);
    const std::string compte = std::to_string(EnTrop + 1) + " saisies plus anciennes (le ";
    EXPECT_NE(page.find(compte), std::string::npos) << page;
    EXPECT_EQ(journal.Nombre("ne lui est plus dit qu'avec d'autres"), EnTrop + 1) << journal.Tout();
    EXPECT_EQ(journal.Nombre("La saisie des appr\xE9" "ciations de pied de bulletin ("), EnTrop + 1) << journal.Tout();
    EXPECT_EQ(site->SaisiesConservees.NombreRefus(), 0u) << "told: off the disk";
    EXPECT_EQ(Texte(0, eleves6A[0], 1, c6A), texteAvant);
}
