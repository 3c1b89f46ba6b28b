// The parameter commands: pushed by the main server (each module's
// dispatcher, with short blocks and out-of-range values), sent to it, and
// applied here.
#include "base/KelParametreCommandes.h"

#include "base/AideTestsBase.h"
#include "base/EnTeteBase.h"
#include "base/KelLettreType.h"
#include "foundation/Messages.h"
#include "foundation/Utilisateurs.h"
#include "link/AideTestsTables.h"
#include "testing/GardeCrochets.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using aide_base::BaseDeTest;
using namespace aide_tables;

// Counts the modified-base marks for the life of the object.
class MarquesBase {
public:
    // Nombre is declared before ancienne_, so it already holds 0 when the mark is installed and
    // can be called. The mark captures this, so the object must stay where it was built for as
    // long as the mark is in place.
    MarquesBase() : ancienne_(DefinirMarqueBaseModifiee([this] { ++Nombre; })) {}
    // Puts back the mark found at construction, so nested or successive counters do not leave a
    // callback pointing at a destroyed object.
    ~MarquesBase() { DefinirMarqueBaseModifiee(ancienne_); }
    int Nombre = 0;

private:
    // What DefinirMarqueBaseModifiee handed back when the counting mark replaced it; kept solely
    // for the destructor.
    std::function<void()> ancienne_;
};

// Records the messages shown for the life of the object.
class MessagesMontres {
public:
    // Textes is declared before ancien_, so the list exists before the sink that fills it is
    // installed. The sink captures this, which ties the object to its address until the destructor
    // runs.
    MessagesMontres()
        : ancien_(DefinirPuitsMessages([this](const DemandeMessage &d) {
              Textes.push_back(d.Texte);
              // Each message is answered as if the operator had confirmed it, so a command that
              // shows one carries on without anyone at the screen.
              return ResultatValider;
          }))
    {
    }
    ~MessagesMontres() { DefinirPuitsMessages(ancien_); }
    std::vector<std::string> Textes;

private:
    PuitsMessages ancien_;
};

// Encodes one u32 as a whole argument block, the form of the grid values, the integer options and
// the template identifiers.
std::string U32(uint32_t v)
{
    EcrivainOctets e;
    e.U32(v);
    return e.Prendre();
}

std::string F64(double v)
{
    EcrivainOctets e;
    e.F64(v);
    return e.Prendre();
}

// The capacity is that of the field in the block, not the length of the text. It must match the
// command's own field (255 for the name, 12 for the school year, 30 for the town), or the block
// would have another size than the one expected.
std::string Chaine(std::string_view texte, size_t capacite)
{
    EcrivainOctets e;
    e.ChaineCourte(texte, capacite);
    return e.Prendre();
}

// Plays the part of the main server's push: the module carried in the code picks the dispatcher,
// and the string's bytes and size become the block. The size is the string's real one, so a test
// makes a short block simply by cutting the string.
uint8_t Pousser(CodeCommande code, uint32_t parametre, const std::string &bloc)
{
    const auto *octets = reinterpret_cast<const uint8_t *>(bloc.data());
    const auto taille = static_cast<uint32_t>(bloc.size());
    switch (ModuleCommande(code)) {
    case 0x01:
        return ExecuterRequeteParametres(code, parametre, octets, taille);
    case 0x02:
        return ExecuterRequeteEtablissement(code, parametre, octets, taille);
    case 0x04:
        return ExecuterRequeteLibellesHoraires(code, parametre, octets, taille);
    case 0x05:
        return ExecuterRequeteGrille(code, parametre, octets, taille);
    case 0x06:
        return ExecuterRequeteOptions(code, parametre, octets, taille);
    default:
        // The dispatchers answer 0 or 1, so this value matches neither expectation: a code whose
        // module has no case here fails its test instead of passing for an unknown code.
        return 0xEE;
    }
}

// Everything the header carries of the parameters and options.
std::string Etat() { return EnTeteBaseEnOctets(); }

// Fields are written at fixed offsets because the block has gaps: the array at 0, the slot at 4, a
// label of at most 5 characters at 8, the time at 16, for 24 bytes in all. The longer "09h45x"
// would therefore travel as "09h45".
std::string BlocLibelle(uint8_t tableau, uint32_t place, std::string_view libelle, double heure)
{
    EcrivainOctets e(24);
    e.U8A(0, tableau);
    e.U32A(4, place);
    e.ChaineCourteA(8, libelle, 5);
    e.F64A(16, heure);
    return e.Prendre();
}

// Serves both the screen and the print commands, which share this 12-byte layout; the command code
// alone tells which flag changes.
std::string BlocVisible(uint8_t tableau, uint32_t place, uint8_t valeur)
{
    EcrivainOctets e(12);
    e.U8A(0, tableau);
    e.U32A(4, place);
    e.U8A(8, valeur);
    return e.Prendre();
}

