// Entries that wait while the base is read again (a restart after a stop
// or a kill, a link fault): every record after a deleted one takes another
// number, and the entry must land on its own pupils, assessments and
// services, never on the records that now hold its numbers. On the demo
// school through the simulated main server: a grade entry queued after a
// deletion, then the program killed and started again; an appreciation
// and a parent's answer queued before a pupil ahead of them is deleted and
// the base read again; a teacher's session across a base read again; an
// entry an earlier version kept, and a refusal kept for a parent, told to
// their authors after a restart that moved their records; refusals kept
// for a teacher, read back from a damaged file or from a file that cannot
// be written, or told again after a page of them was never displayed to
// her, and what an acknowledgement of a page takes off; a parent's refused
// answer told to the parent who typed it.
#include "base/KelDevoir.h"
#include "base/KelNoteDEleve.h"
#include "foundation/Commandes.h"
#include "foundation/Octets.h"
#include "http/entries/AideTestsAccuses.h"
#include "http/door/AideTestsHttp.h"
#include "http/entries/AideTestsRefus.h"
#include "http/entries/AideTestsSaisiesConservees.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/entries/ReferencesSaisies.h"
#include "http/entries/RefusSaisies.h"
#include "pages/AideTestsAppreciations.h"
#include "pages/AideTestsSiteParLeServeur.h"
#include "pages/FicheAppreciationsService.h"
#include "pages/KelHttpComposeVarlixNotes.h"
#include "tables/KelInternetInformationsDiverses.h"
#include "tables/KelInternetReponseQuestionnaire.h"
#include "tables/KelResponsable.h"
#include "tables/KelTexte.h"
#include "testing/FichierImmuable.h"
#include "testing/JournalRetenu.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

namespace {

using namespace aide_appreciations;
using aide_pages::Contient;

// The grade page's cell of a pupil row (0 first) and an assessment (1
// first), typed as a teacher types it, then the validation.
std::string TaperEtValider(int ligne, int devoir, const std::string &note)
{
    return "var c = document.getElementById('note_" + std::to_string(ligne) + "_" + std::to_string(devoir) +
           "');\nif (!c || c.tagName != 'INPUT') throw new Error('cellule non modifiable');\nc.value = '" + note +
           "'; c.onchange();\nvalidationecrannotes();\n";
}

class SaisiesRelues : public aide_site::SiteParLeServeur {
protected:
    uint32_t martin = 0, c3A = 0, c4A = 0, francais3A = 0, francais4A = 0;

