// The pupil life of the demo school: the orientation tables (streams,
// kinds of decision, sectors, specialities, options, zones, host
// establishments, languages, their relations and a list model), the
// follow-up actions, the categories and kinds of events with pupils'
// events, lateness (with and without a reason, on both edges of the first
// holidays) with their follow-ups (one with the family's response), the
// objects, places and actors of pupils' files with one pupil's file,
// communications with families, and a month of canteen menus. These
// tables have no creation command in this program: their rows are put in
// the tables as the main server would hold them.
#include "tools/DemoBase.h"

#include "base/KelLettreType.h"
#include "base/KelMotifAbsence.h"
#include "base/KelNiveau.h"
#include "base/KelParametre.h"
#include "tables/KelActeurDossier.h"
#include "tables/KelActionDeSuivi.h"
#include "tables/KelAgent.h"
#include "tables/KelCategorieSuivi.h"
#include "tables/KelCommunication.h"
#include "tables/KelDossier.h"
#include "tables/KelElementDossier.h"
#include "tables/KelEleve.h"
#include "tables/KelEtablissementAccueil.h"
#include "tables/KelEvenement.h"
#include "tables/KelEvenementEleve.h"
#include "tables/KelInternetAliment.h"
#include "tables/KelInternetCategorie.h"
#include "tables/KelInternetRelationRepasAliment.h"
#include "tables/KelInternetRepas.h"
#include "tables/KelJourFerie.h"
#include "tables/KelLV1.h"
#include "tables/KelLieuDossier.h"
#include "tables/KelModeleOrientation.h"
#include "tables/KelNature.h"
#include "tables/KelObjetDossier.h"
#include "tables/KelOption.h"
#include "tables/KelOrientation.h"
#include "tables/KelPlace.h"
#include "tables/KelRelationEtablissementAccueilLV1.h"
#include "tables/KelRelationOptionEtablissementAccueil.h"
#include "tables/KelRelationOrientationEtablissementAccueil.h"
#include "tables/KelRelationOrientationNiveau.h"
#include "tables/KelRelationSpecialiteEtablissementAccueil.h"
#include "tables/KelRelationSpecialiteOption.h"
#include "tables/KelRetard.h"
#include "tables/KelSecteurDActivite.h"
#include "tables/KelSpecialite.h"
#include "tables/KelSuivis.h"
#include "tables/KelZone.h"
#include "tools/ImagesDemo.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <vector>

using demo::Ajouter;
using demo::Texte;

