/*
 * Turns the bit set stored in a user group into a table of rights, and answers what the connected
 * user may do. The group's bits are first cut down by the mask of its kind, then spread over the
 * rights. The questions about changes refuse outside modification mode, then treat the program's
 * own users by group or administrator status, and teachers by the hooks in DroitsVoisins and their
 * authorisations. Lookups move the current records of the tables, so positions are saved around
 * them.
 */
#include "tables/KelDroitsUtilisateur.h"

#include "base/ToutesTables.h"
#include "foundation/Octets.h"
#include "foundation/Utilisateurs.h"
#include "link/EtatConnexion.h"
#include "tables/KelAutorisationProfesseur.h"

#include <cstring>
#include <initializer_list>
#include <utility>

// Each hook is tested before its call; one that is not set counts as a refusal.
CrochetsDroitsUtilisateur DroitsVoisins;

namespace {

// A set of the bits of the inclusive ranges given.
constexpr EnsembleDroits Ensemble(std::initializer_list<std::pair<uint32_t, uint32_t>> plages)
{
    EnsembleDroits e{};
    // Bit n is bit n % 8 of byte n / 8. The range 1 to 37 gives 0xFE in byte 0, 0xFF in bytes 1 to
    // 3 and 0x3F in byte 4.
    for (const auto &[premier, dernier] : plages)
        for (uint32_t bit = premier; bit <= dernier && bit < 256; ++bit)
            e[bit / 8] = static_cast<uint8_t>(e[bit / 8] | (1u << (bit % 8)));
    return e;
}

EnsembleDroits Intersection(const EnsembleDroits &a, const EnsembleDroits &b)
{
    EnsembleDroits e{};
    for (size_t i = 0; i < e.size(); ++i)
        e[i] = static_cast<uint8_t>(a[i] & b[i]);
    return e;
}

// The sum of the weights 1, 2, 4 ... of the six bits from `premier` that are set.
uint32_t SommeBits(const EnsembleDroits &ensemble, uint32_t premier)
{
    // With the first and third bits set the sum is 1 + 4 = 5. Six bits reach 63, so the caller has
    // to check the upper limit.
    uint32_t somme = 0;
    for (uint32_t i = 0; i < 6; ++i)
        if (BitDroit(ensemble, premier + i))
            somme += 1u << i;
    return somme;
}

// The largest number the two numbers may hold, and the first of the six
// bits of each.
constexpr uint32_t NombreMaximal = 52;
// Bits 103 to 108, then 109 to 114. Only the mask for kinds other than 0 and 1 keeps them, so
// groups of those two kinds get 0 for both numbers.
constexpr uint32_t PremierBitNombre1 = 103;
constexpr uint32_t PremierBitNombre2 = 109;

bool ModeModificationActif() { return ModeConnexion == ModeConnexionModification; }
// Above this limit the connected user's number is used as a teacher's record number.
bool UtilisateurDuProgramme() { return UtilisateurConnecte <= DernierUtilisateurProgramme; }

// The connected teacher is a principal teacher of the current pupil's class
// and the flag of block A that `droit` reads is set.
bool PrincipalEleveAvecDroit(bool (*droit)(uint32_t professeur, uint8_t bloc))
{
    const uint32_t professeur = UtilisateurConnecte;
    return DroitsVoisins.ProfesseurPrincipalEleve && DroitsVoisins.ProfesseurPrincipalEleve(professeur) &&
           droit(professeur, BlocDroitsA);
}

bool ProfesseurDuServiceCourant()
{
    return DroitsVoisins.ProfesseurService && DroitsVoisins.ProfesseurService() == UtilisateurConnecte;
}

// The user of that code made current, the user table's position kept by the caller.
const EnregistrementUtilisateur *Utilisateur(std::string_view code)
{
    // The pointer is to the table's current record, so it must be used before the position is
    // restored.
    return ChercherUtilisateurParCode(code) ? &TableUtilisateurs.Courant() : nullptr;
}

// Saves the position of the user table and restores it on every way out. The table may be absent,
// so the guard remembers whether it saved, and a copy is forbidden because it would restore twice.
class GardePositionUtilisateurs {
public:
    GardePositionUtilisateurs() : actif_(static_cast<bool>(TableUtilisateurs))
    {
        if (actif_)
            TableUtilisateurs.EmpilerPosition();
    }
    ~GardePositionUtilisateurs()
    {
        if (actif_)
            TableUtilisateurs.DepilerPosition();
    }
    GardePositionUtilisateurs(const GardePositionUtilisateurs &) = delete;
    GardePositionUtilisateurs &operator=(const GardePositionUtilisateurs &) = delete;

private:
    bool actif_;
};

} // namespace