    void Reperer() override
    {
        martin = Professeur("Martin");
        c3A = Classe("3A"), c4A = Classe("4A");
        francais3A = ServiceDeClasse(martin, c3A), francais4A = ServiceDeClasse(martin, c4A);
        for (uint32_t n : {martin, c3A, c4A, francais3A, francais4A})
            ASSERT_NE(n, 0u) << "the demo school changed";
    }
    // The link falls: entries wait in the ring (and on disk).
    void CouperLiaison() { site->DefinirLiaisonEtablie(false); }
    // A record deleted on the main server alone, as its operator does while
    // the link is down: the replica learns it when the base is read again.
    void SupprimerSurLeServeur(uint32_t commande, uint32_t identifiant)
    {
        const std::optional<ReponseRequeteSimulee> reponse = base_.TraiterRequete(commande, identifiant, {});
        ASSERT_TRUE(reponse.has_value());
        ASSERT_EQ(reponse->Statut, 1);
    }
    // The lowest-numbered record of a table that `garder` accepts.
    template <class Table> uint32_t Premier(const std::function<bool(uint32_t)> &garder)
    {
        uint32_t trouve = 0;
        Table::Parcourir([&] {
            if (garder(Table::Numero()))
                trouve = trouve == 0 ? Table::Numero() : std::min(trouve, Table::Numero());
            return false;
        });
        return trouve;
    }
};

// The case: an assessment deleted (applied), then a mark of a later
// assessment changed, "Validation en cours !", and the program killed
// before it applies it. Started again, it reads the base without the
// deleted assessment's place: the entry lands on its own assessment.
TEST_F(SaisiesRelues, AGradeEntryAfterADeletionAndAKillLandsOnItsAssessment)
{
    const aide_sessions::SessionOuverte s = Connecter("SMARTIN", "sophie2025");
    TListesSaisieNotes l;
    ASSERT_TRUE(ConstruireListesSaisieNotes(martin, false, francais4A, Trimestre1, l));
    // The last assessment of hers that is open, and a pupil with a mark there.
    uint32_t cible = 0, eleve = 0;
    for (const DevoirAttendu &d : l.Devoirs) {
        TableDevoir::GardePosition garde;
        if (d.Numero < cible || !TableDevoir::AllerA(d.Numero) || TableDevoir::Courant().Verrouille != 0)
            continue;
        for (uint32_t e : l.Eleves) {
            TableNoteDEleve::GardePosition notes;
            if (ChercherNoteDEleve(d.Numero, e)) {
                cible = d.Numero, eleve = e;
                break;
            }
        }
    }
    ASSERT_NE(cible, 0u);
    const uint32_t supprime = Premier<TableDevoir>([&](uint32_t d) { return d != cible; });
    ASSERT_LT(supprime, cible) << "a deletion ahead of the assessment";
    ASSERT_TRUE(SupprimerDevoirParNumero(supprime));
    ASSERT_TRUE(ConstruireListesSaisieNotes(martin, false, francais4A, Trimestre1, l));
    const auto place = std::find_if(l.Devoirs.begin(), l.Devoirs.end(), [&](const DevoirAttendu &d) { return d.Numero == cible; });
    ASSERT_NE(place, l.Devoirs.end());
    const auto ligne = std::find(l.Eleves.begin(), l.Eleves.end(), eleve);
    const uint32_t idDevoir = IdentifiantDevoirParNumero(cible), idEleve = IdentifiantEleveParNumero(eleve);

    // Its page, the mark typed, the page's own post.
    const std::string selection = Selection(c4A, francais4A, Trimestre1, 1);
    const std::string page = Poster(s, "varlixsaisieclasse", 0, selection);
    const aide_pages::PageExecutee p = aide_pages::ExecuterPage(
        page, s.CleSession,
        TaperEtValider(static_cast<int>(ligne - l.Eleves.begin()), static_cast<int>(place - l.Devoirs.begin()) + 1, "2,00"));
    ASSERT_EQ(p.Code, 0) << p.Erreur << p.Sortie;
    ASSERT_EQ(p.Envois.size(), 1u) << p.Sortie;
    const std::string texte = DechiffrerDonneeSession(p.Envois[0].at("donnees"), s.Numero, false, ModeDonneeSignee);
    CouperLiaison();
    ASSERT_TRUE(EnFile(Poster(s, "varlixsaisieclasse", 1, texte)));

    // Killed; the base read again at the next start.
    site.reset();
    RelireBase();
    const uint32_t nouveau = NumeroDevoirParIdentifiant(idDevoir), eleveNouveau = NumeroEleveParIdentifiant(idEleve);
    ASSERT_NE(nouveau, 0u);
    ASSERT_NE(nouveau, cible) << "the assessment moved";
    OuvrirSite();
    Attendre(1);
    EXPECT_TRUE(refus.empty()) << refus.front();
    {
        TableNoteDEleve::GardePosition garde;
        ASSERT_TRUE(ChercherNoteDEleve(nouveau, eleveNouveau));
        EXPECT_EQ(TableNoteDEleve::Courant().Valeur, ComposerNote(2, 0));
    }
    bool surLeServeur = false;
    for (const auto &[position, disque] : base_.Enregistrements(NumerosRegistre[FichierNoteDEleve - 1]))
        if (LireU32LE(disque.data() + 4) == idEleve && LireU32LE(disque.data() + 8) == idDevoir)
            surLeServeur = LireU16LE(disque.data()) == ComposerNote(2, 0);
    EXPECT_TRUE(surLeServeur);
    EXPECT_EQ(site->SaisiesConservees.Nombre(), 0u);
}

// An appreciation waiting while a pupil ahead of its own is deleted and the
// base read again lands on its pupil, not on the one that now holds his
// number (who follows the same service).
TEST_F(SaisiesRelues, AnAppreciationAfterAPupilDeletedAheadOfItAndAReloadLandsOnItsPupil)
{
    const aide_sessions::SessionOuverte s = Connecter("SMARTIN", "sophie2025");
    std::vector<uint32_t> eleves;
    for (const TLigneAppreciationsService &ligne : LignesFiche(martin, francais3A, ModePageClasse, c3A))
        eleves.push_back(ligne.Eleve);
    ASSERT_FALSE(eleves.empty());
    const uint32_t cible = *std::max_element(eleves.begin(), eleves.end());
    const uint32_t supprime = Premier<TableEleve>(
        [&](uint32_t e) { return std::find(eleves.begin(), eleves.end(), e) == eleves.end(); });
    ASSERT_LT(supprime, cible);
    // Whoever holds the next number, and then its number once the base is read again.
    const uint32_t voisin = cible + 1;
    const uint32_t idCible = IdentifiantEleveParNumero(cible), idVoisin = IdentifiantEleveParNumero(voisin);
    const std::string avantVoisin = Stockee(francais3A, voisin, 1, c3A, Trimestre1);

    Montrer(s, "varlixsaisieappreciationclasse", Selection(c3A, francais3A, Trimestre1));
    CouperLiaison();
    ASSERT_TRUE(EnFile(Poster(s, "varlixsaisieappreciationclasse", 1,
                              SaisieBulletin(Trimestre1, francais3A, {{cible, francais3A, c3A, 1, "Pour la cible"}}))));
    SupprimerSurLeServeur(CM_SUPPRIMER_ELEVE, IdentifiantEleveParNumero(supprime));
    RelireBase();
    ASSERT_NE(NumeroEleveParIdentifiant(idCible), cible) << "the pupil moved";
    const uint64_t appliquees = site->Ecriture.RequetesAppliquees();
    site->DefinirLiaisonEtablie(true);
    Attendre(appliquees + 1);
    EXPECT_TRUE(refus.empty()) << refus.front();
    const uint32_t service = NumeroServiceParIdentifiant(IdentifiantServiceParNumero(francais3A));
    EXPECT_EQ(Stockee(service, NumeroEleveParIdentifiant(idCible), 1, c3A, Trimestre1), "Pour la cible");
    if (idVoisin != 0) {
        EXPECT_EQ(Stockee(service, NumeroEleveParIdentifiant(idVoisin), 1, c3A, Trimestre1), avantVoisin);
    }
}

// A parent's answer to a questionnaire, waiting while a pupil of another
// family ahead of his child is deleted and the base read again, is his
// child's answer.
TEST_F(SaisiesRelues, AParentsAnswerAfterAPupilDeletedAheadAndAReloadIsHisChilds)
{
    const aide_sessions::SessionOuverte s = Connecter(EspaceWebParents, "LNGUYEN", "linh2025");
    const uint32_t idEnfant = s.Identifie.Personne, enfant = NumeroEleveParIdentifiant(idEnfant);
    ASSERT_NE(enfant, 0u);
    uint32_t responsable = 0;
    {
        TableEleve::GardePosition garde;
        ASSERT_TRUE(TableEleve::AllerA(enfant));
        responsable = TableEleve::Courant().Responsable;
    }
    const uint32_t supprime = Premier<TableEleve>([&](uint32_t e) {
        TableEleve::GardePosition garde;
        return TableEleve::AllerA(e) && TableEleve::Courant().Responsable != responsable;
    });
    ASSERT_LT(supprime, enfant);
    const uint32_t cantine = aide_pages::PremierEnregistrement<TableInternetInformationsDiverses>(
        [](const EnregistrementInternetInformationsDiverses &i) {
            return LireChaineCourte(i.Titre, sizeof i.Titre - 1) == "Restauration scolaire";
        });
    ASSERT_NE(cantine, 0u);
    const uint32_t idCantine = IdentifiantEnregistrement(FichierInternetInformationsDiverses, cantine);

    CouperLiaison();
    TContextePage c = aide_pages::ContextePage(EspaceWebParents, PageInfoDiv, idEnfant, s.Numero);
    c.Action = 1;
    c.Donnees = std::to_string(cantine) + "^%Tr\xE8s bien^%";
    c.File = &site->FileRequetes;
    std::string motif;
    ASSERT_TRUE(Contient(RepondrePage(ComposeursPages().Detail[PageInfoDiv], c, true, motif),
                         TexteEtatFileRequetes(RequeteAjoutee)))
        << motif;
    SupprimerSurLeServeur(CM_SUPPRIMER_ELEVE, IdentifiantEleveParNumero(supprime));
    RelireBase();
    ASSERT_NE(NumeroEleveParIdentifiant(idEnfant), enfant) << "the child moved";
    const uint64_t appliquees = site->Ecriture.RequetesAppliquees();
    site->DefinirLiaisonEtablie(true);
    Attendre(appliquees + 1);
    EXPECT_TRUE(refus.empty()) << refus.front();
    // The answers that say so, by pupil.
    std::vector<uint32_t> repondants;
    const uint32_t item = NumeroEnregistrement(FichierInternetInformationsDiverses, idCantine);
    TableInternetReponseQuestionnaire::Parcourir([&] {
        const EnregistrementInternetReponseQuestionnaire &r = TableInternetReponseQuestionnaire::Courant();
        if (r.Information == item && r.ReponseTextuelle != 0 && LireTexte(r.ReponseTextuelle) == "Tr\xE8s bien")
            repondants.push_back(r.Eleve);
        return false;
    });
    EXPECT_EQ(repondants, std::vector<uint32_t>{NumeroEleveParIdentifiant(idEnfant)});
}

// A teacher's session outlives a base read again that moves his record:
// it follows him (never the teacher who now holds his old number), and the
// session of a teacher who is gone ends.
TEST_F(SaisiesRelues, ATeachersSessionFollowsHimWhenTheBaseIsReadAgain)
{
    const aide_site::GenerateurAleatoire generateur;
    const aide_sessions::SessionOuverte sophie = Connecter("SMARTIN", "sophie2025");
    const aide_sessions::SessionOuverte julien = Connecter("JLEFEVRE", "julien2025");
    const uint32_t lefevre = julien.Identifie.Utilisateur;
    ASSERT_LT(martin, lefevre);
    const uint32_t idLefevre = IdentifiantEnregistrement(FichierProfesseur, lefevre);
    SupprimerSurLeServeur(CM_SUPPRIMER_PROFESSEUR, IdentifiantEnregistrement(FichierProfesseur, martin));
    RelireBase();
    ASSERT_NE(NumeroEnregistrement(FichierProfesseur, idLefevre), lefevre) << "he moved";
    EXPECT_EQ(LoginUtilisateurSession(julien.Numero), "JLEFEVRE");
    EXPECT_TRUE(LoginUtilisateurSession(sophie.Numero).empty()) << "her record is gone";
}

// An entry the version before this one kept with its label (no References)
// while a teacher ahead of its author is deleted: its number names another
// teacher now. It is refused, never applied, and told to its author, whom
// its label names by identifier, never to the teacher who holds his old
// number.
TEST_F(SaisiesRelues, AnEntryOfAnEarlierVersionIsToldToItsAuthorWhereverTheBaseMovedHim)
{
    const aide_site::GenerateurAleatoire generateur;
    const uint32_t lefevre = Connecter("JLEFEVRE", "julien2025").Identifie.Utilisateur;
    ASSERT_LT(martin, lefevre);
    const uint32_t idLefevre = IdentifiantEnregistrement(FichierProfesseur, lefevre);
    TypeEnregistrementRequeteHttp r;
    r.Genre = GenreRequeteProfesseur;
    r.SousGenre = RequeteIdentifiantProfesseur;
    r.N3 = lefevre;
    r.T12 = "NOUVEAU";
    const EtiquetteSaisie etiquette{r.Genre, r.SousGenre, AuteurSaisie(r), 46006.5}; // 15/12/2025 12:00
    RefusSaisies().Vider();
    Redemarrer([&] {
            ASSERT_TRUE(aide_saisies::EcrireFichierVersion1(demo.Repertoire().Chemin(), {{1, r, etiquette, false}}));
            SupprimerSurLeServeur(CM_SUPPRIMER_PROFESSEUR, IdentifiantEnregistrement(FichierProfesseur, martin));
            RelireBase();
    });
    const uint32_t nouveau = NumeroEnregistrement(FichierProfesseur, idLefevre);
    ASSERT_NE(nouveau, lefevre) << "he moved";
    ASSERT_NE(IdentifiantEnregistrement(FichierProfesseur, lefevre), 0u) << "another teacher holds his number";
    EXPECT_EQ(site->SaisiesConservees.Nombre(), 0u);
    EXPECT_EQ(site->FileRequetes.NombreRequetes(), 0u) << "never queued";
    ASSERT_EQ(refus.size(), 1u);
    EXPECT_NE(refus[0].find("version pr\xE9" "c\xE9" "dente"), std::string::npos) << refus[0];
    EXPECT_TRUE(aide_refus::PrendreProfesseur(RefusSaisies(), lefevre).empty()) << "nothing told to the teacher of his old number";
    const std::vector<std::string> dits = aide_refus::PrendreProfesseur(RefusSaisies(), nouveau);
    ASSERT_EQ(dits.size(), 1u);
    EXPECT_EQ(dits[0].rfind("Le changement d'identifiant (15/12/2025", 0), 0u) << dits[0];
}

// A refusal kept for a parent's account, then a stop and a base read again
// that moves his parents record: his account is told at the next start.
TEST_F(SaisiesRelues, AParentsRefusalIsToldToHisAccountAfterARestartMovedItsRecord)
{
    const aide_site::GenerateurAleatoire generateur;
    RefusSaisies().Vider();
    const aide_sessions::SessionOuverte s = Connecter(EspaceWebParents, "LNGUYEN", "linh2025");
    const std::string compte = TexteCompte(s.Identifie);
    uint32_t responsable = 0, parent = 0;
    ASSERT_TRUE(LireTexteCompte(compte, responsable, parent)) << compte;
    const uint32_t idResponsable = IdentifiantEnregistrement(FichierResponsable, responsable);
    const uint32_t supprime = Premier<TableResponsable>([&](uint32_t n) { return n != responsable; });
    ASSERT_LT(supprime, responsable);
    TypeEnregistrementRequeteHttp r;
    r.Genre = GenreRequeteParent;
    r.SousGenre = RequeteCoordonneesParent;
    r.T14 = "LNGUYEN";
    r.T10 = compte;
    RefusSaisies().Retenir(r, "adresse refus\xE9" "e par le serveur principal", 46006.5);
    ASSERT_EQ(site->SaisiesConservees.NombreRefus(), 1u);
    Redemarrer([&] {
            SupprimerSurLeServeur(CM_SUPPRIMER_RESPONSABLES, IdentifiantEnregistrement(FichierResponsable, supprime));
            RelireBase();
    });
    ASSERT_NE(NumeroEnregistrement(FichierResponsable, idResponsable), responsable) << "his record moved";
    const aide_sessions::SessionOuverte apres = Connecter(EspaceWebParents, "LNGUYEN", "linh2025");
    const std::vector<std::string> dits =
        aide_refus::PrendreParent(RefusSaisies(), "LNGUYEN", TexteCompte(apres.Identifie), apres.Identifie.Personne);
    ASSERT_EQ(dits.size(), 1u);
    EXPECT_EQ(dits[0].rfind("Le changement de coordonn\xE9" "es (15/12/2025", 0), 0u) << dits[0];
    EXPECT_EQ(site->SaisiesConservees.NombreRefus(), 0u) << "told: off the disk";
}

// Three refusals kept for a teacher, then a stop, and a bit of the
// refusals' file flipped meanwhile: one in the second's ciphered text, or
// one in the first's length. Her next page tells all three: the one hit
// in its text by its label (kind and time, its reason lost), the one hit
// in its length read whole; the journal names what it could not read.
TEST_F(SaisiesRelues, ADamagedRefusalsFileStillTellsTheTeacherOfEachRefusal)
{
    const aide_site::GenerateurAleatoire generateur;
    const struct {
        const char *Nom;
        size_t Record, Octet; // the record (0 first) and the byte in it
        bool DepuisLaFin;     // the byte counted from the record's end
        char Bit;
        size_t Perdus;
    } cas[] = {
        {"a bit of the second's ciphered text", 1, 20, true, 0x01, 1},
        {"a bit of the first's length", 0, 2, false, 0x01, 0},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        RefusSaisies().Vider();
        TypeEnregistrementRequeteHttp r;
        r.Genre = GenreRequeteProfesseur;
        r.SousGenre = RequeteSaisieNotes;
        r.N3 = martin;
        for (int i = 1; i <= 3; ++i)
            RefusSaisies().Retenir(r, "p\xE9riode ferm\xE9" "e, motif " + std::to_string(i), 46006.5 + i / 24.0);
        ASSERT_EQ(site->SaisiesConservees.NombreRefus(), 3u);
        JournalRetenu journal;
        Redemarrer([&] {
            const std::string chemin = demo.Repertoire() / NomFichierRefusConserves;
            std::string octets;
            ASSERT_TRUE(LireFichier(chemin, octets));
            const std::vector<size_t> places = aide_saisies::PlacesEnregistrements(octets);
            ASSERT_EQ(places.size(), 3u);
            const size_t fin = c.Record + 1 < places.size() ? places[c.Record + 1] : octets.size();
            const size_t octet = c.DepuisLaFin ? fin - c.Octet : places[c.Record] + c.Octet;
            octets[octet] = static_cast<char>(octets[octet] ^ c.Bit);
            ASSERT_TRUE(EcrireFichierSur(chemin, octets, 0600));
        });
        const aide_sessions::SessionOuverte s = Connecter("SMARTIN", "sophie2025");
        const std::string page = Poster(s, "varlixsaisieappreciationclasse", 0, Selection(c3A, francais3A, Trimestre1));
        for (int i = 1; i <= 3; ++i) {
            const bool perdu = c.Perdus > 0 && i == 2;
            const std::string attendu = "La saisie des notes (15/12/2025 1" + std::to_string(2 + i) + ":00:00) n&#39;a pas";
            EXPECT_NE(page.find(attendu), std::string::npos) << attendu << "\n" << page;
            EXPECT_EQ(page.find("motif " + std::to_string(i)) == std::string::npos, perdu) << i;
        }
        EXPECT_EQ(page.find("son motif est perdu") != std::string::npos, c.Perdus > 0) << page;
        EXPECT_EQ(journal.Nombre("du fichier des refus de saisies illisible (la saisie des notes, professeur d'identifiant"),
                  c.Perdus)
            << journal.Tout();
        EXPECT_EQ(journal.Tout().find("motif 2"), std::string::npos) << "no text of a refusal";
        EXPECT_EQ(site->SaisiesConservees.NombreRefus(), 0u) << "told: off the disk";
    }
}

// More refusals for a teacher than are kept in detail: the two oldest are
// folded, the fold written again over the first's record and the second's
// taken off. A stop, and a bit of the fold's ciphered text flipped
// meanwhile: her next page still accounts for every refusal, the fold by
// its label (its count and span, its reasons lost), the others in full.
TEST_F(SaisiesRelues, ADamagedFoldIsToldByItsCountAndSpan)
{
    const aide_site::GenerateurAleatoire generateur;
    constexpr TDateTime Minute = 1.0 / (24 * 60);
    RefusSaisies().Vider();
    TypeEnregistrementRequeteHttp r;
    r.Genre = GenreRequeteProfesseur;
    r.SousGenre = RequeteSaisieNotes;
    r.N3 = martin;
    JournalRetenu journal;
    for (size_t i = 0; i <= NombreMaxRefusParAuteur; ++i)
        RefusSaisies().Retenir(r, "motif " + std::to_string(i) + ".", 46006.5 + static_cast<double>(i) * Minute);
    ASSERT_EQ(site->SaisiesConservees.NombreRefus(), NombreMaxRefusParAuteur);
    Redemarrer([&] {
        const std::string chemin = demo.Repertoire() / NomFichierRefusConserves;
        std::string octets;
        ASSERT_TRUE(LireFichier(chemin, octets));
        const std::vector<size_t> places = aide_saisies::PlacesEnregistrements(octets);
        // Each refusal, then the fold over the first and the second taken off.
        ASSERT_EQ(places.size(), NombreMaxRefusParAuteur + 3);
        const size_t pli = places[places.size() - 1] - 20;
        octets[pli] = static_cast<char>(octets[pli] ^ 0x01);
        ASSERT_TRUE(EcrireFichierSur(chemin, octets, 0600));
    });
    const aide_sessions::SessionOuverte s = Connecter("SMARTIN", "sophie2025");
    const std::string page = Poster(s, "varlixsaisieappreciationclasse", 0, Selection(c3A, francais3A, Trimestre1));
    const std::string pli = TexteHtml("2 saisies (du 15/12/2025 12:00:00 au 15/12/2025 12:01:00) n'ont pas \xE9t\xE9 "
                                      "enregistr\xE9" "es : " + std::string(MotifRefusIllisible)).Texte();
    EXPECT_NE(page.find(pli), std::string::npos) << page;
    for (size_t i = 0; i <= NombreMaxRefusParAuteur; ++i)
        EXPECT_EQ(page.find("motif " + std::to_string(i) + ".") != std::string::npos, i > 1) << i;
    EXPECT_EQ(journal.Nombre("refus n\xB0 1 du fichier des refus de saisies illisible (2 refus regroup\xE9s"), 1u)
        << journal.Tout();
    EXPECT_EQ(site->SaisiesConservees.NombreRefus(), 0u) << "told: off the disk";
}

// The refusals' file made immutable while the program is stopped: read,
// but it can take nothing off. Each refusal is told at every start, and
// says so; the journal tells it once a start, not once a refusal.
TEST_F(SaisiesRelues, ARefusalsFileThatCannotBeWrittenSaysItsNoticesMayBeRepeated)
{
    const aide_site::GenerateurAleatoire generateur;
    RefusSaisies().Vider();
    TypeEnregistrementRequeteHttp r;
    r.Genre = GenreRequeteProfesseur;
    r.SousGenre = RequeteSaisieNotes;
    r.N3 = martin;
    for (int i = 1; i <= 3; ++i)
        RefusSaisies().Retenir(r, "motif " + std::to_string(i), 46006.5);
    const std::string chemin = demo.Repertoire() / NomFichierRefusConserves;
    // Immutable from the first start, and back to writable at the end whatever happens.
    FichierImmuable immuable(chemin, false);
    for (int demarrage = 1; demarrage <= 2; ++demarrage) {
        SCOPED_TRACE(demarrage);
        JournalRetenu journal;
        Redemarrer([&] {
            if (demarrage == 1)
                immuable.Poser();
        });
        if (!immuable.Pose)
            GTEST_SKIP() << "this file system or user cannot make a file immutable";
        const aide_sessions::SessionOuverte s = Connecter("SMARTIN", "sophie2025");
        const std::string selection = Selection(c3A, francais3A, Trimestre1);
        // Told; their removal, once the page is delivered, fails: her next
        // page tells them once more, each saying so right after it.
        const std::string page = Poster(s, "varlixsaisieappreciationclasse", 0, selection);
        const std::string encore = Poster(s, "varlixsaisieappreciationclasse", 0, selection);
        const std::string avis = TexteHtml(AvisRefusRepete).Texte();
        EXPECT_EQ(page.find(avis), std::string::npos) << page;
        for (int i = 1; i <= 3; ++i) {
            ASSERT_NE(page.find("motif " + std::to_string(i)), std::string::npos) << page;
            const size_t motif = encore.find("motif " + std::to_string(i));
            ASSERT_NE(motif, std::string::npos) << encore;
            EXPECT_EQ(encore.find(avis, motif), motif + std::string("motif 1").size()) << "right after it: " << encore;
        }
        EXPECT_EQ(Poster(s, "varlixsaisieappreciationclasse", 0, selection).find("role=\"alert\""), std::string::npos)
            << "then no more before the next start";
        EXPECT_EQ(journal.Nombre("fichier des refus de saisies impossible \xE0 \xE9" "crire"), 1u) << journal.Tout();
        EXPECT_EQ(journal.Nombre("n'a pu \xEAtre retir\xE9"), 1u) << journal.Tout();
    }
}

// A request of the teachers' space as her browser posts it (from the
// loopback address, her session's): its fields percent-encoded.
std::string RequeteProfesseur(const char *motCle, const std::vector<std::pair<std::string, std::string>> &champs)
{
    const auto pourCent = [](const std::string &valeur) {
        constexpr char Chiffres[] = "0123456789ABCDEF";
        std::string code;
        for (const unsigned char c : valeur)
            if (std::isalnum(c) != 0)
                code += static_cast<char>(c);
            else
                code += std::string("%") + Chiffres[c >> 4] + Chiffres[c & 0xF];
        return code;
    };
    std::string corps;
    for (const auto &[nom, valeur] : champs)
        corps += (corps.empty() ? "" : "&") + nom + "=" + pourCent(valeur);
    return "POST /" + std::string(motCle) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: " +
           std::string(aide_site::Navigateur) +
           "\r\nContent-Type: application/x-www-form-urlencoded\r\nConnection: close\r\nContent-Length: " +
           std::to_string(corps.size()) + "\r\n\r\n" + corps;
}
std::string RequeteDetailProfesseur(const aide_sessions::SessionOuverte &s, const char *page, const std::string &donnees)
{
    return RequeteProfesseur("aiguillageprofesseurdetail.htm",
                             {{"page", std::string(page) + "^%0"},
                              {"entete", std::to_string(s.Numero) + "^%" + CleSessionPourPage(s.Numero) + "^%^%"},
                              {"donnees", ChiffrerDonneeSession(donnees, s.Numero, false, ModeDonneeSignee)}});
}

// Three refusals of Sophie Martin's entries to tell her, on disk as in memory.
constexpr int RefusMartin = 3;
void RetenirRefusMartin(uint32_t martin)
{
    RefusSaisies().Vider();
    TypeEnregistrementRequeteHttp r;
    r.Genre = GenreRequeteProfesseur;
    r.SousGenre = RequeteSaisieNotes;
    r.N3 = martin;
    for (int i = 1; i <= RefusMartin; ++i)
        RefusSaisies().Retenir(r, "motif " + std::to_string(i) + ".", 46006.5 + i / 24.0);
}

// How many of the three refusals a page tells, each counted in `fois`.
void CompterRefus(const std::string &page, std::vector<int> &fois)
{
    fois.resize(RefusMartin + 1);
    for (int i = 1; i <= RefusMartin; ++i)
        fois[i] += page.find("motif " + std::to_string(i) + ".") != std::string::npos ? 1 : 0;
}

// A page that tells a teacher of her refused entries is not displayed to
// her: her browser resets its connection while the page is composed, or
// once the answer is in the socket's buffers having read nothing, or 100
// bytes (a phone losing its network, a tab closed while it loads), or
// reads it whole and its script never says it was displayed (blocked),
// or the program stops before the answer goes. Nothing is taken off, in
// memory or on disk: the next page of hers that says it was displayed
// tells every one of them, and only then are they forgotten. Told twice
// at most, never none.
TEST_F(SaisiesRelues, RefusalsAreTakenOffOnlyOnceAPageOfHersSaysItWasDisplayed)
{
    const aide_site::GenerateurAleatoire generateur;
    RetenirRefusMartin(martin);
    const std::string selection = Selection(c3A, francais3A, Trimestre1);
    aide_sessions::SessionOuverte s;
    ASSERT_EQ(demo.Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", aide_sessions::Client("127.0.0.1"), s),
              IdentificationAcceptee);
    const auto ecouter = [&] {
        site->ActivationServiceWeb();
        ASSERT_TRUE(site->ServiceWeb.Activation());
    };
    // Her page asked on its own connection; its job waits for the main thread.
    const auto envoyer = [&] {
        const int client = aide_http::EnvoyerRequete(site->ServiceWeb.PortEcoute(),
                                                     RequeteDetailProfesseur(s, "varlixsaisieappreciationclasse", selection));
        const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (site->ServiceWeb.TachesEnAttente() == 0 && std::chrono::steady_clock::now() < fin)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(site->ServiceWeb.TachesEnAttente(), 1u);
        return client;
    };
    // The page composed, then the answer written and the request ended by the library.
    const auto composer = [&] {
        aide_reseau::AttendreQue([&] { return site->ServiceWeb.TachesEnAttente() == 0; }, aide_site::AttenteMs);
        aide_reseau::Pomper(300);
    };
    enum class Client { CoupeePendantLaComposition, RienLu, CentOctetsLus, LueSansLeDire };
    const struct {
        const char *Nom;
        Client Quoi;
    } cas[] = {
        {"reset while the page is composed", Client::CoupeePendantLaComposition},
        {"reads nothing, then resets", Client::RienLu},
        {"reads 100 bytes, then resets", Client::CentOctetsLus},
        {"reads it whole, its script never says it was displayed", Client::LueSansLeDire},
    };
    std::vector<int> composes, lus;
    ecouter();
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        const int client = envoyer();
        ASSERT_GE(client, 0);
        if (c.Quoi == Client::CoupeePendantLaComposition)
            aide_http::CouperConnexion(client);
        composer();
        if (c.Quoi == Client::RienLu || c.Quoi == Client::CentOctetsLus) {
            std::string recus(c.Quoi == Client::RienLu ? 0 : 100, '\0');
            EXPECT_EQ(::recv(client, recus.data(), recus.size(), MSG_WAITALL), static_cast<ssize_t>(recus.size()));
            aide_http::CouperConnexion(client);
            aide_reseau::Pomper(300);
        } else if (c.Quoi == Client::LueSansLeDire) {
            const std::string page = aide_http::LireJusquALaFin(client);
            ASSERT_FALSE(aide_accuses::TexteDeLaPage(page).empty()) << page;
            CompterRefus(page, composes);
            aide_reseau::Pomper(300);
        }
        EXPECT_EQ(RefusSaisies().Nombre(), static_cast<size_t>(RefusMartin)) << "none forgotten";
        EXPECT_EQ(site->SaisiesConservees.NombreRefus(), static_cast<size_t>(RefusMartin)) << "none off the disk";
    }

