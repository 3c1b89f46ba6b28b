/*
 * Fills, creates and reads report-card layouts held in TableBulletin. Creation clears a record,
 * lays the defaults over it, writes the name and hands it to the table's creation command. The
 * readers work from the current layout, class and period; where they must move a table to answer,
 * a position guard puts it back. The orientation questions combine a flag of the layout with the
 * kind and index of a period.
 */
#include "base/KelBulletin.h"

#include "base/KelClasse.h"
#include "base/KelPeriode.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationGroupeEleve.h"
#include "base/KelRelationPeriodeClasse.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"

// The literals are split after the hex escapes because a following c or f would be read as another
// hex digit.
const std::array<const char *, NombreEtapesOrientation> LibellesEtapesOrientation = {
    "",
    "Demande de la famille",
    "Demande de la famille",
    "Avis du conseil de classe",
    "D\xE9" "cision",
    "D\xE9" "cision d\xE9" "finitive",
    "Orientation effective",
};

void DescripteurBulletin::CreerParDefaut() { CreerParDefautBulletin(); }

bool OptionActiveBulletin(const EnregistrementBulletin &bulletin, OptionBulletin option)
{
    // The range test comes first, so a place of 37 or more gives false without reading past the
    // array.
    return option < NombreOptionsBulletin && bulletin.Options[option] != 0;
}

bool PaireActiveBulletin(const EnregistrementBulletin &bulletin, OptionBulletin premiere)
{
    // Pair 16 is on when only byte 17 is set. A first place of 36 asks for place 37, which the
    // range test reports as off.
    return OptionActiveBulletin(bulletin, premiere) ||
           OptionActiveBulletin(bulletin, static_cast<OptionBulletin>(premiere + 1));
}

namespace {

// N is deduced from the field, and one byte is kept for the length: a field of 128 bytes takes a
// title of at most 127.
template <size_t N> void Titre(char (&champ)[N], const char *cle)
{
    EcrireChaineCourte(champ, N - 1, Traduire(cle));
}

} // namespace

void InitialiserBulletin(EnregistrementBulletin &b)
{
    b.NombreColonnes = 3;
    const char *colonnes[NombreColonnesBulletin] = {"KelBulletinComportement", "KelBulletinProgression",
                                                    "KelBulletinConseils"};
    for (uint32_t i = 0; i < NombreColonnesBulletin; ++i) {
        Titre(b.Colonnes[i].Titre, colonnes[i]);
        b.Colonnes[i].Affiche = 1;
    }
    b.ReglageA = 3;
    b.ReglageB = 3;
    struct Rubrique {
        const char *Cle;
        uint8_t Affiche;
    };
    const Rubrique rubriques[NombreRubriquesBulletin] = {
        {"KelBulletinAssiduite", 1},           {"KelBulletinAutonomie", 1},    {"KelBulletinAppreciationGlobale", 1},
        {"KelBulletinCommentaire1", 0},        {"KelBulletinCommentaire2", 0}, {nullptr, 0},
        {"KelBulletinAppreciationDuCPE", 1},
    };
    for (uint32_t i = 0; i < NombreRubriquesBulletin; ++i) {
        // Section 5 has no title key, so its title stays as the cleared record left it.
        if (rubriques[i].Cle != nullptr)
            Titre(b.Rubriques[i].Titre, rubriques[i].Cle);
        b.Rubriques[i].Affiche = rubriques[i].Affiche;
        b.Rubriques[i].Valeur = 0;
    }
    // Only the places that are on get written, here and for the options below; the others rely on
    // the record having been cleared.
    for (uint32_t etape : {1u, 2u, 3u, 4u})
        b.EtapesOrientation[etape] = 1;
    for (uint32_t option : {0u, 1u, 5u, 7u, 9u, 10u, 11u, 12u, 16u, 22u, 23u, 25u, 29u, 31u})
        b.Options[option] = 1;
    b.NoteReference = 0;
    Titre(b.TitreResponsable, "KelBulletinResponsable");
    Titre(b.TitreEntete, "KelBulletinEntete");
    Titre(b.AttestationSecurite.Titre, "KelBulletinAttestationSecuriteASSR1");
    Titre(b.B2I.Titre, "KelBulletinB2I");
}