const EnsembleDroits MasqueDroitsGroupe0 = Ensemble({{1, 37}, {50, 69}});
const EnsembleDroits MasqueDroitsGroupe1 = Ensemble({{20, 22}, {29, 29}, {120, 123}});
const EnsembleDroits MasqueDroitsGroupeAutre = Ensemble({{50, 69}, {100, 114}});

const EnsembleDroits &MasqueDroitsDuGenre(uint8_t genre)
{
    switch (genre) {
    case 0:
        return MasqueDroitsGroupe0;
    case 1:
        return MasqueDroitsGroupe1;
    default:
        return MasqueDroitsGroupeAutre;
    }
}

bool TypeDroitsUtilisateur::Droit(uint32_t numero) const
{
    if (numero < Droits0A40.size())
        return Droits0A40[numero] != 0;
    // The second table starts at right 52, so right 60 is its entry 8. A number in neither table
    // answers False.
    if (numero >= 52 && numero - 52 < Droits52A74.size())
        return Droits52A74[numero - 52] != 0;
    return false;
}

TypeDroitsUtilisateur DroitsDepuisEnsemble(const EnsembleDroits &ensemble)
{
    // (first right, first bit, count) of each run of rights read from consecutive bits.
    struct Suite {
        uint32_t Droit, Bit, Nombre;
    };
    // Rights do not follow the order of the bits: rights 22 to 24 come from bits 26 to 28, but
    // right 25 from bit 22. A run must stay within one of the two tables' ranges.
    static constexpr Suite Suites[] = {
        {0, 50, 1},   {1, 1, 21},   {22, 26, 3},  {25, 22, 1},   {26, 29, 1},
        {27, 23, 3},  {30, 30, 8},  {38, 100, 3}, {52, 51, 19},  {71, 120, 4},
    };
    TypeDroitsUtilisateur droits;
    for (const Suite &s : Suites)
        for (uint32_t i = 0; i < s.Nombre; ++i) {
            const uint8_t valeur = BitDroit(ensemble, s.Bit + i) ? 1 : 0;
            const uint32_t droit = s.Droit + i;
            if (droit < droits.Droits0A40.size())
                droits.Droits0A40[droit] = valeur;
            else
                droits.Droits52A74[droit - 52] = valeur;
        }
    const uint32_t nombre1 = SommeBits(ensemble, PremierBitNombre1);
    const uint32_t nombre2 = SommeBits(ensemble, PremierBitNombre2);
    // A sum above 52 is replaced, not capped: with all six bits set, 63 gives 0 for the first
    // number and 1 for the second.
    droits.Nombre1 = nombre1 > NombreMaximal ? 0 : nombre1;
    droits.Nombre2 = nombre2 > NombreMaximal ? 1 : nombre2;
    return droits;
}

TypeDroitsUtilisateur DroitsGroupeCourant()
{
    if (!TableGroupesUtilisateurs || TableGroupesUtilisateurs.Numero() == 0)
        return {};
    EnsembleDroits ensemble;
    const EnregistrementGroupeUtilisateurs &groupe = TableGroupesUtilisateurs.Courant();
    std::memcpy(ensemble.data(), groupe.Droits, ensemble.size());
    // Masking comes before the conversion, so a stored bit that the group's kind does not allow
    // never becomes a right.
    return DroitsDepuisEnsemble(Intersection(ensemble, MasqueDroitsDuGenre(groupe.Genre)));
}

