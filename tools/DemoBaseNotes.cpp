// Teaching and marks in the demo base: a service per class and subject
// with its weekly hours, the language groups' services, written and oral
// sub-services averaged by sub-subject in the first class; per service and
// period three assessments (coefficient 2, optional or optional with bonus,
// a scale of 10 brought to 20; the first of the year locked), the marks of
// most pupils with the special codes and some missing, a few bonuses, and
// the orientation wishes and the class council's opinions of the last-year
// pupils.
#include "tools/DemoBase.h"

#include "base/KelClasse.h"
#include "base/KelDevoir.h"
#include "base/KelMatiere.h"
#include "base/KelNoteDEleve.h"
#include "base/KelOrientationEleve.h"
#include "base/KelPeriode.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationEleveService.h"
#include "base/KelRelationPeriodeService.h"
#include "base/KelService.h"
#include "foundation/Aleatoire.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "tables/KelEleve.h"
#include "tables/KelGroupe.h"
#include "tables/KelOrientation.h"
#include "tables/KelSousMatiere.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using demo::Numeros;

// The subjects every class takes, with their weekly hours; the physics is
// not taught on the first level.
struct EnseignementDemo {
    const char *Code;
    uint32_t Heures;
    bool DesLaSixieme;
};
constexpr EnseignementDemo Enseignements[] = {
    {"FRANC", 5, true}, {"MATHS", 4, true}, {"ANG1", 3, true},  {"HIGEO", 3, true},
    {"SVT", 2, true},   {"PHCH", 2, false}, {"TECHN", 2, true}, {"ARTPL", 1, true},
    {"EDMUS", 1, true}, {"EPS", 4, true},
};
// The language groups are taught through group services.
struct LangueDemo {
    const char *Prefixe, *Code;
};
constexpr LangueDemo Langues[] = {{"ESP2 ", "ESP2"}, {"ALL2 ", "ALL2"}};
constexpr uint32_t HeuresLangue = 3;
// Who teaches what, from the names of the classes and groups, so that a
// class or a group keeps its teachers whatever the number of pupils. Each
// subject has three teachers: the first teaches the classes of the last
// two levels, the second those of the first two, the third the classes
// added beyond the school's four a level. The language groups, two a pair
// of classes ("ESP2 6A-B"), are taught by the teachers of the subjects in
// turn: four a level, one a language and pair, the pairs added beyond the
// first two sharing the teachers of those.
constexpr std::string_view Niveaux = "3456";
constexpr size_t ClassesNommeesParNiveau = 4;
constexpr size_t ProfesseursParMatiere = 3, ProfesseursLanguesParNiveau = 4, PairesNommeesParNiveau = 2;
// The sub-subjects of the first class's French.
constexpr const char *SousMatieres[] = {"\xC9" "crit", "Oral"};

constexpr uint32_t DevoirsParPeriode = 3;
constexpr ValeurNote CoefficientDeux = 0x0200;
constexpr const char *Intitules[DevoirsParPeriode] = {"Devoir surveill\xE9", "Interrogation", "Exercices"};
// Of a hundred marks: absent, exempted, not graded, unfit, not handed in, missing.
constexpr uint32_t SurCent = 100;
constexpr uint32_t PartAbsents = 4, PartDispenses = 1, PartNonNotees = 1, PartInaptes = 1, PartNonRendues = 1,
                   PartManquantes = 5;
// Orientation: two wishes of the family, then the class council's opinion.
constexpr uint8_t EtapeDemandeFamille = 1, EtapeAvisConseil = 3;
constexpr uint32_t VoeuxParEleve = 2;

uint32_t MatiereDeCode(std::string_view code)
{
    return TableMatiere::ChercherPar(TableMatiere::IndexCode,
                                     [&](EnregistrementMatiere &m) { EcrireChaineCourte(m.Code, sizeof m.Code - 1, code); })
               ? TableMatiere::Numero()
               : 0;
}

EnregistrementService Service(uint32_t matiere, uint32_t professeur, uint32_t classe, uint32_t groupe, uint32_t heures)
{
    EnregistrementService s;
    TableService::Vider(s);
    s.ServiceMatiere = ServiceDeMatiere;
    s.Matiere = matiere;
    s.Professeur = professeur;
    s.Classe = classe;
    s.Groupe = groupe;
    s.VolumeHoraire = heures;
    return s;
}

uint32_t CreerServiceDemo(const EnregistrementService &s) { return CreerService(s) ? TableService::Numero() : 0; }

