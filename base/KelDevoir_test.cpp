/*
 * Checks assessments from their stored bytes up to their deletion. DisqueDevoir and DisqueLien lay
 * out records by hand for the read and write-back test, while the DevoirsTest cases work on a
 * small school with one class service and one group service split into two class parts. Commands
 * change the local tables until a LiaisonFactice is put in place by a GardeLiaison; from then on
 * they are sent, and the test reads what was sent. Much of the tested code works on the current
 * record of a table, on the global FiltrePeriode and on CrochetsDevoirs, so a test must set these
 * before the call it checks.
 */
#include "base/KelDevoir.h"

#include "base/AideTestsServices.h"
#include "base/KelNoteDEleve.h"
#include "base/KelRelationDevoirService.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"
#include "testing/GardeCrochets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace aide_ecole;
using namespace aide_replique;
using namespace aide_services;
using namespace aide_tables;

namespace {

// Assessments (".DEV", 80 bytes): identifier 0, service identifier 4, date
// 8, coefficient 16 (2), short text string[10] 18, unused 29, average 30,
// mean distances above 32 and below 34 (2 each), exclusion mark 36, locked
// 37, optional 38, its variant 39, a carried byte 40, comment string[20]
// 41, scale 62 (2), bring back to 20 64, last byte 65, unused 66-71,
// creation time 72.
std::string DisqueDevoir(uint32_t identifiant, uint32_t service)
{
    // The offsets are written out here instead of being taken from DescripteurDevoir::Champs, so a
    // wrong offset in that table shows up as a mismatch. The last field, 8 bytes at 72, ends the
    // record at 80.
    EcrivainOctets e(80);
    e.U32A(0, identifiant);
    e.U32A(4, service);
    e.F64A(8, 46000.0);
    e.U16A(16, 0x0200);
    // Ten characters fill string[10]: the length byte at 18, then the text up to 28, which leaves
    // 29 as the unused byte.
    e.ChaineCourteA(18, "ABCDEFGHIJ", 10);
    e.U16A(30, 0x0C32);
    e.U16A(32, 0x0210);
    e.U16A(34, 0x0120);
    e.U8A(36, 0);
    // Bytes 37 to 40 hold 1, 2, 3 and 4, and byte 65 holds 5, so two of them exchanged would fail
    // the checks after reading. They must also come back as stored, not reduced to 0 or 1.
    e.U8A(37, 1);
    e.U8A(38, 2);
    e.U8A(39, 3);
    e.U8A(40, 4);
    // Exactly 20 characters, the most string[20] can hold; the accented letter is a single byte
    // and must come back unchanged.
    e.ChaineCourteA(41, "Contr\xF4le du chapitre", 20);
    e.U16A(62, 0x0A00);
    e.U8A(64, 1);
    e.U8A(65, 5);
    e.F64A(72, 45999.75);
    return e.Prendre();
}

// Links (".RDS", 20 bytes): identifier 0, then the identifiers of the
// assessment 4, the service 8, the main period 12, the secondary period 16.
std::string DisqueLien(uint32_t identifiant, uint32_t devoir, uint32_t service, uint32_t principale, uint32_t secondaire)
{
    // All four references are stored as identifiers, not record numbers; 0 stands for no
    // reference, as in a link without secondary period.
    EcrivainOctets e(20);
    e.U32A(0, identifiant);
    e.U32A(4, devoir);
    e.U32A(8, service);
    e.U32A(12, principale);
    e.U32A(16, secondaire);
    return e.Prendre();
}

TEST(DevoirOctetsTest, AssessmentsAndTheirLinksReadAndWriteBack)
{
    // The blocks are read in order of dependence: periods and services, then assessments, then
    // links. A reference can only become a record number when the record it names is already in
    // its table.
    RepliqueDeTest base;
    VerifierBlocRelu(FichierPeriode, BlocDeTable(FichierPeriode, {Cible(FichierPeriode, 51), Cible(FichierPeriode, 52)}),
                     [] {});
    VerifierBlocRelu(FichierService, BlocDeTable(FichierService, {Cible(FichierService, 36)}), [] {});
    VerifierBlocRelu(FichierDevoir, BlocDeTable(FichierDevoir, {DisqueDevoir(700, 36), DisqueDevoir(701, 0)}), [] {
        ASSERT_TRUE(TableDevoir::ChercherParIdentifiant(700));
        const EnregistrementDevoir &d = TableDevoir::Courant();
        // Identifier 36 on disk has become record number 1, the place of that service in its
        // table.
        EXPECT_EQ(d.Service, 1u);
        EXPECT_EQ(d.Date, 46000.0);
        EXPECT_EQ(d.Coefficient, 0x0200);
        EXPECT_EQ(LireChaineCourte(d.TexteCourt, 10), "ABCDEFGHIJ");
        EXPECT_EQ(d.Moyenne, 0x0C32);
        EXPECT_EQ(d.EcartHaut, 0x0210);
        EXPECT_EQ(d.EcartBas, 0x0120);
        EXPECT_EQ(d.Verrouille, 1);
        EXPECT_EQ(d.Facultatif, 2);
        EXPECT_EQ(d.VarianteFacultatif, 3);
        EXPECT_EQ(d.OctetDevoir, 4);
        EXPECT_EQ(LireChaineCourte(d.Commentaire, 20), "Contr\xF4le du chapitre");
        EXPECT_EQ(d.Bareme, 0x0A00);
        EXPECT_EQ(d.RamenerSur20, 1);
        EXPECT_EQ(d.DernierOctet, 5);
        EXPECT_EQ(d.DateCreation, 45999.75);
        // Neither mark has a place in the 80 bytes, so these values are set on arrival. Selection2
        // is 0 here, whereas Defauts sets it to 1 in a cleared record.
        EXPECT_EQ(d.Selection1, 1) << "a record come new";
        EXPECT_EQ(d.Selection2, 0);
    });
    VerifierBlocRelu(FichierRelationDevoirService,
                     BlocDeTable(FichierRelationDevoirService, {DisqueLien(9, 701, 36, 52, 51), DisqueLien(10, 700, 36, 51, 0)}),
                     [] {
                         // Link 9 names identifiers 701, 36, 52 and 51. They are the second
                         // assessment, the first service, the second period and the first period
                         // of the blocks above, hence 2, 1, 2 and 1. The periods are deliberately
                         // not in table order, so main and secondary exchanged would be noticed.
                         ASSERT_TRUE(TableRelationDevoirService::ChercherParIdentifiant(9));
                         const EnregistrementRelationDevoirService &l = TableRelationDevoirService::Courant();
                         EXPECT_EQ(l.Devoir, 2u);
                         EXPECT_EQ(l.Service, 1u);
                         EXPECT_EQ(l.PeriodePrincipale, 2u);
                         EXPECT_EQ(l.PeriodeSecondaire, 1u);
                     });
}

// Fixture with two services: francais_, taught by Martin to the class Sixieme, and anglais_,
// taught by Durand to a group and without a class of its own. parties_ holds the record numbers of
// the two class parts of anglais_, to which the links of a group assessment point.
class DevoirsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        francais_ = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Sixieme, 0));
        anglais_ = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Anglais, ecole_.Durand, 0, ecole_.Groupe));
        // ParcourirSousServices starts from the current service, so anglais_ has to be made
        // current first. The callback returns false to let the walk go on to the next part.
        ASSERT_TRUE(TableService::AllerA(anglais_));
        ParcourirSousServices([this] {
            parties_.push_back(TableService::Numero());
            return false;
        });
        ASSERT_EQ(parties_.size(), 2u);
        // Creating the services may already have counted here; starting from 0 lets a test
        // attribute the count to its own changes.
        base_.Marques = 0;
    }
    // Recording fakes where a test needs them, the real hooks put back at the end.
    GardeCrochets<CrochetsDevoirsBase> gardeCrochets_{CrochetsDevoirs};

    // Creates an assessment with the default coefficient and scale and returns its record number,
    // or 0 when refused. The new assessment stays current, and some tests read
    // TableDevoir::Courant() straight afterwards.
    uint32_t Devoir(uint32_t service, TDateTime date, const std::vector<LienDevoir> &liens)
    {
        ValeursDevoir v;
        v.Service = service;
        v.Date = date;
        v.Commentaire = "Interrogation";
        return CreerDevoir(v, liens) ? TableDevoir::Numero() : 0;
    }
    // The assessments a walk of the service visits.
    static std::vector<uint32_t> Visites(uint32_t service, const FiltreDevoirs &filtre)
    {
        // Record numbers are kept in the order visited and with repeats, so the result shows both
        // the order and the duplicates. The service is made current first because the walk starts
        // from it.
        std::vector<uint32_t> devoirs;
        TableService::AllerA(service);
        ParcourirDevoirsService(
            [&devoirs] {
                devoirs.push_back(TableDevoir::Numero());
                return false;
            },
            filtre);
        return devoirs;
    }
    void AllerAEleve(uint32_t i) { ASSERT_TRUE(AllerAEnregistrement(TableDeLigne(FichierEleve), ecole_.Eleves[i]).Reussi); }

    // Members are built in this order and destroyed in reverse. ecole_ is built from base_, so it
    // must stay declared after it.
    InscriptionServices inscription_;
    GardeContextePeriode contexte_;
    RepliqueDeTest base_;
    EcoleDeTest ecole_{base_};
    uint32_t francais_ = 0, anglais_ = 0;
    std::vector<uint32_t> parties_;
};

