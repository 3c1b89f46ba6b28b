// For the tests of the teachers' menus and allowed sets: the demo school
// with the two demo teachers whose sets differ, the records the tests
// name, and the selections a menu posts.
#pragma once

#include "base/KelClasse.h"
#include "base/KelMatiere.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelService.h"
#include "http/sessions/AideTestsSessions.h"
#include "link/EtatConnexion.h"
#include "pages/AideTestsPages.h"
#include "tables/KelAutorisationProfesseur.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace aide_ensembles {

using aide_sessions::BaseDemoSessions;

// Both names must match, compared in the one-byte encoding the records hold, so an accented name
// has to be given as "Lef\xE8vre". SetUp relies on a result of 0 meaning that no record matched.
inline uint32_t ProfesseurNomme(std::string_view nom, std::string_view prenom)
{
    return aide_pages::PremierEnregistrement<TableProfesseur>([&](const EnregistrementProfesseur &p) {
        return LireChaineCourte(p.Nom, sizeof p.Nom - 1) == nom && LireChaineCourte(p.Prenom, sizeof p.Prenom - 1) == prenom;
    });
}

// The predicate ignores the record it is handed: NomClasse() takes no argument and reads the
// current class, so this works only while the walk keeps the table on the record under test.
inline uint32_t ClasseNommee(std::string_view nom)
{
    return aide_pages::PremierEnregistrement<TableClasse>([&](const EnregistrementClasse &) { return NomClasse() == nom; });
}

inline uint32_t MatiereDeCode(std::string_view code)
{
    return aide_pages::PremierEnregistrement<TableMatiere>(
        [&](const EnregistrementMatiere &m) { return LireChaineCourte(m.Code, sizeof m.Code - 1) == code; });
}

// The first service of the shape that `garder` keeps, in record order.
inline uint32_t ServiceTel(const std::function<bool(const EnregistrementService &)> &garder)
{
    // Records marked as deleted are refused before `garder` is called, so the predicates passed in
    // need not test the mark themselves.
    return aide_pages::PremierEnregistrement<TableService>(
        [&](const EnregistrementService &s) { return s.MarqueSuppression == 0 && garder(s); });
}

// A pupil who is in the class the whole year and in no other.
inline uint32_t EleveDe(uint32_t classe)
{
    uint32_t trouve = 0;
    const TDateTime debut = DebutAnneeScolaireBase(), fin = FinAnneeScolaireBase();
    ParcourirElevesDeLaClasseNumero(
        classe,
        [&] {
            const uint32_t eleve = EleveCourant();
            // The pupil's classes over the whole school year must be exactly this one. A pupil who
            // moved from 3A to 3B has two entries and is passed over, which keeps the pupil's
            // rights tied to a single class.
            if (ClassesDeLEleve(eleve, debut, fin) == std::vector<uint32_t>{classe})
                trouve = eleve;
            // Ends the walk at the first pupil kept; 0 is returned when nobody qualifies.
            return trouve != 0;
        },
        false, debut, fin);
    return trouve;
}

// Every field is closed by "^%", the last one too, and the third is left empty: Selection(12, 5,
// 1, 0) gives "12^%5^%^%1^%0^%".
inline std::string Selection(uint32_t premier, int64_t second, uint32_t periode, uint32_t mode)
{
    return std::to_string(premier) + "^%" + std::to_string(second) + "^%^%" + std::to_string(periode) + "^%" +
           std::to_string(mode) + "^%";
}
// Here the third field is filled and the mode is fixed at 0, so the period stays fourth as in
// Selection: SelectionPied(7, 2, 1, 3) gives "7^%2^%1^%3^%0^%".
inline std::string SelectionPied(uint32_t classe, int64_t genre, int64_t emplacement, uint32_t periode)
{
    return std::to_string(classe) + "^%" + std::to_string(genre) + "^%" + std::to_string(emplacement) + "^%" +
           std::to_string(periode) + "^%0^%";
}