namespace {

// The courses of a meal, in the numbering of the menu pages.
enum PlatRepas : uint8_t { PlatEntree = 0, PlatPrincipal = 1, PlatGarniture = 2, PlatDessert = 3, PlatLaitage = 4 };

// Walks the agents until the callback returns true, so the first agent with this code wins.
// Returns 0 when there is none, and the rows built from the result then carry 0 as their agent.
uint32_t AgentDeCode(std::string_view code)
{
    uint32_t trouve = 0;
    TableAgent::Parcourir([&] {
        if (LireChaineCourte(TableAgent::Courant().Code, sizeof TableAgent::Courant().Code - 1) == code)
            trouve = TableAgent::Numero();
        return trouve != 0;
    });
    return trouve;
}

// Looks the level up through the name index: the callback writes the key to search for, not a
// stored record. Returns 0 when the base has no level of that name.
uint32_t NiveauDeNom(std::string_view nom)
{
    return TableNiveau::ChercherPar(TableNiveau::IndexNom,
                                    [&](EnregistrementNiveau &n) { Texte(n.Nom, nom); })
               ? TableNiveau::Numero()
               : 0;
}

// Adds one row to a table that links two others and returns its record number, which can itself be
// one side of another relation. Both sides are plain numbers, so the compiler won't notice a swap:
// the calls below give them in the order of the table's name, for example the stream first and
// then the establishment.
template <class T> uint32_t Relation(uint32_t a, uint32_t b)
{
    return Ajouter<T>([&](EnregistrementRelationDeuxCotes &r) {
        r.CoteA = a;
        r.CoteB = b;
    });
}

// The open days of the school year from its first date up to a date:
// Monday to Friday, holidays excluded.
std::vector<TDateTime> JoursDeClasse(TDateTime jusquA)
{
    std::vector<TDateTime> jours;
    // The floor drops a time of day from the first date, so the days are whole numbers. The last
    // day is included, even when the limit carries a time. Weekdays count from 0 for Monday, so
    // the test below 5 stops at Friday. A limit before the first date gives an empty list, which
    // callers must expect.
    for (TDateTime jour = std::floor(ParametresCourants().PremiereDate); jour <= jusquA; jour += 1)
        if (JourSemaine(jour) < 5 && !EstJourFerie(jour))
            jours.push_back(jour);
    return jours;
}

// The place of a time of a day.
uint32_t Place(TDateTime jour, int heure, int minute)
{
    // The conversion returns a signed number. Zero or a negative result becomes 0, since a cast of
    // -1 would otherwise store 4294967295 as a place.
    const int32_t place = PlaceDeDateHeure(jour + EncoderHeure(heure, minute));
    return place > 0 ? static_cast<uint32_t>(place) : 0;
}

// Adds the rows in order of dependence: streams, sectors and zones come before the specialities
// and establishments that refer to them, and the relations come last. Each vector keeps record
// numbers in the order of creation, so an index such as flux[1] means the second stream listed,
// whatever its record number is.
void AjouterOrientation()
{
    std::vector<uint32_t> flux;
    for (const char *libelle : {"2NDE GT", "2NDE PRO", "CAP"})
        flux.push_back(Ajouter<TableOrientation>([&](EnregistrementOrientation &o) { Texte(o.Libelle, libelle); }));
    std::vector<uint32_t> natures;
    // The literal is cut after \xE9 because a hexadecimal escape takes in as many hexadecimal
    // digits as follow it: the c of "cision" would be read as part of the character. The other cut
    // literals below need it for the same reason.
    for (const char *libelle : {"Voeu", "D\xE9" "cision", "Appel"})
        natures.push_back(Ajouter<TableNature>([&](EnregistrementNature &n) { Texte(n.Libelle, libelle); }));
    // Stays 0 when the base has no such level; the relations below are added all the same, with 0
    // as their level.
    const uint32_t troisieme = NiveauDeNom("3EME");
    for (uint32_t o : flux)
        Ajouter<TableRelationOrientationNiveau>([&](EnregistrementRelationOrientationNiveau &r) {
            r.Niveau = troisieme;
            r.Orientation = o;
            // The first kind listed, "Voeu", is the one tied to the three streams.
            r.Nature = natures[0];
        });
    std::vector<uint32_t> secteurs;
    for (const char *libelle : {"Industrie", "Tertiaire", "Services \xE0 la personne"})
        secteurs.push_back(
            Ajouter<TableSecteurDActivite>([&](EnregistrementSecteurDActivite &s) { Texte(s.Libelle, libelle); }));
    struct SpecialiteDemo {
        const char *Libelle, *Code;
        // Positions in the vectors flux and secteurs, counted from 0, not record numbers. MELEC
        // with 1 and 0 is thus in "2NDE PRO" and "Industrie". Inserting a stream or a sector
        // before the others shifts these meanings.
        size_t Flux, Secteur;
    };
    const SpecialiteDemo specialites[] = {{"M\xE9tiers du commerce et de la vente", "MCV", 1, 1},
                                          {"M\xE9tiers de l'\xE9lectricit\xE9", "MELEC", 1, 0},
                                          {"Accompagnement, soins et services", "ASSP", 1, 2},
                                          {"Cuisine", "CUIS", 2, 2}};
    std::vector<uint32_t> numerosSpecialites;
    for (const SpecialiteDemo &s : specialites)
        numerosSpecialites.push_back(Ajouter<TableSpecialite>([&](EnregistrementSpecialite &e) {
            Texte(e.Libelle, s.Libelle);
            Texte(e.Code, s.Code);
            e.Orientation = flux[s.Flux];
            e.SecteurDActivite = secteurs[s.Secteur];
        }));
    struct OptionDemo {
        const char *Libelle1, *Libelle2, *Libelle3;
    };
    std::vector<uint32_t> options;
    // Covers options of one, two and three labels; unused labels are written as empty texts. The
    // relations below pick "Euro anglais" and the sports section by their positions 2 and 3, so
    // new options belong at the end.
    for (const OptionDemo &o : {OptionDemo{"Latin", "", ""}, OptionDemo{"Latin", "Grec", ""},
                                OptionDemo{"Euro anglais", "", ""}, OptionDemo{"Section", "sportive", "football"}})
        options.push_back(Ajouter<TableOption>([&](EnregistrementOption &e) {
            Texte(e.Libelle1, o.Libelle1);
            Texte(e.Libelle2, o.Libelle2);
            Texte(e.Libelle3, o.Libelle3);
        }));
    std::vector<uint32_t> zones;
    for (const char *libelle : {"Saint-\xC9tienne", "Roanne"})
        zones.push_back(Ajouter<TableZone>([&](EnregistrementZone &z) { Texte(z.Libelle, libelle); }));
    struct EtablissementDemo {
        const char *Code, *Nom, *CodeCourt, *Complement;
        // A position in zones, counted from 0: the establishment of Montbrison uses 0, the zone of
        // Saint-Étienne.
        size_t Zone;
    };
    const EtablissementDemo etablissements[] = {
        {"0420041A", "Lyc\xE9" "e Claude Fauriel", "LG", "Saint-\xC9tienne", 0},
        {"0420042B", "Lyc\xE9" "e Carnot", "LP", "Roanne", 1},
        {"0420043C", "Lyc\xE9" "e des m\xE9tiers du Forez", "LP", "Montbrison", 0},
    };
    std::vector<uint32_t> accueils;
    for (const EtablissementDemo &e : etablissements)
        accueils.push_back(Ajouter<TableEtablissementAccueil>([&](EnregistrementEtablissementAccueil &a) {
            Texte(a.Code, e.Code);
            Texte(a.Nom, e.Nom);
            Texte(a.CodeCourt, e.CodeCourt);
            Texte(a.Complement, e.Complement);
            a.Zone = zones[e.Zone];
        }));
    std::vector<uint32_t> langues;
    for (const char *libelle : {"Anglais", "Allemand", "Espagnol"})
        langues.push_back(Ajouter<TableLV1>([&](EnregistrementLV1 &l) { Texte(l.Libelle, libelle); }));

    // Which streams, specialities, options and languages each establishment offers.
    Relation<TableRelationOrientationEtablissementAccueil>(flux[0], accueils[0]);
    Relation<TableRelationOrientationEtablissementAccueil>(flux[1], accueils[1]);
    Relation<TableRelationOrientationEtablissementAccueil>(flux[1], accueils[2]);
    Relation<TableRelationOrientationEtablissementAccueil>(flux[2], accueils[2]);
    // The first three specialities belong to stream 1, which the second establishment offers; the
    // fourth belongs to stream 2, offered by the third. A change here should be matched in the
    // stream relations above, or an establishment would offer a speciality without its stream.
    for (size_t s = 0; s < 3; ++s)
        Relation<TableRelationSpecialiteEtablissementAccueil>(numerosSpecialites[s], accueils[1]);
    Relation<TableRelationSpecialiteEtablissementAccueil>(numerosSpecialites[3], accueils[2]);
    // The number of this pair is kept because the next option relation needs it.
    const uint32_t commerceEuro = Relation<TableRelationSpecialiteOption>(numerosSpecialites[0], options[2]);
    Relation<TableRelationSpecialiteOption>(numerosSpecialites[3], options[3]);
    // Side A is the record of the speciality and option pair, not of the option itself: the
    // establishment offers "Euro anglais" within the commerce speciality. Passing options[2] here
    // would point to an unrelated row.
    Relation<TableRelationOptionEtablissementAccueil>(commerceEuro, accueils[1]);
    Relation<TableRelationEtablissementAccueilLV1>(accueils[0], langues[0]);
    Relation<TableRelationEtablissementAccueilLV1>(accueils[0], langues[1]);
    Relation<TableRelationEtablissementAccueilLV1>(accueils[0], langues[2]);
    Relation<TableRelationEtablissementAccueilLV1>(accueils[1], langues[0]);

    // The list model of the orientation council: every column shown, in order.
    Ajouter<TableModeleOrientation>([](EnregistrementModeleOrientation &m) {
        Texte(m.Libelle, "Conseil 3E");
        for (uint32_t c = 0; c < NombreColonnesOrientation; ++c) {
            // Ranks start at 1 while the array starts at 0, so column 0 has rank 1. The column
            // hidden on the next line keeps its rank too, which leaves no gap in the numbering.
            m.RangColonne[c] = c + 1;
            m.ColonneVisible[c] = c != ColonneOrientationCSP ? 1 : 0;
            // Each column gets the same series of widths, 80, 90, 100 and so on, for as many
            // widths as a column holds.
            for (uint32_t l = 0; l < LargeursParColonneOrientation; ++l)
                m.LargeursColonne[c][l] = 80 + 10 * l;
        }
    });
}

// Record numbers of the actions and agents that later rows refer to, gathered once and handed on.
// A field left at 0 refers to nothing.
struct ReferencesSuivi {
    uint32_t Telephone = 0, Courrier = 0, Entretien = 0, AppelFamille = 0;
    uint32_t Cpe = 0, Surveillant = 0, Principal = 0;
};

// Adds actions, categories and events, and returns the numbers needed later. The agents must
// already be in the base, as they are only looked up here. Events are numbered across the
// categories in the order listed, and AjouterSuiviDemo names them by those numbers, so an event
// inserted in the middle would change what the pupils' events mean.
ReferencesSuivi AjouterActionsEtEvenements()
{
    ReferencesSuivi r;
    struct ActionDemo {
        const char *Code, *Libelle;
        uint8_t Envoi;
        // A pointer to the member that receives the number of the new row, or null when no later
        // row refers to this action.
        uint32_t ReferencesSuivi::*Champ;
    };
    const ActionDemo actions[] = {
        {"TEL", "T\xE9l\xE9phone", 1, &ReferencesSuivi::Telephone},
        {"COUR", "Courrier", 1, &ReferencesSuivi::Courrier},
        {"COUR", "Courrier", 0, nullptr},
        {"MAIL", "Courriel", 1, nullptr},
        {"SMS", "SMS", 1, nullptr},
        {"RDV", "Entretien", 0, &ReferencesSuivi::Entretien},
        {"APP", "Appel de la famille", 0, &ReferencesSuivi::AppelFamille},
    };
    for (const ActionDemo &a : actions) {
        const uint32_t numero = Ajouter<TableActionDeSuivi>([&](EnregistrementActionDeSuivi &e) {
            Texte(e.Code, a.Code);
            Texte(e.Libelle, a.Libelle);
            e.Envoi = a.Envoi;
        });
        // The code "COUR" is used twice, once with Envoi at 1 and once at 0. Only the first names
        // a member, so Courrier holds the row with Envoi at 1.
        if (a.Champ != nullptr)
            r.*a.Champ = numero;
    }
    r.Cpe = AgentDeCode("CPE");
    r.Surveillant = AgentDeCode("SUR");
    r.Principal = AgentDeCode("PRV");

    struct CategorieDemo {
        const char *Libelle;
        uint32_t Couleur;
        std::vector<const char *> Evenements;
    };
    const CategorieDemo categories[] = {
        {"Famille", 0x0080FF, {"D\xE9m\xE9nagement", "Changement de responsable"}},
        {"Sant\xE9", 0x0000FF, {"Hospitalisation", "Malaise en classe"}},
        {"Comportement", 0x00A000, {"F\xE9licitations", "Convocation de la famille"}},
        {"Sanction", 0x000080, {"Commission \xE9" "ducative"}},
    };
    for (const CategorieDemo &c : categories) {
        const uint32_t categorie = Ajouter<TableCategorieSuivi>([&](EnregistrementCategorieSuivi &e) {
            Texte(e.Libelle, c.Libelle);
            e.Couleur = c.Couleur;
        });
        // The category is added first because its number goes into each of its events.
        for (const char *libelle : c.Evenements)
            Ajouter<TableEvenement>([&](EnregistrementEvenement &e) {
                Texte(e.Libelle, libelle);
                e.Categorie = categorie;
            });
    }
    return r;
}

// Lateness of about one pupil in six over the days of classes until the
// base's date, every other one with a reason; the first pupil also on
// both edges of the first holidays.
uint32_t AjouterRetards(const std::vector<uint32_t> &eleves, TDateTime date)
{
    // May be empty when the base's date comes before the first open day; the loop below tests for
    // it, as the remainder by the number of days would otherwise divide by zero.
    const std::vector<TDateTime> jours = JoursDeClasse(date);
    // Record 1 is used when the base has reasons for lateness; with an empty table the number
    // stays 0 and the rows simply have no reason.
    const uint32_t motif = TableMotifRetard::Nombre() > 0 ? 1 : 0;
    for (size_t i = 0; i < eleves.size() && !jours.empty(); i += 6) {
        // Spreads the pupils over the days without a random draw, so the same base gives the same
        // rows. With 50 open days, pupils 0, 6 and 12 get the days at positions 3, 45 and 37, the
        // last from 87 modulo 50.
        const TDateTime jour = jours[(i * 7 + 3) % jours.size()];
        Ajouter<TableRetard>([&](EnregistrementRetard &r) {
            r.Eleve = eleves[i];
            r.Place = Place(jour, 8, 0);
            // Here i / 6 is the rank of the late pupil: pupils 0, 12 and 24 have a reason, pupils
            // 6 and 18 have none.
            r.MotifRetard = (i / 6) % 2 == 0 ? motif : 0;
        });
    }
    if (eleves.empty())
        return 0;
    // Both edges of the holidays are dated in the calendar year of the first date, so the first
    // entry of Vacances must begin and end within that year.
    const int annee = AnneeDeDate(ParametresCourants().PremiereDate);
    const VacancesDemo &premieres = Vacances[0];
    const TDateTime veille = EncoderDate(annee, premieres.MoisDebut, premieres.JourDebut) - 1;
    const TDateTime retour = EncoderDate(annee, premieres.MoisFin, premieres.JourFin) + 1;
    const uint32_t avantVacances = Ajouter<TableRetard>([&](EnregistrementRetard &r) {
        r.Eleve = eleves[0];
        // A weekend is moved back to the Friday before: Saturday is 5 and loses one day, Sunday is
        // 6 and loses two.
        r.Place = Place(veille - (JourSemaine(veille) > 4 ? JourSemaine(veille) - 4 : 0), 8, 30);
        r.MotifRetard = motif;
        r.LettreType = TableLettreType::Nombre() > 0 ? 1 : 0;
        Texte(r.TexteRetard, "15 min");
        r.Duree = 15;
    });
    Ajouter<TableRetard>([&](EnregistrementRetard &r) {
        r.Eleve = eleves[0];
        // The opposite move to that of the eve: Saturday gains two days and Sunday one, so the
        // lateness falls on the Monday.
        r.Place = Place(retour + (JourSemaine(retour) > 4 ? 7 - JourSemaine(retour) : 0), 8, 0);
        Texte(r.TexteRetard, "5 min");
        r.Duree = 5;
    });
    // The row of the eve is the one returned, since the caller ties a follow-up and the first
    // pupil's file to it. A result of 0 means there was no pupil.
    return avantVacances;
}

// The kind and the number together designate the record followed up: the number alone is
// ambiguous, as lateness and pupils' events are both numbered from 1. Callers must make sure that
// the record exists before they pass its number.
void AjouterSuivi(const ReferencesSuivi &r, uint8_t genre, uint32_t origine, TDateTime date, bool reponse)
{
    Ajouter<TableSuivis>([&](EnregistrementSuivis &s) {
        s.GenreOrigine = genre;
        s.Origine = origine;
        s.Action = r.Telephone;
        s.Agent = r.Cpe;
        s.Date = date;
        Texte(s.Interlocuteur, "La m\xE8re");
        Texte(s.Commentaire, "Retards r\xE9p\xE9t\xE9s : la famille est pr\xE9venue");
        // Without a response the fields of the answer are not touched. With one, it is dated two
        // days after the follow-up, and its action is the interview rather than the telephone
        // call.
        if (reponse) {
            s.LettreType = TableLettreType::Nombre() > 0 ? 1 : 0;
            s.ActionReponse = r.Entretien;
            s.AgentReponse = r.Principal;
            s.DateReponse = date + 2;
            Texte(s.InterlocuteurReponse, "Les parents");
        }
    });
}

} // namespace

