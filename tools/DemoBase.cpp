/*
 * Builds a repeatable demo school in base 0 and serialises it to bytes. ConstruireBaseDemo first
 * puts three scoped replacements in place (clock, random source, link pointer), then recreates the
 * tables and runs the fillers, whose order matters because later rows point to earlier ones.
 * ResumerBase counts what was inserted, and FluxBaseDemo writes the finished base behind its name.
 * The replacements and the tables are shared state, so two builds must not overlap.
 */
#include "tools/DemoBase.h"

#include "base/FluxBase.h"
#include "base/KelParametre.h"
#include "base/SelectionBase.h"
#include "foundation/Aleatoire.h"
#include "foundation/Horloge.h"
#include "link/NetClient.h"
#include "tables/KelJourFerie.h"
#include "tables/UnitesTables.h"

#include <cstring>

namespace {

// The base option of school life: the first byte of the kept option block.
constexpr size_t OctetVieScolaire = 0;

// A deterministic source of bytes (splitmix64) for the time of the build.
class SourceDemo {
public:
    // The installed function captures this object's address, which is why copying is deleted.
    // ancienne_ is declared last, so etat_ and mot_ are already set when the source goes live.
    explicit SourceDemo(uint64_t graine)
        : etat_(graine), ancienne_(DefinirSourceAleatoire([this](void *d, size_t n) { Remplir(d, n); }))
    {
    }
    ~SourceDemo() { DefinirSourceAleatoire(ancienne_); }
    SourceDemo(const SourceDemo &) = delete;
    SourceDemo &operator=(const SourceDemo &) = delete;

private:
    // Each call starts a fresh 64-bit word and hands it out from the low byte up; bytes left over
    // at the end are dropped. A 10-byte request draws two words and uses only two bytes of the
    // second, so one added or resized request changes all the bytes drawn after it.
    void Remplir(void *destination, size_t n)
    {
        auto *octets = static_cast<uint8_t *>(destination);
        for (size_t i = 0; i < n; ++i) {
            if (i % 8 == 0) {
                uint64_t z = (etat_ += 0x9E3779B97F4A7C15ull);
                z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
                z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
                mot_ = z ^ (z >> 31);
            }
            octets[i] = static_cast<uint8_t>(mot_ >> (8 * (i % 8)));
        }
    }

    uint64_t etat_;
    uint64_t mot_ = 0;
    SourceAleatoire ancienne_;
};

// The rows are made locally, as a main server holds them.
class SansLiaison {
public:
    // The pointer is saved before the body clears it; the object is borrowed, not owned, and the
    // destructor puts it back.
    SansLiaison() : ancienne_(ClientModifications) { ClientModifications = nullptr; }
    ~SansLiaison() { ClientModifications = ancienne_; }
    SansLiaison(const SansLiaison &) = delete;
    SansLiaison &operator=(const SansLiaison &) = delete;

private:
    TLiaisonRequetes *ancienne_;
};

void RemplirEtablissement()
{
    TypeParametresBase &p = ParametresCourants();
    const std::pair<ChampEtablissementBase, const char *> champs[] = {
        {ChampEtablissementBase::Nom, "Coll\xE8ge des Tilleuls"},
        {ChampEtablissementBase::Adresse, "12 rue des Tilleuls"},
        {ChampEtablissementBase::CodePostal, "42000"},
        {ChampEtablissementBase::Ville, VilleDemo},
        {ChampEtablissementBase::Academie, "Lyon"},
        {ChampEtablissementBase::Departement, "Loire"},
        {ChampEtablissementBase::TelSecretariat, "04 77 00 00 01"},
        {ChampEtablissementBase::TelScolarite, "04 77 00 00 02"},
        {ChampEtablissementBase::Fax, "04 77 00 00 09"},
        {ChampEtablissementBase::Numero, "0420000X"},
        {ChampEtablissementBase::Email, "ce.0420000x@ac-lyon.example"},
        {ChampEtablissementBase::AdresseHttp, "https://tilleuls.example"},
    };
    for (const auto &[champ, texte] : champs)
        DefinirChampEtablissement(p, champ, texte);
    // The name also lives in this separate field, so a change must be made here and in the list
    // above.
    p.NomEtablissement = "Coll\xE8ge des Tilleuls";
    p.TexteEntete = "Base de d\xE9monstration";
    // The school runs its school life with the suite: the parents' space
    // offers its tab (timetable, absences, school-life files).
    p.BlocConserve2[OctetVieScolaire] = 1;
}

void AjouterVacances()
{
    const int annee = AnneeDeDate(ParametresCourants().PremiereDate);
    uint32_t identifiant = 0;
    for (const VacancesDemo &v : Vacances) {
        TableJourFerie::Vider();
        EnregistrementJourFerie &jour = TableJourFerie::Courant();
        jour.Identifiant = ++identifiant;
        // Months from August on fall in the year the school year starts, the others in the next.
        // With a first date in 2025, the {12, 20, 1, 4} entry runs from 20 December 2025 to 4
        // January 2026.
        jour.DateDebut = EncoderDate(v.MoisDebut >= 8 ? annee : annee + 1, v.MoisDebut, v.JourDebut);
        jour.DateFin = EncoderDate(v.MoisFin >= 8 ? annee : annee + 1, v.MoisFin, v.JourFin);
        EcrireChaineCourte(jour.Libelle, sizeof jour.Libelle - 1, v.Libelle);
        InsererEnregistrement(TableJourFerie::Table());
    }
}

} // namespace

