// The refusals kept for the authors of entries: a teacher's by his record,
// a parent's account change by its login and account, a parent's answer or
// wishes by the account that posted it and the pupil; told once, on the
// next page that can show them, as text; past the bound the oldest are
// counted in one text, each journalled; a refusal that cannot be taken off
// the disk says it may be told again; a notice is taken off only once the
// page that told it was delivered.
#include "http/entries/RefusSaisies.h"

#include "http/entries/AideTestsRefus.h"
#include "testing/JournalRetenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

TypeEnregistrementRequeteHttp Entree(uint8_t genre, uint8_t sousGenre)
{
    TypeEnregistrementRequeteHttp r;
    r.Genre = genre;
    r.SousGenre = sousGenre;
    return r;
}

// The disk as the program's hooks keep it: records by number (what a
// record holds: not what a refusal keeps in memory only); a disk that
// fails every write (Ecrit), a refusal written again (Reecrit), or the
// removal of some numbers (Fixes); and what a stop after each write that
// succeeded would leave on it.
struct DisqueRefus {
    std::map<uint64_t, RefusRetenu> Refus;
    uint64_t Prochain = 0;
    bool Ecrit = true;
    bool Reecrit = true;
    std::set<uint64_t> Fixes;
    std::vector<std::map<uint64_t, RefusRetenu>> Etats;
    void Ecrire(uint64_t numero, const RefusRetenu &r)
    {
        RefusRetenu &enregistrement = Refus[numero] = r;
        enregistrement.AussiSurDisque.clear();
        Etats.push_back(Refus);
    }
    void Brancher(TRefusSaisies &refus)
    {
        refus.Conserver = [this](const RefusRetenu &r) -> uint64_t {
            if (!Ecrit)
                return 0;
            Ecrire(++Prochain, r);
            return Prochain;
        };
        refus.Remplacer = [this](const RefusRetenu &r) {
            if (!Ecrit || !Reecrit || !Refus.contains(r.Numero))
                return false;
            Ecrire(r.Numero, r);
            return true;
        };
        refus.Retirer = [this](uint64_t n) {
            if (!Ecrit || Fixes.contains(n) || Refus.erase(n) != 1)
                return false;
            Etats.push_back(Refus);
            return true;
        };
    }
    // What a new process reads back.
    std::vector<RefusRetenu> Relus() const
    {
        std::vector<RefusRetenu> relus;
        for (const auto &[numero, r] : Refus) {
            relus.push_back(r);
            relus.back().Numero = numero;
        }
        return relus;
    }
};

// The refusals of these times each one accounted for by these records: a
// refusal by its own, or by a fold whose span holds its time. What they
// count beyond them (one told twice after a stop) is allowed.
void ExpectChacunCompte(const std::map<uint64_t, RefusRetenu> &disque, const std::vector<TDateTime> &quand)
{
    for (const TDateTime t : quand) {
        const bool compte = std::any_of(disque.begin(), disque.end(), [t](const auto &d) {
            const RefusRetenu &r = d.second;
            return r.Regroupes == 0 ? r.Quand == t : r.Depuis <= t && t <= r.Quand;
        });
        EXPECT_TRUE(compte) << "the refusal of " << DateHeureVersTexte(t, true) << " is not on the disk";
    }
}

// The i-th of a run of refusals of teacher 12's grade entries, a minute
// apart from 15/12/2025 12:00: its time.
TDateTime RetenirNotes(TRefusSaisies &refus, size_t i)
{
    constexpr TDateTime Debut = 46006.5, Minute = 1.0 / (24 * 60);
    TypeEnregistrementRequeteHttp notes = Entree(GenreRequeteProfesseur, RequeteSaisieNotes);
    notes.N3 = 12;
    const TDateTime quand = Debut + static_cast<double>(i) * Minute;
    refus.Retenir(notes, "refus " + std::to_string(i) + ".", quand);
    return quand;
}

