// The web entries kept on disk: every field comes back, nothing is in
// clear, both files are the owner's alone, an entry taken off is not read
// again, a file cut, altered or without its key is told, kept aside, and
// never read as half an entry (a damaged header takes no record with it),
// and a file that cannot be read whole is left as it was.
#include "http/entries/SaisiesConservees.h"

#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "foundation/Octets.h"
#include "http/entries/AideTestsSaisiesConservees.h"
#include "http/kit/ValeursAffichees.h"
#include "testing/DisqueEnPanne.h"
#include "testing/DisqueRempli.h"
#include "testing/FichierImmuable.h"
#include "testing/RepertoireTemporaire.h"
#include "testing/Sanitiseurs.h"
#include "testing/UnParcours.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// An entry whose every field differs from its neighbours' and from zero.
TypeEnregistrementRequeteHttp EntreeComplete(uint32_t graine)
{
    TypeEnregistrementRequeteHttp r;
    r.Genre = GenreRequeteParent;
    r.SousGenre = RequeteMotDePasseParent;
    r.TypePage = static_cast<uint8_t>(graine + 11);
    r.F1 = 1;
    r.F2 = 2;
    uint32_t n = graine * 100;
    for (uint32_t *c : {&r.N1, &r.N2, &r.N3, &r.N4, &r.N5, &r.N6, &r.N7, &r.N8})
        *c = ++n;
    for (BlocNombres4 *b : {&r.B1, &r.B2, &r.B3})
        for (uint32_t &c : *b)
            c = ++n;
    r.D = 46000.5 + graine;
    int i = 0;
    for (std::string *t : {&r.T1, &r.T2, &r.T3, &r.T4, &r.T5, &r.T6, &r.T7, &r.T8, &r.T9, &r.T10, &r.T12, &r.T13,
                           &r.T14, &r.T15, &r.T16, &r.Textes[0], &r.Textes[1], &r.Textes[2], &r.Textes[3], &r.Affiche})
        *t = "texte " + std::to_string(++i) + " \xE9t\xE9 " + std::to_string(graine) + std::string(1, '\0') + "fin";
    r.T11 = "SECRET" + std::to_string(graine);
    r.References = "refs " + std::to_string(graine);
    return r;
}

void ExpectEgales(const TypeEnregistrementRequeteHttp &a, const TypeEnregistrementRequeteHttp &b)
{
    EXPECT_EQ(a.Genre, b.Genre);
    EXPECT_EQ(a.SousGenre, b.SousGenre);
    EXPECT_EQ(a.TypePage, b.TypePage);
    EXPECT_EQ(a.F1, b.F1);
    EXPECT_EQ(a.F2, b.F2);
    EXPECT_EQ(std::vector<uint32_t>({a.N1, a.N2, a.N3, a.N4, a.N5, a.N6, a.N7, a.N8}),
              std::vector<uint32_t>({b.N1, b.N2, b.N3, b.N4, b.N5, b.N6, b.N7, b.N8}));
    EXPECT_EQ(a.B1, b.B1);
    EXPECT_EQ(a.B2, b.B2);
    EXPECT_EQ(a.B3, b.B3);
    EXPECT_EQ(a.D, b.D);
    EXPECT_EQ(std::vector<std::string>({a.T1, a.T2, a.T3, a.T4, a.T5, a.T6, a.T7, a.T8, a.T9, a.T10, a.T11, a.T12,
                                        a.T13, a.T14, a.T15, a.T16}),
              std::vector<std::string>({b.T1, b.T2, b.T3, b.T4, b.T5, b.T6, b.T7, b.T8, b.T9, b.T10, b.T11, b.T12,
                                        b.T13, b.T14, b.T15, b.T16}));
    EXPECT_EQ(a.Textes, b.Textes);
    EXPECT_EQ(a.Affiche, b.Affiche);
    EXPECT_EQ(a.References, b.References);
}

unsigned Droits(const std::string &chemin)
{
    struct stat etat {};
    return ::stat(chemin.c_str(), &etat) == 0 ? static_cast<unsigned>(etat.st_mode & 0777) : 0;
}

bool CopieGardee(const RepertoireTemporaire &repertoire)
{
    return std::filesystem::exists(repertoire / (std::string(NomFichierSaisiesConservees) + ".bad"));
}

TEST(FormeSaisie, EveryFieldComesBackAndNothingElseIsTaken)
{
    const TypeEnregistrementRequeteHttp entree = EntreeComplete(3);
    const std::string octets = EcrireSaisie(entree);
    TypeEnregistrementRequeteHttp lue;
    ASSERT_TRUE(LireSaisie(octets, lue));
    ExpectEgales(lue, entree);
    // Every cut form, and a byte too many, is refused and leaves an empty entry.
    for (size_t n = 0; n < octets.size(); ++n)
        ASSERT_FALSE(LireSaisie(std::string_view(octets).substr(0, n), lue)) << n;
    EXPECT_FALSE(LireSaisie(octets + "x", lue));
    EXPECT_TRUE(lue.T11.empty());
    // A text length beyond the bytes.
    std::string longueur = octets;
    longueur[5 + 8 * 4 + 12 * 4 + 8 + 3] = '\x7F';
    EXPECT_FALSE(LireSaisie(longueur, lue));
}

// A file an earlier version left (its entries without References), as it
// was written before entries had labels and after: each entry is read
// whole, still without References (so that it is refused, and its author
// told, rather than its numbers applied to records that may have moved),
// with its label when it had one, and the file is written again in this
// version's form, which reads back the same. What is not exactly an entry
// of that version is not read as one, and is named by its label.
TEST(SaisiesConservees, AFileOfTheFirstVersionIsReadWithoutReferencesAndWrittenAgainInTheNewForm)
{
    HorlogeManuelle horloge(46006.5); // 15/12/2025 12:00
    GardeHorloge garde(&horloge);
    const TypeEnregistrementRequeteHttp a = EntreeComplete(1), b = EntreeComplete(2), c = EntreeComplete(3);
    const EtiquetteSaisie etiquetteA{GenreRequeteParent, RequeteMotDePasseParent, "R7:MDUPONT4/1", 46005.25};
    const EtiquetteSaisie etiquetteB{GenreRequeteProfesseur, RequeteSaisieNotes, "P42", 46006.0};
    const EtiquetteSaisie etiquetteC{GenreRequeteProfesseur, RequeteAppreciationBulletin, "P43", 46006.125};
    for (const bool avecEtiquettes : {false, true}) {
        SCOPED_TRACE(avecEtiquettes ? "entries with their labels" : "entries alone");
        RepertoireTemporaire repertoire;
        {
            TSaisiesConservees saisies(repertoire.Chemin());
            ASSERT_TRUE(saisies.Ouvrir()); // the key
        }
        std::vector<aide_saisies::EntreeVersion1> entrees{{4, a, std::nullopt, false}, {9, b, std::nullopt, false}};
        if (avecEtiquettes) {
            entrees[0].Etiquette = etiquetteA;
            entrees[1].Etiquette = etiquetteB;
            // Bytes that are not an entry of the first version (four more).
            entrees.push_back({11, c, etiquetteC, true});
        }
        ASSERT_TRUE(aide_saisies::EcrireFichierVersion1(repertoire.Chemin(), entrees));
        for (int ouverture = 0; ouverture < 2; ++ouverture) {
            SCOPED_TRACE(ouverture == 0 ? "first version" : "written again");
            TSaisiesConservees saisies(repertoire.Chemin());
            ASSERT_TRUE(saisies.Ouvrir());
            const std::vector<SaisieIllisible> illisibles = saisies.EntreesIllisibles();
            const std::vector<std::string> anomalies = saisies.Anomalies();
            if (avecEtiquettes && ouverture == 0) {
                ASSERT_EQ(illisibles.size(), 1u);
                EXPECT_EQ(illisibles[0].Numero, 11u);
                ASSERT_TRUE(illisibles[0].AvecEtiquette);
                EXPECT_EQ(illisibles[0].Etiquette.Auteur, etiquetteC.Auteur);
                EXPECT_FALSE(anomalies.empty());
            } else {
                EXPECT_TRUE(illisibles.empty());
                EXPECT_TRUE(anomalies.empty());
            }
            const std::vector<SaisieConservee> relues = saisies.EntreesRelues();
            ASSERT_EQ(relues.size(), 2u);
            EXPECT_EQ(relues[0].Numero, 4u);
            EXPECT_EQ(relues[1].Numero, 9u);
            for (const auto &[lue, attendue, etiquette] :
                 {std::tuple{&relues[0], &a, &etiquetteA}, std::tuple{&relues[1], &b, &etiquetteB}}) {
                TypeEnregistrementRequeteHttp sans = *attendue;
                sans.References.clear();
                ExpectEgales(lue->Requete, sans);
                ASSERT_EQ(lue->AvecEtiquette, avecEtiquettes);
                if (avecEtiquettes) {
                    EXPECT_EQ(std::tie(lue->Etiquette.Genre, lue->Etiquette.SousGenre, lue->Etiquette.Auteur,
                                       lue->Etiquette.Quand),
                              std::tie(etiquette->Genre, etiquette->SousGenre, etiquette->Auteur, etiquette->Quand));
                }
            }
            const uint64_t nouvelle = saisies.Ajouter(EntreeComplete(5));
            EXPECT_GT(nouvelle, avecEtiquettes ? 11u : 9u) << "no number given again";
            EXPECT_TRUE(saisies.Retirer(nouvelle));
        }
        std::string octets;
        ASSERT_TRUE(LireFichier(repertoire / NomFichierSaisiesConservees, octets));
        EXPECT_EQ(LecteurOctets(octets).U32A(8), 3u) << "this version's";
    }
}

TEST(SaisiesConservees, EntriesComeBackWholeAtTheNextOpeningOwnerOnlyAndCiphered)
{
    RepertoireTemporaire repertoire;
    uint64_t premier = 0, second = 0, troisieme = 0;
    {
        TSaisiesConservees saisies(repertoire.Chemin());
        ASSERT_TRUE(saisies.Ouvrir());
        EXPECT_TRUE(saisies.Anomalies().empty());
        EXPECT_TRUE(saisies.EntreesRelues().empty());
        premier = saisies.Ajouter(EntreeComplete(1));
        second = saisies.Ajouter(EntreeComplete(2));
        troisieme = saisies.Ajouter(EntreeComplete(3));
        EXPECT_EQ(std::vector<uint64_t>({premier, second, troisieme}), std::vector<uint64_t>({1, 2, 3}));
        EXPECT_TRUE(saisies.Retirer(second));
        EXPECT_FALSE(saisies.Retirer(second)) << "once";
        EXPECT_EQ(saisies.Nombre(), 2u);
    }
    const std::string chemin = repertoire / NomFichierSaisiesConservees;
    EXPECT_EQ(Droits(chemin), 0600u);
    EXPECT_EQ(Droits(repertoire / NomCleSaisiesConservees), 0600u);
    std::string octets;
    ASSERT_TRUE(LireFichier(chemin, octets));
    for (const char *clair : {"SECRET1", "SECRET3", "texte 1", "\xE9t\xE9"})
        EXPECT_EQ(octets.find(clair), std::string::npos) << clair;

    TSaisiesConservees saisies(repertoire.Chemin());
    ASSERT_TRUE(saisies.Ouvrir());
    EXPECT_TRUE(saisies.Anomalies().empty());
    // Written again at opening: the entry taken off is gone from the file.
    std::string recrit;
    ASSERT_TRUE(LireFichier(chemin, recrit));
    EXPECT_LT(recrit.size(), octets.size());
    const std::vector<SaisieConservee> relues = saisies.EntreesRelues();
    ASSERT_EQ(relues.size(), 2u);
    EXPECT_EQ(relues[0].Numero, premier);
    ExpectEgales(relues[0].Requete, EntreeComplete(1));
    EXPECT_EQ(relues[1].Numero, troisieme);
    ExpectEgales(relues[1].Requete, EntreeComplete(3));
    EXPECT_EQ(saisies.Ajouter(EntreeComplete(4)), 4u) << "numbers go on from the last one";
    for (uint64_t n : {premier, troisieme, uint64_t{4}})
        EXPECT_TRUE(saisies.Retirer(n));
    ASSERT_TRUE(LireFichier(chemin, recrit));
    EXPECT_EQ(recrit.size(), 40u) << "the header alone once nothing waits";
}

// A file damaged in any of these ways opens, tells what it could not read,
// keeps a copy of the damaged bytes, gives no entry it could not read
// whole, reads on past a record altered in place, and takes new entries
// again.
TEST(SaisiesConservees, ADamagedFileIsToldKeptAsideAndNeverReadAsHalfAnEntry)
{
    enum Dommage {
        CoupeDansLaDerniere,
        OctetChangeDansLaPremiere,
        LongueurHorsDuFichier,
        LongueurPlausibleFausse,
        LongueurJusquALaFin,
        AutreFormat,
        FinAjoutee
    };
    const struct {
        Dommage Quoi;
        size_t EntreesLues;
        const char *Anomalie;
    } cas[] = {
        {CoupeDansLaDerniere, 1, "coup\xE9 ou alt\xE9r\xE9"},
        {OctetChangeDansLaPremiere, 1, "alt\xE9r\xE9 \xE0 l'octet"},
        // A length hit: the record is found again whole, up to the next one.
        {LongueurHorsDuFichier, 2, "longueur de l'enregistrement est fausse"},
        {LongueurPlausibleFausse, 2, "longueur de l'enregistrement est fausse"},
        // A length that ends where a record would: the one inside is read too.
        {LongueurJusquALaFin, 2, "longueur de l'enregistrement est fausse"},
        // A signature that is not this file's: its records open under the key, and are read.
        {AutreFormat, 2, "en-t\xEAte du fichier des saisies en attente alt\xE9r\xE9"},
        {FinAjoutee, 2, "coup\xE9 ou alt\xE9r\xE9"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Anomalie);
        RepertoireTemporaire repertoire;
        {
            TSaisiesConservees saisies(repertoire.Chemin());
            ASSERT_TRUE(saisies.Ouvrir());
            ASSERT_EQ(saisies.Ajouter(EntreeComplete(1)), 1u);
            ASSERT_EQ(saisies.Ajouter(EntreeComplete(2)), 2u);
        }
        const std::string chemin = repertoire / NomFichierSaisiesConservees;
        const std::string cle = repertoire / NomCleSaisiesConservees;
        std::string octets;
        ASSERT_TRUE(LireFichier(chemin, octets));
        switch (c.Quoi) {
        case CoupeDansLaDerniere:
            octets.resize(octets.size() - 5);
            break;
        case OctetChangeDansLaPremiere:
            octets[60] = static_cast<char>(octets[60] ^ 0x20);
            break;
        case LongueurHorsDuFichier:
            octets[42] = static_cast<char>(octets[42] ^ 0x01);
            break;
        case LongueurPlausibleFausse:
            octets[40] = static_cast<char>(octets[40] ^ 0x04);
            break;
        case LongueurJusquALaFin:
            EcrireU32LE(&octets[40], static_cast<uint32_t>(octets.size() - 48));
            break;
        case AutreFormat:
            octets.replace(0, 8, "PASMOIXX");
            break;
        case FinAjoutee:
            octets += std::string("\x30\0\0\0garbage", 11);
            break;
        }
        ASSERT_TRUE(EcrireFichierSur(chemin, octets, 0600));

        TSaisiesConservees saisies(repertoire.Chemin());
        ASSERT_TRUE(saisies.Ouvrir());
        const std::vector<SaisieConservee> relues = saisies.EntreesRelues();
        ASSERT_EQ(relues.size(), c.EntreesLues);
        for (const SaisieConservee &s : relues)
            ExpectEgales(s.Requete, EntreeComplete(static_cast<uint32_t>(s.Numero)));
        std::string anomalies;
        for (const std::string &a : saisies.Anomalies())
            anomalies += a + "\n";
        EXPECT_NE(anomalies.find(c.Anomalie), std::string::npos) << anomalies;
        EXPECT_TRUE(CopieGardee(repertoire));
        EXPECT_GT(saisies.Ajouter(EntreeComplete(7)), 0u);
        EXPECT_EQ(Droits(cle), 0600u);
    }
}

