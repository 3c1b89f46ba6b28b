/*
 * Turns a pupil's number into display lines and six counts by walking the file tables and copying
 * what it needs into plain structs. ConstruireInfosDossierEleve makes the pupil current, collects
 * the files, adds one line for each through LigneDossier, then walks the elements of the files
 * that are to be detailed and lets RemplirElement fetch their texts. CompterDossiersEleve runs
 * last and relies on the pupil still being current. State passes between these steps through the
 * tables' current records, so positioning comes before reading and guards put the positions back.
 * The remaining functions look up colours and labels by kind.
 */
#include "pages/KelAffInfosEleveDossier.h"

#include "base/KelAbsence.h"
#include "base/KelLettreType.h"
#include "base/KelParametre.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/ToutesTables.h"
#include "foundation/Octets.h"
#include "foundation/TexteDate.h"
#include "foundation/Traduc.h"
#include "tables/KelActeurDossier.h"
#include "tables/KelActionDeSuivi.h"
#include "tables/KelAgent.h"
#include "tables/KelCommunication.h"
#include "tables/KelCourrierEnvoye.h"
#include "tables/KelDispense.h"
#include "tables/KelDossier.h"
#include "tables/KelElementDossier.h"
#include "tables/KelEleve.h"
#include "tables/KelLieuDossier.h"
#include "tables/KelNatureSanction.h"
#include "tables/KelObjetDossier.h"
#include "tables/KelPunition.h"
#include "tables/KelRetard.h"
#include "tables/KelSanction.h"

#include <algorithm>
#include <iterator>