TEST_F(DevoirsTest, ALocalCreationMakesTheAssessmentItsLinksAndTheTeacherStatistics)
{
    int cree = 0;
    CrochetsDevoirs.DevoirCree = [&cree] { ++cree; };
    base_.Base().Horloge().DefinirDate(46100.5);
    // 37 is DescripteurDevoir::Compteur. With the counter at 0 and a record of identifier 40 in
    // the table, a creation that trusted the counter would give a number behind the existing ones;
    // the expected 41 is the highest identifier plus one.
    IdentifiantsBase[0][37] = 0; // behind the table: brought up before the creation
    TableDevoir::Vider();
    TableDevoir::Courant().Identifiant = 40;
    TableDevoir::Courant().Service = francais_;
    ASSERT_TRUE(InsererEnregistrement(TableDevoir::Table()).Reussi);
    // The assessment is set in the group service, but its links name the class parts. The first
    // link has periods 1 and 7, the second only period 1.
    const uint32_t devoir = Devoir(anglais_, PremierJour() + 10, {{parties_[0], 1, 7}, {parties_[1], 1, 0}});
    ASSERT_NE(devoir, 0u);
    const EnregistrementDevoir d = TableDevoir::Courant();
    EXPECT_EQ(d.Identifiant, 41u);
    // The creation time comes from the clock set above, not from the date of the assessment, which
    // is PremierJour() + 10.
    EXPECT_EQ(d.DateCreation, 46100.5);
    EXPECT_EQ(d.Moyenne, NoteSansValeur);
    EXPECT_EQ(LireChaineCourte(d.Commentaire, 20), "Interrogation");
    EXPECT_EQ(PeriodePrincipaleRelationDevoirService(devoir, parties_[0]), 1u);
    EXPECT_EQ(TableRelationDevoirService::Nombre(), 2u);
    // The hook runs once for the assessment, not once for each of its two links.
    EXPECT_EQ(cree, 1);
    EXPECT_GT(base_.Marques, 0);
    // The simple creation: no links, no statistics.
    ValeursDevoir v;
    v.Service = francais_;
    ASSERT_TRUE(CreerDevoirSimple(v));
    EXPECT_EQ(TableRelationDevoirService::Nombre(), 2u);
    EXPECT_EQ(cree, 1);
    v.Service = 99;
    EXPECT_FALSE(CreerDevoirSimple(v)) << "its service must exist";
}

