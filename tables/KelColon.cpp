/*
 * Builds and maintains an in-memory table with one row for each column of each list, holding its
 * flags, position, widths and translated captions. The constant column tables are the source:
 * CreerTableColonnes copies them into rows, and the reset functions later bring position, widths
 * and visibility back to their values. Each change follows one path: ChercherColonne puts list and
 * key into the table's single record buffer, a hit makes that row current, the fields are edited
 * there and ModifierEnregistrement stores them. InscrireColonnesListes has to run first, as it
 * creates the table and installs the hooks that rebuild it. While no table exists, searches answer
 * false and the functions that change rows do nothing.
 */
#include "tables/KelColon.h"

#include "base/KelParametre.h"
#include "base/ToutesTables.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "tables/KelAutorisationProfesseur.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

// Null means that no table exists, and ChercherColonne, TraduireLibellesColonnes and
// InscrireColonnesListes test for it. CreerTableColonnes gives it a value and LibererTableColonnes
// puts it back to null.
TableIndexee TableColonnes = nullptr;

namespace {

// One column of a constant table: its key, its ten widths and the
// translation keys of its captions (nullptr: no caption).
struct ColonneConstante {
    // Half of the search key, the other half being the list number, so a key may occur once per
    // table. It must fit in LongueurCleColonne characters, because TraduireLibellesColonnes
    // compares the stored text with this one in full.
    const char *Cle;
    // Copied slot by slot into the row at creation and again at each reset, so a changed width
    // reaches existing rows at the next reset of their list.
    std::array<int32_t, NombreLargeursColonne> Largeurs;
    // Court and Long are null together or set together. TraduireLibellesColonnes tests Court alone
    // and then translates both, so an entry with a short caption needs a long one too.
    const char *Court;
    // Translated without a null test of its own, relying on the test made on Court.
    const char *Long;
};

// The first column of every table is a placeholder that is never shown.
constexpr ColonneConstante ColonnesMatieres[] = {
    {"ColMatiereBidon", {0, 0, 0, 0, 0, 0, 0, 0, 0, 16}, nullptr, nullptr},
    {"ColMatiereCode", {62, 72, 72, 80, 100, 100, 100, 100, 100, 50}, "KelConstCode", "KelConstCode"},
    {"ColMatiereLibelle", {95, 105, 105, 120, 150, 150, 150, 150, 150, 140},
     "KelColonLibelleCourt", "KelConstLibelle"},
    {"ColMatiereEquivalence", {62, 85, 85, 100, 120, 120, 120, 120, 120, 140},
     "KelColonEquivCourt", "KelColonEquivLong"},
    {"ColMatiereEquivalenceLong", {80, 100, 100, 110, 130, 130, 130, 130, 130, 140},
     "KelColonEquivalenceCourt", "KelColonEquivalenceLong"},
};
// Used by lists 2 and 3. ColProfMotDePasseInternet and ColProfMotDePasseDalvio carry the same
// captions, but RestreindreColonnes withdraws the second from both lists, so the two are not
// offered side by side.
constexpr ColonneConstante ColonnesProfesseurs[] = {
    {"ColProfBidon", {0, 0, 0, 0, 0, 0, 0, 0, 0, 16}, nullptr, nullptr},
    {"ColProfCiv", {27, 32, 32, 35, 50, 60, 60, 60, 60, 60}, "KelColonCivCourt", "KelColonCivLong"},
    {"ColProfNom", {95, 100, 105, 160, 180, 200, 230, 230, 230, 230}, "KelConstNom", "KelConstNom"},
    {"ColProfPrenom", {95, 100, 105, 140, 180, 200, 230, 230, 230, 230},
     "KelColonPrenomCourt", "KelColonPrenomCourt"},
    {"ColProfClassePrincipale", {60, 85, 90, 115, 130, 130, 130, 160, 160, 160},
     "KelColonPrincipalCourt", "KelColonPrincipalLong"},
    {"ColProfFamille", {95, 100, 105, 115, 130, 130, 130, 160, 160, 160},
     "KelColonFamilleCourt", "KelColonFamilleCourt"},
    {"ColProfAutorisation", {60, 75, 80, 80, 100, 130, 130, 130, 145, 145},
     "KelColonAutorisationCourt", "KelColonAutorisationLong"},
    {"ColProfEMail", {60, 75, 80, 150, 180, 200, 200, 230, 230, 230}, "KelColonEMailCourt", "KelColonEMailLong"},
    {"ColProfLoginInternet", {95, 100, 105, 115, 130, 130, 130, 130, 130, 130},
     "KelColonColProfLoginInternetCourt", "KelColonColProfLoginInternetLong"},
    {"ColProfMotDePasseInternet", {95, 100, 105, 115, 130, 130, 130, 130, 130, 130},
     "KelColonMotDePasseInternetCourt", "KelColonMotDePasseInternetLong"},
    {"ColProfMotDePasseDalvio", {95, 100, 105, 115, 130, 130, 130, 130, 130, 130},
     "KelColonMotDePasseInternetCourt", "KelColonMotDePasseInternetLong"},
    {"ColProfAdresse", {95, 100, 105, 160, 180, 230, 230, 230, 230, 230},
     "KelColonAdresseCourt", "KelColonAdresseLong"},
    {"ColProfVille", {95, 100, 105, 115, 130, 160, 160, 160, 160, 160}, "KelColonVilleCourt", "KelColonVilleLong"},
    {"ColProfCodePostal", {60, 75, 80, 80, 100, 100, 100, 145, 145, 145},
     "KelColonCodePostalCourt", "KelColonCodePostalLong"},
    {"ColProfNumTelFixe", {60, 75, 80, 80, 100, 100, 100, 145, 145, 145},
     "KelColonNumTelFixeCourt", "KelColonNumTelFixeLong"},
    {"ColProfNumTelPort", {60, 75, 80, 80, 100, 100, 100, 145, 145, 145},
     "KelColonNumTelPortCourt", "KelColonNumTelPortLong"},
    {"ColProfNUMEN", {95, 100, 105, 160, 180, 230, 230, 230, 230, 230}, "KelColonNUMENCourt", "KelColonNUMENLong"},
    {"ColProfDestEmail", {40, 40, 40, 40, 40, 50, 70, 70, 70, 70}, "KelColonDestEmailCourt", "KelColonDestEmailLong"},
    {"ColProfSMSAutorise", {40, 40, 40, 40, 40, 50, 70, 70, 70, 70},
     "KelColonSMSAutoriseCourt", "KelColonSMSAutoriseLong"},
};
// Used by lists 4 and 5, where the placeholder is the one column that RestreindreColonnes
// withdraws.
constexpr ColonneConstante ColonnesGroupes[] = {
    {"ColGroupeBidon", {0, 0, 0, 0, 0, 0, 0, 0, 0, 16}, nullptr, nullptr},
    {"ColGroupeNom", {150, 170, 200, 220, 250, 250, 250, 250, 250, 250}, "KelConstNom", "KelConstNom"},
    {"ColGroupeClasse", {120, 130, 130, 107, 130, 130, 130, 130, 130, 130}, "KelColonClasseCourt", "KelConstClasse"},
    {"ColGroupeEffectif", {150, 170, 200, 220, 250, 270, 270, 270, 270, 270},
     "KelColonEffCourt", "KelColonEffectifLong"},
    {"ColGroupeNotation", {33, 40, 40, 45, 50, 50, 60, 60, 60, 150}, "KelColonNotationCourt", "KelColonNotationLong"},
};
// Used by lists 6 and 7. ColClasseTauxAbs and ColClasseNbrRet have no captions, so translation
// leaves theirs empty as creation made them. RestreindreColonnes withdraws these two from list 7
// but not from list 6.
constexpr ColonneConstante ColonnesClasses[] = {
    {"ColClasseBidon", {0, 0, 0, 0, 0, 0, 0, 0, 0, 16}, nullptr, nullptr},
    {"ColClasseNom", {120, 130, 130, 107, 107, 130, 130, 130, 130, 130}, "KelConstNom", "KelConstNom"},
    {"ColClasseTauxAbs", {120, 130, 130, 107, 107, 130, 130, 130, 130, 130}, nullptr, nullptr},
    {"ColClasseNbrRet", {120, 130, 130, 107, 107, 130, 130, 130, 130, 130}, nullptr, nullptr},
    {"ColClasseEffectif", {120, 130, 130, 107, 107, 130, 130, 130, 130, 130},
     "KelColonEffCourt", "KelColonEffectifLong"},
    {"ColClasseNiveau", {120, 130, 130, 107, 107, 130, 130, 130, 130, 130},
     "KelColonNiveauCourt", "KelColonNiveauLong"},
    {"ColClasseFiliere", {120, 130, 130, 107, 107, 130, 130, 130, 130, 130},
     "KelColonFiliereCourt", "KelColonFiliereLong"},
    {"ColClasseNotation", {120, 130, 130, 107, 107, 130, 130, 130, 130, 130},
     "KelColonNotationCourt", "KelColonNotationLong"},
    {"ColClasseProfPrincipal", {40, 42, 42, 50, 50, 60, 70, 70, 70, 70},
     "KelColonProfPrincipalCourt", "KelColonProfPrincipalLong"},
    {"ColClasseProfPrincipal2", {40, 42, 42, 50, 50, 60, 70, 70, 70, 70},
     "KelColonProfPrincipal2Court", "KelColonProfPrincipal2Long"},
    {"ColClasseBulletin", {120, 130, 130, 107, 107, 130, 130, 130, 130, 130},
     "KelColonBulletinCourt", "KelColonBulletinLong"},
    {"ColClasseDateConseil", {120, 130, 130, 107, 107, 130, 130, 130, 130, 130},
     "KelColonDateConseilCourt", "KelColonDateConseilLong"},
    {"ColClasseOrientation", {120, 130, 130, 107, 107, 130, 130, 130, 130, 130},
     "KelColonOrientationCourt", "KelColonOrientationLong"},
    {"ColClasseExamenScolaire", {120, 130, 130, 107, 107, 130, 130, 130, 130, 130},
     "KelColonExamenScolaireCourt", "KelColonExamenScolaireLong"},
};
// Used by lists 8, 9 and 10. Positions matter here: the constants below and VisibiliteParDefaut
// name these columns by number, counted from 0 at the placeholder, so ColEleveNom is 3 and
// ColEleveOptions is 21. Inserting or moving an entry means renumbering all of those.
constexpr ColonneConstante ColonnesEleves[] = {
    {"ColEleveBidon", {0, 0, 0, 0, 0, 0, 0, 0, 0, 16}, nullptr, nullptr},
    {"ColEleveNAbsence", {50, 50, 50, 50, 70, 70, 80, 80, 80, 80}, "KelConstNombreAbsence", "KelConstNombreAbsence"},
    {"ColEleveNRetard", {50, 50, 50, 50, 70, 70, 80, 80, 80, 80}, "KelConstNombreRetard", "KelConstNombreRetard"},
    {"ColEleveNom", {95, 105, 105, 120, 160, 200, 220, 220, 220, 100}, "KelConstNom", "KelConstNom"},
    {"ColElevePrenom", {75, 75, 90, 110, 120, 180, 200, 200, 200, 100}, "KelColonPrenCourt", "KelColonPrenomCourt"},
    {"ColEleveNaissance", {50, 46, 60, 70, 110, 130, 150, 150, 150, 100},
     "KelColonNaissanceCourt", "KelColonNaissanceLong"},
    {"ColEleveSexe", {20, 20, 20, 20, 30, 30, 40, 40, 40, 40}, "KelColonSexeCourt", "KelColonSexeLong"},
    {"ColEleveClasse", {70, 70, 90, 100, 100, 150, 170, 170, 170, 100}, "KelColonClasseCourt", "KelConstClasse"},
    {"ColEleveLieu", {50, 46, 60, 85, 90, 90, 110, 110, 110, 100}, "KelColonLieuCourt", "KelColonLieuLong"},
    {"ColEleveNation", {50, 46, 60, 85, 90, 90, 110, 110, 110, 100},
     "KelColonNationaliteCourt", "KelColonNationaliteLong"},
    {"ColEleveMajeur", {20, 20, 20, 20, 60, 70, 80, 80, 80, 80}, "KelColonMajeurCourt", "KelColonMajeurLong"},
    {"ColElevePupille", {20, 20, 20, 20, 30, 30, 40, 40, 40, 40}, "KelColonPupilleCourt", "KelColonPupilleLong"},
    {"ColEleveOrphelin", {20, 20, 20, 20, 30, 30, 40, 40, 40, 40}, "KelColonOrphelinCourt", "KelColonOrphelinLong"},
    {"ColEleveNoNation", {70, 70, 70, 100, 130, 160, 180, 180, 180, 180},
     "KelColonNoNationCourt", "KelColonNoNationLong"},
    {"ColEleveDateEntree", {50, 46, 60, 85, 90, 90, 110, 110, 110, 50},
     "KelColonDateEntreeCourt", "KelColonDateEntreeLong"},
    {"ColEleveDateSortie", {50, 46, 60, 90, 90, 90, 110, 110, 110, 50},
     "KelColonDateSortieCourt", "KelColonDateSortieLong"},
    {"ColEleveDernEtb", {50, 46, 60, 170, 180, 180, 200, 200, 200, 200},
     "KelColonDernEtbCourt", "KelColonDernEtbLong"},
    {"ColEleveEtbPrece", {50, 46, 60, 170, 180, 180, 200, 200, 200, 200},
     "KelColonPrecedentCourt", "KelColonPrecedentLong"},
    {"ColEleveFormation", {50, 46, 60, 120, 140, 200, 220, 220, 220, 220},
     "KelColonFormationCourt", "KelColonFormationLong"},
    {"ColEleveRedoubl", {20, 20, 20, 20, 30, 30, 40, 40, 40, 40},
     "KelColonRedoublantCourt", "KelColonRedoublantLong"},
    {"ColEleveGroupes", {50, 46, 60, 150, 170, 200, 220, 220, 220, 220}, "KelColonGroupeCourt", "KelConstGroupes"},
    {"ColEleveOptions", {50, 46, 60, 150, 180, 220, 240, 240, 240, 200},
     "KelColonOptionsCourt", "KelColonOptionsLong"},
    {"ColEleveOption1", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonOptions1Court", "KelColonOptions1Long"},
    {"ColEleveOption2", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonOption2Court", "KelColonOption2Long"},
    {"ColEleveOption3", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonOption3Court", "KelColonOption3Long"},
    {"ColEleveOption4", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonOption4Court", "KelColonOption4Long"},
    {"ColEleveOption5", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonOption5Court", "KelColonOption5Long"},
    {"ColEleveOption6", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonOption6Court", "KelColonOption6Long"},
    {"ColEleveQualite", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonQualiteCourt", "KelColonQualiteLong"},
    {"ColEleveStatut", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100}, "KelColonStatutCourt", "KelColonStatutLong"},
    {"ColEleveDernForma", {50, 46, 60, 150, 160, 160, 180, 180, 180, 180},
     "KelColonDernFormaCourt", "KelColonDernFormaLong"},
    {"ColEleveDernClasse", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonDernClasseCourt", "KelColonDernClasseLong"},
    {"ColEleveResp1Civil", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp1CivilCourt", "KelColonResp1CivilLong"},
    {"ColEleveResp1Nom", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp1NomCourt", "KelColonResp1NomLong"},
    {"ColEleveResp1Prenom", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp1PrenomCourt", "KelColonResp1PrenomLong"},
    {"ColEleveResp1Adr1", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp1Adr1Court", "KelColonResp1Adr1Long"},
    {"ColEleveResp1Adr2", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp1Adr2Court", "KelColonResp1Adr2Long"},
    {"ColEleveResp1CP", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp1CPCourt", "KelColonResp1CPLong"},
    {"ColEleveResp1Ville", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp1VilleCourt", "KelColonResp1VilleLong"},
    {"ColEleveResp1Email", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp1EmailCourt", "KelColonResp1EmailLong"},
    {"ColEleveResp1TelF", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp1TelFCourt", "KelColonResp1TelFLong"},
    {"ColEleveResp1TelP", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp1TelPCourt", "KelColonResp1TelPLong"},
    {"ColEleveResp1MDP", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100}, "KelColonResp1MDP", "KelColonResp1MDP"},
    {"ColEleveResp1Login", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp1Login", "KelColonResp1Login"},
    {"ColEleveResp2Civil", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp2CivilCourt", "KelColonResp2CivilLong"},
    {"ColEleveResp2Nom", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp2NomCourt", "KelColonResp2NomLong"},
    {"ColEleveResp2Prenom", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp2PrenomCourt", "KelColonResp2PrenomLong"},
    {"ColEleveResp2Adr1", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp2Adr1Court", "KelColonResp2Adr1Long"},
    {"ColEleveResp2Adr2", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp2Adr2Court", "KelColonResp2Adr2Long"},
    {"ColEleveResp2CP", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp2CPCourt", "KelColonResp2CPLong"},
    {"ColEleveResp2Ville", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp2VilleCourt", "KelColonResp2VilleLong"},
    {"ColEleveResp2Email", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp2EmailCourt", "KelColonResp2EmailLong"},
    {"ColEleveResp2TelF", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp2TelFCourt", "KelColonResp2TelFLong"},
    {"ColEleveResp2TelP", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp2TelPCourt", "KelColonResp2TelPLong"},
    {"ColEleveResp2MDP", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp2MDPCourt", "KelColonResp2MDPLong"},
    {"ColEleveResp2Login", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonResp2Login", "KelColonResp2Login"},
    {"ColEleveJeuCoeff", {35, 32, 45, 100, 160, 160, 180, 180, 180, 100},
     "KelColonJeuCoeffCourt", "KelColonJeuCoeffLong"},
    {"ColEleveContact1Nom", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonContact1NomCourt", "KelColonContact1NomLong"},
    {"ColEleveContact1TelPerso", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonContact1TelPersoCourt", "KelColonContact1TelPersoLong"},
    {"ColEleveContact1TelPro", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonContact1TelProCourt", "KelColonContact1TelProLong"},
    {"ColEleveContact2Nom", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonContact2NomCourt", "KelColonContact2NomLong"},
    {"ColEleveContact2TelPerso", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonContact2TelPersoCourt", "KelColonContact2TelPersoLong"},
    {"ColEleveContact2TelPro", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonContact2TelProCourt", "KelColonContact2TelProLong"},
    {"ColEleveContact3Nom", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonContact3NomCourt", "KelColonContact3NomLong"},
    {"ColEleveContact3TelPerso", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonContact3TelPersoCourt", "KelColonContact3TelPersoLong"},
    {"ColEleveContact3TelPro", {50, 46, 60, 150, 160, 160, 180, 180, 180, 100},
     "KelColonContact3TelProCourt", "KelColonContact3TelProLong"},
    {"ColEleveCertifSecurite", {40, 45, 48, 60, 60, 60, 70, 70, 70, 70},
     "KelColonCertifSecuriteCourt", "KelColonCertifSecuriteLong"},
    {"ColEleveBrevetInfoInternet", {40, 45, 48, 60, 60, 60, 70, 70, 70, 70},
     "KelColonBrevetInfoInternetCourt", "KelColonBrevetInfoInternetLong"},
};
// Used by list 11. From position 18 to 30 the key no longer tells what the caption says:
// ColGEleveOptions is captioned as the entry into the group, ColGEleveOption1 as the exit and
// ColGEleveOption2 as the options. Go by the caption, not by the key, when choosing a column.
constexpr ColonneConstante ColonnesElevesGroupe[] = {
    {"ColGEleveBidon", {0, 0, 0, 0, 0, 0, 0, 0, 0, 16}, nullptr, nullptr},
    {"ColGEleveNom", {95, 105, 105, 120, 130, 140, 140, 140, 140, 100}, "KelConstNom", "KelConstNom"},
    {"ColGElevePrenom", {75, 75, 90, 130, 140, 150, 150, 150, 150, 100}, "KelColonPrenCourt", "KelColonPrenomCourt"},
    {"ColGEleveNaissance", {50, 46, 60, 70, 80, 90, 100, 100, 100, 100},
     "KelColonNaissanceCourt", "KelColonNaissanceLong"},
    {"ColGEleveSexe", {20, 20, 20, 20, 20, 30, 40, 40, 40, 100}, "KelColonSexeCourt", "KelColonSexeLong"},
    {"ColGEleveClasse", {70, 70, 90, 100, 110, 120, 130, 130, 130, 130}, "KelColonClasseCourt", "KelConstClasse"},
    {"ColGEleveLieu", {50, 46, 60, 85, 90, 100, 110, 110, 110, 110}, "KelColonLieuCourt", "KelColonLieuLong"},
    {"ColGEleveNation", {50, 46, 60, 85, 90, 100, 110, 110, 110, 110},
     "KelColonNationaliteCourt", "KelColonNationaliteLong"},
    {"ColGEleveMajeur", {20, 20, 20, 20, 20, 30, 40, 40, 40, 100}, "KelColonMajeurCourt", "KelColonMajeurLong"},
    {"ColGElevePupille", {20, 20, 20, 20, 20, 30, 40, 40, 40, 100}, "KelColonPupilleCourt", "KelColonPupilleLong"},
    {"ColGEleveOrphelin", {20, 20, 20, 20, 20, 30, 40, 40, 40, 100}, "KelColonOrphelinCourt", "KelColonOrphelinLong"},
    {"ColGEleveNoNation", {70, 70, 70, 100, 110, 120, 130, 130, 130, 130},
     "KelColonNoNationCourt", "KelColonNoNationLong"},
    {"ColGEleveDateEntree", {50, 46, 60, 85, 90, 100, 110, 110, 110, 110},
     "KelColonDateEntreeCourt", "KelColonDateEntreeLong"},
    {"ColGEleveDernEtb", {50, 46, 60, 170, 180, 190, 200, 200, 200, 200},
     "KelColonDernEtbCourt", "KelColonDernEtbLong"},
    {"ColGEleveEtbPrece", {50, 46, 60, 170, 180, 190, 200, 200, 200, 200},
     "KelColonPrecedentCourt", "KelColonPrecedentLong"},
    {"ColGEleveFormation", {50, 46, 60, 120, 130, 140, 140, 140, 140, 140},
     "KelColonFormationCourt", "KelColonFormationLong"},
    {"ColGEleveRedoubl", {20, 20, 20, 20, 20, 30, 40, 40, 40, 50},
     "KelColonRedoublantCourt", "KelColonRedoublantLong"},
    {"ColGEleveGroupes", {50, 46, 60, 150, 160, 170, 180, 180, 180, 100}, "KelColonGroupeCourt", "KelConstGroupes"},
    {"ColGEleveOptions", {50, 46, 60, 150, 160, 170, 180, 180, 180, 50},
     "KelColonDateEntreeCourt", "KelColonEntreeGroupe"},
    {"ColGEleveOption1", {50, 46, 60, 150, 160, 170, 180, 180, 180, 50},
     "KelColonDateSortieCourt", "KelColonSortieGroupe"},
    {"ColGEleveOption2", {50, 46, 60, 150, 160, 170, 180, 180, 180, 200},
     "KelColonOptionsCourt", "KelColonOptionsLong"},
    {"ColGEleveOption3", {50, 46, 60, 150, 160, 170, 180, 180, 180, 100},
     "KelColonOptions1Court", "KelColonOptions1Long"},
    {"ColGEleveOption4", {50, 46, 60, 150, 160, 170, 180, 180, 180, 100},
     "KelColonOption2Court", "KelColonOption2Long"},
    {"ColGEleveOption5", {50, 46, 60, 150, 160, 170, 180, 180, 180, 100},
     "KelColonOption3Court", "KelColonOption3Long"},
    {"ColGEleveOption6", {50, 46, 60, 150, 160, 170, 180, 180, 180, 100},
     "KelColonOption4Court", "KelColonOption4Long"},
    {"ColGEleveQualite", {50, 46, 60, 150, 160, 170, 180, 180, 180, 100},
     "KelColonOption5Court", "KelColonOption5Long"},
    {"ColGEleveTransport", {50, 46, 60, 150, 160, 170, 180, 180, 180, 100},
     "KelColonOption6Court", "KelColonOption6Long"},
    {"ColGEleveDernForma", {50, 46, 60, 150, 160, 170, 180, 180, 180, 100},
     "KelColonQualiteCourt", "KelColonQualiteLong"},
    {"ColGEleveDernClasse", {50, 46, 60, 150, 160, 170, 180, 180, 180, 100},
     "KelColonStatutCourt", "KelColonStatutLong"},
    {"ColGEleveDateEntreeGroupe", {50, 46, 60, 150, 160, 170, 180, 180, 180, 200},
     "KelColonDernFormaCourt", "KelColonDernFormaLong"},
    {"ColGEleveDateSortieGroupe", {50, 46, 60, 150, 160, 170, 180, 180, 180, 100},
     "KelColonDernClasseCourt", "KelColonDernClasseLong"},
    {"ColGEleveCertifSecurite", {40, 45, 48, 60, 60, 60, 70, 70, 70, 70},
     "KelColonCertifSecuriteCourt", "KelColonCertifSecuriteLong"},
    {"ColGEleveBrevetInfoInternet", {40, 45, 48, 60, 60, 60, 70, 70, 70, 70},
     "KelColonBrevetInfoInternetCourt", "KelColonBrevetInfoInternetLong"},
};
// Used by list 12 and laid out position for position like the table of list 11, with the same
// shift between keys and captions from 18 to 30. VisibiliteParDefaut treats both lists in one
// case, so the two tables have to keep their columns in the same order.
constexpr ColonneConstante ColonnesElevesClasse[] = {
    {"ColCEleveBidon", {0, 0, 0, 0, 0, 0, 0, 0, 0, 16}, nullptr, nullptr},
    {"ColCEleveNom", {95, 105, 105, 120, 130, 140, 140, 140, 140, 100}, "KelConstNom", "KelConstNom"},
    {"ColCElevePrenom", {75, 75, 90, 130, 140, 150, 150, 150, 150, 100}, "KelColonPrenCourt", "KelColonPrenomCourt"},
    {"ColCEleveNaissance", {50, 46, 60, 70, 80, 90, 100, 100, 100, 100},
     "KelColonNaissanceCourt", "KelColonNaissanceLong"},
    {"ColCEleveSexe", {20, 20, 20, 20, 20, 30, 40, 40, 40, 200}, "KelColonSexeCourt", "KelColonSexeLong"},
    {"ColCEleveClasse", {70, 70, 90, 100, 110, 120, 130, 130, 130, 130}, "KelColonClasseCourt", "KelConstClasse"},
    {"ColCEleveLieu", {50, 46, 60, 85, 90, 100, 110, 110, 110, 110}, "KelColonLieuCourt", "KelColonLieuLong"},
    {"ColCEleveNation", {50, 46, 60, 85, 90, 100, 110, 110, 110, 110},
     "KelColonNationaliteCourt", "KelColonNationaliteLong"},
    {"ColCEleveMajeur", {20, 20, 20, 20, 20, 30, 40, 40, 40, 100}, "KelColonMajeurCourt", "KelColonMajeurLong"},
    {"ColCElevePupille", {20, 20, 20, 20, 20, 30, 40, 40, 40, 100}, "KelColonPupilleCourt", "KelColonPupilleLong"},
    {"ColCEleveOrphelin", {20, 20, 20, 20, 20, 30, 40, 40, 40, 100}, "KelColonOrphelinCourt", "KelColonOrphelinLong"},
    {"ColCEleveNoNation", {70, 70, 70, 100, 110, 120, 130, 130, 130, 130},
     "KelColonNoNationCourt", "KelColonNoNationLong"},
    {"ColCEleveDateEntree", {50, 46, 60, 85, 90, 100, 110, 110, 110, 110},
     "KelColonDateEntreeCourt", "KelColonDateEntreeLong"},
    {"ColCEleveDernEtb", {50, 46, 60, 170, 180, 190, 200, 200, 200, 200},
     "KelColonDernEtbCourt", "KelColonDernEtbLong"},
    {"ColCEleveEtbPrece", {50, 46, 60, 170, 180, 190, 200, 200, 200, 200},
     "KelColonPrecedentCourt", "KelColonPrecedentLong"},
    {"ColCEleveFormation", {50, 46, 60, 120, 130, 140, 140, 140, 140, 140},
     "KelColonFormationCourt", "KelColonFormationLong"},
    {"ColCEleveRedoubl", {20, 20, 20, 20, 20, 30, 40, 40, 40, 50},
     "KelColonRedoublantCourt", "KelColonRedoublantLong"},
    {"ColCEleveGroupes", {50, 46, 60, 150, 160, 170, 180, 180, 180, 100}, "KelColonGroupeCourt", "KelConstGroupes"},
    {"ColCEleveOptions", {50, 46, 60, 150, 160, 170, 180, 180, 180, 50},
     "KelColonDateEntreeCourt", "KelColonEntreeClasse"},
    {"ColCEleveOption1", {50, 46, 60, 150, 160, 170, 180, 180, 180, 50},
     "KelColonDateSortieCourt", "KelColonSortieClasse"},
    {"ColCEleveOption2", {50, 46, 60, 150, 160, 170, 180, 180, 180, 200},
     "KelColonOptionsCourt", "KelColonOptionsLong"},
    {"ColCEleveOption3", {50, 46, 60, 150, 160, 170, 180, 180, 180, 100},
     "KelColonOptions1Court", "KelColonOptions1Long"},
    {"ColCEleveOption4", {50, 46, 60, 150, 160, 170, 180, 180, 180, 100},
     "KelColonOption2Court", "KelColonOption2Long"},
    {"ColCEleveOption5", {50, 46, 60, 150, 160, 170, 180, 180, 180, 100},
     "KelColonOption3Court", "KelColonOption3Long"},
    {"ColCEleveOption6", {50, 46, 60, 150, 160, 170, 180, 180, 180, 100},
     "KelColonOption4Court", "KelColonOption4Long"},
    {"ColCEleveQualite", {50, 46, 60, 150, 160, 170, 180, 180, 180, 100},
     "KelColonOption5Court", "KelColonOption5Long"},
    {"ColCEleveTransport", {50, 46, 60, 150, 160, 170, 180, 180, 180, 100},
     "KelColonOption6Court", "KelColonOption6Long"},
    {"ColCEleveDernForma", {50, 46, 60, 150, 160, 170, 180, 180, 180, 100},
     "KelColonQualiteCourt", "KelColonQualiteLong"},
    {"ColCEleveDernClasse", {50, 46, 60, 150, 160, 170, 180, 180, 180, 100},
     "KelColonStatutCourt", "KelColonStatutLong"},
    {"ColCEleveDateEntreeClasse", {50, 46, 60, 150, 160, 170, 180, 180, 180, 200},
     "KelColonDernFormaCourt", "KelColonDernFormaLong"},
    {"ColCEleveDateSortieClasse", {50, 46, 60, 150, 160, 170, 180, 180, 180, 100},
     "KelColonDernClasseCourt", "KelColonDernClasseLong"},
    {"ColCEleveCertifSecurite", {40, 45, 48, 60, 60, 60, 70, 70, 70, 70},
     "KelColonCertifSecuriteCourt", "KelColonCertifSecuriteLong"},
    {"ColCEleveBrevetInfoInternet", {40, 45, 48, 60, 60, 60, 70, 70, 70, 70},
     "KelColonBrevetInfoInternetCourt", "KelColonBrevetInfoInternetLong"},
};
// Used by lists 13 and 14. Its eighteen entries are numbered 0 to 17; the default visibility
// leaves out 9 and 10, the situation and the category.
constexpr ColonneConstante ColonnesResponsables[] = {
    {"ColResponsableBidon", {0, 0, 0, 0, 0, 0, 0, 0, 0, 16}, nullptr, nullptr},
    {"ColResponsableNom", {90, 90, 90, 120, 120, 140, 160, 160, 160, 160}, "KelConstNomResp", "KelConstNomResp"},
    {"ColResponsablePrenoms", {90, 90, 90, 120, 120, 140, 160, 160, 160, 160},
     "KelConstPrenomsResp", "KelConstPrenomsResp"},
    {"ColResponsableAdresse", {100, 100, 100, 140, 200, 250, 250, 250, 250, 250},
     "KelConstAdresse", "KelConstAdresse"},
    {"ColResponsableCodePostal", {45, 45, 45, 45, 55, 70, 100, 100, 100, 100}, "KelColonCP", "KelColonCP"},
    {"ColResponsableVille", {100, 100, 100, 90, 100, 180, 140, 140, 140, 140}, "KelColonVille", "KelColonVille"},
    {"ColResponsableFixe", {90, 90, 90, 90, 100, 110, 120, 120, 120, 120}, "KelColonFixeCourt", "KelColonFixeLong"},
    {"ColResponsablePortable", {90, 90, 90, 90, 100, 110, 120, 120, 120, 120},
     "KelColonPortableCourt", "KelColonPortableLong"},
    {"ColResponsableEmail", {90, 90, 90, 90, 120, 130, 120, 120, 120, 120},
     "KelColonAdresseEMailCourt", "KelColonAdresseEMailLong"},
    {"ColResponsableSituation", {120, 120, 120, 110, 110, 140, 140, 140, 140, 140},
     "KelColonSituation", "KelColonSituation"},
    {"ColResponsableCategorie", {120, 120, 120, 110, 110, 140, 140, 140, 140, 140},
     "KelColonCatCourt", "KelColonCatLong"},
    {"ColResponsableCivilite", {27, 32, 32, 35, 65, 80, 65, 65, 65, 65}, "KelColonCivilite", "KelColonCivilite"},
    {"ColResponsableMotDePasse", {100, 100, 100, 100, 100, 120, 130, 130, 130, 130},
     "KelColonMotDePasse", "KelColonMotDePasse"},
    {"ColResponsableLogin", {100, 100, 100, 100, 100, 120, 130, 130, 130, 130},
     "KelColonIdentifiant", "KelColonIdentifiant"},
    {"ColResponsableDestBulletin", {40, 40, 40, 40, 40, 50, 70, 70, 70, 70},
     "KelColonDestBulCourt", "KelColonDestBulLong"},
    {"ColResponsableDestCourrier", {40, 40, 40, 40, 40, 50, 70, 70, 70, 70},
     "KelColonDestCourrierCourt", "KelColonDestCourrierLong"},
    {"ColResponsableDestEmail", {40, 40, 40, 40, 40, 50, 70, 70, 70, 70},
     "KelColonDestEmailCourt", "KelColonDestEmailLong"},
    {"ColResponsableSMSAutorise", {40, 40, 40, 40, 40, 50, 70, 70, 70, 70}, "KelColonSMS", "KelColonSMS"},
};
// Used by list 15 alone. Once the placeholder is withdrawn, a reset shows each column that is
// still available.
constexpr ColonneConstante ColonnesServiceSelection[] = {
    {"ColServiceSelectionBidon", {0, 0, 0, 0, 0, 0, 0, 0, 0, 16}, nullptr, nullptr},
    {"ColServiceSelectionMatiere", {50, 80, 100, 130, 140, 170, 150, 150, 150, 150},
     "KelConstNomResp", "KelConstNomResp"},
    {"ColServiceSelectionEleve", {50, 80, 100, 130, 115, 150, 150, 150, 150, 150},
     "KelConstNomResp", "KelConstNomResp"},
    {"ColServiceSelectionProfesseur", {40, 60, 80, 100, 100, 148, 180, 180, 180, 180},
     "KelConstNomResp", "KelConstNomResp"},
};

// The lists in their order, each with its context and its constant table.
struct ListeConstante {
    // Copied into each row of the list, where a separate index gives access to the rows by
    // context.
    uint8_t Contexte;
    // A view on one of the constant arrays above, which live as long as the program, so nothing is
    // copied or owned. Its address also serves to recognise lists that share a table.
    std::span<const ColonneConstante> Colonnes;
};
// The position in this array is the list number stored in the rows and used by the Liste
// constants. Lists sharing a column table stand next to each other, for example 8, 9 and 10,
// because CreerTableColonnes groups neighbours only. Reordering the entries would change the
// meaning of each list number.
constexpr ListeConstante Listes[NombreListesColonnes] = {
    {0, ColonnesMatieres},     {1, ColonnesMatieres},     {0, ColonnesProfesseurs},  {1, ColonnesProfesseurs},
    {0, ColonnesGroupes},      {1, ColonnesGroupes},      {0, ColonnesClasses},      {1, ColonnesClasses},
    {0, ColonnesEleves},       {1, ColonnesEleves},       {0, ColonnesEleves},       {1, ColonnesElevesGroupe},
    {1, ColonnesElevesClasse}, {0, ColonnesResponsables}, {1, ColonnesResponsables}, {0, ColonnesServiceSelection},
};

// Columns of the pupils' table that the building step treats apart.
constexpr uint32_t ColonneNombreAbsences = 1;
// Holds for ColonnesEleves only: position 2 in another table is another column, which is why the
// building step checks the list number as well.
constexpr uint32_t ColonneNombreRetards = 2;
// The only columns shown in list 10: name, first name, birth, class.
constexpr uint32_t ColonnesElevesReduite[] = {3, 4, 5, 7};
// The twelve columns of each parent, the set of coefficients, then the three contacts.
constexpr uint32_t PremiereColonneResponsables = 32;
// Position 56 lies inside the range 32 to 65 but belongs to neither parents nor contacts.
// RestreindreColonnes steps over it and decides on that column list by list.
constexpr uint32_t ColonneJeuCoefficients = 56;
// Inclusive end of the range: 32 to 43 is the first parent, 44 to 55 the second, 57 to 65 the
// three contacts with three columns each. The two columns after it, 66 and 67, stay out of the
// withdrawal.
constexpr uint32_t DerniereColonneContacts = 65;
// The connected user for whom the stream column is never offered.
constexpr uint32_t UtilisateurSansColonneFiliere = 1;

// A short string takes one byte more than the characters it can hold, so the capacity handed to
// EcrireChaineCourte is the size of the field less one. Passing the full size would allow a write
// one byte past the field.
constexpr size_t LongueurLibelleCourt = sizeof DescripteurColonne::LibelleCourt - 1;
constexpr size_t LongueurLibelleLong = sizeof DescripteurColonne::LibelleLong - 1;

// Linear search, good for the handful of positions given here; an empty list answers false.
bool Parmi(uint32_t i, std::initializer_list<uint32_t> valeurs)
{
    return std::find(valeurs.begin(), valeurs.end(), i) != valeurs.end();
}

// What the defaults do with the shown bit of column i of a list:
// 1 set, 0 cleared, -1 unchanged.
int VisibiliteParDefaut(uint8_t liste, uint32_t i, bool disponible)
{
    // The lists with a case of their own return a bool converted to 1 or 0, so a reset settles the
    // bit either way. The answer -1 comes from the default case alone.
    switch (liste) {
    case ListeEleves:
    // These positions refer to ColonnesEleves. In list 8, column 7 (class) gives 1 while it is
    // available, and column 8 (place of birth) gives 0 even if the user had shown it.
    case ListeElevesContexte1: // name, first name, birth, sex, class, adult, national number, training, groups, options
        return disponible && Parmi(i, {3, 4, 5, 6, 7, 10, 13, 18, 20, 21});
    case ListeElevesGroupe:
    // Positions 18, 19 and 20 are the keys ending in Options, Option1 and Option2, whose captions
    // are entry, exit and options.
    case ListeElevesClasse: // name, first name, entry and exit dates, options
        return disponible && Parmi(i, {1, 2, 18, 19, 20});
    case ListeResponsables:
    case ListeResponsablesContexte1:
        // Position 8 gives 1 and position 9 gives 0, both taken as available. The placeholder at 0
        // passes the range test too, but it has been withdrawn by then and so fails on
        // availability.
        return disponible && (i < 9 || (i >= 11 && i <= 17)); // all but situation and category
    case ListeServiceSelection:
        return disponible;
    default: // lists 0 to 7
        // An unavailable column of these lists keeps the bit it has, so a withdrawal must clear
        // that bit itself. List 10 would also land here, but none of the reset functions passes
        // it.
        return disponible ? 1 : -1;
    }
}

// Puts the columns of one list back to the constant table: position, widths and default
// visibility. Captions and the available bit are left alone, so a withdrawn column stays
// withdrawn. Each row is found by its key, not by walking an index, so changing Ordre cannot
// disturb the loop.
void ReinitialiserListe(uint8_t liste)
{
    const std::span<const ColonneConstante> colonnes = Listes[liste].Colonnes;
    for (uint32_t i = 0; i < colonnes.size(); ++i) {
        // A column without a row is passed over and the rest are still reset. With no table at all
        // the search fails each time and the whole call does nothing.
        if (!ChercherColonne(liste, colonnes[i].Cle))
            continue;
        // Refers to the table's record buffer, which holds the row just found. The next search
        // overwrites it, so the row has to be stored before the loop goes on.
        DescripteurColonne &c = ColonneCourante();
        // Availability is read from the row, not from the constants, so earlier withdrawals and
        // the stream column's option count in the result.
        const int visible = VisibiliteParDefaut(liste, i, (c.Indicateurs & IndicateurDisponible) != 0);
        // The third answer, -1, matches neither branch and leaves the bit as it was.
        if (visible == 1)
            c.Indicateurs |= IndicateurVisible;
        else if (visible == 0)
            c.Indicateurs &= static_cast<uint8_t>(~IndicateurVisible);
        // The position is the index in the constant table, so any order the user had chosen is
        // lost here.
        c.Ordre = i;
        std::copy(colonnes[i].Largeurs.begin(), colonnes[i].Largeurs.end(), c.Largeurs);
        // Until this call the changes exist in the buffer only. It also brings the index on list
        // and order in line with the new Ordre.
        ModifierEnregistrement(TableColonnes);
    }
}

// The columns withdrawn from each list.
struct Retrait {
    // A withdrawal applies each key to each list, so two lists and two keys make four changes.
    // Inside this struct the name hides the array Listes of the namespace.
    std::vector<uint8_t> Listes;
    // Points to string literals, which outlive the struct, so nothing needs to be freed.
    std::vector<const char *> Cles;
};

// Frees the table when the program ends.
struct FinColonnes {
    // Runs at the end of the program through the static object finColonnes. It also runs when no
    // table was created, in which case TableColonnes is null.
    ~FinColonnes() { LibererTableColonnes(); }
} finColonnes;

} // namespace

// Called before each creation and at the end of the program, so it can be reached with a null
// table and more than once.
void LibererTableColonnes()
{
    LibererTableIndexee(TableColonnes);
    // Without this reset the null tests elsewhere would take a freed table for a live one, and
    // InscrireColonnesListes would not create a new one.
    TableColonnes = nullptr;
}

// Replaces any existing table with a fresh one filled from the constants. The new rows have no
// captions and no withdrawals yet; ReconstruireColonnesListes adds both. Whatever the user had
// changed in the old rows is gone.
void CreerTableColonnes()
{
    // Frees the previous table first; otherwise the handle would be overwritten below and the old
    // table could no longer be released.
    LibererTableColonnes();
    // The last argument, 3, agrees with the three indexes defined below, so adding an index means
    // changing it too.
    CreerTableIndexee(TableColonnes, 0, static_cast<int32_t>(sizeof(DescripteurColonne)), 3);
    DeclarerTableDeTravail(TableColonnes);
    // Taken after the creation because the buffer belongs to the new table. The key parts below
    // are given as addresses of its fields, and the filling loop writes each row through the same
    // reference.
    DescripteurColonne &tampon = ColonneCourante();
    // The index behind ChercherColonne: list number, then key. A list number with a key designates
    // one row, since no constant table repeats a key.
    DefinirIndex(TableColonnes, IndexColonneListeCle, 2, true);
    DefinirPartieCle(TableColonnes, IndexColonneListeCle, 1, &tampon.NumeroListe, 1, ComparaisonCaracteres);
    DefinirPartieCle(TableColonnes, IndexColonneListeCle, 2, tampon.Cle, sizeof tampon.Cle, ComparaisonString);
    // Gives the columns of one list in their display order. Two columns may hold the same Ordre
    // for a moment, for example while a reset renumbers a list row by row, so this pair cannot
    // serve to identify a row.
    DefinirIndex(TableColonnes, IndexColonneListeOrdre, 2, false);
    DefinirPartieCle(TableColonnes, IndexColonneListeOrdre, 1, &tampon.NumeroListe, 1, ComparaisonCaracteres);
    DefinirPartieCle(TableColonnes, IndexColonneListeOrdre, 2, &tampon.Ordre, 4, ComparaisonCardinaux);
    // Groups rows by context across lists; many rows share each value.
    DefinirIndex(TableColonnes, IndexColonneContexte, 1, false);
    DefinirPartieCle(TableColonnes, IndexColonneContexte, 1, &tampon.Contexte, 1, ComparaisonCaracteres);

    // Table by table, column by column, one row for each list of the table.
    for (uint8_t premiere = 0; premiere < NombreListesColonnes;) {
        // The group premiere to fin, with fin excluded, covers the neighbouring lists that share
        // one constant table. Starting from 8 it ends at 11, as lists 8, 9 and 10 point to the
        // same array and list 11 does not.
        uint8_t fin = premiere;
        while (fin < NombreListesColonnes && Listes[fin].Colonnes.data() == Listes[premiere].Colonnes.data())
            ++fin;
        const std::span<const ColonneConstante> colonnes = Listes[premiere].Colonnes;
        // Columns are the outer loop, so rows go in as column 0 of lists 8, 9 and 10, then column
        // 1 of the three, and so on. The 68 pupil columns give 204 rows this way.
        for (uint32_t i = 0; i < colonnes.size(); ++i)
            for (uint8_t liste = premiere; liste < fin; ++liste) {
                // The buffer still holds the previous row. Clearing it leaves the captions empty
                // and keeps old text from staying behind a shorter key.
                std::memset(&tampon, 0, sizeof tampon);
                tampon.Contexte = Listes[liste].Contexte;
                tampon.NumeroListe = liste;
                EcrireChaineCourte(tampon.Cle, LongueurCleColonne, colonnes[i].Cle);
                tampon.Indicateurs = IndicateursNouvelleColonne;
                // Tested on the position alone, so it is also true for columns 1 and 2 of other
                // tables; the list test that follows keeps those unaffected.
                const bool compte = i == ColonneNombreAbsences || i == ColonneNombreRetards;
                // In lists 8 and 10 the absence and lateness counts start with no flag at all, not
                // even availability, so a reset of list 8 keeps them hidden. List 9 starts them
                // like other columns and loses them in RestreindreColonnes.
                if ((liste == ListeEleves || liste == ListeElevesReduite) && compte)
                    tampon.Indicateurs = 0;
                // List 10 keeps the visible bit on 3, 4, 5 and 7 only. The other columns lose that
                // bit and keep the rest of their flags. This choice has to be made here because no
                // reset function handles list 10.
                if (liste == ListeElevesReduite &&
                    std::find(std::begin(ColonnesElevesReduite), std::end(ColonnesElevesReduite), i) ==
                        std::end(ColonnesElevesReduite))
                    tampon.Indicateurs &= static_cast<uint8_t>(~IndicateurVisible);
                // Each list numbers its columns from 0 by itself, so lists sharing a table start
                // with the same positions.
                tampon.Ordre = i;
                std::copy(colonnes[i].Largeurs.begin(), colonnes[i].Largeurs.end(), tampon.Largeurs);
                InsererEnregistrement(TableColonnes);
            }
        // Goes to the first list not yet covered. The inner search moves fin at least one step,
        // since a list matches itself, so the loop ends.
        premiere = fin;
    }
}

// Makes the row of this list and key current, and tells whether it exists. Callers read or change
// it through ColonneCourante right after a true answer, before any other search.
bool ChercherColonne(uint8_t liste, std::string_view cle)
{
    if (TableColonnes == nullptr)
        return false;
    DescripteurColonne &tampon = ColonneCourante();
    // The search takes its key from the buffer, so both parts are written there first. This
    // overwrites fields of the row that was current: unsaved changes must be stored before
    // calling, and after a failed search the buffer must not be written back.
    tampon.NumeroListe = liste;
    EcrireChaineCourte(tampon.Cle, LongueurCleColonne, cle);
    return ChercherDansIndex(TableColonnes, IndexColonneListeCle).Trouve();
}

// Sets or clears the bits of masque in one row and leaves the others as they are. With flags 5 and
// mask 1, false gives 4 and true leaves 5. An unknown list or key changes nothing and is not
// reported, so a misspelt key goes unnoticed.
void ModifierIndicateurColonne(uint8_t liste, std::string_view cle, bool actif, uint8_t masque)
{
    if (!ChercherColonne(liste, cle))
        return;
    DescripteurColonne &c = ColonneCourante();
    // The operators work on int, and ~masque also sets the high bits there; the cast brings the
    // result back to the one-byte field.
    c.Indicateurs = actif ? static_cast<uint8_t>(c.Indicateurs | masque) : static_cast<uint8_t>(c.Indicateurs & ~masque);
    ModifierEnregistrement(TableColonnes);
}

// Fills the captions of all rows in the language Traduire answers at this moment, so it has to run
// again after a change of language. Columns are matched by key and not by Ordre, which the user
// may have changed.
void TraduireLibellesColonnes()
{
    if (TableColonnes == nullptr)
        return;
    // Walks by list and key. The loop changes captions only, which belong to no index, so storing
    // a row does not move it within the walk.
    for (ResultatTable r = AllerAuPremier(TableColonnes, IndexColonneListeCle); r.Reussi;
         r = AllerAuSuivant(TableColonnes, IndexColonneListeCle)) {
        DescripteurColonne &c = ColonneCourante();
        // Guards the access to Listes: a row with a list number outside the array keeps its
        // captions.
        if (c.NumeroListe < NombreListesColonnes) {
            const std::string cle = LireChaineCourte(c.Cle, LongueurCleColonne);
            for (const ColonneConstante &colonne : Listes[c.NumeroListe].Colonnes)
                if (colonne.Court != nullptr && cle == colonne.Cle) {
                    // The captions are cut to the capacity of the fields, which differs between
                    // the short and the long one.
                    EcrireChaineCourte(c.LibelleCourt, LongueurLibelleCourt, Traduire(colonne.Court));
                    EcrireChaineCourte(c.LibelleLong, LongueurLibelleLong, Traduire(colonne.Long));
                    // A key occurs once in its table, so the rest need not be compared.
                    break;
                }
        }
        ModifierEnregistrement(TableColonnes);
    }
}

// Withdraws columns by clearing IndicateursAffichage in their rows, first those named below, then
// the parents and contacts of lists 8 and 9 by position. It only clears, so running it twice gives
// the same result, and a column removed from this list comes back only when the table is created
// anew or its bits are set elsewhere.
void RestreindreColonnes()
{
    // List 9 appears twice: once with list 8 for what both lose, once alone for the set of
    // coefficients, which list 8 keeps. Lists 6 and 7 are separate because list 7 loses three more
    // columns.
    const Retrait retraits[] = {
        {{ListeMatieres, ListeMatieresContexte1}, {"ColMatiereBidon"}},
        {{ListeProfesseurs, ListeProfesseursContexte1}, {"ColProfBidon", "ColProfMotDePasseDalvio"}},
        {{ListeGroupes, ListeGroupesContexte1}, {"ColGroupeBidon"}},
        {{ListeClasses}, {"ColClasseBidon", "ColClasseOrientation"}},
        {{ListeClassesContexte1},
         {"ColClasseBidon", "ColClasseTauxAbs", "ColClasseNbrRet", "ColClasseOrientation",
          "ColClasseExamenScolaire"}},
        {{ListeEleves, ListeElevesContexte1},
         {"ColEleveBidon", "ColEleveNAbsence", "ColEleveNRetard", "ColElevePupille", "ColEleveOrphelin"}},
        {{ListeElevesContexte1}, {"ColEleveJeuCoeff"}},
        {{ListeElevesGroupe}, {"ColGEleveBidon", "ColGElevePupille", "ColGEleveOrphelin"}},
        {{ListeElevesClasse}, {"ColCEleveBidon", "ColCElevePupille", "ColCEleveOrphelin"}},
        {{ListeElevesReduite},
         {"ColEleveBidon", "ColEleveMajeur", "ColElevePupille", "ColEleveOrphelin", "ColEleveOptions",
          "ColEleveGroupes", "ColEleveJeuCoeff"}},
        {{ListeResponsables, ListeResponsablesContexte1}, {"ColResponsableBidon"}},
        {{ListeServiceSelection}, {"ColServiceSelectionBidon"}},
    };
    // Expands each entry into single changes. The loop after it handles positions 32 to 65 except
    // 56, which makes 33 columns for each of the two lists.
    for (const Retrait &r : retraits)
        for (uint8_t liste : r.Listes)
            for (const char *cle : r.Cles)
                ModifierIndicateurColonne(liste, cle, false, IndicateursAffichage);
    // Lists 8 and 9: both parents' columns and the contacts.
    for (uint8_t liste : {ListeEleves, ListeElevesContexte1})
        for (uint32_t i = PremiereColonneResponsables; i <= DerniereColonneContacts; ++i)
            if (i != ColonneJeuCoefficients)
                ModifierIndicateurColonne(liste, ColonnesEleves[i].Cle, false, IndicateursAffichage);
}

// Resets the lists of context 0 except list 10, whose reduced choice of columns is fixed at
// creation and would be undone by the general defaults.
void ReinitialiserColonnesContexte0()
{
    for (uint8_t liste : {ListeMatieres, ListeProfesseurs, ListeGroupes, ListeClasses, ListeEleves})
        ReinitialiserListe(liste);
    // Goes through the public function so that resetting the parents' list alone and resetting the
    // whole context do the same thing.
    ReinitialiserColonnesResponsables();
    ReinitialiserListe(ListeServiceSelection);
}

// Covers list 13 only; its counterpart in context 1, list 14, is reset with the rest of that
// context.
void ReinitialiserColonnesResponsables() { ReinitialiserListe(ListeResponsables); }

// Resets the eight lists of context 1. Of the four pupil lists, 9, 11 and 12 are here and 8 is in
// context 0.
void ReinitialiserColonnesContexte1()
{
    for (uint8_t liste : {ListeMatieresContexte1, ListeProfesseursContexte1, ListeGroupesContexte1,
                          ListeClassesContexte1, ListeElevesContexte1, ListeElevesGroupe, ListeElevesClasse,
                          ListeResponsablesContexte1})
        ReinitialiserListe(liste);
}

// Completes a newly created table, and can be called again later, for example to renew the
// captions. Each call also discards the user's order, widths and visibility in the lists that are
// reset. Without a table it has no effect.
void ReconstruireColonnesListes()
{
    TraduireLibellesColonnes();
    // Comes before the resets because they derive visibility from the available bit, and so work
    // on the flags that the withdrawals leave.
    RestreindreColonnes();
    ReinitialiserColonnesContexte0();
    ReinitialiserColonnesContexte1();
}

// Offers or withdraws the stream column of list 7 according to the option and the connected user;
// list 6 is not touched. With the option on, user 2 gets the column and user 1 does not; with it
// off, nobody does.
void SuivreActiviteFiliereColonnes()
{
    // Both values are read at the moment of the call, so a later change of user shows only after
    // another call. Position and widths of the column stay as they are.
    ModifierIndicateurColonne(ListeClassesContexte1, "ColClasseFiliere",
                              OptionsBase.ActiviteFiliere != 0 && UtilisateurConnecte != UtilisateurSansColonneFiliere, IndicateursAffichage);
}

// Entry point of this unit: ensures that the table exists and connects its functions to the hooks.
// It does not call the rebuild itself, so captions and withdrawals come when the hook is run.
void InscrireColonnesListes()
{
    // An existing table is kept with its rows, so a second call loses none of the user's settings.
    if (TableColonnes == nullptr)
        CreerTableColonnes();
    // Lets the code that handles all tables start the rebuild without depending on this unit.
    // Assigning replaces whatever function the hook held.
    CrochetsToutesTables.ReconstruireColonnesListes = ReconstruireColonnesListes;
    // Meant to run after the option has taken its new value, since SuivreActiviteFiliereColonnes
    // receives no argument and reads OptionsBase itself.
    CrochetsParametres.ActiviteFiliereModifiee = SuivreActiviteFiliereColonnes;
}
