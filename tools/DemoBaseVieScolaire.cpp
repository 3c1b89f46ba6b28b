// Pupil life in the demo school: the timetable of every class and group
// (each class's lessons take the subjects of a weekly pattern, each taught
// by the teacher of the class's service; each group service's hours are
// lessons of its subject and teacher at places its pupils have free), the
// absence sequences, the SMS templates for an unknown reason, the pupils'
// telephones and a few SMS, absences of every shape (a settled one with
// its letter, one over a weekend, one still open, one over the All Saints'
// holiday, and one pupil in eight absent once in September or October), an
// exemption from sport, punishments (a detention, an exclusion from a
// lesson) and sanctions with their kinds and durations.
#include "tools/DemoBase.h"

#include "base/KelAbsence.h"
#include "base/KelClasse.h"
#include "base/KelLettreType.h"
#include "base/KelMatiere.h"
#include "base/KelMotifAbsence.h"
#include "base/KelParametre.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationGroupeEleve.h"
#include "base/KelService.h"
#include "foundation/Aleatoire.h"
#include "tables/KelAgent.h"
#include "tables/KelCourrierEnvoye.h"
#include "tables/KelCours.h"
#include "tables/KelDispense.h"
#include "tables/KelDureeSanction.h"
#include "tables/KelEleve.h"
#include "tables/KelGroupe.h"
#include "tables/KelNaturePunition.h"
#include "tables/KelNatureSanction.h"
#include "tables/KelPlace.h"
#include "tables/KelPunition.h"
#include "tables/KelSMS.h"
#include "tables/KelSMSType.h"
#include "tables/KelSanction.h"
#include "tables/KelSequenceAbsence.h"
#include "tables/KelTelephoneEleve.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using demo::Ajouter;
using demo::Texte;