TEST_F(DevoirsTest, CommandsSentToTheMainServer)
{
    // Created before the link to the server is installed, so it is made locally and gives a real
    // record whose identifier the later commands must carry.
    const uint32_t devoir = Devoir(francais_, PremierJour() + 10, {{francais_, 1, 0}});
    const uint32_t identifiant = TableDevoir::Courant().Identifiant;
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    // The length is given because the reply contains zero bytes, at which a plain literal would
    // end. Creation is answered with five bytes, the commands further down with one.
    liaison.Serveur = [](CodeCommande) { Repondre(std::string("\x01\x00\x00\x00\x00", 5)); };

    ValeursDevoir v;
    v.Service = francais_;
    v.Date = 46010.25;
    v.Coefficient = 0x0200;
    v.Verrouille = true;
    v.Facultatif = true;
    v.VarianteFacultatif = false;
    v.Commentaire = "Un commentaire de plus de vingt";
    v.Bareme = 0x0A00;
    v.RamenerSur20 = true;
    ASSERT_TRUE(CreerDevoir(v, {{francais_, 2, 7}, {parties_[0], 3, 0}}));
    ASSERT_EQ(liaison.Envoyees.size(), 1u);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_CREER_DEVOIR);
    // No identifier exists yet for a new assessment, so the parameter is 0; the commands on an
    // existing one carry its identifier there.
    EXPECT_EQ(liaison.Envoyees[0].Parametre, 0u);
    const std::string &a = liaison.Envoyees[0].Arguments;
    // A header of 56 bytes, then 12 for each link: service, main period and secondary period, 4
    // bytes each. Two links make 80.
    ASSERT_EQ(a.size(), 56u + 2 * 12);
    LecteurOctets l(a);
    EXPECT_EQ(l.U32A(0), IdentifiantDeReference(FichierService, francais_));
    // Bytes 4 to 7 are filler before the 8-byte date at 8, and 51 to 55 fill the header up to 56.
    // Both must be sent as zeros.
    EXPECT_EQ(l.U32A(4), 0u);
    EXPECT_EQ(l.F64A(8), 46010.25);
    EXPECT_EQ(l.U16A(16), 0x0200);
    EXPECT_EQ(l.U8A(18), 1);
    EXPECT_EQ(l.U8A(19), 1);
    EXPECT_EQ(l.U8A(20), 0);
    EXPECT_EQ(l.ChaineCourteA(21, 20), "Un commentaire de pl") << "cut to 20 characters";
    EXPECT_EQ(l.U32A(44), 2u) << "the number of links";
    EXPECT_EQ(l.U16A(48), 0x0A00);
    EXPECT_EQ(l.U8A(50), 1);
    EXPECT_EQ(l.OctetsA(51, 5), std::string(5, '\0'));
    EXPECT_EQ(l.U32A(56), IdentifiantDeReference(FichierService, francais_));
    EXPECT_EQ(l.U32A(60), IdentifiantDeReference(FichierPeriode, 2));
    EXPECT_EQ(l.U32A(64), IdentifiantDeReference(FichierPeriode, 7));
    // The second link starts at 56 + 12 = 68, so its secondary period is at 76.
    EXPECT_EQ(l.U32A(68), IdentifiantDeReference(FichierService, parties_[0]));
    EXPECT_EQ(l.U32A(76), 0u) << "no secondary period";

    liaison.Serveur = [](CodeCommande) { Repondre("\x01"); };
    struct Cas {
        CodeCommande Code;
        std::function<bool()> Commande;
        std::string Argument;
    };
    // Expected arguments: a date is 8 bytes, a comment always takes 21 bytes (length and 20
    // characters) however short the text, and a service travels as its identifier, not its record
    // number.
    EcrivainOctets date(8);
    date.F64A(0, 46011.0);
    EcrivainOctets commentaire(21);
    commentaire.ChaineCourteA(0, "Bilan", 20);
    std::string service(4, '\0');
    EcrireU32LE(service.data(), IdentifiantDeReference(FichierService, parties_[1]));
    // The optional setting is sent as one byte: 0 when not optional, 2 when optional, 1 when
    // optional with the variant. The creation header instead keeps the two flags in separate
    // bytes. Grade values are sent low byte first, so 0x0300 gives 00 03, and strings containing a
    // zero byte need their length spelled out.
    const Cas cas[] = {
        {CM_MODIFIER_DATE_DEVOIR, [] { return ModifierDateDevoir(46011.0); }, date.Octets()},
        {CM_MODIFIER_COEFFICIENT_DEVOIR, [] { return ModifierCoefficientDevoir(0x0300); }, std::string("\x00\x03", 2)},
        {CM_MODIFIER_COMMENTAIRE_DEVOIR, [] { return ModifierCommentaireDevoir("Bilan"); }, commentaire.Octets()},
        {CM_MODIFIER_VERROUILLAGE_DEVOIR, [] { return ModifierVerrouillageDevoir(true); }, "\x01"},
        {CM_MODIFIER_FACULTATIF_DEVOIR, [] { return ModifierFacultatifDevoir(true, false); }, "\x02"},
        {CM_MODIFIER_FACULTATIF_DEVOIR, [] { return ModifierFacultatifDevoir(true, true); }, "\x01"},
        {CM_MODIFIER_FACULTATIF_DEVOIR, [] { return ModifierFacultatifDevoir(false, false); }, std::string(1, '\0')},
        {CM_MODIFIER_BAREME_DEVOIR, [] { return ModifierBaremeDevoir(0x1400); }, std::string("\x00\x14", 2)},
        {CM_MODIFIER_RAMENER_SUR_20_DEVOIR, [] { return ModifierRamenerSur20Devoir(true); }, "\x01"},
        {CM_MODIFIER_NUMERO_SERVICE_DEVOIR, [this] { return ModifierServiceDevoir(parties_[1]); }, service},
        {CM_CALCULER_MOYENNE_ET_ECART_TYPE_DEVOIR, [] { return CalculerStatistiquesDevoir(); }, ""},
        {CM_SUPPRIMER_DEVOIR, [] { return SupprimerDevoir(); }, ""},
        {CM_DETRUIRE_DEVOIR, [] { return DetruireDevoir(); }, ""},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(NomCommande(c.Code));
        liaison.Envoyees.clear();
        // Each command works on the current assessment, so it is set again every time. This still
        // succeeds after SupprimerDevoir and DetruireDevoir: when the command is sent, the local
        // record stays in place.
        ASSERT_TRUE(TableDevoir::AllerA(devoir));
        ASSERT_TRUE(c.Commande());
        ASSERT_EQ(liaison.Envoyees.size(), 1u);
        EXPECT_EQ(liaison.Envoyees[0].Code, c.Code);
        EXPECT_EQ(liaison.Envoyees[0].Parametre, identifiant);
        EXPECT_EQ(liaison.Envoyees[0].Arguments, c.Argument);
    }
    liaison.Envoyees.clear();
    ASSERT_TRUE(TableDevoir::AllerA(devoir));
    EXPECT_FALSE(ModifierServiceDevoir(99)) << "a service that does not exist";
    // Finds the link made by the local creation at the start, since the commands on links work on
    // the current one.
    ASSERT_TRUE(TableRelationDevoirService::ChercherPar(TableRelationDevoirService::IndexDevoirService,
                                                        [&](EnregistrementRelationDevoirService &r) {
                                                            r.Devoir = devoir;
                                                            r.Service = francais_;
                                                        }));
    EXPECT_FALSE(ModifierPeriodePrincipaleRelationDevoirService(99));
    EXPECT_FALSE(ModifierPeriodeSecondaireRelationDevoirService(99));
    EXPECT_FALSE(ModifierServiceRelationDevoirService(99));
    EXPECT_TRUE(liaison.Envoyees.empty()) << "refused before anything is sent";
    // 0 is accepted where 99 was refused: it means no secondary period and is sent as four zero
    // bytes.
    ASSERT_TRUE(ModifierPeriodeSecondaireRelationDevoirService(0));
    EXPECT_EQ(liaison.Envoyees.at(0).Code, CM_MODIFIER_PERIODE_SECONDAIRE_RELATION_DEVOIR_SERVICE);
    EXPECT_EQ(liaison.Envoyees.at(0).Arguments, std::string(4, '\0'));
}

