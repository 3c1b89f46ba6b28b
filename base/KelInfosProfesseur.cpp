/*
 * Turns each change to a teacher record into a command: the new value is laid out as raw argument
 * bytes and handed to TableInfosProfesseur, together with a lambda that puts the same value into a
 * record. Creation takes a whole record instead, either given by the caller or filled here from
 * its parts. The web connection stamp has no command of its own: it is merged into the current web
 * parameters and goes out as a change of that whole field.
 */
#include "base/KelInfosProfesseur.h"

#include "foundation/Octets.h"

bool CreerInfosProfesseur(const EnregistrementInfosProfesseur &infos)
{
    return TableInfosProfesseur::CommandeCreation(CM_CREER_INFOSPROFESSEUR, infos);
}

bool CreerInfosProfesseurDepuis(std::string_view texte, const BlocTexte36 &login, const BlocMotDePasse &motDePasse,
                                bool drapeau)
{
    // Declared without an initialiser, so Vider has to run before the fields are set. The contact
    // texts, Numen and ParametresInternet keep what Vider gives them.
    EnregistrementInfosProfesseur infos;
    TableInfosProfesseur::Vider(infos);
    EcrireChaineCourte(infos.Texte, sizeof infos.Texte - 1, texte);
    infos.Login = login;
    infos.MotDePasse = motDePasse;
    infos.DrapeauMotDePasse = drapeau ? 1 : 0;
    return CreerInfosProfesseur(infos);
}

bool ModifierLoginInfosProfesseur(const BlocTexte36 &login)
{
    // The block is binary, so its length is passed explicitly; a zero byte inside it does not end
    // the argument.
    const std::string argument(reinterpret_cast<const char *>(login.data()), login.size());
    return TableInfosProfesseur::CommandeModification(CM_MODIFIER_LOGIN_CRYPTE_INFOSPROFESSEUR, argument,
                                                      [&](EnregistrementInfosProfesseur &infos) {
                                                          infos.Login = login;
                                                          return true;
                                                      });
}

bool ModifierMotDePasseInfosProfesseur(const BlocMotDePasse &motDePasse, bool drapeau)
{
    std::string arguments(reinterpret_cast<const char *>(motDePasse.data()), motDePasse.size());
    // The flag travels as one byte right after the password bytes; the lambda stores the same 0 or
    // 1.
    arguments.push_back(drapeau ? '\x01' : '\x00');
    return TableInfosProfesseur::CommandeModification(
        CM_MODIFIER_MDP_INFOSPROFESSEUR, arguments,
        [&](EnregistrementInfosProfesseur &infos) {
            infos.MotDePasse = motDePasse;
            infos.DrapeauMotDePasse = drapeau ? 1 : 0;
            return true;
        },
        true);
}

bool ModifierParametresInternetInfosProfesseur(std::string_view parametres)
{
    // Zeroed because the whole 256-byte field is sent and copied, including what lies past the end
    // of the text.
    EnregistrementInfosProfesseur valeur{};
    EcrireChaineCourte(valeur.ParametresInternet, sizeof valeur.ParametresInternet - 1, parametres);
    const std::string argument(valeur.ParametresInternet, sizeof valeur.ParametresInternet);
    return TableInfosProfesseur::CommandeModification(CM_MODIFIER_PARAMETRESINTERNET_INFOSPROFESSEUR, argument,
                                                      [&](EnregistrementInfosProfesseur &infos) {
                                                          std::memcpy(infos.ParametresInternet,
                                                                      valeur.ParametresInternet,
                                                                      sizeof infos.ParametresInternet);
                                                          return true;
                                                      });
}

bool ModifierConnexionInternet(TDateTime date)
{
    if (!TableInfosProfesseur::Existe() || TableInfosProfesseur::Numero() == 0)
        return false;
    std::string parametres = DateHeureVersTexte(date, true);
    // Pads or cuts to exactly 19 characters, so that the carried text starts at index 19 again at
    // the next stamp.
    parametres.resize(LongueurDateConnexion, ' ');
    const std::string tenus = LireChaineCourte(TableInfosProfesseur::Courant().ParametresInternet,
                                               sizeof TableInfosProfesseur::Courant().ParametresInternet - 1);
    // With 25 characters held, the last 6 are kept; with 19 or fewer, nothing follows the stamp.
    // At most 255 are read, so the result still fits the field.
    if (tenus.size() > LongueurDateConnexion)
        parametres += tenus.substr(LongueurDateConnexion);
    return ModifierParametresInternetInfosProfesseur(parametres);
}

