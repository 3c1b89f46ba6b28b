// The demo school's appreciations typed on the web by the demo teachers
// in the first term: the advice column (C) of the report card for the
// pupils of their class services, and the attendance text of the class
// council (footer slot 1) for the pupils of the classes they lead.
#include "tools/DemoBase.h"

#include "base/KelClasse.h"
#include "base/KelPeriode.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelService.h"
#include "tables/KelAppreciation.h"
#include "tables/KelEleve.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

constexpr uint32_t PremierTrimestre = 1;
// The report card's advice column (the third), and the council's first slot.
constexpr int32_t GenreColonneConseils = 3;
constexpr int32_t EmplacementAssiduite = 1;

const char *const Conseils[] = {
    "Relire le cours chaque soir.",
    "Soigner la pr\xE9sentation des copies.",
    "Participer davantage \xE0 l'oral.",
    "Poursuivre ainsi.",
    "Apprendre le vocabulaire r\xE9guli\xE8rement.",
};
const char *const Assiduites[] = {
    "Assidu et ponctuel.",
    "Quelques absences \xE0 justifier.",
    "Retards trop nombreux.",
};

std::vector<uint32_t> ProfesseursDemo()
{
    std::vector<uint32_t> professeurs;
    for (const CompteProfesseurDemo &c : ComptesProfesseursDemo)
        for (uint32_t p : demo::Numeros<TableProfesseur>([&c](const EnregistrementProfesseur &e) {
                 return LireChaineCourte(e.Nom, sizeof e.Nom - 1) == std::string_view(c.Nom);
             }))
            professeurs.push_back(p);
    return professeurs;
}

std::vector<uint32_t> ElevesDeLaClasse(uint32_t classe, const BornesDePeriode &t1)
{
    std::vector<uint32_t> eleves;
    ParcourirElevesDeLaClasseNumero(
        classe,
        [&eleves] {
            eleves.push_back(EleveCourant());
            return false;
        },
        false, t1.Debut, t1.Fin);
    std::sort(eleves.begin(), eleves.end());
    eleves.erase(std::unique(eleves.begin(), eleves.end()), eleves.end());
    return eleves;
}

} // namespace

void AjouterAppreciationsSaisiesDemo()
{
    if (!TableEleve::Existe() || !TableService::Existe())
        return;
    BornesDePeriode t1;
    BornesPeriode(PremierTrimestre, t1);
    size_t rang = 0;
    for (uint32_t professeur : ProfesseursDemo()) {
        // Their subject services of a class, without group.
        for (uint32_t service : demo::Numeros<TableService>([professeur](const EnregistrementService &s) {
                 return s.Professeur == professeur && s.Classe != 0 && s.Groupe == 0 && s.ServiceMatiere == ServiceDeMatiere;
             })) {
            TableService::AllerA(service);
            const uint32_t classe = TableService::Courant().Classe;
            for (uint32_t eleve : ElevesDeLaClasse(classe, t1))
                CreerAppreciation(eleve, classe, service, GenreColonneConseils, PremierTrimestre,
                                  Conseils[rang++ % std::size(Conseils)]);
        }
        for (uint32_t classe : demo::Numeros<TableClasse>([professeur](const EnregistrementClasse &c) {
                 return c.ProfesseurPrincipal == professeur;
             }))
            for (uint32_t eleve : ElevesDeLaClasse(classe, t1))
                CreerAppreciation(eleve, classe, 0, EmplacementAssiduite, PremierTrimestre,
                                  Assiduites[rang++ % std::size(Assiduites)]);
    }
}