TEST_F(DevoirsTest, TheWalkOfAServiceVisitsEachAssessmentOnceUnlessDuplicatesAreKept)
{
    const uint32_t groupe = Devoir(anglais_, PremierJour() + 10, {{parties_[0], 1, 0}, {parties_[1], 1, 0}});
    const uint32_t exclu = Devoir(anglais_, PremierJour() + 11, {{parties_[0], 1, 0}});
    ASSERT_TRUE(TableDevoir::AllerA(exclu));
    // Exclusion is a key of IndexServiceDate and IndexDate, so the change has to go through
    // ModifierEnregistrement and not stay in the current record alone.
    TableDevoir::Courant().Exclusion = 1;
    ASSERT_TRUE(ModifierEnregistrement(TableDevoir::Table()).Reussi);
    FiltreDevoirs filtre;
    EXPECT_EQ(Visites(anglais_, filtre), std::vector<uint32_t>{groupe}) << "once through two class parts";
    // Keeping duplicates gives one visit for each link, so groupe comes twice. The excluded
    // assessment stays out in both walks.
    filtre.GarderDoublons = true;
    EXPECT_EQ(Visites(anglais_, filtre), (std::vector<uint32_t>{groupe, groupe}));

    // With closed periods left out: a closed secondary period is enough.
    const uint32_t francais = Devoir(francais_, PremierJour() + 12, {{francais_, 1, 7}});
    FiltreDevoirs saufClotures;
    saufClotures.SaufClotures = true;
    EXPECT_EQ(Visites(francais_, saufClotures), std::vector<uint32_t>{francais});
    // ChercherRelationPeriodeClasse looks under the current class. Closing period 7 for Sixieme
    // affects only the secondary period of the link; its main period 1 stays open, yet the
    // assessment is left out.
    ASSERT_TRUE(TableClasse::AllerA(ecole_.Sixieme));
    ASSERT_TRUE(ChercherRelationPeriodeClasse(7));
    TableRelationPeriodeClasse::Courant().Cloture = 1;
    ASSERT_TRUE(ModifierEnregistrement(TableRelationPeriodeClasse::Table()).Reussi);
    EXPECT_TRUE(Visites(francais_, saufClotures).empty());
    EXPECT_EQ(Visites(francais_, FiltreDevoirs{}), std::vector<uint32_t>{francais});
    // 2 comes from the closed period alone; once the assessment is locked as well, the state is 1
    // + 2 = 3.
    EXPECT_EQ(EtatVerrouillageDevoir(francais), 2);
    ASSERT_TRUE(TableDevoir::AllerA(francais));
    ASSERT_TRUE(ModifierVerrouillageDevoir(true));
    EXPECT_EQ(EtatVerrouillageDevoir(francais), 3);
    EXPECT_FALSE(DevoirModifiable(francais));
    EXPECT_TRUE(DevoirModifiable(groupe));

    // Only the teachers of the set.
    EnsembleEntiers professeurs;
    // An empty set would mean every teacher, so Martin must be in it for the filter to act.
    // Durand's anglais_ then yields nothing.
    InitialiserEnsemble(professeurs);
    AjouterAEnsemble(ecole_.Martin, professeurs);
    FiltreDevoirs parProfesseur;
    parProfesseur.Professeurs = &professeurs;
    EXPECT_TRUE(Visites(anglais_, parProfesseur).empty());
    EXPECT_EQ(Visites(francais_, parProfesseur), std::vector<uint32_t>{francais});
}

