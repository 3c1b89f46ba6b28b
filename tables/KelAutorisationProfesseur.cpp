/*
 * Answers yes/no questions about a teacher's rights: the teacher's record number leads to a
 * profile identifier, that to a profile record, and that to one byte in one of its three flag
 * arrays. LireFlag is the common path and gives an empty optional when a step fails, which the
 * accessors turn into False. Two globals hold the connected user and whether it is a teacher; the
 * hooks set by Inscrire update both when a login's user information is read. Guards put back the
 * table positions moved on the way.
 */
#include "tables/KelAutorisationProfesseur.h"

#include "base/FluxBase.h"
#include "base/KelParametre.h"
#include "base/KelProfesseur.h"
#include "foundation/Octets.h"

#include <array>
#include <optional>

uint32_t UtilisateurConnecte = 0;
uint8_t IndicateurProfesseurConnecte = 0;

void DescripteurAutorisationProfesseur::Inscrire()
{
    // The block's content belongs to the main server: this program keeps
    // none of it; reading it ends the login.
    CrochetLireInfosUtilisateur = [](TFlux &) { DefinirUtilisateurConnecteDuLogin(); };
    CrochetInfosUtilisateurVides = DefinirUtilisateurConnecteDuLogin;
}

void DefinirUtilisateurConnecteDuLogin()
{
    TableProfesseur::GardePosition garde;
    const bool professeur = ProfesseurCourant != 0 && TableProfesseur::AllerA(ProfesseurCourant);
    // Both globals are written in every case, so a teacher's login leaves nothing behind for the
    // next one. With ProfesseurCourant 2 in the table they become 2 and 1; with 0 or an absent
    // record, 0 and 0.
    UtilisateurConnecte = professeur ? ProfesseurCourant : UtilisateurProgramme;
    IndicateurProfesseurConnecte = professeur ? 1 : 0;
}

namespace {

// Where a teacher's on-disk record keeps the identifier of its profile. The
// teacher is read through its disk form, so that this holds whichever unit
// keeps the teachers' place.
constexpr size_t DisqueProfilProfesseur = 8;

enum class FlagProfil { General, A, B };

// The flag of the teacher's profile, or nothing when it cannot be read.
std::optional<bool> LireFlag(uint32_t professeur, FlagProfil bloc, uint32_t rang)
{
    if (!TableAutorisationProfesseur::Existe())
        return std::nullopt;
    const uint32_t profil = ProfilDuProfesseur(professeur);
    if (profil == 0)
        return std::nullopt;
    TableAutorisationProfesseur::GardePosition garde;
    if (!TableAutorisationProfesseur::AllerA(profil))
        return std::nullopt;
    // p refers to the table's current record, so the flag is copied into the result before the
    // guard goes back to the earlier position.
    const EnregistrementAutorisationProfesseur &p = TableAutorisationProfesseur::Courant();
    switch (bloc) {
    case FlagProfil::General:
        // The rank is checked against the array's own size: general rank 8 is the last, and 9
        // gives nothing.
        return rang < NombreDroitsGeneraux ? std::optional<bool>(p.DroitsGeneraux[rang] != 0) : std::nullopt;
    case FlagProfil::A:
        return rang < NombreDroitsBloc ? std::optional<bool>(p.DroitsA[rang] != 0) : std::nullopt;
    case FlagProfil::B:
        return rang < NombreDroitsBloc ? std::optional<bool>(p.DroitsB[rang] != 0) : std::nullopt;
    }
    return std::nullopt;
}

FlagProfil Bloc(uint8_t bloc) { return bloc != BlocDroitsA ? FlagProfil::B : FlagProfil::A; }

bool Flag(uint32_t professeur, uint8_t bloc, uint32_t rang)
{
    return LireFlag(professeur, Bloc(bloc), rang).value_or(false);
}

} // namespace

uint32_t ProfilDuProfesseur(uint32_t professeur)
{
    TableIndexee professeurs = TableDeLigne(FichierProfesseur);
    if (professeurs == nullptr || professeur == 0 || !TableAutorisationProfesseur::Existe())
        return 0;
    const DescriptionTable &description = *OperationsDeLigne(FichierProfesseur).Description;
    std::array<uint8_t, TailleDisqueVerifiable> disque{};
    // The identifier takes bytes 8 to 11, so the disk form needs at least 12 bytes, and it must
    // fit the buffer that the conversion fills.
    if (description.TailleDisque < DisqueProfilProfesseur + 4 || description.TailleDisque > disque.size())
        return 0;
    uint32_t identifiant = 0;
    {
        GardePositionLigne garde(FichierProfesseur);
        if (AllerAEnregistrement(professeurs, professeur).Reussi) {
            ConvertirMemoireVersDisque(description, static_cast<const uint8_t *>(professeurs), disque.data());
            identifiant = LireU32LE(disque.data() + DisqueProfilProfesseur);
        }
    }
    if (identifiant == 0)
        return 0;
    TableAutorisationProfesseur::GardePosition garde;
    return TableAutorisationProfesseur::ChercherParIdentifiant(identifiant) ? TableAutorisationProfesseur::Numero()
                                                                            : 0;
}

bool AutorisationProfesseurDroit2(uint32_t professeur, uint8_t bloc) { return Flag(professeur, bloc, 2); }

bool DroitProfilProfesseur(uint32_t professeur, bool second)
{
    return LireFlag(professeur, FlagProfil::General, second ? 1 : 0).value_or(false);
}

bool AutorisationProfesseurNonDroit3(uint32_t professeur, uint8_t bloc)
{
    // Flag cannot serve here: it gives False for a clear flag and for an unreadable one alike, and
    // negating it would grant the right to a teacher without profile.
    const std::optional<bool> flag = LireFlag(professeur, Bloc(bloc), 3);
    return flag.has_value() && !*flag;
}

bool AutorisationProfesseurDroit8(uint32_t professeur, uint8_t bloc) { return Flag(professeur, bloc, 8); }
bool AutorisationProfesseurDroit31(uint32_t professeur, uint8_t bloc) { return Flag(professeur, bloc, 31); }
bool AutorisationProfesseurDroit32(uint32_t professeur, uint8_t bloc) { return Flag(professeur, bloc, 32); }

bool AutorisationProfesseurDroit34(uint32_t professeur)
{
    return IndicateurProfesseurConnecte != 0 && Flag(professeur, BlocDroitsA, 34);
}

bool AutorisationUtilisateurConnecte(uint32_t n)
{
    // Tested before the program's own users, so that without a profile table even users 0 and 1
    // are refused.
    if (!TableAutorisationProfesseur::Existe())
        return false;
    if (UtilisateurConnecte <= DernierUtilisateurProgramme)
        return true;
    switch (n) {
    case AutorisationGenerale:
        return LireFlag(UtilisateurConnecte, FlagProfil::General, 0).value_or(false);
    case AutorisationBlocA:
        return LireFlag(UtilisateurConnecte, FlagProfil::A, 0).value_or(false);
    case AutorisationBlocB:
        return LireFlag(UtilisateurConnecte, FlagProfil::B, 0).value_or(false);
    // Only a teacher gets here: user 1 asking 9 has already been answered True, while teacher 2
    // asking 4 is refused.
    default:
        return false;
    }
}

bool AutorisationProfesseurEspaceWeb() { return AutorisationUtilisateurConnecte(AutorisationBlocB); }