// The date comes first and the index after it, at offset 8, the reverse of the parameter order of
// ModifierTableauDate.
std::string BlocDate(double date, uint8_t index)
{
    EcrivainOctets e(16);
    e.F64A(0, date);
    e.U8A(8, index);
    return e.Prendre();
}

// As for the period dates, the value precedes its index: choice 3 set to 9 is a u32 of 9 at offset
// 0 and the byte 3 at offset 4.
std::string BlocChoix(uint32_t valeur, uint8_t index)
{
    EcrivainOctets e(8);
    e.U32A(0, valeur);
    e.U8A(4, index);
    return e.Prendre();
}

// The half-day is not in the block: it travels as the request parameter, 1 for the morning and 2
// for the afternoon.
std::string BlocCreneau(uint8_t actif, double debut, double fin)
{
    EcrivainOctets e(24);
    e.U8A(0, actif);
    e.F64A(8, debut);
    e.F64A(16, fin);
    return e.Prendre();
}

// The label block: 145 entries whose labels are "Lnn" and times n/100.
std::string BlocLibelles(uint32_t ancienneTaille)
{
    EcrivainOctets e(3488);
    // An entry takes 24 bytes, with the label at 0 and the time at 8. Entry 7 thus starts at 168
    // with "L7" and 0.07, and entry 144 carries "L44" and 1.44. Giving each entry its own label
    // and time lets a test see that entries land at the right index.
    for (uint32_t i = 0; i < 145; ++i) {
        e.ChaineCourteA(24 * i, "L" + std::to_string(i % 100), 5);
        e.F64A(24 * i + 8, i / 100.0);
        e.U8A(24 * i + 16, 1);
    }
    // 145 entries of 24 bytes end at 3480, which is where the previous size goes; the block still
    // runs to 3488 bytes.
    e.U32A(3480, ancienneTaille);
    return e.Prendre();
}

// Asks for the current parameters at each call rather than keeping a reference, so a check written
// in a table reads the base that is open when the check runs. The const result keeps the checks
// from writing.
const TypeParametresBase &P() { return ParametresCourants(); }

// One pushed command with its expected effect. The same table feeds the success test and the
// short-block test, so a new command added to it is covered by both.
struct CasPousse {
    const char *Nom;
    CodeCommande Code;
    uint32_t Parametre;
    // Raw bytes. Blocks containing a zero are built with an explicit length, since a plain literal
    // would stop at its first zero and give a shorter block.
    std::string Bloc;
    std::function<bool()> Change; // the field holds the pushed value
};

