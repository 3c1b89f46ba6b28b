// The appreciation sheet of a service on the demo school: a class sheet's
// lines in name order with their averages, texts and columns; the lines
// of the sub-subjects; a group sheet by its class parts with the group's
// extremes; colleagues' texts masked; and a sheet made from its arguments
// alone, the averages context given back as found.
#include "pages/FicheAppreciationsService.h"

#include "base/KelParametre.h"
#include "http/sessions/AideTestsSessions.h"
#include "link/EtatConnexion.h"
#include "pages/AideTestsAppreciations.h"
#include "tables/KelMoyennes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace aide_appreciations;

struct FicheDemo : ::testing::Test {
    aide_sessions::BaseDemoSessions base{60};
    uint32_t martin = Professeur("Martin"), lefevre = Professeur("Lef\xE8vre");
    uint32_t c3A = Classe("3A"), c6A = Classe("6A");
    uint32_t francais3A = ServiceDeClasse(martin, c3A);
    uint32_t groupeMartin = ServiceDeGroupe([this](const EnregistrementService &s) { return s.Professeur == martin; });
    // A colleague's group with a part in the class she leads and parts elsewhere.
    uint32_t groupeCollegue = ServiceDeGroupe([this](const EnregistrementService &s) {
        return s.Professeur != martin && ServiceAPartieDans(TableService::Numero(), c6A);
    });

    uint8_t modeAvant = ModeConnexion;

    void SetUp() override
    {
        // The base takes entries: the rights answer.
        ModeConnexion = ModeConnexionModification;
        for (uint32_t n : {martin, lefevre, c3A, c6A, francais3A, groupeMartin, groupeCollegue})
            ASSERT_NE(n, 0u) << "the demo school changed";
    }
    void TearDown() override { ModeConnexion = modeAvant; }
    TFicheAppreciationsService Fiche(uint32_t service, uint8_t mode, uint32_t classeOuGroupe, uint32_t utilisateur,
                                     uint32_t periode = Trimestre1)
    {
        TDemandeFiche d;
        d.Service = service;
        d.Periode = periode;
        d.ModePage = mode;
        d.ClasseOuGroupe = classeOuGroupe;
        d.Utilisateur = utilisateur;
        return ChargerFicheAppreciationsService(d);
    }
    static uint32_t Groupe(uint32_t service)
    {
        TableService::GardePosition garde;
        return TableService::AllerA(service) ? TableService::Courant().Groupe : 0;
    }
};

TEST_F(FicheDemo, AClassSheetHasALinePerPupilInNameOrderWithAveragesTextsAndColumns)
{
    const std::vector<uint32_t> eleves = ElevesDe(c3A, Trimestre1);
    ASSERT_GT(eleves.size(), 2u);
    ASSERT_TRUE(Poser(francais3A, eleves[0], 1, c3A, Trimestre1, "Bon travail\r\nen classe"));
    ASSERT_TRUE(Poser(francais3A, eleves[0], 2, c3A, Trimestre1, "Continuer"));
    ASSERT_TRUE(Poser(francais3A, eleves[1], 1, c3A, Trimestre2, "Autre p\xE9riode"));

    const TFicheAppreciationsService f = Fiche(francais3A, ModePageClasse, c3A, martin);
    ASSERT_EQ(f.Lignes.size(), eleves.size());
    std::vector<uint32_t> lues;
    bool moyenne = false;
    for (size_t i = 0; i < f.Lignes.size(); ++i) {
        const TLigneAppreciationsService &l = f.Lignes[i];
        SCOPED_TRACE(NomEleveLigne(l));
        lues.push_back(l.Eleve);
        EXPECT_EQ(l.Service, francais3A);
        EXPECT_EQ(l.Classe, c3A);
        EXPECT_TRUE(l.Modifiable) << "her own service";
        if (i > 0) {
            EXPECT_LT(f.Lignes[i - 1].RangEleve, l.RangEleve) << "name order";
        }
        moyenne = moyenne || EstNoteValide(l.Moyenne);
        EXPECT_EQ(TexteMoyenneLigne(l), NoteEnTexte(l.Moyenne, true, true));
    }
    std::sort(lues.begin(), lues.end());
    EXPECT_EQ(lues, eleves);
    EXPECT_TRUE(moyenne) << "the demo's marks give averages";

    const auto premiere = std::find_if(f.Lignes.begin(), f.Lignes.end(),
                                       [&](const TLigneAppreciationsService &l) { return l.Eleve == eleves[0]; });
    ASSERT_NE(premiere, f.Lignes.end());
    EXPECT_EQ(TexteAppreciationLigne(f, *premiere, 0), "Bon travail\r\nen classe")
        << "its line breaks kept; her own texts, never masked";
    EXPECT_EQ(TexteAppreciationLigne(f, *premiere, 1), "Continuer");
    const auto seconde = std::find_if(f.Lignes.begin(), f.Lignes.end(),
                                      [&](const TLigneAppreciationsService &l) { return l.Eleve == eleves[1]; });
    EXPECT_NE(seconde->Textes[0], "Autre p\xE9riode") << "another period's text";

    // The standard layout: three columns with their titles; the first
    // term shows neither the evolution nor the recalls.
    EXPECT_EQ(f.GenresTextes, 3u);
    EXPECT_EQ(f.ColonnesUtilisees, 3u);
    EXPECT_EQ(f.Titres[0], "Comportement");
    for (ColonneFicheAppreciations c : {ColNomEleve, ColNbDevoirs, ColMoyenneEleve, ColAffichageAppreciation1,
                                        ColAffichageAppreciation2, ColAffichageAppreciation3})
        EXPECT_TRUE(f.Colonne(c)) << NomsColonnesFiche[c];
    for (ColonneFicheAppreciations c : {ColNomClasse, ColEvolution, ColRappelMoyenneT1, ColRappelMoyenneT2})
        EXPECT_FALSE(f.Colonne(c)) << NomsColonnesFiche[c];
    // The second term recalls the first (the layout asks for it).
    const TFicheAppreciationsService t2 = Fiche(francais3A, ModePageClasse, c3A, martin, Trimestre2);
    EXPECT_TRUE(t2.Colonne(ColRappelMoyenneT1));
    EXPECT_FALSE(t2.Colonne(ColRappelMoyenneT2));
}