// The two demo teachers whose sets the cases compare: Sophie Martin teaches
// French in 3A to 4D (in written and oral parts in 3A) and a language
// group, and leads 6A, where she does not teach; Julien Lefèvre teaches
// French in 5A to 6D and another language group, and leads 6B.
struct EnsemblesDemo : ::testing::Test {
    // Declared first, so the base is built before the other members and destroyed after them, once
    // TearDown has run.
    BaseDemoSessions base{60};
    // ModeConnexion is global. It is saved when the fixture is constructed, before SetUp
    // overwrites it, and TearDown puts it back so that later tests are not affected.
    uint8_t modeAvant = ModeConnexion;
    uint32_t martin = 0, lefevre = 0;
    uint32_t c3A = 0, c3B = 0, c5A = 0, c6A = 0, c6B = 0;
    uint32_t francais3A = 0, ecrit3A = 0, maths3A = 0, maths6A = 0, francais5A = 0;
    uint32_t groupeMartin = 0, serviceGroupeMartin = 0, groupeAutre = 0, serviceGroupeAutre = 0;
    uint32_t eleve3A = 0, eleve5A = 0, eleve6A = 0, eleve6B = 0;
    uint32_t profilTout = 0, profilSans31 = 0, profilSans8 = 0, profilSans32 = 0;