// One case per command: pushed, applied here, base marked.
std::vector<CasPousse> CasParModule()
{
    std::array<uint8_t, 14> dj{};
    dj.fill(1);
    std::array<uint8_t, 52> semaines{};
    semaines.fill(7);
    return {
        {"first date", CM_MODIFIER_PREMIEREDATE, 0, F64(46000), [] { return P().PremiereDate == 46000; }},
        {"name", CM_MODIFIER_NOMETABLISSEMENT, 0, Chaine("Lyc\xE9" "e Sud", 255),
         [] { return P().NomEtablissement == "Lyc\xE9" "e Sud"; }},
        {"half-days", CM_MODIFIER_DJETABLISSEMENT, 0, std::string(14, '\x01'),
         [] { return P().DemiJournees[5] == 1 && P().DemiJournees[11] == 1; }},
        {"year", CM_MODIFIER_ANNEESCOLAIRE, 0, Chaine("2030-2031", 12),
         [] { return P().AnneeScolaire == "2030-2031"; }},
        {"open days", CM_MODIFIER_JOURSOUVRES, 0, std::string("\x01\x01\x00\x01\x01\x00\x00", 7),
         [] { return P().JoursOuvres[2] == 0 && P().JoursOuvres[3] == 1; }},
        {"grading start", CM_MODIFIER_DATENOTATIONDEBUT, 0, F64(45990.5),
         [] { return P().DateNotationDebut == 45990.5; }},
        {"grading end", CM_MODIFIER_DATENOTATIONFIN, 0, F64(46300.25), [] { return P().DateNotationFin == 46300.25; }},
        {"period date 4", CM_MODIFIER_TABLEAUDATE, 0, BlocDate(46111, 4), [] { return P().TableauDate[4] == 46111; }},
        {"grading choice 3", CM_MODIFIER_CHOIXPARNOTATION, 0, BlocChoix(9, 3),
         [] { return P().ChoixParNotation[3] == 9; }},
        {"grid frozen", CM_MODIFIER_GELEPARAMETREGRILLE, 0, "\x01", [] { return OptionsBase.GeleParametreGrille == 1; }},
        {"first weekday", CM_MODIFIER_PREMIERJOURDELASEMAINE, 0, U32(1), [] { return PremierJourDeLaSemaine == 1; }},
        {"suspension end", CM_MODIFIER_DATEFINSUSPENSIONIMPORT, 0, F64(46001),
         [] { return P().SuspensionImport.DateFin == 46001; }},
        {"suspension afternoon", CM_MODIFIER_CRENEAUXSUSPENSIONIMPORT, 2, BlocCreneau(1, 0.55, 0.7), [] {
             // Parameter 2, the afternoon, lands at index 1. The morning window is checked as
             // well, so that a write to the wrong half-day shows.
             const CreneauSuspensionImport &c = P().SuspensionImport.Creneaux[1];
             return c.Actif == 1 && c.Debut == 0.55 && c.Fin == 0.7 && P().SuspensionImport.Creneaux[0].Actif == 0;
         }},
        {"meal days", CM_MODIFIER_JOURSREPAS, 0, std::string("\x00\x01\x00\x01\x00\x01\x00", 7),
         [] { return P().JoursRepas[0] == 0 && P().JoursRepas[1] == 1; }},
        {"town", CM_MODIFIER_VILLEETABLISSEMENT, 0, Chaine("Valdrenne", 30),
         [] { return ChampEtablissement(P(), ChampEtablissementBase::Ville) == "Valdrenne"; }},
        {"department", CM_MODIFIER_DEPARTEMENTETABLISSEMENT, 0, Chaine("Haute-Vallee", 30),
         [] { return ChampEtablissement(P(), ChampEtablissementBase::Departement) == "Haute-Vallee"; }},
        {"web address", CM_MODIFIER_ADRESSE_HTTP_ETABLISSEMENT, 0, Chaine("http://lycee.example", 200),
         [] { return ChampEtablissement(P(), ChampEtablissementBase::AdresseHttp) == "http://lycee.example"; }},
        {"start labels", CM_MODIFIER_LIBELLESHEUREDEBUT, 0, BlocLibelles(504), [] {
             // With 20 slots a day, 21 of the 145 pushed entries are kept, and "L20" is the last.
             // The end array must still hold its own "10h00" at entry 3, which shows that the two
             // arrays are not mixed up.
             return P().LibellesDebut.size() == 21 && LireChaineCourte(P().LibellesDebut[20].Libelle, 5) == "L20" &&
                    P().LibellesDebut[3].Heure == 0.03 && LireChaineCourte(P().LibellesFin[3].Libelle, 5) == "10h00";
         }},
        {"end labels", CM_MODIFIER_LIBELLESHEUREFIN, 0, BlocLibelles(504),
         [] { return P().LibellesFin.size() == 21 && LireChaineCourte(P().LibellesFin[7].Libelle, 5) == "L7"; }},
        {"label time", CM_MODIFIER_HORAIRELIBELLEHEURE, 0, BlocLibelle(1, 20, "19h15", 0.8), [] {
             // Slot 20 is accepted with 20 slots a day because the arrays have one entry more than
             // the day has slots; 21 is the first index refused.
             return LireChaineCourte(P().LibellesFin[20].Libelle, 5) == "19h15" && P().LibellesFin[20].Heure == 0.8;
         }},
        {"label on screen", CM_MODIFIER_VISIBLEECRANLIBELLEHEURE, 0, BlocVisible(0, 1, 1),
         [] { return P().LibellesDebut[1].AfficheEcran == 1 && P().LibellesDebut[1].AfficheImpression == 0; }},
        {"label in print", CM_MODIFIER_VISIBLEIMPRESSIONLIBELLEHEURE, 0, BlocVisible(1, 1, 0),
         [] { return P().LibellesFin[1].AfficheImpression == 0 && P().LibellesFin[1].AfficheEcran == 1; }},
        {"minutes per slot", CM_MODIFIER_MINUTESPARPLACE, 0, U32(55), [] { return P().Grille.MinutesParPlace == 55; }},
        {"slots per day", CM_MODIFIER_PLACESPARJOUR, 0, U32(144), [] { return P().Grille.PlacesParJour == 144; }},
        {"days per week", CM_MODIFIER_JOURSPARSEMAINE, 0, U32(0), [] { return P().Grille.JoursParSemaine == 0; }},
        {"afternoon slot", CM_MODIFIER_PLACEDEMIJOURNEE, 0, U32(9), [] { return P().Grille.PlaceDemiJournee == 9; }},
        {"week table", CM_MODIFIER_TABLEPERIODE, 0, std::string(52, '\x07'),
         [] { return P().Grille.TablePeriode[0] == 7 && P().Grille.TablePeriode[51] == 7; }},
        {"lumavo kind", CM_MODIFIER_GENRELUMAVOPARDEFAUT, 0, "\x03", [] { return OptionsBase.GenreLumavoParDefaut == 3; }},
        {"lumavo high", CM_MODIFIER_ECARTLUMAVOHAUT, 0, U32(70000), [] { return OptionsBase.EcartLumavoHaut == 70000; }},
        {"general average", CM_MODIFIER_AFFICHERMOYENNEGENERALE, 0, std::string(1, '\0'),
         [] { return OptionsBase.AfficherMoyenneGenerale == 0; }},
        {"report printing", CM_MODIFIER_PARAM_IMP_BULLETIN, 0, std::string(19, '\x02'),
         [] { return OptionsBase.ParamImpBulletin[18] == 2; }},
        {"default service", CM_MODIFIER_PARAM_SERVICE_PAR_DEFAUT, 0, std::string(9, '\x05'),
         [] { return ParametresServiceParDefaut[8] == 5; }},
        {"statement", CM_MODIFIER_PARAMETRE_RELEVE, 0, std::string(6, '\x04'),
         [] { return OptionsBase.ParametreReleve[5] == 4; }},
        {"teacher absences", CM_MODIFIER_SAISIE_ABSENCE_PROF, 0, "\x01", [] { return OptionsBase.SaisieAbsenceProf == 1; }},
    };
}