// One record altered in place among intact ones: the others are read, the
// entry itself too when what is altered is not its ciphered form (its CRC,
// its label); else it alone is lost, named by its label (kind, author,
// time, no text) to the journal and to the caller; a removal altered is
// never applied (its entry comes back, never another goes). Every entry
// read before altered bytes not read as an entry comes back marked: it
// may have been applied, and taken off by a removal lost there.
TEST(SaisiesConservees, AnAlteredRecordLosesOnlyItselfAndIsNamedByItsLabel)
{
    HorlogeManuelle horloge(46006.5); // 15/12/2025 12:00
    GardeHorloge garde(&horloge);
    enum Dommage { DansLaSaisie, DansLeCrc, DansLEtiquette, DansLeRetrait };
    const struct {
        Dommage Quoi;
        const char *Nom;
        std::vector<uint64_t> Lues;
        bool Nommee;
        std::vector<uint64_t> PeutEtreAppliquees;
    } cas[] = {
        {DansLaSaisie, "its ciphered entry", {1, 3}, true, {1}},
        {DansLeCrc, "its CRC", {1, 2, 3}, false, {}},
        {DansLEtiquette, "its label", {1, 2, 3}, false, {}},
        {DansLeRetrait, "the removal of entry 2", {1, 2, 3}, false, {1, 2, 3}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        RepertoireTemporaire repertoire;
        {
            TSaisiesConservees saisies(repertoire.Chemin());
            ASSERT_TRUE(saisies.Ouvrir());
            for (uint32_t n = 1; n <= 3; ++n)
                ASSERT_EQ(saisies.Ajouter(EntreeComplete(n)), n);
            if (c.Quoi == DansLeRetrait) {
                ASSERT_TRUE(saisies.Retirer(2));
            }
        }
        const std::string chemin = repertoire / NomFichierSaisiesConservees;
        std::string octets;
        ASSERT_TRUE(LireFichier(chemin, octets));
        const std::vector<size_t> places = aide_saisies::PlacesEnregistrements(octets);
        ASSERT_EQ(places.size(), c.Quoi == DansLeRetrait ? 4u : 3u);
        const size_t seconde = places[1], fin = places[2];
        switch (c.Quoi) {
        case DansLaSaisie:
            octets[fin - 20] = static_cast<char>(octets[fin - 20] ^ 0x01);
            break;
        case DansLeCrc:
            octets[seconde + 5] = static_cast<char>(octets[seconde + 5] ^ 0x01);
            break;
        case DansLEtiquette:
            // Past its frame, operation, number, identity and label length.
            octets[seconde + 8 + 9 + 16 + 4 + 14] = static_cast<char>(octets[seconde + 8 + 9 + 16 + 4 + 14] ^ 0x01);
            break;
        case DansLeRetrait:
            octets[places[3] + 8 + 1] = static_cast<char>(octets[places[3] + 8 + 1] ^ 0x03);
            break;
        }
        ASSERT_TRUE(EcrireFichierSur(chemin, octets, 0600));

        TSaisiesConservees saisies(repertoire.Chemin());
        ASSERT_TRUE(saisies.Ouvrir());
        std::vector<uint64_t> lues, peutEtreAppliquees;
        for (const SaisieConservee &s : saisies.EntreesRelues()) {
            lues.push_back(s.Numero);
            ExpectEgales(s.Requete, EntreeComplete(static_cast<uint32_t>(s.Numero)));
            if (s.Requete.PeutEtreAppliquee)
                peutEtreAppliquees.push_back(s.Numero);
        }
        EXPECT_EQ(lues, c.Lues);
        EXPECT_EQ(peutEtreAppliquees, c.PeutEtreAppliquees);
        std::string anomalies;
        for (const std::string &a : saisies.Anomalies())
            anomalies += a + "\n";
        EXPECT_NE(anomalies.find("alt\xE9r\xE9"), std::string::npos) << anomalies;
        EXPECT_TRUE(CopieGardee(repertoire));
        const std::vector<SaisieIllisible> illisibles = saisies.EntreesIllisibles();
        if (!c.Nommee) {
            EXPECT_TRUE(illisibles.empty());
            continue;
        }
        ASSERT_EQ(illisibles.size(), 1u);
        EXPECT_EQ(illisibles[0].Numero, 2u);
        ASSERT_TRUE(illisibles[0].AvecEtiquette);
        EXPECT_EQ(illisibles[0].Etiquette.Genre, GenreRequeteParent);
        EXPECT_EQ(illisibles[0].Etiquette.SousGenre, RequeteMotDePasseParent);
        EXPECT_EQ(illisibles[0].Etiquette.Auteur, AuteurSaisie(EntreeComplete(2)));
        EXPECT_EQ(illisibles[0].Etiquette.Quand, horloge.Maintenant());
        for (const char *nom : {"saisie n\xB0 2", "le changement de mot de passe", "compte d'un parent", "15/12/2025"})
            EXPECT_NE(anomalies.find(nom), std::string::npos) << nom << "\n" << anomalies;
        EXPECT_EQ(anomalies.find("texte"), std::string::npos) << "no text of the entry: " << anomalies;
        EXPECT_EQ(saisies.Ajouter(EntreeComplete(4)), 4u) << "its number is not given again";
    }
}

// The refusals to tell come back at the next opening until they are taken
// off; their file is the owner's alone and holds nothing in clear.
TEST(SaisiesConservees, RefusalsComeBackUntilTakenOffOwnerOnlyAndCiphered)
{
    RepertoireTemporaire repertoire;
    const RefusRetenu premier{0, "R7:MDUPONTcompte1", "Le changement de mot de passe n'a pas \xE9t\xE9 enregistr\xE9", 46006.5};
    const RefusRetenu second{0, "P42", "La saisie des notes n'a pas \xE9t\xE9 enregistr\xE9" "e : p\xE9riode ferm\xE9" "e", 46007.25};
    {
        TSaisiesConservees saisies(repertoire.Chemin());
        ASSERT_TRUE(saisies.Ouvrir());
        EXPECT_TRUE(saisies.RefusRelus().empty());
        EXPECT_EQ(saisies.ConserverRefus(premier), 1u);
        EXPECT_EQ(saisies.ConserverRefus(second), 2u);
        EXPECT_EQ(saisies.ConserverRefus(premier), 3u);
        EXPECT_TRUE(saisies.RetirerRefus(1));
        EXPECT_FALSE(saisies.RetirerRefus(1)) << "once";
        EXPECT_EQ(saisies.NombreRefus(), 2u);
        EXPECT_EQ(saisies.Nombre(), 0u) << "no entry";
    }
    const std::string chemin = repertoire / NomFichierRefusConserves;
    EXPECT_EQ(Droits(chemin), 0600u);
    std::string octets;
    ASSERT_TRUE(LireFichier(chemin, octets));
    for (const char *clair : {"MDUPONT", "mot de passe", "p\xE9riode"})
        EXPECT_EQ(octets.find(clair), std::string::npos) << clair;

    TSaisiesConservees saisies(repertoire.Chemin());
    ASSERT_TRUE(saisies.Ouvrir());
    EXPECT_TRUE(saisies.Anomalies().empty());
    const std::vector<RefusRetenu> relus = saisies.RefusRelus();
    ASSERT_EQ(relus.size(), 2u);
    EXPECT_EQ(relus[0].Numero, 2u);
    EXPECT_EQ(std::tie(relus[0].Auteur, relus[0].Texte, relus[0].Quand), std::tie(second.Auteur, second.Texte, second.Quand));
    EXPECT_EQ(relus[1].Numero, 3u);
    EXPECT_EQ(relus[1].Texte, premier.Texte);
    for (uint64_t n : {uint64_t{2}, uint64_t{3}})
        EXPECT_TRUE(saisies.RetirerRefus(n));
    ASSERT_TRUE(LireFichier(chemin, octets));
    EXPECT_EQ(octets.size(), 40u) << "the header alone once nothing is left to tell";
}

// Bytes of the refusals' file flipped by hand: the refusals of the other
// records are read; a record whose length alone was hit is read whole; one
// whose ciphered text was hit is named by its label (author, kind, time,
// or the count and span of a fold; never its text) to the journal and to
// the caller, who tells its author.
TEST(SaisiesConservees, ADamagedRefusalIsNamedByItsLabelAndTheRecordsAfterItAreRead)
{
    const RefusRetenu notes{0, "P12", "La saisie des notes n'a pas \xE9t\xE9 enregistr\xE9" "e : p\xE9riode ferm\xE9" "e",
                            46006.5, GenreRequeteProfesseur, RequeteSaisieNotes};
    RefusRetenu pli = notes;
    pli.Texte = "6 saisies plus anciennes n'ont pas \xE9t\xE9 enregistr\xE9" "es non plus";
    pli.Regroupes = 6;
    pli.Depuis = 46006.25;
    enum Dommage {
        TexteDuSecond,
        LongueurDuPremierHorsDuFichier,
        LongueurEtTexteDuPremier,
        TexteDuPli,
        LongueurDuPremierJusquAuTroisieme,
        LongueurDuPremierJusquALaFin
    };
    const struct {
        Dommage Quoi;
        const char *Nom;
        std::vector<uint64_t> Lus;
        uint64_t Illisible; // 0: none
    } cas[] = {
        {TexteDuSecond, "a bit of the second's ciphered text", {1, 3}, 2},
        {LongueurDuPremierHorsDuFichier, "a bit of the first's length", {1, 2, 3}, 0},
        {LongueurEtTexteDuPremier, "a bit of the first's length and one of its text", {2, 3}, 1},
        {TexteDuPli, "a bit of a fold's ciphered text", {1, 2}, 3},
        // A length that ends where a record would, the second intact inside it.
        {LongueurDuPremierJusquAuTroisieme, "the first's length up to the third", {1, 2, 3}, 0},
        {LongueurDuPremierJusquALaFin, "the first's length up to the end", {1, 2, 3}, 0},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        RepertoireTemporaire repertoire;
        {
            TSaisiesConservees saisies(repertoire.Chemin());
            ASSERT_TRUE(saisies.Ouvrir());
            for (uint64_t n = 1; n <= 3; ++n) {
                RefusRetenu r = n == 3 && c.Quoi == TexteDuPli ? pli : notes;
                r.Texte += " " + std::to_string(n);
                r.Quand += static_cast<double>(n) / 24;
                ASSERT_EQ(saisies.ConserverRefus(r), n);
            }
        }
        const std::string chemin = repertoire / NomFichierRefusConserves;
        std::string octets;
        ASSERT_TRUE(LireFichier(chemin, octets));
        const std::vector<size_t> places = aide_saisies::PlacesEnregistrements(octets);
        ASSERT_EQ(places.size(), 3u);
        auto inverser = [&octets](size_t place, char bit) { octets[place] = static_cast<char>(octets[place] ^ bit); };
        switch (c.Quoi) {
        case TexteDuSecond:
            inverser(places[2] - 20, 0x01);
            break;
        case LongueurDuPremierHorsDuFichier:
            inverser(places[0] + 2, 0x01);
            break;
        case LongueurEtTexteDuPremier:
            inverser(places[0], 0x08);
            inverser(places[1] - 20, 0x10);
            break;
        case TexteDuPli:
            inverser(octets.size() - 20, 0x01);
            break;
        case LongueurDuPremierJusquAuTroisieme:
            EcrireU32LE(&octets[places[0]], static_cast<uint32_t>(places[2] - places[0] - 8));
            break;
        case LongueurDuPremierJusquALaFin:
            EcrireU32LE(&octets[places[0]], static_cast<uint32_t>(octets.size() - places[0] - 8));
            break;
        }
        ASSERT_TRUE(EcrireFichierSur(chemin, octets, 0600));

        TSaisiesConservees saisies(repertoire.Chemin());
        ASSERT_TRUE(saisies.Ouvrir());
        std::vector<uint64_t> lus;
        for (const RefusRetenu &r : saisies.RefusRelus()) {
            lus.push_back(r.Numero);
            EXPECT_EQ(r.Texte.substr(r.Texte.size() - 2), " " + std::to_string(r.Numero));
            EXPECT_EQ(r.Auteur, "P12");
        }
        EXPECT_EQ(lus, c.Lus);
        std::string anomalies;
        for (const std::string &a : saisies.Anomalies())
            anomalies += a + "\n";
        EXPECT_NE(anomalies.find("alt\xE9r\xE9"), std::string::npos) << anomalies;
        EXPECT_EQ(anomalies.find("enregistr\xE9"), std::string::npos) << "no text of a refusal: " << anomalies;
        EXPECT_TRUE(std::filesystem::exists(chemin + ".bad"));
        const std::vector<RefusRetenu> illisibles = saisies.RefusIllisibles();
        if (c.Illisible == 0) {
            EXPECT_TRUE(illisibles.empty());
            continue;
        }
        ASSERT_EQ(illisibles.size(), 1u);
        const RefusRetenu &i = illisibles[0];
        EXPECT_EQ(i.Numero, c.Illisible);
        EXPECT_EQ(i.Auteur, "P12");
        EXPECT_TRUE(i.Texte.empty());
        EXPECT_EQ(i.Quand, notes.Quand + static_cast<double>(c.Illisible) / 24);
        EXPECT_EQ(std::tie(i.Genre, i.SousGenre), std::tie(notes.Genre, notes.SousGenre));
        const std::string nom = "refus n\xB0 " + std::to_string(c.Illisible) + " du fichier des refus de saisies illisible (";
        EXPECT_NE(anomalies.find(nom), std::string::npos) << anomalies;
        EXPECT_NE(anomalies.find("professeur d'identifiant 12"), std::string::npos) << anomalies;
        if (c.Quoi == TexteDuPli) {
            EXPECT_EQ(std::tie(i.Regroupes, i.Depuis), std::tie(pli.Regroupes, pli.Depuis));
            EXPECT_NE(anomalies.find("6 refus regroup\xE9s"), std::string::npos) << anomalies;
        } else {
            EXPECT_EQ(i.Regroupes, 0u);
            EXPECT_NE(anomalies.find("la saisie des notes"), std::string::npos) << anomalies;
        }
    }
}

// A fold that grew is written again under its first refusal's number, and
// the refusal it now counts taken off. Its new form damaged, its label
// read: it is told by its label (its count and span), never by the form
// before it, which counts fewer than the refusals it stands for.
TEST(SaisiesConservees, ARewrittenFoldWhoseFormIsDamagedIsToldByItsLabel)
{
    RepertoireTemporaire repertoire;
    const TDateTime heure = 1.0 / 24, quand = 46006.5; // 15/12/2025 12:00
    {
        TSaisiesConservees saisies(repertoire.Chemin());
        ASSERT_TRUE(saisies.Ouvrir());
        for (uint64_t n = 1; n <= 3; ++n)
            ASSERT_EQ(saisies.ConserverRefus({0, "P12", "refus " + std::to_string(n), quand + static_cast<double>(n) * heure,
                                              GenreRequeteProfesseur, RequeteSaisieNotes}),
                      n);
        RefusRetenu pli{1, "P12", "2 saisies plus anciennes n'ont pas \xE9t\xE9 enregistr\xE9" "es non plus", quand + 2 * heure};
        pli.Regroupes = 2;
        pli.Depuis = quand + heure;
        ASSERT_TRUE(saisies.RemplacerRefus(pli));
        ASSERT_TRUE(saisies.RetirerRefus(2));
    }
    const std::string chemin = repertoire / NomFichierRefusConserves;
    std::string octets;
    ASSERT_TRUE(LireFichier(chemin, octets));
    const std::vector<size_t> places = aide_saisies::PlacesEnregistrements(octets);
    ASSERT_EQ(places.size(), 5u) << "three refusals, the fold, the removal";
    octets[places[4] - 20] = static_cast<char>(octets[places[4] - 20] ^ 0x01);
    ASSERT_TRUE(EcrireFichierSur(chemin, octets, 0600));

    TSaisiesConservees saisies(repertoire.Chemin());
    ASSERT_TRUE(saisies.Ouvrir());
    const std::vector<RefusRetenu> relus = saisies.RefusRelus();
    ASSERT_EQ(relus.size(), 1u);
    EXPECT_EQ(relus[0].Numero, 3u);
    const std::vector<RefusRetenu> illisibles = saisies.RefusIllisibles();
    ASSERT_EQ(illisibles.size(), 1u);
    const RefusRetenu &i = illisibles[0];
    EXPECT_EQ(i.Numero, 1u);
    EXPECT_EQ(i.Auteur, "P12");
    EXPECT_EQ(i.Regroupes, 2u);
    EXPECT_EQ(std::make_pair(i.Depuis, i.Quand), std::make_pair(quand + heure, quand + 2 * heure));
    std::string anomalies;
    for (const std::string &a : saisies.Anomalies())
        anomalies += a + "\n";
    EXPECT_NE(anomalies.find("refus n\xB0 1 du fichier des refus de saisies illisible (2 refus regroup\xE9s"), std::string::npos)
        << anomalies;
}

// A stretch of 2 MiB damaged so that every fourth place claims a record of
// 512 KiB (`01 00 08 00`), between two records, in either file: the search
// for the next record probes each place without a CRC over the length it
// claims, so the file is read in one scan (a CRC over each claimed length
// took about a minute), and both items are read.
TEST(SaisiesConservees, AStretchOfPlacesClaimingLongRecordsIsSearchedInOneScan)
{
    constexpr size_t Etendue = 2 * 1024 * 1024;
    const std::string motif("\x01\x00\x08\x00", 4);
    std::string etendue;
    while (etendue.size() < Etendue)
        etendue += motif;
    for (const bool refus : {false, true}) {
        SCOPED_TRACE(refus ? "the refusals' file" : "the entries' file");
        RepertoireTemporaire repertoire;
        {
            TSaisiesConservees saisies(repertoire.Chemin());
            ASSERT_TRUE(saisies.Ouvrir());
            for (uint32_t n = 1; n <= 2; ++n)
                ASSERT_EQ(refus ? saisies.ConserverRefus({0, "P12", "refus " + std::to_string(n), 46006.5})
                                : saisies.Ajouter(EntreeComplete(n)),
                          n);
        }
        const std::string chemin = repertoire / (refus ? NomFichierRefusConserves : NomFichierSaisiesConservees);
        std::string octets;
        ASSERT_TRUE(LireFichier(chemin, octets));
        const std::vector<size_t> places = aide_saisies::PlacesEnregistrements(octets);
        ASSERT_EQ(places.size(), 2u);
        octets.insert(places[1], etendue);
        ASSERT_TRUE(EcrireFichierSur(chemin, octets, 0600));

        TSaisiesConservees saisies(repertoire.Chemin());
        const auto debut = std::chrono::steady_clock::now();
        ASSERT_TRUE(saisies.Ouvrir());
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut).count();
        EXPECT_EQ(refus ? saisies.RefusRelus().size() : saisies.EntreesRelues().size(), 2u);
        std::string anomalies;
        for (const std::string &a : saisies.Anomalies())
            anomalies += a + "\n";
        const std::string examines = "les " + std::to_string(Etendue) + " octets jusqu'\xE0 l'enregistrement suivant (octet " +
                                     std::to_string(places[1] + Etendue) + ")";
        EXPECT_NE(anomalies.find(examines), std::string::npos) << anomalies;
        if (!SousSanitiseur) { // a sanitizer slows every step several times
            EXPECT_LT(ms, DureeMaxUnParcoursMs);
        }
    }
}

