/*
 * Registers the program's tables in one call: first the base units, then the tables group by
 * group, and last the columns and selection criteria of the lists. Each table type hands over its
 * operations as an OperationsTable, the common form that lets one loop treat tables with different
 * records alike. The groups follow subject matter and all end in the same InscrireTable call. A
 * table from these headers is registered here only if its Operations() stands in one of the lists;
 * including its header is not enough.
 */
#include "tables/UnitesTables.h"

#include "base/ToutesTables.h"
#include "tables/KelAgent.h"
#include "tables/KelAppreciation.h"
#include "tables/KelAppreciationGenerique.h"
#include "tables/KelCommentaireOrientation.h"
#include "tables/KelFamilleGenerique.h"
#include "tables/KelAutorisationProfesseur.h"
#include "tables/KelCivilite.h"
#include "tables/KelCoefficientGeneral.h"
#include "tables/KelColon.h"
#include "tables/KelCorrespondance.h"
#include "tables/KelCriteresSelectionListes.h"
#include "tables/KelDepartement.h"
#include "tables/KelEnumeration.h"
#include "tables/KelExamenScolaire.h"
#include "tables/KelFamille.h"
#include "tables/KelFiliere.h"
#include "tables/KelInternetEnumere.h"
#include "tables/KelInternetInformationsDiverses.h"
#include "tables/KelInternetListeReponse.h"
#include "tables/KelInternetRelationClasseInfosDiverses.h"
#include "tables/KelInternetRelationGroupeInfosDiverses.h"
#include "tables/KelInternetReponseQuestionnaire.h"
#include "tables/KelJeuCoefficient.h"
#include "tables/KelJourFerie.h"
#include "tables/KelLieu.h"
#include "tables/KelMEF.h"
#include "tables/KelPays.h"
#include "tables/KelPublicationSurInternet.h"
#include "tables/KelRegimeEleve.h"
#include "tables/KelRelationClasseMEF.h"
#include "tables/KelRelationClasseSimulation.h"
#include "tables/KelRelationExamenScolaireMetaMatiere.h"
#include "tables/KelRelationMatiereMEF.h"
#include "tables/KelSimulation.h"
#include "tables/KelSituation.h"
#include "tables/KelTexte.h"
#include "tables/KelEleve.h"
#include "tables/KelGroupe.h"
#include "tables/KelInternetEvenement.h"
#include "tables/KelInternetRelationEvenementGroupe.h"
#include "tables/KelRelationGroupeClasse.h"
#include "tables/KelRelationNiveauMetaMatiere.h"
#include "tables/KelResponsable.h"
#include "tables/KelRelationMatiereEleve.h"
#include "tables/KelRelationProfMetaMatiere.h"
#include "tables/KelSousMatiere.h"
#include "tables/KelSurMatiere.h"
#include "tables/KelAbsenceRepas.h"
#include "tables/KelActeurDossier.h"
#include "tables/KelActionDeSuivi.h"
#include "tables/KelCategorieSuivi.h"
#include "tables/KelCommunication.h"
#include "tables/KelDossier.h"
#include "tables/KelElementDossier.h"
#include "tables/KelEtablissementAccueil.h"
#include "tables/KelEvenement.h"
#include "tables/KelEvenementEleve.h"
#include "tables/KelInternetAliment.h"
#include "tables/KelInternetCategorie.h"
#include "tables/KelInternetRelationRepasAliment.h"
#include "tables/KelInternetRepas.h"
#include "tables/KelLV1.h"
#include "tables/KelLieuDossier.h"
#include "tables/KelModeleOrientation.h"
#include "tables/KelNature.h"
#include "tables/KelObjetDossier.h"
#include "tables/KelOption.h"
#include "tables/KelOrientation.h"
#include "tables/KelRelationEtablissementAccueilLV1.h"
#include "tables/KelRelationOptionEtablissementAccueil.h"
#include "tables/KelRelationOrientationEtablissementAccueil.h"
#include "tables/KelRelationOrientationNiveau.h"
#include "tables/KelRelationSpecialiteEtablissementAccueil.h"
#include "tables/KelRelationSpecialiteOption.h"
#include "tables/KelRetard.h"
#include "tables/KelSecteurDActivite.h"
#include "tables/KelSpecialite.h"
#include "tables/KelStatsPageInternet.h"
#include "tables/KelStatsUtilisateurInternet.h"
#include "tables/KelSuivis.h"
#include "tables/KelZone.h"
#include "tables/KelAbsenceFormatGEP.h"
#include "tables/KelBasesProfesseurs.h"
#include "tables/KelCourrierEnvoye.h"
#include "tables/KelCours.h"
#include "tables/KelDispense.h"
#include "tables/KelDureeSanction.h"
#include "tables/KelExclusion.h"
#include "tables/KelInformationBase.h"
#include "tables/KelNaturePunition.h"
#include "tables/KelNatureSanction.h"
#include "tables/KelPunition.h"
#include "tables/KelSMS.h"
#include "tables/KelSMSType.h"
#include "tables/KelSanction.h"
#include "tables/KelSequenceAbsence.h"
#include "tables/KelTelephoneEleve.h"