    // A page composed, and the program stopped before its answer went.
    const aide_sessions::SessionOuverte ailleurs = Connecter("SMARTIN", "sophie2025");
    CompterRefus(PosterDetail("aiguillageprofesseurdetail.htm", ailleurs, "varlixsaisieappreciationclasse", 0, selection,
                              false),
                 composes);
    Redemarrer();
    ASSERT_EQ(site->SaisiesConservees.NombreRefus(), static_cast<size_t>(RefusMartin));
    ecouter();

    // Her next page reaches her and is displayed: its script says so (on a
    // connection of its own), and only then is each refusal taken off.
    const int lue = envoyer();
    ASSERT_GE(lue, 0);
    composer();
    const std::string page = aide_http::LireJusquALaFin(lue);
    ASSERT_NE(page.find("role=\"alert\""), std::string::npos) << page;
    CompterRefus(page, lus);
    EXPECT_EQ(site->SaisiesConservees.NombreRefus(), static_cast<size_t>(RefusMartin)) << "read, not yet displayed";
    const int accuse = aide_http::EnvoyerRequete(
        site->ServiceWeb.PortEcoute(),
        RequeteProfesseur("accuseavisprofesseur.htm",
                          {{"entete", std::to_string(s.Numero) + "^%^%^%"},
                           {"donnees", ChiffrerDonneeSession(aide_accuses::TexteDeLaPage(page), s.Numero, false,
                                                             ModeDonneeSignee)}}));
    ASSERT_GE(accuse, 0);
    aide_reseau::AttendreQue([&] { return site->SaisiesConservees.NombreRefus() == 0; }, aide_site::AttenteMs);
    EXPECT_NE(aide_http::LireJusquALaFin(accuse).find("200 OK"), std::string::npos);
    EXPECT_EQ(site->SaisiesConservees.NombreRefus(), 0u) << "displayed: off the disk";
    EXPECT_EQ(RefusSaisies().Nombre(), 0u);
    for (int i = 1; i <= RefusMartin; ++i) {
        EXPECT_EQ(composes[i], 2) << i << ": on the page read whole, and on the one the stop lost";
        EXPECT_EQ(lus[i], 1) << i << ": told once on the page displayed, never none";
    }
    const std::string apres = Poster(ailleurs, "varlixsaisieappreciationclasse", 0, selection);
    EXPECT_EQ(apres.find("role=\"alert\""), std::string::npos) << "then no more";
    site->DesActivationServiceWeb();
}