TEST_F(FicheDemo, AServiceThatShowsItsSubSubjectsHasTheirLinesUnderEachPupil)
{
    MontrerSousServices(francais3A, true);
    const std::vector<uint32_t> eleves = ElevesDe(c3A, Trimestre1);
    const TFicheAppreciationsService f = Fiche(francais3A, ModePageClasse, c3A, martin);
    ASSERT_EQ(f.Lignes.size(), 3 * eleves.size()) << "French, then its written and oral parts";
    for (size_t i = 0; i < f.Lignes.size(); i += 3) {
        EXPECT_EQ(f.Lignes[i].Service, francais3A);
        EXPECT_TRUE(f.Lignes[i].AvecSousServices);
        EXPECT_EQ(LibelleSousMatiereLigne(f.Lignes[i]), "");
        for (size_t k = 1; k < 3; ++k) {
            const TLigneAppreciationsService &l = f.Lignes[i + k];
            EXPECT_EQ(l.Eleve, f.Lignes[i].Eleve);
            EXPECT_EQ(l.ServiceMatiere, ServiceDeSousMatiere);
            EXPECT_TRUE(l.Modifiable) << "the appreciations live in the parts";
        }
        EXPECT_LT(f.Lignes[i + 1].RangSousMatiere, f.Lignes[i + 2].RangSousMatiere);
        EXPECT_NE(LibelleSousMatiereLigne(f.Lignes[i + 1]), LibelleSousMatiereLigne(f.Lignes[i + 2]));
    }
    MontrerSousServices(francais3A, false);
    EXPECT_EQ(Fiche(francais3A, ModePageClasse, c3A, martin).Lignes.size(), eleves.size());
}

// The group's pupils by their class parts, each line in its class; the
// extremes are those of the group (its service has no class).
TEST_F(FicheDemo, AGroupSheetHasTheLinesOfItsClassPartsAndTheGroupsExtremes)
{
    const TFicheAppreciationsService f = Fiche(groupeMartin, ModePageGroupe, Groupe(groupeMartin), martin);
    ASSERT_FALSE(f.Lignes.empty());
    EXPECT_TRUE(f.Colonne(ColNomClasse));
    std::set<uint32_t> classes;
    ValeurNote haute = 0, basse = NoteVingt;
    bool valide = false;
    for (const TLigneAppreciationsService &l : f.Lignes) {
        EXPECT_NE(l.Service, groupeMartin) << "a class part";
        EXPECT_TRUE(ServiceAPartieDans(groupeMartin, l.Classe));
        EXPECT_NE(l.Classe, 0u);
        classes.insert(l.Classe);
        EXPECT_TRUE(l.Modifiable);
        if (EstNoteValide(l.Moyenne)) {
            valide = true;
            haute = std::max(haute, l.Moyenne);
            basse = std::min(basse, l.Moyenne);
        }
    }
    EXPECT_GE(classes.size(), 2u) << "a group over classes";
    ASSERT_TRUE(valide);
    EXPECT_EQ(f.MoyenneHaute, haute);
    EXPECT_EQ(f.MoyenneBasse, basse);
    EXPECT_TRUE(EstNoteValide(f.MoyenneGroupe));
}