TEST(RefusSaisies, EachAuthorIsToldHisOwnOnceAndUsageRecordsToNoOne)
{
    TRefusSaisies refus;
    const TDateTime quand = 46006.5; // 15/12/2025 12:00
    TypeEnregistrementRequeteHttp notes = Entree(GenreRequeteProfesseur, RequeteSaisieNotes);
    notes.N3 = 12;
    refus.Retenir(notes, "La note de X a \xE9t\xE9 modifi\xE9" "e par ailleurs", quand);
    TypeEnregistrementRequeteHttp motDePasse = Entree(GenreRequeteParent, RequeteMotDePasseParent);
    motDePasse.T14 = "MDUPONT";
    motDePasse.T10 = "compte1";
    motDePasse.T11 = "SECRET";
    refus.Retenir(motDePasse, "parent introuvable", quand);
    TypeEnregistrementRequeteHttp voeux = Entree(GenreRequeteParent, RequeteSaisieOrientations);
    voeux.N3 = 4711;
    refus.Retenir(voeux, "rang 2 refus\xE9", quand);
    TypeEnregistrementRequeteHttp connexion = Entree(GenreRequeteProfesseur, RequeteConnexionProfesseur);
    connexion.N1 = connexion.N3 = 12;
    refus.Retenir(connexion, "professeur introuvable", quand);
    refus.Retenir(Entree(GenreRequeteParent, RequeteVisiteParent), "page inconnue", quand);
    EXPECT_EQ(refus.Nombre(), 3u);

    EXPECT_TRUE(aide_refus::PrendreProfesseur(refus, 13).empty());
    const std::vector<std::string> professeur = aide_refus::PrendreProfesseur(refus, 12);
    ASSERT_EQ(professeur.size(), 1u);
    EXPECT_EQ(professeur[0].rfind("La saisie des notes (15/12/2025", 0), 0u) << professeur[0];
    EXPECT_NE(professeur[0].find("n'a pas \xE9t\xE9 enregistr\xE9" "e : La note de X"), std::string::npos);
    EXPECT_TRUE(aide_refus::PrendreProfesseur(refus, 12).empty()) << "told once";

    // Another account of the same login, or another pupil, is not told.
    EXPECT_TRUE(aide_refus::PrendreParent(refus, "MDUPONT", "compte2", 4712).empty());
    const std::vector<std::string> parent = aide_refus::PrendreParent(refus, "MDUPONT", "compte1", 4711);
    ASSERT_EQ(parent.size(), 2u);
    EXPECT_EQ(parent[0].rfind("Le changement de mot de passe", 0), 0u) << parent[0];
    EXPECT_EQ(parent[0].find("SECRET"), std::string::npos);
    EXPECT_EQ(parent[1].rfind("La saisie des voeux d'orientation", 0), 0u) << parent[1];
    EXPECT_EQ(refus.Nombre(), 0u);
}

// A parent's answer or wishes are told to the account that posted them, on
// its pages of that pupil: the other parent's account of the same pupil is
// not told (its page said nothing of it). One that names no account (kept
// by an earlier version) goes to the pupil's parents, as it did.
TEST(RefusSaisies, AParentsAnswerOrWishesAreToldToTheAccountThatPostedThem)
{
    TRefusSaisies refus;
    const TDateTime quand = 46006.5;
    TypeEnregistrementRequeteHttp voeux = Entree(GenreRequeteParent, RequeteSaisieOrientations);
    voeux.N3 = 4711;
    voeux.T14 = "MDUPONT";
    voeux.T10 = "compte1";
    refus.Retenir(voeux, "rang 2 refus\xE9", quand);
    TypeEnregistrementRequeteHttp ancien = voeux;
    ancien.T14.clear();
    ancien.T10.clear();
    refus.Retenir(ancien, "kept by an earlier version", quand + 1);

    const std::vector<std::string> autreParent = aide_refus::PrendreParent(refus, "JDUPONT", "compte2", 4711);
    ASSERT_EQ(autreParent.size(), 1u) << "only the one that named no account";
    EXPECT_NE(autreParent[0].find("earlier version"), std::string::npos) << autreParent[0];
    EXPECT_TRUE(aide_refus::PrendreParent(refus, "MDUPONT", "compte1", 4712).empty()) << "another child of the account";
    const std::vector<std::string> auteur = aide_refus::PrendreParent(refus, "MDUPONT", "compte1", 4711);
    ASSERT_EQ(auteur.size(), 1u);
    EXPECT_EQ(auteur[0].rfind("La saisie des voeux d'orientation", 0), 0u) << auteur[0];
    EXPECT_NE(auteur[0].find("rang 2"), std::string::npos);
    EXPECT_EQ(DescriptionAuteur(AuteurSaisie(voeux)), "compte d'un parent");
}