// An acknowledgement takes off only what the page it names showed, to the
// session it was shown to, once. One of another session of hers (her
// other window), one naming her session but signed with another key, one
// naming refusals the page did not show, another page's mark, one sent to
// the parents' space, one that does not read, take nothing off; her page's
// own takes off what it names, and a replay of it nothing more; a session
// logged out takes nothing off with the acknowledgements of its pages.
TEST_F(SaisiesRelues, AnAcknowledgementTakesOffOnlyWhatItsPageShowedToItsSession)
{
    const aide_site::GenerateurAleatoire generateur;
    RetenirRefusMartin(martin);
    const std::string selection = Selection(c3A, francais3A, Trimestre1);
    const auto montrer = [&](const aide_sessions::SessionOuverte &session) {
        const std::string page = PosterDetail("aiguillageprofesseurdetail.htm", session, "varlixsaisieappreciationclasse",
                                              0, selection, false);
        std::string texte = aide_accuses::TexteDeLaPage(page);
        EXPECT_FALSE(texte.empty()) << page;
        return texte;
    };
    const aide_sessions::SessionOuverte s = Connecter("SMARTIN", "sophie2025");
    const aide_sessions::SessionOuverte autre = Connecter("SMARTIN", "sophie2025");
    const std::string sienne = montrer(s), deLAutre = montrer(autre), troisieme = montrer(s), encore = montrer(s);
    std::string marque, autreMarque, troisiemeMarque;
    std::vector<uint64_t> refus, autresRefus, troisiemesRefus;
    ASSERT_TRUE(LireTexteAccuse(sienne, marque, refus));
    ASSERT_EQ(refus.size(), static_cast<size_t>(RefusMartin));
    ASSERT_TRUE(LireTexteAccuse(deLAutre, autreMarque, autresRefus));
    ASSERT_TRUE(LireTexteAccuse(troisieme, troisiemeMarque, troisiemesRefus));
    EXPECT_EQ(troisiemesRefus, refus) << "the same refusals on her pages until one is displayed";
    const auto texte = [](const std::string &m, const std::vector<uint64_t> &r) {
        std::string t = m + "^%" + std::to_string(r.size()) + "^%";
        for (uint64_t n : r)
            t += std::to_string(n) + "^%";
        return t;
    };
    std::vector<uint64_t> autres;
    for (uint64_t n : refus)
        autres.push_back(n + 1000);

    const struct {
        const char *Nom;
        uint8_t Espace;
        uint32_t Session;
        aide_accuses::Signature Signature;
        std::string Texte;
    } refuses[] = {
        {"her other session, with her page's text", EspaceWebProfesseurs, autre.Numero, {}, sienne},
        {"her session, signed with another key", EspaceWebProfesseurs, s.Numero, {autre.Numero}, sienne},
        {"her session, in clear", EspaceWebProfesseurs, s.Numero, {0, true}, sienne},
        {"refusals her page did not show", EspaceWebProfesseurs, s.Numero, {}, texte(troisiemeMarque, autres)},
        {"the mark of another session's page", EspaceWebProfesseurs, s.Numero, {}, texte(autreMarque, refus)},
        {"to the parents' space", EspaceWebParents, s.Numero, {}, sienne},
        {"a text that does not read", EspaceWebProfesseurs, s.Numero, {}, marque + "^%x^%"},
    };
    for (const auto &c : refuses) {
        SCOPED_TRACE(c.Nom);
        Accuser(c.Espace, c.Session, c.Texte, c.Signature);
        EXPECT_EQ(RefusSaisies().Nombre(), static_cast<size_t>(RefusMartin));
        EXPECT_EQ(site->SaisiesConservees.NombreRefus(), static_cast<size_t>(RefusMartin));
    }

    // Her page's own, naming one of them (the only one in sight): that one;
    // replayed, or named again by her third page: nothing more.
    Accuser(EspaceWebProfesseurs, s.Numero, texte(marque, {refus[0]}));
    EXPECT_EQ(RefusSaisies().Nombre(), static_cast<size_t>(RefusMartin - 1));
    Accuser(EspaceWebProfesseurs, s.Numero, texte(marque, {refus[0]}));
    Accuser(EspaceWebProfesseurs, s.Numero, texte(troisiemeMarque, {refus[0]}));
    EXPECT_EQ(RefusSaisies().Nombre(), static_cast<size_t>(RefusMartin - 1)) << "what it names is spent once used";
    EXPECT_EQ(site->SaisiesConservees.NombreRefus(), static_cast<size_t>(RefusMartin - 1));

    // Her other page, once she logged out: nothing; the next page tells them.
    DeconnecterSession(s.Numero);
    Accuser(EspaceWebProfesseurs, s.Numero, encore);
    EXPECT_EQ(RefusSaisies().Nombre(), static_cast<size_t>(RefusMartin - 1));
    std::vector<int> fois;
    CompterRefus(Poster(autre, "varlixsaisieappreciationclasse", 0, selection), fois);
    EXPECT_EQ(fois, (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(RefusSaisies().Nombre(), 0u);
    EXPECT_EQ(site->SaisiesConservees.NombreRefus(), 0u);
}

// A parent's answer refused when it is applied (its item withdrawn
// meanwhile) is told to the parent who typed it, on her account's page of
// that pupil; the other parent's account of the same pupil, whose page
// comes first, is told nothing.
TEST_F(SaisiesRelues, AParentsRefusedAnswerIsToldToTheParentWhoTypedItNotToTheOther)
{
    const aide_site::GenerateurAleatoire generateur;
    RefusSaisies().Vider();
    const aide_sessions::SessionOuverte mere = Connecter(EspaceWebParents, "MDUPONT", "marie2025");
    const aide_sessions::SessionOuverte pere = Connecter(EspaceWebParents, "JDUPONT", "jean2025");
    ASSERT_EQ(mere.Identifie.Personne, pere.Identifie.Personne) << "one pupil";
    ASSERT_NE(TexteCompte(mere.Identifie), TexteCompte(pere.Identifie)) << "two accounts";
    auto item = [&](const char *titre) {
        return aide_pages::PremierEnregistrement<TableInternetInformationsDiverses>(
            [&](const EnregistrementInternetInformationsDiverses &i) {
                return LireChaineCourte(i.Titre, sizeof i.Titre - 1) == titre;
            });
    };
    const uint32_t cantine = item("Restauration scolaire"), rentree = item("Bonne rentr\xE9" "e !");
    ASSERT_NE(cantine, 0u);
    ASSERT_NE(rentree, 0u);

    CouperLiaison();
    ASSERT_TRUE(EnFile(PosterParent(mere, "infodiv", 1, std::to_string(cantine) + "^%Tr\xE8s bien^%")));
    {
        // Withdrawn before the answer is applied.
        TableInternetInformationsDiverses::GardePosition garde;
        ASSERT_TRUE(TableInternetInformationsDiverses::AllerA(cantine));
        TableInternetInformationsDiverses::Courant().Publiee = 0;
        ASSERT_TRUE(ModifierEnregistrement(TableInternetInformationsDiverses::Table()).Reussi);
    }
    const uint64_t appliquees = site->Ecriture.RequetesAppliquees();
    site->DefinirLiaisonEtablie(true);
    Attendre(appliquees + 1);
    ASSERT_EQ(refus.size(), 1u);
    EXPECT_NE(refus[0].find("non propos\xE9" "e"), std::string::npos) << refus[0];

    const std::string chezLePere = PosterParent(pere, "infodiv", 0, std::to_string(rentree) + "^%");
    ASSERT_NE(chezLePere.find("</body>"), std::string::npos) << chezLePere;
    EXPECT_EQ(chezLePere.find("role=\"alert\""), std::string::npos) << chezLePere;
    const std::string chezLaMere = PosterParent(mere, "infodiv", 0, std::to_string(rentree) + "^%");
    EXPECT_NE(chezLaMere.find("role=\"alert\""), std::string::npos) << chezLaMere;
    EXPECT_NE(chezLaMere.find("La r&eacute;ponse au questionnaire ("), std::string::npos) << chezLaMere;
    EXPECT_EQ(PosterParent(mere, "infodiv", 0, std::to_string(rentree) + "^%").find("role=\"alert\""), std::string::npos)
        << "told once";
}

} // namespace
