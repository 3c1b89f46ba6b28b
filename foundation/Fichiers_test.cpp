#include "foundation/Fichiers.h"

#include "testing/DisqueEnPanne.h"
#include "testing/DisqueRempli.h"
#include "testing/FichierImmuable.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Bloc(int32_t n, const std::string &octets)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<size_t>(i)] = static_cast<char>(static_cast<uint32_t>(n) >> (8 * i));
    return s + octets;
}

TEST(Flux, BlocsAvecTaille)
{
    TFluxMemoire source("abcdef"), destination;
    source.Positionner(3); // the copy starts from the start whatever the position
    EXPECT_TRUE(CopierFluxAvecTaille(source, destination));
    EXPECT_EQ(destination.Octets(), Bloc(6, "abcdef"));

    struct Cas {
        std::string flux;
        int64_t resultat;
        std::string copie;
    } cas[] = {
        {Bloc(0, "zzz"), 0, ""},
        {Bloc(3, "xyzw"), 3, "xyz"},
        {Bloc(5, "xy"), -1, "xy"},  // short source: what there is, reported
        {Bloc(-1, "xy"), -1, ""},   // negative length
        {std::string("\x01\x00", 2), -1, ""},
    };
    for (const auto &c : cas) {
        TFluxMemoire s(c.flux), d;
        EXPECT_EQ(LireFluxAvecTaille(s, d), c.resultat);
        EXPECT_EQ(d.Octets(), c.copie);
    }
}

TEST(Flux, Chaines)
{
    TFluxMemoire f;
    EcrireChaineDansFlux(f, "bonjour");
    EcrireChaineDansFlux(f, "");
    f.Positionner(0);
    std::string t;
    EXPECT_TRUE(LireChaineDeFlux(f, t));
    EXPECT_EQ(t, "bonjour");
    EXPECT_TRUE(LireChaineDeFlux(f, t));
    EXPECT_EQ(t, "");
    EXPECT_FALSE(LireChaineDeFlux(f, t)); // nothing left

    TFluxMemoire trop(Bloc(50, "court"));
    EXPECT_FALSE(LireChaineDeFlux(trop, t));
    EXPECT_EQ(t, "");
    TFluxMemoire negatif(Bloc(-4, "x"));
    EXPECT_TRUE(LireChaineDeFlux(negatif, t));
    EXPECT_EQ(t, "");
}

// A block read in place when the stream can give it, copied otherwise, with
// the same answers as LireChaineDeFlux.
TEST(Flux, BlocsSurPlace)
{
    struct Cas {
        std::string flux;
        bool lu;
        std::string bloc;
    } cas[] = {
        {Bloc(3, "xyzw"), true, "xyz"},
        {Bloc(0, "zzz"), true, ""},
        {Bloc(-2, "zzz"), true, ""},
        {Bloc(5, "xy"), false, ""},
        {std::string("\x01\x00", 2), false, ""},
    };
    for (const auto &c : cas) {
        TFluxMemoire memoire(c.flux);
        std::string copie = "reste";
        std::string_view bloc = "reste";
        EXPECT_EQ(LireBlocDeFlux(memoire, copie, bloc), c.lu) << c.flux;
        EXPECT_EQ(bloc, c.bloc);
        EXPECT_TRUE(copie.empty()) << "a memory stream gives its bytes in place";
        if (!bloc.empty()) {
            EXPECT_EQ(bloc.data(), memoire.Octets().data() + 4);
        }

        // A stream that cannot give them in place: they are copied.
        struct SansPlace : TFluxMemoire {
            using TFluxMemoire::TFluxMemoire;
            const char *LireSurPlace(int64_t) override { return nullptr; }
        } autre(c.flux);
        EXPECT_EQ(LireBlocDeFlux(autre, copie, bloc), c.lu);
        EXPECT_EQ(bloc, c.bloc);
        EXPECT_EQ(copie, c.lu ? c.bloc : "");
    }
    TFluxMemoire f("abcdef");
    EXPECT_EQ(f.LireSurPlace(7), nullptr);
    EXPECT_EQ(f.Position(), 0);
    EXPECT_EQ(std::string_view(f.LireSurPlace(4), 4), "abcd");
    EXPECT_EQ(f.Position(), 4);
}

