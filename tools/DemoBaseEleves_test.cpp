// The pupils of the demo school: their parents and accounts, classes,
// groups and the changes over the year.
#include "tools/DemoBase.h"

#include "base/FluxBase.h"
#include "base/KelClasse.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationGroupeEleve.h"
#include "foundation/Horloge.h"
#include "link/AideTestsTables.h"
#include "tables/KelEleve.h"
#include "tables/KelGroupe.h"
#include "tables/KelRelationGroupeClasse.h"
#include "tables/KelResponsable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

uint32_t Nombre(uint32_t ligne) { return NombreEnregistrements(TableDeLigne(ligne)); }

// The record numbers of the parents holding this login. A set, so that the callers can check the
// count and the exact records without depending on the order found.
std::set<uint32_t> ParLogin(const char *login)
{
    EnsembleEntiers ensemble;
    InitialiserEnsemble(ensemble);
    ChercherResponsablesParLogin(ensemble, login);
    // Nombre gives how many entries of Elements are filled; the ones after it are not results and
    // must not be copied.
    return std::set<uint32_t>(ensemble.Elements.begin(), ensemble.Elements.begin() + ensemble.Nombre);
}

TEST(DemoElevesTest, PupilsParentsGroupsAndTheirChangesOverTheYear)
{
    OptionsBaseDemo options;
    options.Eleves = 120;
    // Declared before the base is built, so that its lines can include those of the build; they
    // are searched at the end.
    aide_tables::JournalEnregistre journal;
    ConstruireBaseDemo(options);
    EXPECT_EQ(Nombre(FichierEleve), 120u);
    EXPECT_EQ(Nombre(FichierClasse), 17u) << "sixteen classes hold 120 pupils";
    const TDateTime debut = DebutAnneeScolaireBase(), fin = FinAnneeScolaireBase();

    // Every pupil in one class over the year but the one who moves in January.
    uint32_t deuxClasses = 0;
    // Overwritten at each pupil with two classes, so it names the one who moved only because the
    // count is checked to be 1.
    std::string change;
    std::map<std::string, std::string> classeDebut;
    // Parents record to number of its pupils; a pupil without parents would count under key 0.
    std::map<uint32_t, uint32_t> enfants;
    uint32_t caracteres = 0;
    // Returning false goes on to the next pupil; true would stop the walk.
    ParcourirEleves([&] {
        const uint32_t eleve = TableEleve::Numero();
        // Over the whole year the pupil who moves has two classes, while the label taken below at
        // the first day alone gives the class before the move: 6B for Benali Rayan.
        const std::vector<uint32_t> classes = ClassesDeLEleve(eleve, debut, fin);
        EXPECT_GE(classes.size(), 1u);
        if (classes.size() == 2) {
            ++deuxClasses;
            change = EleveNomPrenom();
        }
        // The first pupil of a name (the grade pages' demo adds a homonym later).
        classeDebut.emplace(EleveNomPrenom(), LibelleClasseEleve(debut, debut));
        ++enfants[TableEleve::Courant().Responsable];
        const std::string nom = EleveNomAuFormat(FormatEleveNomPrenom);
        if (nom.find_first_of("\"'\\<") != std::string::npos)
            ++caracteres;
        return false;
    });
    EXPECT_EQ(deuxClasses, 1u);
    EXPECT_EQ(change, "Benali Rayan") << "the README tells it";
    const std::pair<const char *, const char *> premiereClasse[] = {
        {"Dupont L\xE9" "a", "6A"}, {"Dupont Hugo", "5A"},  {"Nguyen Th\xE9o", "4A"},
        {"Benali Yasmine", "3A"},   {"Benali Rayan", "6B"}, {"Benali In\xE8s", "5B"},
    };
    // A name absent from the map reads as an empty class, so a missing pupil fails here too.
    for (const auto &[eleve, classe] : premiereClasse)
        EXPECT_EQ(classeDebut[eleve], classe) << eleve;
    EXPECT_GE(caracteres, 3u) << "names with \", ', \\ and <";
    EXPECT_TRUE(enfants.contains(0) == false) << "every pupil has its parents record";
    uint32_t fratries = 0;
    // Counts families, not pupils: a record with three children adds 1.
    for (const auto &[responsable, n] : enfants)
        fratries += n >= 2 ? 1 : 0;
    EXPECT_GE(fratries, 3u);
    uint32_t seuls = 0;
    TableResponsable::Parcourir([&] {
        if (!ParentIdentifiable(TableResponsable::Courant().Parents[1]))
            ++seuls;
        return false;
    });
    EXPECT_GT(seuls, 0u) << "some second parents are absent";

    // The demo accounts: the README's logins and passwords, a parent with two children.
    for (const FamilleDemo &f : FamillesDemo)
        for (const auto &[parent, compte] : {std::pair{1u, f.Mere}, std::pair{2u, f.Pere}}) {
            // A null login marks a parent without a demo account.
            if (compte.Login == nullptr)
                continue;
            SCOPED_TRACE(compte.Login);
            const std::set<uint32_t> trouves = ParLogin(compte.Login);
            // Must stop the test on failure, since the first element is read just below.
            ASSERT_EQ(trouves.size(), 1u);
            std::string login, motDePasse;
            ASSERT_TRUE(IdentifiantsConnexionResponsable(*trouves.begin(), parent, login, motDePasse));
            EXPECT_EQ(login, compte.Login);
            EXPECT_EQ(motDePasse, compte.MotDePasse);
        }
    ASSERT_EQ(ParLogin("MDUPONT"), std::set<uint32_t>{1});
    EXPECT_EQ(enfants[1], 2u) << "the first demo mother has two children";
    ASSERT_TRUE(TableEleve::AllerA(1));
    EXPECT_EQ(TableEleve::Courant().Responsable, 1u) << "the first pupil is hers";

    // Groups: the choir first, languages across two classes, half classes,
    // and a club whose classes have no pupil in it yet.
    ASSERT_TRUE(TableGroupe::AllerA(1));
    EXPECT_EQ(GroupeNom(), "Chorale");
    ASSERT_TRUE(ChercherGroupeParNom("ESP2 6A-B"));
    // The counts apply to the group the search has just made current, so each follows its own
    // search.
    EXPECT_EQ(CompterClassesDuGroupe(debut, fin), 2u);
    ASSERT_TRUE(ChercherGroupeParNom("6A gr.2"));
    EXPECT_GT(CompterElevesDuGroupe(debut, fin), 0u);
    ASSERT_TRUE(ChercherGroupeParNom("Club \xE9" "checs"));
    EXPECT_EQ(CompterElevesDuGroupe(debut, fin), 0u);
    EXPECT_EQ(Nombre(FichierRelationGroupeClasse), 2u);
    // Back to the choir, as the club was still the current group.
    ASSERT_TRUE(TableGroupe::AllerA(1));
    const uint32_t choristes = CompterElevesDuGroupe(debut, fin);
    // The full year still counts the pupil who left in February; the last thirty days do not,
    // hence the difference of one.
    EXPECT_EQ(CompterElevesDuGroupe(fin - 30, fin), choristes - 1) << "one pupil left the choir in February";
    ASSERT_TRUE(TableEleve::AllerA(1));
    EXPECT_FALSE(EleveDansGroupeEntreDates(1, fin - 30, fin)) << "L\xE9" "a Dupont, as the README tells";

    // The base reads back whole, and nothing journalled a login or a password.
    ResumeBaseDemo avant = ResumerBase();
    TFluxMemoire flux;
    {
        // The manual clock holds the base's date for the writing only; declared before its guard,
        // it outlives it.
        HorlogeManuelle horloge(options.Date);
        GardeHorloge garde(&horloge);
        EcrireNomBaseFlux(flux, options.Nom);
        ASSERT_TRUE(EcrireFluxBase(flux));
    }
    // Emptied first, so that the counts compared below can only come from the stream.
    LibererToutesTablesBase0();
    TFluxMemoire lecture(flux.Octets());
    // Starts at 1 so that the 0 expected afterwards proves the reading set it.
    uint32_t refus = 1;
    ASSERT_EQ(LireFluxBase(lecture, &refus), ResultatLectureBase::Lue);
    EXPECT_EQ(refus, 0u);
    EXPECT_EQ(ResumerBase().Enregistrements, avant.Enregistrements);
    for (const std::string &ligne : journal.Lignes)
        for (const FamilleDemo &f : FamillesDemo)
            for (const char *secret : {f.Mere.Login, f.Mere.MotDePasse})
                EXPECT_EQ(ligne.find(secret), std::string::npos) << ligne;
    LibererToutesTablesBase0();
}

TEST(DemoElevesTest, ClassesAreAddedAsThePupilsGrow)
{
    OptionsBaseDemo options;
    options.Eleves = 600;
    ConstruireBaseDemo(options);
    // 600 / 25 gives 24 classes, plus the one without pupils, as 16 + 1 above.
    EXPECT_EQ(Nombre(FichierClasse), 1u + 24u) << "600 pupils, 25 a class";
    // 24 classes over four levels make six a level, A to F, so 3F exists only because the school
    // grew. The search also makes it the current class, which the count below uses.
    EXPECT_TRUE(TableClasse::ChercherPar(TableClasse::IndexNom, [](EnregistrementClasse &c) {
        EcrireChaineCourte(c.Nom, sizeof c.Nom - 1, "3F");
    }));
    EXPECT_EQ(CompterElevesDeLaClasse(DebutAnneeScolaireBase(), FinAnneeScolaireBase()), 25u);
    LibererToutesTablesBase0();
}

} // namespace