// To be called before the tables are used: the tests make it the first member of their fixture, so
// that it runs before the test replica is built. They build a fixture for each test, so the
// function runs many times in one process and has to stay repeatable. To add a table, include its
// header and put the address of its Operations() in one loop. TableZone, for example, comes from
// KelZone.h and stands in the orientation group. No table is listed twice across the loops, and a
// new one should keep to that.
void InscrireUnitesTables()
{
    // Runs ahead of the loops, so whatever it registers is in place before the first table below
    // is added. Moving it down would change the order of registration.
    InscrireUnitesBase();
    // The tables are distinct types, for instance EntityTable<DescripteurZone> and
    // EntityTable<DescripteurTexte>, so they cannot share a list themselves; pointers to their
    // OperationsTable can. They are registered one at a time, in the order written. The compiler
    // does not notice a missing entry, even when another table depends on it: a reference field
    // names its target by a file constant, as TableTelephoneEleve does with FichierEleve, so
    // leaving out TableEleve would still compile.
    for (const OperationsTable *unite : {
             &TableJourFerie::Operations(),
             // Reference tables: exams and tracks, coefficients, enumerations,
             // agents, profiles, places, MEF, civilities and regimes.
             &TableExamenScolaire::Operations(),
             &TableRelationExamenScolaireMetaMatiere::Operations(),
             &TableFiliere::Operations(),
             &TableJeuCoefficient::Operations(),
             &TableSimulation::Operations(),
             &TableRelationClasseSimulation::Operations(),
             &TableCoefficientGeneral::Operations(),
             &TableEnumeration::Operations(),
             &TableFamille::Operations(),
             &TableCorrespondance::Operations(),
             &TableSituation::Operations(),
             &TableAgent::Operations(),
             &TableAutorisationProfesseur::Operations(),
             &TablePays::Operations(),
             &TableDepartement::Operations(),
             &TableLieu::Operations(),
             &TableMEF::Operations(),
             &TableRelationClasseMEF::Operations(),
             &TableRelationMatiereMEF::Operations(),
             &TableCivilite::Operations(),
             &TableRegimeEleve::Operations(),
         })
        InscrireTable(*unite);
    // Long texts and the web publication tables. TableTexte belongs with them because its pieces
    // hold the question texts of the published news and the free-text answers of questionnaires.
    // The functions of KelTexte.cpp all work on this one table, and its pieces also arrive through
    // main server orders that carry its registry number, so it has to be registered before either
    // is used.
    for (const OperationsTable *unite :
         {&TableTexte::Operations(), &TableInternetEnumere::Operations(),
          &TableInternetInformationsDiverses::Operations(), &TableInternetListeReponse::Operations(),
          &TableInternetReponseQuestionnaire::Operations(), &TableInternetRelationClasseInfosDiverses::Operations(),
          &TableInternetRelationGroupeInfosDiverses::Operations(), &TablePublicationSurInternet::Operations()})
        InscrireTable(*unite);
    // Pupils, parents, groups and their relations, web events.
    for (const OperationsTable *unite :
         {&TableEleve::Operations(), &TableResponsable::Operations(), &TableGroupe::Operations(),
          &TableRelationGroupeClasse::Operations(), &TableRelationNiveauMetaMatiere::Operations(),
          &TableInternetEvenement::Operations(), &TableInternetRelationEvenementProfesseur::Operations(),
          &TableInternetRelationEvenementGroupe::Operations()})
        InscrireTable(*unite);
    // Sub-subjects, subject-pupil and teacher-family relations.
    for (const OperationsTable *unite : {&TableSousMatiere::Operations(), &TableRelationMatiereEleve::Operations(),
                                         &TableRelationProfMetaMatiere::Operations()})
        InscrireTable(*unite);
    // Report-card appreciations, stock comments and their families,
    // orientation comments and sur-matieres.
    for (const OperationsTable *unite :
         {&TableAppreciation::Operations(), &TableFamilleGenerique::Operations(),
          &TableAppreciationGenerique::Operations(), &TableCommentaireOrientation::Operations(),
          &TableSurMatiere::Operations()})
        InscrireTable(*unite);
    // Orientation tables, follow-ups and events, pupils' files,
    // communications, lateness, menus, categories and web statistics.
    for (const OperationsTable *unite :
         {&TableOrientation::Operations(), &TableNature::Operations(), &TableRelationOrientationNiveau::Operations(),
          &TableSecteurDActivite::Operations(), &TableSpecialite::Operations(), &TableOption::Operations(),
          &TableZone::Operations(), &TableEtablissementAccueil::Operations(), &TableLV1::Operations(),
          &TableRelationEtablissementAccueilLV1::Operations(),
          &TableRelationOrientationEtablissementAccueil::Operations(),
          &TableRelationSpecialiteEtablissementAccueil::Operations(), &TableRelationSpecialiteOption::Operations(),
          &TableRelationOptionEtablissementAccueil::Operations(), &TableModeleOrientation::Operations(),
          &TableActionDeSuivi::Operations(), &TableCategorieSuivi::Operations(), &TableEvenement::Operations(),
          &TableEvenementEleve::Operations(), &TableSuivis::Operations(), &TableLieuDossier::Operations(),
          &TableActeurDossier::Operations(), &TableObjetDossier::Operations(), &TableDossier::Operations(),
          &TableElementDossier::Operations(), &TableCommunication::Operations(), &TableRetard::Operations(),
          &TableInternetAliment::Operations(), &TableInternetRepas::Operations(),
          &TableInternetRelationRepasAliment::Operations(), &TableInternetCategorie::Operations(),
          &TableStatsUtilisateurInternet::Operations(), &TableStatsPageInternet::Operations()})
        InscrireTable(*unite);
    // Pupil life: lessons, absences' companions, missed meals, letters, SMS,
    // punishments and sanctions.
    for (const OperationsTable *unite :
         {&TableCours::Operations(), &TableAbsenceRepas::Operations(), &TableSequenceAbsence::Operations(), &TableSequenceGrille::Operations(),
          &TableSequence::Operations(), &TableAbsenceFormat::Operations(), &TableDispense::Operations(),
          &TableExclusion::Operations(), &TableInformationBase::Operations(), &TableBasesProfesseurs::Operations(),
          &TableCourrierEnvoye::Operations(), &TableSMSType::Operations(), &TableTelephoneEleve::Operations(),
          &TableSMS::Operations(), &TableNaturePunition::Operations(), &TablePunition::Operations(),
          &TableNatureSanction::Operations(), &TableSanction::Operations(), &TableDureeSanction::Operations()})
        InscrireTable(*unite);
    // The columns come after the last loop, so the base units and every table listed above are
    // already registered when this runs. A new table goes into a loop above this point, not after
    // it, to keep that true.
    InscrireColonnesListes();
    // Last step: the selection criteria are registered once both the tables and the list columns
    // are in place. Keep it behind the two when adding a step.
    InscrireCriteresSelectionListes();
}