// Each refusal goes to the disk before it is kept, and off it once told.
// Past the bound the two oldest become one text that counts them and gives
// the span of their times (on disk too), each journalled in full: every
// refusal is accounted for, before a stop and after it. Read back at
// start, those older than the bound of days are forgotten (and taken off),
// the others told as if no stop came between.
TEST(RefusSaisies, PastTheBoundTheOldestAreCountedInOneTextEachJournalledAndNoneIsLost)
{
    const TDateTime quand = 46006.5; // 15/12/2025 12:00
    constexpr TDateTime Minute = 1.0 / (24 * 60);
    constexpr size_t EnTrop = 5;
    DisqueRefus disque;
    TRefusSaisies refus;
    disque.Brancher(refus);
    TypeEnregistrementRequeteHttp notes = Entree(GenreRequeteProfesseur, RequeteSaisieNotes);
    notes.N3 = 12;
    JournalRetenu journal;
    for (size_t i = 0; i < NombreMaxRefusParAuteur + EnTrop; ++i)
        refus.Retenir(notes, "refus " + std::to_string(i) + ".", quand + static_cast<double>(i) * Minute);
    EXPECT_EQ(refus.Nombre(), NombreMaxRefusParAuteur);
    EXPECT_EQ(disque.Refus.size(), NombreMaxRefusParAuteur) << "the fold and the others, on disk";
    // Each refusal folded is journalled with its kind, author, time and reason.
    ASSERT_EQ(journal.Lignes.size(), EnTrop + 1);
    for (size_t i = 0; i <= EnTrop; ++i) {
        const std::string &l = journal.Lignes[i];
        EXPECT_NE(l.find("(professeur n\xB0 12)"), std::string::npos) << l;
        EXPECT_NE(l.find("La saisie des notes (15/12/2025 12:0" + std::to_string(i) + ":00)"), std::string::npos) << l;
        EXPECT_NE(l.find("refus " + std::to_string(i) + "."), std::string::npos) << l;
    }
    const RefusRetenu &pli = disque.Refus.begin()->second;
    EXPECT_EQ(pli.Regroupes, EnTrop + 1);
    EXPECT_EQ(pli.Depuis, quand);

    // A stop: what is on disk is read back by a new store, and tells every one.
    TRefusSaisies apres;
    disque.Brancher(apres);
    std::vector<RefusRetenu> relus = disque.Relus();
    EXPECT_EQ(apres.Reprendre(relus, quand + 1).Oublies, 0u);
    std::vector<std::string> textes = aide_refus::PrendreProfesseur(apres, 12);
    ASSERT_EQ(textes.size(), NombreMaxRefusParAuteur);
    EXPECT_EQ(textes.front(), "6 saisies plus anciennes (du 15/12/2025 12:00:00 au 15/12/2025 12:05:00) n'ont pas \xE9t\xE9 "
                              "enregistr\xE9" "es non plus : trop de refus \xE0 la fois pour les d\xE9tailler tous ; "
                              "v\xE9rifiez ce qui a \xE9t\xE9 enregistr\xE9 et saisissez de nouveau ce qui manque.");
    for (size_t i = 1; i < textes.size(); ++i)
        EXPECT_NE(textes[i].find("refus " + std::to_string(i + EnTrop) + "."), std::string::npos) << textes[i];
    EXPECT_TRUE(disque.Refus.empty()) << "told: off the disk";

    // Read back more than the bound of days after, by the clock: kept, and
    // told with the recent one; off the disk once told.
    refus.Retenir(notes, "ancien", quand);
    refus.Retenir(notes, "r\xE9" "cent", quand + DureeMaxRefusJours);
    TRefusSaisies troisieme;
    disque.Brancher(troisieme);
    relus = disque.Relus();
    const RepriseRefus reprise = troisieme.Reprendre(relus, quand + DureeMaxRefusJours + 1);
    EXPECT_EQ(reprise.Oublies, 0u);
    EXPECT_EQ(reprise.Anciens, 1u);
    textes = aide_refus::PrendreProfesseur(troisieme, 12);
    ASSERT_EQ(textes.size(), 2u);
    EXPECT_NE(textes[0].find("ancien"), std::string::npos);
    EXPECT_NE(textes[1].find("r\xE9" "cent"), std::string::npos);
    EXPECT_TRUE(disque.Refus.empty());
}