// Needs the parameters of the year, the levels, the agents and the pupils to be in the base
// already. Actions and events come first, then the pupils' events and lateness, then the
// follow-ups, communications and file that refer to them by number.
void AjouterSuiviDemo(TDateTime date)
{
    AjouterOrientation();
    const ReferencesSuivi r = AjouterActionsEtEvenements();
    // Later rows name pupils by position in this list, so 0 is the first pupil even if the record
    // numbers have gaps.
    const std::vector<uint32_t> eleves = TableEleve::Numeros();

    // Pupils' events of the first pupils.
    struct EvenementDemo {
        size_t Eleve;
        uint32_t Evenement; // record number, in the order made above
        int Jours;          // after the first date
        const char *Commentaire;
    };
    // By the order of creation, 6 is "Convocation de la famille", 5 "Félicitations", 3
    // "Hospitalisation" and 1 "Déménagement", which is what the comments of the rows go with.
    const EvenementDemo evenements[] = {{0, 6, 20, "Bavardages en \xE9tude"},
                                        {0, 5, 32, ""},
                                        {1, 3, 12, "Fracture du poignet"},
                                        {2, 1, 25, "Nouvelle adresse \xE0 Firminy"}};
    const TDateTime premiere = std::floor(ParametresCourants().PremiereDate);
    // Rows for pupils the base doesn't have are skipped: with two pupils, the move to Firminy is
    // left out.
    for (const EvenementDemo &e : evenements)
        if (e.Eleve < eleves.size())
            Ajouter<TableEvenementEleve>([&](EnregistrementEvenementEleve &v) {
                v.Eleve = eleves[e.Eleve];
                v.Evenement = e.Evenement;
                v.Agent = r.Cpe;
                v.Date = premiere + e.Jours;
                Texte(v.Commentaire, e.Commentaire);
            });

    const uint32_t retard = AjouterRetards(eleves, date);
    if (retard != 0) {
        AjouterSuivi(r, OrigineRetard, retard, date - 1, true);
        // Record 1 can be named outright here because a result other than 0 proves that the table
        // of lateness has at least one row.
        AjouterSuivi(r, OrigineRetard, 1, premiere + 10, false);
    }
    // The first pupil's event is dated 20 days after the first date, so this follow-up comes the
    // day after it and the response on day 23.
    if (TableEvenementEleve::Nombre() > 0)
        AjouterSuivi(r, OrigineEvenementEleve, 1, premiere + 21, true);

    // Communications with the first families (the letter sent to a family
    // comes with the school-life files, tools/DemoBaseDossiers.cpp).
    struct CommunicationDemo {
        size_t Eleve;
        // Names the member of ReferencesSuivi to read, because the record number of the action is
        // known only once the row has been added.
        uint32_t ReferencesSuivi::*Action;
        int Jours;
        const char *Nom, *Commentaire;
    };
    const CommunicationDemo communications[] = {
        {0, &ReferencesSuivi::Telephone, 21, "Mme Dupont", "Appel au sujet des retards\r\nRendez-vous fix\xE9"},
        {0, &ReferencesSuivi::AppelFamille, 30, "M. Dupont", "Le p\xE8re confirme le rendez-vous"},
        {1, &ReferencesSuivi::Courrier, 15, "Famille Dupont", "Courrier de bienvenue"},
    };
    // Keeps the number of the first communication added, for the first pupil's file below. It
    // stays 0 when the base has no pupils.
    uint32_t premiereCommunication = 0;
    for (const CommunicationDemo &c : communications)
        if (c.Eleve < eleves.size()) {
            const uint32_t n = Ajouter<TableCommunication>([&](EnregistrementCommunication &m) {
                m.Eleve = eleves[c.Eleve];
                // The fraction puts the communication at 9:36, since 0.4 of a day is 9.6 hours.
                m.DateCommunication = premiere + c.Jours + 0.4;
                m.ActionDeSuivi = r.*c.Action;
                m.Agent = r.Cpe;
                Texte(m.Nom, c.Nom);
                Texte(m.Commentaire, c.Commentaire);
            });
            if (premiereCommunication == 0)
                premiereCommunication = n;
        }

    // What pupils' files name, and the file of the first pupil with its
    // lateness and its communication.
    std::vector<uint32_t> objets;
    const std::pair<GenreObjetDossier, const char *> objetsDemo[] = {{ObjetComportement, "Bagarre"},
                                                                     {ObjetComportement, "Insolence"},
                                                                     {ObjetSante, "Malaise"},
                                                                     {ObjetSocial, "Aide sociale"},
                                                                     {ObjetDivers, "Objet perdu"}};
    // The captures name genre and libelle again because structured bindings can't be captured by
    // default in C++17; the copies can.
    for (const auto &[genre, libelle] : objetsDemo)
        objets.push_back(Ajouter<TableObjetDossier>([&, genre = genre, libelle = libelle](EnregistrementObjetDossier &o) {
            o.Genre = genre;
            Texte(o.Libelle, libelle);
            o.Obligatoire = genre == ObjetComportement ? 1 : 0;
            o.Couleur = genre == ObjetSante ? 0x0000FF : 0x00A0A0;
        }));
    std::vector<uint32_t> lieux, acteurs;
    for (const char *nom : {"Cour de r\xE9" "cr\xE9" "ation", "Cantine", "Gymnase", "Salle d'\xE9tude"})
        lieux.push_back(Ajouter<TableLieuDossier>([&](EnregistrementNomDossier &l) { Texte(l.Nom, nom); }));
    for (const char *nom : {"Surveillant", "Professeur", "\xC9l\xE8ve"})
        acteurs.push_back(Ajouter<TableActeurDossier>([&](EnregistrementNomDossier &a) { Texte(a.Nom, nom); }));
    // Placed after the objects, places and actors, which are useful even in a base without pupils;
    // what follows reads eleves[0] and needs at least one.
    if (eleves.empty())
        return;
    // The file is added before its elements, which carry its number. Position 0 gives the fight,
    // the playground and the supervisor, and acteurs[1] the teacher as witness, to agree with the
    // text below.
    const uint32_t dossier = Ajouter<TableDossier>([&](EnregistrementDossier &d) {
        d.Eleve = eleves[0];
        d.ObjetDossier = objets[0];
        d.Agent = r.Cpe;
        d.Lieu = lieux[0];
        d.Acteur = acteurs[0];
        d.Temoin = acteurs[1];
        d.DateDossier = date - 2;
        Texte(d.Texte, "Altercation pendant la r\xE9" "cr\xE9" "ation de 10 h ; la famille est convoqu\xE9" "e.");
    });
    // As with follow-ups, the kind says in which table the number is to be read, so each pair must
    // stay together.
    const std::pair<GenreElementDossier, uint32_t> elements[] = {{ElementRetard, retard},
                                                                 {ElementCommunication, premiereCommunication}};
    for (const auto &[genre, element] : elements)
        if (element != 0)
            Ajouter<TableElementDossier>([&, genre = genre, element = element](EnregistrementElementDossier &e) {
                e.Dossier = dossier;
                e.GenreElement = genre;
                e.Element = element;
                e.Web = 1;
            });
}