// A refusals' file of the first version (before labels) is read, and
// written again at once in this version's form, its refusals whole.
TEST(SaisiesConservees, ARefusalsFileOfTheFirstVersionIsReadAndWrittenAgainInTheNewForm)
{
    RepertoireTemporaire repertoire;
    {
        TSaisiesConservees saisies(repertoire.Chemin());
        ASSERT_TRUE(saisies.Ouvrir()); // the key
    }
    const std::vector<RefusRetenu> refus{{0, "R7:MDUPONTi4/1", "Le changement de mot de passe n'a pas \xE9t\xE9 enregistr\xE9", 46006.5},
                                         {0, "P42", "La saisie des notes n'a pas \xE9t\xE9 enregistr\xE9" "e", 46007.25}};
    ASSERT_TRUE(aide_saisies::EcrireRefusVersion1(repertoire.Chemin(), refus));
    for (int ouverture = 0; ouverture < 2; ++ouverture) {
        SCOPED_TRACE(ouverture == 0 ? "first version" : "written again");
        TSaisiesConservees saisies(repertoire.Chemin());
        ASSERT_TRUE(saisies.Ouvrir());
        EXPECT_TRUE(saisies.Anomalies().empty());
        const std::vector<RefusRetenu> relus = saisies.RefusRelus();
        ASSERT_EQ(relus.size(), refus.size());
        for (size_t i = 0; i < refus.size(); ++i) {
            EXPECT_EQ(relus[i].Numero, i + 1);
            EXPECT_EQ(std::tie(relus[i].Auteur, relus[i].Texte, relus[i].Quand),
                      std::tie(refus[i].Auteur, refus[i].Texte, refus[i].Quand));
            EXPECT_EQ(relus[i].Regroupes, 0u);
        }
        std::string octets;
        ASSERT_TRUE(LireFichier(repertoire / NomFichierRefusConserves, octets));
        EXPECT_EQ(LecteurOctets(octets).U32A(8), 3u) << "this version's";
    }
}

// A key readable by others is narrowed to its owner, and said; when its
// rights cannot be narrowed (a file system that refuses it), that is said
// instead, never that they were. A folder that cannot be written refuses
// every entry.
TEST(SaisiesConservees, AKeyReadableByOthersIsNarrowedAndAFolderThatCannotBeWrittenRefusesEveryEntry)
{
    RepertoireTemporaire repertoire;
    {
        TSaisiesConservees saisies(repertoire.Chemin());
        ASSERT_TRUE(saisies.Ouvrir());
    }
    TSaisiesConservees absent(repertoire / "absent/");
    EXPECT_FALSE(absent.Ouvrir());
    EXPECT_FALSE(absent.Anomalies().empty());
    EXPECT_EQ(absent.Ajouter(EntreeComplete(1)), 0u);
    const std::string cle = repertoire / NomCleSaisiesConservees;
    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "rights that cannot change" : "rights narrowed");
        ::chmod(cle.c_str(), 0644);
        std::optional<FichierImmuable> immuable;
        if (refuse && !immuable.emplace(cle).Pose)
            GTEST_SKIP() << "this file system or user cannot make a file immutable";
        TSaisiesConservees saisies(repertoire.Chemin());
        ASSERT_TRUE(saisies.Ouvrir()) << "the key is read all the same";
        const std::vector<std::string> anomalies = saisies.Anomalies();
        ASSERT_EQ(anomalies.size(), 1u);
        EXPECT_EQ(anomalies[0].find("droits ramen\xE9s \xE0 0600") != std::string::npos, !refuse) << anomalies[0];
        if (refuse) {
            EXPECT_NE(anomalies[0].find("droits 0644) : ses droits n'ont pu \xEAtre r\xE9" "duits \xE0 0600"),
                      std::string::npos)
                << anomalies[0];
        }
        immuable.reset();
        EXPECT_EQ(Droits(cle), refuse ? 0644u : 0600u);
    }
}

// The names a folder holds.
std::set<std::string> NomsDe(const std::string &dossier)
{
    std::set<std::string> noms;
    for (const auto &e : std::filesystem::directory_iterator(dossier))
        noms.insert(e.path().filename().string());
    return noms;
}
std::set<std::string> Noms(const RepertoireTemporaire &repertoire) { return NomsDe(repertoire.Chemin()); }

// The key, the entries or the refusals there but not readable whole (a
// disk that fails a read, a file that ends before its size, a directory, a
// symbolic link or a named pipe in its place, another user's rights), or
// not under their key (the key absent, cut or another one while the files
// hold records), or damaged while the disk is too full to keep their bytes
// aside: the opening reads nothing and writes nothing (no key made, no
// copy, no file begun again), names the file, why and what to do, and
// takes no entry; every file stays byte for byte as it was; once the cause
// is mended, an opening again reads every entry and every refusal.
TEST(SaisiesConservees, AFileThatCannotBeReadWholeIsNeverWrittenOverAndIsReadOnceItCanBe)
{
    using aide_saisies::Illisible;
    const struct {
        const char *Nom;
        const char *Fichier;
        Illisible Quoi;
        const char *Dit;
    } cas[] = {
        {"the entries, a disk that fails a read", NomFichierSaisiesConservees, Illisible::Panne, " ne peut \xEAtre lu : le disque"},
        {"the entries, a file that ends before its size", NomFichierSaisiesConservees, Illisible::FinAvantSaTaille,
         " ne peut \xEAtre lu : le disque"},
        {"the refusals, a disk that fails a read", NomFichierRefusConserves, Illisible::Panne, " ne peut \xEAtre lu : le disque"},
        {"the key, a directory in its place", NomCleSaisiesConservees, Illisible::Dossier, " ne peut \xEAtre lu : un dossier"},
        {"the entries, another user's rights", NomFichierSaisiesConservees, Illisible::Droits, " ne peut \xEAtre lu : le programme"},
        {"the entries, a link to a folder not mounted yet", NomFichierSaisiesConservees, Illisible::LienSansCible,
         " ne peut \xEAtre lu : c'est un lien symbolique vers "},
        {"the refusals, a link to their file", NomFichierRefusConserves, Illisible::Lien,
         " ne peut \xEAtre lu : c'est un lien symbolique (vers "},
        {"the key, a named pipe", NomCleSaisiesConservees, Illisible::Tube, " ne peut \xEAtre lu : ce n'est pas un fichier ordinaire"},
        {"the entries, a named pipe", NomFichierSaisiesConservees, Illisible::Tube,
         " ne peut \xEAtre lu : ce n'est pas un fichier ordinaire"},
        {"the key, absent", NomCleSaisiesConservees, Illisible::SansCle, " est absente, alors que les fichiers "},
        {"the key, cut", NomCleSaisiesConservees, Illisible::CleCoupee, " n'est pas une cl\xE9 : elle a 16 octet(s) au lieu de 32"},
        {"the key, another one", NomCleSaisiesConservees, Illisible::AutreCle, " : ni son en-t\xEAte ni aucun de ses enregistrements"},
        {"the entries damaged, on a full disk", NomFichierSaisiesConservees, Illisible::CopieSurDisquePlein,
         ".bad) n'a pu \xEAtre \xE9" "crite : le disque est plein"},
    };
    const RefusRetenu refus{0, "P42", "La saisie des notes n'a pas \xE9t\xE9 enregistr\xE9" "e", 46006.5};
    const char *const fichiers[] = {NomFichierSaisiesConservees, NomFichierRefusConserves, NomCleSaisiesConservees};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        if (c.Quoi == Illisible::Droits && ::geteuid() == 0)
            continue; // rights do not stop root: the cases above fail a read for any user
        RepertoireTemporaire repertoire;
        {
            TSaisiesConservees saisies(repertoire.Chemin());
            ASSERT_TRUE(saisies.Ouvrir());
            for (uint32_t n = 1; n <= 3; ++n)
                ASSERT_EQ(saisies.Ajouter(EntreeComplete(n)), n);
            ASSERT_EQ(saisies.ConserverRefus(refus), 1u);
            ASSERT_EQ(saisies.ConserverRefus(refus), 2u);
        }
        std::map<std::string, std::string> avant;
        for (const char *f : fichiers)
            ASSERT_TRUE(LireFichier(repertoire / f, avant[f]));
        const std::string chemin = repertoire / c.Fichier;
        aide_saisies::FichierIllisible illisible(repertoire.Chemin(), c.Fichier, c.Quoi, avant[c.Fichier]);
        ASSERT_TRUE(illisible.Fait());
        const std::set<std::string> noms = Noms(repertoire);

        TSaisiesConservees saisies(repertoire.Chemin());
        EXPECT_FALSE(saisies.Ouvrir());
        const std::string cause = saisies.FichiersIllisibles();
        EXPECT_NE(cause.find(chemin + c.Dit), std::string::npos) << cause;
        EXPECT_NE(cause.find("le service web reste arr\xEAt\xE9"), std::string::npos) << cause;
        std::string anomalies;
        for (const std::string &a : saisies.Anomalies())
            anomalies += a + "\n";
        EXPECT_NE(anomalies.find(cause), std::string::npos) << "journalled: " << anomalies;
        EXPECT_EQ(anomalies.find("sous \n"), std::string::npos) << "a copy without its name: " << anomalies;
        EXPECT_EQ(saisies.Ajouter(EntreeComplete(9)), 0u) << "nothing new beside it";
        EXPECT_TRUE(saisies.EntreesRelues().empty());
        EXPECT_TRUE(saisies.RefusRelus().empty());
        EXPECT_EQ(Noms(repertoire), noms) << "no key made, no copy, no file begun again";

        // Mended: every file as it was, then read whole.
        ASSERT_TRUE(illisible.Reparer());
        for (const char *f : fichiers) {
            std::string maintenant;
            ASSERT_TRUE(LireFichier(repertoire / f, maintenant));
            EXPECT_TRUE(maintenant == avant[f]) << f << " written over";
            EXPECT_FALSE(std::filesystem::exists(repertoire / (std::string(f) + ".bad"))) << f;
        }
        ASSERT_TRUE(saisies.Ouvrir()) << saisies.FichiersIllisibles();
        EXPECT_TRUE(saisies.FichiersIllisibles().empty());
        const std::vector<SaisieConservee> relues = saisies.EntreesRelues();
        ASSERT_EQ(relues.size(), 3u);
        for (const SaisieConservee &e : relues)
            ExpectEgales(e.Requete, EntreeComplete(static_cast<uint32_t>(e.Numero)));
        EXPECT_EQ(saisies.RefusRelus().size(), 2u);
        EXPECT_EQ(saisies.Ajouter(EntreeComplete(4)), 4u);
        EXPECT_EQ(std::filesystem::exists(chemin + ".bad"), c.Quoi == Illisible::CopieSurDisquePlein)
            << "kept aside once it can be";
    }
}