// A clock that cannot vouch for an age forgets no refusal: set ahead at the
// start that reads them back, or behind when they were made (they then
// look older once it is put right), or behind at the start (they look
// made in the future). Each is kept, told to its author, and taken off the
// disk only then; a refusal with nobody to tell it to is the only one
// forgotten. Across two starts: a wrong clock at the first loses nothing
// for the second.
TEST(RefusSaisies, AWrongClockForgetsNoRefusal)
{
    const TDateTime juste = 46006.5; // 15/12/2025 12:00, the right time
    constexpr size_t Trois = 3;
    const struct {
        const char *Nom;
        TDateTime Faits;     // the clock when they were made
        TDateTime Demarrage; // the clock at the start that reads them back
        size_t Anciens, Futurs;
    } cas[] = {
        {"the clock 100 days ahead at the start", juste, juste + 100, Trois, 0},
        {"made with the clock 120 days behind", juste - 120, juste, Trois, 0},
        {"the clock a year behind at the start", juste, juste - 365, 0, Trois},
        {"a right clock", juste, juste + 1, 0, 0},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        DisqueRefus disque;
        TRefusSaisies avant;
        disque.Brancher(avant);
        TypeEnregistrementRequeteHttp notes = Entree(GenreRequeteProfesseur, RequeteSaisieNotes);
        notes.N3 = 12;
        for (size_t i = 0; i < Trois; ++i)
            avant.Retenir(notes, "refus " + std::to_string(i) + ".", c.Faits);
        RefusRetenu sansAuteur;
        sansAuteur.Texte = "personne";
        sansAuteur.Quand = c.Faits;
        disque.Ecrire(++disque.Prochain, sansAuteur);

        // A first start with that clock, stopped before anybody read them.
        {
            TRefusSaisies premier;
            disque.Brancher(premier);
            const RepriseRefus reprise = premier.Reprendre(disque.Relus(), c.Demarrage);
            EXPECT_EQ(reprise.Oublies, 1u) << "the one without an author";
            EXPECT_EQ(reprise.Anciens, c.Anciens);
            EXPECT_EQ(reprise.Futurs, c.Futurs);
            EXPECT_EQ(disque.Refus.size(), Trois) << "all three still on disk";
        }
        // The next start, the clock put right: every one told.
        TRefusSaisies second;
        disque.Brancher(second);
        EXPECT_EQ(second.Reprendre(disque.Relus(), juste + 1).Oublies, 0u);
        const std::vector<std::string> textes = aide_refus::PrendreProfesseur(second, 12);
        ASSERT_EQ(textes.size(), Trois);
        for (size_t i = 0; i < Trois; ++i)
            EXPECT_NE(textes[i].find("refus " + std::to_string(i) + "."), std::string::npos) << textes[i];
        EXPECT_TRUE(disque.Refus.empty()) << "told: off the disk";
    }
}

// Past the bound a fold is written over the older refusal before the
// newer one it now counts is taken off: a stop after any write leaves
// every refusal kept so far on the disk, by itself or counted in a fold (a
// stop between the two tells one twice, never none).
TEST(RefusSaisies, AStopAfterAnyWriteOfAFoldLeavesEveryRefusalOnTheDisk)
{
    constexpr size_t EnTrop = 3;
    DisqueRefus disque;
    TRefusSaisies refus;
    disque.Brancher(refus);
    JournalRetenu journal;
    std::vector<TDateTime> faits;
    for (size_t i = 0; i < NombreMaxRefusParAuteur + EnTrop; ++i) {
        const size_t avant = disque.Etats.size();
        faits.push_back(RetenirNotes(refus, i));
        for (size_t e = avant; e < disque.Etats.size(); ++e) {
            SCOPED_TRACE("refusal " + std::to_string(i) + ", write " + std::to_string(e - avant));
            ExpectChacunCompte(disque.Etats[e], faits);
        }
    }
    uint32_t comptes = 0;
    for (const auto &[numero, r] : disque.Refus)
        comptes += r.Regroupes > 0 ? r.Regroupes : 1;
    EXPECT_EQ(comptes, faits.size()) << "once the fold's writes are done, none twice";
}