TEST(Flux, PagesEcritesLuesEtRendues)
{
    constexpr size_t GrandePage = 2 * 1024 * 1024;
    std::string contenu(3 * GrandePage + 100, '\0');
    for (size_t i = 0; i < contenu.size(); ++i)
        contenu[i] = static_cast<char>(i * 7 + i / 4096);

    // Written like a memory stream, in pieces that make it grow.
    TFluxPages pages;
    for (size_t fait = 0; fait < contenu.size(); fait += 100000) {
        const auto n = static_cast<int64_t>(std::min<size_t>(100000, contenu.size() - fait));
        ASSERT_EQ(pages.Ecrire(contenu.data() + fait, n), n);
    }
    EXPECT_EQ(pages.Taille(), static_cast<int64_t>(contenu.size()));
    EXPECT_GE(pages.Capacite(), contenu.size());
    pages.Positionner(0);
    std::string lu(contenu.size(), '\0');
    EXPECT_EQ(pages.Lire(lu.data(), static_cast<int64_t>(lu.size()) + 5), static_cast<int64_t>(contenu.size()));
    EXPECT_EQ(lu, contenu);
    EXPECT_EQ(pages.Lire(lu.data(), 1), 0);

    // Filled directly, then read in place; what was read goes back by whole
    // huge pages, never beyond the position.
    TFluxPages rempli;
    ASSERT_TRUE(rempli.Reserver(contenu.size() + GrandePage));
    std::memcpy(rempli.Donnees(), contenu.data(), contenu.size());
    rempli.FixerTaille(contenu.size());
    EXPECT_EQ(rempli.Taille(), static_cast<int64_t>(contenu.size()));
    EXPECT_LT(rempli.Capacite(), contenu.size() + GrandePage) << "the room after the content is given back";
    const char *debut = rempli.LireSurPlace(GrandePage + 10);
    ASSERT_NE(debut, nullptr);
    rempli.Abandonner(3 * GrandePage); // beyond the position: up to it only
    EXPECT_EQ(debut[0], 0);
    EXPECT_EQ(debut[GrandePage - 1], 0);
    EXPECT_EQ(std::string_view(debut + GrandePage, 10), std::string_view(contenu).substr(GrandePage, 10));
    EXPECT_EQ(rempli.LireSurPlace(static_cast<int64_t>(contenu.size())), nullptr);
    const char *suite = rempli.LireSurPlace(rempli.Reste());
    ASSERT_NE(suite, nullptr);
    EXPECT_EQ(std::string_view(suite, contenu.size() - GrandePage - 10), std::string_view(contenu).substr(GrandePage + 10));

    // Moved: the pages follow.
    TFluxPages deplace = std::move(rempli);
    EXPECT_EQ(rempli.Taille(), 0);
    EXPECT_EQ(rempli.Donnees(), nullptr);
    EXPECT_EQ(deplace.Taille(), static_cast<int64_t>(contenu.size()));
    deplace = TFluxPages();
    EXPECT_EQ(deplace.Capacite(), 0u);
}

class FichiersSurDisque : public ::testing::Test {
protected:
    void SetUp() override
    {
        racine = std::filesystem::temp_directory_path() /
                 ("varento-fichiers-" + std::to_string(::getpid()));
        std::filesystem::remove_all(racine);
        std::filesystem::create_directories(racine);
    }
    void TearDown() override { std::filesystem::remove_all(racine); }
    std::filesystem::path racine;
};

TEST_F(FichiersSurDisque, Chemins)
{
    EXPECT_EQ(ConstruireCheminComplet("/tmp/", "a.txt"), "/tmp/a.txt");
    EXPECT_EQ(ConstruireCheminComplet("/tmp", "a.txt"), "/tmp/a.txt");
    EXPECT_EQ(ConstruireCheminComplet("", "a.txt"), "a.txt");

    std::string r = racine.string();
    EXPECT_TRUE(CreerArborescence(r + "/Un/Deux/Trois"));
    EXPECT_TRUE(RepertoireExiste(r + "/Un/Deux"));
    EXPECT_TRUE(RepertoireExiste(r + "/Un/DEUX  ")); // case of the last name, trailing blanks
    EXPECT_FALSE(RepertoireExiste(r + "/Un/Quatre"));
    EXPECT_TRUE(RepertoireExiste(r + "/Un/Quatre/"));
}