// The key absent, cut or another one while no file holds a record: nothing
// is lost, a new key is made (one of another size kept aside), the files
// begun again under it, and entries are taken.
TEST(SaisiesConservees, WithoutARecordAKeyThatIsMissingOrAnotherIsMadeAnew)
{
    enum Cle { Absente, Coupee, Autre };
    for (const Cle quoi : {Absente, Coupee, Autre}) {
        SCOPED_TRACE(quoi);
        RepertoireTemporaire repertoire;
        {
            TSaisiesConservees saisies(repertoire.Chemin());
            ASSERT_TRUE(saisies.Ouvrir());
            ASSERT_EQ(saisies.Ajouter(EntreeComplete(1)), 1u);
            ASSERT_TRUE(saisies.Retirer(1)); // back to the header alone
        }
        const std::string cle = repertoire / NomCleSaisiesConservees;
        if (quoi == Absente)
            std::filesystem::remove(cle);
        else
            ASSERT_TRUE(EcrireFichierSur(cle, std::string(quoi == Coupee ? 16 : 32, 'k'), 0600));
        TSaisiesConservees saisies(repertoire.Chemin());
        ASSERT_TRUE(saisies.Ouvrir()) << saisies.FichiersIllisibles();
        EXPECT_EQ(saisies.Ajouter(EntreeComplete(2)), 1u);
        EXPECT_EQ(std::filesystem::exists(cle + ".bad"), quoi == Coupee);
        std::string octets;
        ASSERT_TRUE(LireFichier(cle, octets));
        EXPECT_EQ(octets.size(), 32u);
        EXPECT_EQ(octets != std::string(32, 'k'), quoi != Autre) << "the key there is kept when it is one";
    }
}

// One bit of a file's header flipped (its signature, its version or its
// key check), in each byte of it in turn: every record that opens under
// the key is read all the same, the header's damage journalled and the
// bytes kept aside; the file is written again with a sound header. A file
// of the first version whose version is hit has its entries read in the
// form they are. Only a file none of whose records opens is another key's
// (ADamagedFileIsToldKeptAsideAndNeverReadAsHalfAnEntry).
TEST(SaisiesConservees, AFlippedBitInAHeaderLosesNoRecordThatOpensUnderTheKey)
{
    constexpr size_t TailleEntete = 40;
    const std::vector<RefusRetenu> refus{{0, "P42", "refus 1", 46006.5}, {0, "P43", "refus 2", 46006.75}};
    RepertoireTemporaire repertoire;
    {
        TSaisiesConservees saisies(repertoire.Chemin());
        ASSERT_TRUE(saisies.Ouvrir());
        for (uint32_t n = 1; n <= 3; ++n)
            ASSERT_EQ(saisies.Ajouter(EntreeComplete(n)), n);
        ASSERT_TRUE(saisies.Retirer(2));
        for (const RefusRetenu &r : refus)
            ASSERT_NE(saisies.ConserverRefus(r), 0u);
    }
    std::map<std::string, std::string> sains;
    for (const char *f : {NomFichierSaisiesConservees, NomFichierRefusConserves})
        ASSERT_TRUE(LireFichier(repertoire / f, sains[f]));
    const auto ecrire = [&](const char *abime, size_t octet) {
        for (const auto &[f, octets] : sains) {
            std::string copie = octets;
            if (f == abime)
                copie[octet] = static_cast<char>(copie[octet] ^ (1 << (octet % 8)));
            ASSERT_TRUE(EcrireFichierSur(repertoire / f, copie, 0600));
            std::filesystem::remove(repertoire / (f + ".bad"));
        }
    };
    for (const char *abime : {NomFichierSaisiesConservees, NomFichierRefusConserves}) {
        for (size_t octet = 0; octet < TailleEntete; ++octet) {
            SCOPED_TRACE(std::string(abime) + ", byte " + std::to_string(octet));
            ecrire(abime, octet);
            for (int ouverture = 0; ouverture < 2; ++ouverture) {
                TSaisiesConservees saisies(repertoire.Chemin());
                ASSERT_TRUE(saisies.Ouvrir());
                std::string anomalies;
                for (const std::string &a : saisies.Anomalies())
                    anomalies += a + "\n";
                EXPECT_EQ(anomalies.find("en-t\xEAte du fichier") != std::string::npos, ouverture == 0) << anomalies;
                const std::vector<SaisieConservee> relues = saisies.EntreesRelues();
                ASSERT_EQ(relues.size(), 2u) << anomalies;
                for (const SaisieConservee &e : relues)
                    ExpectEgales(e.Requete, EntreeComplete(static_cast<uint32_t>(e.Numero)));
                const std::vector<RefusRetenu> relus = saisies.RefusRelus();
                ASSERT_EQ(relus.size(), refus.size()) << anomalies;
                for (size_t i = 0; i < refus.size(); ++i)
                    EXPECT_EQ(relus[i].Texte, refus[i].Texte);
            }
            EXPECT_TRUE(std::filesystem::exists(repertoire / (std::string(abime) + ".bad"))) << "kept aside";
        }
    }

    // A file of the first version: its version hit, its entries read in
    // that version's form (without References), never dropped.
    const TypeEnregistrementRequeteHttp a = EntreeComplete(1), b = EntreeComplete(2);
    ASSERT_TRUE(aide_saisies::EcrireFichierVersion1(repertoire.Chemin(), {{4, a, std::nullopt, false}, {9, b, std::nullopt, false}}));
    std::string octets;
    ASSERT_TRUE(LireFichier(repertoire / NomFichierSaisiesConservees, octets));
    constexpr size_t OctetVersion = 8;
    octets[OctetVersion] = static_cast<char>(octets[OctetVersion] ^ 0x02);
    ASSERT_TRUE(EcrireFichierSur(repertoire / NomFichierSaisiesConservees, octets, 0600));
    TSaisiesConservees saisies(repertoire.Chemin());
    ASSERT_TRUE(saisies.Ouvrir());
    const std::vector<SaisieConservee> relues = saisies.EntreesRelues();
    ASSERT_EQ(relues.size(), 2u);
    for (const auto &[lue, attendue] : {std::pair{&relues[0], &a}, std::pair{&relues[1], &b}}) {
        TypeEnregistrementRequeteHttp sans = *attendue;
        sans.References.clear();
        ExpectEgales(lue->Requete, sans);
    }
}

// One byte of a file's header lost, or one added (at each place of it and
// right after it): the first record is looked for from the file's first
// byte and the next ones from the byte after altered bytes, so that every
// entry and every refusal is read; the damage is journalled and the bytes
// kept aside.
TEST(SaisiesConservees, AByteOfAHeaderLostOrAddedLosesNoRecord)
{
    constexpr size_t TailleEntete = 40;
    const std::vector<RefusRetenu> refus{
        {0, "P42", "refus 1", 46006.5}, {0, "P43", "refus 2", 46006.75}, {0, "P44", "refus 3", 46007.0}};
    RepertoireTemporaire repertoire;
    {
        TSaisiesConservees saisies(repertoire.Chemin());
        ASSERT_TRUE(saisies.Ouvrir());
        for (uint32_t n = 1; n <= 3; ++n)
            ASSERT_EQ(saisies.Ajouter(EntreeComplete(n)), n);
        for (const RefusRetenu &r : refus)
            ASSERT_NE(saisies.ConserverRefus(r), 0u);
    }
    std::map<std::string, std::string> sains;
    for (const char *f : {NomFichierSaisiesConservees, NomFichierRefusConserves})
        ASSERT_TRUE(LireFichier(repertoire / f, sains[f]));
    for (const bool ajoute : {false, true}) {
        for (size_t octet = 0; octet < TailleEntete + (ajoute ? 1 : 0); ++octet) {
            SCOPED_TRACE(std::string(ajoute ? "a byte added at " : "a byte lost at ") + std::to_string(octet));
            // Both files at once, at the same place.
            for (const auto &[f, octets] : sains) {
                std::string copie = octets;
                if (ajoute)
                    copie.insert(octet, 1, '\x5A');
                else
                    copie.erase(octet, 1);
                ASSERT_TRUE(EcrireFichierSur(repertoire / f, copie, 0600));
                std::filesystem::remove(repertoire / (f + ".bad"));
            }
            TSaisiesConservees saisies(repertoire.Chemin());
            ASSERT_TRUE(saisies.Ouvrir()) << saisies.FichiersIllisibles();
            const std::vector<SaisieConservee> relues = saisies.EntreesRelues();
            ASSERT_EQ(relues.size(), 3u);
            for (const SaisieConservee &e : relues) {
                ExpectEgales(e.Requete, EntreeComplete(static_cast<uint32_t>(e.Numero)));
                EXPECT_FALSE(e.Requete.PeutEtreAppliquee) << "nothing but the header was altered";
            }
            const std::vector<RefusRetenu> relus = saisies.RefusRelus();
            ASSERT_EQ(relus.size(), refus.size());
            for (size_t i = 0; i < refus.size(); ++i)
                EXPECT_EQ(relus[i].Texte, refus[i].Texte);
            EXPECT_FALSE(saisies.Anomalies().empty());
            for (const auto &[f, octets] : sains)
                EXPECT_TRUE(std::filesystem::exists(repertoire / (f + ".bad"))) << f << " kept aside";
        }
    }
}

// The entries a run holds, as the next opening reads them back: their
// numbers and the first number of each one's texts.
std::map<uint64_t, uint32_t> Relues(const std::string &repertoire)
{
    TSaisiesConservees saisies(repertoire);
    EXPECT_TRUE(saisies.Ouvrir());
    std::map<uint64_t, uint32_t> relues;
    for (const SaisieConservee &s : saisies.EntreesRelues())
        relues[s.Numero] = s.Requete.N1;
    return relues;
}

// The folder held while `tenu` says so; else lost, for `cause`.
void TenirDossierTantQue(TSaisiesConservees &saisies, const bool &tenu, const std::string &cause)
{
    saisies.DossierTenu = [&tenu, cause](std::string &texte) {
        if (!tenu)
            texte = cause;
        return tenu;
    };
}

// The file a run that lost its folder wrote aside for `nom` in `dossier`
// (empty when none).
std::string FichierAPart(const std::string &dossier, const std::string &nom)
{
    for (const auto &f : std::filesystem::directory_iterator(dossier))
        if (f.path().filename().string().starts_with(nom + ".reprise-"))
            return f.path().string();
    return std::string();
}

// A file of the folder deleted, or replaced by a copy (a restore, a sync
// tool), while the program runs and after it acknowledged entries: the
// next entry finds it before its number is answered, and the files are
// written again from what the program holds, what was put in their place
// kept aside; so is a file deleted after the last entry, at the check the
// program makes at its stop. The operator is told each time. At the next
// start every entry acknowledged and not taken off comes back once: none
// lost, none that was taken off (applied) comes back from the copy.
TEST(SaisiesConservees, AFileDeletedOrReplacedWhileRunningIsWrittenAgainBeforeAnEntryIsAnswered)
{
    const struct {
        const char *Nom;
        const char *Fichier;
        bool Copie;        // replaced by a copy taken before the last entries; else deleted
        bool ApresLaDerniere; // done after the last entry, found at the stop's check
    } cas[] = {
        {"the entries file deleted", NomFichierSaisiesConservees, false, false},
        {"the entries file replaced by an older copy", NomFichierSaisiesConservees, true, false},
        {"the entries file deleted after the last entry", NomFichierSaisiesConservees, false, true},
        {"the refusals file deleted", NomFichierRefusConserves, false, false},
        {"the refusals file replaced by an older copy", NomFichierRefusConserves, true, false},
        {"the key deleted", NomCleSaisiesConservees, false, false},
        {"the key replaced by another", NomCleSaisiesConservees, true, false},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        RepertoireTemporaire repertoire;
        const std::string chemin = repertoire / c.Fichier;
        std::vector<std::string> dits;
        std::map<uint64_t, uint32_t> attendues;
        std::set<uint64_t> refusAttendus;
        {
            TSaisiesConservees saisies(repertoire.Chemin());
            saisies.Signaler = [&](const std::string &texte) { dits.push_back(texte); };
            ASSERT_TRUE(saisies.Ouvrir());
            for (uint32_t i = 1; i <= 3; ++i)
                attendues[saisies.Ajouter(EntreeComplete(i))] = EntreeComplete(i).N1;
            RefusRetenu refus;
            refus.Auteur = "P12";
            refus.Texte = "refus 1";
            refusAttendus.insert(saisies.ConserverRefus(refus));
            std::string copie;
            ASSERT_TRUE(LireFichier(chemin, copie));
            if (std::string(c.Fichier) == NomCleSaisiesConservees)
                copie = std::string(copie.size(), 'k');
            // Applied, taken off: an older copy still holds it.
            ASSERT_TRUE(saisies.Retirer(1));
            attendues.erase(1);
            auto toucher = [&] {
                std::filesystem::remove(chemin);
                if (c.Copie) {
                    ASSERT_TRUE(EcrireFichierSur(chemin, copie, 0600));
                }
            };
            if (!c.ApresLaDerniere)
                toucher();
            for (uint32_t i = 4; i <= 5; ++i) {
                const uint64_t numero = saisies.Ajouter(EntreeComplete(i));
                ASSERT_NE(numero, 0u) << "taken: its file is put back first";
                attendues[numero] = EntreeComplete(i).N1;
            }
            refus.Texte = "refus 2";
            refusAttendus.insert(saisies.ConserverRefus(refus));
            if (c.ApresLaDerniere) {
                toucher();
                EXPECT_TRUE(saisies.Verifier()) << "the stop's check";
            }
            EXPECT_TRUE(saisies.Dessaisi().empty());
            ASSERT_EQ(dits.size(), 1u);
            EXPECT_NE(dits[0].find(chemin), std::string::npos) << dits[0];
            EXPECT_NE(dits[0].find(c.Copie ? "remplac\xE9" : "supprim\xE9"), std::string::npos) << dits[0];
            if (c.Copie) {
                EXPECT_TRUE(std::filesystem::exists(chemin + ".bad")) << "what was put there, kept aside";
            }
        }
        EXPECT_EQ(Relues(repertoire.Chemin()), attendues);
        TSaisiesConservees apres(repertoire.Chemin());
        ASSERT_TRUE(apres.Ouvrir());
        std::set<uint64_t> refusRelus;
        for (const RefusRetenu &r : apres.RefusRelus())
            refusRelus.insert(r.Numero);
        EXPECT_EQ(refusRelus, refusAttendus);
    }
}