// The level of a class name ("6A": 3, "3C": 0) and the rank of its letter
// ("6A": 0); a name the school does not make counts as the first class.
std::pair<size_t, size_t> NiveauEtRang(std::string_view classe)
{
    const size_t niveau = classe.empty() ? std::string_view::npos : Niveaux.find(classe[0]);
    if (niveau == std::string_view::npos || classe.size() < 2 || classe[1] < 'A' || classe[1] > 'Z')
        return {0, 0};
    return {niveau, static_cast<size_t>(classe[1] - 'A')};
}

// The rank among the teachers of the teacher of subject `m` in the class.
size_t ProfesseurDeClasse(size_t m, std::string_view classe)
{
    const auto [niveau, rang] = NiveauEtRang(classe);
    const size_t parmi = rang >= ClassesNommeesParNiveau ? 2 : niveau >= 2 ? 1 : 0;
    return m * ProfesseursParMatiere + parmi;
}

// The rank among the teachers of the teacher of language `langue` in the
// group of a pair of classes, named after its first class ("6A-B").
size_t ProfesseurDeGroupe(size_t langue, std::string_view paire)
{
    const auto [niveau, rang] = NiveauEtRang(paire);
    return niveau * ProfesseursLanguesParNiveau + rang / 2 % PairesNommeesParNiveau * std::size(Langues) + langue;
}

// The period of the class system holding the date (0 when none).
uint32_t PeriodeALaDate(uint8_t systeme, TDateTime date)
{
    for (uint32_t periode : Numeros<TablePeriode>([systeme](const EnregistrementPeriode &p) {
             return p.Genre == systeme && p.HorsCycle == 0;
         })) {
        BornesDePeriode bornes;
        BornesPeriode(periode, bornes);
        if (bornes.Debut <= date && date <= bornes.Fin)
            return periode;
    }
    return 0;
}

// A school day: a Saturday or a Sunday moves to the Monday after.
TDateTime JourDeClasse(TDateTime jour)
{
    constexpr int Samedi = 0, Dimanche = 1, JoursSemaine = 7;
    const int j = static_cast<int>(jour) % JoursSemaine;
    return j == Samedi ? jour + 2 : j == Dimanche ? jour + 1 : jour;
}

// A pupil's mark out of the scale: around a level of its own, sometimes a special code or none.
bool NoteDemo(uint32_t eleve, ValeurNote bareme, ValeurNote &valeur)
{
    uint32_t tirage = EntierAleatoire(SurCent);
    for (const auto &[part, code] : {std::pair{PartAbsents, NoteAbsent}, std::pair{PartDispenses, NoteDispense},
                                     std::pair{PartNonNotees, NoteNonNotee}, std::pair{PartInaptes, NoteInapte},
                                     std::pair{PartNonRendues, NoteNonRendue}}) {
        if (tirage < part) {
            valeur = code;
            return true;
        }
        tirage -= part;
    }
    if (tirage < PartManquantes)
        return false;
    constexpr uint32_t Centiemes = 100, Unite = 256;
    const uint32_t points = bareme / Unite;
    const uint32_t niveau = points * (45 + eleve * 37 % 40) / 100;         // 45 % to 85 % of the scale
    const uint32_t ecart = points / 4 + 1;
    const uint32_t note = std::min(points, niveau + EntierAleatoire(2 * ecart + 1) - std::min(niveau, ecart));
    const uint32_t demi = note < points && EntierAleatoire(2) != 0 ? Centiemes / 2 : 0;
    valeur = static_cast<ValeurNote>(note * Unite + demi);
    return true;
}

// The marks of the pupils who follow the service on the assessment's date, as one grid.
void NoterDevoir(uint32_t service, uint32_t devoir, TDateTime date, ValeurNote bareme)
{
    if (!TableService::AllerA(service))
        return;
    BornesDePeriode jour;
    jour.Debut = jour.Fin = date;
    std::vector<uint32_t> eleves;
    ParcourirElevesDuService(
        [&eleves] {
            eleves.push_back(NumeroEnregistrementCourant(TableDeLigne(FichierEleve)));
            return false;
        },
        jour);
    std::vector<ItemTableauNotes> items;
    const uint32_t identifiantDevoir = IdentifiantDevoirParNumero(devoir);
    for (uint32_t eleve : eleves) {
        ValeurNote valeur = 0;
        if (NoteDemo(eleve, bareme, valeur))
            items.push_back({valeur, IdentifiantEleveParNumero(eleve), identifiantDevoir});
    }
    if (!items.empty())
        CreerModifierTableauNotesDEleve(ConstruireTableauNotesDEleve(items));
}

