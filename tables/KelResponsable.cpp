/*
 * Finds parents records by login, by name or by their pupils' codes, reads single fields of one
 * parent, and changes a record or a password. Since a record holds two persons, the searches run
 * once for each, on that parent's own index, and add record numbers to the caller's set. Reads by
 * record number go through LireParent, which restores the table's position. Logins and passwords
 * stay scrambled in the record and are turned into clear text only to be tested or returned. The
 * two modifications act on the current record, which the caller must set first.
 */
#include "tables/KelResponsable.h"

#include "base/KelParametre.h"
#include "foundation/Octets.h"
#include "tables/KelEleve.h"

#include <array>

namespace {

using Table = TableResponsable;
using E = EnregistrementResponsable;

// Any number other than 1 selects the second parent's index, so callers must pass 1 or 2, as the
// loops below do.
constexpr int32_t IndexNom(uint32_t parent) { return parent == 1 ? Table::IndexNom1 : Table::IndexNom2; }
constexpr int32_t IndexLogin(uint32_t parent) { return parent == 1 ? Table::IndexLogin1 : Table::IndexLogin2; }

// What `lire` reads of a parent of a live record, the position kept; the
// empty result for another record or parent.
template <class Resultat, class Lire> Resultat LireParent(uint32_t responsable, uint32_t parent, Lire lire)
{
    if (responsable == 0 || !Table::Existe())
        return Resultat();
    // Placed before the move, so that each later return, including a failed move, restores the
    // position. The result is built before the guard is destroyed, while p still points into the
    // record.
    Table::GardePosition garde;
    if (!Table::AllerA(responsable))
        return Resultat();
    const ParentResponsable *p = ParentDe(Table::Courant(), parent);
    return p != nullptr ? lire(*p) : Resultat();
}

// The text of a scrambled block; a block of zero bytes (never written: an
// absent parent) holds none.
template <size_t N> std::string EnClair(const std::array<uint8_t, N> &bloc, std::string (*debrouiller)(const std::array<uint8_t, N> &))
{
    // One byte other than zero is enough to unscramble the whole block. The text may still turn
    // out empty, so callers test the text and not the block.
    for (uint8_t octet : bloc)
        if (octet != 0)
            return debrouiller(bloc);
    return std::string();
}

std::string LoginEnClair(const ParentResponsable &p) { return EnClair(p.Login, DebrouillerTexte36); }
std::string MotDePasseEnClair(const ParentResponsable &p) { return EnClair(p.MotDePasse, DebrouillerMotDePasse); }

} // namespace

void DescripteurResponsable::ApresConversion(EnregistrementResponsable &responsable, uint8_t mode)
{
    if (mode == ConversionNouveau)
        for (ParentResponsable &p : responsable.Parents)
            p.Insere = 1;
}

ParentResponsable *ParentDe(EnregistrementResponsable &responsable, uint32_t parent)
{
    // The range is tested before the subtraction is used: for 0, parent - 1 would wrap round to a
    // huge unsigned index.
    return parent >= 1 && parent <= ParentsParResponsable ? &responsable.Parents[parent - 1] : nullptr;
}

const ParentResponsable *ParentDe(const EnregistrementResponsable &responsable, uint32_t parent)
{
    return parent >= 1 && parent <= ParentsParResponsable ? &responsable.Parents[parent - 1] : nullptr;
}

bool ParentIdentifiable(const ParentResponsable &parent)
{
    return !LoginEnClair(parent).empty() && !MotDePasseEnClair(parent).empty();
}

void ChercherResponsablesParLogin(EnsembleEntiers &ensemble, std::string_view login)
{
    // A login longer than a stored one can equal none of them.
    if (login.empty() || login.size() > LongueurMaxTexte36 || !Table::Existe())
        return;
    // The search compares scrambled blocks, so the login is scrambled once and serves as the key
    // for both parents. The length check above must come first.
    const BlocTexte36 bloc = BrouillerTexte36(login);
    for (uint32_t parent = 1; parent <= ParentsParResponsable; ++parent)
        Table::ParcourirCle(
            IndexLogin(parent), 1, [&](E &r) { ParentDe(r, parent)->Login = bloc; },
            [&] {
                // A matching login is not enough: the index also holds parents without a password,
                // who are passed over here.
                if (ParentIdentifiable(*ParentDe(Table::Courant(), parent)))
                    AjouterAEnsemble(Table::Numero(), ensemble);
                return false;
            });
}