// The folder no longer held (its lock taken by another program, the folder
// moved or restored whole): no entry is taken any more (its author is told,
// not answered), the files at the folder's path are not written over, and
// what the program holds is written beside them under a name of its own,
// which follows what is applied after; the next start takes it back with
// the rest. The operator is told why and what to do.
TEST(SaisiesConservees, AFolderNoLongerHeldTakesNoEntryAndWhatItHoldsComesBackAtTheNextStart)
{
    RepertoireTemporaire repertoire;
    const std::string chemin = repertoire / NomFichierSaisiesConservees;
    std::vector<std::string> dits;
    bool tenu = true;
    std::string autre;
    {
        TSaisiesConservees saisies(repertoire.Chemin());
        saisies.Signaler = [&](const std::string &texte) { dits.push_back(texte); };
        TenirDossierTantQue(saisies, tenu, "un autre programme tient son verrou");
        ASSERT_TRUE(saisies.Ouvrir());
        for (uint32_t i = 1; i <= 3; ++i)
            ASSERT_EQ(saisies.Ajouter(EntreeComplete(i)), i);
        // Another program took the folder, and wrote its own file: it
        // holds no entry (it applied them).
        tenu = false;
        ASSERT_TRUE(LireFichier(chemin, autre));
        autre.resize(40);
        std::filesystem::remove(chemin);
        ASSERT_TRUE(EcrireFichierSur(chemin, autre, 0600));
        EXPECT_EQ(saisies.Ajouter(EntreeComplete(4)), 0u) << "not taken: its author is told";
        EXPECT_NE(saisies.Dessaisi().find("un autre programme"), std::string::npos);
        ASSERT_EQ(dits.size(), 1u);
        EXPECT_NE(dits[0].find("Aucune saisie web n'est plus accept\xE9" "e"), std::string::npos) << dits[0];
        EXPECT_NE(dits[0].find(".reprise-"), std::string::npos) << dits[0];
        // The one it applies next is taken off where it keeps them now.
        EXPECT_TRUE(saisies.Retirer(2));
        EXPECT_EQ(saisies.Ajouter(EntreeComplete(5)), 0u);
        EXPECT_FALSE(saisies.Verifier());
    }
    std::string apres;
    ASSERT_TRUE(LireFichier(chemin, apres));
    EXPECT_EQ(apres, autre) << "the other program's file, not written over";

    // The next start: what this one kept comes back with the other's file,
    // once, and the file kept aside is gone.
    const std::map<uint64_t, uint32_t> relues = Relues(repertoire.Chemin());
    std::multiset<uint32_t> textes;
    for (const auto &[numero, n1] : relues)
        textes.insert(n1);
    EXPECT_EQ(textes, (std::multiset<uint32_t>{EntreeComplete(1).N1, EntreeComplete(3).N1}));
    for (const auto &f : std::filesystem::directory_iterator(repertoire.Chemin()))
        EXPECT_EQ(f.path().filename().string().find(".reprise-"), std::string::npos) << f.path();
    EXPECT_EQ(Relues(repertoire.Chemin()).size(), 2u) << "taken back once";
}

// What the next start reads back: each entry by the first number of its
// texts, each refusal by its text (an item read twice shows twice), and
// the journal's lines.
struct Relecture {
    std::multiset<uint32_t> Entrees;
    std::multiset<std::string> Refus;
    std::string Anomalies;
};

Relecture Relire(const std::string &repertoire)
{
    Relecture r;
    TSaisiesConservees saisies(repertoire);
    EXPECT_TRUE(saisies.Ouvrir());
    for (const SaisieConservee &s : saisies.EntreesRelues())
        r.Entrees.insert(s.Requete.N1);
    for (const RefusRetenu &refus : saisies.RefusRelus())
        r.Refus.insert(refus.Texte);
    for (const RefusRetenu &refus : saisies.RefusIllisibles())
        r.Refus.insert("illisible " + refus.Auteur);
    for (const std::string &a : saisies.Anomalies())
        r.Anomalies += a + "\n";
    return r;
}

std::multiset<uint32_t> Entrees(std::initializer_list<uint32_t> graines)
{
    std::multiset<uint32_t> n1;
    for (uint32_t g : graines)
        n1.insert(EntreeComplete(g).N1);
    return n1;
}

RefusRetenu Refus(const std::string &texte)
{
    RefusRetenu r;
    r.Auteur = "P12";
    r.Texte = texte;
    r.Quand = 46006.5;
    return r;
}

// Three entries (1 to 3, numbered so) and a refusal ("refus 1") kept by a
// run just opened.
void OuvrirAvecTroisEntreesEtUnRefus(TSaisiesConservees &saisies)
{
    ASSERT_TRUE(saisies.Ouvrir());
    for (uint32_t i = 1; i <= 3; ++i)
        ASSERT_EQ(saisies.Ajouter(EntreeComplete(i)), i);
    ASSERT_EQ(saisies.ConserverRefus(Refus("refus 1")), 1u);
}

// A file of the folder deleted, replaced by an older copy or written over
// in place by one, or the key replaced by a link, while the folder cannot
// be written for a moment (made immutable, a full disk): what the program
// holds is not on disk, so no
// entry is answered until it is (the refusals' file alone leaves the
// entries taken); an entry applied meanwhile is taken off what it holds.
// The operator is told once, truly: what is only in memory, why, that the
// program tries again and not to stop it (never that the folder is
// another's, nor to stop it), and what became of the file as it is (written
// over in place is never told as replaced). Each check tries again; once
// the folder can be written, the file is written again, that is told, and
// entries are
// taken again. The next start reads every entry once, none that was
// applied (nor an older copy's).
TEST(SaisiesConservees, AFileThatCannotBeWrittenAgainTakesNoEntryUntilItCanAndLosesNothing)
{
    enum Faute { DossierNonModifiable, DisquePlein };
    enum Geste { Supprime, CopieAncienne, SurPlace, Lien };
    const struct {
        const char *Nom;
        const char *Fichier;
        Geste Quoi;
        Faute Panne;
        bool SaisiesBloquees;
    } cas[] = {
        {"the entries file deleted, the folder immutable", NomFichierSaisiesConservees, Supprime, DossierNonModifiable, true},
        {"the entries file deleted, the disk full", NomFichierSaisiesConservees, Supprime, DisquePlein, true},
        {"the entries file replaced by an older copy, the disk full", NomFichierSaisiesConservees, CopieAncienne,
         DisquePlein, true},
        {"the entries file written over in place by an older copy, the disk full", NomFichierSaisiesConservees, SurPlace,
         DisquePlein, true},
        {"the refusals file deleted, the folder immutable", NomFichierRefusConserves, Supprime, DossierNonModifiable, false},
        {"the key deleted, the disk full", NomCleSaisiesConservees, Supprime, DisquePlein, true},
        {"the key replaced by a link to another, the folder immutable", NomCleSaisiesConservees, Lien,
         DossierNonModifiable, true},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        RepertoireTemporaire repertoire;
        const std::string chemin = repertoire / c.Fichier;
        std::vector<std::string> dits;
        {
            TSaisiesConservees saisies(repertoire.Chemin());
            saisies.Signaler = [&](const std::string &texte) { dits.push_back(texte); };
            ASSERT_NO_FATAL_FAILURE(OuvrirAvecTroisEntreesEtUnRefus(saisies));
            std::string copie;
            ASSERT_TRUE(LireFichier(chemin, copie));
            // Applied: the older copy still holds it.
            ASSERT_TRUE(saisies.Retirer(1));
            if (c.Quoi == SurPlace) {
                const int fd = ::open(chemin.c_str(), O_WRONLY | O_TRUNC);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(::write(fd, copie.data(), copie.size()), static_cast<ssize_t>(copie.size()));
                ::close(fd);
            } else {
                std::filesystem::remove(chemin);
            }
            if (c.Quoi == CopieAncienne) {
                ASSERT_TRUE(EcrireFichierSur(chemin, copie, 0600));
            }
            if (c.Quoi == Lien) {
                ASSERT_TRUE(EcrireFichierSur(repertoire / "autre.cle", std::string(32, 'k'), 0600));
                std::filesystem::create_symlink(repertoire / "autre.cle", chemin);
            }
            {
                std::optional<FichierImmuable> immuable;
                std::optional<DisqueEnPanne> plein;
                if (c.Panne == DisquePlein)
                    plein.emplace(c.Fichier, DisqueEnPanne::DisquePlein);
                else if (!immuable.emplace(repertoire.Chemin()).Pose)
                    GTEST_SKIP() << "this file system or user cannot make a folder immutable";
                const uint64_t pendant = saisies.Ajouter(EntreeComplete(4));
                EXPECT_EQ(pendant != 0, !c.SaisiesBloquees) << "answered only when what it holds is on disk";
                EXPECT_EQ(saisies.Verifier(), !c.SaisiesBloquees);
                EXPECT_TRUE(saisies.Retirer(2)) << "applied meanwhile: taken off what it holds";
                EXPECT_EQ(saisies.ConserverRefus(Refus("refus 2")) != 0, c.Fichier != NomFichierRefusConserves);
                EXPECT_EQ(saisies.EntreesGardees(), !c.SaisiesBloquees);
                EXPECT_TRUE(saisies.Dessaisi().empty()) << "the folder is still held";
                ASSERT_EQ(dits.size(), 1u) << "told once while it lasts";
                const std::string &d = dits[0];
                EXPECT_NE(d.find("plus que dans sa m\xE9moire"), std::string::npos) << d;
                EXPECT_NE(d.find(c.Panne == DisquePlein ? "le disque est plein" : "son dossier est rendu immuable"),
                          std::string::npos) << d;
                const char *arrive = c.Quoi == Supprime ? "supprim\xE9" : c.Quoi == SurPlace ? "recouvert sur place" : "remplac\xE9";
                EXPECT_NE(d.find(arrive), std::string::npos) << d;
                EXPECT_NE(d.find("sans arr\xEAter le programme"), std::string::npos) << d;
                for (const char *faux : {"ne sont plus les siens", "Arr\xEAtez ce programme", "seront repris"})
                    EXPECT_EQ(d.find(faux), std::string::npos) << faux << ": " << d;
                if (!c.SaisiesBloquees) {
                    ASSERT_TRUE(saisies.Retirer(pendant));
                }
            }
            // The folder writable again: the next check writes it.
            EXPECT_TRUE(saisies.Verifier());
            ASSERT_EQ(dits.size(), 2u);
            EXPECT_NE(dits[1].find("est de nouveau \xE9" "crit"), std::string::npos) << dits[1];
            if (c.Quoi == SurPlace) {
                EXPECT_NE(dits[1].find("recouvert sur place"), std::string::npos) << dits[1];
                EXPECT_EQ(dits[1].find("a \xE9t\xE9 remplac\xE9"), std::string::npos) << dits[1];
            }
            EXPECT_EQ(dits[1].find("de nouveau accept\xE9" "es") != std::string::npos, c.SaisiesBloquees) << dits[1];
            EXPECT_NE(saisies.Ajouter(EntreeComplete(5)), 0u) << "taken again";
            EXPECT_NE(saisies.ConserverRefus(Refus("refus 3")), 0u);
            EXPECT_TRUE(saisies.EntreesGardees());
            EXPECT_EQ(dits.size(), 2u);
        }
        if (c.Quoi != Supprime) {
            EXPECT_TRUE(std::filesystem::is_symlink(chemin + ".bad") || std::filesystem::exists(chemin + ".bad"))
                << "what was put there, kept aside";
        }
        const Relecture apres = Relire(repertoire.Chemin());
        EXPECT_EQ(apres.Entrees, Entrees({3, 5}));
        EXPECT_EQ(apres.Refus, (c.Fichier == NomFichierRefusConserves
                                    ? std::multiset<std::string>{"refus 1", "refus 3"}
                                    : std::multiset<std::string>{"refus 1", "refus 2", "refus 3"}));
    }
}

// The entries' file made immutable while the program runs (chattr +i): a
// write to it is refused (operation not permitted). The operator is told
// that the file cannot be written and why, as the system said it, never
// that it was replaced nor that the folder may not be written; no entry is
// taken meanwhile, and the entries it holds are on the file as written
// (said so, and kept at a stop). Once the attribute is off, the next check
// writes it again (told as such), and the next start reads each entry
// once, none applied meanwhile.
TEST(SaisiesConservees, AFileMadeImmutableIsToldAsSuchAndWrittenAgainOnceItCanBe)
{
    RepertoireTemporaire repertoire;
    const std::string chemin = repertoire / NomFichierSaisiesConservees;
    std::vector<std::string> dits;
    {
        TSaisiesConservees saisies(repertoire.Chemin());
        saisies.Signaler = [&](const std::string &texte) { dits.push_back(texte); };
        ASSERT_NO_FATAL_FAILURE(OuvrirAvecTroisEntreesEtUnRefus(saisies));
        {
            FichierImmuable immuable(chemin);
            if (!immuable.Pose)
                GTEST_SKIP() << "this file system or user cannot make a file immutable";
            // As most disks answer a write to it through a descriptor opened
            // before (tmpfs takes an append).
            DisqueEnPanne refusee(NomFichierSaisiesConservees, DisqueEnPanne::EcritureInterdite);
            EXPECT_TRUE(saisies.Retirer(1)) << "applied: taken off what it holds";
            EXPECT_EQ(saisies.Ajouter(EntreeComplete(4)), 0u) << "not answered while the file cannot be written";
            EXPECT_FALSE(saisies.Verifier());
            EXPECT_TRUE(saisies.EntreesGardees()) << "the file as written holds every entry held";
            ASSERT_EQ(dits.size(), 1u) << "told once while it lasts";
            const std::string &d = dits[0];
            EXPECT_NE(d.find(chemin + ") n'a pu \xEAtre \xE9" "crit : le fichier est rendu immuable"), std::string::npos) << d;
            EXPECT_NE(d.find("(op\xE9ration non permise)"), std::string::npos) << d;
            EXPECT_NE(d.find("sont sur le disque tels qu'il les a \xE9" "crits"), std::string::npos) << d;
            for (const char *faux : {"a \xE9t\xE9 remplac\xE9", "a \xE9t\xE9 supprim\xE9", "recouvert", "n'a pas le droit",
                                     "plus que dans sa m\xE9moire"})
                EXPECT_EQ(d.find(faux), std::string::npos) << faux << ": " << d;
        }
        EXPECT_TRUE(saisies.Verifier());
        ASSERT_EQ(dits.size(), 2u);
        EXPECT_NE(dits[1].find(chemin + "), qui n'avait pu \xEAtre \xE9" "crit, est r\xE9\xE9" "crit avec les 2 "), std::string::npos)
            << dits[1];
        EXPECT_EQ(dits[1].find("a \xE9t\xE9 remplac\xE9"), std::string::npos) << dits[1];
        EXPECT_NE(saisies.Ajouter(EntreeComplete(5)), 0u) << "taken again";
    }
    const Relecture apres = Relire(repertoire.Chemin());
    EXPECT_EQ(apres.Entrees, Entrees({2, 3, 5}));
    EXPECT_EQ(apres.Refus, (std::multiset<std::string>{"refus 1"}));
}

