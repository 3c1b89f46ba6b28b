/*
 * Reads, counts, changes and deletes punishments, mostly for the current pupil or the current
 * punishment, which callers set beforehand by moving the tables. The walks go through an index key
 * and the counts are filters put on those walks. Changes and deletions are commands that either
 * act on the local table or go to the main server as requests. Registration connects this code to
 * the parameters and the pupils' files through hooks, and that is how a new first date reaches the
 * shift of the punishments.
 */
#include "tables/KelPunition.h"

#include "base/KelParametre.h"
#include "foundation/Utilitaires.h"
#include "tables/KelElementDossier.h"
#include "tables/KelEleve.h"
#include "tables/KelNaturePunition.h"
#include "tables/KelPlace.h"

#include <cmath>

CrochetsPunitionsTables CrochetsPunitions;

namespace {

using Table = TablePunition;
using E = EnregistrementPunition;

// The punishments that the walk visits and `retenir` keeps.
int32_t CompterPunitions(const std::function<bool(const RappelParcours &)> &parcourir,
                         const std::function<bool(const E &)> &retenir)
{
    int32_t nombre = 0;
    // The callback answers False after each record because True would end the walk and leave the
    // count short.
    parcourir([&] {
        if (retenir(Table::Courant()))
            ++nombre;
        return false;
    });
    return nombre;
}

} // namespace

void DescripteurPunition::ApresConversion(EnregistrementPunition &punition)
{
    // For kind 0 CiblePersonnePunition names no table, so the number held by the record can refer
    // to nobody and is cleared.
    if (punition.GenreDemandeur == PersonnePunitionAucune)
        punition.Demandeur = 0;
    if (punition.GenreSurveillant == PersonnePunitionAucune)
        punition.Surveillant = 0;
}

void DescripteurPunition::Inscrire()
{
    CrochetsParametres.DecalerPunitions = DecalerPunitionsPremiereDate;
    CrochetsPunitions.SupprimerElementsDossierDeReference = SupprimerElementsDossierDeReference;
    // The file opened for a punishment is the one whose object is the punishment's.
    CrochetsDossiers.ObjetDossierDePunition = [](uint32_t punition) -> uint32_t {
        // The guard puts the caller's current punishment back, since AllerA moves it.
        Table::GardePosition garde;
        return Table::AllerA(punition) ? Table::Courant().ObjetDossier : 0;
    };
}

bool ModifierPunitionPlaceExclusion(int32_t place)
{
    EcrivainOctets arguments(4);
    // The cast keeps the bits of a negative place: -5 travels as FFFFFFFB.
    arguments.U32A(0, static_cast<uint32_t>(place));
    return Table::CommandeModification(CM_MODIFIER_PLACE_EXCLUSION_PUNITION, arguments.Octets(), [place](E &punition) {
        punition.PlaceExclusion = place;
        return true;
    });
}

bool SupprimerPunition()
{
    // Locally, its pupil-file elements go first.
    return Table::CommandeSuppressionEnCascade(CM_SUPPRIMER_PUNITION, [] {
        if (CrochetsPunitions.SupprimerElementsDossierDeReference)
            CrochetsPunitions.SupprimerElementsDossierDeReference(ElementPunition, Table::Numero());
    });
}

bool ParcourirPunitionsDeLEleve(const RappelParcours &rappel)
{
    const uint32_t eleve = TableEleve::Numero();
    // Only the first part of the key, the pupil, is fixed; the second, the date, gives the order.
    return Table::ParcourirCle(Table::IndexEleveDate, 1, [eleve](E &cle) { cle.Eleve = eleve; }, rappel);
}

bool ParcourirExclusionsCoursDeLEleve(const RappelParcours &rappel)
{
    const uint32_t eleve = TableEleve::Numero();
    const uint32_t nature = NaturePunitionDuGenre(PunitionExclusionCours);
    // Two parts are fixed here, pupil and kind, and the date orders what remains.
    return Table::ParcourirCle(Table::IndexEleveNatureDate, 2,
                               [eleve, nature](E &cle) {
                                   cle.Eleve = eleve;
                                   cle.NaturePunition = nature;
                               },
                               rappel);
}

int32_t NombrePunitionsDeLEleve()
{
    return CompterPunitions(ParcourirPunitionsDeLEleve, [](const E &) { return true; });
}

int32_t NombrePunitionsDeLEleveEntreDates(TDateTime du, TDateTime au)
{
    return CompterPunitions(ParcourirPunitionsDeLEleve,
                            [du, au](const E &p) { return du <= p.DateDemande && p.DateDemande <= au; });
}

int32_t NombreExclusionsCoursDeLEleveEntreDates(TDateTime du, TDateTime au)
{
    return CompterPunitions(ParcourirExclusionsCoursDeLEleve, [du, au](const E &p) {
        // Tested before the cast, which would turn a negative place into a huge positive one.
        if (p.PlaceExclusion < 0)
            return false;
        const TDateTime jour = DateDePlace(static_cast<uint32_t>(p.PlaceExclusion));
        return du <= jour && jour <= au;
    });
}

std::string PunitionLibelleNature()
{
    TableNaturePunition::GardePosition garde;
    if (Table::Numero() == 0 || !TableNaturePunition::AllerA(Table::Courant().NaturePunition))
        return {};
    return LireChaineCourte(TableNaturePunition::Courant().Libelle, sizeof TableNaturePunition::Courant().Libelle - 1);
}

uint8_t PunitionGenreNature()
{
    TableNaturePunition::GardePosition garde;
    // A punishment without a kind is handled as an exclusion from a lesson, so the shift below
    // moves its place too.
    if (Table::Numero() == 0 || !TableNaturePunition::AllerA(Table::Courant().NaturePunition))
        return PunitionExclusionCours;
    return TableNaturePunition::Courant().Genre;
}

std::string PunitionCommentaireSurUneLigne()
{
    if (Table::Numero() == 0)
        return {};
    return TexteSurUneLigne(LireChaineCourte(Table::Courant().Commentaire, sizeof Table::Courant().Commentaire - 1));
}

void DecalerPunitionsPremiereDate(TDateTime ancienneReference)
{
    // The new day 0 must already be in place when this runs; only the old one is passed.
    const TDateTime reference = DebutPremiereSemaine[BaseCourante];
    const int64_t parJour = ParametresCourants().Grille.PlacesParJour;
    if (Table::Nombre() == 0 || ancienneReference == reference)
        return;
    // Seven days later with 10 places a day gives 70, so place 100 becomes 30. One day earlier
    // gives -10 and 100 becomes 110.
    const int64_t decalage = static_cast<int64_t>(std::trunc((reference - ancienneReference) * parJour));
    GardeModificationLocale modification;
    // Each change may wait for the main server: the punishments are listed first.
    Table::ParcourirNumeros(Table::Numeros(), [&] {
        const E punition = Table::Courant();
        // Applies to every kind, detentions included, and comes before the test of the kind.
        if (punition.DateDemande < reference) {
            SupprimerPunition();
            return false;
        }
        if (PunitionGenreNature() != PunitionExclusionCours)
            return false;
        // Widened to 64 bits so that the subtraction cannot overflow before the range is tested.
        const int64_t place = static_cast<int64_t>(punition.PlaceExclusion) - decalage;
        if (place < 0 || place > DernierePlaceGardee())
            SupprimerPunition();
        else
            ModifierPunitionPlaceExclusion(static_cast<int32_t>(place));
        return false;
    });
}