namespace {

// Indexed by file kind, in the same order as ClesGenreDossier. With the bytes laid out as
// 0x00BBGGRR, the first entry has CC in its red byte, not in its blue one.
constexpr uint32_t CouleursDossier[NombreGenresDossier] = {0x003333CC, 0x00339933, 0x00CC6633, 0x003366CC};
constexpr uint32_t CouleursElement[NombreGenresElementDossier] = {0x00B3DEF5, 0x00FFDEDA, 0x0099FFCC,
                                                                  0x003399FF, 0x003333FF, 0x00FFFFCC};
constexpr const char *ClesGenreDossier[NombreGenresDossier] = {"KelObjetDossierComportement", "KelObjetDossierSante",
                                                               "KelObjetDossierSocial", "KelObjetDossierDivers"};
struct ClesNombre {
    const char *Singulier, *Pluriel;
};
// The row order is the element kind used by RemplirElement and by the counts: 0 absence, 1
// lateness, 2 exemption, 3 punishment, 4 sanction, 5 communication. A new kind needs a row here, a
// colour, a letter, a case and a count.
constexpr ClesNombre ClesNombres[NombreGenresElementDossier] = {
    {"EncAffInfosEleveDossierAbsence", "EncAffInfosEleveDossierAbsences"},
    {"EncAffInfosEleveDossierRetard", "EncAffInfosEleveDossierRetards"},
    {"EncAffInfosEleveDossierDispense", "EncAffInfosEleveDossierDispenses"},
    {"EncAffInfosEleveDossierPuntion", "EncAffInfosEleveDossierPuntions"},
    {"EncAffInfosEleveDossierSanction", "EncAffInfosEleveDossierSanctions"},
    {"EncAffInfosEleveDossierCourrier", "EncAffInfosEleveDossierCourriers"},
};
constexpr const char *LettresElement[NombreGenresElementDossier] = {"A", "R", "D", "P", "S", "C"};
// A social file shows its agent only.
constexpr uint8_t GenreDossierSocial = 2;
constexpr char SeparateurPersonnes[] = " - ";

std::string Couper(std::string texte)
{
    // A text of exactly 80 is kept whole and one of 81 loses its last character; no ellipsis marks
    // the cut.
    if (texte.size() > LongueurTexteInfosDossier)
        texte.resize(LongueurTexteInfosDossier);
    return texte;
}

// The text field of a record of a table, when the record exists.
template <class T, size_t N> std::string TexteDe(uint32_t numero, char (T::Enregistrement::*champ)[N])
{
    // Number 0 stands for no reference, and a table can be absent from the base. Both give an
    // empty text before any position is touched.
    if (numero == 0 || !T::Existe())
        return std::string();
    // Taken before AllerA moves the table, so a caller working on the same table finds its record
    // again on either return.
    typename T::GardePosition garde;
    if (!T::AllerA(numero))
        return std::string();
    // N is deduced from the field's own array type, so the length passed follows the record's
    // layout without a constant to maintain.
    return LireChaineCourte(T::Courant().*champ, N - 1);
}

// "dd/mm/yy".
std::string DateAnneeCourte(TDateTime date)
{
    const std::string texte = DateCourte(date); // "dd/mm/yyyy"
    // "05/09/2023" gives "05/09/" plus "23", so "05/09/23". A text of another length has no known
    // place for the century and is returned unchanged.
    return texte.size() == 10 ? texte.substr(0, 6) + texte.substr(8) : texte;
}

std::string NomAgent(uint32_t agent) { return TexteDe<TableAgent>(agent, &EnregistrementAgent::Nom); }

void AjouterPersonne(std::string &personnes, const char *cle, const std::string &nom)
{
    // A missing name adds neither its label nor a separator, so the list has no empty entries.
    if (nom.empty())
        return;
    if (!personnes.empty())
        personnes += SeparateurPersonnes;
    // The cut is applied after each addition. Once the text has reached 80 characters, later
    // people no longer appear at all.
    personnes = Couper(personnes + Traduire(cle) + " : " + nom);
}

// Works from a copy of the record, so TableDossier need not be positioned on the file. Element
// stays 0, which is what makes EstDossier true for this line.
LigneInfosDossier LigneDossier(const EnregistrementDossier &d, uint32_t numero)
{
    LigneInfosDossier l;
    l.Dossier = numero;
    l.GenreDossier = d.Genre;
    l.CouleurDossier = CouleurGenreDossier(d.Genre);
    l.Publie = d.Web != 0;
    // The separator is written even when the object's record is gone; the title is then " - "
    // followed by the date.
    l.Titre = Couper(TexteDe<TableObjetDossier>(d.ObjetDossier, &EnregistrementObjetDossier::Libelle) + " - " +
                     DateAnneeCourte(d.DateDossier));
    // The agent comes first and without a label; the people and the place added next carry one.
    l.Personnes = Couper(NomAgent(d.Agent));
    if (d.Genre != GenreDossierSocial) {
        AjouterPersonne(l.Personnes, "EcnAffInfosEleveDossierLieu",
                        TexteDe<TableLieuDossier>(d.Lieu, &EnregistrementNomDossier::Nom));
        AjouterPersonne(l.Personnes, "EcnAffInfosEleveDossierActeur",
                        TexteDe<TableActeurDossier>(d.Acteur, &EnregistrementNomDossier::Nom));
        AjouterPersonne(l.Personnes, "EcnAffInfosEleveDossierTemoin",
                        TexteDe<TableActeurDossier>(d.Temoin, &EnregistrementNomDossier::Nom));
    }
    l.TexteDossier = Couper(LireChaineCourte(d.Texte, sizeof d.Texte - 1));
    return l;
}

// The texts of an element from its record, the record's table positioned
// on it for the time of the work. False when the record is gone.
bool RemplirElement(uint8_t genre, uint32_t numero, LigneInfosDossier &l)
{
    // In the cases below the guard is built before the record is sought, so a failed search also
    // restores the table's position.
    switch (genre) {
    case 0: {
        TableAbsence::GardePosition garde;
        if (!TableAbsence::Existe() || !TableAbsence::AllerA(numero))
            return false;
        l.Libelle = "Absence";
        // These two functions take no argument and read the current absence, so they have to run
        // while the guard's scope is still open.
        l.TexteDate = "Du " + TexteDebutAbsence() + " au " + TexteFinAbsence();
        return true;
    }
    case 1: {
        TableRetard::GardePosition garde;
        if (!TableRetard::Existe() || !TableRetard::AllerA(numero))
            return false;
        l.Libelle = "Retard";
        l.TexteDate = DateRetardEnTexte();
        return true;
    }
    case 2: {
        TableDispense::GardePosition garde;
        if (!TableDispense::Existe() || !TableDispense::AllerA(numero))
            return false;
        const EnregistrementDispense d = TableDispense::Courant();
        l.Libelle = "Dispense";
        l.TexteDate = "du " + DateCourte(d.DateDebut) + " au " + DateCourte(d.DateFin);
        return true;
    }
    case 3: {
        TablePunition::GardePosition garde;
        if (!TablePunition::Existe() || !TablePunition::AllerA(numero))
            return false;
        const EnregistrementPunition p = TablePunition::Courant();
        l.Libelle = PunitionLibelleNature();
        l.TexteDate = "le " + DateCourte(p.DateDemande);
        // Demandeur is a number in one of two tables, and GenreDemandeur tells which: the
        // teachers' or the agents'. Looking it up in the wrong one could show another person's
        // name. With no requester, Personne stays empty.
        if (p.GenreDemandeur == PersonnePunitionProfesseur)
            l.Personne = NomProfesseurNumero(p.Demandeur, false, FormatNom);
        else if (p.GenreDemandeur != PersonnePunitionAucune)
            l.Personne = NomAgent(p.Demandeur);
        l.Commentaire = PunitionCommentaireSurUneLigne();
        return true;
    }
    case 4: {
        TableSanction::GardePosition garde;
        if (!TableSanction::Existe() || !TableSanction::AllerA(numero))
            return false;
        const EnregistrementSanction s = TableSanction::Courant();
        l.Libelle = TexteDe<TableNatureSanction>(s.NatureSanction, &EnregistrementNatureSanction::Libelle);
        l.TexteDate = "le " + DateCourte(s.DateSanction);
        l.Personne = NomAgent(s.Agent);
        l.Commentaire = SanctionCommentaireSurUneLigne();
        return true;
    }
    case 5: {
        TableCommunication::GardePosition garde;
        if (!TableCommunication::Existe() || !TableCommunication::AllerA(numero))
            return false;
        const EnregistrementCommunication c = TableCommunication::Courant();
        // Stays 0 when the sent letter cannot be found, and TexteDe then gives an empty label.
        uint32_t lettre = 0;
        if (c.CourrierEnvoye != 0 && TableCourrierEnvoye::Existe()) {
            TableCourrierEnvoye::GardePosition courriers;
            if (TableCourrierEnvoye::AllerA(c.CourrierEnvoye))
                lettre = TableCourrierEnvoye::Courant().LettreType;
        }
        // The reference to a sent letter decides, not whether the letter was found: a
        // communication whose letter is gone does not fall back on the label of its follow-up
        // action.
        l.Libelle = c.CourrierEnvoye != 0
                        ? TexteDe<TableLettreType>(lettre, &EnregistrementLettreType::Titre)
                        : TexteDe<TableActionDeSuivi>(c.ActionDeSuivi, &EnregistrementActionDeSuivi::Libelle);
        l.TexteDate = DateCourte(c.DateCommunication);
        l.Personne = NomAgent(c.Agent);
        l.TexteElement = LireChaineCourte(c.Nom, sizeof c.Nom - 1);
        l.Commentaire = CommunicationCommentaireSurUneLigne();
        if (c.ActionDeSuivi != 0 && TableActionDeSuivi::Existe()) {
            TableActionDeSuivi::GardePosition actions;
            // True only when the action exists and its Envoi is 0. A communication without an
            // action, or whose action is gone, keeps false.
            l.Reception = TableActionDeSuivi::AllerA(c.ActionDeSuivi) && TableActionDeSuivi::Courant().Envoi == 0;
        }
        return true;
    }
    default:
        return false;
    }
}

// The counting functions receive no pupil number: they work on the current pupil, which the caller
// must have positioned.
void CompterDossiersEleve(InfosDossierEleve &infos)
{
    // These bounds apply to absences and lateness only; the four other counts are taken without
    // dates.
    const TDateTime debut = ParametresCourants().PremiereDate, fin = debut + JoursPorteeAnnee;
    infos.Nombres[0] = TableAbsence::Existe() ? CompterAbsencesEleveEntreDates(debut, fin) : 0;
    infos.Nombres[1] = TableRetard::Existe() ? CompterRetardsEleve(debut, fin) : 0;
    infos.Nombres[2] = TableDispense::Existe() ? NombreDispensesDeLEleve() : 0;
    // The count comes back signed. Without the floor at 0, a result of -1 would become 4294967295
    // once converted.
    infos.Nombres[3] = TablePunition::Existe() ? static_cast<uint32_t>(std::max(0, NombrePunitionsDeLEleve())) : 0;
    infos.Nombres[4] = TableSanction::Existe() ? static_cast<uint32_t>(std::max(0, NombreSanctionsDeLEleve())) : 0;
    uint32_t communications = 0;
    if (TableCommunication::Existe())
        ParcourirCommunicationsDeLEleve(
            [&] {
                // Communications tied to a sent letter are left out because the letters are added
                // separately below. With 3 communications, one of them tied to a letter, and 2
                // letters sent, the total is 2 + 2 = 4, not 5.
                if (TableCommunication::Courant().CourrierEnvoye == 0)
                    ++communications;
                return false;
            },
            false);
    infos.Nombres[5] = communications + (TableCourrierEnvoye::Existe() ? NombreCourriersEnvoyesDeLEleve() : 0);
}

} // namespace