// The entries' file deleted while the program runs on a disk whose file
// entries (inodes) are all taken, though it has room: told as that, never
// as a full disk (the program holds the deleted file open: its inode is
// freed only once the program lets it go, after the failure). Written
// again once it can be; nothing lost.
TEST(SaisiesConservees, ADiskOutOfInodesIsToldAsSuchNotAsFull)
{
    RepertoireTemporaire parent;
    DisqueRempli disque(parent / "disque/", "size=4m,nr_inodes=16");
    if (!disque.Monte())
        GTEST_SKIP() << "needs the right to mount a tmpfs";
    std::vector<std::string> dits;
    {
        TSaisiesConservees saisies(disque.Dossier());
        saisies.Signaler = [&](const std::string &texte) { dits.push_back(texte); };
        ASSERT_NO_FATAL_FAILURE(OuvrirAvecTroisEntreesEtUnRefus(saisies));
        ASSERT_EQ(disque.RemplirFichiers(), ENOSPC);
        ASSERT_TRUE(std::filesystem::remove(disque.Dossier() + NomFichierSaisiesConservees));
        EXPECT_FALSE(saisies.Verifier());
        ASSERT_FALSE(dits.empty());
        EXPECT_NE(dits[0].find("supprim\xE9"), std::string::npos) << dits[0];
        EXPECT_NE(dits[0].find("plus de place pour de nouveaux fichiers"), std::string::npos) << dits[0];
        EXPECT_EQ(dits[0].find("plein"), std::string::npos) << dits[0];
        ASSERT_TRUE(std::filesystem::remove(disque.Dossier() + "plein0"));
        EXPECT_TRUE(saisies.Verifier());
        EXPECT_NE(dits.back().find("de nouveau \xE9" "crit"), std::string::npos) << dits.back();
    }
    const Relecture apres = Relire(disque.Dossier());
    EXPECT_EQ(apres.Entrees, Entrees({1, 2, 3}));
    EXPECT_EQ(apres.Refus, (std::multiset<std::string>{"refus 1"}));
}

// A file the program holds written over in place (the same file, as a
// restore by cp or rsync --inplace does: same device and inode) with an
// older backup's bytes: the next write (or check) finds its bytes are no
// longer those written, keeps them aside and writes the file again from
// what the program holds; so the next start reads the entries and refusals
// answered since the backup, and none applied before. Its rights or times
// changed, or its bytes written again as they were, are not a change.
TEST(SaisiesConservees, AFileWrittenOverInPlaceIsFoundAndWrittenAgain)
{
    // Written into the same file, until its change time is another than
    // before (a change within the clock's tick is not seen: a restore
    // takes longer than one).
    constexpr int EssaisMax = 100000;
    const auto ecrireSurPlace = [](const std::string &chemin, const std::string &octets) {
        struct stat avant {}, apres {};
        ASSERT_EQ(::stat(chemin.c_str(), &avant), 0);
        for (int essai = 0; essai < EssaisMax; ++essai) {
            const int fd = ::open(chemin.c_str(), O_WRONLY | O_TRUNC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, octets.data(), octets.size()), static_cast<ssize_t>(octets.size()));
            ::close(fd);
            ASSERT_EQ(::stat(chemin.c_str(), &apres), 0);
            if (apres.st_ctim.tv_sec != avant.st_ctim.tv_sec || apres.st_ctim.tv_nsec != avant.st_ctim.tv_nsec)
                return;
        }
        FAIL() << "the change time of " << chemin << " does not move";
    };
    RepertoireTemporaire repertoire;
    const std::string entrees = repertoire / NomFichierSaisiesConservees;
    const std::string refus = repertoire / NomFichierRefusConserves;
    std::vector<std::string> dits;
    {
        TSaisiesConservees saisies(repertoire.Chemin());
        saisies.Signaler = [&](const std::string &texte) { dits.push_back(texte); };
        ASSERT_NO_FATAL_FAILURE(OuvrirAvecTroisEntreesEtUnRefus(saisies));
        std::string sauvegardeEntrees, sauvegardeRefus;
        ASSERT_TRUE(LireFichier(entrees, sauvegardeEntrees));
        ASSERT_TRUE(LireFichier(refus, sauvegardeRefus));
        // Its rights changed, its bytes written again as they are: its own still.
        ASSERT_EQ(::chmod(entrees.c_str(), 0640), 0);
        ASSERT_EQ(::chmod(entrees.c_str(), 0600), 0);
        ecrireSurPlace(refus, sauvegardeRefus);
        EXPECT_TRUE(saisies.Verifier());
        EXPECT_TRUE(dits.empty()) << dits[0];
        ASSERT_TRUE(saisies.Retirer(1));
        ASSERT_EQ(saisies.Ajouter(EntreeComplete(4)), 4u);
        ASSERT_EQ(saisies.ConserverRefus(Refus("refus 2")), 2u);
        // The backup's bytes written into the files themselves.
        struct stat avant {};
        ASSERT_EQ(::stat(entrees.c_str(), &avant), 0);
        ecrireSurPlace(entrees, sauvegardeEntrees);
        ecrireSurPlace(refus, sauvegardeRefus);
        struct stat apres {};
        ASSERT_EQ(::stat(entrees.c_str(), &apres), 0);
        ASSERT_EQ(apres.st_ino, avant.st_ino) << "written in place";
        ASSERT_EQ(saisies.Ajouter(EntreeComplete(5)), 5u) << "put back first, then answered";
        ASSERT_TRUE(saisies.Verifier());
        ASSERT_EQ(dits.size(), 2u);
        for (const std::string &d : dits)
            EXPECT_NE(d.find("sur place"), std::string::npos) << d;
        std::string copie;
        ASSERT_TRUE(LireFichier(entrees + ".bad", copie));
        EXPECT_EQ(copie, sauvegardeEntrees) << "the restored bytes kept aside";
        // The same bytes, the same size: a flipped byte of the last record.
        dits.clear();
        std::string octets;
        ASSERT_TRUE(LireFichier(entrees, octets));
        octets[octets.size() - 20] = static_cast<char>(octets[octets.size() - 20] ^ 0x01);
        ecrireSurPlace(entrees, octets);
        EXPECT_TRUE(saisies.Verifier());
        EXPECT_EQ(dits.size(), 1u);
    }
    const Relecture apres = Relire(repertoire.Chemin());
    EXPECT_EQ(apres.Entrees, Entrees({2, 3, 4, 5}));
    EXPECT_EQ(apres.Refus, (std::multiset<std::string>{"refus 1", "refus 2"}));
    EXPECT_EQ(apres.Anomalies.find("alt\xE9r\xE9"), std::string::npos) << apres.Anomalies;
}

// The folder moved away and copied back while the program runs (mv D
// D.old; cp -a D.old D): the copy holds the entries and refusals the
// program keeps aside too, and those it applied or told since the copy.
// The next start reads each one once, none applied or told since; so it
// does when a start was killed after it took back the file kept aside but
// before it removed it, and it never takes the temporary file of a
// writing, nor a copy kept aside, for a file kept aside.
TEST(SaisiesConservees, WhatComesBackComesBackOnce)
{
    enum Arret { Normal, TueApresJonction, AvecTemporaire };
    for (const Arret arret : {Normal, TueApresJonction, AvecTemporaire}) {
        SCOPED_TRACE(arret == Normal ? "a start" : arret == TueApresJonction ? "a start killed after the joining"
                                                                            : "a temporary file beside");
        RepertoireTemporaire parent;
        const std::string d = parent / "D/", ancien = parent / "D.old/";
        ASSERT_TRUE(std::filesystem::create_directory(d));
        bool tenu = true;
        std::string reprise;
        std::vector<std::string> dits;
        {
            TSaisiesConservees saisies(d);
            saisies.Signaler = [&](const std::string &texte) { dits.push_back(texte); };
            TenirDossierTantQue(saisies, tenu, "le dossier a \xE9t\xE9 d\xE9plac\xE9");
            ASSERT_TRUE(saisies.Ouvrir());
            for (uint32_t i = 1; i <= 4; ++i)
                ASSERT_EQ(saisies.Ajouter(EntreeComplete(i)), i);
            for (const char *t : {"refus 1", "refus 2", "refus 3"})
                ASSERT_NE(saisies.ConserverRefus(Refus(t)), 0u);
            std::filesystem::rename(d, ancien);
            std::filesystem::copy(ancien, d, std::filesystem::copy_options::recursive);
            tenu = false;
            // Applied and told after the copy: on the moved folder's files,
            // then found lost.
            EXPECT_TRUE(saisies.Retirer(1));
            EXPECT_EQ(saisies.Ajouter(EntreeComplete(5)), 0u);
            EXPECT_FALSE(saisies.Dessaisi().empty());
            EXPECT_TRUE(saisies.RetirerRefus(1));
            EXPECT_TRUE(saisies.Retirer(2));
            reprise = FichierAPart(d, NomFichierSaisiesConservees);
            ASSERT_FALSE(reprise.empty());
            ASSERT_EQ(dits.size(), 1u);
            EXPECT_NE(dits[0].find("Arr\xEAtez ce programme"), std::string::npos) << dits[0];
        }
        std::string octetsReprise, octetsRefus;
        ASSERT_TRUE(LireFichier(reprise, octetsReprise));
        const std::string repriseRefus =
            d + NomFichierRefusConserves + reprise.substr(reprise.find(".reprise-"));
        ASSERT_TRUE(LireFichier(repriseRefus, octetsRefus));
        if (arret == AvecTemporaire) {
            ASSERT_TRUE(EcrireFichierSur(reprise + ".Ab12Cd", octetsReprise, 0600));
            ASSERT_TRUE(EcrireFichierSur(reprise + ".bad", octetsReprise, 0600));
        }
        const Relecture premiere = Relire(d);
        EXPECT_EQ(premiere.Entrees, Entrees({3, 4}));
        EXPECT_EQ(premiere.Refus, (std::multiset<std::string>{"refus 2", "refus 3"}));
        EXPECT_NE(premiere.Anomalies.find("qu'il gardait d\xE9j\xE0 (lus une fois)"), std::string::npos)
            << premiere.Anomalies;
        if (arret == TueApresJonction) {
            // Killed before the files kept aside were removed: they are there again.
            ASSERT_TRUE(EcrireFichierSur(reprise, octetsReprise, 0600));
            ASSERT_TRUE(EcrireFichierSur(repriseRefus, octetsRefus, 0600));
        }
        const Relecture seconde = Relire(d);
        EXPECT_EQ(seconde.Entrees, Entrees({3, 4}));
        EXPECT_EQ(seconde.Refus, (std::multiset<std::string>{"refus 2", "refus 3"}));
        EXPECT_FALSE(std::filesystem::exists(reprise));
        if (arret == AvecTemporaire) {
            EXPECT_TRUE(std::filesystem::exists(reprise + ".Ab12Cd") && std::filesystem::exists(reprise + ".bad"))
                << "left as they are";
        }
    }
}

// The files a run of the version before identities left (version 2): the
// entries' file of a copy of the folder, and the file written aside by that
// run holding the same records and the removal of one of them. Each entry
// is read once, whole, the one taken off not at all, and the file is
// written again in this version.
TEST(SaisiesConservees, FilesOfTheSecondVersionAreReadAndTheSameEntryComesBackOnce)
{
    constexpr uint32_t VersionSansIdentites = 2;
    RepertoireTemporaire repertoire;
    {
        TSaisiesConservees saisies(repertoire.Chemin());
        ASSERT_TRUE(saisies.Ouvrir());
    }
    const std::optional<CleChiffrement> cle = aide_saisies::CleDuRepertoire(repertoire.Chemin());
    ASSERT_TRUE(cle);
    std::vector<aide_saisies::EntreeVersion1> entrees;
    for (uint32_t i = 1; i <= 3; ++i)
        entrees.push_back({i, EntreeComplete(i), EtiquetteSaisie{GenreRequeteParent, RequeteMotDePasseParent,
                                                                 AuteurSaisie(EntreeComplete(i)), 46006.5},
                           true});
    const std::string principal = aide_saisies::FichierSansIdentites(*cle, VersionSansIdentites, entrees);
    const std::vector<size_t> places = aide_saisies::PlacesEnregistrements(principal);
    ASSERT_EQ(places.size(), 3u);
    // Entries 2 and 3 as they are in the copy, byte for byte, then the removal of 2.
    EcrivainOctets retrait;
    retrait.U8(2);
    retrait.U64(2);
    const std::string aPart = principal.substr(0, places[0]) + principal.substr(places[1]) +
                              aide_saisies::Enregistrement(retrait.Octets());
    const std::string chemin = repertoire / NomFichierSaisiesConservees;
    ASSERT_TRUE(EcrireFichierSur(chemin, principal, 0600));
    ASSERT_TRUE(EcrireFichierSur(chemin + ".reprise-4242", aPart, 0600));

    TSaisiesConservees saisies(repertoire.Chemin());
    ASSERT_TRUE(saisies.Ouvrir());
    std::multiset<uint32_t> lues;
    for (const SaisieConservee &s : saisies.EntreesRelues()) {
        lues.insert(s.Requete.N1);
        ExpectEgales(s.Requete, EntreeComplete(static_cast<uint32_t>(s.Requete.N1 / 100)));
        EXPECT_TRUE(s.AvecEtiquette);
    }
    EXPECT_EQ(lues, Entrees({1, 3}));
    EXPECT_TRUE(saisies.EntreesIllisibles().empty());
    std::string octets;
    ASSERT_TRUE(LireFichier(chemin, octets));
    EXPECT_EQ(LecteurOctets(octets).U32A(8), 3u) << "this version's";
    EXPECT_FALSE(std::filesystem::exists(chemin + ".reprise-4242"));
}

