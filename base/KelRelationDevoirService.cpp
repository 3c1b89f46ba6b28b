/*
 * Creates, edits, deletes and looks up the links between assessments and services, and works out a
 * link's periods again for a class. Callers pass record numbers; a setter's command takes both the
 * argument bytes, which hold an identifier instead, and a lambda that changes the record. Setters
 * and deletion act on the table's current link, so a caller must be positioned on it first, as
 * RecalculerPeriodesLienDevoir does before each change.
 */
#include "base/KelRelationDevoirService.h"

#include "base/KelClasse.h"
#include "base/KelDevoir.h"
#include "base/KelPeriode.h"
#include "base/KelService.h"
#include "foundation/Octets.h"

namespace {

using Table = TableRelationDevoirService;
using E = EnregistrementRelationDevoirService;

constexpr uint32_t DernierePeriodeDesCycles = 6;

// Going to the record moves the table's position; the guard puts it back on return, so a check
// never disturbs the caller's current record.
template <class T> bool Existe(uint32_t numero)
{
    typename T::GardePosition garde;
    return numero != 0 && T::AllerA(numero);
}

// Four little-endian bytes. Record number 0 is sent as 0 without looking up an identifier.
std::string IdentifiantEnArgument(uint32_t ligne, uint32_t numero)
{
    std::string argument(4, '\0');
    EcrireU32LE(argument.data(), numero != 0 ? IdentifiantDeReference(ligne, numero) : 0);
    return argument;
}

} // namespace

bool CreerRelationDevoirService(uint32_t devoir, uint32_t service, uint32_t periodePrincipale,
                                uint32_t periodeSecondaire)
{
    if (!Existe<TableDevoir>(devoir) || !Existe<TableService>(service) || !Existe<TablePeriode>(periodePrincipale))
        return false;
    E lien;
    Table::Vider(lien);
    lien.Devoir = devoir;
    lien.Service = service;
    lien.PeriodePrincipale = periodePrincipale;
    lien.PeriodeSecondaire = Existe<TablePeriode>(periodeSecondaire) ? periodeSecondaire : 0;
    return Table::CommandeCreation(CM_CREER_RELATION_DEVOIR_SERVICE, lien);
}

bool ModifierRelationDevoirService(const EnregistrementRelationDevoirService &lien)
{
    return Table::CommandeModificationComplete(CM_MODIFIER_RELATION_DEVOIR_SERVICE, lien);
}

bool ModifierPeriodePrincipaleRelationDevoirService(uint32_t periode)
{
    if (!Existe<TablePeriode>(periode))
        return false;
    return Table::CommandeModification(CM_MODIFIER_PERIODE_PRINCIPALE_RELATION_DEVOIR_SERVICE,
                                       IdentifiantEnArgument(FichierPeriode, periode), [periode](E &l) {
                                           l.PeriodePrincipale = periode;
                                           return true;
                                       });
}

bool ModifierPeriodeSecondaireRelationDevoirService(uint32_t periode)
{
    // 0 is accepted here, unlike for the main period: it removes the secondary period.
    if (periode != 0 && !Existe<TablePeriode>(periode))
        return false;
    return Table::CommandeModification(CM_MODIFIER_PERIODE_SECONDAIRE_RELATION_DEVOIR_SERVICE,
                                       IdentifiantEnArgument(FichierPeriode, periode), [periode](E &l) {
                                           l.PeriodeSecondaire = periode;
                                           return true;
                                       });
}

bool ModifierServiceRelationDevoirService(uint32_t service)
{
    if (!Existe<TableService>(service))
        return false;
    return Table::CommandeModification(CM_MODIFIER_NUMERO_SERVICE_RELATION_DEVOIR_SERVICE,
                                       IdentifiantEnArgument(FichierService, service), [service](E &l) {
                                           l.Service = service;
                                           return true;
                                       });
}

bool DetruireRelationDevoirService() { return Table::CommandeSuppression(CM_DETRUIRE_RELATION_DEVOIR_SERVICE); }

uint32_t PeriodePrincipaleRelationDevoirService(uint32_t devoir, uint32_t service)
{
    Table::GardePosition garde;
    const bool trouve = Table::ChercherPar(Table::IndexDevoirService, [&](E &l) {
        l.Devoir = devoir;
        l.Service = service;
    });
    // The period is read before the guard goes out of scope and moves the table back.
    return trouve ? Table::Courant().PeriodePrincipale : 0;
}

// Falls back on the link's own period whenever no better one is found, so a non-zero period never
// becomes 0 through a failed search.
uint32_t PeriodeDuDevoirPourClasse(uint32_t periodeLien, uint32_t classe, TDateTime date)
{
    if (periodeLien > DernierePeriodeDesCycles)
        return periodeLien;
    const uint8_t systeme = SystemePeriodesClasse(classe);
    if (systeme < PeriodeTrimestre || systeme > PeriodeAnnee)
        return periodeLien;
    // Works on a copy, since the call receives the period to start from and leaves its result in
    // the same variable.
    uint32_t periode = periodeLien;
    return PeriodeCorrespondante(periode, systeme, date) ? periode : periodeLien;
}

bool RecalculerPeriodesLienDevoir(uint32_t classe)
{
    if (!Table::Existe() || Table::Numero() == 0)
        return false;
    // The number and a copy of the link are kept because the steps below may move the table or
    // change the record.
    const uint32_t lien = Table::Numero();
    const E l = Table::Courant();
    TDateTime date = 0;
    {
        TableDevoir::GardePosition garde;
        if (!TableDevoir::AllerA(l.Devoir))
            return false;
        date = TableDevoir::Courant().Date;
    }
    const uint32_t principale = PeriodeDuDevoirPourClasse(l.PeriodePrincipale, classe, date);
    uint32_t secondaire = l.PeriodeSecondaire != 0 ? PeriodeDuDevoirPourClasse(l.PeriodeSecondaire, classe, date) : 0;
    // Two periods can fall together in the new system: if both come out as 2, the link keeps 2 as
    // main and 0 as secondary.
    if (secondaire == principale)
        secondaire = 0;
    bool fait = true;
    if (principale != l.PeriodePrincipale)
        fait = Table::AllerA(lien) && ModifierPeriodePrincipaleRelationDevoirService(principale);
    // The setter stands before "&& fait", so the secondary period is still tried when the main one
    // failed, and the result still reports that failure.
    if (secondaire != l.PeriodeSecondaire)
        fait = Table::AllerA(lien) && ModifierPeriodeSecondaireRelationDevoirService(secondaire) && fait;
    // The link is made current again whatever the changes gave.
    Table::AllerA(lien);
    return fait;
}