    void SetUp() override
    {
        ModeConnexion = ModeConnexionModification;
        martin = ProfesseurNomme("Martin", "Sophie");
        lefevre = ProfesseurNomme("Lef\xE8vre", "Julien");
        c3A = ClasseNommee("3A");
        c3B = ClasseNommee("3B");
        c5A = ClasseNommee("5A");
        c6A = ClasseNommee("6A");
        c6B = ClasseNommee("6B");
        const uint32_t francais = MatiereDeCode("FRANC"), maths = MatiereDeCode("MATHS");
        // Requiring a group of 0 keeps out services given to a group. The inner predicate copies
        // both numbers, and the classes must already have been looked up when this is called.
        auto deClasse = [](uint32_t matiere, uint32_t classe) {
            return ServiceTel([=](const EnregistrementService &s) {
                return s.ServiceMatiere == ServiceDeMatiere && s.Matiere == matiere && s.Classe == classe &&
                       s.Groupe == 0;
            });
        };
        francais3A = deClasse(francais, c3A);
        maths3A = deClasse(maths, c3A);
        maths6A = deClasse(maths, c6A);
        francais5A = deClasse(francais, c5A);
        // Whichever sub-subject service of 3A comes first in record order; its subject is not
        // checked.
        ecrit3A = ServiceTel([&](const EnregistrementService &s) {
            return s.ServiceMatiere == ServiceDeSousMatiere && s.Classe == c3A;
        });
        // Her group service, and a group service of another teacher in a
        // group that none of the services of 6A has.
        serviceGroupeMartin = ServiceTel([&](const EnregistrementService &s) {
            return s.Professeur == martin && s.Classe == 0 && s.Groupe != 0;
        });
        std::set<uint32_t> groupesDe6A;
        // Must run before the search for the other teacher's group, which excludes what is
        // gathered here. Martin leads 6A, so a group met in that class would not be foreign to
        // her. Returning false lets the walk go on to the next service.
        ParcourirServicesDeLaClasseNumero(
            c6A,
            [&groupesDe6A] {
                if (TableService::Courant().Groupe != 0)
                    groupesDe6A.insert(TableService::Courant().Groupe);
                return false;
            },
            true);
        serviceGroupeAutre = ServiceTel([&](const EnregistrementService &s) {
            return s.Professeur != martin && s.Classe == 0 && s.Groupe != 0 && groupesDe6A.count(s.Groupe) == 0;
        });
        // A group number stays 0 when its service cannot be reached, and the check on `trouves`
        // below then reports it.
        if (TableService::AllerA(serviceGroupeMartin))
            groupeMartin = TableService::Courant().Groupe;
        if (TableService::AllerA(serviceGroupeAutre))
            groupeAutre = TableService::Courant().Groupe;
        eleve3A = EleveDe(c3A);
        eleve5A = EleveDe(c5A);
        eleve6A = EleveDe(c6A);
        eleve6B = EleveDe(c6B);

        // Builds a profile with every right set, then clears those listed. The flag picks the
        // block and the number is the direct index: {false, 31} clears DroitsB[31], {true, 32}
        // clears DroitsA[32].
        auto profil = [](const char *libelle, std::initializer_list<std::pair<bool, size_t>> retires) {
            return demo::Ajouter<TableAutorisationProfesseur>([&](EnregistrementAutorisationProfesseur &p) {
                demo::Texte(p.Libelle, libelle);
                std::fill(std::begin(p.DroitsGeneraux), std::end(p.DroitsGeneraux), 1);
                std::fill(std::begin(p.DroitsA), std::end(p.DroitsA), 1);
                std::fill(std::begin(p.DroitsB), std::end(p.DroitsB), 1);
                for (const auto &[blocA, n] : retires)
                    (blocA ? p.DroitsA : p.DroitsB)[n] = 0;
            });
        };
        // Martin's profile as the demo school has it, read here before a test can give her
        // another.
        if (TableProfesseur::AllerA(martin))
            profilTout = TableProfesseur::Courant().Profil;
        profilSans31 = profil("Test sans 31", {{false, 31}});
        profilSans8 = profil("Test sans 8", {{false, 8}});
        profilSans32 = profil("Test sans 32", {{true, 32}});
        // The two group services are covered through their groups, since each predicate demands a
        // non-zero group. On failure the message prints the index in this list: 8 means ecrit3A.
        const uint32_t trouves[] = {martin,   lefevre,    c3A,     c3B,     c5A,        c6A,
                                    c6B,      francais3A, ecrit3A, maths3A, maths6A,    francais5A,
                                    groupeMartin, groupeAutre, eleve3A, eleve5A, eleve6A, eleve6B};
        for (size_t i = 0; i < std::size(trouves); ++i)
            ASSERT_NE(trouves[i], 0u) << "the demo school changed: " << i;
        // The cases depend on who leads which class, so a demo school that differs stops here,
        // before the test body runs.
        ASSERT_TRUE(TableClasse::AllerA(c6A));
        ASSERT_EQ(TableClasse::Courant().ProfesseurPrincipal, martin);
        ASSERT_TRUE(TableClasse::AllerA(c6B));
        ASSERT_EQ(TableClasse::Courant().ProfesseurPrincipal, lefevre);
    }
    void TearDown() override { ModeConnexion = modeAvant; }

    static void DonnerProfil(uint32_t professeur, uint32_t profil)
    {
        TableProfesseur::GardePosition garde;
        // A fatal assertion leaves only this function; the calling test is marked as failed but
        // continues.
        ASSERT_TRUE(TableProfesseur::AllerA(professeur));
        TableProfesseur::Courant().Profil = profil;
        ASSERT_TRUE(ModifierEnregistrement(TableProfesseur::Table()).Reussi);
    }
    static void Cloturer(uint32_t periode, uint32_t classe, bool close)
    {
        TableRelationPeriodeClasse::GardePosition garde;
        bool trouve = false;
        TableRelationPeriodeClasse::Parcourir([&] {
            EnregistrementRelationPeriodeClasse &r = TableRelationPeriodeClasse::Courant();
            if (r.Classe != classe || r.Periode != periode)
                return false;
            r.Cloture = close ? 1 : 0;
            // True only if the record was both found and written, so the assertion after the walk
            // covers a missing period and class pair as well as a failed write.
            trouve = ModifierEnregistrement(TableRelationPeriodeClasse::Table()).Reussi;
            return true;
        });
        ASSERT_TRUE(trouve);
    }
};

} // namespace aide_ensembles