TEST_F(DevoirsTest, TheAssessmentCountsInThePeriodFilterByItsLinksPeriodsOrDate)
{
    const uint32_t devoir = Devoir(francais_, PremierJour() + 100, {{francais_, 2, 7}});
    ASSERT_TRUE(TableDevoir::AllerA(devoir));
    // DevoirDansPeriode takes a pointer to a class, and a null pointer and a class of 0 must give
    // the same answer: no class asked.
    uint32_t sixieme = ecole_.Sixieme, cinquieme = ecole_.Cinquieme, aucune = 0;
    struct Cas {
        const char *Nom;
        BornesDePeriode Filtre;
        bool Dedans;
    };
    BornesDePeriode t1, t2, dates, blanc;
    BornesPeriode(1, t1);
    BornesPeriode(2, t2);
    // The assessment falls on day 100. The range from 90 to 110 contains it and the range from 0
    // to 50 does not, whereas the period cases are decided by the periods of its link, 2 and 7.
    RemplirBornes(3, 0, dates, PremierJour() + 90, PremierJour() + 110);
    BornesPeriode(7, blanc);
    BornesDePeriode datesAvant;
    RemplirBornes(3, 0, datesAvant, PremierJour(), PremierJour() + 50);
    BornesDePeriode huit;
    BornesPeriode(8, huit);
    const Cas cas[] = {
        {"trimester 1", t1, false},  {"trimester 2", t2, true},   {"dates around it", dates, true},
        {"dates before it", datesAvant, false}, {"its secondary out-of-cycle period", blanc, true},
        {"another out-of-cycle period", huit, false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        FiltrePeriode = c.Filtre;
        EXPECT_EQ(DevoirDansPeriode(nullptr), c.Dedans);
        EXPECT_EQ(DevoirDansPeriode(&aucune), c.Dedans);
        EXPECT_EQ(DevoirDansPeriode(&sixieme), c.Dedans);
        // Holds even for the filters that match, because the only link goes to a service of
        // Sixieme.
        EXPECT_FALSE(DevoirDansPeriode(&cinquieme)) << "not a service of that class";
    }
    // A class without pupils on the date does not count it.
    FiltrePeriode = t2;
    TableIndexee eleves = TableDeLigne(FichierEleve);
    for (uint32_t i : {0u, 1u}) {
        ASSERT_TRUE(AllerAEnregistrement(eleves, ecole_.Eleves[i]).Reussi);
        // Class 0 over the whole year takes the current pupil out of the class. Once both pupils
        // have left, Sixieme has nobody on the date of the assessment.
        AjusterRelationClasseEleve(0, PremierJour(), PremierJour() + JoursAnneeScolaire);
    }
    ASSERT_TRUE(TableDevoir::AllerA(devoir));
    EXPECT_FALSE(DevoirDansPeriode(&sixieme));
    EXPECT_TRUE(DevoirDansPeriode(nullptr)) << "no class asked: no pupil test";
}

TEST_F(DevoirsTest, StatisticsAndTheCountsOfAPupilsMarks)
{
    const uint32_t devoir = Devoir(anglais_, PremierJour() + 10, {{parties_[0], 1, 0}, {parties_[1], 1, 0}});
    std::vector<std::pair<StatistiquesDevoir, StatistiquesDevoir>> changes;
    // Records each change reported, to check both how often the hook runs and with which figures.
    // The coefficient is the default one given by Devoir.
    CrochetsDevoirs.StatistiquesChangees = [&](const StatistiquesDevoir &a, const StatistiquesDevoir &n, ValeurNote c) {
        EXPECT_EQ(c, CoefficientUn);
        changes.emplace_back(a, n);
    };
    // The last argument asks for the statistics to be computed again. It is false for the first
    // mark, so the only change goes straight from no value to the average of both marks.
    ASSERT_TRUE(CreerNoteDEleve(0x0A00, ecole_.Eleves[0], devoir, false));
    ASSERT_TRUE(CreerNoteDEleve(0x0E00, ecole_.Eleves[2], devoir, true));
    ASSERT_TRUE(CreerNoteDEleve(NoteAbsent, ecole_.Eleves[1], devoir, true));
    ASSERT_TRUE(TableDevoir::AllerA(devoir));
    // (0x0A00 + 0x0E00) / 2 = 0x0C00, and each mark lies 0x0200 from it, one below and one above.
    // The absent mark enters neither the average nor the distances.
    EXPECT_EQ(TableDevoir::Courant().Moyenne, 0x0C00);
    EXPECT_EQ(TableDevoir::Courant().EcartHaut, 0x0200);
    EXPECT_EQ(TableDevoir::Courant().EcartBas, 0x0200);
    ASSERT_EQ(changes.size(), 1u) << "the absent mark changes nothing";
    EXPECT_EQ(changes[0].first.Moyenne, NoteSansValeur);
    EXPECT_EQ(changes[0].second.Moyenne, 0x0C00);

    // Counted once through the two class parts.
    FiltrePeriode = BornesDePeriode{};
    BornesPeriode(1, FiltrePeriode);
    // The counts depend on three things set beforehand: the period filter, the current pupil and
    // the current service.
    AllerAEleve(0);
    ASSERT_TRUE(TableService::AllerA(anglais_));
    EXPECT_EQ(CompterDevoirsServiceCritere1(false, false), 1u);
    EXPECT_EQ(CompterDevoirsServiceCritere2(false, false), 0u);
    EXPECT_EQ(CompterDevoirsServiceCritere7(false, false, nullptr, 0), 1u);
    // The pupil has a mark, but not as a member of Cinquieme, so asking for that class gives 0.
    EXPECT_EQ(CompterDevoirsServiceCritere7(false, false, nullptr, ecole_.Cinquieme), 0u);
    EXPECT_EQ(CompterDevoirsServicePeriodes(false, false, nullptr), 1u);
    AllerAEleve(1);
    EXPECT_EQ(CompterDevoirsServiceCritere2(false, false), 1u) << "absent";
    EXPECT_EQ(CompterDevoirsServiceCritere1(false, false), 0u);
    // Both links have period 1 only, so moving the filter to period 2 drops the absence just
    // counted.
    BornesPeriode(2, FiltrePeriode);
    EXPECT_EQ(CompterDevoirsServiceCritere2(false, false), 0u) << "out of the period";
}

TEST_F(DevoirsTest, DeletingAnAssessmentTakesItsLinksAndMarks)
{
    const uint32_t devoir = Devoir(anglais_, PremierJour() + 10, {{parties_[0], 1, 0}, {parties_[1], 1, 0}});
    for (uint32_t i = 0; i < 4; ++i)
        ASSERT_TRUE(CreerNoteDEleve(0x0A00, ecole_.Eleves[i], devoir, false));
    // The pupil's class on that date selects which of the two links applies, and the service of
    // that link becomes current, here the class part of Cinquieme.
    ASSERT_TRUE(DevoirConcerneClasseDeLEleve(ecole_.Eleves[2], devoir));
    EXPECT_EQ(TableService::Courant().Classe, ecole_.Cinquieme) << "its class's link's service is current";
    ASSERT_TRUE(SupprimerDevoirParNumero(devoir));
    EXPECT_EQ(TableDevoir::Nombre(), 0u);
    EXPECT_EQ(TableRelationDevoirService::Nombre(), 0u);
    EXPECT_EQ(TableNoteDEleve::Nombre(), 0u) << "the marks of its classes, then the others";
    // The record is gone, so a second deletion by the same number finds nothing and returns false.
    EXPECT_FALSE(SupprimerDevoirParNumero(devoir));
}

} // namespace