TEST_F(FichiersSurDisque, EcritureSure)
{
    std::string chemin = (racine / "f.ini").string();
    EXPECT_TRUE(EcrireFichierSur(chemin, "un"));
    EXPECT_TRUE(EcrireFichierSur(chemin, "deux", 0600));
    std::string contenu;
    EXPECT_TRUE(LireFichier(chemin, contenu));
    EXPECT_EQ(contenu, "deux");
    struct stat s;
    ASSERT_EQ(stat(chemin.c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(chemin + ".tmp"));
    EXPECT_FALSE(EcrireFichierSur((racine / "absent" / "f").string(), "x"));
    EXPECT_FALSE(LireFichier((racine / "absent").string(), contenu));
}

// A file is read whole or not at all: one that cannot be read, or that ends
// before its size, gives nothing of its bytes (never a buffer completed
// with zeros), and the reason, so that a caller can tell "no such file"
// from "a file it must not replace".
TEST_F(FichiersSurDisque, AFileIsReadWholeOrNotAtAll)
{
    constexpr size_t Taille = 200000; // several reads
    std::string octets(Taille, '\0');
    for (size_t i = 0; i < octets.size(); ++i)
        octets[i] = static_cast<char>('a' + i % 23);
    const std::string chemin = (racine / "f.dat").string();
    ASSERT_TRUE(EcrireFichierSur(chemin, octets, 0600));
    std::filesystem::create_directory(racine / "dossier.dat");
    const struct {
        const char *Nom;
        std::string Chemin;
        std::optional<DisqueEnPanne::Panne> Panne;
        int Erreur;
    } cas[] = {
        {"read whole", chemin, std::nullopt, 0},
        {"no such file", (racine / "absent.dat").string(), std::nullopt, ENOENT},
        {"a directory in its place", (racine / "dossier.dat").string(), std::nullopt, EISDIR},
        {"a disk that fails a read", chemin, DisqueEnPanne::ErreurDeLecture, EIO},
        {"a file that ends before its size", chemin, DisqueEnPanne::FinAvantSaTaille, EIO},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        std::optional<DisqueEnPanne> disque;
        if (c.Panne)
            disque.emplace("f.dat", *c.Panne);
        std::string lu = "before";
        int erreur = -1;
        EXPECT_EQ(LireFichier(c.Chemin, lu, erreur), c.Erreur == 0);
        EXPECT_EQ(erreur, c.Erreur);
        if (c.Erreur == 0) {
            EXPECT_TRUE(lu == octets);
        } else {
            EXPECT_TRUE(lu.empty()) << lu.size() << " bytes handed out";
        }
    }
}

// A file the program keeps for itself is read as LireFichier reads one,
// but a symbolic link (to the file, or to nothing: a folder not mounted) is
// never followed and is not "no such file", and a named pipe is not opened
// (that would wait for a writer): each answers its own reason at once.
TEST_F(FichiersSurDisque, APrivateFileIsNeverReadThroughALinkNorWaitedForAsAPipe)
{
    const std::string chemin = (racine / "f.dat").string();
    ASSERT_TRUE(EcrireFichierSur(chemin, "contenu", 0600));
    std::filesystem::create_directory(racine / "dossier.dat");
    std::filesystem::create_symlink(chemin, racine / "lien.dat");
    std::filesystem::create_symlink(racine / "pas-monte" / "f.dat", racine / "lien-vide.dat");
    ASSERT_EQ(::mkfifo((racine / "tube.dat").c_str(), 0600), 0);
    const struct {
        const char *Nom;
        int Erreur;
    } cas[] = {
        {"f.dat", 0},          {"absent.dat", ENOENT}, {"dossier.dat", EISDIR},
        {"lien.dat", ELOOP},   {"lien-vide.dat", ELOOP}, {"tube.dat", ENODEV},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        std::string lu = "before";
        int erreur = -1;
        EXPECT_EQ(LireFichierPrive((racine / c.Nom).string(), lu, erreur), c.Erreur == 0);
        EXPECT_EQ(erreur, c.Erreur);
        EXPECT_EQ(lu, c.Erreur == 0 ? "contenu" : "");
    }
}

// A key readable by others is narrowed to its owner, its bytes kept; what
// is not a regular file of its own (a link, a folder, nothing) is left as
// it is, never followed.
TEST_F(FichiersSurDisque, AKeyReadableByOthersIsNarrowedToItsOwner)
{
    const std::string cle = (racine / "cle").string();
    ASSERT_TRUE(EcrireFichierSur(cle, "secret", 0600));
    std::filesystem::create_symlink(cle, racine / "lien");
    std::filesystem::create_directory(racine / "dossier");
    using Issue = RestrictionDroits::Issue;
    const struct {
        const char *Nom;
        unsigned Droits;
        Issue Attendue;
    } cas[] = {
        {"cle", 0644, Issue::Restreint}, {"cle", 0640, Issue::Restreint},  {"cle", 0604, Issue::Restreint},
        {"cle", 0600, Issue::RienAFaire}, {"cle", 0400, Issue::RienAFaire}, {"absente", 0, Issue::RienAFaire},
        {"lien", 0644, Issue::RienAFaire}, {"dossier", 0755, Issue::RienAFaire},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(std::string(c.Nom) + " " + TexteDroits(c.Droits));
        const std::string chemin = (racine / c.Nom).string();
        if (c.Droits != 0) {
            ASSERT_EQ(::chmod(c.Nom == std::string("lien") ? cle.c_str() : chemin.c_str(), c.Droits), 0);
        }
        const RestrictionDroits r = RestreindreAuProprietaire(chemin);
        EXPECT_EQ(r.Resultat, c.Attendue);
        if (c.Attendue == Issue::Restreint) {
            EXPECT_EQ(r.Avant, c.Droits);
            struct stat etat {};
            ASSERT_EQ(::stat(chemin.c_str(), &etat), 0);
            EXPECT_EQ(etat.st_mode & 0777, 0600u);
            std::string lu;
            int erreur = 0;
            ASSERT_TRUE(LireFichierPrive(chemin, lu, erreur));
            EXPECT_EQ(lu, "secret");
        }
    }
    // The link was not followed: the file it names keeps its rights.
    struct stat etat {};
    ASSERT_EQ(::stat(cle.c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 0777, 0644u);
    const RestrictionDroits refusee{Issue::NonRestreint, 0644, 0644, 0};
    EXPECT_NE(TexteRestrictionRefusee("la cl\xE9", refusee).find("garde les droits 0644"), std::string::npos);
}

// A full disk: the copy of a damaged file is not made, nothing of it stays,
// and the reason is given; a safe write leaves no temporary file either.
TEST_F(FichiersSurDisque, AFullDiskKeepsNoHalfCopyAndSaysSo)
{
    const std::string chemin = (racine / "f.dat").string();
    DisqueEnPanne plein(".bad", DisqueEnPanne::DisquePlein);
    int erreur = 0;
    EXPECT_EQ(GarderCopieFichier(chemin, "octets", erreur), "");
    EXPECT_EQ(erreur, ENOSPC);
    DisqueEnPanne pleinAussi("f.dat", DisqueEnPanne::DisquePlein);
    EXPECT_FALSE(EcrireFichierSur(chemin, "octets"));
    EXPECT_TRUE(std::filesystem::is_empty(racine)) << "nothing half written left";
}

// A file written and left open is appended to through its descriptor:
// what is put at its path afterwards (a file moved there) never receives
// its appends. Kept aside, what bore its name before (a link, a folder, a
// file) is moved, never opened nor followed, to the first free copy's
// name; nothing borne, nothing kept. A folder gone says so.
TEST_F(FichiersSurDisque, AFileWrittenIsAppendedToItselfAndWhatBoreItsNameIsKeptAside)
{
    const std::string chemin = (racine / "f.dat").string();
    int erreur = 0;
    const int fd = EcrireFichierSurOuvert(chemin, "debut;", 0600, erreur);
    ASSERT_GE(fd, 0) << erreur;
    ASSERT_TRUE(EcrireFichierSur((racine / "autre").string(), "autre", 0600));
    std::filesystem::rename(racine / "autre", chemin);
    ASSERT_EQ(::write(fd, "suite", 5), 5);
    std::string lu;
    ASSERT_TRUE(LireFichier(chemin, lu));
    EXPECT_EQ(lu, "autre") << "the file put at its path received nothing";
    std::string ecrit(11, '\0');
    ASSERT_EQ(::pread(fd, ecrit.data(), ecrit.size(), 0), 11);
    EXPECT_EQ(ecrit, "debut;suite");
    struct stat etat {};
    ASSERT_EQ(::fstat(fd, &etat), 0);
    EXPECT_EQ(etat.st_mode & 0777, 0600u);
    ::close(fd);

    std::filesystem::remove(chemin);
    std::filesystem::create_symlink(racine / "cible", chemin);
    ASSERT_TRUE(EcrireFichierSur((racine / "cible").string(), "cible", 0600));
    std::string aPart = "x";
    // A link, then the file written (put back as it was), a folder, nothing.
    for (const char *attendu : {".bad", ".bad.1", ".bad.2", ""}) {
        SCOPED_TRACE(attendu);
        const int f = EcrireFichierSurOuvert(chemin, "neuf", 0600, erreur, &aPart);
        ASSERT_GE(f, 0) << erreur;
        ::close(f);
        EXPECT_EQ(aPart, *attendu ? chemin + attendu : std::string());
        ASSERT_TRUE(LireFichierPrive(chemin, lu, erreur)) << erreur;
        EXPECT_EQ(lu, "neuf");
        // Next: a folder in its place, then nothing.
        if (std::string(attendu) == ".bad.1") {
            std::filesystem::remove(chemin);
            std::filesystem::create_directory(chemin);
        } else if (std::string(attendu) == ".bad.2") {
            std::filesystem::remove(chemin);
        }
    }
    EXPECT_TRUE(std::filesystem::is_symlink(chemin + ".bad")) << "the link moved, not followed";
    ASSERT_TRUE(LireFichier((racine / "cible").string(), lu));
    EXPECT_EQ(lu, "cible");
    ASSERT_TRUE(LireFichier(chemin + ".bad.1", lu));
    EXPECT_EQ(lu, "neuf");
    EXPECT_TRUE(std::filesystem::is_directory(chemin + ".bad.2"));

    EXPECT_EQ(EcrireFichierSurOuvert((racine / "absent" / "f").string(), "x", 0600, erreur, &aPart), -1);
    EXPECT_EQ(erreur, ENOENT);
    EXPECT_EQ(RaisonEcritureImpossible((racine / "absent/").string(), erreur),
              "son dossier n'est plus \xE0 sa place (d\xE9plac\xE9 ou supprim\xE9)");
}

// A write that fails on a disk with room but no place for a new file
// (inodes all taken) is told as that, never as a full disk nor by its
// number; on a disk without room, as a full disk.
TEST(Fichiers, ADiskOutOfFileEntriesIsToldAsSuchNotAsFull)
{
    const struct {
        const char *Nom;
        const char *Options;
        bool Fichiers; // filled with files; else with bytes
        const char *Dit;
        const char *JamaisDit;
    } cas[] = {
        {"no file entry left", "size=4m,nr_inodes=16", true, "plus de place pour de nouveaux fichiers", "plein"},
        {"no room left", "size=64k", false, "le disque est plein", "inodes"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        RepertoireTemporaire repertoire;
        DisqueRempli disque(repertoire / "disque/", c.Options);
        if (!disque.Monte())
            GTEST_SKIP() << "needs the right to mount a tmpfs";
        const int erreur = c.Fichiers ? disque.RemplirFichiers() : disque.Remplir();
        ASSERT_EQ(erreur, ENOSPC);
        const std::string texte = RaisonEcritureImpossible(disque.Dossier(), erreur);
        EXPECT_NE(texte.find(c.Dit), std::string::npos) << texte;
        EXPECT_EQ(texte.find(c.JamaisDit), std::string::npos) << texte;
        EXPECT_EQ(texte.find("erreur syst"), std::string::npos) << texte;
    }
}

// Why a write failed, said of what refused it: the file itself when it is
// immutable or append-only, its folder when that is immutable or not
// writable, else the system's own words (operation not permitted,
// permission denied), never the folder's rights when it can be written; a
// disk out of file entries apart from a full one; a disk that fails.
TEST(Fichiers, AWriteRefusedIsToldByWhatRefusedIt)
{
    ConstatEcriture fichier;
    fichier.Fichier = true;
    const auto avec = [](ConstatEcriture c, int erreur, auto &&changer) {
        c.Erreur = erreur;
        changer(c);
        return c;
    };
    const auto rien = [](ConstatEcriture &) {};
    const struct {
        const char *Nom;
        ConstatEcriture Constat;
        const char *Dit;
        const char *JamaisDit;
    } cas[] = {
        {"an immutable file", avec(fichier, EPERM, [](ConstatEcriture &c) { c.FichierImmuable = true; }),
         "le fichier est rendu immuable (attribut \xAB i \xBB, chattr +i) : le syst\xE8me refuse de le modifier", "dossier"},
        {"an append-only file", avec(fichier, EPERM, [](ConstatEcriture &c) { c.FichierAjoutSeul = true; }),
         "n'accepte que des ajouts", "dossier"},
        {"an immutable folder", avec(fichier, EPERM, [](ConstatEcriture &c) { c.DossierImmuable = c.DossierInterdit = true; }),
         "son dossier est rendu immuable", "n'a pas le droit"},
        {"a folder the program may not write", avec(fichier, EACCES, [](ConstatEcriture &c) { c.DossierInterdit = true; }),
         "le programme n'a pas le droit d'\xE9" "crire dans son dossier", "immuable"},
        {"a file refused, its folder writable", avec(fichier, EPERM, rien),
         "le syst\xE8me refuse d'\xE9" "crire le fichier (op\xE9ration non permise)", "dossier"},
        {"a file refused for its rights", avec(fichier, EACCES, rien), "(permission refus\xE9" "e)", "dossier"},
        {"no file entry left", avec(fichier, ENOSPC, [](ConstatEcriture &c) {
                                          c.SansInode = true;
                                          c.Inodes = 16;
                                      }),
         "tous ses 16 emplacements de fichiers, ou inodes, sont pris", "plein"},
        {"no room left", avec(fichier, ENOSPC, rien), "le disque est plein", "inodes"},
        {"a disk that fails", avec(fichier, EIO, rien), "erreur d'entr\xE9" "e-sortie", "erreur syst"},
        {"a quota", avec(fichier, EDQUOT, rien), "quota", "erreur syst"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        const std::string texte = TexteEcritureImpossible(c.Constat);
        EXPECT_NE(texte.find(c.Dit), std::string::npos) << texte;
        EXPECT_EQ(texte.find(c.JamaisDit), std::string::npos) << texte;
    }
}

// What is seen of a refused write: the attribute of the file named, or of
// its folder, as the disk shows it now; nothing of the kind on a plain
// file in a folder that can be written.
TEST(Fichiers, ARefusedWriteIsSeenOnTheFileOrItsFolder)
{
    RepertoireTemporaire repertoire;
    const std::string fichier = repertoire / "f";
    ASSERT_TRUE(EcrireFichierSur(fichier, "x", 0600));
    ConstatEcriture c = ConstaterEcriture(repertoire.Chemin(), EPERM, fichier);
    EXPECT_FALSE(c.FichierImmuable || c.FichierAjoutSeul || c.DossierImmuable || c.DossierInterdit);
    EXPECT_EQ(TexteEcritureImpossible(c), "le syst\xE8me refuse d'\xE9" "crire le fichier (op\xE9ration non permise)");
    {
        FichierImmuable immuable(fichier);
        if (!immuable.Pose)
            GTEST_SKIP() << "this file system or user cannot make a file immutable";
        c = ConstaterEcriture(repertoire.Chemin(), EPERM, fichier);
        EXPECT_TRUE(c.FichierImmuable);
        EXPECT_FALSE(c.DossierImmuable || c.DossierInterdit);
    }
    FichierImmuable dossier(repertoire.Chemin());
    ASSERT_TRUE(dossier.Pose);
    c = ConstaterEcriture(repertoire.Chemin(), EPERM, fichier);
    EXPECT_FALSE(c.FichierImmuable);
    EXPECT_TRUE(c.DossierImmuable && c.DossierInterdit);
    EXPECT_NE(RaisonEcritureImpossible(repertoire.Chemin(), EPERM).find("son dossier est rendu immuable"), std::string::npos);
}

} // namespace