TEST(ParametresPousses, EachModuleAppliesItsCommandsHereAndMarksTheBase)
{
    // A fresh base for each case keeps one command's change out of the next. The counter and the
    // message sink are built after the base, so they are removed before it goes away.
    for (const CasPousse &cas : CasParModule()) {
        BaseDeTest base;
        MarquesBase marques;
        MessagesMontres messages;
        // Without this check a case whose value is already in the test base would pass even if the
        // command did nothing.
        ASSERT_FALSE(cas.Change()) << cas.Nom << ": already holds the value";
        EXPECT_EQ(Pousser(cas.Code, cas.Parametre, cas.Bloc), 1) << cas.Nom;
        EXPECT_TRUE(cas.Change()) << cas.Nom;
        EXPECT_EQ(marques.Nombre, 1) << cas.Nom;
        // The command trace must be back to empty, so each entry pushed while the command ran has
        // been popped.
        EXPECT_EQ(PileTraceCommandes().Profondeur, 0u) << cas.Nom;
    }
}

TEST(ParametresPousses, AShortBlockChangesNothing)
{
    for (const CasPousse &cas : CasParModule()) {
        // The empty block, and the block with just its last byte missing, which catches a size
        // test that is off by one. For one-byte blocks the two sizes are the same.
        for (size_t taille : {size_t{0}, cas.Bloc.size() - 1}) {
            BaseDeTest base;
            MarquesBase marques;
            aide_tables::JournalEnregistre journal;
            const std::string avant = Etat();
            // The answer is still 1: it says that the dispatcher knows the code, not that anything
            // was applied. The refusal shows in the unchanged state, the absent mark and the
            // journal line.
            EXPECT_EQ(Pousser(cas.Code, cas.Parametre, cas.Bloc.substr(0, taille)), 1) << cas.Nom;
            EXPECT_EQ(Etat(), avant) << cas.Nom << " with " << taille << " bytes";
            EXPECT_FALSE(cas.Change()) << cas.Nom;
            EXPECT_EQ(marques.Nombre, 0) << cas.Nom;
            EXPECT_EQ(journal.Lignes.size(), 1u) << cas.Nom;
        }
    }
}

TEST(ParametresPousses, IndexesAndValuesOutOfRangeChangeNothing)
{
    // The cases sit on the first refused value where there is one: index 5 of five dates or
    // choices, slot 21 of a 20-slot day, 145 slots where 144 passes. Extreme values follow, to
    // catch an overflow in an index test. Zero is refused for four grid values, while the table
    // above pushes zero days per week and expects it to be stored. Change is null because these
    // cases never call it.
    const CasPousse cas[] = {
        {"period date 5", CM_MODIFIER_TABLEAUDATE, 0, BlocDate(46111, 5), nullptr},
        {"period date 255", CM_MODIFIER_TABLEAUDATE, 0, BlocDate(46111, 255), nullptr},
        {"grading choice 5", CM_MODIFIER_CHOIXPARNOTATION, 0, BlocChoix(9, 5), nullptr},
        {"suspension half-day 0", CM_MODIFIER_CRENEAUXSUSPENSIONIMPORT, 0, BlocCreneau(1, 0.1, 0.2), nullptr},
        {"suspension half-day 3", CM_MODIFIER_CRENEAUXSUSPENSIONIMPORT, 3, BlocCreneau(1, 0.1, 0.2), nullptr},
        {"label array 2", CM_MODIFIER_HORAIRELIBELLEHEURE, 0, BlocLibelle(2, 0, "07h00", 0.3), nullptr},
        {"label past the day", CM_MODIFIER_HORAIRELIBELLEHEURE, 0, BlocLibelle(0, 21, "07h00", 0.3), nullptr},
        {"label far away", CM_MODIFIER_VISIBLEECRANLIBELLEHEURE, 0, BlocVisible(0, 0xFFFFFFFF, 1), nullptr},
        {"print array 9", CM_MODIFIER_VISIBLEIMPRESSIONLIBELLEHEURE, 0, BlocVisible(9, 0, 0), nullptr},
        {"145 slots", CM_MODIFIER_PLACESPARJOUR, 0, U32(145), nullptr},
        {"huge slots", CM_MODIFIER_PLACESPARJOUR, 0, U32(0xFFFFFFFF), nullptr},
        {"zero minutes", CM_MODIFIER_MINUTESPARPLACE, 0, U32(0), nullptr},
        {"zero slots an hour", CM_MODIFIER_PLACESPARHEURE, 0, U32(0), nullptr},
        {"zero hours", CM_MODIFIER_HEURESPARJOUR, 0, U32(0), nullptr},
        {"zero slots", CM_MODIFIER_PLACESPARJOUR, 0, U32(0), nullptr},
    };
    for (const CasPousse &c : cas) {
        BaseDeTest base;
        MarquesBase marques;
        aide_tables::JournalEnregistre journal;
        const std::string avant = Etat();
        EXPECT_EQ(Pousser(c.Code, c.Parametre, c.Bloc), 1) << c.Nom;
        // Comparing the whole header, rather than the field aimed at, also catches an out-of-range
        // index that would have written into a neighbouring field.
        EXPECT_EQ(Etat(), avant) << c.Nom;
        EXPECT_EQ(marques.Nombre, 0) << c.Nom;
        EXPECT_EQ(journal.Lignes.size(), 1u) << c.Nom;
    }
}