// A colleague's group seen by the principal teacher of one of its classes:
// with flag 3 of her profile, the texts of the other classes' pupils are
// stars, their length kept; those of her class are shown; none of the
// lines is hers to change.
TEST_F(FicheDemo, AColleaguesTextsAreMaskedOutsideTheClassSheLeads)
{
    const uint32_t profilSans3 = ProfilSans("Sans 3", {{true, 3}});
    const uint32_t profilAvec3 = ProfilSans("Avec 3", {});
    TFicheAppreciationsService f = Fiche(groupeCollegue, ModePageGroupe, Groupe(groupeCollegue), martin);
    ASSERT_FALSE(f.Lignes.empty());
    for (TLigneAppreciationsService &l : f.Lignes)
        ASSERT_TRUE(Poser(l.Service, l.Eleve, 1, l.Classe, Trimestre1, "Tr\xE8s bien"));
    for (const auto &[profil, masque] : {std::pair{profilAvec3, true}, std::pair{profilSans3, false}}) {
        DonnerProfil(martin, profil);
        f = Fiche(groupeCollegue, ModePageGroupe, Groupe(groupeCollegue), martin);
        bool vuMasque = false, vuClair = false;
        for (const TLigneAppreciationsService &l : f.Lignes) {
            const bool sienne = l.Classe == c6A;
            EXPECT_EQ(l.Masque, masque && !sienne);
            EXPECT_EQ(TexteAppreciationLigne(f, l, 0), l.Masque ? std::string(9, '*') : "Tr\xE8s bien");
            (l.Masque ? vuMasque : vuClair) = true;
        }
        EXPECT_EQ(vuMasque, masque);
        EXPECT_TRUE(vuClair);
    }
    // The program's own users see every text.
    f = Fiche(groupeCollegue, ModePageGroupe, Groupe(groupeCollegue), 1);
    for (const TLigneAppreciationsService &l : f.Lignes)
        EXPECT_EQ(TexteAppreciationLigne(f, l, 0), "Tr\xE8s bien");
}

// The sheet follows its arguments only: whatever user, period and period
// kind are in force, and they are all given back as found.
TEST_F(FicheDemo, ASheetIsMadeFromItsArgumentsAndGivesTheAveragesContextBack)
{
    const std::vector<uint32_t> eleves = ElevesDe(c3A, Trimestre1);
    ASSERT_TRUE(Poser(francais3A, eleves[0], 1, c3A, Trimestre1, "Premier"));
    ASSERT_TRUE(Poser(francais3A, eleves[0], 1, c3A, Trimestre2, "Second"));
    const TFicheAppreciationsService reference = Fiche(francais3A, ModePageClasse, c3A, martin);

    UtilisateurConnecte = lefevre;
    PeriodeCourante = Trimestre2;
    GenrePeriodeCourante = 1;
    BornesPeriodeCourante(FiltrePeriode);
    const std::array<uint32_t, 5> choix = ParametresCourants().ChoixParNotation;
    ContexteGlobal avant;
    SauverContexteGlobal(avant);

    const TFicheAppreciationsService f = Fiche(francais3A, ModePageClasse, c3A, martin);
    ASSERT_EQ(f.Lignes.size(), reference.Lignes.size());
    for (size_t i = 0; i < f.Lignes.size(); ++i) {
        EXPECT_EQ(f.Lignes[i].Moyenne, reference.Lignes[i].Moyenne);
        EXPECT_TRUE(f.Lignes[i].Modifiable) << "her rights, not the connected user's";
        if (f.Lignes[i].Eleve == eleves[0]) {
            EXPECT_EQ(f.Lignes[i].Textes[0], "Premier");
        }
    }
    ContexteGlobal apres;
    SauverContexteGlobal(apres);
    EXPECT_EQ(apres.UtilisateurConnecte, lefevre);
    EXPECT_EQ(apres.Periode, Trimestre2);
    EXPECT_EQ(apres.GenrePeriode, 1);
    EXPECT_EQ(apres.SystemePeriodes, avant.SystemePeriodes);
    EXPECT_EQ(apres.Filtre.Debut, avant.Filtre.Debut);
    EXPECT_EQ(apres.Filtre.Fin, avant.Filtre.Fin);
    EXPECT_EQ(ParametresCourants().ChoixParNotation, choix);
    // A colleague's sheet of his own: he may change none of her lines.
    for (const TLigneAppreciationsService &l : Fiche(francais3A, ModePageClasse, c3A, lefevre).Lignes)
        EXPECT_FALSE(l.Modifiable);
}

TEST_F(FicheDemo, NothingToShowGivesNoLine)
{
    EXPECT_TRUE(Fiche(francais3A, ModePageClasse, c3A, martin, 9999).Lignes.empty()) << "a period not in the base";
    EXPECT_TRUE(Fiche(999999, ModePageClasse, c3A, martin).Lignes.empty());
    EXPECT_TRUE(Fiche(0, ModePageClasse, c3A, martin).Lignes.empty());
}

} // namespace
