// What the information pages of the demo school show beside its news: the
// news items addressed to every class, the web events of the agenda (for
// classes, a group and teachers), the meals of the base's own week and of
// the next one, the meal days, and the SMS option of the parents' accounts.
#include "tools/DemoBase.h"

#include "base/KelClasse.h"
#include "base/KelInternetRelationEvenementClasse.h"
#include "base/KelParametre.h"
#include "base/KelProfesseur.h"
#include "foundation/Octets.h"
#include "tables/KelGroupe.h"
#include "tables/KelInternetAliment.h"
#include "tables/KelInternetEvenement.h"
#include "tables/KelInternetInformationsDiverses.h"
#include "tables/KelInternetRelationClasseInfosDiverses.h"
#include "tables/KelInternetRelationEvenementGroupe.h"
#include "tables/KelInternetRelationGroupeInfosDiverses.h"
#include "tables/KelInternetRelationRepasAliment.h"
#include "tables/KelInternetRepas.h"
#include "tables/KelJourFerie.h"

#include <cmath>
#include <string>
#include <vector>

using demo::Ajouter;
using demo::Texte;

namespace {

// Colours of the events, as 0x00BBGGRR.
constexpr uint32_t CouleurBleue = 0xF0D8B0, CouleurVerte = 0xC0F0C0, CouleurOrange = 0x80C0FF,
                   CouleurRouge = 0x4040D0, CouleurMauve = 0xF0C0E0;
// The courses of a meal, in the numbering of the menu pages.
enum PlatRepasDemo : uint8_t { EntreeDemo = 0, PrincipalDemo = 1, GarnitureDemo = 2, DessertDemo = 3, LaitageDemo = 4 };
// The meal days: Monday, Tuesday, Thursday and Friday (Monday first).
constexpr std::array<uint8_t, 7> JoursRepasDemo{1, 1, 0, 1, 1, 0, 0};

struct EvenementDemo {
    const char *Titre;
    int Debut, Fin; // days after the Monday of the base's week
    int HeureDebut, MinuteDebut, HeureFin, MinuteFin; // -1: no times
    uint32_t Couleur;
    const char *Commentaire;
    bool Publie;
};

uint32_t AjouterEvenement(TDateTime lundi, const EvenementDemo &e)
{
    return Ajouter<TableInternetEvenement>([&](EnregistrementInternetEvenement &r) {
        Texte(r.Titre, e.Titre);
        r.DateDeDebut = lundi + e.Debut;
        r.DateDeFin = lundi + e.Fin;
        r.SansHoraire = e.HeureDebut < 0 ? 1 : 0;
        if (e.HeureDebut >= 0) {
            r.HeureDeDebut = r.DateDeDebut + EncoderHeure(e.HeureDebut, e.MinuteDebut);
            r.HeureDeFin = r.DateDeFin + EncoderHeure(e.HeureFin, e.MinuteFin);
        }
        r.Couleur = e.Couleur;
        Texte(r.Commentaire, e.Commentaire);
        r.Publie = e.Publie ? 1 : 0;
    });
}

void PourClasses(uint32_t evenement, const std::vector<uint32_t> &classes)
{
    for (uint32_t classe : classes)
        Ajouter<TableInternetRelationEvenementClasse>([&](EnregistrementInternetRelationEvenementClasse &r) {
            r.Evenement = evenement;
            r.Classe = classe;
        });
}

void PourProfesseurs(uint32_t evenement, const std::vector<uint32_t> &professeurs)
{
    for (uint32_t professeur : professeurs)
        Ajouter<TableInternetRelationEvenementProfesseur>([&](EnregistrementInternetRelationEvenementProfesseur &r) {
            r.Evenement = evenement;
            r.Professeur = professeur;
        });
}

// The teachers who log in on the web, by their login.
std::vector<uint32_t> ProfesseursDemo()
{
    std::vector<uint32_t> professeurs;
    for (const CompteProfesseurDemo &compte : ComptesProfesseursDemo)
        TableProfesseur::Parcourir([&] {
            if (LoginInfosProfesseur() != compte.Login)
                return false;
            professeurs.push_back(TableProfesseur::Numero());
            return true;
        });
    return professeurs;
}

void AjouterEvenementsDemo(TDateTime lundi)
{
    const std::vector<uint32_t> classes = TableClasse::Numeros();
    std::vector<uint32_t> sixiemes;
    TableClasse::Parcourir([&] {
        if (NomClasse().starts_with("6"))
            sixiemes.push_back(TableClasse::Numero());
        return false;
    });
    const std::vector<uint32_t> professeurs = ProfesseursDemo();

    // For every class: a week over the whole week, each class's photograph
    // the week after.
    const uint32_t gout = AjouterEvenement(
        lundi, {"Semaine du go\xFBt", 0, 4, -1, 0, 0, 0, CouleurVerte,
                "Menus \"du monde\" & ateliers <cuisine> au r\xE9" "fectoire, d\xE8s lundi", true});
    PourClasses(gout, classes);
    for (size_t c = 0; c < classes.size(); ++c) {
        const int jour = 7 + static_cast<int>(c % 4);
        PourClasses(AjouterEvenement(lundi, {"Photo de classe", jour, jour, 9, static_cast<int>(c % 2) * 30, 9,
                                             static_cast<int>(c % 2) * 30 + 20, CouleurBleue, "", true}),
                    {classes[c]});
    }
    // The first-year classes: the parents' meeting; the first class: a
    // trip; the second and third: a journey over the weekend.
    PourClasses(AjouterEvenement(lundi, {"R\xE9union parents", 3, 3, 17, 30, 19, 30, CouleurOrange,
                                         "Rencontre avec l'\xE9quipe p\xE9" "dagogique, salle polyvalente", true}),
                sixiemes);
    if (!classes.empty())
        PourClasses(AjouterEvenement(lundi, {"Sortie au mus\xE9" "e", 4, 4, 8, 30, 16, 45, CouleurMauve,
                                             "Pr\xE9voir un pique-nique", true}),
                    {classes[0]});
    if (classes.size() > 2)
        PourClasses(AjouterEvenement(lundi, {"Voyage en Italie", 10, 15, -1, 0, 0, 0, CouleurRouge,
                                             "D\xE9part 6 h devant le coll\xE8ge", true}),
                    {classes[1], classes[2]});
    // Not published yet: shown nowhere.
    PourClasses(AjouterEvenement(lundi, {"Conseil de discipline", 2, 2, 16, 0, 17, 0, CouleurRouge, "", false}),
                classes);

    // The choir, a group's event, twice.
    if (TableGroupe::Nombre() > 0)
        for (int jour : {1, 8})
            Ajouter<TableInternetRelationEvenementGroupe>([&](EnregistrementInternetRelationEvenementGroupe &r) {
                r.Evenement = AjouterEvenement(lundi, {"Chorale", jour, jour, 12, 15, 13, 15, CouleurMauve,
                                                       "R\xE9p\xE9tition du concert de printemps", true});
                r.Groupe = 1;
            });

    // The teachers' own events.
    PourProfesseurs(AjouterEvenement(lundi, {"Conseil p\xE9" "dagogique", 1, 1, 17, 0, 18, 30, CouleurOrange,
                                             "Ordre du jour : projet d'\xE9tablissement", true}),
                    professeurs);
    if (professeurs.size() > 1)
        PourProfesseurs(AjouterEvenement(lundi, {"Formation num\xE9rique", 2, 2, 14, 0, 16, 0, CouleurBleue,
                                                 "Salle informatique B12", true}),
                        {professeurs[0], professeurs[1]});
    PourProfesseurs(AjouterEvenement(lundi, {"Conseils de classe", 9, 11, -1, 0, 0, 0, CouleurVerte,
                                             "Calendrier affich\xE9 en salle des professeurs", true}),
                    professeurs);
}

// The meals of the base's week and of the next one (Monday, Tuesday,
// Thursday and Friday outside holidays), where there are none yet, made
// of the foods of the demo.
void AjouterRepasDemo(TDateTime lundi)
{
    std::vector<std::vector<uint32_t>> parPlat(LaitageDemo + 1);
    TableInternetAliment::Parcourir([&] {
        const uint8_t plat = TableInternetAliment::Courant().Plat;
        if (plat < parPlat.size())
            parPlat[plat].push_back(TableInternetAliment::Numero());
        return false;
    });
    uint32_t rang = 0;
    for (TDateTime jour = lundi; jour < lundi + 14; jour += 1) {
        const int jourSemaine = JourSemaine(jour);
        if (JoursRepasDemo[static_cast<size_t>(jourSemaine)] == 0 || EstJourFerie(jour) ||
            TableInternetRepas::ChercherPar(TableInternetRepas::IndexDate,
                                            [jour](EnregistrementInternetRepas &r) { r.Date = jour; }))
            continue;
        const uint32_t repas = Ajouter<TableInternetRepas>([&](EnregistrementInternetRepas &m) {
            m.Date = jour;
            Texte(m.Nom, rang % 4 == 3 ? "Repas v\xE9g\xE9tarien" : "Menu du jour");
            m.Publie = 1;
        });
        for (const std::vector<uint32_t> &plat : parPlat)
            if (!plat.empty())
                Ajouter<TableInternetRelationRepasAliment>([&](EnregistrementRelationDeuxCotes &r) {
                    r.CoteA = repas;
                    r.CoteB = plat[(rang + 1) % plat.size()];
                });
        ++rang;
    }
}

// The item (record number) is addressed through that relation table.
template <class Relation> bool Adressee(uint32_t information)
{
    bool trouvee = false;
    Relation::Parcourir([&] {
        trouvee = Relation::Courant().Information == information;
        return trouvee;
    });
    return trouvee;
}

// The news items addressed to no class and no group go to every class.
void AdresserActualitesDemo()
{
    const std::vector<uint32_t> classes = TableClasse::Numeros();
    for (uint32_t information : TableInternetInformationsDiverses::Numeros()) {
        if (Adressee<TableInternetRelationClasseInfosDiverses>(information) ||
            Adressee<TableInternetRelationGroupeInfosDiverses>(information))
            continue;
        for (uint32_t classe : classes)
            Ajouter<TableInternetRelationClasseInfosDiverses>([&](EnregistrementInternetRelationClasseInfosDiverses &r) {
                r.Information = information;
                r.Classe = classe;
            });
    }
}

} // namespace

void AjouterInformationsDemo(TDateTime date)
{
    AdresserActualitesDemo();
    const TDateTime jour = std::floor(date);
    const TDateTime lundi = jour - JourSemaine(jour);
    AjouterEvenementsDemo(lundi);
    AjouterRepasDemo(lundi);
    ParametresCourants().JoursRepas = JoursRepasDemo;
    // The parents' accounts offer the SMS: the byte of the base's option block.
    ParametresCourants().BlocConserve2[OctetOptionSms] = 1;
}
