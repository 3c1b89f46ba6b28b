// The school-life files of the demo school that the parents' page shows:
// Hugo Dupont's behaviour file, published, holding his detention, his
// absence over a weekend and the letter sent to his family about the
// detention (a communication with its letter), with one more element the
// school keeps unpublished (an earlier communication); and Théo Nguyen's
// health file, published, with its text only.
#include "tools/DemoBase.h"

#include "base/KelAbsence.h"
#include "base/KelLettreType.h"
#include "tables/KelActionDeSuivi.h"
#include "tables/KelAgent.h"
#include "tables/KelCommunication.h"
#include "tables/KelCourrierEnvoye.h"
#include "tables/KelDossier.h"
#include "tables/KelElementDossier.h"
#include "tables/KelEleve.h"
#include "tables/KelObjetDossier.h"
#include "tables/KelPunition.h"

#include <string_view>
#include <vector>

using demo::Ajouter;
using demo::Texte;

namespace {

constexpr uint32_t Hugo = 2, Theo = 3;

template <class T, class Garder> uint32_t Premier(Garder garder)
{
    const std::vector<uint32_t> numeros = demo::Numeros<T>(garder);
    return numeros.empty() ? 0 : numeros.front();
}

uint32_t ObjetDeLibelle(std::string_view libelle)
{
    return Premier<TableObjetDossier>([libelle](const EnregistrementObjetDossier &o) {
        return LireChaineCourte(o.Libelle, sizeof o.Libelle - 1) == libelle;
    });
}

void AjouterElement(uint32_t dossier, GenreElementDossier genre, uint32_t element, bool publie)
{
    if (dossier == 0 || element == 0)
        return;
    Ajouter<TableElementDossier>([&](EnregistrementElementDossier &e) {
        e.Dossier = dossier;
        e.GenreElement = genre;
        e.Element = element;
        e.Web = publie ? 1 : 0;
    });
}

} // namespace

void AjouterDossiersDemo()
{
    if (TableEleve::Nombre() < Theo)
        return;
    const uint32_t cpe = Premier<TableAgent>([](const EnregistrementAgent &a) {
        return LireChaineCourte(a.Code, sizeof a.Code - 1) == "CPE";
    });
    const uint32_t courrier = Premier<TableActionDeSuivi>([](const EnregistrementActionDeSuivi &a) {
        return a.Envoi != 0 && LireChaineCourte(a.Libelle, sizeof a.Libelle - 1) == "Courrier";
    });
    const uint32_t retenue = Premier<TableLettreType>([](const EnregistrementLettreType &l) {
        return LireChaineCourte(l.Titre, sizeof l.Titre - 1) == "Retenue";
    });

    const uint32_t punition = Premier<TablePunition>([](const EnregistrementPunition &p) { return p.Eleve == Hugo; });
    const uint32_t absence = Premier<TableAbsence>([](const EnregistrementAbsence &a) { return a.Eleve == Hugo; });
    // The welcome letter's communication, which the school keeps for itself.
    const uint32_t bienvenue = Premier<TableCommunication>([](const EnregistrementCommunication &c) {
        return c.Eleve == Hugo && c.CourrierEnvoye == 0;
    });
    if (punition == 0 || !TablePunition::AllerA(punition))
        return;
    const TDateTime date = TablePunition::Courant().DateDemande;
    // The letter about the detention, sent the next day, and its communication.
    const uint32_t lettre = Ajouter<TableCourrierEnvoye>([&](EnregistrementCourrierEnvoye &c) {
        c.GenreDestinataire = DestinataireCourrierEleve;
        c.Destinataire = Hugo;
        c.Date = date + 1;
        c.LettreType = retenue;
    });
    const uint32_t communication = Ajouter<TableCommunication>([&](EnregistrementCommunication &m) {
        m.Eleve = Hugo;
        m.DateCommunication = date + 1;
        m.ActionDeSuivi = courrier;
        m.Agent = cpe;
        m.CourrierEnvoye = lettre;
        Texte(m.Nom, "M. et Mme Dupont");
        Texte(m.Commentaire, "Courrier de retenue\r\nRemis en main propre");
    });
    const uint32_t dossier = Ajouter<TableDossier>([&](EnregistrementDossier &d) {
        d.Genre = ObjetComportement;
        d.Eleve = Hugo;
        d.ObjetDossier = ObjetDeLibelle("Insolence");
        d.Agent = cpe;
        d.DateDossier = date;
        Texte(d.Texte, "Travail non fait et insolence : retenue, la famille est pr\xE9venue par courrier.");
        d.Octet1 = 1;
        d.Web = 1;
    });
    AjouterElement(dossier, ElementPunition, punition, true);
    AjouterElement(dossier, ElementAbsence, absence, true);
    AjouterElement(dossier, ElementCommunication, communication, true);
    AjouterElement(dossier, ElementCommunication, bienvenue, false);

    Ajouter<TableDossier>([&](EnregistrementDossier &d) {
        d.Genre = ObjetSante;
        d.Eleve = Theo;
        d.ObjetDossier = ObjetDeLibelle("Malaise");
        d.Agent = cpe;
        d.DateDossier = date - 7;
        Texte(d.Texte, "Malaise en EPS ; l'infirmi\xE8re a pr\xE9venu la famille.");
        d.Octet1 = 1;
        d.Web = 1;
    });
}