TEST(ParametresPousses, LabelArraysAreRefusedWhileTheDayHasMoreSlotsThanTheBlockCarries)
{
    BaseDeTest base;
    ParametresCourants().Grille.PlacesParJour = 200; // as a damaged base might hold
    // Taken after the slot count is forced to 200, so the comparison measures the commands alone.
    const std::string avant = Etat();
    aide_tables::JournalEnregistre journal;
    EXPECT_EQ(Pousser(CM_MODIFIER_LIBELLESHEUREDEBUT, 0, BlocLibelles(0)), 1);
    EXPECT_EQ(Pousser(CM_MODIFIER_LIBELLESHEUREFIN, 0, BlocLibelles(0)), 1);
    // The direct call is refused too, and answers 0 where the dispatcher answers 1 for a code it
    // knows. A day of 200 slots would need 201 entries, more than the 145 of the block.
    EXPECT_EQ(ModifierLibellesHeure(LibellesDebutHeure, {}, 0, false), 0);
    EXPECT_EQ(Etat(), avant);
    EXPECT_EQ(P().LibellesDebut.size(), 21u);
}

TEST(ParametresPousses, CodesADispatcherDoesNotKnowAnswerZero)
{
    BaseDeTest base;
    const std::string avant = Etat();
    // Its module is one that Pousser routes, otherwise the answer would be 0xEE. The 0 therefore
    // comes from a dispatcher that does not handle this code.
    EXPECT_EQ(Pousser(CM_MODIFIER_DUREE_RETARD_DEFAUT, 0, U32(5)), 0);
    EXPECT_EQ(Pousser(CodeDeCommande(0x01, 0x0099), 0, U32(5)), 0);
    EXPECT_EQ(Pousser(CodeDeCommande(0x02, 0x0000), 0, Chaine("x", 255)), 0);
    EXPECT_EQ(Pousser(CodeDeCommande(0x04, 0x0005), 0, BlocVisible(0, 0, 1)), 0);
    EXPECT_EQ(Pousser(CodeDeCommande(0x05, 0x0009), 0, U32(5)), 0);
    EXPECT_EQ(Etat(), avant);
}

TEST(ParametresPousses, AClosedHalfDayDeletesTheLessonsOfThatOpenDayOnlyWhileTheGridIsFrozen)
{
    BaseDeTest base;
    std::vector<std::pair<uint32_t, uint8_t>> suppressions;
    // Starts true and turns false as soon as one deletion runs while changes do not go through the
    // main server. It also stays true if no deletion runs at all, so the final EXPECT_FALSE needs
    // at least one call.
    bool envoisPossibles = true;
    // A recording fake of the lessons' unit, the real hook put back at the end.
    GardeCrochets gardeCrochets(CrochetsParametres);
    CrochetsParametres.SupprimerCoursDemiJournee = [&](uint32_t jour, uint8_t demi) {
        suppressions.push_back({jour, demi});
        envoisPossibles = envoisPossibles && ModificationsViaServeur();
    };
    // Monday is not an open day; the weekdays go to the lessons' unit, which
    // counts the open days from the grid's first weekday.
    ParametresCourants().JoursOuvres = {0, 1, 1, 1, 1, 1, 0};
    // Two bytes per day, morning then afternoon, at day * 2 + half-day with Monday as day 0.
    // Wednesday afternoon is 2 * 2 + 1 = 5 and reaches the hook as {2, 1}; Friday morning is 2 * 4
    // = 8 and reaches it as {4, 0}.
    std::string dj(14, '\x01');
    dj[2 * 2 + 1] = 0; // Wednesday afternoon
    dj[2 * 4] = 0;     // Friday morning
    dj[0] = 0;         // Monday morning: Monday is closed anyway

    EXPECT_EQ(Pousser(CM_MODIFIER_DJETABLISSEMENT, 0, dj), 1);
    EXPECT_TRUE(suppressions.empty()) << "the grid is not frozen";

    OptionsBase.GeleParametreGrille = 1;
    LiaisonFactice liaison; // a pushed change arrives while changes go through the main server
    GardeLiaison garde(&liaison);
    // The first push stored the closed half-days even though it deleted nothing. Reopening them
    // makes the second push a real closing again, this time with the grid frozen.
    ParametresCourants().DemiJournees.fill(1);
    EXPECT_EQ(Pousser(CM_MODIFIER_DJETABLISSEMENT, 0, dj), 1);
    const std::vector<std::pair<uint32_t, uint8_t>> attendues = {{2, 1}, {4, 0}}; // Wednesday, Friday
    EXPECT_EQ(suppressions, attendues);
    EXPECT_FALSE(envoisPossibles) << "the deletions stay here";
    EXPECT_TRUE(liaison.Envoyees.empty());
    // The sending is suspended just for the push; it must be on again afterwards, or later changes
    // would be kept here and not sent.
    EXPECT_TRUE(ModificationsViaServeur());
}