// A file kept aside by a run that lost its folder, damaged: its bytes kept
// aside (".bad") before it is taken back, as any damaged file's; when that
// copy cannot be written (a full disk), it is left as it is and nothing of
// it is taken back, until a start can keep it.
TEST(SaisiesConservees, ADamagedFileKeptAsideIsKeptBeforeItIsTakenBack)
{
    RepertoireTemporaire repertoire;
    bool tenu = true;
    {
        TSaisiesConservees saisies(repertoire.Chemin());
        TenirDossierTantQue(saisies, tenu, "un autre programme tient son verrou");
        ASSERT_TRUE(saisies.Ouvrir());
        for (uint32_t i = 1; i <= 3; ++i)
            ASSERT_EQ(saisies.Ajouter(EntreeComplete(i)), i);
        tenu = false;
        EXPECT_FALSE(saisies.Verifier());
    }
    const std::string reprise = FichierAPart(repertoire.Chemin(), NomFichierSaisiesConservees);
    ASSERT_FALSE(reprise.empty());
    // The other program's folder, which holds none of them.
    ASSERT_TRUE(std::filesystem::remove(repertoire / NomFichierSaisiesConservees));
    std::string octets;
    ASSERT_TRUE(LireFichier(reprise, octets));
    const std::vector<size_t> places = aide_saisies::PlacesEnregistrements(octets);
    ASSERT_EQ(places.size(), 3u);
    octets[places[2] - 20] = static_cast<char>(octets[places[2] - 20] ^ 0x01);
    ASSERT_TRUE(EcrireFichierSur(reprise, octets, 0600));
    {
        DisqueEnPanne plein(".bad", DisqueEnPanne::DisquePlein);
        TSaisiesConservees saisies(repertoire.Chemin());
        EXPECT_FALSE(saisies.Ouvrir()) << "nothing of it taken back before its copy is kept: the service stays stopped";
        EXPECT_TRUE(saisies.EntreesRelues().empty());
        const std::string cause = saisies.FichiersIllisibles();
        for (const std::string &dit : {reprise, std::string("le disque est plein"), std::string("Lib\xE9rez de la place")})
            EXPECT_NE(cause.find(dit), std::string::npos) << dit << ": " << cause;
        std::string encore;
        ASSERT_TRUE(LireFichier(reprise, encore));
        EXPECT_EQ(encore, octets) << "left as it is";
    }
    TSaisiesConservees saisies(repertoire.Chemin());
    ASSERT_TRUE(saisies.Ouvrir());
    std::multiset<uint32_t> lues;
    for (const SaisieConservee &s : saisies.EntreesRelues())
        lues.insert(s.Requete.N1);
    EXPECT_EQ(lues, Entrees({1, 3}));
    ASSERT_EQ(saisies.EntreesIllisibles().size(), 1u) << "the damaged one named by its label";
    std::string copie;
    ASSERT_TRUE(LireFichier(reprise + ".bad", copie));
    EXPECT_EQ(copie, octets);
    EXPECT_FALSE(std::filesystem::exists(reprise));
}

// An entry applied whose removal cannot be written (a write error once, a
// disk that stays full for a while) and whose file is cut back: it is
// taken off what the program holds, and the file is left to be written
// again without it; each check tries (entries are refused meanwhile, the
// operator told once), and once the file is written (told) the next start
// never reads the entry back as one to apply. The file it wrote, as it
// wrote it, is written over, not kept aside.
TEST(SaisiesConservees, AnEntryWhoseRemovalCannotBeWrittenIsNeverReadBackToApply)
{
    for (const bool dure : {false, true}) {
        SCOPED_TRACE(dure ? "a disk that stays full" : "a write error once");
        RepertoireTemporaire repertoire;
        std::vector<std::string> dits;
        {
            TSaisiesConservees saisies(repertoire.Chemin());
            saisies.Signaler = [&](const std::string &texte) { dits.push_back(texte); };
            ASSERT_NO_FATAL_FAILURE(OuvrirAvecTroisEntreesEtUnRefus(saisies));
            {
                DisqueEnPanne panne(NomFichierSaisiesConservees, DisqueEnPanne::DisquePlein);
                EXPECT_TRUE(saisies.Retirer(2)) << "applied: taken off what it holds";
                if (dure) {
                    EXPECT_EQ(saisies.Ajouter(EntreeComplete(4)), 0u) << "refused while the file waits";
                    EXPECT_FALSE(saisies.Verifier());
                    EXPECT_TRUE(saisies.EntreesGardees()) << "the file as written holds those it holds";
                    ASSERT_EQ(dits.size(), 1u) << "told once while it lasts";
                    EXPECT_NE(dits[0].find("n'a pu \xEAtre \xE9" "crit : le disque est plein"), std::string::npos)
                        << dits[0];
                    EXPECT_NE(dits[0].find("sans arr\xEAter le programme"), std::string::npos) << dits[0];
                }
            }
            EXPECT_TRUE(saisies.Verifier());
            ASSERT_FALSE(dits.empty());
            EXPECT_NE(dits.back().find("qui n'avait pu \xEAtre \xE9" "crit, est r\xE9\xE9" "crit avec les 2 "),
                      std::string::npos)
                << dits.back();
            EXPECT_EQ(dits.back().find(".bad"), std::string::npos) << dits.back();
            EXPECT_NE(saisies.Ajouter(EntreeComplete(5)), 0u);
        }
        EXPECT_FALSE(CopieGardee(repertoire)) << "its own file as written is not kept aside";
        const Relecture apres = Relire(repertoire.Chemin());
        EXPECT_EQ(apres.Entrees, Entrees({1, 3, 5}));
    }
}

// A disk that filled after an entry was kept, the entries' file ending on
// the end of a block: its removal has the room it needs, kept on the disk
// when the entry was written, so it is on the file at once; a stop while
// the disk is still full loses nothing and brings back nothing applied.
TEST(SaisiesConservees, ARemovalHasRoomOnADiskThatFilledAfterItsEntry)
{
    constexpr uintmax_t Bloc = 4096;
    RepertoireTemporaire parent;
    DisqueRempli disque(parent / "disque/", "size=256k");
    if (!disque.Monte())
        GTEST_SKIP() << "needs the right to mount a tmpfs";
    const std::string chemin = disque.Dossier() + NomFichierSaisiesConservees;
    {
        TSaisiesConservees saisies(disque.Dossier());
        ASSERT_TRUE(saisies.Ouvrir());
        const uintmax_t entete = std::filesystem::file_size(chemin);
        ASSERT_EQ(saisies.Ajouter(EntreeComplete(1)), 1u);
        // The second entry's record as long as it takes to end on a block.
        const uintmax_t un = std::filesystem::file_size(chemin);
        TypeEnregistrementRequeteHttp deux = EntreeComplete(2);
        deux.T1 += std::string((Bloc - (un + (un - entete)) % Bloc) % Bloc, 'x');
        ASSERT_EQ(saisies.Ajouter(deux), 2u);
        ASSERT_EQ(std::filesystem::file_size(chemin) % Bloc, 0u);
        ASSERT_EQ(disque.Remplir(), ENOSPC);
        EXPECT_TRUE(saisies.Retirer(2));
        EXPECT_TRUE(saisies.Verifier()) << "nothing waits to be written";
    }
    std::filesystem::remove(disque.Dossier() + "plein");
    const Relecture apres = Relire(disque.Dossier());
    EXPECT_EQ(apres.Entrees, Entrees({1}));
}

// An entry that cannot be written while the program runs (a full disk,
// whose journal may be on it too) is refused to its author, and the
// operator window is told once, with why, and once when entries are
// written again.
TEST(SaisiesConservees, AnEntryThatCannotBeWrittenIsToldOnceWithWhy)
{
    RepertoireTemporaire repertoire;
    std::vector<std::string> dits;
    TSaisiesConservees saisies(repertoire.Chemin());
    saisies.Signaler = [&](const std::string &texte) { dits.push_back(texte); };
    ASSERT_TRUE(saisies.Ouvrir());
    {
        DisqueEnPanne plein(NomFichierSaisiesConservees, DisqueEnPanne::DisquePlein);
        EXPECT_EQ(saisies.Ajouter(EntreeComplete(1)), 0u);
        EXPECT_EQ(saisies.Ajouter(EntreeComplete(2)), 0u);
    }
    ASSERT_EQ(dits.size(), 1u) << "told once while it lasts";
    EXPECT_NE(dits[0].find(repertoire / NomFichierSaisiesConservees), std::string::npos) << dits[0];
    EXPECT_NE(dits[0].find("le disque est plein"), std::string::npos) << dits[0];
    EXPECT_NE(dits[0].find("refus\xE9" "e \xE0 son auteur"), std::string::npos) << dits[0];
    EXPECT_NE(saisies.Ajouter(EntreeComplete(3)), 0u);
    ASSERT_EQ(dits.size(), 2u);
    EXPECT_NE(dits[1].find("de nouveau \xE9" "crites"), std::string::npos) << dits[1];
    EXPECT_NE(saisies.Ajouter(EntreeComplete(4)), 0u);
    EXPECT_EQ(dits.size(), 2u);
}

