/*
 * Keeps texts of any length as chains of records of at most 255 characters, linked by identifier.
 * Creation runs from the last piece back to the first, because a piece is given its successor's
 * identifier when it is made. Reading, counting and rewriting first collect the chain's record
 * numbers, then visit the pieces by number. The table's current record is shared state: the
 * functions that change one piece act on it, so it must be sought first.
 */
#include "tables/KelTexte.h"

#include "foundation/Octets.h"

#include <unordered_set>

namespace {

// Characters k x 255 .. of a text, at most 255 (empty past its end).
std::string_view Morceau(std::string_view texte, size_t k)
{
    // With 600 characters, k = 2 starts at 510 and gives the last 90; k = 3 starts at 765, where
    // substr would throw, so the answer is empty.
    const size_t debut = k * LongueurChaineTexte;
    return debut < texte.size() ? texte.substr(debut, LongueurChaineTexte) : std::string_view();
}

} // namespace

bool CreerChaineTexte(std::string_view chaine, uint32_t suivante)
{
    EnregistrementTexte piece;
    TableTexte::Vider(piece);
    EcrireChaineCourte(piece.Chaine, LongueurChaineTexte, chaine);
    piece.Suivante = suivante;
    if (!TableTexte::CommandeCreation(CM_CREER_CHAINE_TEXTE, piece))
        return false;
    // The new piece must be the current record: a reply whose order did not
    // come leaves another piece there, which must not be chained.
    const EnregistrementTexte &courante = TableTexte::Courant();
    // All 256 bytes are compared, length and unused tail included, so the current record must
    // match the piece that was sent byte for byte.
    return TableTexte::Numero() != 0 && courante.Suivante == suivante &&
           std::memcmp(courante.Chaine, piece.Chaine, sizeof piece.Chaine) == 0;
}

bool ModifierChaineTexte(std::string_view chaine)
{
    // The whole field is sent, zeros after the text: "abc" goes as the length 3, three characters
    // and 252 zero bytes.
    std::string arguments(sizeof EnregistrementTexte::Chaine, '\0');
    EcrireChaineCourte(arguments.data(), LongueurChaineTexte, chaine);
    return TableTexte::CommandeModification(CM_MODIFIER_CHAINE_TEXTE, arguments, [&](EnregistrementTexte &piece) {
        std::memcpy(piece.Chaine, arguments.data(), sizeof piece.Chaine);
        return true;
    });
}

bool ModifierChaineSuivanteTexte(uint32_t suivante)
{
    std::string arguments(4, '\0');
    EcrireU32LE(arguments.data(), suivante);
    return TableTexte::CommandeModification(CM_MODIFIER_CHAINESUIVANTE_TEXTE, arguments,
                                            [&](EnregistrementTexte &piece) {
                                                piece.Suivante = suivante;
                                                return true;
                                            });
}

bool ModifierSuivanteTexteParIdentifiant(uint32_t identifiant, uint32_t suivante)
{
    // The change below acts on the current record, so the seek has to move it; the guard puts the
    // caller's record back on every return.
    TableTexte::GardePosition garde;
    if (!TableTexte::ChercherParIdentifiant(identifiant))
        return false;
    return ModifierChaineSuivanteTexte(suivante);
}

std::vector<uint32_t> NumerosChaineTexte(uint32_t premiere)
{
    std::vector<uint32_t> numeros;
    if (!TableTexte::Existe() || premiere == 0)
        return numeros;
    TableTexte::GardePosition garde;
    if (!TableTexte::AllerA(premiere))
        return numeros;
    // A chain that comes back to one of its pieces ends before it; none
    // holds more pieces than the table.
    std::unordered_set<uint32_t> vus;
    const uint32_t limite = TableTexte::Nombre();
    // The insertion fails on a number already seen: pieces 1, 2, 3 with 3 pointing back to 2 give
    // three numbers, then the walk stops.
    while (numeros.size() < limite && vus.insert(TableTexte::Numero()).second) {
        numeros.push_back(TableTexte::Numero());
        const uint32_t suivante = TableTexte::Courant().Suivante;
        // Links are identifiers while the list holds record numbers, hence a search at each step.
        // A link that names no piece ends the chain and keeps what was collected.
        if (suivante == 0 || !TableTexte::ChercherParIdentifiant(suivante))
            break;
    }
    return numeros;
}

bool ParcourirChaineTexte(const RappelParcours &rappel)
{
    if (TableTexte::Numero() == 0)
        return false;
    return TableTexte::ParcourirNumeros(NumerosChaineTexte(TableTexte::Numero()), rappel);
}

uint32_t CompterChainesTexte() { return static_cast<uint32_t>(NumerosChaineTexte(TableTexte::Numero()).size()); }

uint32_t IdentifiantDerniereChaineTexte()
{
    const std::vector<uint32_t> numeros = NumerosChaineTexte(TableTexte::Numero());
    if (numeros.empty() || !TableTexte::AllerA(numeros.back()))
        return 0;
    return TableTexte::Courant().Identifiant;
}

std::string LireTexte(uint32_t premiere)
{
    std::string texte;
    TableTexte::ParcourirNumeros(NumerosChaineTexte(premiere), [&] {
        const EnregistrementTexte &piece = TableTexte::Courant();
        texte += LireChaineCourte(piece.Chaine, LongueurChaineTexte);
        // False lets the walk go on to the next piece; True would end it and cut the text short.
        return false;
    });
    return texte;
}

uint32_t CreerTexteLong(std::string_view texte)
{
    uint32_t suivante = 0;
    // 600 characters make 3 pieces, created as k = 2, 1, 0 with 90, 255 and 255 characters. An
    // empty text still makes one piece, so it has a record number.
    for (size_t k = texte.size() / LongueurChaineTexte + 1; k-- > 0;) {
        if (!CreerChaineTexte(Morceau(texte, k), suivante))
            return 0;
        suivante = TableTexte::Courant().Identifiant;
    }
    // Piece 0 is made last and is still current, so this is the head of the chain.
    return TableTexte::Numero();
}

bool ModifierTexteLong(uint32_t premiere, std::string_view texte)
{
    // The pieces are known before any is changed: each change waits for the
    // main server, whose orders may change the table meanwhile.
    const std::vector<uint32_t> numeros = NumerosChaineTexte(premiere);
    if (numeros.empty())
        return false;
    for (size_t k = 0; k < numeros.size(); ++k)
        if (!TableTexte::AllerA(numeros[k]) || !ModifierChaineTexte(Morceau(texte, k)))
            return false;

    uint32_t suite = 0;
    const size_t ecrits = numeros.size() * LongueurChaineTexte;
    // A one-piece chain given 300 characters keeps 255 and sends 45 to a new chain; exactly 255
    // characters need none.
    if (texte.size() > ecrits) {
        TableTexte::GardePosition garde;
        if (CreerTexteLong(texte.substr(ecrits)) == 0)
            return false;
        suite = TableTexte::Courant().Identifiant;
    }
    if (!TableTexte::AllerA(numeros.back()))
        return false;
    // With nothing left over, suite is 0, which also cuts a last piece that pointed back into its
    // own chain.
    return ModifierSuivanteTexteParIdentifiant(TableTexte::Courant().Identifiant, suite);
}