TEST(ParametresPousses, ATemplateIdentifierIsStoredOnlyWhenThisBaseKnowsIt)
{
    BaseDeTest base;
    ASSERT_TRUE(CreerLettreType("Absence", 1, 0, 0, "ABS.COU", 0, true, true));
    // The creation leaves the new template as the table's current record, which is where its
    // identifier is read.
    const uint32_t identifiant = TableLettreType::Courant().Identifiant;
    ASSERT_NE(identifiant, 0u);
    EXPECT_EQ(Pousser(CM_MODIFIER_LETTRE_TYPE_RETARD_DE_MOTIF_INCONNU, 0, U32(identifiant)), 1);
    EXPECT_EQ(P().ModelesMotifInconnu[LettreRetardMotifInconnu], identifiant);
    // An identifier this base does not know replaces the stored one by 0, no template, instead of
    // leaving the former one in place.
    EXPECT_EQ(Pousser(CM_MODIFIER_LETTRE_TYPE_RETARD_DE_MOTIF_INCONNU, 0, U32(identifiant + 500)), 1);
    EXPECT_EQ(P().ModelesMotifInconnu[LettreRetardMotifInconnu], 0u);
    EXPECT_EQ(Pousser(CM_MODIFIER_SMSTYPE_ABSENCE_DE_MOTIF_INCONNU, 0, U32(77)), 1);
    EXPECT_EQ(P().ModelesMotifInconnu[SmsAbsenceMotifInconnu], 0u) << "no SMS template in this base";
}

TEST(ParametresPousses, TheOperatorIsToldOfANewGridUnlessTheUserIsSPR)
{
    for (const char *code : {"ADM", "SPR"}) {
        BaseDeTest base;
        MessagesMontres messages;
        CodeUtilisateurConnecte = code;
        Pousser(CM_MODIFIER_LIBELLESHEUREDEBUT, 0, BlocLibelles(0));
        Pousser(CM_MODIFIER_LIBELLESHEUREFIN, 0, BlocLibelles(0));
        // Pushing both arrays shows one message, not two, because a new grid arrives as a pair of
        // commands.
        EXPECT_EQ(messages.Textes.size(), std::string(code) == "SPR" ? 0u : 1u) << code;
        // The user code is a global and outlives the test base, so it is cleared for the tests
        // that follow.
        CodeUtilisateurConnecte.clear();
    }
}

// A command called with changes going through the main server, and the request it must produce:
// code, request parameter and argument block.
struct CasEnvoi {
    const char *Nom;
    std::function<uint8_t()> Commande;
    CodeCommande Code;
    uint32_t Parametre;
    std::string Arguments;
};

