// Answers to the published questionnaires (".IRQ"): one per information
// item and pupil, holding the answers chosen in the item's enumeration (a
// set of answer numbers), a free-text answer (a long text, KelTexte), the
// date of the answer and whether it was typed on the web. The writer thread
// records the answers typed by parents through the commands below.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"

#include <array>
#include <cstdint>

// The answers chosen: bit n of the block (bit 0 the lowest bit of the first
// byte) is set when answer n is chosen; answers are numbered from 1.
using ReponsesEnumerees = std::array<uint8_t, 7>;
inline constexpr uint32_t NombreBitsReponses = 8 * sizeof(ReponsesEnumerees);
// Nothing for a number outside 1 .. 55.
void ChoisirReponse(ReponsesEnumerees &reponses, uint32_t numero);
bool ReponseChoisie(const ReponsesEnumerees &reponses, uint32_t numero);

struct EnregistrementInternetReponseQuestionnaire {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Information;            // record number in KelInternetInformationsDiverses
    uint32_t Eleve;                  // record number in KelEleve
    TDateTime DateReponse;
    ReponsesEnumerees ReponseEnumeree;
    uint32_t ReponseTextuelle;       // record number of the first KelTexte piece
    uint8_t ReponseSurInternet;      // answered on the web
};

struct DescripteurInternetReponseQuestionnaire {
    using Enregistrement = EnregistrementInternetReponseQuestionnaire;
    using E = EnregistrementInternetReponseQuestionnaire;
    static constexpr uint32_t Ligne = FichierInternetReponseQuestionnaire;
    static constexpr uint8_t Module = 0x6F;
    static constexpr int32_t Compteur = 105;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Information), 4, FichierInternetInformationsDiverses),
        Reference(CHAMP(E, Eleve), 8, FichierEleve),
        Inutilise(12, 4),
        Entier(CHAMP(E, DateReponse), 16),
        Octets(CHAMP(E, ReponseEnumeree), 24),
        Inutilise(31, 1),
        Reference(CHAMP(E, ReponseTextuelle), 32, FichierTexte),
        Entier(CHAMP(E, ReponseSurInternet), 36),
        Inutilise(37, 3),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexPosition,
        IndexInformationEleve,
        IndexInformation,
        IndexEleve,
        IndexEleveInformation,
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {true, {Cle(CHAMP(E, Information), ComparaisonCardinaux), Cle(CHAMP(E, Eleve), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, Information), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, Eleve), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, Information), ComparaisonCardinaux)}},
    };
    // CM_CREER_INTERNETREPONSEQUEST (32 bytes): item 0, pupil 4, date 8,
    // answers chosen 16, one byte not filled 23, free text 24, web flag 28,
    // three bytes not filled.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 8}, {8, 16, 16}, {24, 32, 8}};
    static constexpr uint32_t TailleArgumentsCreation = 32;
};
using TableInternetReponseQuestionnaire = EntityTable<DescripteurInternetReponseQuestionnaire>;

// A new answer of the pupil to the item. Refused (False, nothing sent or
// changed, no identifier taken) when a non-zero item, pupil or free-text
// record number is not a live record; a second answer of the pupil to the
// item is refused too. The positions of the item, pupil and text tables are
// kept; the new answer is current when made.
bool CreerInternetReponseQuestionnaire(uint32_t information, uint32_t eleve, const ReponsesEnumerees &reponses,
                                       TDateTime date, uint32_t reponseTextuelle, bool surInternet);
// Changes of the current answer.
bool ModifierInternetReponseQuestionnaireDateReponse(TDateTime date);
bool ModifierInternetReponseQuestionnaireReponseEnumere(const ReponsesEnumerees &reponses);
bool ModifierInternetReponseQuestionnaireReponseSurInternet(bool surInternet);