// A file that cannot be written at a start is said so with why, as a file
// that cannot be written while the program runs is (the file made
// immutable, its folder made immutable, a full disk, a disk without room
// for a new file: inodes), in the journal and the operator window.
TEST(SaisiesConservees, AFileThatCannotBeWrittenAtAStartIsToldWhy)
{
    enum Faute { FichierImmuable_, DossierImmuable, Plein, SansInode };
    const struct {
        const char *Nom;
        Faute Quoi;
        const char *Dit;
    } cas[] = {
        {"the disk full", Plein, "le disque est plein"},
        {"no file entry left on the disk", SansInode, "le disque n'a plus de place pour de nouveaux fichiers"},
        {"the file immutable", FichierImmuable_, "le fichier est rendu immuable"},
        {"the folder immutable", DossierImmuable, "son dossier est rendu immuable"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        RepertoireTemporaire parent;
        std::optional<DisqueRempli> disque;
        if (c.Quoi == SansInode && !disque.emplace(parent / "disque/", "size=4m,nr_inodes=16").Monte())
            GTEST_SKIP() << "needs the right to mount a tmpfs";
        const std::string dossier = disque ? disque->Dossier() : parent.Chemin();
        const std::string chemin = dossier + NomFichierSaisiesConservees;
        {
            TSaisiesConservees saisies(dossier);
            ASSERT_NO_FATAL_FAILURE(OuvrirAvecTroisEntreesEtUnRefus(saisies));
        }
        std::optional<FichierImmuable> immuable;
        std::optional<DisqueEnPanne> plein;
        if (c.Quoi == FichierImmuable_ && !immuable.emplace(chemin).Pose)
            GTEST_SKIP() << "this file system or user cannot make a file immutable";
        if (c.Quoi == DossierImmuable && !immuable.emplace(dossier).Pose)
            GTEST_SKIP() << "this file system or user cannot make a folder immutable";
        if (c.Quoi == Plein)
            plein.emplace(NomFichierSaisiesConservees, DisqueEnPanne::DisquePlein);
        if (c.Quoi == SansInode) {
            ASSERT_EQ(disque->RemplirFichiers(), ENOSPC);
        }
        TSaisiesConservees saisies(dossier);
        EXPECT_FALSE(saisies.Ouvrir());
        EXPECT_EQ(saisies.EntreesRelues().size(), 3u) << "read all the same";
        std::string anomalies;
        for (const std::string &a : saisies.Anomalies())
            anomalies += a + "\n";
        EXPECT_NE(anomalies.find("fichier des saisies en attente impossible \xE0 \xE9" "crire (" + chemin + " : " + c.Dit),
                  std::string::npos)
            << anomalies;
        const std::string avis = saisies.AvisOuverture();
        EXPECT_NE(avis.find(c.Dit), std::string::npos) << "the operator window says it too: " << avis;
    }
}

// What tells the operator of the files of the folder names a few and how
// many there are, whatever their number: one line of the journal. A
// damaged file whose copy cannot be kept aside because every copy's name
// is taken is told so, with what to do then (not to free room on a disk
// that has some).
TEST(SaisiesConservees, TheOperatorIsToldOfManyFilesInOneLineAndOfCopiesThatTakeEveryName)
{
    {
        SCOPED_TRACE("3000 files that may hold records, the key absent");
        RepertoireTemporaire repertoire;
        constexpr int Nombre = 3000;
        for (int i = 1; i <= Nombre; ++i)
            std::ofstream(repertoire / (std::string(NomFichierSaisiesConservees) + ".bad." + std::to_string(i)))
                << std::string(64, 'r');
        TSaisiesConservees saisies(repertoire.Chemin());
        EXPECT_FALSE(saisies.Ouvrir());
        const std::string cause = saisies.FichiersIllisibles();
        EXPECT_NE(cause.find("(3000 fichiers en tout)"), std::string::npos) << cause.substr(0, 2000);
        EXPECT_LT(cause.size(), 4096u) << cause.substr(0, 2000);
        EXPECT_FALSE(std::filesystem::exists(repertoire / NomCleSaisiesConservees)) << "no key made";
    }
    const struct {
        const char *Nom;
        bool NomsPris;
        const char *Dit;
        const char *Faire;
        const char *Faux;
    } cas[] = {
        {"every copy's name taken", true, "noms de copie", "D\xE9placez hors du dossier du programme les copies",
         "Lib\xE9rez de la place"},
        {"a full disk", false, "le disque est plein", "Lib\xE9rez de la place", "noms de copie"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        RepertoireTemporaire repertoire;
        const std::string chemin = repertoire / NomFichierSaisiesConservees;
        {
            TSaisiesConservees saisies(repertoire.Chemin());
            ASSERT_NO_FATAL_FAILURE(OuvrirAvecTroisEntreesEtUnRefus(saisies));
        }
        std::string octets;
        ASSERT_TRUE(LireFichier(chemin, octets));
        const std::vector<size_t> places = aide_saisies::PlacesEnregistrements(octets);
        ASSERT_EQ(places.size(), 3u);
        octets[places[1] + 20] = static_cast<char>(octets[places[1] + 20] ^ 0x01);
        ASSERT_TRUE(EcrireFichierSur(chemin, octets, 0600));
        if (c.NomsPris)
            for (int n = 0; n < NombreMaxCopiesFichier; ++n)
                std::ofstream(chemin + ".bad" + (n == 0 ? std::string() : "." + std::to_string(n))) << "ancienne";
        std::optional<DisqueEnPanne> plein;
        if (!c.NomsPris)
            plein.emplace(".bad", DisqueEnPanne::DisquePlein);
        TSaisiesConservees saisies(repertoire.Chemin());
        EXPECT_FALSE(saisies.Ouvrir());
        const std::string cause = saisies.FichiersIllisibles();
        for (const char *dit : {c.Dit, c.Faire})
            EXPECT_NE(cause.find(dit), std::string::npos) << dit << ": " << cause;
        EXPECT_EQ(cause.find(c.Faux), std::string::npos) << cause;
        std::string encore;
        ASSERT_TRUE(LireFichier(chemin, encore));
        EXPECT_EQ(encore, octets) << "left as it is";
    }
}

// What a run that lost its folder wrote aside (".reprise") and that a
// start cannot read under the key (under another key, a symbolic link in
// its place, a folder of its name) is never left unread unsaid: the start
// reads and writes nothing, the service stays stopped, and the operator is
// told which file, why and what to do; once that is done, a start takes it
// back.
TEST(SaisiesConservees, WhatWasWrittenAsideIsNeverLeftUnreadUnsaid)
{
    enum Defaut { AutreCle, Lien, Dossier };
    const struct {
        const char *Nom;
        Defaut Quoi;
        const char *Dit;
    } cas[] = {
        {"under another key", AutreCle, "ne s'ouvre pas avec la cl\xE9"},
        {"a symbolic link to it", Lien, "c'est un lien symbolique"},
        {"a folder of its name", Dossier, "un dossier porte son nom"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        RepertoireTemporaire parent;
        const std::string d = parent / "D/", ailleurs = parent / "ailleurs/";
        ASSERT_TRUE(std::filesystem::create_directory(d));
        ASSERT_TRUE(std::filesystem::create_directory(ailleurs));
        bool tenu = true;
        {
            TSaisiesConservees saisies(d);
            TenirDossierTantQue(saisies, tenu, "un autre programme tient son verrou");
            ASSERT_NO_FATAL_FAILURE(OuvrirAvecTroisEntreesEtUnRefus(saisies));
            tenu = false;
            EXPECT_FALSE(saisies.Verifier());
        }
        const std::string aPart = FichierAPart(d, NomFichierSaisiesConservees);
        ASSERT_FALSE(aPart.empty());
        // The folder's own files hold none of them (another program applied them).
        for (const char *f : {NomFichierSaisiesConservees, NomFichierRefusConserves})
            std::filesystem::resize_file(d + f, 40);
        const std::string garde = ailleurs + "reprise";
        std::filesystem::rename(aPart, garde);
        std::string cleAutre;
        if (c.Quoi == AutreCle) {
            ASSERT_TRUE(std::filesystem::copy_file(garde, aPart));
            ASSERT_TRUE(LireFichier(d + NomCleSaisiesConservees, cleAutre));
            ASSERT_TRUE(EcrireFichierSur(d + NomCleSaisiesConservees, std::string(32, 'k'), 0600));
        } else if (c.Quoi == Lien) {
            std::filesystem::create_symlink(garde, aPart);
        } else {
            std::filesystem::create_directory(aPart);
        }
        const std::set<std::string> noms = NomsDe(d);
        TSaisiesConservees saisies(d);
        EXPECT_FALSE(saisies.Ouvrir());
        const std::string cause = saisies.FichiersIllisibles();
        EXPECT_NE(cause.find(aPart), std::string::npos) << cause;
        EXPECT_NE(cause.find(c.Dit), std::string::npos) << cause;
        EXPECT_NE(cause.find("le service web reste arr\xEAt\xE9"), std::string::npos) << cause;
        EXPECT_EQ(saisies.Ajouter(EntreeComplete(9)), 0u);
        EXPECT_EQ(NomsDe(d), noms) << "nothing written";

        // Mended: the key put back, or the file itself in its place.
        if (c.Quoi == AutreCle) {
            ASSERT_TRUE(EcrireFichierSur(d + NomCleSaisiesConservees, cleAutre, 0600));
        } else {
            std::filesystem::remove(aPart);
            ASSERT_TRUE(std::filesystem::copy_file(garde, aPart));
        }
        ASSERT_TRUE(saisies.Ouvrir()) << saisies.FichiersIllisibles();
        std::multiset<uint32_t> lues;
        for (const SaisieConservee &e : saisies.EntreesRelues())
            lues.insert(e.Requete.N1);
        EXPECT_EQ(lues, Entrees({1, 2, 3}));
        EXPECT_FALSE(std::filesystem::exists(aPart)) << "taken back";
    }
}

// A copy of the folder on a disk that filled (mv D D.old; cp -a D.old D):
// the copy's key cut to nothing (or gone) and its data files to their
// header, while the run that lost its folder wrote what it held aside in
// the copy. No key is made while any file of the folder bearing a data
// file's name holds records (written aside, a copy kept aside, one cut
// within a record: without the key its records cannot be counted): the
// opening reads and writes nothing, names those files and what to do, and
// takes no entry. Once the key is put back, each entry and refusal comes
// back once. A file of a header alone holds no record: a key is made.
TEST(SaisiesConservees, NoNewKeyWhileAnyFileOfTheFolderHoldsRecords)
{
    constexpr uintmax_t TailleEntete = 40;
    enum Cle { Coupee, Absente };
    enum Reste { APart, APartCoupe, CopieGardee, EnteteSeule, LienVersAPart };
    const struct {
        const char *Nom;
        Cle Quoi;
        Reste Ou;
        const char *Dit; // what the key is said to be; nullptr: a key is made
    } cas[] = {
        {"written aside, the key cut to nothing", Coupee, APart, " n'est pas une cl\xE9 : elle a 0 octet(s) au lieu de 32"},
        {"written aside, the key gone", Absente, APart, " est absente"},
        {"written aside and cut within its first record", Absente, APartCoupe, " est absente"},
        {"a copy of the refusals kept aside", Coupee, CopieGardee, " n'est pas une cl\xE9 : elle a 0 octet(s)"},
        {"written aside, a symbolic link to it in its place", Absente, LienVersAPart, " est absente"},
        {"written aside, its header alone", Absente, EnteteSeule, nullptr},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        RepertoireTemporaire repertoire, ailleurs;
        const std::string cle = repertoire / NomCleSaisiesConservees;
        const std::string copieRefus = repertoire / (std::string(NomFichierRefusConserves) + ".bad");
        bool tenu = true;
        {
            TSaisiesConservees saisies(repertoire.Chemin());
            TenirDossierTantQue(saisies, tenu, "le dossier a \xE9t\xE9 d\xE9plac\xE9");
            ASSERT_NO_FATAL_FAILURE(OuvrirAvecTroisEntreesEtUnRefus(saisies));
            tenu = false;
            EXPECT_FALSE(saisies.Verifier());
        }
        const std::string aPart = FichierAPart(repertoire.Chemin(), NomFichierSaisiesConservees);
        const std::string aPartRefus = FichierAPart(repertoire.Chemin(), NomFichierRefusConserves);
        ASSERT_FALSE(aPart.empty());
        ASSERT_FALSE(aPartRefus.empty());
        std::string octetsCle, octetsRefus;
        ASSERT_TRUE(LireFichier(cle, octetsCle));
        ASSERT_TRUE(LireFichier(repertoire / NomFichierRefusConserves, octetsRefus));
        for (const char *f : {NomFichierSaisiesConservees, NomFichierRefusConserves})
            std::filesystem::resize_file(repertoire / f, TailleEntete);
        if (c.Quoi == Coupee)
            std::filesystem::resize_file(cle, 0);
        else
            std::filesystem::remove(cle);
        for (const std::string &f : {aPart, aPartRefus}) {
            if (c.Ou == APartCoupe || c.Ou == EnteteSeule)
                std::filesystem::resize_file(f, TailleEntete + (c.Ou == APartCoupe ? 10 : 0));
            if (c.Ou == CopieGardee)
                std::filesystem::remove(f);
            if (c.Ou == LienVersAPart) {
                const std::string cible = ailleurs / std::filesystem::path(f).filename().string();
                std::filesystem::rename(f, cible);
                std::filesystem::create_symlink(cible, f);
            }
        }
        if (c.Ou == CopieGardee) {
            ASSERT_TRUE(EcrireFichierSur(copieRefus, octetsRefus, 0600));
        }
        const std::set<std::string> noms = Noms(repertoire);

        TSaisiesConservees saisies(repertoire.Chemin());
        if (c.Dit == nullptr) {
            ASSERT_TRUE(saisies.Ouvrir()) << saisies.FichiersIllisibles();
            std::string neuve;
            ASSERT_TRUE(LireFichier(cle, neuve));
            EXPECT_EQ(neuve.size(), 32u);
            EXPECT_NE(neuve, octetsCle);
            EXPECT_NE(saisies.Ajouter(EntreeComplete(4)), 0u);
            continue;
        }
        EXPECT_FALSE(saisies.Ouvrir());
        const std::string cause = saisies.FichiersIllisibles();
        EXPECT_NE(cause.find(cle + c.Dit), std::string::npos) << cause;
        EXPECT_NE(cause.find(c.Ou == CopieGardee ? copieRefus : aPart), std::string::npos) << cause;
        EXPECT_NE(cause.find("aucune cl\xE9 neuve n'est faite"), std::string::npos) << cause;
        EXPECT_NE(cause.find("le service web reste arr\xEAt\xE9"), std::string::npos) << cause;
        EXPECT_EQ(saisies.Ajouter(EntreeComplete(9)), 0u);
        EXPECT_EQ(Noms(repertoire), noms) << "no key made, nothing written";

        // The key put back (from the folder moved away): read then, once
        // (the link, never followed, replaced by the file it names).
        ASSERT_TRUE(EcrireFichierSur(cle, octetsCle, 0600));
        if (c.Ou == LienVersAPart) {
            EXPECT_FALSE(saisies.Ouvrir());
            EXPECT_NE(saisies.FichiersIllisibles().find("c'est un lien symbolique"), std::string::npos)
                << saisies.FichiersIllisibles();
            for (const std::string &f : {aPart, aPartRefus}) {
                std::filesystem::remove(f);
                std::filesystem::rename(ailleurs / std::filesystem::path(f).filename().string(), f);
            }
        }
        ASSERT_TRUE(saisies.Ouvrir()) << saisies.FichiersIllisibles();
        if (c.Ou != APart && c.Ou != LienVersAPart)
            continue;
        std::multiset<uint32_t> lues;
        for (const SaisieConservee &e : saisies.EntreesRelues())
            lues.insert(e.Requete.N1);
        EXPECT_EQ(lues, Entrees({1, 2, 3}));
        ASSERT_EQ(saisies.RefusRelus().size(), 1u);
        EXPECT_FALSE(std::filesystem::exists(aPart));
        const Relecture encore = Relire(repertoire.Chemin());
        EXPECT_EQ(encore.Entrees, Entrees({1, 2, 3})) << "taken back once";
        EXPECT_EQ(encore.Refus, (std::multiset<std::string>{"refus 1"}));
    }
}

// The ring keeps an entry a user typed before it is queued, refuses one it
// cannot keep, takes it off when its slot is freed, and queues an entry
// read back at its place with its number.
TEST(FileConservee, EntriesAreKeptBeforeTheyAreQueuedAndTakenOffWhenFreed)
{
    TBufferRequetesVarento file;
    std::vector<uint64_t> retirees;
    uint64_t prochain = 10;
    bool disqueEnPanne = false;
    file.Conserver = [&](const TypeEnregistrementRequeteHttp &) { return disqueEnPanne ? 0 : ++prochain; };
    file.Retirer = [&](uint64_t n) { retirees.push_back(n); };
    ASSERT_EQ(file.AjouterReponseQuestionnaire(1, 2, "oui"), RequeteAjoutee);
    ASSERT_EQ(file.AjouterConnexionProfesseur(GenreRequeteProfesseur, 1, 2, 0), RequeteAjoutee);
    disqueEnPanne = true;
    EXPECT_EQ(file.AjouterReponseQuestionnaire(3, 2, "non"), FileNonConservee);
    EXPECT_EQ(file.NombreRequetes(), 2u) << "an entry that cannot be kept is not queued";
    disqueEnPanne = false;
    // An entry read back goes ahead of the queue when its kind does.
    TypeEnregistrementRequeteHttp relue;
    relue.Genre = GenreRequeteProfesseur;
    relue.SousGenre = RequeteMotDePasseProfesseur;
    relue.N3 = 7;
    ASSERT_EQ(file.Reprendre(relue, 5), RequeteAjoutee);
    std::vector<uint64_t> numeros;
    file.Requetes(&numeros);
    EXPECT_EQ(numeros, (std::vector<uint64_t>{5, 11, 0}));
    file.Fermer();
    EXPECT_EQ(file.Reprendre(relue, 6), RequeteAjoutee) << "read back even while closing";
    TypeEnregistrementRequeteHttp prise;
    while (file.PrendreRequete(prise))
        file.TerminerRequete();
    EXPECT_EQ(retirees, (std::vector<uint64_t>{5, 6, 11})) << "a usage record is not on disk; read back in order";
}

// An entry taken up again after its link fell is on disk as it now
// stands (its changes marked so) before it can be taken again: a crash
// then reads it back marked, and a record of it cut by the crash leaves
// the form before. An entry read back that was never taken up is queued
// marked all the same (the run before may have sent part of it).
TEST(FileConservee, AnEntryTakenUpAgainIsOnDiskAsItNowStandsAndEveryEntryReadBackIsMarked)
{
    RepertoireTemporaire repertoire(true);
    const std::string montre = EncoderValeursAffichees({{"n12.7", "1200"}});
    auto marquee = [](const std::string &affiche) {
        ValeursAffichees changements;
        return DecoderValeursAffichees(affiche, changements) && EstReprise(changements);
    };
    {
        TSaisiesConservees disque(repertoire.Chemin());
        ASSERT_TRUE(disque.Ouvrir());
        TBufferRequetesVarento file;
        file.Conserver = [&](const TypeEnregistrementRequeteHttp &r) { return disque.Ajouter(r); };
        file.Remplacer = [&](uint64_t n, const TypeEnregistrementRequeteHttp &r) {
            const bool ecrite = disque.Remplacer(n, r);
            EXPECT_TRUE(ecrite);
            return ecrite;
        };
        ASSERT_EQ(file.AjouterSaisieAppreciationBulletin(3, 4, 1, "Bien", montre), RequeteAjoutee);
        ASSERT_EQ(file.AjouterSaisieAppreciationBulletin(3, 5, 1, "Assez bien", montre), RequeteAjoutee);
        TypeEnregistrementRequeteHttp prise;
        ASSERT_TRUE(file.PrendreRequete(prise));
        prise.Affiche = MarquerReprise(prise.Affiche);
        file.RemettreRequete(prise);
        EXPECT_EQ(disque.Nombre(), 2u);
        EXPECT_FALSE(disque.Remplacer(99, prise)) << "not on the file";
    } // a crash: nothing more is written

    std::string octets;
    ASSERT_TRUE(LireFichier(repertoire / NomFichierSaisiesConservees, octets));
    TBufferRequetesVarento file;
    {
        TSaisiesConservees disque(repertoire.Chemin());
        ASSERT_TRUE(disque.Ouvrir());
        const std::vector<SaisieConservee> relues = disque.EntreesRelues();
        ASSERT_EQ(relues.size(), 2u);
        EXPECT_EQ(relues[0].Requete.N4, 4u);
        EXPECT_TRUE(marquee(relues[0].Requete.Affiche)) << "written again marked";
        EXPECT_EQ(relues[0].Requete.T9, "Bien");
        EXPECT_EQ(relues[1].Requete.Affiche, montre);
        for (const SaisieConservee &s : relues)
            ASSERT_EQ(file.Reprendre(s.Requete, s.Numero), RequeteAjoutee);
    }
    const std::vector<TypeEnregistrementRequeteHttp> enFile = file.Requetes();
    ASSERT_EQ(enFile.size(), 2u);
    for (const TypeEnregistrementRequeteHttp &r : enFile)
        EXPECT_TRUE(marquee(r.Affiche)) << r.N4;

    // The record written again cut by the crash: the form before it stands.
    RepertoireTemporaire coupe(true);
    ASSERT_TRUE(EcrireFichierSur(coupe / NomFichierSaisiesConservees, octets.substr(0, octets.size() - 1)));
    std::string cle;
    ASSERT_TRUE(LireFichier(repertoire / NomCleSaisiesConservees, cle));
    ASSERT_TRUE(EcrireFichierSur(coupe / NomCleSaisiesConservees, cle));
    ::chmod((coupe / NomCleSaisiesConservees).c_str(), 0600);
    TSaisiesConservees disque(coupe.Chemin());
    ASSERT_TRUE(disque.Ouvrir());
    const std::vector<SaisieConservee> relues = disque.EntreesRelues();
    ASSERT_EQ(relues.size(), 2u);
    EXPECT_EQ(relues[0].Requete.Affiche, montre);
}

} // namespace
