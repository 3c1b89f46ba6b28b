// For the tests of services, assessments and marks: a small school made
// locally on a fresh replica. Two levels, a class on each (6A, 5A), the
// nine periods, two subject families with a subject each (French, English),
// two teachers, and pupils: two in 6A, two in 5A. The pupils and the group
// stand at their places as raw records (their units live above this
// folder); a group "English" holds one pupil of each class.
#pragma once

#include "base/AideTestsEcole.h"
#include "base/AideTestsReplique.h"
#include "base/KelAppreciationAnnuelle.h"
#include "base/KelClasse.h"
#include "base/KelMatiere.h"
#include "base/KelMetaMatiere.h"
#include "base/KelNiveau.h"
#include "base/KelNoteDEleve.h"
#include "base/KelParametre.h"
#include "base/KelPeriode.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationGroupeEleve.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelService.h"
#include "foundation/Calendrier.h"

#include <gtest/gtest.h>

namespace aide_services {

// The units of this folder registered again, as the program does, each
// installing its hooks (services, assessments, marks and their relations).
struct InscriptionServices {
    InscriptionServices() { InscrireUnitesBase(); }
};

// The first day of the school year of the tests (1 September 2025).
inline TDateTime PremierJour() { return EncoderDate(2025, 9, 1); }

class EcoleDeTest {
public:
    // Made on the replica given (its tables fresh and registered).
    explicit EcoleDeTest(aide_replique::RepliqueDeTest &replique) : replique_(replique) { Construire(); }

    // A service record of a subject, teacher, class and group (record numbers).
    static EnregistrementService Service(uint32_t matiere, uint32_t professeur, uint32_t classe, uint32_t groupe)
    {
        EnregistrementService s;
        TableService::Vider(s);
        s.ServiceMatiere = ServiceDeMatiere;
        s.Matiere = matiere;
        s.Professeur = professeur;
        s.Classe = classe;
        s.Groupe = groupe;
        return s;
    }
    // Made locally; its record number (0 when refused).
    static uint32_t CreerServiceLocal(const EnregistrementService &s)
    {
        return CreerService(s) ? TableService::Numero() : 0;
    }

    // A sub-service of the service (record number), on a new raw
    // sub-subject of that identifier, with the parent's teacher, class and
    // group; its record number (0 when refused).
    static uint32_t CreerSousService(uint32_t pere, uint32_t identifiantSousMatiere)
    {
        EnregistrementService sous =
            Service(aide_ecole::InsererCible(FichierSousMatiere, identifiantSousMatiere), 0, 0, 0);
        if (!TableService::AllerA(pere))
            return 0;
        const EnregistrementService p = TableService::Courant();
        sous.ServiceMatiere = ServiceDeSousMatiere;
        sous.Professeur = p.Professeur;
        sous.Classe = p.Classe;
        sous.Groupe = p.Groupe;
        sous.Pere = p.Identifiant;
        return CreerServiceLocal(sous);
    }

    uint32_t Sixieme = 0, Cinquieme = 0;      // classes
    uint32_t Niveau6 = 0, Niveau5 = 0;        // their levels
    uint32_t Francais = 0, Anglais = 0;       // subjects
    uint32_t FamilleFrancais = 0, FamilleAnglais = 0;
    uint32_t Martin = 0, Durand = 0;          // teachers
    uint32_t Groupe = 0;                      // raw group record
    uint32_t Eleves[4] = {};                  // 6A, 6A, 5A, 5A (raw pupil records)

private:
    void Construire()
    {
        ParametresCourants().PremiereDate = PremierJour();
        InitialiserDatesPeriodes();
        CreerParDefautNiveau();
        CreerPeriodesParDefaut();
        CreerParDefautProfesseur();
        CreerParDefautClasse();
        ASSERT_TRUE(CreerMetaMatiere("FRANCAIS", "FRANCAIS", true));
        FamilleFrancais = TableMetaMatiere::Numero();
        ASSERT_TRUE(CreerMetaMatiere("LV1", "LANGUE", true));
        FamilleAnglais = TableMetaMatiere::Numero();
        ASSERT_TRUE(CreerMatiere("Fran\xE7" "ais", "FRANC", FamilleFrancais, 0, false));
        Francais = TableMatiere::Numero();
        ASSERT_TRUE(CreerMatiere("Anglais", "ANG1", FamilleAnglais, 0, false));
        Anglais = TableMatiere::Numero();
        ASSERT_TRUE(CreerProfesseur("Martin", "Sophie"));
        Martin = TableProfesseur::Numero();
        ASSERT_TRUE(CreerProfesseur("Durand", "Paul"));
        Durand = TableProfesseur::Numero();
        ASSERT_TRUE(CreerClasse("6A"));
        Sixieme = TableClasse::Numero();
        Niveau6 = TableClasse::Courant().Niveau;
        ASSERT_TRUE(CreerClasse("5A"));
        Cinquieme = TableClasse::Numero();
        Niveau5 = TableClasse::Courant().Niveau;
        for (uint32_t i = 0; i < 4; ++i) {
            Eleves[i] = aide_ecole::InsererCible(FichierEleve, 100 + i);
            ASSERT_NE(Eleves[i], 0u);
            ASSERT_TRUE(CreerRelationClasseEleve(i < 2 ? Sixieme : Cinquieme, Eleves[i], PremierJour(),
                                                 PremierJour() + JoursAnneeScolaire));
        }
        Groupe = aide_ecole::InsererCible(FichierGroupe, 40);
        ASSERT_NE(Groupe, 0u);
        for (uint32_t i : {0u, 2u})
            ASSERT_TRUE(CreerRelationGroupeEleve(Groupe, Eleves[i], PremierJour(), PremierJour() + JoursAnneeScolaire));
        replique_.Marques = 0;
    }

    aide_replique::RepliqueDeTest &replique_;
};

} // namespace aide_services
