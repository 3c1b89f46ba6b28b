/*
 * Holds the users and their groups in two global tables, checks logins and administrator rights
 * against them, and turns their records into fixed-size messages and back. A search writes its key
 * into the table's current record and, on success, leaves the found record there; the login check
 * and the password change both work on that record. The tables must be created first: until then
 * the user searches answer false. Texts and passwords are scrambled in the messages, numbers and
 * flags are not. The default teacher password is kept apart, as hexadecimal digits in a session
 * value.
 */
#include "foundation/Utilisateurs.h"

#include "foundation/Collation.h"
#include "foundation/Octets.h"
#include "foundation/Registre.h"
#include "foundation/Traduc.h"

#include <algorithm>
#include <cstring>

TableTypee<EnregistrementUtilisateur> TableUtilisateurs;
TableTypee<EnregistrementGroupeUtilisateurs> TableGroupesUtilisateurs;
std::string CodeUtilisateurConnecte;

namespace {

constexpr size_t LongueurCode = 3;
constexpr size_t LongueurNom = 30;
constexpr size_t LongueurLibelle = 32;
constexpr const char *NomMotDePasseProfesseurParDefaut = "MotDePasseProfesseurParDefaut";

// Offsets of the wire records.
constexpr size_t MuGroupe = 0, MuLibelle = 4, MuCode = 40, MuNom = 76, MuConsultation = 112, MuMotDePasse = 113,
                 MuPeutChanger = 129, MuSupplementaire = 130;
constexpr size_t MgNom = 0, MgGenre = 36, MgDroits = 37;
// The fields must follow each other without a gap: 4 + 36 = 40, 40 + 36 = 76, 76 + 36 = 112, then
// the flag at 112 and 16 bytes of password from 113 to 128. The last 2 bytes are the supplementary
// one and one left at zero.
static_assert(MuLibelle + sizeof(BlocTexte36) == MuCode && MuCode + sizeof(BlocTexte36) == MuNom &&
              MuNom + sizeof(BlocTexte36) == MuConsultation && MuMotDePasse + sizeof(BlocMotDePasse) == MuPeutChanger &&
              MuSupplementaire + 2 == TailleMessageUtilisateur);
static_assert(MgGenre == sizeof(BlocTexte36) && MgDroits + sizeof(EnregistrementGroupeUtilisateurs::Droits) ==
                                                    TailleMessageGroupeUtilisateurs);

BlocTexte36 LireBloc36(const LecteurOctets &l, size_t offset)
{
    // Zeroed first, so that a read giving fewer than 36 bytes leaves zeros at the end of the
    // block.
    BlocTexte36 bloc{};
    const std::string octets = l.OctetsA(offset, bloc.size());
    std::memcpy(bloc.data(), octets.data(), std::min(octets.size(), bloc.size()));
    return bloc;
}

std::string Hexadecimal(const BlocMotDePasse &bloc)
{
    static const char chiffres[] = "0123456789ABCDEF";
    std::string texte;
    for (uint8_t o : bloc) {
        // The high half comes first, the order DepuisHexadecimal expects: A7 is written "A7".
        texte += chiffres[o >> 4];
        texte += chiffres[o & 15];
    }
    return texte;
}

bool DepuisHexadecimal(const std::string &texte, BlocMotDePasse &bloc)
{
    // A block of 16 bytes needs exactly 32 digits. Any other length is refused before the block is
    // touched.
    if (texte.size() != 2 * bloc.size())
        return false;
    auto chiffre = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        // Small letters are accepted too, although Hexadecimal writes capitals.
        c = MajusculeLatin1(c);
        return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    for (size_t i = 0; i < bloc.size(); ++i) {
        int fort = chiffre(texte[2 * i]), faible = chiffre(texte[2 * i + 1]);
        if (fort < 0 || faible < 0)
            return false;
        // Bytes are stored as they are decoded, so a bad digit further on returns false with the
        // block partly filled; callers must not use it then.
        bloc[i] = static_cast<uint8_t>(fort << 4 | faible);
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- tables

void CreerTableUtilisateurs()
{
    // Three indexes: the code, unique; the consultation flag and then the code, which sorts the
    // users of each kind together; and the name, not unique, so two users may share one.
    TableUtilisateurs = TableTypee<EnregistrementUtilisateur>(3);
    TableUtilisateurs.DefinirIndex(1, 1, true);
    TableUtilisateurs.DefinirPartieCle(1, 1, &EnregistrementUtilisateur::Code, ComparaisonString);
    TableUtilisateurs.DefinirIndex(2, 2, false);
    TableUtilisateurs.DefinirPartieCle(2, 1, &EnregistrementUtilisateur::ConsultationSeule, ComparaisonCaracteres);
    TableUtilisateurs.DefinirPartieCle(2, 2, &EnregistrementUtilisateur::Code, ComparaisonString);
    TableUtilisateurs.DefinirIndex(3, 1, false);
    TableUtilisateurs.DefinirPartieCle(3, 1, &EnregistrementUtilisateur::Nom, ComparaisonString);
}

void LibererTableUtilisateurs() { TableUtilisateurs = TableTypee<EnregistrementUtilisateur>(); }

void CreerTableGroupesUtilisateurs()
{
    TableGroupesUtilisateurs = TableTypee<EnregistrementGroupeUtilisateurs>(2);
    // Group names are unique; the second index lets several groups have the same Genre.
    TableGroupesUtilisateurs.DefinirIndex(1, 1, true);
    TableGroupesUtilisateurs.DefinirPartieCle(1, 1, &EnregistrementGroupeUtilisateurs::Nom, ComparaisonString);
    TableGroupesUtilisateurs.DefinirIndex(2, 1, false);
    TableGroupesUtilisateurs.DefinirPartieCle(2, 1, &EnregistrementGroupeUtilisateurs::Genre, ComparaisonCaracteres);
}

void LibererTableGroupesUtilisateurs() { TableGroupesUtilisateurs = TableTypee<EnregistrementGroupeUtilisateurs>(); }

// ---------------------------------------------------------------- login

bool ChercherUtilisateurParCode(std::string_view code)
{
    if (!TableUtilisateurs)
        return false;
    // The current record serves as the search buffer, so its code is overwritten even when nothing
    // is found. The code is limited to 3 characters.
    EcrireChaineCourte(TableUtilisateurs.Courant().Code, LongueurCode, code);
    return TableUtilisateurs.Chercher(1).Statut == 1;
}

bool VerifierMotDePasseUtilisateur(std::string_view code, std::string_view motDePasse,
                                   TypeResultatReponseLogin &raison)
{
    // On success the user stays the current record, and the password is read from it below.
    if (!ChercherUtilisateurParCode(code)) {
        raison = LoginInconnu;
        return false;
    }
    // Both sides are put in capitals, so "Abc" matches "ABC". The typed text is first cut to the
    // longest password that a block is made from.
    const std::string stocke = MajusculesLatin1(DebrouillerMotDePasse(TableUtilisateurs.Courant().MotDePasse));
    const std::string tape = MajusculesLatin1(motDePasse.substr(0, LongueurMaxMotDePasse));
    if (ComparerTextesLatin1(stocke, tape, false) != 0) {
        raison = MotDePasseIncorrect;
        return false;
    }
    raison = LoginOk;
    return true;
}

bool EstAdministrateur(std::string_view code)
{
    if (!TableUtilisateurs)
        return false;
    // The search moves the current record, so the caller's position is saved here and restored at
    // the single exit below. The return above comes before the save, which keeps the two in
    // balance.
    TableUtilisateurs.EmpilerPosition();
    bool administrateur = false;
    if (ChercherUtilisateurParCode(code)) {
        const EnregistrementUtilisateur &u = TableUtilisateurs.Courant();
        // The code is taken from the record and not from the argument, because the index ignores
        // case: "spr" finds the record "SPR".
        const std::string codeTrouve = LireChaineCourte(u.Code, LongueurCode);
        // This code is an administrator whatever its group, while "INV" is refused even in the
        // administration group. The others depend on the name of their group.
        if (codeTrouve == "SPR") {
            administrateur = true;
        } else if (codeTrouve != "INV" && u.Groupe != 0 && TableGroupesUtilisateurs) {
            // The group is recognised by its translated name. When the key is absent the name is
            // empty, and the test below stops a group without a name from matching it.
            const std::string nomAdministration = Traduire("GroupeUtilisateursAdministration");
            TableGroupesUtilisateurs.EmpilerPosition();
            // The user's Groupe is the number of a record in the group table, 0 meaning none. A
            // number that leads to no record leaves the answer false.
            if (TableGroupesUtilisateurs.AllerA(u.Groupe))
                administrateur =
                    !nomAdministration.empty() &&
                    LireChaineCourte(TableGroupesUtilisateurs.Courant().Nom, LongueurLibelle) == nomAdministration;
            TableGroupesUtilisateurs.DepilerPosition();
        }
    }
    TableUtilisateurs.DepilerPosition();
    return administrateur;
}

bool ModifierMotDePasseUtilisateurCourant(const BlocMotDePasse &motDePasse, bool force)
{
    // Number 0 means that no record is current, so there is nothing to modify. The caller must
    // have placed the table on the user.
    if (!TableUtilisateurs || TableUtilisateurs.Numero() == 0)
        return false;
    // The user's own right to change the password counts only when the change is not forced.
    if (!force && TableUtilisateurs.Courant().PeutChangerMotDePasse == 0)
        return false;
    // This changes the buffer only; the call to Modifier stores it, and its result is the answer.
    TableUtilisateurs.Courant().MotDePasse = motDePasse;
    return static_cast<bool>(TableUtilisateurs.Modifier());
}

// ---------------------------------------------------------------- wire records

std::string UtilisateurVersMessage(const EnregistrementUtilisateur &u)
{
    EcrivainOctets e(TailleMessageUtilisateur);
    e.U32A(MuGroupe, u.Groupe);
    // A scrambled text fills 36 bytes whatever its length, so a code of 3 characters takes as much
    // room as a label of 32.
    const BlocTexte36 libelle = BrouillerTexte36(LireChaineCourte(u.Libelle, LongueurLibelle));
    const BlocTexte36 code = BrouillerTexte36(LireChaineCourte(u.Code, LongueurCode));
    const BlocTexte36 nom = BrouillerTexte36(LireChaineCourte(u.Nom, LongueurNom));
    e.OctetsA(MuLibelle, libelle.data(), libelle.size());
    e.OctetsA(MuCode, code.data(), code.size());
    e.OctetsA(MuNom, nom.data(), nom.size());
    e.U8A(MuConsultation, u.ConsultationSeule);
    // Copied as it stands: the record already holds the password in scrambled form.
    e.OctetsA(MuMotDePasse, u.MotDePasse.data(), u.MotDePasse.size());
    e.U8A(MuPeutChanger, u.PeutChangerMotDePasse);
    e.U8A(MuSupplementaire, u.OctetSupplementaire);
    return e.Prendre(); // byte 131 stays zero
}

bool MessageVersUtilisateur(std::string_view message, EnregistrementUtilisateur &u)
{
    // Cleared before the length test, so a message that is too short leaves an empty record and
    // not the previous values. A longer one is accepted and its excess ignored.
    std::memset(&u, 0, sizeof u);
    if (message.size() < TailleMessageUtilisateur)
        return false;
    const LecteurOctets l(message);
    u.Groupe = l.U32A(MuGroupe);
    // The 36 bytes of a block can hold more than the field, so each text is limited again to its
    // own length: 32, 3 or 30.
    EcrireChaineCourte(u.Libelle, LongueurLibelle, DebrouillerTexte36(LireBloc36(l, MuLibelle)));
    EcrireChaineCourte(u.Code, LongueurCode, DebrouillerTexte36(LireBloc36(l, MuCode)));
    EcrireChaineCourte(u.Nom, LongueurNom, DebrouillerTexte36(LireBloc36(l, MuNom)));
    u.ConsultationSeule = l.U8A(MuConsultation);
    std::memcpy(u.MotDePasse.data(), message.data() + MuMotDePasse, u.MotDePasse.size());
    u.PeutChangerMotDePasse = l.U8A(MuPeutChanger);
    u.OctetSupplementaire = l.U8A(MuSupplementaire);
    return true;
}

std::string GroupeUtilisateursVersMessage(const EnregistrementGroupeUtilisateurs &g)
{
    EcrivainOctets e(TailleMessageGroupeUtilisateurs);
    const BlocTexte36 nom = BrouillerTexte36(LireChaineCourte(g.Nom, LongueurLibelle));
    e.OctetsA(MgNom, nom.data(), nom.size());
    e.U8A(MgGenre, g.Genre);
    e.OctetsA(MgDroits, g.Droits, sizeof g.Droits);
    return e.Prendre();
}

bool MessageVersGroupeUtilisateurs(std::string_view message, EnregistrementGroupeUtilisateurs &g)
{
    std::memset(&g, 0, sizeof g);
    if (message.size() < TailleMessageGroupeUtilisateurs)
        return false;
    const LecteurOctets l(message);
    EcrireChaineCourte(g.Nom, LongueurLibelle, DebrouillerTexte36(LireBloc36(l, MgNom)));
    g.Genre = l.U8A(MgGenre);
    // The length test above guarantees that the rights, which run to the end of the message, are
    // all there.
    std::memcpy(g.Droits, message.data() + MgDroits, sizeof g.Droits);
    return true;
}

// ---------------------------------------------------------------- default teacher password

bool BlocMotDePasseProfesseurParDefaut(BlocMotDePasse &bloc)
{
    // On failure the caller is left with a block of zeros.
    bloc.fill(0);
    std::string valeur;
    // The result is not tested here: a value that is not 32 hexadecimal digits is refused just
    // below.
    LireValeurSession(NomMotDePasseProfesseurParDefaut, valeur);
    BlocMotDePasse stocke;
    if (!DepuisHexadecimal(valeur, stocke))
        return false;
    const std::string motDePasse = DebrouillerMotDePasse(stocke);
    if (motDePasse.empty())
        return false;
    // The block is made anew from the decoded text, not copied from the stored one.
    bloc = BrouillerMotDePasseTexte(motDePasse);
    return true;
}

bool DefinirMotDePasseProfesseurParDefaut(std::string_view motDePasse)
{
    // Cut at the first zero byte, then at the maximum length. When there is no zero byte the
    // search gives npos, and the minimum is the length limit.
    motDePasse = motDePasse.substr(0, std::min(motDePasse.find('\0'), LongueurMaxMotDePasse));
    // Also refuses a password that starts with a zero byte; the value already stored is then left
    // alone.
    if (motDePasse.empty())
        return false;
    return EcrireValeurSession(NomMotDePasseProfesseurParDefaut, Hexadecimal(BrouillerMotDePasseTexte(motDePasse)));
}
