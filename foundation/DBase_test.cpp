#include "foundation/DBase.h"

#include "foundation/Messages.h"
#include "foundation/Octets.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

struct Champ {
    std::string Nom;
    char Type;
    uint8_t Longueur;
};

// A dBase file: header, descriptors, end mark, then the records as given
// (deletion byte included). `nombre` overrides the record count.
std::string Dbf(const std::vector<Champ> &champs, const std::vector<std::string> &enregistrements,
                int64_t nombre = -1)
{
    uint16_t longueur = 1;
    for (const Champ &c : champs)
        longueur = static_cast<uint16_t>(longueur + c.Longueur);
    const auto entete = static_cast<uint16_t>(32 + 32 * champs.size() + 2);
    EcrivainOctets e;
    e.U8(3);
    e.Octets("\x7C\x0C\x0E", 3);
    e.U32(nombre < 0 ? static_cast<uint32_t>(enregistrements.size()) : static_cast<uint32_t>(nombre));
    e.U16(entete);
    e.U16(longueur);
    e.Zeros(20);
    for (const Champ &c : champs) {
        EcrivainOctets d(32);
        d.OctetsA(0, c.Nom.substr(0, 11));
        d.U8A(11, static_cast<uint8_t>(c.Type));
        d.U8A(16, c.Longueur);
        e.Octets(d.Octets());
    }
    e.Octets("\x0D\x00", 2);
    for (const std::string &r : enregistrements)
        e.Octets(r);
    return e.Prendre();
}

// A record of the fixture's three fields: NOM (C, 10), CODE (N, 4), LIBELLE (C, 6).
std::string Enregistrement(char marque, const std::string &nom, const std::string &code, const std::string &libelle)
{
    auto cadre = [](std::string s, size_t n) {
        s.resize(n, ' ');
        return s;
    };
    return std::string(1, marque) + cadre(nom, 10) + cadre(code, 4) + cadre(libelle, 6);
}

const std::vector<Champ> ChampsFixture = {{"NOM", 'C', 10}, {"CODE", 'N', 4}, {"LIBELLE", 'C', 6}};

class DBase : public ::testing::Test {
protected:
    DBase()
    {
        ancien_ = DefinirPuitsMessages([this](const DemandeMessage &d) {
            messages_.push_back(d.Texte);
            return ResultatValider;
        });
        DefinirModeErreurDBase(1);
    }
    ~DBase() override
    {
        DefinirModeErreurDBase(2);
        DefinirPuitsMessages(ancien_);
    }

    std::string Fichier(const std::string &nom, const std::string &contenu)
    {
        const std::string chemin = repertoire_ / nom;
        std::ofstream(chemin, std::ios::binary) << contenu;
        return chemin;
    }

    RepertoireTemporaire repertoire_;
    std::vector<std::string> messages_;
    PuitsMessages ancien_;
};

TEST_F(DBase, ParcoursEnregistrementsVivants)
{
    const std::string chemin = Fichier("m.dbf", Dbf(ChampsFixture, {
        Enregistrement(' ', "  MOT   ", "12", "\x82t\x82"),
        Enregistrement('*', "EFFACE", "0", ""),
        Enregistrement(' ', "DERNIER", "7", "\xF8\x43"),
    }));
    struct Vu {
        int32_t numero;
        std::string nom, libelle;
    };
    std::vector<Vu> vus;
    ParcourirFichierDBase(chemin, [&vus](FichierDBase &f) {
        Vu v{f.EnregistrementCourant, {}, {}};
        LireChampDBaseTexte(f, "NOM", v.nom);
        LireChampDBaseTexte(f, "LIBELLE", v.libelle);
        vus.push_back(v);
        return false;
    });
    ASSERT_EQ(vus.size(), 2u);
    EXPECT_EQ(vus[0].numero, 1);
    EXPECT_EQ(vus[0].nom, "MOT");              // two blanks before, three after
    EXPECT_EQ(vus[0].libelle, "\xE9t\xE9");    // code page 437 byte 130 is e acute
    EXPECT_EQ(vus[1].numero, 3);               // the deleted record still counts
    EXPECT_EQ(vus[1].nom, "DERNIER");
    EXPECT_EQ(vus[1].libelle, "?C");           // 248, the degree sign, reads as '?'
    EXPECT_TRUE(messages_.empty());

    // A callback answering True ends the walk.
    int appels = 0;
    ParcourirFichierDBase(chemin, [&appels](FichierDBase &) { return ++appels > 0; });
    EXPECT_EQ(appels, 1);

    // The field table as read.
    FichierDBase f;
    ASSERT_TRUE(OuvrirFichierDBase(chemin, f));
    ASSERT_EQ(f.NombreChamps, 3u);
    EXPECT_EQ(f.Champs[0].Decalage, 1);
    EXPECT_EQ(f.Champs[1].Decalage, 11);
    EXPECT_EQ(f.Champs[2].Decalage, 15);
    EXPECT_EQ(f.Champs[2].Nom(), "LIBELLE");
    FermerFichierDBase(f);
    EXPECT_FALSE(f.Ouvert());
    EXPECT_TRUE(f.Champs.empty());
    FermerFichierDBase(f); // harmless twice
}