// Looks at element lines as well as file lines, so one published element is enough even if its
// file is not published.
bool InfosDossierEleve::AuMoinsUnDossierPublie() const
{
    for (const LigneInfosDossier &l : Lignes)
        if (l.Publie)
            return true;
    return false;
}

InfosDossierEleve ConstruireInfosDossierEleve(uint32_t eleve, bool tousLesElements)
{
    InfosDossierEleve infos;
    // Must come before the first move, since the work below leaves several tables on other
    // records.
    GardePositionToutesTables positions;
    // An unknown pupil gives no lines and all counts at 0, because the counting is skipped too.
    if (eleve == 0 || !TableEleve::AllerA(eleve))
        return infos;
    if (TableDossier::Existe()) {
        // The files are copied out first, so that the walk is over before the loop repositions
        // TableDossier with AllerA.
        std::vector<std::pair<uint32_t, EnregistrementDossier>> dossiers;
        ParcourirDossiersDeLEleve([&] {
            dossiers.emplace_back(TableDossier::Numero(), TableDossier::Courant());
            return false;
        });
        for (const auto &[numero, dossier] : dossiers) {
            // Added before the test on Octet1, so a file whose elements are not asked for still
            // has its own line.
            infos.Lignes.push_back(LigneDossier(dossier, numero));
            // The byte that asks for the file's elements to be shown.
            if ((dossier.Octet1 == 0 && !tousLesElements) || !TableElementDossier::Existe() || !TableDossier::AllerA(numero))
                continue;
            std::vector<EnregistrementElementDossier> elements;
            std::vector<uint32_t> numeros;
            // The walk takes its file from the current record of TableDossier, set by the AllerA
            // in the test above. The two vectors are filled together and share their indexes.
            ParcourirElementsDuDossier([&] {
                elements.push_back(TableElementDossier::Courant());
                numeros.push_back(TableElementDossier::Numero());
                return false;
            });
            for (size_t i = 0; i < elements.size(); ++i) {
                // Only the masked bits hold the kind. A result of 6 or more would run past the
                // colour and letter tables, so the element is skipped.
                const uint8_t genre = elements[i].GenreElement & MasqueGenreElement;
                if (genre >= NombreGenresElementDossier)
                    continue;
                LigneInfosDossier l;
                l.Dossier = numero;
                l.Element = numeros[i];
                l.GenreElement = genre;
                l.GenreDossier = dossier.Genre;
                l.CouleurDossier = CouleurGenreDossier(dossier.Genre);
                l.CouleurElement = CouleurGenreElementDossier(genre);
                l.Lettre = LettresElement[genre];
                l.Publie = elements[i].Web != 0;
                // The result is not used: an element whose record is gone keeps its line, with its
                // letter, colours and published flag but empty texts.
                RemplirElement(genre, elements[i].Element, l);
                for (std::string *texte : {&l.Libelle, &l.Commentaire, &l.Personne, &l.TexteElement, &l.TexteDate})
                    *texte = Couper(std::move(*texte));
                infos.Lignes.push_back(std::move(l));
            }
        }
    }
    // Done outside the test on TableDossier, so a base without files still gets its counts.
    CompterDossiersEleve(infos);
    return infos;
}

uint32_t CouleurGenreDossier(uint32_t genre) { return genre < NombreGenresDossier ? CouleursDossier[genre] : 0; }

uint32_t CouleurGenreElementDossier(uint32_t genre)
{
    return genre < NombreGenresElementDossier ? CouleursElement[genre] : 0;
}

std::string LibelleGenreDossier(uint32_t genre)
{
    return genre < NombreGenresDossier ? Traduire(ClesGenreDossier[genre]) : std::string();
}

std::string TexteNombreDossier(uint32_t genre, uint32_t nombre)
{
    if (genre >= NombreGenresElementDossier)
        return std::string();
    // Zero takes the singular as in French: 0 and 1 use the first key, 2 and above the second.
    // When the translation is empty, no bare number is returned.
    const std::string mot = Traduire(nombre < 2 ? ClesNombres[genre].Singulier : ClesNombres[genre].Pluriel);
    return mot.empty() ? std::string() : std::to_string(nombre) + " " + mot;
}