// The links of an assessment of the service at that date: the service
// itself, or the class parts of a group service, each in the period of
// its class holding the date.
std::vector<LienDevoir> LiensDevoir(uint32_t service, TDateTime date)
{
    std::vector<uint32_t> services;
    if (!TableService::AllerA(service))
        return {};
    if (EstServiceDeGroupe(TableService::Courant()))
        ParcourirSousServices([&services] {
            services.push_back(TableService::Numero());
            return false;
        });
    else
        services.push_back(service);
    std::vector<LienDevoir> liens;
    for (uint32_t s : services) {
        if (!TableService::AllerA(s))
            continue;
        const uint32_t periode = PeriodeALaDate(SystemePeriodesClasse(TableService::Courant().Classe), date);
        if (periode != 0)
            liens.push_back({s, periode, 0});
    }
    return liens;
}

// Three assessments a period over the periods of the system, with their marks.
void EvaluerService(uint32_t service, uint8_t systeme)
{
    const std::vector<uint32_t> periodes = Numeros<TablePeriode>(
        [systeme](const EnregistrementPeriode &p) { return p.Genre == systeme && p.HorsCycle == 0; });
    bool premier = true;
    for (uint32_t periode : periodes) {
        if (!TablePeriode::AllerA(periode))
            continue;
        const bool variante = TablePeriode::Courant().Index % 2 != 0;
        BornesDePeriode bornes;
        BornesPeriode(periode, bornes);
        for (uint32_t i = 0; i < DevoirsParPeriode; ++i) {
            ValeursDevoir v;
            v.Service = service;
            v.Date = JourDeClasse(bornes.Debut + (bornes.Fin - bornes.Debut) * (i + 1) / (DevoirsParPeriode + 1));
            v.Commentaire = Intitules[i];
            switch (i) {
            case 0:
                v.Coefficient = CoefficientDeux;
                v.Verrouille = premier;
                break;
            case 1:
                v.Facultatif = true;
                v.VarianteFacultatif = variante;
                break;
            default:
                v.Bareme = NoteDix;
                v.RamenerSur20 = true;
                break;
            }
            premier = false;
            const std::vector<LienDevoir> liens = LiensDevoir(service, v.Date);
            if (liens.empty() || !CreerDevoir(v, liens))
                continue;
            NoterDevoir(service, TableDevoir::Numero(), v.Date, v.Bareme);
        }
    }
}

// Bonuses of the first pupils of the service in the period, counted there.
void AjouterBonus(uint32_t service, uint32_t periode)
{
    if (!ChercherRelationPeriodeService(periode, service) || !ModifierAvecBonusRelationPeriodeService(1))
        return;
    const uint32_t relation = TableRelationPeriodeService::Numero();
    BornesDePeriode bornes;
    BornesPeriode(periode, bornes);
    std::vector<uint32_t> eleves;
    TableService::AllerA(service);
    ParcourirElevesDuService(
        [&eleves] {
            eleves.push_back(NumeroEnregistrementCourant(TableDeLigne(FichierEleve)));
            return eleves.size() >= 3;
        },
        bornes);
    constexpr ValeurNote Bonus[] = {0x0100, 0x0032, 0x0200}; // +1, +0.50, +2
    for (size_t i = 0; i < eleves.size(); ++i)
        CreerRelationEleveService(eleves[i], relation, Bonus[i % std::size(Bonus)]);
}

} // namespace

