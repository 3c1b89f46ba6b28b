// The orientation calendars of the demo classes and the text of the last
// year's level, so that the orientation wishes pages show each phase.
//
// The demo base is of one school year and the web pages read the day they
// run on kept within that year: from its end on, the reference day of the
// orientation pages is the year's last day. The calendars stand around it:
// 3A takes its first wishes, 3B waits for the answer to them (published
// for the first step), 3C takes its definitive wishes, 3D (a class on the
// year) its single entry, and 4A waits for its second entry without any
// answer published. The other classes take no wishes on the web.
#include "tools/DemoBase.h"

#include "base/KelClasse.h"
#include "base/KelNiveau.h"
#include "base/KelParametre.h"
#include "base/KelRelationClasseEleve.h"
#include "foundation/Octets.h"

#include <array>

namespace {

// Days from the year's last day to dates 1 to 6 (in the record's order:
// first entry, second entry, answer to the first, decision), and the three
// flags: wishes on the web, first answers published, second answers published.
struct CalendrierDemo {
    const char *Classe;
    std::array<int, 6> Jours;
    std::array<uint8_t, EtapesOrientation> Drapeaux;
};
constexpr CalendrierDemo Calendriers[] = {
    {"3A", {-20, 10, 30, 40, 20, 50}, {1, 0, 0}},     // phase 1
    {"3B", {-60, -30, 20, 30, 5, 40}, {1, 1, 0}},     // phase 2, first answers shown
    {"3C", {-120, -90, -10, 10, -60, 30}, {1, 1, 0}}, // phase 4
    {"3D", {-120, -90, -5, 20, -60, 40}, {1, 0, 0}},  // a class on the year: its entry, phase 1
    {"4A", {-60, -30, 20, 30, 5, 40}, {1, 0, 0}},     // phase 2, nothing shown yet
};

constexpr char TexteTroisieme[] =
    "Apr\xE8s la 3e : la voie g\xE9n\xE9rale et technologique (2de GT) ou la voie professionnelle\r\n"
    "(2de professionnelle, CAP). Les familles formulent des souhaits provisoires, puis d\xE9" "finitifs.";

} // namespace

void AjouterCalendriersOrientationDemo()
{
    const TDateTime fin = ParametresCourants().PremiereDate + JoursPorteeAnnee;
    // The main server's data: no command of this program sets them.
    for (const CalendrierDemo &c : Calendriers) {
        TableClasse::Parcourir([&] {
            EnregistrementClasse &classe = TableClasse::Courant();
            if (LireChaineCourte(classe.Nom, sizeof classe.Nom - 1) != c.Classe)
                return false;
            for (size_t k = 0; k < c.Jours.size(); ++k)
                classe.FenetresOrientation[k / 2][k % 2] = fin + c.Jours[k];
            for (size_t k = 0; k < EtapesOrientation; ++k)
                classe.PublicationOrientation[k] = c.Drapeaux[k];
            ModifierEnregistrement(TableClasse::Table());
            return true;
        });
    }
    if (ChercherNiveauParNom("3EME")) {
        demo::Texte(TableNiveau::Courant().TexteInformatif, TexteTroisieme);
        TableNiveau::Courant().PublierTexteInformatif = 1;
        ModifierEnregistrement(TableNiveau::Table());
    }
}