namespace {

constexpr uint32_t PlacesParCours = 2; // an hour
constexpr uint32_t SemainesAnnee = 52;

// A lesson of the weekly pattern: its first open place in the week (the
// open days from Monday, 20 places each), its length and its subject.
struct CoursDemo {
    uint32_t Place, Duree;
    const char *Matiere;
    bool SemainesImpaires = false; // a lab every other week
};
constexpr CoursDemo Semaine[] = {
    {0, 2, "FRANC"},  {2, 2, "MATHS"},  {4, 2, "ANG1"},  {6, 2, "HIGEO"}, {9, 2, "TECHN"}, // across noon
    {12, 4, "EPS"},   {20, 2, "MATHS"}, {22, 2, "FRANC"}, {24, 2, "SVT"},  {26, 2, "EMC"},
    {30, 2, "ANG1"},  {32, 2, "PHCH"},  {34, 2, "ARTPL"}, {40, 2, "FRANC"}, {42, 2, "MATHS"},
    {44, 2, "EDMUS"}, {46, 2, "HIGEO"}, {60, 2, "FRANC"}, {62, 2, "ANG1"}, {64, 2, "MATHS"},
    {66, 2, "PHCH", true}, {70, 2, "HIGEO"}, {72, 2, "FRANC"}, {80, 2, "MATHS"}, {82, 2, "SVT"},
    {84, 2, "ANG1"},  {86, 2, "TECHN"}, {90, 4, "EPS"},
};
template <class T, class Garder> uint32_t Premier(Garder garder)
{
    uint32_t trouve = 0;
    T::Parcourir([&] {
        if (!garder(T::Courant()))
            return false;
        trouve = T::Numero();
        return true;
    });
    return trouve;
}

uint32_t MatiereDeCode(std::string_view code)
{
    return Premier<TableMatiere>([code](const EnregistrementMatiere &m) {
        return LireChaineCourte(m.Code, sizeof m.Code - 1) == code;
    });
}

uint32_t LettreDeTitre(std::string_view titre)
{
    return Premier<TableLettreType>([titre](const EnregistrementLettreType &l) {
        return LireChaineCourte(l.Titre, sizeof l.Titre - 1) == titre;
    });
}

uint32_t MotifDeLibelle(std::string_view libelle)
{
    return Premier<TableMotifAbsence>([libelle](const EnregistrementMotifAbsence &m) {
        return LireChaineCourte(m.Libelle, sizeof m.Libelle - 1) == libelle;
    });
}

uint32_t AgentDeCode(std::string_view code)
{
    return Premier<TableAgent>([code](const EnregistrementAgent &a) {
        return LireChaineCourte(a.Code, sizeof a.Code - 1) == code;
    });
}

uint32_t Hasard(uint32_t n)
{
    uint32_t v = 0;
    OctetsAleatoires(&v, sizeof v);
    return n != 0 ? v % n : 0;
}

EnsembleSemaines Semaines(bool impairesSeulement)
{
    EnsembleSemaines semaines{};
    for (int semaine = 1; semaine <= static_cast<int>(SemainesAnnee); ++semaine)
        if (!impairesSeulement || semaine % 2 == 1)
            AjouterSemaine(semaines, semaine);
    return semaines;
}

// ------------------------------------------------------------ the timetable

// The first subject service of the class in the subject; 0 when there is
// none. The services are the demo's one account of who teaches what: the
// grades and the report cards follow them.
uint32_t ServiceDeClasse(uint32_t classe, uint32_t matiere)
{
    return Premier<TableService>([&](const EnregistrementService &s) {
        return s.ServiceMatiere == ServiceDeMatiere && s.Classe == classe && s.Groupe == 0 && s.Matiere == matiere;
    });
}

// The subject services of a group, in the order of their table.
std::vector<EnregistrementService> ServicesDuGroupe(uint32_t groupe)
{
    std::vector<EnregistrementService> services;
    TableService::Parcourir([&] {
        const EnregistrementService &s = TableService::Courant();
        if (s.ServiceMatiere == ServiceDeMatiere && s.Classe == 0 && s.Groupe == groupe)
            services.push_back(s);
        return false;
    });
    return services;
}

// The open places of a week (open days from the grid's first weekday),
// marked where a pupil, a class or a group has a lesson.
using PlacesOccupees = std::vector<bool>;

void Occuper(PlacesOccupees &places, uint32_t place, uint32_t duree)
{
    for (uint32_t p = place; p < place + duree && p < places.size(); ++p)
        places[p] = true;
}

void Reunir(PlacesOccupees &places, const PlacesOccupees &autres)
{
    for (size_t p = 0; p < places.size() && p < autres.size(); ++p)
        places[p] = places[p] || autres[p];
}

// Where a group's lesson of an hour may start, in the order it is tried:
// the afternoons of the week, then the mornings, on the hour, within an
// open half-day.
std::vector<uint32_t> DebutsCoursDeGroupe()
{
    const TypeGrilleHoraire &g = ParametresCourants().Grille;
    const uint32_t jours = NombreJoursOuvres();
    std::vector<uint32_t> debuts;
    for (const bool apresMidi : {true, false})
        for (uint32_t jour = 0; jour < jours; ++jour) {
            const int semaine = JourSemaineDeJourOuvre(jour);
            const size_t demiJournee = 2 * static_cast<size_t>(semaine) + (apresMidi ? 1 : 0);
            if (demiJournee >= ParametresCourants().DemiJournees.size() ||
                ParametresCourants().DemiJournees[demiJournee] == 0)
                continue;
            const uint32_t debut = apresMidi ? g.PlaceDemiJournee : 0;
            const uint32_t fin = apresMidi ? g.PlacesParJour : g.PlaceDemiJournee;
            for (uint32_t creneau = debut; creneau + PlacesParCours <= fin; creneau += PlacesParCours)
                debuts.push_back(jour * g.PlacesParJour + creneau);
        }
    return debuts;
}

// The lessons follow the services: a subject of a class, or a service of a
// group, is taught by the teacher of its service. A subject the class has
// no service of (civics, the first level's physics) is taught by its
// principal teacher. Each service of a group takes its weekly hours as
// lessons of an hour, at most one a day, each at a place where none of the
// group's pupils over the year has a lesson (of his classes or of his
// other groups); a group without service has no lesson.
void AjouterCours()
{
    if (TableProfesseur::Nombre() == 0)
        return;
    const uint32_t placesSemaine = NombreJoursOuvres() * ParametresCourants().Grille.PlacesParJour;
    const auto professeurDe = [](uint32_t service) {
        return TableService::AllerA(service) ? TableService::Courant().Professeur : 0;
    };
    std::map<uint32_t, PlacesOccupees> occupeesClasse;
    for (uint32_t classe : TableClasse::Numeros()) {
        if (!TableClasse::AllerA(classe) || LireChaineCourte(TableClasse::Courant().Nom, 30).empty())
            continue;
        const uint32_t principal = TableClasse::Courant().ProfesseurPrincipal;
        PlacesOccupees &occupees = occupeesClasse[classe];
        occupees.assign(placesSemaine, false);
        for (const CoursDemo &c : Semaine) {
            const uint32_t matiere = MatiereDeCode(c.Matiere);
            const uint32_t service = ServiceDeClasse(classe, matiere);
            const uint32_t professeur = service != 0 ? professeurDe(service) : principal;
            Ajouter<TableCours>([&](EnregistrementCours &cours) {
                cours.Matiere = matiere;
                cours.Professeur = professeur;
                cours.Classe = classe;
                cours.Place = c.Place;
                cours.Duree = c.Duree;
                cours.GenreCours = GenreCoursHebdomadaire;
                cours.Domaine = cours.DomaineAppel = Semaines(c.SemainesImpaires);
            });
            Occuper(occupees, c.Place, c.Duree);
        }
    }

    const TDateTime debutAnnee = DebutAnneeScolaireBase(), finAnnee = FinAnneeScolaireBase();
    const std::vector<uint32_t> debuts = DebutsCoursDeGroupe();
    const uint32_t placesParJour = std::max<uint32_t>(ParametresCourants().Grille.PlacesParJour, 1);
    std::map<uint32_t, PlacesOccupees> occupeesEleve; // by the groups' lessons
    for (uint32_t groupe : TableGroupe::Numeros()) {
        const std::vector<EnregistrementService> services = ServicesDuGroupe(groupe);
        if (services.empty())
            continue;
        const std::vector<uint32_t> eleves = ElevesDuGroupe(groupe, debutAnnee, finAnnee);
        PlacesOccupees occupees(placesSemaine, false);
        for (uint32_t eleve : eleves) {
            for (uint32_t classe : ClassesDeLEleve(eleve, debutAnnee, finAnnee))
                if (const auto c = occupeesClasse.find(classe); c != occupeesClasse.end())
                    Reunir(occupees, c->second);
            if (const auto e = occupeesEleve.find(eleve); e != occupeesEleve.end())
                Reunir(occupees, e->second);
        }
        PlacesOccupees places(placesSemaine, false); // the group's new lessons
        for (const EnregistrementService &service : services) {
            std::set<uint32_t> jours;
            for (uint32_t heure = 0; heure < std::max<uint32_t>(service.VolumeHoraire, 1); ++heure) {
                const auto libre = std::find_if(debuts.begin(), debuts.end(), [&](uint32_t debut) {
                    if (jours.contains(debut / placesParJour) || debut + PlacesParCours > placesSemaine)
                        return false;
                    for (uint32_t p = debut; p < debut + PlacesParCours; ++p)
                        if (occupees[p] || places[p])
                            return false;
                    return true;
                });
                if (libre == debuts.end())
                    break;
                Ajouter<TableCours>([&](EnregistrementCours &cours) {
                    cours.Matiere = service.Matiere;
                    cours.Professeur = service.Professeur;
                    cours.Groupe = groupe;
                    cours.Place = *libre;
                    cours.Duree = PlacesParCours;
                    cours.GenreCours = GenreCoursHebdomadaire;
                    cours.Domaine = cours.DomaineAppel = Semaines(false);
                });
                Occuper(places, *libre, PlacesParCours);
                jours.insert(*libre / placesParJour);
            }
        }
        for (uint32_t eleve : eleves) {
            PlacesOccupees &e = occupeesEleve[eleve];
            e.resize(placesSemaine, false);
            Reunir(e, places);
        }
    }
}

// The lesson of a class at an open place of the week, current; False when none.
bool CoursDeClasse(uint32_t classe, uint32_t place)
{
    return TableCours::ChercherPar(TableCours::IndexClasse, [&](EnregistrementCours &cle) {
        cle.Classe = classe;
        cle.Groupe = 0;
        cle.Place = place;
    });
}

// ------------------------------------------------------------ sequences, SMS and telephones

void AjouterSequences()
{
    struct SequenceDemo {
        const char *Libelle;
        int Heure;
        uint8_t DemiJournee;
    };
    const SequenceDemo sequences[] = {
        {"M1", 8, SequenceMatin},      {"M2", 9, SequenceMatin},      {"M3", 10, SequenceMatin},
        {"M4", 11, SequenceMatin},     {"S1", 13, SequenceApresMidi}, {"S2", 14, SequenceApresMidi},
        {"S3", 15, SequenceApresMidi}, {"S4", 16, SequenceApresMidi},
    };
    for (const SequenceDemo &s : sequences)
        Ajouter<TableSequenceAbsence>([&](EnregistrementSequenceAbsence &e) {
            char texte[sizeof "-2147483648:00"];
            Texte(e.Libelle, s.Libelle);
            e.HeureDebut = EncoderHeure(s.Heure, 0);
            e.HeureFin = EncoderHeure(s.Heure + 1, 0);
            std::snprintf(texte, sizeof texte, "%02d:00", s.Heure);
            Texte(e.TexteDebut, texte);
            std::snprintf(texte, sizeof texte, "%02d:00", s.Heure + 1);
            Texte(e.TexteFin, texte);
            e.DemiJournee = s.DemiJournee;
        });
    for (int heure = 1; heure <= 10; ++heure)
        Ajouter<TableSequenceGrille>([heure](EnregistrementSequenceGrille &e) {
            Texte(e.Libelle, std::to_string(heure));
            e.Indicateur1 = 1;
        });
}

// The SMS templates for an absence and a lateness of unknown reason, named
// in the parameters.
void AjouterModelesSMS()
{
    const uint32_t absence = Ajouter<TableSMSType>([](EnregistrementSMSType &s) {
        Texte(s.Libelle, "Absence");
        Texte(s.Texte, "Coll\xE8ge des Tilleuls : votre enfant est absent ce jour sans motif connu. "
                       "Merci de contacter la vie scolaire au 04 77 00 00 02.");
        s.Genre = 0;
    });
    const uint32_t retard = Ajouter<TableSMSType>([](EnregistrementSMSType &s) {
        Texte(s.Libelle, "Retard");
        Texte(s.Texte, "Coll\xE8ge des Tilleuls : votre enfant est arriv\xE9 en retard ce matin sans motif.");
        s.Genre = 1;
    });
    ParametresCourants().ModelesMotifInconnu[2] = IdentifiantDeReference(FichierSMSType, absence);
    ParametresCourants().ModelesMotifInconnu[3] = IdentifiantDeReference(FichierSMSType, retard);
}

std::string NumeroTelephone(const char *prefixe, uint32_t n)
{
    char texte[24];
    std::snprintf(texte, sizeof texte, "%s %02u %02u %02u %02u", prefixe, 10 + n % 90, (n * 7) % 100, (n * 13) % 100,
                  (n * 29) % 100);
    return texte;
}

void AjouterTelephones()
{
    for (uint32_t eleve : TableEleve::Numeros()) {
        if (!TableEleve::AllerA(eleve))
            continue;
        const std::string nom = LireChaineCourte(TableEleve::Courant().Nom, 25);
        const uint32_t entrees = eleve % 3 == 0 ? 2 : 1;
        for (uint32_t numero = 1; numero <= entrees; ++numero)
            Ajouter<TableTelephoneEleve>([&](EnregistrementTelephoneEleve &t) {
                t.Eleve = eleve;
                t.Numero = numero;
                Texte(t.Nom, (numero == 1 ? "Mme " : "M. ") + nom);
                Texte(t.Domicile, NumeroTelephone("04", eleve * 2 + numero));
                Texte(t.Bureau, NumeroTelephone("06", eleve * 3 + numero));
                t.AutorisationSMSBureau = 1;
            });
    }
}

uint32_t AjouterSMS(uint8_t genre, uint32_t destinataire, uint32_t modele, TDateTime date, std::string_view texte)
{
    return Ajouter<TableSMS>([&](EnregistrementSMS &s) {
        Texte(s.Cle, "SMS" + std::to_string(TableSMS::Nombre() + 1));
        s.Date = date;
        s.GenreDestinataire = genre;
        s.Destinataire = destinataire;
        s.SMSType = modele;
        Texte(s.Texte, texte);
    });
}

// ------------------------------------------------------------ absences

uint32_t PlaceDuJour(TDateTime jour, uint32_t creneau)
{
    return static_cast<uint32_t>(std::max(0, PlaceDeDate(jour))) + creneau;
}

// An absence of the pupil with the flags of its reason; its report-card
// half-days are its whole half-days. Its record number, 0 when refused.
uint32_t AjouterAbsence(uint32_t eleve, uint32_t debut, uint32_t fin, uint32_t motif, bool reglee,
                        uint32_t lettre = 0)
{
    const uint32_t numero = Ajouter<TableAbsence>([&](EnregistrementAbsence &a) {
        a.PlaceDebut = debut;
        a.PlaceFin = fin;
        a.Eleve = eleve;
        a.Motif = motif;
        a.Reglee = reglee ? 1 : 0;
        a.LettreType = lettre;
        if (motif != 0 && TableMotifAbsence::AllerA(motif)) {
            a.CauseSante = TableMotifAbsence::Courant().CauseSante;
            a.Recevable = TableMotifAbsence::Courant().Recevable;
            a.HorsEtablissement = TableMotifAbsence::Courant().HorsEtablissement;
        }
    });
    if (numero != 0 && TableAbsence::AllerA(numero)) {
        TableAbsence::Courant().DemiJourneesBulletin = 100 * NombreDemiJourneesAbsenceTotal();
        ModifierEnregistrement(TableAbsence::Table());
    }
    return numero;
}

void AjouterAbsences(uint32_t absenceInconnue)
{
    const uint32_t eleves = TableEleve::Nombre();
    const uint32_t maladie = MotifDeLibelle("MALADIE AVEC CERTIFICAT");
    const uint32_t famille = MotifDeLibelle("RAISON FAMILIALE");
    const uint32_t lettre = LettreDeTitre("1er envoi-Absence");
    const int annee = AnneeDeDate(ParametresCourants().PremiereDate);
    auto jour = [annee](int mois, int j) { return EncoderDate(annee, mois, j); };
    const uint32_t matin = ParametresCourants().Grille.PlaceDemiJournee;
    const uint32_t soir = ParametresCourants().Grille.PlacesParJour - 1;
    if (eleves >= 1 && AjouterAbsence(1, PlaceDuJour(jour(10, 6), 0), PlaceDuJour(jour(10, 6), 3), maladie, true, lettre))
        // The letter it was notified by, sent the next day.
        Ajouter<TableCourrierEnvoye>([&](EnregistrementCourrierEnvoye &c) {
            c.GenreDestinataire = DestinataireCourrierEleve;
            c.Destinataire = 1;
            c.Date = jour(10, 7);
            c.LettreType = lettre;
        });
    // Over a weekend: Friday afternoon to Monday morning.
    if (eleves >= 2)
        AjouterAbsence(2, PlaceDuJour(jour(10, 3), matin), PlaceDuJour(jour(10, 6), matin - 1), famille, false);
    // Still open since Monday, no reason given: the family was sent an SMS.
    if (eleves >= 3 && AjouterAbsence(3, PlaceDuJour(jour(10, 13), 0), PlaceFinOuverte, 0, false))
        AjouterSMS(DestinataireSMSEleve, 3, absenceInconnue, jour(10, 13) + 0.4,
                   "Coll\xE8ge des Tilleuls : votre enfant est absent ce jour sans motif connu.");
    // Over the All Saints' holiday, known in advance.
    if (eleves >= 4)
        AjouterAbsence(4, PlaceDuJour(jour(10, 16), 0), PlaceDuJour(jour(11, 5), soir), maladie, false);
    // One pupil in eight absent once, a morning or an afternoon of September or October.
    const uint32_t motifs = TableMotifAbsence::Nombre();
    for (uint32_t eleve = 8; eleve <= eleves; eleve += 8) {
        const TDateTime date = jour(9, 2) + Hasard(40);
        if (!EstJourScolaire(date))
            continue;
        const bool apresMidi = Hasard(2) == 1;
        const uint32_t premier = PlaceDuJour(date, apresMidi ? matin : 0);
        AjouterAbsence(eleve, premier, premier + (apresMidi ? soir - matin : matin - 1), Hasard(motifs + 1),
                       Hasard(3) != 0);
    }
}

// Inès Benali is exempted from sport for the first term.
void AjouterDispense()
{
    if (TableEleve::Nombre() < 6)
        return;
    const int annee = AnneeDeDate(ParametresCourants().PremiereDate);
    Ajouter<TableDispense>([&](EnregistrementDispense &d) {
        d.Eleve = 6;
        d.Matiere = MatiereDeCode("EPS");
        d.DateDebut = EncoderDate(annee, 10, 1);
        d.DateFin = EncoderDate(annee, 12, 19);
        Texte(d.Texte40, "Certificat m\xE9" "dical");
    });
}

// ------------------------------------------------------------ punishments and sanctions

void AjouterPunitions()
{
    struct NatureDemo {
        const char *Libelle;
        uint8_t Genre;
        const char *Lettre;
    };
    const NatureDemo natures[] = {
        {"Exclusion de cours", PunitionExclusionCours, "Exclusion_cours"},
        {"Retenue", PunitionRetenue, "Retenue"},
        {"Travail d'int\xE9r\xEAt g\xE9n\xE9ral", PunitionTravailInteretGeneral, "TIG"},
        {"Devoir suppl\xE9mentaire", PunitionDevoirSupplementaire, "Devoir supl"},
    };
    for (const NatureDemo &n : natures)
        Ajouter<TableNaturePunition>([&](EnregistrementNaturePunition &e) {
            Texte(e.Libelle, n.Libelle);
            e.Genre = n.Genre;
            e.LettreType = LettreDeTitre(n.Lettre);
        });
    const uint32_t eleves = TableEleve::Nombre();
    const int annee = AnneeDeDate(ParametresCourants().PremiereDate);
    // A detention for Hugo Dupont, supervised on Wednesday afternoon.
    if (eleves >= 2) {
        const uint32_t classe = ClasseDeLEleveNumeroAUneDate(2, EncoderDate(annee, 10, 9));
        const uint32_t professeur = TableClasse::AllerA(classe) ? TableClasse::Courant().ProfesseurPrincipal : 0;
        Ajouter<TablePunition>([&](EnregistrementPunition &p) {
            p.Eleve = 2;
            p.NaturePunition = ChercherNaturePunitionParGenre(PunitionRetenue) ? TableNaturePunition::Numero() : 0;
            p.DateDemande = EncoderDate(annee, 10, 9);
            p.GenreDemandeur = professeur != 0 ? PersonnePunitionProfesseur : PersonnePunitionAucune;
            p.Demandeur = professeur;
            Texte(p.CommentaireDemande, "Travail non fait \xE0 trois reprises.");
            p.DateExecution = EncoderDate(annee, 10, 15) + EncoderHeure(13, 30);
            p.GenreSurveillant = PersonnePunitionAgent;
            p.Surveillant = AgentDeCode("SUR");
            Texte(p.Commentaire, "Retenue effectu\xE9" "e.\r\nTravail rendu.");
            p.LettreType = LettreDeTitre("Retenue");
            p.PlaceExclusion = -1;
        });
    }
    // Rayan Benali excluded from his Thursday maths lesson of the week of 6 October.
    if (eleves >= 5) {
        const TDateTime jeudi = EncoderDate(annee, 10, 9);
        const uint32_t classe = ClasseDeLEleveNumeroAUneDate(5, jeudi);
        uint32_t semaine = 0;
        bool ouverte = false;
        DecomposerPlaceEnSemaine(PlaceDuJour(jeudi, 0), semaine, ouverte);
        if (CoursDeClasse(classe, 64)) {
            const EnregistrementCours cours = TableCours::Courant();
            Ajouter<TablePunition>([&](EnregistrementPunition &p) {
                p.Eleve = 5;
                p.NaturePunition = NaturePunitionDuGenre(PunitionExclusionCours);
                p.DateDemande = jeudi;
                p.GenreDemandeur = PersonnePunitionProfesseur;
                p.Demandeur = cours.Professeur;
                Texte(p.CommentaireDemande, "Bavardages r\xE9p\xE9t\xE9s malgr\xE9 les avertissements.");
                p.DateExecution = jeudi;
                p.PlaceExclusion = static_cast<int32_t>(ComposerPlaceDeSemaine(cours.Place, semaine));
                p.Matiere = cours.Matiere;
                p.LettreType = LettreDeTitre("Exclusion_cours");
            });
        }
    }
}

void AjouterSanctions()
{
    struct NatureDemo {
        const char *Libelle;
        uint8_t Genre;
        const char *Lettre;
    };
    const NatureDemo natures[] = {
        {"Avertissement", SanctionAvertissement, "Avertissement"},
        {"Bl\xE2me", SanctionBlame, "Bl\xE2me"},
        {"Exclusion temporaire", SanctionExclusionTemporaire, "Exclusion temporaire"},
        {"Exclusion d\xE9" "finitive", SanctionExclusionDefinitive, "Exclusion d\xE9" "finitive"},
    };
    for (const NatureDemo &n : natures)
        Ajouter<TableNatureSanction>([&](EnregistrementNatureSanction &e) {
            Texte(e.Libelle, n.Libelle);
            e.Genre = n.Genre;
            e.LettreType = LettreDeTitre(n.Lettre);
        });
    const std::pair<uint32_t, uint8_t> durees[] = {{1, DureeEnJours}, {3, DureeEnJours},  {8, DureeEnJours},
                                                   {1, DureeEnSemaines}, {2, DureeEnSemaines}, {1, DureeEnMois}};
    for (const auto &duree : durees)
        Ajouter<TableDureeSanction>([&, nombre = duree.first, unite = duree.second](EnregistrementDureeSanction &d) {
            d.Nombre = nombre;
            d.Unite = unite;
            d.NombreJours = unite == DureeEnJours ? nombre : unite == DureeEnSemaines ? nombre * 7 : nombre * 30;
        });
    const uint32_t eleves = TableEleve::Nombre();
    const int annee = AnneeDeDate(ParametresCourants().PremiereDate);
    auto sanction = [&](uint32_t eleve, uint8_t genre, const char *agent, TDateTime date, const char *commentaire) {
        if (eleve > eleves)
            return;
        Ajouter<TableSanction>([&](EnregistrementSanction &s) {
            s.DateSanction = date;
            s.NatureSanction = Premier<TableNatureSanction>([genre](const EnregistrementNatureSanction &n) {
                return n.Genre == genre;
            });
            s.Eleve = eleve;
            s.Agent = AgentDeCode(agent);
            Texte(s.Commentaire, commentaire);
            s.LettreType = TableNatureSanction::AllerA(s.NatureSanction) ? TableNatureSanction::Courant().LettreType : 0;
        });
    };
    sanction(5, SanctionAvertissement, "CPE", EncoderDate(annee, 10, 10),
             "Exclusions de cours r\xE9p\xE9t\xE9" "es.\r\nUn entretien avec la famille a eu lieu.");
    sanction(16, SanctionBlame, "PRV", EncoderDate(annee, 10, 14), "Insolence envers un surveillant.");
}

} // namespace

void AjouterVieScolaireDemo()
{
    AjouterCours();
    AjouterSequences();
    AjouterModelesSMS();
    AjouterTelephones();
    AjouterDispense();
    AjouterAbsences(TableSMSType::Nombre() > 0 ? 1 : 0);
    AjouterPunitions();
    AjouterSanctions();
    // A teacher told by SMS of a meeting.
    if (TableProfesseur::Nombre() > 0)
        AjouterSMS(DestinataireSMSProfesseur, 1, 0, EncoderDate(AnneeDeDate(ParametresCourants().PremiereDate), 10, 14),
                   "Conseil p\xE9" "dagogique jeudi 17h en salle des professeurs.");
}