TEST(ParametresEnvoyes, ACommandSendsItsBlockAndLeavesTheValueToTheMainServer)
{
    std::string dj(14, '\x01');
    const CasEnvoi cas[] = {
        {"first date", [] { return ModifierPremiereDate(46000, false); }, CM_MODIFIER_PREMIEREDATE, 0, F64(46000)},
        {"half-days", [] { std::array<uint8_t, 14> d{}; d.fill(1); return ModifierDemiJournees(d, false); },
         CM_MODIFIER_DJETABLISSEMENT, 0, dj},
        {"period date", [] { return ModifierTableauDate(2, 46100, false); }, CM_MODIFIER_TABLEAUDATE, 0,
         BlocDate(46100, 2)},
        {"grading choice", [] { return ModifierChoixParNotation(1, 4, false); }, CM_MODIFIER_CHOIXPARNOTATION, 0,
         BlocChoix(4, 1)},
        {"suspension", [] { return ModifierCreneauxSuspensionImport(1, {1, {}, 0.2, 0.3}, false); },
         CM_MODIFIER_CRENEAUXSUSPENSIONIMPORT, 1, BlocCreneau(1, 0.2, 0.3)},
        {"department cut to 30", [] { return ModifierInfosEtablissement(ChampEtablissementBase::Departement,
                                                                       std::string(35, 'D'), false); },
         CM_MODIFIER_DEPARTEMENTETABLISSEMENT, 0, Chaine(std::string(30, 'D'), 30)},
        {"label", [] { return ModifierHoraireLibelleHeure(0, 3, "09h45x", 0.41, false); },
         CM_MODIFIER_HORAIRELIBELLEHEURE, 0, BlocLibelle(0, 3, "09h45", 0.41)},
        {"label shown", [] { return ModifierVisibleEcranLibelleHeure(1, 4, 1, false); },
         CM_MODIFIER_VISIBLEECRANLIBELLEHEURE, 0, BlocVisible(1, 4, 1)},
        {"slots per hour", [] { return ModifierGrille(ChampGrille::PlacesParHeure, 4, false); },
         CM_MODIFIER_PLACESPARHEURE, 0, U32(4)},
        {"lumavo low", [] { return ModifierOptionEntier(CM_MODIFIER_ECARTLUMAVOBAS, 12, false); },
         CM_MODIFIER_ECARTLUMAVOBAS, 0, U32(12)},
        {"brevet", [] { return ModifierOptionOctet(CM_MODIFIER_BREVETAPP, 1, false); }, CM_MODIFIER_BREVETAPP, 0,
         "\x01"},
    };
    for (const CasEnvoi &c : cas) {
        BaseDeTest base;
        MarquesBase marques;
        LiaisonFactice liaison;
        // Declared after the link, so it is destroyed first, while the link it was given still
        // exists.
        GardeLiaison garde(&liaison);
        // This server answers 1 without pushing anything back. The stored value must therefore
        // stay as it was, even though the command reports success.
        liaison.Serveur = [](CodeCommande) { Repondre("\x01"); };
        const std::string avant = Etat();
        EXPECT_EQ(c.Commande(), 1) << c.Nom;
        ASSERT_EQ(liaison.Envoyees.size(), 1u) << c.Nom;
        EXPECT_EQ(liaison.Envoyees[0].Code, c.Code) << c.Nom;
        EXPECT_EQ(liaison.Envoyees[0].Parametre, c.Parametre) << c.Nom;
        // Compared as hexadecimal text so that a failure shows which bytes differ in blocks that
        // are mostly unprintable.
        EXPECT_EQ(aide_base::Hex(liaison.Envoyees[0].Arguments), aide_base::Hex(c.Arguments)) << c.Nom;
        EXPECT_EQ(Etat(), avant) << c.Nom << ": the main server's orders change it";
        EXPECT_EQ(marques.Nombre, 0) << c.Nom;
    }
}

TEST(ParametresEnvoyes, TheLabelArrayTravelsAs145EntriesAndThePreviousSize)
{
    BaseDeTest base;
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    // A status other than 1 shows that the command relays the server's answer rather than
    // reporting a change made here.
    liaison.Serveur = [](CodeCommande) { Repondre("\x02"); };
    EXPECT_EQ(ModifierLibellesHeure(LibellesFinHeure, P().LibellesFin, 504, false), 2) << "the request's status";
    ASSERT_EQ(liaison.Envoyees.size(), 1u);
    const std::string &a = liaison.Envoyees[0].Arguments;
    ASSERT_EQ(a.size(), 3488u);
    LecteurOctets l(a);
    EXPECT_EQ(l.ChaineCourteA(0, 5), "08h30");
    EXPECT_EQ(l.ChaineCourteA(24 * 20, 5), "18h30");
    // Entries 21 to 144, that is 124 entries of 24 bytes, are zero: the unused part of the block
    // is cleared and carries no leftover memory.
    EXPECT_EQ(l.OctetsA(24 * 21, 24 * 124), std::string(24 * 124, '\0'));
    EXPECT_EQ(l.U32A(3480), 504u);
}

TEST(ParametresEnvoyes, AnEqualValueSendsNothingAndTheUntestedCommandsAlwaysRun)
{
    BaseDeTest base;
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    liaison.Serveur = [](CodeCommande) { Repondre("\x01"); };
    EXPECT_EQ(ModifierPremiereDate(P().PremiereDate, false), 0);
    // The text is cut before it is compared: "2026-2027" with this suffix would become
    // "2026-2027-et", which still differs and is sent.
    EXPECT_EQ(ModifierAnneeScolaire(P().AnneeScolaire + "-et-plus-long", false), 1) << "cut to 12, then differs";
    EXPECT_EQ(ModifierAnneeScolaire(P().AnneeScolaire, false), 0);
    EXPECT_EQ(ModifierInfosEtablissement(ChampEtablissementBase::Nom, "ORVELLE", false), 0);
    EXPECT_EQ(ModifierGrille(ChampGrille::PlacesParJour, 20, false), 0);
    EXPECT_EQ(ModifierOptionOctet(CM_MODIFIER_ACTIVITE_FILIERE, OptionsBase.ActiviteFiliere, false), 0);
    // The open days, the week table and the statement settings are not compared with the stored
    // value, so sending them unchanged still makes a request.
    EXPECT_EQ(ModifierJoursOuvres(P().JoursOuvres, false), 1);
    EXPECT_EQ(ModifierTablePeriode(P().Grille.TablePeriode, false), 1);
    EXPECT_EQ(ModifierParametreReleve(OptionsBase.ParametreReleve, false), 1);
    // The school year, the open days, the week table and the statement; the calls that answered 0
    // sent nothing.
    EXPECT_EQ(liaison.Envoyees.size(), 4u);
    // The commands that return early on an equal value must also leave the trace balanced.
    EXPECT_EQ(PileTraceCommandes().Profondeur, 0u);
}

