// The demo school's report cards: the report-card appreciations of the
// first term (the teachers' texts of blocks 1 and 2 for the services a
// pupil follows, the general appreciation and the school-life adviser's),
// the written and oral parts shown under their subject, the grade count,
// the previous periods' averages and the evolution computed from the marks
// on the standard layout, and a layout of its own for the classes that
// work by semesters or by the year (the year's average too).
#include "tools/DemoBase.h"

#include "base/KelBulletin.h"
#include "base/KelClasse.h"
#include "base/KelPeriode.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelService.h"
#include "tables/KelAppreciation.h"
#include "tables/KelEleve.h"

#include <set>
#include <vector>

namespace {

constexpr uint32_t PremierTrimestre = 1;
// The report-card appreciation kinds: the blocks of a line; the general
// appreciation and the school-life adviser's among the lower blocks.
constexpr int32_t GenreBloc1 = 1, GenreBloc2 = 2, GenreAppreciationGenerale = 3, GenreAppreciationCPE = 7;

const char *const TextesBloc1[] = {
    "Attitude tr\xE8s positive en classe.",
    "Travail s\xE9rieux, r\xE9sultats en progr\xE8s.",
    "Doit s'investir davantage \xE0 l'oral.",
    "Les bases sont acquises, il faut maintenant approfondir.",
    ("Manque de concentration pendant les s\xE9" "ances."),
};
const char *const TextesBloc2[] = {
    "Progression r\xE9guli\xE8re.",
    "Des efforts de m\xE9thode \xE0 poursuivre.",
    "R\xE9sultats stables.",
};
const char *const TextesGeneraux[] = {
    "Un trimestre encourageant : le conseil f\xE9licite l'\xE9l\xE8ve pour son s\xE9rieux.",
    "Ensemble correct, mais le travail personnel doit \xEAtre plus r\xE9gulier.",
    "Trimestre difficile ; un rendez-vous avec la famille est propos\xE9.",
};
const char *const TextesCPE[] = {
    "\xC9l\xE8ve ponctuel et respectueux du r\xE8glement.",
    "Quelques retards \xE0 surveiller.",
};

template <size_t N> const char *Texte(const char *const (&textes)[N], size_t rang) { return textes[rang % N]; }

// A layout of its own for the classes that work by semesters or by the year.
void AjouterBulletinSemestres()
{
    if (!CreerBulletin("Semestres et ann\xE9" "e"))
        return;
    const uint32_t bulletin = TableBulletin::Numero();
    // The main server's data: no command of this program sets the layout's
    // switches nor the class's layout.
    EnregistrementBulletin &b = TableBulletin::Courant();
    for (OptionBulletin o : {OptionBulletinNombreNotes, OptionBulletinMoyennesPrecedentes,
                             OptionBulletinMoyenneAnnuelle, OptionBulletinAbsencesInjustifiees})
        b.Options[o] = 1;
    b.Options[OptionBulletinModeEvolution] = 1;
    b.NoteReference = 10;
    ModifierEnregistrement(TableBulletin::Table());
    for (uint32_t classe : demo::Numeros<TableClasse>([](const EnregistrementClasse &c) {
             return c.SystemePeriodes == PeriodeSemestre || c.SystemePeriodes == PeriodeAnnee;
         })) {
        TableRelationPeriodeClasse::Parcourir([&] {
            if (TableRelationPeriodeClasse::Courant().Classe == classe) {
                TableRelationPeriodeClasse::Courant().Bulletin = bulletin;
                ModifierEnregistrement(TableRelationPeriodeClasse::Table());
            }
            return false;
        });
    }
}

} // namespace

void AjouterBulletinsDemo()
{
    // The standard layout: the grade count, the previous periods and the
    // evolution computed from the marks, beyond one point.
    if (TableBulletin::Existe() && TableBulletin::AllerA(1)) {
        EnregistrementBulletin &b = TableBulletin::Courant();
        b.Options[OptionBulletinNombreNotes] = 1;
        b.Options[OptionBulletinMoyennesPrecedentes] = 1;
        b.Options[OptionBulletinModeEvolution] = 1;
        b.NoteReference = 10;
        ModifierEnregistrement(TableBulletin::Table());
    }
    AjouterBulletinSemestres();

    // The services split into parts show them on the report card.
    std::vector<EnregistrementService> decomposes;
    TableService::Parcourir([&] {
        const EnregistrementService s = TableService::Courant();
        if (s.ServiceMatiere == ServiceDeMatiere && s.Indicateur == 0 &&
            ParcourirSousServicesCriteres(false, BornesDePeriode{}) > 0)
            decomposes.push_back(s);
        return false;
    });
    for (EnregistrementService s : decomposes) {
        if (!TableService::ChercherParIdentifiant(s.Identifiant))
            continue;
        s.Indicateur = 1;
        ModifierService(s);
    }

    if (!TableEleve::Existe())
        return;
    BornesDePeriode t1;
    BornesPeriode(PremierTrimestre, t1);
    size_t rang = 0;
    for (uint32_t eleve : TableEleve::Numeros()) {
        const uint32_t classe = ClasseDeLEleveNumero(eleve, t1.Debut, t1.Fin);
        if (classe == 0 || !TableEleve::AllerA(eleve))
            continue;
        std::set<uint32_t> services;
        ParcourirServicesDeLEleve(
            [&] {
                if (TableService::Courant().ServiceMatiere == ServiceDeMatiere)
                    services.insert(TableService::Numero());
                return false;
            },
            t1.Debut, t1.Fin);
        for (uint32_t service : services) {
            ++rang;
            CreerAppreciation(eleve, classe, service, GenreBloc1, PremierTrimestre, Texte(TextesBloc1, rang));
            if (rang % 2 == 0)
                CreerAppreciation(eleve, classe, service, GenreBloc2, PremierTrimestre, Texte(TextesBloc2, rang));
        }
        CreerAppreciation(eleve, classe, 0, GenreAppreciationGenerale, PremierTrimestre, Texte(TextesGeneraux, eleve));
        CreerAppreciation(eleve, classe, 0, GenreAppreciationCPE, PremierTrimestre, Texte(TextesCPE, eleve));
    }
}
