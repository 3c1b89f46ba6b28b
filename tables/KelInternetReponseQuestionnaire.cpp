/*
 * Records questionnaire answers and changes the current one through the commands of the answer
 * table, and keeps the chosen answers as bits of a seven-byte block. Creation first checks the
 * records the answer names, then fills a whole record and hands it over. Each change gives the
 * command its argument bytes together with a function that makes the same change in the record, so
 * the two must agree.
 */
#include "tables/KelInternetReponseQuestionnaire.h"

#include "foundation/Octets.h"

namespace {

// 0, or a live record of the table at the place (which then becomes current).
bool NumeroAdmis(uint32_t ligne, uint32_t numero)
{
    if (numero == 0)
        return true;
    // The search moves the table's current record, so callers must hold a position guard on it.
    TableIndexee table = TableDeLigne(ligne);
    return table != nullptr && AllerAEnregistrement(table, numero).Reussi;
}

} // namespace

void ChoisirReponse(ReponsesEnumerees &reponses, uint32_t numero)
{
    // Answer 55 is bit 7 of byte 6, the last one; 56 would index byte 7, past the array.
    if (numero >= 1 && numero < NombreBitsReponses)
        reponses[numero / 8] = static_cast<uint8_t>(reponses[numero / 8] | (1u << (numero % 8)));
}

bool ReponseChoisie(const ReponsesEnumerees &reponses, uint32_t numero)
{
    return numero >= 1 && numero < NombreBitsReponses && (reponses[numero / 8] & (1u << (numero % 8))) != 0;
}

bool CreerInternetReponseQuestionnaire(uint32_t information, uint32_t eleve, const ReponsesEnumerees &reponses,
                                       TDateTime date, uint32_t reponseTextuelle, bool surInternet)
{
    // Taken before the checks move these tables, the guards cover the refusals as well as the
    // normal return.
    GardePositionLigne informations(FichierInternetInformationsDiverses);
    GardePositionLigne eleves(FichierEleve);
    GardePositionLigne textes(FichierTexte);
    // Checking before the command is what keeps a refusal from sending anything or taking an
    // identifier.
    if (!NumeroAdmis(FichierInternetInformationsDiverses, information) || !NumeroAdmis(FichierEleve, eleve) ||
        !NumeroAdmis(FichierTexte, reponseTextuelle))
        return false;
    EnregistrementInternetReponseQuestionnaire reponse;
    // The local record starts uninitialised; emptying it gives a value to the fields not set
    // below, such as the identifier.
    TableInternetReponseQuestionnaire::Vider(reponse);
    reponse.Information = information;
    reponse.Eleve = eleve;
    reponse.DateReponse = date;
    reponse.ReponseEnumeree = reponses;
    reponse.ReponseTextuelle = reponseTextuelle;
    reponse.ReponseSurInternet = surInternet ? 1 : 0;
    return TableInternetReponseQuestionnaire::CommandeCreation(CM_CREER_INTERNETREPONSEQUEST, reponse);
}

bool ModifierInternetReponseQuestionnaireDateReponse(TDateTime date)
{
    EcrivainOctets arguments;
    arguments.F64(date);
    // The function is for the local path; through the server the bytes are sent and the record is
    // left as it is.
    return TableInternetReponseQuestionnaire::CommandeModification(
        CM_MODIFIER_DATEREPONSE_INTERNETREPONSEQUEST, arguments.Octets(),
        [date](EnregistrementInternetReponseQuestionnaire &r) {
            r.DateReponse = date;
            return true;
        });
}

bool ModifierInternetReponseQuestionnaireReponseEnumere(const ReponsesEnumerees &reponses)
{
    // The size is passed explicitly because the block may contain zero bytes, which would end a C
    // string.
    const std::string arguments(reinterpret_cast<const char *>(reponses.data()), reponses.size());
    return TableInternetReponseQuestionnaire::CommandeModification(
        CM_MODIFIER_REPONSEENUMERE_INTERNETREPONSEQUEST, arguments,
        [&reponses](EnregistrementInternetReponseQuestionnaire &r) {
            r.ReponseEnumeree = reponses;
            return true;
        });
}

bool ModifierInternetReponseQuestionnaireReponseSurInternet(bool surInternet)
{
    const std::string arguments(1, static_cast<char>(surInternet ? 1 : 0));
    return TableInternetReponseQuestionnaire::CommandeModification(
        CM_MODIFIER_REPONSESURINTERNET_INTERNETREPONSEQUEST, arguments,
        [surInternet](EnregistrementInternetReponseQuestionnaire &r) {
            r.ReponseSurInternet = surInternet ? 1 : 0;
            return true;
        });
}