TypeDroitsUtilisateur DroitsUtilisateurConnecte()
{
    if (CodeUtilisateurConnecte.empty() || !TableUtilisateurs || !TableGroupesUtilisateurs)
        return {};
    GardePositionUtilisateurs gardeUtilisateurs;
    const EnregistrementUtilisateur *utilisateur = Utilisateur(CodeUtilisateurConnecte);
    if (utilisateur == nullptr || utilisateur->Groupe == 0)
        return {};
    // Saved only after the early returns, so that it is matched by the single restore below. A
    // group that cannot be reached leaves the default rights.
    TableGroupesUtilisateurs.EmpilerPosition();
    TypeDroitsUtilisateur droits;
    if (TableGroupesUtilisateurs.AllerA(utilisateur->Groupe).Reussi)
        droits = DroitsGroupeCourant();
    TableGroupesUtilisateurs.DepilerPosition();
    return droits;
}

bool UtilisateurConnecteDroit31()
{
    if (!ModeModificationActif())
        return false;
    if (UtilisateurDuProgramme())
        return DroitsUtilisateurConnecte().Droit(DroitUtilisateur15);
    // A teacher has no group rights here: being a principal teacher of the current pupil's class
    // and having the flag are both needed.
    return PrincipalEleveAvecDroit(AutorisationProfesseurDroit31);
}

bool UtilisateurConnecteDroit31Bis() { return UtilisateurConnecteDroit31(); }
bool UtilisateurConnecteDroit31Ter() { return UtilisateurConnecteDroit31(); }

bool UtilisateurEstAdministrateur()
{
    return ModeModificationActif() && !CodeUtilisateurConnecte.empty() && EstAdministrateur(CodeUtilisateurConnecte);
}

bool UtilisateurConnectePeutModifierService()
{
    if (!ModeModificationActif())
        return false;
    if (UtilisateurDuProgramme())
        return UtilisateurEstAdministrateur();
    // The teacher of the current service needs no further flag; a principal teacher does.
    return ProfesseurDuServiceCourant() || PrincipalEleveAvecDroit(AutorisationProfesseurDroit32);
}

bool UtilisateurConnectePeutModifierClasse()
{
    if (!ModeModificationActif())
        return false;
    if (UtilisateurDuProgramme())
        return UtilisateurEstAdministrateur();
    if (ProfesseurDuServiceCourant())
        return true;
    // Here the principal teacher is checked against the current class by number, not through the
    // current pupil, and no current class means a refusal.
    const uint32_t professeur = UtilisateurConnecte;
    const uint32_t classe = NumeroEnregistrementCourant(TableDeLigne(FichierClasse));
    return classe != 0 && DroitsVoisins.ProfesseurPrincipalClasse &&
           DroitsVoisins.ProfesseurPrincipalClasse(professeur, classe) &&
           AutorisationProfesseurDroit32(professeur, BlocDroitsA);
}

bool UtilisateurConnectePeutModifierServiceNumero(uint32_t service)
{
    TableIndexee services = TableDeLigne(FichierService);
    if (services == nullptr || service == 0)
        return false;
    GardePositionLigne garde(FichierService);
    // The move comes first because the question is about the current service; the guard then puts
    // the caller's position back.
    return AllerAEnregistrement(services, service).Reussi && UtilisateurConnectePeutModifierService();
}

void MotDePasseUtilisateurENT(BlocMotDePasse &bloc)
{
    GardePositionUtilisateurs garde;
    // Without a user of that code the caller's block is left as it was.
    if (const EnregistrementUtilisateur *u = Utilisateur("ENT"))
        bloc = u->MotDePasse;
}

std::string NomUtilisateurENT()
{
    GardePositionUtilisateurs garde;
    const EnregistrementUtilisateur *u = Utilisateur("ENT");
    // One byte of the field is the length, hence the capacity of one less.
    return u != nullptr ? LireChaineCourte(u->Libelle, sizeof u->Libelle - 1) : std::string();
}

// As for the ENT user, the block changes only if the user is found.
void MotDePasseUtilisateurSPR(BlocMotDePasse &bloc)
{
    GardePositionUtilisateurs garde;
    if (const EnregistrementUtilisateur *u = Utilisateur("SPR"))
        bloc = u->MotDePasse;
}