void ChercherResponsablesParNom(EnsembleEntiers &ensemble, std::string_view nom, std::string_view prenoms)
{
    if (nom.empty() || !Table::Existe())
        return;
    // The number 2 is the count of key parts compared, name then first names, and both must be
    // filled in the search record. The capacities are 20 and 25 characters, one less than the
    // arrays.
    for (uint32_t parent = 1; parent <= ParentsParResponsable; ++parent)
        Table::ParcourirCle(
            IndexNom(parent), 2,
            [&](E &r) {
                ParentResponsable &p = *ParentDe(r, parent);
                EcrireChaineCourte(p.Nom, sizeof p.Nom - 1, nom);
                EcrireChaineCourte(p.Prenoms, sizeof p.Prenoms - 1, prenoms);
            },
            [&] {
                AjouterAEnsemble(Table::Numero(), ensemble);
                return false;
            });
}

void ChercherResponsablesParNomEtEleves(EnsembleEntiers &ensemble, std::string_view nom, std::string_view prenoms,
                                        const std::vector<std::string> &codes)
{
    // A set of its own keeps records already in the caller's set from being tested or mistaken for
    // name matches.
    EnsembleEntiers candidats;
    InitialiserEnsemble(candidats);
    ChercherResponsablesParNom(candidats, nom, prenoms);
    // Elements are numbered from 1, so the bound is inclusive.
    for (int32_t i = 1; i <= candidats.Nombre; ++i) {
        const uint32_t responsable = candidats.Element(i);
        if (ParcourirElevesDuResponsableNumero(responsable, [&codes] { return EleveCodeDansListe(codes); }))
            AjouterAEnsemble(responsable, ensemble);
    }
}

std::string ResponsableNom(uint32_t responsable, uint32_t parent)
{
    return LireParent<std::string>(responsable, parent,
                      [](const ParentResponsable &p) { return LireChaineCourte(p.Nom, sizeof p.Nom - 1); });
}

std::string ResponsablePrenom(uint32_t responsable, uint32_t parent)
{
    return LireParent<std::string>(responsable, parent,
                      [](const ParentResponsable &p) { return LireChaineCourte(p.Prenoms, sizeof p.Prenoms - 1); });
}

std::string ResponsableLogin(uint32_t responsable, uint32_t parent)
{
    return LireParent<std::string>(responsable, parent, LoginEnClair);
}

bool IdentifiantsConnexionResponsable(uint32_t responsable, uint32_t parent, std::string &login,
                                      std::string &motDePasse)
{
    // Cleared before anything can fail, since LireParent may return without calling the function
    // that fills them.
    login.clear();
    motDePasse.clear();
    return LireParent<bool>(responsable, parent, [&](const ParentResponsable &p) {
        if (!ParentIdentifiable(p))
            return false;
        login = LoginEnClair(p);
        motDePasse = MotDePasseEnClair(p);
        return true;
    });
}

bool ModifierResponsable(const EnregistrementResponsable &responsable)
{
    return Table::CommandeModificationComplete(CM_MODIFIER_RESPONSABLES, responsable);
}

bool ModifierMotDePasseResponsable(uint32_t parent, const BlocMotDePasse &motDePasse)
{
    // Also guarantees that ParentDe, dereferenced without a test in the function below, gives a
    // parent.
    if (parent < 1 || parent > ParentsParResponsable)
        return false;
    // The parent's number takes 4 bytes and the scrambled block 16, so the command carries 20
    // bytes.
    EcrivainOctets arguments(4 + sizeof motDePasse);
    arguments.U32A(0, parent);
    arguments.OctetsA(4, motDePasse.data(), motDePasse.size());
    return Table::CommandeModification(
        CM_MODIFIER_MOT_DE_PASSE_RESPONSABLES, arguments.Octets(),
        [&](E &r) {
            ParentResponsable &p = *ParentDe(r, parent);
            p.MotDePasse = motDePasse;
            // The flag is only raised here: a change made with no teacher connected leaves its
            // earlier value in place.
            if (ProfesseurCourant != 0)
                p.Drapeaux2[DrapeauMotDePasseParProfesseur] = 1;
            return true;
        },
        true);
}