TEST(ParametresEnvoyes, RefusedValuesAreNeitherSentNorStored)
{
    BaseDeTest base;
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    // No server reply is set up, since none of these calls should get as far as sending. The
    // checks run before the choice between sending and storing.
    EXPECT_EQ(ModifierGrille(ChampGrille::PlacesParJour, 145, false), 0);
    EXPECT_EQ(ModifierGrille(ChampGrille::MinutesParPlace, 0, false), 0);
    EXPECT_EQ(ModifierTableauDate(5, 1, false), 0);
    EXPECT_EQ(ModifierChoixParNotation(200, 1, false), 0);
    EXPECT_EQ(ModifierHoraireLibelleHeure(0, 21, "x", 0, false), 0);
    EXPECT_EQ(ModifierCreneauxSuspensionImport(3, {}, false), 0);
    EXPECT_EQ(ModifierOptionOctet(CM_MODIFIER_DUREE_RETARD_DEFAUT, 1, false), 0);
    EXPECT_TRUE(liaison.Envoyees.empty());
}

TEST(ParametresEnvoyes, TheStreamColumnFollowsTheActivityOptionEitherWay)
{
    BaseDeTest base;
    int appels = 0;
    // The hook is a global, so the real one is saved here and put back by hand at the end of the
    // test.
    const auto ancien = CrochetsParametres.ActiviteFiliereModifiee;
    CrochetsParametres.ActiviteFiliereModifiee = [&] { ++appels; };
    EXPECT_EQ(ModifierOptionOctet(CM_MODIFIER_ACTIVITE_FILIERE, 0, false), 1);
    EXPECT_EQ(OptionsBase.ActiviteFiliere, 0);
    // The option is already 0, so this call changes nothing and must not reach the hook; the count
    // below stays at 1.
    EXPECT_EQ(ModifierOptionOctet(CM_MODIFIER_ACTIVITE_FILIERE, 0, false), 0);
    EXPECT_EQ(appels, 1);
    CrochetsParametres.ActiviteFiliereModifiee = ancien;
}

} // namespace

namespace {

TEST(ParametresEnvoyes, ANewFirstDateThroughTheCommandsSendsEachDateItMoves)
{
    BaseDeTest base;
    MessagesMontres messages;
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    // The main server applies each request (its pushed change comes back before the reply).
    liaison.Serveur = [&](CodeCommande) {
        // Copied rather than referenced, because a request sent while this one is being applied
        // could grow the list and move its elements.
        const LiaisonFactice::Requete r = liaison.Envoyees.back();
        // The block sent is fed unchanged to the dispatcher, which works because both directions
        // share one layout. The reply comes after it, so the value is already stored when the
        // waiting command resumes, and the next date is worked out from it.
        Pousser(r.Code, r.Parametre, r.Arguments);
        Repondre("\x01");
    };
    const TDateTime rentree = EncoderDate(2026, 9, 7);
    ModifierPremiereDateComplete(true, false, false, rentree, true);
    std::vector<CodeCommande> codes;
    for (const LiaisonFactice::Requete &r : liaison.Envoyees)
        codes.push_back(r.Code);
    const std::vector<CodeCommande> attendus = {
        CM_MODIFIER_PREMIEREDATE,      CM_MODIFIER_ANNEESCOLAIRE, CM_MODIFIER_DATENOTATIONDEBUT,
        CM_MODIFIER_DATENOTATIONFIN,   CM_MODIFIER_TABLEAUDATE,   CM_MODIFIER_TABLEAUDATE,
        CM_MODIFIER_TABLEAUDATE,       CM_MODIFIER_TABLEAUDATE,   CM_MODIFIER_TABLEAUDATE,
    };
    // The order counts as well as the content: the first date and the school year go first, then
    // the grading bounds, then the five period dates, one request each.
    EXPECT_EQ(codes, attendus);
    EXPECT_EQ(P().PremiereDate, rentree);
    EXPECT_EQ(P().AnneeScolaire, "2026-2027");
    // Dates count whole days, so the offset is added directly: 7 September 2026 plus 363 days is 5
    // September 2027, and the 272 days below lead to 6 June 2027.
    EXPECT_EQ(P().DateNotationFin, rentree + 363);
    EXPECT_EQ(P().TableauDate[2], rentree + 272);
}

} // namespace
