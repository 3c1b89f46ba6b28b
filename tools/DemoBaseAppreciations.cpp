// The demo school's appreciations: the first term's report-card texts
// (each service a pupil follows, with an evolution sign, and the general
// appreciation), the stock comments with their families (shared and of
// the first teachers), and the orientation comments of the pupils of the
// last year (classes "3...").
#include "tools/DemoBase.h"

#include "base/KelClasse.h"
#include "base/KelPeriode.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelService.h"
#include "tables/KelAppreciation.h"
#include "tables/KelAppreciationGenerique.h"
#include "tables/KelCommentaireOrientation.h"
#include "tables/KelEleve.h"
#include "tables/KelFamilleGenerique.h"

#include <set>
#include <string>
#include <vector>

namespace {

// Writes the stock comments first, then the first-term texts pupil by pupil. The stock comments
// need no pupils, so they are created even when the pupil table does not exist. Texts are picked
// by remainders of pupil numbers and service ranks, with no random draw, so the same base gives
// the same texts. Periods, classes, services and teachers are read here and must be in place
// before the call.
constexpr uint32_t PremierTrimestre = 1;
constexpr uint32_t ProfesseursAvecFamilles = 3;
constexpr char AnneeTerminale = '3';

const char *const AppreciationsService[] = {
    "Bon trimestre, travail r\xE9gulier.",
    "Des r\xE9sultats encourageants, il faut poursuivre.",
    "Ensemble fragile : les le\xE7ons doivent \xEAtre apprises.",
    "Excellent travail, participation active.",
    "Trop de bavardages, des efforts sont attendus.",
    "Travail s\xE9rieux mais une participation trop discr\xE8te.",
};
// One literal is cut after \xE9 because the next letter, c, is a hexadecimal digit and would be
// read as part of the escape.
const char *const AppreciationsGenerales[] = {
    "Trimestre satisfaisant. Continuez ainsi.",
    "Bon ensemble, f\xE9licitations du conseil.",
    ("R\xE9sultats insuffisants : un travail plus r\xE9gulier est n\xE9" "cessaire."),
    "Des progr\xE8s sensibles, encouragements.",
};
// The equals sign stands twice, so half of the ranks give it.
const char *const Signes[] = {"+", "=", "-", "="};

struct FamilleDemo {
    const char *Nom;
    std::vector<const char *> Textes;
};
// Three, three and two texts, so eight shared comments in all.
const FamilleDemo FamillesPartagees[] = {
    {"Travail", {"Travail s\xE9rieux et r\xE9gulier.", "Travail insuffisant.", "Peut mieux faire."}},
    {"Comportement", {"Attitude exemplaire.", "Bavardages trop fr\xE9quents.", "Doit \xEAtre plus attentif."}},
    {"Participation", {"Participation active et pertinente.", "Participation trop discr\xE8te \xE0 l'oral."}},
};
const char *const TextesProfesseur[] = {"Bonne ma\xEEtrise des m\xE9thodes.", "Les le\xE7ons ne sont pas apprises."};

const char *const Orientations[] = {
    "Seconde g\xE9n\xE9rale et technologique.",
    "Seconde professionnelle m\xE9tiers de la relation client.",
    "CAP cuisine en apprentissage.\r\nEntretien pr\xE9vu avec la conseill\xE8re.",
    ("Seconde g\xE9n\xE9rale, section europ\xE9" "enne anglais."),
};

// Creates the shared families under teacher 0, then one family for each of the first teachers,
// whose number goes on both the family and its comments.
void AjouterFamillesDemo()
{
    for (const FamilleDemo &f : FamillesPartagees) {
        if (!CreerFamilleGenerique(0, f.Nom, 0))
            continue;
        // The new family is the current row at this point; its number is kept before the comments
        // are created under it.
        const uint32_t famille = TableFamilleGenerique::Numero();
        for (const char *texte : f.Textes)
            CreerAppreciationGenerique(famille, texte, 0);
    }
    std::vector<uint32_t> professeurs;
    TableProfesseur::Parcourir([&] {
        professeurs.push_back(TableProfesseur::Numero());
        // Returning true ends the walk once three teachers are held; a base with fewer simply
        // gives a shorter list.
        return professeurs.size() >= ProfesseursAvecFamilles;
    });
    for (uint32_t p : professeurs) {
        if (!CreerFamilleGenerique(0, "Mes appr\xE9" "ciations", p))
            continue;
        const uint32_t famille = TableFamilleGenerique::Numero();
        for (const char *texte : TextesProfesseur)
            CreerAppreciationGenerique(famille, texte, p);
    }
}

} // namespace

// Gives each pupil who has a class in the first term a text and a sign per subject service, one
// general appreciation and, in the last year, an orientation comment.
void AjouterAppreciationsDemo()
{
    AjouterFamillesDemo();
    if (!TableEleve::Existe())
        return;
    BornesDePeriode t1;
    BornesPeriode(PremierTrimestre, t1);
    const std::vector<uint32_t> eleves = TableEleve::Numeros();
    for (uint32_t eleve : eleves) {
        // Class 0 means no class within the term's bounds; such a pupil gets nothing.
        const uint32_t classe = ClasseDeLEleveNumero(eleve, t1.Debut, t1.Fin);
        if (classe == 0 || !TableEleve::AllerA(eleve))
            continue;
        // The set keeps a service met twice from getting two texts, and the services are gathered
        // before any appreciation is written.
        std::set<uint32_t> services;
        ParcourirServicesDeLEleve(
            [&] {
                if (TableService::Courant().ServiceMatiere == ServiceDeMatiere)
                    services.insert(TableService::Numero());
                return false;
            },
            t1.Debut, t1.Fin);
        // Starting from the pupil number shifts the texts from one pupil to the next. Pupil 7's
        // first service has rank 8: 8 % 6 = 2 gives the "Ensemble fragile" text and 8 % 4 = 0
        // gives "+", so sign and text are chosen independently.
        size_t rang = eleve;
        for (uint32_t service : services) {
            ++rang;
            CreerAppreciation(eleve, classe, service, 0, PremierTrimestre,
                              AppreciationsService[rang % std::size(AppreciationsService)]);
            CreerAppreciation(eleve, classe, service, GenreAppreciationEvolution, PremierTrimestre,
                              Signes[rang % std::size(Signes)]);
        }
        // Service 0 marks the general appreciation. Pupil 7 gets entry 7 % 4 = 3.
        CreerAppreciation(eleve, classe, 0, 0, PremierTrimestre,
                          AppreciationsGenerales[eleve % std::size(AppreciationsGenerales)]);
        // Nom holds its length in byte 0 and its first character in byte 1, so the length is
        // tested before the character.
        if (TableClasse::AllerA(classe) && TableClasse::Courant().Nom[0] > 0 &&
            TableClasse::Courant().Nom[1] == AnneeTerminale)
            CreerCommentaireOrientation(Orientations[eleve % std::size(Orientations)], eleve);
    }
}