// Sorts the foods by course, then goes through the days of the month after the date and gives each
// meal one food of each course, turning through the lists.
void AjouterMenusDemo(TDateTime date)
{
    struct AlimentDemo {
        const char *Nom;
        PlatRepas Plat;
    };
    const AlimentDemo aliments[] = {
        {"Carottes r\xE2p\xE9" "es", PlatEntree}, {"Salade verte", PlatEntree},  {"Potage de l\xE9gumes", PlatEntree},
        {"Taboul\xE9", PlatEntree},               {"Poulet r\xF4ti", PlatPrincipal}, {"Poisson pan\xE9", PlatPrincipal},
        {"Lasagnes", PlatPrincipal},              {"Omelette", PlatPrincipal},  {"Frites", PlatGarniture},
        {"Haricots verts", PlatGarniture},        {"Riz", PlatGarniture},       {"Pur\xE9" "e", PlatGarniture},
        {"Yaourt", PlatLaitage},                  {"Comt\xE9", PlatLaitage},    {"Pomme", PlatDessert},
        {"Compote", PlatDessert},                 {"Tarte aux poires", PlatDessert}, {"Cr\xE8me au chocolat", PlatDessert},
    };
    // The value of a course is its index here, so the size must be one more than the highest
    // value, now PlatLaitage. A course numbered above it would need this size changed too.
    std::vector<std::vector<uint32_t>> parPlat(PlatLaitage + 1);
    for (const AlimentDemo &a : aliments)
        parPlat[a.Plat].push_back(Ajouter<TableInternetAliment>([&](EnregistrementInternetAliment &e) {
            Texte(e.Nom, a.Nom);
            e.Plat = a.Plat;
        }));
    // The month after the base's date: the meals of Monday, Tuesday, Thursday
    // and Friday outside holidays, the last one not published yet.
    int annee = 0, mois = 0, jour = 0;
    DecoderDate(date, annee, mois, jour);
    const TDateTime debut = mois == 12 ? EncoderDate(annee + 1, 1, 1) : EncoderDate(annee, mois + 1, 1);
    // The end is the first day of the month after, and is itself excluded. A date in November
    // gives 1 December to 1 January, and one in December gives 1 January to 1 February: 12 - 10 is
    // month 2 of the next year.
    const TDateTime fin = mois >= 11 ? EncoderDate(annee + 1, mois - 10, 1) : EncoderDate(annee, mois + 2, 1);
    uint32_t rang = 0;
    for (TDateTime j = debut; j < fin; j += 1) {
        // Weekday 2 is Wednesday, and values above 4 are the weekend. Skipped days don't advance
        // rang, which counts meals and not days.
        if (JourSemaine(j) == 2 || JourSemaine(j) > 4 || EstJourFerie(j))
            continue;
        const uint32_t repas = Ajouter<TableInternetRepas>([&](EnregistrementInternetRepas &m) {
            m.Date = j;
            // Every fifth meal has the theme: ranks 4, 9, 14 and so on.
            Texte(m.Nom, rang % 5 == 4 ? "Repas \xE0 th\xE8me : la montagne" : "Menu du jour");
            // Meals of the last seven days of the month are not published. In a month of 31 days
            // the 24th still is, as 24 + 7 falls before the end, but the 25th is not.
            m.Publie = j + 7 < fin ? 1 : 0;
        });
        // Each course turns at its own pace: with four starters and two dairy foods, the meal of
        // rank 5 takes the second of each, and that of rank 6 the third starter but the first
        // dairy food. The test for an empty course prevents a remainder by zero.
        for (const std::vector<uint32_t> &plat : parPlat)
            if (!plat.empty())
                Relation<TableInternetRelationRepasAliment>(repas, plat[rang % plat.size()]);
        ++rang;
    }
}