bool CreerBulletin(std::string_view nom)
{
    EnregistrementBulletin bulletin;
    // The local record starts uninitialised, so it must be cleared before the defaults are laid on
    // it.
    TableBulletin::Vider(bulletin);
    InitialiserBulletin(bulletin);
    EcrireChaineCourte(bulletin.Nom, sizeof bulletin.Nom - 1, nom);
    return TableBulletin::CommandeCreation(CM_CREER_BULLETIN, bulletin);
}

void CreerParDefautBulletin()
{
    ExecuterCommande(CM_CREER_BULLETINS_PAR_DEFAUT, 0, {}, false, nullptr, 0, [] {
        CreerBulletin(Traduire("KelBulletinStandard"));
        return true;
    });
}

bool EtapeOrientationDansPeriode(uint32_t periode, uint32_t etape)
{
    if (!TablePeriode::Existe())
        return false;
    uint8_t genre = 0, index = 0;
    {
        // The guard lives in this inner block, so the period position is restored once kind and
        // index are copied out.
        TablePeriode::GardePosition garde;
        if (!TablePeriode::AllerA(periode))
            return false;
        genre = TablePeriode::Courant().Genre;
        index = TablePeriode::Courant().Index;
    }
    // Index counts from 0 within its kind: trimester 2 has index 1 and semester 1 has index 0.
    switch (etape) {
    case 1:
    case 3:
        return (genre == PeriodeTrimestre && index == 1) || (genre == PeriodeSemestre && index == 0);
    case 2:
    case 4:
        return (genre == PeriodeTrimestre && index == 2) || (genre == PeriodeSemestre && index == 1) ||
               genre == PeriodeAnnee;
    default:
        return false;
    }
}

bool EtapeOrientationVisibleBulletin(uint32_t etape)
{
    if (!TableBulletin::Existe() || etape >= NombreEtapesOrientation)
        return false;
    return TableBulletin::Courant().EtapesOrientation[etape] != 0 &&
           EtapeOrientationDansPeriode(PeriodeCourante, etape);
}

ValeurNote NoteReferenceBulletinClasse(uint32_t classe)
{
    if (!TableBulletin::Existe() || !TableClasse::Existe())
        return 0;
    // Both guards are taken before their table moves, so the early returns restore the positions
    // too.
    TableClasse::GardePosition gardeClasse;
    if (classe == 0 || !TableClasse::AllerA(classe))
        return 0;
    TableBulletin::GardePosition gardeBulletin;
    // The lookup is given only the period, so the class must already be current.
    uint32_t bulletin = BulletinRelationPeriodeClasse(PeriodeCourante);
    if (bulletin == 0) {
        const std::vector<uint32_t> parNom = TableBulletin::Numeros(TableBulletin::IndexNom);
        if (parNom.empty())
            return 0;
        bulletin = parNom.front();
    }
    if (!TableBulletin::AllerA(bulletin))
        return 0;
    // The mark is stored in tenths: 125 becomes 12.5.
    const uint32_t dixiemes = TableBulletin::Courant().NoteReference;
    return dixiemes > 0 ? ReelEnNote(dixiemes / 10.0) : ValeurNote{0};
}

void BulletinsDesElevesDuGroupe(EnsembleEntiers &bulletins, const BornesDePeriode &bornes)
{
    if (bulletins.Capacite == 0)
        InitialiserEnsemble(bulletins);
    const uint32_t groupe = GroupeCourant();
    if (groupe == 0)
        return;
    for (uint32_t eleve : ElevesDuGroupe(groupe, bornes.Debut, bornes.Fin)) {
        const uint32_t classe = ClasseDeLEleveNumero(eleve, bornes.Debut, bornes.Fin);
        // A pupil without a class over these dates is passed over.
        if (classe == 0)
            continue;
        const uint32_t bulletin = BulletinRelationPeriodeClasseDeClasse(classe, bornes.Periode);
        if (bulletin != 0)
            AjouterAEnsemble(bulletin, bulletins);
    }
}