TEST_F(DBase, ErreursDeChamps)
{
    const std::string chemin = Fichier("m.dbf", Dbf(ChampsFixture, {
        Enregistrement(' ', "A", "1", "x"), Enregistrement(' ', "B", "2", "y"), Enregistrement(' ', "C", "3", "z"),
    }));
    std::vector<std::string> valeurs;
    auto lire = [&valeurs](const char *champ) {
        return [&valeurs, champ](FichierDBase &f) {
            std::string v = "avant";
            LireChampDBaseTexte(f, champ, v);
            valeurs.push_back(v);
            return false;
        };
    };

    // A name in another case is missing; in mode 1 the same error in every
    // record is shown once, with the field and file names.
    ParcourirFichierDBase(chemin, lire("nom"));
    EXPECT_EQ(valeurs, (std::vector<std::string>{"", "", ""}));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("nom"), std::string::npos);
    EXPECT_NE(messages_[0].find(chemin), std::string::npos);

    // A new opening shows it again.
    ParcourirFichierDBase(chemin, lire("nom"));
    EXPECT_EQ(messages_.size(), 2u);

    // A numeric field cannot be read as text.
    messages_.clear();
    valeurs.clear();
    ParcourirFichierDBase(chemin, lire("CODE"));
    EXPECT_EQ(valeurs, (std::vector<std::string>{"", "", ""}));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("\r\n"), std::string::npos);
    EXPECT_NE(messages_[0].find("CODE"), std::string::npos);
    EXPECT_NE(messages_[0].find(chemin), std::string::npos);

    // Mode 2 ignores errors; mode 0 raises them, and the one-call walk
    // shows the error and returns normally after the first record.
    messages_.clear();
    valeurs.clear();
    DefinirModeErreurDBase(2);
    ParcourirFichierDBase(chemin, lire("ABSENT"));
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(valeurs.size(), 3u);
    valeurs.clear();
    DefinirModeErreurDBase(0);
    EXPECT_NO_THROW(ParcourirFichierDBase(chemin, lire("ABSENT")));
    EXPECT_EQ(valeurs.size(), 0u);
    EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(DBase, ExceptionsDuRappel)
{
    const std::string chemin =
        Fichier("m.dbf", Dbf(ChampsFixture, {Enregistrement(' ', "A", "x1", ""), Enregistrement(' ', "B", "2", "")}));
    // A conversion error is shown with the file name and goes on.
    EXPECT_THROW(ParcourirFichierDBase(chemin, [](FichierDBase &) -> bool { throw EConvertError("x1"); }),
                 EConvertError);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(chemin), std::string::npos);
    // An EDBError of the callback is shown and swallowed; others go on unchanged.
    EXPECT_NO_THROW(ParcourirFichierDBase(chemin, [](FichierDBase &) -> bool { throw EDBError("propre"); }));
    EXPECT_EQ(messages_.back(), "propre");
    EXPECT_THROW(ParcourirFichierDBase(chemin, [](FichierDBase &) -> bool { throw std::logic_error("x"); }),
                 std::logic_error);
    EXPECT_EQ(messages_.size(), 2u);
}

TEST_F(DBase, FichiersRefusesOuTronques)
{
    const std::string bon = Dbf(ChampsFixture, {Enregistrement(' ', "UN", "1", ""), Enregistrement(' ', "DEUX", "2", ""),
                                                Enregistrement(' ', "TROIS", "3", "")});
    auto champsModifies = [](uint8_t longueurDeuxieme) {
        std::vector<Champ> c = ChampsFixture;
        c[1].Longueur = longueurDeuxieme;
        return c;
    };
    std::string recordZero = bon;
    recordZero[10] = recordZero[11] = 0;
    std::string champTropLong = Dbf(ChampsFixture, {});
    champTropLong[32 * 3 + 16] = 7; // LIBELLE ends 1 byte past the record
    struct Cas {
        const char *quoi;
        std::string contenu;
    } refuses[] = {
        {"file shorter than its header", bon.substr(0, 20)},
        {"file ending inside the descriptors", bon.substr(0, 32 + 40)},
        {"record length 0", recordZero},
        {"field of length 0", Dbf(champsModifies(0), {})},
        {"field running past its record", champTropLong},
    };
    for (const Cas &c : refuses) {
        messages_.clear();
        int appels = 0;
        const std::string chemin = Fichier("refuse.dbf", c.contenu);
        FichierDBase f;
        EXPECT_FALSE(OuvrirFichierDBase(chemin, f)) << c.quoi;
        EXPECT_FALSE(f.Ouvert()) << c.quoi;
        ParcourirFichierDBase(chemin, [&appels](FichierDBase &) { return ++appels < 0; });
        EXPECT_EQ(appels, 0) << c.quoi;
        ASSERT_EQ(messages_.size(), 2u) << c.quoi;
        EXPECT_NE(messages_[0].find(chemin), std::string::npos) << c.quoi;
    }

    // A file cut inside its second record: the walk stops after the first.
    std::vector<std::string> noms;
    const size_t longueurEnregistrement = 21;
    const std::string chemin = Fichier("tronque.dbf", bon.substr(0, bon.size() - 2 * longueurEnregistrement + 5));
    messages_.clear();
    ParcourirFichierDBase(chemin, [&noms](FichierDBase &f) {
        std::string nom;
        LireChampDBaseTexte(f, "NOM", nom);
        noms.push_back(nom);
        return false;
    });
    EXPECT_EQ(noms, std::vector<std::string>{"UN"});
    EXPECT_TRUE(messages_.empty());

    // A missing file shows the open failure once and never calls back.
    messages_.clear();
    int appels = 0;
    ParcourirFichierDBase(repertoire_ / "absent.dbf", [&appels](FichierDBase &) { return ++appels < 0; });
    EXPECT_EQ(appels, 0);
    EXPECT_EQ(messages_.size(), 1u);
}

} // namespace