// A fold the disk could not write (its rewrite, or the removal of the
// refusal it now counts, failed) leaves that refusal on the disk by
// itself, so that a stop loses none; told, the fold takes it off with its
// own, or its text says it may be told again: what a restart tells again
// was said so.
TEST(RefusSaisies, AFoldTheDiskCouldNotWriteIsTakenOffWithWhatItCountsOrSaysSo)
{
    const struct {
        const char *Nom;
        bool Reecrit;             // while folding
        std::set<uint64_t> Fixes; // while folding
        bool EcritEnDisant;       // when it is told
        std::set<uint64_t> FixesEnDisant;
    } cas[] = {
        {"its rewrite failed, the disk is back when it is told", false, {}, true, {}},
        {"the removal of the refusal it counts failed, the disk is back", true, {2}, true, {}},
        {"its rewrite failed, then the removal of the refusal it counts", false, {}, true, {2}},
        {"its rewrite failed, the disk fails still", false, {}, false, {}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        DisqueRefus disque;
        TRefusSaisies refus;
        disque.Brancher(refus);
        JournalRetenu journal;
        std::vector<TDateTime> faits;
        for (size_t i = 0; i < NombreMaxRefusParAuteur; ++i)
            faits.push_back(RetenirNotes(refus, i));
        disque.Reecrit = c.Reecrit;
        disque.Fixes = c.Fixes;
        faits.push_back(RetenirNotes(refus, NombreMaxRefusParAuteur));
        ExpectChacunCompte(disque.Refus, faits);

        disque.Reecrit = true;
        disque.Ecrit = c.EcritEnDisant;
        disque.Fixes = c.FixesEnDisant;
        const std::vector<std::string> textes = aide_refus::PrendreProfesseur(refus, 12);
        ASSERT_EQ(textes.size(), NombreMaxRefusParAuteur);
        ASSERT_EQ(textes[0].rfind("2 saisies plus anciennes", 0), 0u) << textes[0];
        // What stays on the disk once they were told is told once more,
        // saying so: the fold (records 1 and 2), the others each by its own
        // record (3 on). Then nothing, whatever the disk does.
        const bool pliSurDisque = disque.Refus.contains(1) || disque.Refus.contains(2);
        const size_t surDisque = (pliSurDisque ? 1 : 0) + static_cast<size_t>(std::count_if(
                                     disque.Refus.begin(), disque.Refus.end(), [](const auto &d) { return d.first > 2; }));
        const std::vector<std::string> encore = aide_refus::PrendreProfesseur(refus, 12);
        ASSERT_EQ(encore.size(), surDisque);
        for (size_t t = 0; t < encore.size(); ++t) {
            EXPECT_EQ(encore[t].rfind("2 saisies plus anciennes", 0) == 0, t == 0 && pliSurDisque) << encore[t];
            EXPECT_NE(encore[t].find(AvisRefusRepete), std::string::npos) << t << ": " << encore[t];
        }
        for (const std::string &t : textes)
            EXPECT_EQ(t.find(AvisRefusRepete), std::string::npos) << t;
        EXPECT_TRUE(aide_refus::PrendreProfesseur(refus, 12).empty());
    }
}

// A refusal told that cannot be taken off the disk (a file that cannot be
// written) is told once more, saying it may be told again; one whose
// record could not be read back is told by its label, its reason lost.
TEST(RefusSaisies, WhatTheDiskCouldNotKeepIsSaid)
{
    const TDateTime quand = 46006.5;
    DisqueRefus disque;
    TRefusSaisies refus;
    disque.Brancher(refus);
    TypeEnregistrementRequeteHttp notes = Entree(GenreRequeteProfesseur, RequeteSaisieNotes);
    notes.N3 = 12;
    refus.Retenir(notes, "p\xE9riode ferm\xE9" "e", quand);
    disque.Ecrit = false;
    std::vector<std::string> textes = aide_refus::PrendreProfesseur(refus, 12);
    ASSERT_EQ(textes.size(), 1u);
    EXPECT_EQ(textes[0].find(AvisRefusRepete), std::string::npos) << "its removal is not known to fail yet";
    textes = aide_refus::PrendreProfesseur(refus, 12);
    ASSERT_EQ(textes.size(), 1u);
    EXPECT_NE(textes[0].find("p\xE9riode ferm\xE9" "e"), std::string::npos);
    EXPECT_NE(textes[0].find(AvisRefusRepete), std::string::npos) << textes[0];
    EXPECT_TRUE(aide_refus::PrendreProfesseur(refus, 12).empty()) << "said so: forgotten until a restart";
    // Not on disk at all: it cannot come back, nothing to add.
    refus.Retenir(notes, "sans disque", quand);
    textes = aide_refus::PrendreProfesseur(refus, 12);
    ASSERT_EQ(textes.size(), 1u);
    EXPECT_EQ(textes[0].find(AvisRefusRepete), std::string::npos) << textes[0];
    EXPECT_TRUE(aide_refus::PrendreProfesseur(refus, 12).empty());

    disque.Ecrit = true;
    RefusRetenu etiquette;
    etiquette.Auteur = AuteurSaisie(notes);
    etiquette.Genre = GenreRequeteProfesseur;
    etiquette.SousGenre = RequeteAppreciationBulletin;
    etiquette.Quand = quand;
    refus.RetenirPerdu(etiquette);
    etiquette.Regroupes = 7;
    etiquette.Depuis = quand - 1;
    refus.RetenirPerdu(etiquette);
    EXPECT_EQ(disque.Refus.size(), 3u) << "the one told before, and these two until they are told";
    textes = aide_refus::PrendreProfesseur(refus, 12);
    ASSERT_EQ(textes.size(), 2u);
    EXPECT_EQ(textes[0].rfind("7 saisies (du 14/12/2025 12:00:00 au 15/12/2025 12:00:00) n'ont pas \xE9t\xE9 enregistr\xE9" "es : ",
                              0),
              0u)
        << textes[0];
    EXPECT_EQ(textes[1].rfind("La saisie des appr\xE9" "ciations (15/12/2025 12:00:00) n'a pas \xE9t\xE9 enregistr\xE9" "e : ", 0),
              0u)
        << textes[1];
    for (const std::string &t : textes)
        EXPECT_NE(t.find(MotifRefusIllisible), std::string::npos) << t;
}

// A refusal whose record the disk could not write answers so, and keeps
// its entry on the waiting entries' file (RetirerSaisie) until it is told,
// or until a fold that counts it is on the disk; a page of it never
// delivered keeps it there. A refusal written lets its entry go at once
// (its caller takes it off).
TEST(RefusSaisies, ARefusalTheDiskCouldNotWriteKeepsItsEntryOnItsFileUntilItIsTold)
{
    enum Suite { Dit, PageNonRemise, Regroupe };
    const struct {
        const char *Nom;
        bool Ecrit;
        Suite Ensuite;
        std::vector<uint64_t> Retirees;
    } cas[] = {
        {"written: its entry is its caller's to take off", true, Dit, {}},
        {"not written, then told", false, Dit, {7}},
        {"not written, its page never delivered", false, PageNonRemise, {}},
        {"not written, then folded on the disk", false, Regroupe, {7}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        JournalRetenu journal;
        DisqueRefus disque;
        TRefusSaisies refus;
        disque.Brancher(refus);
        std::vector<uint64_t> retirees;
        refus.RetirerSaisie = [&](uint64_t n) {
            retirees.push_back(n);
            return true;
        };
        disque.Ecrit = c.Ecrit;
        TypeEnregistrementRequeteHttp notes = Entree(GenreRequeteProfesseur, RequeteSaisieNotes);
        notes.N3 = 12;
        EXPECT_EQ(refus.Retenir(notes, "p\xE9riode ferm\xE9" "e", 46006.4, 7), c.Ecrit);
        disque.Ecrit = true;
        EXPECT_TRUE(retirees.empty()) << "not before it is told";
        switch (c.Ensuite) {
        case Dit:
            EXPECT_EQ(aide_refus::PrendreProfesseur(refus, 12).size(), 1u);
            break;
        case PageNonRemise: {
            RefusMontres montres;
            EXPECT_EQ(refus.MontrerProfesseur(12, montres).size(), 1u);
            break;
        }
        case Regroupe:
            for (size_t i = 0; i < NombreMaxRefusParAuteur; ++i)
                RetenirNotes(refus, i);
            ExpectChacunCompte(disque.Refus, {46006.4});
            break;
        }
        EXPECT_EQ(retirees, c.Retirees);
        aide_refus::PrendreProfesseur(refus, 12);
        EXPECT_EQ(retirees, c.Ensuite == PageNonRemise ? std::vector<uint64_t>{7} : c.Retirees) << "taken off once";
    }
    // Nobody to tell, or nothing kept on disk: nothing keeps the entry.
    TRefusSaisies refus;
    EXPECT_TRUE(refus.Retenir(Entree(GenreRequeteProfesseur, RequeteConnexionProfesseur), "motif", 46006.5, 7));
    TypeEnregistrementRequeteHttp notes = Entree(GenreRequeteProfesseur, RequeteSaisieNotes);
    notes.N3 = 12;
    EXPECT_TRUE(refus.Retenir(notes, "motif", 46006.5, 7));
}

// An entry read back while its removal may have been lost (a damaged file:
// the run that kept it may have applied it) is told that it may have been
// recorded, and that applying it again was refused; any other, that it
// was not recorded.
TEST(RefusSaisies, AnEntryThatMayHaveBeenAppliedIsToldItMayHaveBeenRecorded)
{
    TRefusSaisies refus;
    TypeEnregistrementRequeteHttp notes = Entree(GenreRequeteProfesseur, RequeteSaisieNotes);
    notes.N3 = 12;
    for (const bool peutEtre : {false, true}) {
        notes.PeutEtreAppliquee = peutEtre;
        refus.Retenir(notes, "la note a \xE9t\xE9 chang\xE9" "e depuis", 46006.5);
        const std::vector<std::string> textes = aide_refus::PrendreProfesseur(refus, 12);
        ASSERT_EQ(textes.size(), 1u);
        EXPECT_EQ(textes[0], peutEtre ? "La saisie des notes (15/12/2025 12:00:00) a peut-\xEAtre \xE9t\xE9 enregistr\xE9" "e "
                                        "avant un red\xE9marrage du serveur (il n'a pu le relire) ; reprise ensuite, elle "
                                        "n'a pas \xE9t\xE9 enregistr\xE9" "e de nouveau : la note a \xE9t\xE9 chang\xE9" "e depuis"
                                      : "La saisie des notes (15/12/2025 12:00:00) n'a pas \xE9t\xE9 enregistr\xE9" "e : la "
                                        "note a \xE9t\xE9 chang\xE9" "e depuis");
    }
}

// A page that shows refusals takes none off: only the delivery of its
// answer does (a page never delivered leaves them all, in memory and on
// disk). Two pages that show the same ones (two tabs) take each off once;
// a refusal made after a page was composed, or folded with a newer one
// since, is not taken off with that page: what it now stands for is told
// on the next one. Each refusal is told, none is lost.
TEST(RefusSaisies, ARefusalIsTakenOffOnlyOnceThePageThatToldItWasDelivered)
{
    DisqueRefus disque;
    TRefusSaisies refus;
    disque.Brancher(refus);
    JournalRetenu journal;
    std::vector<TDateTime> faits;
    for (size_t i = 0; i < 3; ++i)
        faits.push_back(RetenirNotes(refus, i));
    RefusMontres perdue, onglet1, onglet2;
    EXPECT_EQ(refus.MontrerProfesseur(12, perdue).size(), 3u);
    EXPECT_EQ(refus.Nombre(), 3u) << "a page composed takes nothing off";
    EXPECT_EQ(disque.Refus.size(), 3u);
    EXPECT_EQ(refus.MontrerProfesseur(12, onglet1).size(), 3u) << "a page never delivered left them all";
    EXPECT_EQ(refus.MontrerProfesseur(12, onglet2).size(), 3u);
    faits.push_back(RetenirNotes(refus, 3)); // made after those pages
    const size_t ecritures = disque.Etats.size();
    refus.Remis(onglet1);
    EXPECT_EQ(disque.Etats.size(), ecritures + 3) << "each taken off once";
    refus.Remis(onglet2);
    EXPECT_EQ(disque.Etats.size(), ecritures + 3) << "the other tab takes nothing";
    ExpectChacunCompte(disque.Refus, {faits[3]});
    std::vector<std::string> textes = aide_refus::PrendreProfesseur(refus, 12);
    ASSERT_EQ(textes.size(), 1u);
    EXPECT_NE(textes[0].find("refus 3."), std::string::npos) << textes[0];

    // Folded between the page and its delivery: the fold stays, the others it showed go.
    faits.clear();
    for (size_t i = 0; i < NombreMaxRefusParAuteur; ++i)
        faits.push_back(RetenirNotes(refus, 10 + i));
    RefusMontres page;
    EXPECT_EQ(refus.MontrerProfesseur(12, page).size(), NombreMaxRefusParAuteur);
    faits.push_back(RetenirNotes(refus, 10 + NombreMaxRefusParAuteur));
    refus.Remis(page);
    ExpectChacunCompte(disque.Refus, {faits[0], faits[1], faits.back()});
    textes = aide_refus::PrendreProfesseur(refus, 12);
    ASSERT_EQ(textes.size(), 2u);
    EXPECT_EQ(textes[0].rfind("2 saisies plus anciennes (du 15/12/2025 12:10:00 au 15/12/2025 12:11:00)", 0), 0u)
        << textes[0];
    EXPECT_NE(textes[1].find("refus 60."), std::string::npos) << textes[1];
    EXPECT_TRUE(disque.Refus.empty());
    EXPECT_EQ(refus.Nombre(), 0u);
}

// A page's marks go in the order of its texts, whatever author each was
// kept under (a parent's page shows those of his account, of his account
// for the pupil and of the pupil, interleaved in time): the page that says
// it showed the texts of some ranks takes off those, and only those; the
// others are told on the next page.
TEST(RefusSaisies, APageTakesOffTheRefusalsOfTheRanksItShowed)
{
    const TDateTime quand = 46006.5;
    const auto retenir = [&](TRefusSaisies &refus) {
        TypeEnregistrementRequeteHttp coordonnees = Entree(GenreRequeteParent, RequeteCoordonneesParent);
        coordonnees.T14 = "MDUPONT";
        coordonnees.T10 = "compte1";
        TypeEnregistrementRequeteHttp voeux = Entree(GenreRequeteParent, RequeteSaisieOrientations);
        voeux.N3 = 4711;
        voeux.T14 = "MDUPONT";
        voeux.T10 = "compte1";
        TypeEnregistrementRequeteHttp ancien = voeux;
        ancien.T14.clear();
        ancien.T10.clear();
        refus.Retenir(coordonnees, "motif 0", quand);
        refus.Retenir(voeux, "motif 1", quand + 1);
        refus.Retenir(coordonnees, "motif 2", quand + 2);
        refus.Retenir(ancien, "motif 3", quand + 3);
    };
    const struct {
        const char *Nom;
        std::vector<size_t> Vus;
    } cas[] = {
        {"none", {}}, {"the first", {0}}, {"the second", {1}}, {"the first two", {0, 1}},
        {"the last two", {2, 3}}, {"the second and the last", {1, 3}}, {"all", {0, 1, 2, 3}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        TRefusSaisies refus;
        retenir(refus);
        RefusMontres montres;
        const std::vector<std::string> textes = refus.MontrerParent("MDUPONT", "compte1", 4711, montres);
        ASSERT_EQ(textes.size(), 4u);
        ASSERT_EQ(montres.Refus.size(), textes.size());
        for (size_t i = 0; i < textes.size(); ++i)
            EXPECT_NE(textes[i].find("motif " + std::to_string(i)), std::string::npos) << textes[i];
        RefusMontres vus;
        std::vector<std::string> restent;
        for (size_t i = 0; i < textes.size(); ++i) {
            if (std::find(c.Vus.begin(), c.Vus.end(), i) != c.Vus.end())
                vus.Refus.push_back(montres.Refus[i]);
            else
                restent.push_back(textes[i]);
        }
        refus.Remis(vus);
        EXPECT_EQ(aide_refus::PrendreParent(refus, "MDUPONT", "compte1", 4711), restent);
    }
}

// The notice opens the body, before anything of the page (what follows
// it in a frame page that does not scroll may be below what the frame
// shows), whatever the head holds or the body tag's attributes; its texts
// are escaped; a page without a body (a frameset) is left as it is.
TEST(RefusSaisies, TheNoticeOpensTheBodyItsTextsEscaped)
{
    struct Cas {
        const char *Nom;
        std::string Page;
        std::string Corps; // the body's tag, which the notice follows
    };
    const std::string fin = "\r\n  <script>Initialisation ();</script><p>feuille</p>\r\n </body>\r\n</html>\r\n";
    const std::vector<Cas> cas = {
        {"a skeleton's page", "<html><head><title>t</title></head>\r\n <body class=\"Body\" bgcolor=\"#FFFFFF\">" + fin,
         " <body class=\"Body\" bgcolor=\"#FFFFFF\">"},
        {"a bare body tag", "<html><body>" + fin, "<body>"},
        {"a body tag in capitals", "<HTML><BODY BGCOLOR=\"#FFFFFF\">" + fin, "<BODY BGCOLOR=\"#FFFFFF\">"},
        {"a \">\" in an attribute's value",
         "<html><head></head><body onload=\"if (a > 0) f ('>')\" onclick='g (\">\")'>" + fin,
         "<body onload=\"if (a > 0) f ('>')\" onclick='g (\">\")'>"},
        {"\"<body\" in a script of the head",
         "<html><head><script>var s = \"<body>\";</script></head><body class=\"Page\">" + fin,
         "<body class=\"Page\">"},
        {"a tag that only begins as body", "<html><head></head><bodyx><body id=\"corps\">" + fin, "<body id=\"corps\">"},
    };
    for (const Cas &c : cas) {
        std::string page = c.Page;
        const size_t apres = InsererAvisRefusSaisies(page, {"<script>alert(1)</script> & co", "second"});
        ASSERT_NE(apres, std::string::npos) << c.Nom;
        const size_t corps = page.find(c.Corps);
        ASSERT_NE(corps, std::string::npos) << c.Nom;
        const size_t avis = corps + c.Corps.size();
        const std::string ouverture = "<div class=\"RefusSaisies\"";
        EXPECT_EQ(page.compare(avis, ouverture.size(), ouverture), 0) << c.Nom << ": " << page;
        EXPECT_EQ(page.compare(apres, fin.size(), fin), 0) << c.Nom << ": the page's own body follows: " << page;
        EXPECT_EQ(page.compare(apres - 6, 6, "</div>"), 0) << c.Nom;
        const std::string notice = page.substr(avis, apres - avis);
        EXPECT_EQ(notice.find("<script>alert"), std::string::npos) << c.Nom;
        EXPECT_NE(notice.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; co"), std::string::npos) << c.Nom;
        EXPECT_NE(notice.find("role=\"alert\""), std::string::npos) << c.Nom;
        EXPECT_NE(notice.find("<button type=\"button\""), std::string::npos) << c.Nom;
        EXPECT_EQ(page.substr(0, avis) + page.substr(apres), c.Page) << c.Nom << ": nothing else changed";
    }
    for (std::string sans : {std::string("<frameset></frameset>"), std::string("<html><body><p>ouverte")}) {
        const std::string avant = sans;
        EXPECT_EQ(InsererAvisRefusSaisies(sans, {"texte"}), std::string::npos) << avant;
        EXPECT_EQ(sans, avant) << "a page without a whole body keeps them";
    }
    std::string page = cas[0].Page;
    EXPECT_EQ(InsererAvisRefusSaisies(page, {}), std::string::npos);
    EXPECT_EQ(page, cas[0].Page) << "nothing to tell";
}

} // namespace