void AjouterServicesNotesDemo()
{
    const std::vector<uint32_t> professeurs =
        Numeros<TableProfesseur>([](const EnregistrementProfesseur &p) { return p.Nom[0] != 0; });
    if (professeurs.empty())
        return;
    std::vector<uint32_t> classes;
    ParcourirClassesNonArchivees([&classes] {
        classes.push_back(TableClasse::Numero());
        return false;
    });
    struct ServiceEvalue {
        uint32_t Service;
        uint8_t Systeme;
    };
    std::vector<ServiceEvalue> evalues;
    uint32_t bonus = 0;
    for (size_t c = 0; c < classes.size(); ++c) {
        if (!TableClasse::AllerA(classes[c]))
            continue;
        const std::string nomClasse = NomClasse();
        const bool sixieme = nomClasse[0] == '6';
        const uint8_t systeme = SystemePeriodesClasse(classes[c]);
        for (size_t m = 0; m < std::size(Enseignements); ++m) {
            const EnseignementDemo &e = Enseignements[m];
            const uint32_t matiere = MatiereDeCode(e.Code);
            if (matiere == 0 || (sixieme && !e.DesLaSixieme))
                continue;
            const uint32_t professeur = professeurs[ProfesseurDeClasse(m, nomClasse) % professeurs.size()];
            const uint32_t service = CreerServiceDemo(Service(matiere, professeur, classes[c], 0, e.Heures));
            if (service == 0)
                continue;
            if (c == 0 && m == 0) {
                // Written and oral parts, each assessed and averaged on its own.
                const uint32_t pere = TableService::Courant().Identifiant;
                for (const char *libelle : SousMatieres) {
                    if (!CreerSousMatiere(matiere, libelle) && !ChercherSousMatiere(matiere, libelle))
                        continue;
                    EnregistrementService sous = Service(TableSousMatiere::Numero(), professeur, classes[c], 0, 0);
                    sous.ServiceMatiere = ServiceDeSousMatiere;
                    sous.Pere = pere;
                    if (const uint32_t s = CreerServiceDemo(sous); s != 0)
                        evalues.push_back({s, systeme});
                }
                continue;
            }
            evalues.push_back({service, systeme});
            if (c == 0 && bonus == 0)
                bonus = service;
        }
    }
    // The language groups.
    const std::vector<uint32_t> groupes = Numeros<TableGroupe>([](const EnregistrementGroupe &) { return true; });
    for (uint32_t groupe : groupes) {
        if (!TableGroupe::AllerA(groupe))
            continue;
        const std::string nom = LireChaineCourte(TableGroupe::Courant().Nom, sizeof TableGroupe::Courant().Nom - 1);
        for (size_t langue = 0; langue < std::size(Langues); ++langue) {
            const LangueDemo &l = Langues[langue];
            if (nom.rfind(l.Prefixe, 0) != 0)
                continue;
            const uint32_t matiere = MatiereDeCode(l.Code);
            const uint32_t professeur =
                professeurs[ProfesseurDeGroupe(langue, std::string_view(nom).substr(std::strlen(l.Prefixe))) %
                            professeurs.size()];
            if (const uint32_t s = CreerServiceDemo(Service(matiere, professeur, 0, groupe, HeuresLangue)); s != 0)
                evalues.push_back({s, PeriodeTrimestre});
        }
    }
    for (const ServiceEvalue &e : evalues)
        EvaluerService(e.Service, e.Systeme);
    if (bonus != 0)
        AjouterBonus(bonus, PremierePeriodeDuSysteme(SystemePeriodesClasse(classes.front())));
}

void AjouterOrientationsDemo()
{
    std::vector<uint32_t> classes;
    ParcourirClassesNonArchivees([&classes] {
        if (NomClasse()[0] == '3')
            classes.push_back(TableClasse::Numero());
        return false;
    });
    const std::vector<uint32_t> orientations =
        Numeros<TableOrientation>([](const EnregistrementOrientation &) { return true; });
    TDateTime debut = 0, fin = 0;
    BornesAnneeScolaire(debut, fin);
    for (uint32_t classe : classes) {
        std::vector<uint32_t> eleves;
        ParcourirElevesDeLaClasseNumero(
            classe,
            [&eleves] {
                eleves.push_back(NumeroEnregistrementCourant(TableDeLigne(FichierEleve)));
                return false;
            },
            false, debut, fin);
        for (uint32_t eleve : eleves) {
            uint32_t orientation = 0;
            for (uint32_t rangVoeu = 1; rangVoeu <= VoeuxParEleve; ++rangVoeu) {
                if (!CreerOrientationEleve(eleve, EtapeDemandeFamille, rangVoeu, false) || orientations.empty())
                    continue;
                EnregistrementOrientationEleve voeu = TableOrientationEleve::Courant();
                voeu.Orientation = orientations[(eleve + rangVoeu) % orientations.size()];
                if (rangVoeu == 1)
                    orientation = voeu.Orientation;
                ModifierOrientationEleve(voeu);
            }
            if (!CreerOrientationEleve(eleve, EtapeAvisConseil, 1, false))
                continue;
            EnregistrementOrientationEleve avis = TableOrientationEleve::Courant();
            avis.Orientation = orientation;
            avis.Avis = static_cast<uint8_t>(AvisFavorable + EntierAleatoire(3));
            ModifierOrientationEleve(avis);
        }
    }
}