// Builds one image for each category, keyed by the category's Identifiant and not by its record
// number. The drawing depends on the position of the category in the table, not on its name, so
// another order of the rows would exchange the images.
std::map<uint32_t, std::string> ImagesCategoriesDemo()
{
    // A house for the life of the school, a question mark for the
    // questionnaires, a star for any other category.
    const std::array<const char *, 8> motifs[] = {
        {"...##...", "..####..", ".######.", "########", ".#....#.", ".#.##.#.", ".#.##.#.", ".######."},
        {"..####..", ".##..##.", ".....##.", "....##..", "...##...", "...##...", "........", "...##..."},
        {"...##...", "...##...", "########", ".######.", "..####..", ".##..##.", "##....##", "#......#"},
    };
    // Read with the same index as motifs, so both arrays must keep the same number of rows.
    const CouleurDemo couleurs[][2] = {{{0xFF, 0xF4, 0xD6}, {0x2E, 0x7D, 0x32}},
                                       {{0xE3, 0xF2, 0xFD}, {0x15, 0x65, 0xC0}},
                                       {{0xFF, 0xEB, 0xEE}, {0xC6, 0x28, 0x28}}};
    std::map<uint32_t, std::string> images;
    size_t rang = 0;
    TableInternetCategorie::Parcourir([&] {
        // The index stops at the last drawing: categories at positions 0, 1, 2 and 3 get drawings
        // 0, 1, 2 and 2.
        const size_t i = std::min(rang++, std::size(motifs) - 1);
        images[TableInternetCategorie::Courant().Identifiant] = ImageJpegDemo(motifs[i], couleurs[i][0], couleurs[i][1]);
        // Returning false keeps the walk going, so that it reaches the last category.
        return false;
    });
    return images;
}