ResumeBaseDemo ResumerBase()
{
    ResumeBaseDemo resume;
    // Registry lines count from 1 while the array counts from 0.
    for (uint32_t ligne = 1; ligne <= NombreLignesRegistre; ++ligne) {
        const uint32_t n = NombreEnregistrements(TableDeLigne(ligne));
        resume.Enregistrements[ligne - 1] = n;
        resume.Total += n;
    }
    return resume;
}

ResumeBaseDemo ConstruireBaseDemo(const OptionsBaseDemo &options)
{
    // Locals are destroyed in reverse order, so the guard goes before the clock it points to.
    HorlogeManuelle horloge(options.Date);
    GardeHorloge gardeHorloge(&horloge);
    SourceDemo source(options.Graine);
    SansLiaison local;

    InscrireUnitesTables();
    PreparerBaseVide();

    // Must follow PreparerBaseVide, which resets the parameters written here.
    RemplirEtablissement();
    AjouterReferencesDemo();
    CreerLignesParDefautToutesTables();
    AjouterVacances();
    AjouterEtablissementsDemo();
    AjouterMatieresDemo();
    AjouterProfesseursDemo();
    AjouterNumensDemo();
    AjouterClassesDemo();
    AjouterClassesElevesDemo(options.Eleves);
    AjouterRelationsReferencesDemo();
    AjouterElevesDemo(options.Eleves);
    AjouterServicesNotesDemo();
    AjouterSaisieNotesDemo();
    AjouterSuiviDemo(options.Date);
    AjouterMenusDemo(options.Date);
    AjouterOrientationsDemo();
    AjouterCalendriersOrientationDemo();
    AjouterVieScolaireDemo();
    AjouterDossiersDemo();
    AjouterAbsencesPageDemo();
    AjouterActualitesDemo();
    AjouterInformationsDemo(options.Date);
    AjouterParametresSiteParentDemo();
    AjouterAppreciationsDemo();
    AjouterBulletinsDemo();
    AjouterAppreciationsSaisiesDemo();
    return ResumerBase();
}

std::string FluxBaseDemo(const OptionsBaseDemo &options, ResumeBaseDemo *resume)
{
    const ResumeBaseDemo fait = ConstruireBaseDemo(options);
    if (resume != nullptr)
        *resume = fait;
    // The build's own clock guard ended when ConstruireBaseDemo returned, so the writer needs the
    // options' date set again.
    HorlogeManuelle horloge(options.Date);
    GardeHorloge gardeHorloge(&horloge);
    TFluxMemoire flux;
    EcrireNomBaseFlux(flux, options.Nom);
    EcrireFluxBase(flux);
    return flux.Octets();
}
