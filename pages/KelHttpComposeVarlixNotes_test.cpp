// The grade entry pages on the demo school, end to end: the page composed
// for a teacher, run with its real scripts as a browser runs them, the
// teacher's typing and his validation, the text posted, the entry queued
// and applied by the writer's handler, the commands the simulated main
// server receives and what the replica holds afterwards. Each fault of the
// positional formats has its case: a "?" cell, homonyms and a class
// change, a free period, the lists the server rebuilds, the rights on
// another teacher's service, closed periods, unreadable cells, bounds.
#include "pages/KelHttpComposeVarlixNotes.h"

#include "base/KelClasse.h"
#include "base/KelDevoir.h"
#include "base/KelMatiere.h"
#include "base/KelNoteDEleve.h"
#include "base/KelPeriode.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationDevoirService.h"
#include "base/KelRelationEleveService.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelRelationPeriodeService.h"
#include "base/KelService.h"
#include "foundation/Aleatoire.h"
#include "foundation/Commandes.h"
#include "foundation/Cryptage.h"
#include "foundation/Horloge.h"
#include "foundation/Notes.h"
#include "http/entries/AideTestsAccuses.h"
#include "http/entries/AideTestsRefus.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/entries/EffetsSaisiesNotes.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/entries/KelThreadEcritureSurServeur.h"
#include "http/entries/ReferencesSaisies.h"
#include "http/entries/RefusSaisies.h"
#include "http/entries/SaisiesConservees.h"
#include "link/AideTestsReseau.h"
#include "link/EtatConnexion.h"
#include "pages/AideTestsPages.h"
#include "pages/EnsemblesAutorises.h"
#include "pages/KelHttpComposeVarlixMenus.h"
#include "tables/KelEleve.h"
#include "tables/KelGroupe.h"
#include "testing/GardeCrochets.h"
#include "tools/AideTestsBaseSimulee.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

using namespace aide_pages;
using namespace aide_sessions;

constexpr uint32_t Trimestre1 = 1, Trimestre2 = 2;

std::string Minuscules(std::string t)
{
    for (char &c : t)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

// The class service of a subject (by code) in a class (by name), and its teacher.
uint32_t ServiceDe(std::string_view classe, std::string_view code)
{
    uint32_t trouve = 0;
    TableService::Parcourir([&] {
        const EnregistrementService &s = TableService::Courant();
        if (s.MarqueSuppression != 0 || s.ServiceMatiere != ServiceDeMatiere || s.Classe == 0 || s.Groupe != 0)
            return false;
        TableClasse::GardePosition gc;
        TableMatiere::GardePosition gm;
        if (TableClasse::AllerA(s.Classe) && NomClasse() == classe && TableMatiere::AllerA(s.Matiere) &&
            LireChaineCourte(TableMatiere::Courant().Code, sizeof TableMatiere::Courant().Code - 1) == code)
            trouve = TableService::Numero();
        return trouve != 0;
    });
    return trouve;
}

// The group service of a group whose name starts so, and its class part for a class.
uint32_t ServiceDeGroupe(std::string_view prefixe, uint32_t classe = 0)
{
    uint32_t trouve = 0;
    TableService::Parcourir([&] {
        const EnregistrementService &s = TableService::Courant();
        if (s.MarqueSuppression != 0 || s.ServiceMatiere != ServiceDeMatiere || s.Groupe == 0 || s.Classe != classe)
            return false;
        TableGroupe::GardePosition g;
        if (TableGroupe::AllerA(s.Groupe) &&
            LireChaineCourte(TableGroupe::Courant().Nom, sizeof TableGroupe::Courant().Nom - 1).rfind(prefixe, 0) == 0)
            trouve = TableService::Numero();
        return trouve != 0;
    });
    return trouve;
}

uint32_t ClasseNommee(std::string_view nom)
{
    uint32_t trouve = 0;
    TableClasse::Parcourir([&] {
        if (NomClasse() == nom)
            trouve = TableClasse::Numero();
        return trouve != 0;
    });
    return trouve;
}

std::vector<uint32_t> ElevesNommes(std::string_view nom, std::string_view prenom)
{
    std::vector<uint32_t> eleves;
    TableEleve::Parcourir([&] {
        const EnregistrementEleve &e = TableEleve::Courant();
        if (Minuscules(LireChaineCourte(e.Nom, sizeof e.Nom - 1)) == Minuscules(std::string(nom)) &&
            LireChaineCourte(e.Prenoms, sizeof e.Prenoms - 1) == prenom)
            eleves.push_back(TableEleve::Numero());
        return false;
    });
    return eleves;
}

uint32_t ProfesseurDe(uint32_t service)
{
    TableService::GardePosition g;
    return TableService::AllerA(service) ? TableService::Courant().Professeur : 0;
}

// The grade of a pupil for an assessment, or -1 without one.
int32_t NoteDe(uint32_t devoir, uint32_t eleve)
{
    TableNoteDEleve::GardePosition g;
    return ChercherNoteDEleve(devoir, eleve) ? TableNoteDEleve::Courant().Valeur : -1;
}

TDateTime DateDe(uint32_t devoir)
{
    TableDevoir::GardePosition g;
    return TableDevoir::AllerA(devoir) ? TableDevoir::Courant().Date : 0;
}

// The posted text with its pupil list (the head of the seventh field)
// changed by `changer`.
template <class Changer> std::string AvecEleves(std::string texte, Changer changer)
{
    size_t debut = 0;
    for (int i = 0; i < 6; ++i)
        debut = texte.find("^%", debut) + 2;
    const size_t fin = texte.find("\xB5$", debut);
    std::vector<std::string> eleves;
    for (size_t p = debut; p < fin;) {
        const size_t plus = texte.find('+', p);
        eleves.push_back(texte.substr(p, plus - p));
        p = plus + 1;
    }
    changer(eleves);
    std::string liste;
    for (const std::string &e : eleves)
        liste += e + "+";
    return texte.replace(debut, fin - debut, liste);
}

// The script of the user's typing, given to the page: a cell (pupil row,
// assessment index of the page), a new assessment, a change of the
// assessment window, then the validation.
// A number typed in a field of the service window, as the teacher leaves it.
const char TaperService[] = "function taperService(id, t) {\n"
                            "  var c = document.getElementById(id); c.value = t; c.onchange({ type: 'change' });\n"
                            "}\n";
const char ActionsCommunes[] =
    "function cellule(e, d) { return document.getElementById('note_' + e + '_' + d); }\n"
    "function taper(e, d, t) {\n"
    "  var c = cellule(e, d);\n"
    "  if (!c || c.tagName != 'INPUT') throw new Error('cellule ' + e + ' ' + d + ' non modifiable');\n"
    "  c.value = t; c.onchange();\n"
    "}\n"
    "function creerDevoir(date) {\n"
    "  entrerencreationdevoir();\n"
    "  document.getElementById('devoirdate').value = date;\n"
    "  document.getElementById('devoirvalider').onclick();\n"
    "  return liste_de_devoirs.length - 1;\n"
    "}\n"
    "function rangDevoir(numero) {\n"
    "  for (var i = 1; i < liste_de_devoirs.length; i++)\n"
    "    if (liste_de_devoirs[i].numero == String(numero)) return i;\n"
    "  throw new Error('devoir ' + numero + ' absent de la page');\n"
    "}\n"
    // The cell of an assessment named by its number, its column brought into sight.
    "function taperDevoir(e, numero, t) {\n"
    "  var d = rangDevoir(numero);\n"
    "  positionpremierdevoirvisible = SaisieNote_Devoirs().indexOf(liste_de_devoirs[d]) + 1;\n"
    "  SaisieNote_Redessiner();\n"
    "  taper(e, d, t);\n"
    "}\n"
    "function changerDevoir(d, champ, valeur) {\n"
    "  ecrire_tableau_devoir(d);\n"
    "  document.getElementById(champ).value = valeur;\n"
    "  document.getElementById('devoirvalider').onclick();\n"
    "}\n";

class SaisieNotesParLeServeur : public aide_base_simulee::CommandesParLeServeur {
protected:
    void SetUp() override
    {
        CommandesParLeServeur::SetUp();
        if (HasFatalFailure())
            return;
        BaseChargee = true;
        ASSERT_TRUE(base_.ChargerBlocsTables(aide_replique::RepliqueDeTest::Ecrire()));
        serveur_.DefinirTraitementRequetes(
            [this](int32_t, uint32_t code, uint32_t parametre, std::string_view arguments)
                -> std::optional<ReponseRequeteSimulee> {
                ++commandes_[code];
                if (code == CM_CREERMODIFIER_TABLEAUNOTES_D_ELEVE && arguments.size() >= 4)
                    lots_.push_back(LireU32LE(arguments.data()));
                // The link falls before this command is answered.
                if (coupure_ && coupure_(code)) {
                    if (appliqueeAvantCoupure_)
                        base_.TraiterRequete(code, parametre, arguments); // its answer lost
                    ReponseRequeteSimulee perdue;
                    perdue.Statut = 0;
                    return perdue;
                }
                if (refusees_.count(code) != 0) {
                    ReponseRequeteSimulee refus;
                    refus.Statut = 0;
                    return refus;
                }
                return base_.TraiterRequete(code, parametre, arguments);
            });
        modePrecedent_ = ModeConnexion;
        ModeConnexion = ModeConnexionModification;
        // Sessions need random numbers: the generator, not the test base's zeros.
        sourcePrecedente_ = DefinirSourceAleatoire({});
        EnregistrerPagesWeb();
    }
    void TearDown() override
    {
        DefinirSourceAleatoire(sourcePrecedente_);
        ModeConnexion = modePrecedent_;
        CommandesParLeServeur::TearDown();
    }

    struct Connecte {
        SessionOuverte Session;
        uint32_t Professeur = 0;
    };
    Connecte Connecter(const char *login, const char *motDePasse)
    {
        Connecte c;
        EXPECT_EQ(demo_.Connecter(EspaceWebProfesseurs, login, motDePasse, Client(), c.Session), IdentificationAcceptee);
        c.Professeur = c.Session.Identifie.Personne;
        return c;
    }
    TContextePage Contexte(const Connecte &c, bool groupe)
    {
        TContextePage contexte = ContextePage(EspaceWebProfesseurs, groupe ? PageVarlixSaisieGroupe : PageVarlixSaisieClasse,
                                              c.Professeur, c.Session.Numero);
        contexte.File = &file_;
        return contexte;
    }
    // The page as the dispatcher answers it.
    std::string Page(const Connecte &c, bool groupe, uint32_t service, uint32_t periode)
    {
        TContextePage contexte = Contexte(c, groupe);
        TPageEnregistree page{[&](const TContextePage &x) { return ComposerPageSaisieNotes(x, groupe, service, periode, 1); },
                              FichiersSaisieNotes};
        std::string motif;
        std::string texte = RepondrePage(page, contexte, true, motif);
        aide_accuses::AccuserPage(c.Session.Numero, texte); // displayed
        return texte;
    }
    // The text the page posts once the actions ran (and the validation).
    std::string Poster(const Connecte &c, const std::string &page, const std::string &actions)
    {
        const PageExecutee p =
            ExecuterPage(page, c.Session.CleSession, std::string(ActionsCommunes) + actions + "\nvalidationecrannotes();\n");
        EXPECT_EQ(p.Code, 0) << p.Erreur << p.Sortie;
        EXPECT_EQ(p.Envois.size(), 1u) << p.Sortie;
        if (p.Envois.size() != 1)
            return std::string();
        EXPECT_EQ(p.Envois[0].at(""), "aiguillageprofesseurdetail.htm");
        return DechiffrerDonneeSession(p.Envois[0].at("donnees"), c.Session.Numero, false, ModeDonneeSignee);
    }
    // The entry posted: queued by the page's composer.
    TResultatPage Valider(const Connecte &c, bool groupe, const std::string &texte)
    {
        TContextePage contexte = Contexte(c, groupe);
        contexte.Action = 1;
        contexte.Donnees = texte;
        return groupe ? ComposerPageSaisieNotesGroupe(contexte) : ComposerPageSaisieNotesClasse(contexte);
    }
    // The writer's work: the head entry applied by the program's table,
    // its refusals kept for its author as the writer keeps them.
    RefusTraitement Appliquer()
    {
        TypeEnregistrementRequeteHttp r;
        RefusTraitement refus;
        EXPECT_TRUE(file_.PrendreRequete(r));
        TraitementsRequetes().Appliquer(r, refus);
        for (const std::string &motif : refus)
            RefusSaisies().Retenir(r, motif, HorlogeCourante().Maintenant());
        file_.TerminerRequete();
        return refus;
    }
    // Queued and applied; the refusals.
    RefusTraitement ValiderEtAppliquer(const Connecte &c, bool groupe, const std::string &texte)
    {
        const TResultatPage r = Valider(c, groupe, texte);
        EXPECT_EQ(r.Issue, IssuePage::EnFile) << r.Motif;
        EXPECT_EQ(r.EtatFile, RequeteAjoutee);
        if (r.Issue != IssuePage::EnFile)
            return {"not queued: " + r.Motif};
        return Appliquer();
    }
    // The index of a pupil's row and of an assessment on the page.
    static int Rang(const std::vector<uint32_t> &liste, uint32_t valeur)
    {
        const auto p = std::find(liste.begin(), liste.end(), valeur);
        return p == liste.end() ? -1 : static_cast<int>(p - liste.begin());
    }
    static int RangDevoir(const TListesSaisieNotes &l, uint32_t devoir)
    {
        for (size_t i = 0; i < l.Devoirs.size(); ++i)
            if (l.Devoirs[i].Numero == devoir)
                return static_cast<int>(i + 1);
        return -1;
    }
    // The service's coefficient and those of its best and worst marks, as
    // the relation of the first term stores them.
    static std::vector<ValeurNote> NombresServiceStockes(uint32_t service)
    {
        TableRelationPeriodeService::GardePosition g;
        EXPECT_TRUE(ChercherRelationPeriodeService(Trimestre1, service));
        const EnregistrementRelationPeriodeService &r = TableRelationPeriodeService::Courant();
        return {r.CoefficientService, r.CoefficientNoteHaute, r.CoefficientNoteBasse};
    }
    // The program's writer applies the head entry, and the link falls
    // before the main server answers its batch of marks (what came before
    // confirmed): the entry stays, marked as taken up again.
    bool CouperAvantLesNotes(TThreadEcritureSurServeur &ecriture)
    {
        coupure_ = [&ecriture](uint32_t code) {
            if (code != CM_CREERMODIFIER_TABLEAUNOTES_D_ELEVE)
                return false;
            ecriture.DefinirLiaisonUtilisable(false);
            return true;
        };
        ecriture.DefinirLiaisonUtilisable(true);
        const bool coupee = aide_reseau::AttendreQue(
            [&] { return !ecriture.LiaisonUtilisable() && !ecriture.TraitementEnCours(); });
        coupure_ = nullptr;
        return coupee;
    }
    static std::string Taper(int eleve, int devoir, std::string_view texte)
    {
        return "taper(" + std::to_string(eleve) + ", " + std::to_string(devoir) + ", '" + std::string(texte) + "');\n";
    }

    BaseDemoSessions demo_{120};
    // The teachers of the 6A-B language groups get web accounts (the
    // demo's have random passwords), made here as the main server's data.
    struct ComptesLangues {
        ComptesLangues()
        {
            const struct {
                const char *Groupe, *Login, *MotDePasse;
            } comptes[] = {{"ESP2 6A", "PROFESP", "espagnol2025"}, {"ALL2 6A", "PROFALL", "allemand2025"}};
            for (const auto &c : comptes)
                if (TableProfesseur::AllerA(ProfesseurDe(ServiceDeGroupe(c.Groupe)))) {
                    ModifierLoginTexteProfesseur(c.Login);
                    ModifierMotDePasseInternetProfesseur(BrouillerMotDePasseTexte(c.MotDePasse), false);
                }
        }
    } comptes_;
    TBufferRequetesVarento file_;
    std::map<uint32_t, int> commandes_;
    std::vector<uint32_t> lots_;
    std::set<uint32_t> refusees_;
    std::function<bool(uint32_t code)> coupure_;
    bool appliqueeAvantCoupure_ = false; // the command the link falls on reached the main server
    uint8_t modePrecedent_ = ModeConnexionConsultation;
    SourceAleatoire sourcePrecedente_;
};

// ---------------------------------------------------------------- the round trip

// Marks typed with a comma and a point, each special code, an emptied cell
// and an unchanged one: one batch holds exactly the changes.
TEST_F(SaisieNotesParLeServeur, TypedMarksAndCodesReachTheMainServerAndNothingElse)
{
    const Connecte c = Connecter("SMARTIN", "sophie2025");
    const uint32_t service = ServiceDe("4A", "FRANC");
    ASSERT_EQ(ProfesseurDe(service), c.Professeur);
    TListesSaisieNotes l;
    ASSERT_TRUE(ConstruireListesSaisieNotes(c.Professeur, false, service, Trimestre1, l));
    ASSERT_GE(l.Eleves.size(), 7u);
    ASSERT_GE(l.Devoirs.size(), 2u);
    // The second assessment of the term (the first is locked).
    const uint32_t devoir = l.Devoirs[1].Numero;
    const int d = 2;
    struct Cas {
        const char *Saisie;
        int32_t Attendu; // -1: no grade
    };
    const Cas cas[] = {{"12,5", 0x0C32}, {"12.5", 0x0C32}, {"abs", NoteAbsent}, {"Disp", NoteDispense},
                       {"nn", NoteNonNotee}, {"inap", NoteInapte}, {"NR", NoteNonRendue}};
    std::string actions;
    for (size_t e = 0; e < std::size(cas); ++e)
        actions += Taper(static_cast<int>(e), d, cas[e].Saisie);
    // An emptied cell: the pupil after them had a grade, which goes.
    const size_t vide = std::size(cas);
    ASSERT_LT(vide, l.Eleves.size());
    const bool avaitNote = NoteDe(devoir, l.Eleves[vide]) >= 0;
    actions += Taper(static_cast<int>(vide), d, "");
    // The blank code "&nbsp;&nbsp;" on a grade of the third assessment changes nothing.
    ASSERT_GE(l.Devoirs.size(), 3u);
    const int32_t troisieme = NoteDe(l.Devoirs[2].Numero, l.Eleves[0]);
    ASSERT_GE(troisieme, 0) << "the case needs a grade there";
    actions += "liste_de_devoirs[3].notes[0] = '&nbsp;&nbsp;'; liste_de_devoirs[3].notesmodifiees = true;\n";
    const std::map<uint32_t, int32_t> autres = [&] {
        std::map<uint32_t, int32_t> m;
        for (size_t e = vide + 1; e < l.Eleves.size(); ++e)
            m[l.Eleves[e]] = NoteDe(devoir, l.Eleves[e]);
        return m;
    }();

    const std::string texte = Poster(c, Page(c, false, service, Trimestre1), actions);
    ASSERT_FALSE(texte.empty());
    EXPECT_TRUE(ValiderEtAppliquer(c, false, texte).empty());
    for (size_t e = 0; e < std::size(cas); ++e)
        EXPECT_EQ(NoteDe(devoir, l.Eleves[e]), cas[e].Attendu) << cas[e].Saisie;
    EXPECT_EQ(NoteDe(devoir, l.Eleves[vide]), -1) << "an emptied cell deletes the grade";
    EXPECT_EQ(NoteDe(l.Devoirs[2].Numero, l.Eleves[0]), troisieme) << "\"&nbsp;&nbsp;\" is no change";
    for (const auto &[eleve, note] : autres)
        EXPECT_EQ(NoteDe(devoir, eleve), note) << "an unchanged cell";
    ASSERT_EQ(lots_.size(), 1u);
    EXPECT_EQ(lots_[0], std::size(cas) + (avaitNote ? 1 : 0)) << "the batch holds the changes only";
    EXPECT_EQ(commandes_[CM_CREER_RELATION_ELEVE_SERVICE], 0);
    EXPECT_EQ(commandes_[CM_MODIFIER_BONUS_RELATION_ELEVE_SERVICE], 0);
    // The main server's copy holds the same grade.
    EXPECT_EQ(base_.Enregistrements(NumerosRegistre[FichierNoteDEleve - 1]).size(), TableNoteDEleve::Nombre());
}


// The language group of 6A and 6B that the pupil who changes class in
// January follows: his two rows (one per class) on the group's page.
struct GroupeDuChangement {
    uint32_t Service = 0;
    uint32_t Eleve = 0;
    const char *Login = nullptr, *MotDePasse = nullptr;
};
GroupeDuChangement TrouverGroupeDuChangement(uint32_t rayan)
{
    const struct {
        const char *Groupe, *Login, *MotDePasse;
    } groupes[] = {{"ESP2 6A", "PROFESP", "espagnol2025"}, {"ALL2 6A", "PROFALL", "allemand2025"}};
    for (const auto &g : groupes) {
        const uint32_t service = ServiceDeGroupe(g.Groupe);
        TListesSaisieNotes l;
        if (ConstruireListesSaisieNotes(ProfesseurDe(service), true, service, Trimestre2, l) &&
            std::count(l.Eleves.begin(), l.Eleves.end(), rayan) == 2)
            return {service, rayan, g.Login, g.MotDePasse};
    }
    return {};
}

// A pupil shown with "?" (not in that class, or not following the service,
// that day) keeps the grade it hides when the teacher changes another cell
// of the assessment: by group, the second row of a pupil who changed class;
// by class, a grade of a day he did not follow the service.
TEST_F(SaisieNotesParLeServeur, AQuestionMarkCellKeepsTheGradeItHides)
{
    const std::vector<uint32_t> rayans = ElevesNommes("Benali", "Rayan");
    ASSERT_EQ(rayans.size(), 2u) << "the pupil who changes class and his homonym";
    const uint32_t rayan = *std::min_element(rayans.begin(), rayans.end());
    const uint32_t cinquiemeJanvier = static_cast<uint32_t>(EncoderDate(2026, 1, 5));

    // By group: an assessment after he moved; his 6B row shows "?".
    const GroupeDuChangement g = TrouverGroupeDuChangement(rayan);
    ASSERT_NE(g.Service, 0u);
    const Connecte c = Connecter(g.Login, g.MotDePasse);
    TListesSaisieNotes l;
    ASSERT_TRUE(ConstruireListesSaisieNotes(c.Professeur, true, g.Service, Trimestre2, l));
    uint32_t devoir = 0;
    for (const DevoirAttendu &d : l.Devoirs)
        if (DateDe(d.Numero) > cinquiemeJanvier && devoir == 0)
            devoir = d.Numero;
    ASSERT_NE(devoir, 0u);
    ASSERT_TRUE(CreerModifierTableauNotesDEleve(ConstruireTableauNotesDEleve(
        {{0x0E00, IdentifiantEleveParNumero(rayan), IdentifiantDevoirParNumero(devoir)}})));
    const int autre = Rang(l.Eleves, rayan) == 0 ? 2 : 0;
    const std::string page = Page(c, true, g.Service, Trimestre2);
    std::string texte = Poster(c, page, Taper(autre, RangDevoir(l, devoir), "9"));
    ASSERT_NE(texte.find("?&nbsp;&nbsp;"), std::string::npos) << "his other row posts its \"?\"";
    EXPECT_TRUE(ValiderEtAppliquer(c, true, texte).empty());
    EXPECT_EQ(NoteDe(devoir, rayan), 0x0E00) << "the grade his \"?\" row hid stays";
    EXPECT_EQ(NoteDe(devoir, l.Eleves[autre]), 0x0900);

    // By class: 6A's French, an assessment before he came; he has a grade there.
    const Connecte j = Connecter("JLEFEVRE", "julien2025");
    const uint32_t francais = ServiceDe("6A", "FRANC");
    ASSERT_EQ(ProfesseurDe(francais), j.Professeur);
    TListesSaisieNotes lc;
    ASSERT_TRUE(ConstruireListesSaisieNotes(j.Professeur, false, francais, Trimestre2, lc));
    uint32_t avant = 0;
    for (const DevoirAttendu &d : lc.Devoirs)
        if (DateDe(d.Numero) < cinquiemeJanvier && avant == 0)
            avant = d.Numero;
    ASSERT_NE(avant, 0u);
    ASSERT_TRUE(CreerModifierTableauNotesDEleve(ConstruireTableauNotesDEleve(
        {{0x0B00, IdentifiantEleveParNumero(rayan), IdentifiantDevoirParNumero(avant)}})));
    const int rangRayan = Rang(lc.Eleves, rayan);
    ASSERT_GE(rangRayan, 0);
    texte = Poster(j, Page(j, false, francais, Trimestre2), Taper(rangRayan == 0 ? 1 : 0, RangDevoir(lc, avant), "10"));
    EXPECT_TRUE(ValiderEtAppliquer(j, false, texte).empty());
    EXPECT_EQ(NoteDe(avant, rayan), 0x0B00);

    // A "?" cell changed in the post (by hand) is refused: he does not
    // follow the service that day.
    TSaisieNotes s;
    std::string erreur;
    ASSERT_TRUE(LireSaisieNotes(texte, s, erreur)) << erreur;
    const size_t p = texte.find("?&nbsp;&nbsp;");
    ASSERT_NE(p, std::string::npos);
    TResultatPage r = Valider(j, false, std::string(texte).replace(p, 13, "15"));
    EXPECT_EQ(r.Issue, IssuePage::ErreurDonnees);
    EXPECT_NE(r.Motif.find("ne suit pas"), std::string::npos) << r.Motif;
    EXPECT_EQ(file_.NombreRequetes(), 0u);
    // Its refusal page, as that of an entry the queue refuses, shows the
    // sheet again (the menu's choice) on request, never by itself.
    EXPECT_TRUE(r.RefusSaisie());
    EXPECT_EQ(r.Relance.Texte(), ScriptDetailVarlix);
    file_.Fermer();
    r = Valider(j, false,
                Poster(j, Page(j, false, francais, Trimestre2), Taper(rangRayan == 0 ? 1 : 0, RangDevoir(lc, avant), "11")));
    EXPECT_EQ(r.Issue, IssuePage::EnFile);
    EXPECT_EQ(r.EtatFile, FileEnFermeture);
    EXPECT_TRUE(r.RefusSaisie());
    EXPECT_EQ(r.Relance.Texte(), ScriptDetailVarlix);
}

// Two pupils of one name in one class, one of them come in January: each
// grade reaches its own pupil; a post whose pupil list differs from the
// page's (duplicates removed, order changed) is refused.
TEST_F(SaisieNotesParLeServeur, HomonymsAndAClassChangeEachGetTheirOwnGrade)
{
    const std::vector<uint32_t> rayans = ElevesNommes("Benali", "Rayan");
    ASSERT_EQ(rayans.size(), 2u);
    const Connecte j = Connecter("JLEFEVRE", "julien2025");
    const uint32_t francais = ServiceDe("6A", "FRANC");
    TListesSaisieNotes l;
    ASSERT_TRUE(ConstruireListesSaisieNotes(j.Professeur, false, francais, Trimestre2, l));
    const int a = Rang(l.Eleves, rayans[0]), b = Rang(l.Eleves, rayans[1]);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(std::abs(a - b), 1) << "the homonyms stand side by side";
    uint32_t devoir = 0;
    for (const DevoirAttendu &d : l.Devoirs)
        if (DateDe(d.Numero) > EncoderDate(2026, 1, 5) && devoir == 0)
            devoir = d.Numero;
    ASSERT_NE(devoir, 0u);
    const int d = RangDevoir(l, devoir);
    const std::string texte =
        Poster(j, Page(j, false, francais, Trimestre2), Taper(a, d, "15") + Taper(b, d, "7,5"));
    EXPECT_TRUE(ValiderEtAppliquer(j, false, texte).empty());
    EXPECT_EQ(NoteDe(devoir, rayans[0]), 0x0F00);
    EXPECT_EQ(NoteDe(devoir, rayans[1]), 0x0732);

    // The same post with the two pupils' places swapped, then with a pupil
    // left out: both refused, nothing queued.
    const std::string echange = AvecEleves(texte, [&](std::vector<std::string> &e) { std::swap(e[a], e[b]); });
    const std::string retire = AvecEleves(texte, [&](std::vector<std::string> &e) { e.erase(e.begin() + b); });
    for (const std::string &faux : {echange, retire}) {
        const TResultatPage r = Valider(j, false, faux);
        EXPECT_EQ(r.Issue, IssuePage::ErreurDonnees) << r.Motif;
        EXPECT_NE(r.Motif.find("a chang\xE9"), std::string::npos) << r.Motif;
    }
    EXPECT_EQ(file_.NombreRequetes(), 0u);
}

// The assessment of a free period: its links show the period's page number
// and come back as its record; a change of coefficient leaves its period.
TEST_F(SaisieNotesParLeServeur, AnAssessmentOfAFreePeriodStaysInItsPeriod)
{
    uint32_t libre = 0;
    TablePeriode::Parcourir([&libre] {
        if (LireChaineCourte(TablePeriode::Courant().Libelle, 20) == "Devoir commun")
            libre = TablePeriode::Numero();
        return libre != 0;
    });
    ASSERT_NE(libre, 0u);
    ASSERT_NE(NumeroPeriodePage(libre), libre) << "the case needs a page number that is not the record";
    EXPECT_EQ(PeriodeDeNumeroPage(NumeroPeriodePage(libre)), libre);
    const Connecte c = Connecter("SMARTIN", "sophie2025");
    const uint32_t service = ServiceDe("4A", "FRANC");
    TListesSaisieNotes l;
    ASSERT_TRUE(ConstruireListesSaisieNotes(c.Professeur, false, service, libre, l));
    ASSERT_EQ(l.Devoirs.size(), 1u);
    const uint32_t devoir = l.Devoirs[0].Numero;
    const std::string texte =
        Poster(c, Page(c, false, service, libre), "changerDevoir(1, 'devoircoefficient', '3');\n");
    EXPECT_TRUE(ValiderEtAppliquer(c, false, texte).empty());
    EXPECT_EQ(commandes_[CM_MODIFIER_COEFFICIENT_DEVOIR], 1);
    EXPECT_EQ(commandes_[CM_MODIFIER_PERIODE_PRINCIPALE_RELATION_DEVOIR_SERVICE], 0);
    EXPECT_EQ(PeriodePrincipaleRelationDevoirService(devoir, service), libre);
    TableDevoir::AllerA(devoir);
    EXPECT_EQ(TableDevoir::Courant().Coefficient, 0x0300);
}

// A new assessment gets its pupils' marks in one batch after its creation;
// a mark for a pupil who is not in the class that day refuses the entry.
TEST_F(SaisieNotesParLeServeur, ANewAssessmentGetsTheMarksOfItsOwnPupilsOnly)
{
    const Connecte c = Connecter("SMARTIN", "sophie2025");
    const uint32_t service = ServiceDe("4A", "FRANC");
    TListesSaisieNotes l;
    ASSERT_TRUE(ConstruireListesSaisieNotes(c.Professeur, false, service, Trimestre1, l));
    ASSERT_TRUE(l.CreationPossible);
    const size_t avant = TableDevoir::Nombre();
    std::string texte = Poster(c, Page(c, false, service, Trimestre1),
                               "var n = creerDevoir('20/10/2025');\n"
                               "taper(0, n, '14'); taper(1, n, 'abs');\n");
    EXPECT_TRUE(ValiderEtAppliquer(c, false, texte).empty());
    ASSERT_EQ(TableDevoir::Nombre(), avant + 1);
    EXPECT_EQ(commandes_[CM_CREER_DEVOIR], 1);
    ASSERT_EQ(lots_.size(), 1u);
    EXPECT_EQ(lots_[0], 2u);
    uint32_t nouveau = 0;
    TableDevoir::Parcourir([&] {
        nouveau = std::max(nouveau, TableDevoir::Numero());
        return false;
    });
    EXPECT_EQ(DateDe(nouveau), EncoderDate(2025, 10, 20));
    EXPECT_EQ(NoteDe(nouveau, l.Eleves[0]), 0x0E00);
    EXPECT_EQ(NoteDe(nouveau, l.Eleves[1]), NoteAbsent);
    EXPECT_EQ(PeriodePrincipaleRelationDevoirService(nouveau, service), Trimestre1);

    // 6A before January: the page shows "?" for the pupil who comes then;
    // a mark written into his cell anyway is refused, naming him.
    const std::vector<uint32_t> rayans = ElevesNommes("Benali", "Rayan");
    const uint32_t rayan = *std::min_element(rayans.begin(), rayans.end());
    const Connecte j = Connecter("JLEFEVRE", "julien2025");
    const uint32_t francais = ServiceDe("6A", "FRANC");
    TListesSaisieNotes l6;
    ASSERT_TRUE(ConstruireListesSaisieNotes(j.Professeur, false, francais, Trimestre2, l6));
    const int r = Rang(l6.Eleves, rayan);
    ASSERT_GE(r, 0);
    texte = Poster(j, Page(j, false, francais, Trimestre2),
                   "var n = creerDevoir('15/12/2025');\n"
                   "if (liste_de_devoirs[n].notes[" + std::to_string(r) + "] != TexteCelluleNonSuivie) throw new Error('no ?');\n"
                   "liste_de_devoirs[n].notes[" + std::to_string(r) + "] = '12'; liste_de_devoirs[n].notesmodifiees = true;\n");
    const TResultatPage refus = Valider(j, false, texte);
    EXPECT_EQ(refus.Issue, IssuePage::ErreurDonnees);
    EXPECT_NE(refus.Motif.find("ne suit pas"), std::string::npos) << refus.Motif;
    EXPECT_NE(Minuscules(refus.Texte.Texte()).find("benali"), std::string::npos) << "the page tells the teacher whom";
    EXPECT_EQ(file_.NombreRequetes(), 0u);
}

// Posts the page would never make, and values the server refuses rather
// than cut or keep (a comment over the 20 characters an assessment keeps,
// a scale below a mark the assessment holds or above the largest mark, a
// service coefficient of 0), each written into the page's own state
// before the validation: refused whole, with the reason, nothing queued.
TEST_F(SaisieNotesParLeServeur, APostThePageWouldNeverMakeIsRefusedWhole)
{
    const Connecte c = Connecter("SMARTIN", "sophie2025");
    const uint32_t service = ServiceDe("4A", "FRANC");
    TListesSaisieNotes l;
    ASSERT_TRUE(ConstruireListesSaisieNotes(c.Professeur, false, service, Trimestre1, l));
    ASSERT_GE(l.Devoirs.size(), 2u);
    {
        TableDevoir::GardePosition g;
        ASSERT_TRUE(TableDevoir::AllerA(l.Devoirs[0].Numero));
        ASSERT_NE(TableDevoir::Courant().Verrouille, 0) << "the first assessment of the year is locked";
    }
    bool auDessusDe5 = false;
    for (uint32_t eleve : l.Eleves) {
        const int32_t n = NoteDe(l.Devoirs[1].Numero, eleve);
        auDessusDe5 = auDessusDe5 || (n > ComposerNote(5, 0) && n < NoteNonRendue);
    }
    ASSERT_TRUE(auDessusDe5) << "the lowered scale needs a mark above 5";
    const uint32_t etranger = ServiceDe("6A", "FRANC");
    TListesSaisieNotes le;
    ASSERT_TRUE(ConstruireListesSaisieNotes(ProfesseurDe(etranger), false, etranger, Trimestre1, le));
    ASSERT_FALSE(le.Devoirs.empty());
    const std::string note = "liste_de_devoirs[2].notesmodifiees = true; liste_de_devoirs[2].notes[0] = ";
    const std::string devoir = "liste_de_devoirs[2].devoirmodifie = true; liste_de_devoirs[2].";
    // The service parameters of the page, posted with this coefficient
    // field (past the window, which refuses such a number).
    const auto coefficientService = [](const char *champ) {
        return std::string("transformerserviceentexte = function () {\n"
                           "  var s = liste_de_services[1];\n"
                           "  return ['1', s.numero, '0', '0', '0', '0', s.coefhaute, s.coefbasse, '0', '0', '0', '0', '") +
               champ + "', '1', '', ''].join(Separateur2) + Separateur2;\n};\n";
    };
    const struct {
        const char *Quoi;
        std::string Actions;
        const char *Motif;
    } cas[] = {
        {"an unreadable cell", note + "'zz';", "zz"},
        {"a negative mark", note + "'-3';", "-3"},
        {"a mark above the scale", note + "'25';", "25"},
        {"a coefficient of 0", devoir + "coefficient = '0,00';", "incorrects"},
        {"a scale of 0", devoir + "bareme = '0';", "incorrects"},
        {"a date outside the school year", devoir + "date = '01/08/2025';", "incorrects"},
        {"a comment of 21 characters", devoir + "commentaire = 'abcdefghijklmnopqrstu';", "20 caract\xE8res"},
        {"a scale below a mark it holds", devoir + "bareme = '5';", "inf\xE9rieur \xE0 la note"},
        {"a scale above the largest mark", devoir + "bareme = '200';", "incorrects"},
        {"a service coefficient of 0", coefficientService("0,00!#"), "coefficient du service"},
        {"a service coefficient followed by more than its number", coefficientService("1,00!#5!#"), "(service)"},
        {"a locked assessment kept locked",
         "liste_de_devoirs[1].notesmodifiees = true; liste_de_devoirs[1].notes[0] = '5';", "verrouill"},
        {"an assessment the page did not show",
         "liste_de_devoirs[2].numero = '" + std::to_string(le.Devoirs[0].Numero) + "';", "a chang"},
        {"a link moved to another class", devoir + "liens[0].classe = '" + std::to_string(ClasseNommee("6A")) + "';",
         "a chang"},
        {"a bonus the page does not show", "listebonus[0].valeur = '2';", "a chang"},
        {"the service parameters of another service",
         "transformerserviceentexte = function () { return ['1', '" + std::to_string(etranger) +
             "', '0', '0', '0', '0', '1,00', '1,00', '0', '0', '0', '0', '1,00!#', '1', '', ''].join(Separateur2) + "
             "Separateur2; };",
         "a chang"},
    };
    const std::string rien = TexteHtml(std::string("Rien de cette validation n'a \xE9t\xE9 enregistr\xE9 : ni les notes, ni "
                                                   "les devoirs cr\xE9\xE9s, modifi\xE9s ou supprim\xE9s, ni les bonus, ni "
                                                   "les param\xE8tres du service."))
                                 .Texte();
    const std::string page = Page(c, false, service, Trimestre1);
    for (const auto &k : cas) {
        const std::string texte = Poster(c, page, k.Actions);
        const TResultatPage r = Valider(c, false, texte);
        EXPECT_EQ(r.Issue, IssuePage::ErreurDonnees) << k.Quoi;
        EXPECT_NE(r.Motif.find(k.Motif), std::string::npos) << k.Quoi << ": " << r.Motif;
        EXPECT_FALSE(r.Texte.empty()) << k.Quoi << ": the teacher is told why";
        // The sheet he typed on is gone with the refusal: he is told that
        // none of what it held was recorded.
        EXPECT_NE(r.Texte.Texte().find(rien), std::string::npos) << k.Quoi << ": " << r.Texte.Texte();
    }
    EXPECT_EQ(file_.NombreRequetes(), 0u);
    EXPECT_TRUE(lots_.empty());
}

// A scale changed in the assessment's window under a mark the assessment
// holds (stored, typed and stored on the sheet, or typed in a cell not
// left yet) is refused in the window, naming the pupil and the mark,
// before anything changes on the sheet: the validation that follows posts
// the scale the assessment had, and the server takes it. A scale equal to
// the highest mark is taken.
TEST_F(SaisieNotesParLeServeur, AScaleUnderAMarkTheAssessmentHoldsIsRefusedInItsWindow)
{
    const Connecte c = Connecter("SMARTIN", "sophie2025");
    const uint32_t service = ServiceDe("4A", "FRANC");
    TListesSaisieNotes l;
    ASSERT_TRUE(ConstruireListesSaisieNotes(c.Professeur, false, service, Trimestre1, l));
    ASSERT_GE(l.Devoirs.size(), 2u);
    // The second assessment of the page (the first is locked): its highest
    // mark, and whose it is.
    const uint32_t devoir = l.Devoirs[1].Numero;
    int32_t haute = -1;
    size_t rang = 0;
    for (size_t e = 0; e < l.Eleves.size(); ++e) {
        const int32_t n = NoteDe(devoir, l.Eleves[e]);
        if (n > haute && n < NoteNonRendue) {
            haute = n;
            rang = e;
        }
    }
    ASSERT_GT(haute, ComposerNote(5, 0)) << "the lowered scale needs a mark above 5";
    // A mark as the sheet shows it ("14,50").
    const auto texteNote = [](ValeurNote v) { return NoteEnTexteDeuxDecimales(v, false); };
    std::string nomHaute, nomPremier;
    {
        TableEleve::GardePosition g;
        ASSERT_TRUE(TableEleve::AllerA(l.Eleves[rang]));
        nomHaute = LireChaineCourte(TableEleve::Courant().Prenoms, sizeof TableEleve::Courant().Prenoms - 1);
        ASSERT_TRUE(TableEleve::AllerA(l.Eleves[0]));
        nomPremier = LireChaineCourte(TableEleve::Courant().Prenoms, sizeof TableEleve::Courant().Prenoms - 1);
    }
    const uint16_t bareme = [&] {
        TableDevoir::GardePosition g;
        return TableDevoir::AllerA(devoir) ? TableDevoir::Courant().Bareme : 0;
    }();
    // The window refused: it stays open (its message on the page), its
    // scale field marked, and the assessment keeps its scale.
    const std::string refusee = "function refusee(d, bareme) {\n"
                                "  var f = document.getElementById('fenetrepourdevoir'), b = document.getElementById('devoirbareme');\n"
                                "  if (!/fenetredevoirvisible/.test(f.className)) throw new Error('the window closed');\n"
                                "  if (b.getAttribute('aria-invalid') != 'true') throw new Error('the scale is not marked');\n"
                                "  if (liste_de_devoirs[d].bareme != bareme) throw new Error('scale ' + liste_de_devoirs[d].bareme);\n"
                                "}\n";
    const std::string creer = "var n = creerDevoir('21/10/2025');\n";
    const std::string taperSansQuitter = "var c = cellule(0, n); c.value = '15'; c.oninput({ type: 'input' });\n";
    const struct {
        const char *Quoi;
        std::string Actions;
        std::string Note, Eleve;
    } cas[] = {
        {"a stored mark",
         "changerDevoir(2, 'devoirbareme', '5'); refusee(2, '" + texteNote(bareme) + "');\n",
         texteNote(static_cast<ValeurNote>(haute)), nomHaute},
        {"a mark typed and stored on the sheet", creer + "taper(0, n, '15'); changerDevoir(n, 'devoirbareme', '10'); "
                                                         "refusee(n, '20,00');\n",
         "15", nomPremier},
        {"a text typed in a cell not left",
         creer + taperSansQuitter + "changerDevoir(n, 'devoirbareme', '14,99'); refusee(n, '20,00');\n", "15",
         nomPremier},
    };
    for (const auto &k : cas) {
        SCOPED_TRACE(k.Quoi);
        const PageExecutee p = ExecuterPage(Page(c, false, service, Trimestre1), c.Session.CleSession,
                                            std::string(ActionsCommunes) + refusee + k.Actions + "validationecrannotes();\n");
        ASSERT_EQ(p.Code, 0) << p.Erreur;
        ASSERT_EQ(p.Envois.size(), 1u) << "the validation after the refusal posts once\n" << p.Texte;
        EXPECT_NE(p.Texte.find("Le bar\xE8me ne peut pas \xEAtre inf\xE9rieur \xE0 la note de "), std::string::npos)
            << p.Texte;
        EXPECT_NE(p.Texte.find(k.Eleve), std::string::npos) << "the message names the pupil";
        EXPECT_NE(p.Texte.find("(" + k.Note + ")."), std::string::npos) << "and the mark";
        const std::string texte =
            DechiffrerDonneeSession(p.Envois[0].at("donnees"), c.Session.Numero, false, ModeDonneeSignee);
        EXPECT_TRUE(ValiderEtAppliquer(c, false, texte).empty()) << "the server takes what the window left";
    }
    {
        TableDevoir::GardePosition g;
        ASSERT_TRUE(TableDevoir::AllerA(devoir));
        EXPECT_EQ(TableDevoir::Courant().Bareme, bareme);
    }

    // The highest mark fits a scale equal to it.
    const size_t avant = TableDevoir::Nombre();
    const std::string texte = Poster(c, Page(c, false, service, Trimestre1),
                                     creer + "taper(0, n, '15'); changerDevoir(n, 'devoirbareme', '15');\n"
                                             "if (liste_de_devoirs[n].bareme != '15,00') throw new Error('refused');\n");
    EXPECT_TRUE(ValiderEtAppliquer(c, false, texte).empty());
    ASSERT_EQ(TableDevoir::Nombre(), avant + 1);
    uint32_t nouveau = 0;
    TableDevoir::Parcourir([&] {
        nouveau = std::max(nouveau, TableDevoir::Numero());
        return false;
    });
    TableDevoir::GardePosition g;
    ASSERT_TRUE(TableDevoir::AllerA(nouveau));
    EXPECT_EQ(TableDevoir::Courant().Bareme, ComposerNote(15, 0));
    EXPECT_EQ(NoteDe(nouveau, l.Eleves[0]), ComposerNote(15, 0));
}

// The numbers of the service window (its coefficient, those of the best
// and the worst marks) as the server reads them: one it cannot read or
// refuses is told in the window when its field is left, and again at the
// validation (the window opened when it was closed), the field marked and
// described by the message that names it; nothing is sent, the mark typed
// on the sheet stays, and Escape gives the field its value back. One that
// reads goes as the server reads it, and is stored.
TEST_F(SaisieNotesParLeServeur, AServiceNumberTheServerCannotReadIsToldInItsWindowAndNothingIsSent)
{
    const Connecte c = Connecter("SMARTIN", "sophie2025");
    const uint32_t service = ServiceDe("4A", "FRANC");
    const auto stockes = [service] { return NombresServiceStockes(service); };
    ASSERT_NE(stockes()[0], 0) << "a coefficient of 0 is refused only when it changes";
    const std::string coefficient = "Coefficient du service : ", haute = "Coefficient de la meilleure note : ",
                      basse = "Coefficient de la moins bonne note : ";
    const std::string lisible = " (deux d\xE9" "cimales au plus, apr\xE8s une virgule ou un point).";
    const struct {
        const char *Champ, *Tape;
        bool AuDepart; // told when the field is left (else at the validation, the window closed)
        std::string Message;
    } cas[] = {
        {"servicecoefficient", "1*5", true, coefficient + "\xAB 1*5 \xBB n'est pas un nombre de 0 \xE0 255,99" + lisible},
        {"servicecoefficient", "1*5", false, coefficient + "\xAB 1*5 \xBB n'est pas un nombre de 0 \xE0 255,99" + lisible},
        // A third decimal the server would drop; a separator of the post that would cut the number.
        {"servicecoefficient", "1,234", true, coefficient + "\xAB 1,234 \xBB n'est pas"},
        {"servicecoefficient", "1!#5", false, coefficient + "\xAB 1!#5 \xBB n'est pas"},
        {"servicecoefficient", "1.5.2", true, coefficient + "\xAB 1.5.2 \xBB n'est pas"},
        {"servicecoefficient", "256", true, coefficient + "\xAB 256 \xBB n'est pas"},
        {"servicecoefficient", "0", false, coefficient + "il doit \xEAtre sup\xE9rieur \xE0 0."},
        {"servicecoefhaute", "-1", true, haute + "\xAB -1 \xBB n'est pas un nombre de 0 \xE0 127,99"},
        {"servicecoefhaute", "Abs", false, haute + "\xAB Abs \xBB n'est pas"},
        {"servicecoefbasse", "128", true, basse + "\xAB 128 \xBB n'est pas"},
        {"servicecoefbasse", " ", false, basse + "il faut un nombre de 0 \xE0 127,99" + lisible},
    };
    std::string actions = std::string(ActionsCommunes) + Taper(0, 2, "13") +
        "function verifier(n, id, montre, message) {\n"
        "  var c = document.getElementById(id), m = document.getElementById('messageservice') || { getAttribute: String };\n"
        "  var f = [], texte = String(m.textContent);\n"
        "  if (c.getAttribute('aria-invalid') != 'true' || !/champnoteincorrect/.test(c.className)) f.push('not marked');\n"
        "  if (c.getAttribute('aria-describedby') != 'messageservice') f.push('not described by the message');\n"
        "  if (m.getAttribute('role') != 'alert' || texte.indexOf(message) != 0) f.push('told: ' + texte);\n"
        "  if (document.getElementById('fenetrepourservice').className != 'fenetreservicevisible') f.push('window closed');\n"
        "  validationecrannotes();\n"
        "  if (c.onkeydown) c.onkeydown({ key: 'Escape' });\n"
        "  if (c.value != montre || c.hasAttribute('aria-invalid') || (m.textContent || '') != '') f.push('not given back');\n"
        "  c.value = montre;\n"
        "  document.body.appendChild(document.createTextNode('[cas ' + n + ': ' + (f.join(', ') || 'ok') + ']'));\n"
        "}\n";
    for (size_t i = 0; i < std::size(cas); ++i) {
        const std::string champ = std::string("document.getElementById('") + cas[i].Champ + "')";
        actions += "(function () {\n  var c = " + champ + ", montre = c.value;\n";
        if (cas[i].AuDepart)
            actions += "  c.value = '" + std::string(cas[i].Tape) + "'; if (c.oninput) c.oninput({ type: 'input' });\n"
                       "  c.onchange({ type: 'change' });\n";
        else
            actions += "  cacherleservice(); c.value = '" + std::string(cas[i].Tape) + "'; validationecrannotes();\n";
        actions += "  verifier(" + std::to_string(i) + ", '" + cas[i].Champ + "', montre, '" + jsString(cas[i].Message) +
                   "');\n})();\n";
    }
    actions += "if (cellule(0, 2).value != '13' || liste_de_devoirs[2].notes[0] != '13') throw new Error('the mark is gone');\n";
    const std::string page = Page(c, false, service, Trimestre1);
    const PageExecutee p = ExecuterPage(page, c.Session.CleSession, actions);
    ASSERT_EQ(p.Code, 0) << p.Erreur << p.Sortie;
    EXPECT_TRUE(p.Envois.empty()) << "nothing sent";
    for (size_t i = 0; i < std::size(cas); ++i) {
        const size_t ici = p.Texte.find("[cas " + std::to_string(i) + ":");
        EXPECT_EQ(p.Texte.find("[cas " + std::to_string(i) + ": ok]"), ici)
            << cas[i].Champ << " \"" << cas[i].Tape << "\": " << (ici == std::string::npos ? "" : p.Texte.substr(ici, 300));
        EXPECT_NE(ici, std::string::npos);
    }

    // Numbers that read, with a point, blanks or a sign: posted as the
    // server reads them, with the mark, and stored.
    const std::vector<ValeurNote> avant = stockes();
    const std::vector<ValeurNote> voulus = {ComposerNote(1, 50), ComposerNote(2, 0), ComposerNote(0, 75)};
    for (size_t i = 0; i < voulus.size(); ++i)
        ASSERT_NE(avant[i], voulus[i]);
    const std::string texte = Poster(c, page, Taper(0, 2, "13") + TaperService +
                                                  "taperService('servicecoefficient', '1.5'); taperService('servicecoefhaute', ' +2 ');\n"
                                                  "taperService('servicecoefbasse', ',75');\n");
    EXPECT_NE(texte.find("\xB5$2,00\xB5$0,75\xB5$"), std::string::npos) << texte;
    EXPECT_NE(texte.find("\xB5$1,50!#\xB5$"), std::string::npos) << texte;
    const RefusTraitement refus = ValiderEtAppliquer(c, false, texte);
    EXPECT_TRUE(refus.empty()) << refus.front();
    EXPECT_EQ(stockes(), voulus);
}

// The numbers of the service window from 100 up are shown as stored, with
// their two decimals (the service's coefficient up to 255.99, which its
// relation keeps unsigned): a validation that changes another field of the
// window leaves them as they are, and a service's coefficient from 128 up
// is taken and stored.
TEST_F(SaisieNotesParLeServeur, AServiceNumberFrom100UpIsShownAsStoredAndNeverRewritten)
{
    const Connecte c = Connecter("SMARTIN", "sophie2025");
    const uint32_t service = ServiceDe("4A", "FRANC");
    const auto stockes = [service] { return NombresServiceStockes(service); };
    const auto montres = [&](const std::string &page) {
        return ValeurDansPage(page, c.Session.CleSession,
                              "['servicecoefficient', 'servicecoefhaute', 'servicecoefbasse'].map(function (id) {\n"
                              "  return document.getElementById(id).value; }).join('|')");
    };
    const struct {
        ValeurNote Service, Haute, Basse;
        const char *Montres;
    } cas[] = {
        {ComposerNote(100, 5), ComposerNote(127, 99), ComposerNote(100, 5), "100,05|127,99|100,05"},
        {ComposerNote(255, 99), ComposerNote(100, 0), ComposerNote(127, 50), "255,99|100,00|127,50"},
        {ComposerNote(128, 1), ComposerNote(99, 99), ComposerNote(0, 0), "128,01|99,99|0,00"},
    };
    for (const auto &k : cas) {
        SCOPED_TRACE(k.Montres);
        {
            TableRelationPeriodeService::GardePosition g;
            ASSERT_TRUE(ChercherRelationPeriodeService(Trimestre1, service));
            ASSERT_TRUE(ModifierCoefficientServiceRelationPeriodeService(k.Service) &&
                        ModifierCoefficientNoteHauteRelationPeriodeService(k.Haute) &&
                        ModifierCoefficientNoteBasseRelationPeriodeService(k.Basse));
        }
        const std::string page = Page(c, false, service, Trimestre1);
        EXPECT_EQ(montres(page), k.Montres);
        // Another field of the window changed: the two others left as stored.
        const RefusTraitement refus = ValiderEtAppliquer(
            c, false, Poster(c, page, std::string(TaperService) + "taperService('servicecoefbasse', '3');\n"));
        EXPECT_TRUE(refus.empty()) << refus.front();
        EXPECT_EQ(stockes(), (std::vector<ValeurNote>{k.Service, k.Haute, ComposerNote(3, 0)}));
    }
    // A service's coefficient from 128 up, typed: taken and shown as stored.
    const RefusTraitement refus =
        ValiderEtAppliquer(c, false, Poster(c, Page(c, false, service, Trimestre1),
                                            std::string(TaperService) + "taperService('servicecoefficient', '200.5');\n"));
    EXPECT_TRUE(refus.empty()) << refus.front();
    EXPECT_EQ(stockes()[0], ComposerNote(200, 50));
    EXPECT_TRUE(montres(Page(c, false, service, Trimestre1)).starts_with("200,50|"));
}

// The rights: another teacher's service (posted on a session of the
// teacher, the page is read-only there), a period closed for the class,
// the base open to consultation only.
TEST_F(SaisieNotesParLeServeur, AColleaguesServiceAClosedPeriodAndAReadOnlyBaseRefuseTheEntry)
{
    const Connecte s = Connecter("SMARTIN", "sophie2025");
    const Connecte j = Connecter("JLEFEVRE", "julien2025");
    const uint32_t sien = ServiceDe("6A", "FRANC");
    const uint32_t service = ServiceDe("4A", "FRANC");
    const std::string texteJ = Poster(j, Page(j, false, sien, Trimestre1), Taper(0, 2, "13"));
    TResultatPage r = Valider(s, false, texteJ);
    EXPECT_EQ(r.Issue, IssuePage::ErreurDonnees);
    EXPECT_NE(r.Motif.find("pas le v\xF4tre"), std::string::npos) << r.Motif;

    // The page of a colleague's service is shown read-only: no validation.
    const PageExecutee p = ExecuterPage(Page(s, false, sien, Trimestre1), s.Session.CleSession,
                                        "if (!document.getElementById('boutonvalidation1').disabled) throw new Error('active');\n"
                                        "validationecrannotes();\n");
    EXPECT_EQ(p.Code, 0) << p.Erreur;
    EXPECT_TRUE(p.Envois.empty());

    const std::string texte = Poster(s, Page(s, false, service, Trimestre1), Taper(0, 2, "13"));
    const uint32_t classe = ClasseNommee("4A");
    {
        TableRelationPeriodeClasse::GardePosition g;
        ASSERT_TRUE(TableRelationPeriodeClasse::ChercherPar(
            TableRelationPeriodeClasse::IndexClassePeriode,
            [&](EnregistrementRelationPeriodeClasse &x) {
                x.Classe = classe;
                x.Periode = Trimestre1;
            }));
        TableRelationPeriodeClasse::Courant().Cloture = 1;
        ModifierEnregistrement(TableRelationPeriodeClasse::Table());
    }
    r = Valider(s, false, texte);
    EXPECT_EQ(r.Issue, IssuePage::ErreurDonnees);
    EXPECT_NE(r.Motif.find("close"), std::string::npos) << r.Motif;
    {
        TableRelationPeriodeClasse::GardePosition g;
        TableRelationPeriodeClasse::ChercherPar(TableRelationPeriodeClasse::IndexClassePeriode,
                                                [&](EnregistrementRelationPeriodeClasse &x) {
                                                    x.Classe = classe;
                                                    x.Periode = Trimestre1;
                                                });
        TableRelationPeriodeClasse::Courant().Cloture = 0;
        ModifierEnregistrement(TableRelationPeriodeClasse::Table());
    }
    ModeConnexion = ModeConnexionConsultation;
    r = Valider(s, false, texte);
    EXPECT_EQ(r.Issue, IssuePage::ErreurDonnees);
    EXPECT_NE(r.Motif.find("web pour le moment"), std::string::npos) << r.Motif;
    ModeConnexion = ModeConnexionModification;
    EXPECT_EQ(file_.NombreRequetes(), 0u);

    // Accepted when queued, the entry is checked again when applied: the
    // base gone to consultation meanwhile refuses it, one refusal line.
    ASSERT_EQ(Valider(s, false, texte).Issue, IssuePage::EnFile);
    ModeConnexion = ModeConnexionConsultation;
    const RefusTraitement refus = Appliquer();
    ModeConnexion = ModeConnexionModification;
    ASSERT_EQ(refus.size(), 1u);
    EXPECT_TRUE(lots_.empty());
}

// Bonuses: a validation that changes none sends no bonus command (no
// "0,00" stored for the pupils without bonus); a changed one sends one.
TEST_F(SaisieNotesParLeServeur, BonusesAreSentOnlyWhenTheyChange)
{
    const Connecte k = Connecter("KMOREAU", "karim2025");
    const uint32_t service = ServiceDe("3A", "MATHS");
    ASSERT_EQ(ProfesseurDe(service), k.Professeur);
    TListesSaisieNotes l;
    ASSERT_TRUE(ConstruireListesSaisieNotes(k.Professeur, false, service, Trimestre1, l));
    ASSERT_TRUE(l.BonusVisibles);
    const size_t relations = TableRelationEleveService::Nombre();
    ASSERT_LT(relations, l.Eleves.size()) << "some pupils have no bonus";
    const std::string page = Page(k, false, service, Trimestre1);
    EXPECT_TRUE(ValiderEtAppliquer(k, false, Poster(k, page, "")).empty());
    EXPECT_EQ(commandes_[CM_CREER_RELATION_ELEVE_SERVICE], 0);
    EXPECT_EQ(commandes_[CM_MODIFIER_BONUS_RELATION_ELEVE_SERVICE], 0);
    ASSERT_EQ(lots_.size(), 1u);
    EXPECT_EQ(lots_[0], 0u) << "nothing changed: one empty batch";

    // A bonus typed for the last pupil (who has none).
    const size_t dernier = l.Eleves.size() - 1;
    const std::string texte = Poster(k, page,
                                     "var b = document.getElementById('bonus_" + std::to_string(dernier) +
                                         "'); b.value = '1,5'; b.onchange();\n");
    EXPECT_TRUE(ValiderEtAppliquer(k, false, texte).empty());
    EXPECT_EQ(commandes_[CM_CREER_RELATION_ELEVE_SERVICE] + commandes_[CM_MODIFIER_BONUS_RELATION_ELEVE_SERVICE], 1);
    TableRelationEleveService::GardePosition g;
    ASSERT_TRUE(TableRelationEleveService::ChercherPar(TableRelationEleveService::IndexEleveRelation,
                                                       [&](EnregistrementRelationEleveService &r) {
                                                           r.Eleve = l.PairesBonus[dernier].first;
                                                           r.RelationPeriodeService = l.PairesBonus[dernier].second;
                                                       }));
    EXPECT_EQ(TableRelationEleveService::Courant().Bonus, 0x0132);
}

// A wrong text typed over a mark and over a bonus ("2", then "2x", the
// cell left): the sheet drawn again (a scroll each way) shows each as
// typed and invalid, and the validation sends nothing; given up with
// Escape, the validation changes neither. The blank code the sheet posts
// for an empty cell, typed, is such a text: never the mark deleted.
TEST_F(SaisieNotesParLeServeur, AWrongTextOverAMarkOrABonusIsKeptAndNeverPosted)
{
    const Connecte k = Connecter("KMOREAU", "karim2025");
    const uint32_t service = ServiceDe("3A", "MATHS");
    TListesSaisieNotes l;
    ASSERT_TRUE(ConstruireListesSaisieNotes(k.Professeur, false, service, Trimestre1, l));
    ASSERT_TRUE(l.BonusVisibles);
    ASSERT_GE(l.Devoirs.size(), 2u);
    // The second assessment (the first is locked), a pupil with a mark there.
    const uint32_t devoir = l.Devoirs[1].Numero;
    size_t eleve = 0;
    while (eleve < l.Eleves.size() &&
           (NoteDe(devoir, l.Eleves[eleve]) < 0 || NoteDe(devoir, l.Eleves[eleve]) > ComposerNote(20, 0)))
        ++eleve;
    ASSERT_LT(eleve, l.Eleves.size());
    const int32_t note = NoteDe(devoir, l.Eleves[eleve]);
    const std::string note2 = "cellule(" + std::to_string(eleve) + ", 2)", bonus = "document.getElementById('bonus_0')";
    const std::string actions =
        "function taperEtQuitter(c, t) {\n"
        "  c.value = '2'; c.oninput({ type: 'input' });\n"
        "  c.value = t; c.oninput({ type: 'input' }); c.onchange({ type: 'change' });\n"
        "}\n"
        "function verifier(c, t, quoi) {\n"
        "  if (c.value != t || c.getAttribute('aria-invalid') != 'true') throw new Error(quoi + ' ' + t + ': ' + c.value);\n"
        "}\n"
        "['2x', '&nbsp;', ' &nbsp; ', '?&nbsp;&nbsp;'].forEach(function (t) {\n"
        "  taperEtQuitter(" + note2 + ", t); taperEtQuitter(" + bonus + ", t);\n"
        "  affichageadroite(); affichageagauche();\n"
        "  verifier(" + note2 + ", t, 'the mark drawn again'); verifier(" + bonus + ", t, 'the bonus drawn again');\n"
        // Sends nothing: Poster counts what the page posts.
        "  validationecrannotes();\n"
        "});\n" +
        note2 + ".onkeydown({ key: 'Escape' }); " + bonus + ".onkeydown({ key: 'Escape' });\n";
    const std::string texte = Poster(k, Page(k, false, service, Trimestre1), actions);
    ASSERT_FALSE(texte.empty());
    EXPECT_TRUE(ValiderEtAppliquer(k, false, texte).empty());
    EXPECT_EQ(NoteDe(devoir, l.Eleves[eleve]), note);
    EXPECT_EQ(commandes_[CM_CREER_RELATION_ELEVE_SERVICE] + commandes_[CM_MODIFIER_BONUS_RELATION_ELEVE_SERVICE], 0);
    ASSERT_EQ(lots_.size(), 1u);
    EXPECT_EQ(lots_[0], 0u) << "nothing changed";
}

// Two sessions of one teacher on one sheet: the first applies a mark; the
// second, from its older page, validates another. The older page never
// undoes the newer mark, whether the client posts only what changed (our
// script) or every value of the sheet as changed; a mark both changed is
// a conflict, not written and told on the second session's next page.
TEST_F(SaisieNotesParLeServeur, AnOlderPageNeverUndoesANewerEntry)
{
    RefusSaisies().Vider();
    const uint32_t service = ServiceDe("4A", "FRANC");
    TListesSaisieNotes l;
    const Connecte premier = Connecter("SMARTIN", "sophie2025");
    ASSERT_TRUE(ConstruireListesSaisieNotes(premier.Professeur, false, service, Trimestre1, l));
    const uint32_t devoir = l.Devoirs[1].Numero;
    const int d = 2;
    // A client that posts every cell and field of every assessment as changed.
    const std::string toutPoster = "SaisieNote_Change = function () { return true; };\n"
                                   "var LTous = SaisieNote_Devoirs();\n"
                                   "for (var i = 0; i < LTous.length; i++) {\n"
                                   "  LTous[i].devoirmodifie = true; LTous[i].origines = [];\n"
                                   "}\n";
    const struct {
        const char *Client;
        std::string Actions;
        int Rang1, Rang2;
    } clients[] = {{"our script", "", 0, 1}, {"every value posted", toutPoster, 2, 3}};
    for (const auto &k : clients) {
        SCOPED_TRACE(k.Client);
        const Connecte second = Connecter("SMARTIN", "sophie2025");
        const Connecte premiere = Connecter("SMARTIN", "sophie2025");
        const uint32_t eleve1 = l.Eleves[static_cast<size_t>(k.Rang1)];
        const uint32_t eleve2 = l.Eleves[static_cast<size_t>(k.Rang2)];
        const std::string ancienne = Page(second, false, service, Trimestre1);
        const std::string page = Page(premiere, false, service, Trimestre1);
        EXPECT_TRUE(ValiderEtAppliquer(premiere, false, Poster(premiere, page, Taper(k.Rang1, d, "5"))).empty());
        ASSERT_EQ(NoteDe(devoir, eleve1), ComposerNote(5, 0));
        const RefusTraitement refus =
            ValiderEtAppliquer(second, false, Poster(second, ancienne, k.Actions + Taper(k.Rang2, d, "7")));
        EXPECT_TRUE(refus.empty()) << refus.front();
        EXPECT_EQ(NoteDe(devoir, eleve1), ComposerNote(5, 0)) << "the newer mark stays";
        EXPECT_EQ(NoteDe(devoir, eleve2), ComposerNote(7, 0));

        // The same mark changed by both: refused and told, the first kept.
        const int32_t autre = NoteDe(devoir, eleve2);
        const std::string encore = Page(premiere, false, service, Trimestre1);
        const std::string vieille = Page(second, false, service, Trimestre1);
        EXPECT_TRUE(ValiderEtAppliquer(premiere, false, Poster(premiere, encore, Taper(k.Rang1, d, "6"))).empty());
        const RefusTraitement conflit =
            ValiderEtAppliquer(second, false, Poster(second, vieille, k.Actions + Taper(k.Rang1, d, "9")));
        ASSERT_EQ(conflit.size(), 1u);
        EXPECT_NE(conflit[0].find("modifi\xE9" "e par ailleurs"), std::string::npos) << conflit[0];
        EXPECT_NE(conflit[0].find("\xAB 9 \xBB"), std::string::npos) << conflit[0];
        EXPECT_EQ(NoteDe(devoir, eleve1), ComposerNote(6, 0));
        EXPECT_EQ(NoteDe(devoir, eleve2), autre);
        // Told on the second session's next page, once.
        const std::string suivante = Page(second, false, service, Trimestre1);
        EXPECT_NE(suivante.find("role=\"alert\""), std::string::npos);
        EXPECT_NE(suivante.find("La saisie des notes"), std::string::npos);
        EXPECT_NE(suivante.find("par ailleurs"), std::string::npos);
        EXPECT_EQ(Page(second, false, service, Trimestre1).find("role=\"alert\""), std::string::npos);
    }
}

// The comment of an assessment goes as typed ("*", "+", "!#" and the other
// separators of the data texts but those of its post, which its window
// tells) and the sheet shows it so again: "\xA7|" and "@\xA3", which cut the
// sheet's data, too. One typed elsewhere with a separator of its post
// ("^%") is shown without it: a change of another field of the assessment
// leaves it as stored; the comment the teacher changes is written as typed.
TEST_F(SaisieNotesParLeServeur, ACommentIsKeptAsTypedAndNeverWrittenBackStripped)
{
    const uint32_t service = ServiceDe("4A", "FRANC");
    TListesSaisieNotes l;
    const Connecte c = Connecter("SMARTIN", "sophie2025");
    ASSERT_TRUE(ConstruireListesSaisieNotes(c.Professeur, false, service, Trimestre1, l));
    ASSERT_GE(l.Devoirs.size(), 2u);
    const uint32_t devoir = l.Devoirs[1].Numero; // the first is locked
    const std::string d = std::to_string(RangDevoir(l, devoir));
    const auto stocke = [devoir] {
        TableDevoir::GardePosition g;
        EXPECT_TRUE(TableDevoir::AllerA(devoir));
        return std::pair(LireChaineCourte(TableDevoir::Courant().Commentaire, LongueurCommentaireDevoir),
                         TableDevoir::Courant().Coefficient);
    };
    // The comment as the sheet's script reads it from a page.
    const auto montre = [&](const std::string &page) {
        return ValeurDansPage(page, c.Session.CleSession, "liste_de_devoirs[" + d + "].commentaire");
    };
    const ValeurNote coefficient = stocke().second;
    for (const char *tape : {"5*3 = 15", "x^*%y!#a+b", "?#?/#/$*a+b*c!#", "a@\xA3" "b\xA7|c"}) {
        SCOPED_TRACE(tape);
        const std::string page = Page(c, false, service, Trimestre1);
        const RefusTraitement refus = ValiderEtAppliquer(
            c, false, Poster(c, page, "changerDevoir(" + d + ", 'devoircommentaire', '" + tape + "');\n"));
        EXPECT_TRUE(refus.empty()) << refus.front();
        EXPECT_EQ(stocke(), std::pair(std::string(tape), coefficient));
        EXPECT_EQ(montre(Page(c, false, service, Trimestre1)), tape);
    }

    // Typed in the main server's screens with the sheet's separators.
    {
        TableDevoir::GardePosition g;
        ASSERT_TRUE(TableDevoir::AllerA(devoir));
        ASSERT_TRUE(ModifierCommentaireDevoir("a\xA7|b^%c*d+e"));
    }
    ASSERT_EQ(stocke().first, "a\xA7|b^%c*d+e");
    std::string page = Page(c, false, service, Trimestre1);
    EXPECT_EQ(montre(page), "a\xA7|bc*d+e");
    EXPECT_TRUE(ValiderEtAppliquer(c, false, Poster(c, page, "changerDevoir(" + d + ", 'devoircoefficient', '3');\n"))
                    .empty());
    EXPECT_EQ(stocke(), std::pair(std::string("a\xA7|b^%c*d+e"), ComposerNote(3, 0))) << "only the coefficient written";
    page = Page(c, false, service, Trimestre1);
    EXPECT_TRUE(
        ValiderEtAppliquer(c, false, Poster(c, page, "changerDevoir(" + d + ", 'devoircommentaire', 'a\xA7|bc*d+f');\n"))
            .empty());
    EXPECT_EQ(stocke().first, "a\xA7|bc*d+f");
}

// Two sessions on one sheet: the first changes a mark and the comment of an
// assessment; the second, from its older page, deletes it. The deletion is
// planned against what that page showed: the assessment holds values it
// did not show, so it stays, with the newer mark and comment, and the
// second session is told. An assessment that holds a grade of a pupil no
// page showed stays too; one as its page showed it goes.
TEST_F(SaisieNotesParLeServeur, ADeletionFromAnOlderPageKeepsWhatThatPageDidNotShow)
{
    RefusSaisies().Vider();
    const uint32_t service = ServiceDe("4A", "FRANC");
    TListesSaisieNotes l;
    const Connecte premiere = Connecter("SMARTIN", "sophie2025");
    const Connecte seconde = Connecter("SMARTIN", "sophie2025");
    ASSERT_TRUE(ConstruireListesSaisieNotes(premiere.Professeur, false, service, Trimestre1, l));
    ASSERT_GE(l.Devoirs.size(), 3u);
    // The second and third assessments of the term (the first is locked).
    const uint32_t devoir = l.Devoirs[1].Numero, autre = l.Devoirs[2].Numero;
    const auto supprimer = [&](const std::string &page, int d) {
        return ValiderEtAppliquer(
            seconde, false,
            Poster(seconde, page, "SaisieNote_SupprimerDevoir(liste_de_devoirs[" + std::to_string(d) + "]);\n"));
    };
    const std::string ancienne = Page(seconde, false, service, Trimestre1);
    const std::string page = Page(premiere, false, service, Trimestre1);
    EXPECT_TRUE(ValiderEtAppliquer(premiere, false,
                                   Poster(premiere, page,
                                          Taper(0, 2, "5") + "liste_de_devoirs[2].commentaire = 'Revu';\n"
                                                             "liste_de_devoirs[2].devoirmodifie = true;\n"))
                    .empty());
    ASSERT_EQ(NoteDe(devoir, l.Eleves[0]), ComposerNote(5, 0));
    const auto commentaire = [](uint32_t d) {
        TableDevoir::GardePosition g;
        return TableDevoir::AllerA(d) ? LireChaineCourte(TableDevoir::Courant().Commentaire, LongueurCommentaireDevoir)
                                      : std::string("(gone)");
    };
    ASSERT_EQ(commentaire(devoir), "Revu");

    const RefusTraitement refus = supprimer(ancienne, 2);
    ASSERT_EQ(refus.size(), 1u);
    EXPECT_NE(refus[0].find("il n'a pas \xE9t\xE9 supprim\xE9"), std::string::npos) << refus[0];
    EXPECT_EQ(commentaire(devoir), "Revu") << "the assessment stays";
    EXPECT_EQ(NoteDe(devoir, l.Eleves[0]), ComposerNote(5, 0));
    EXPECT_EQ(commandes_[CM_SUPPRIMER_DEVOIR], 0);
    const std::string suivante = Page(seconde, false, service, Trimestre1);
    EXPECT_NE(suivante.find("role=\"alert\""), std::string::npos);
    EXPECT_NE(suivante.find("supprim"), std::string::npos);

    // A grade of a pupil the sheet does not list (given since the page was
    // shown, by another page): the assessment stays.
    const uint32_t ailleurs = [&] {
        uint32_t e = 0;
        TableEleve::Parcourir([&] {
            if (std::find(l.Eleves.begin(), l.Eleves.end(), TableEleve::Numero()) == l.Eleves.end())
                e = TableEleve::Numero();
            return e != 0;
        });
        return e;
    }();
    const std::string avant = Page(seconde, false, service, Trimestre1);
    {
        TableNoteDEleve::GardePosition g;
        TableNoteDEleve::Vider();
        TableNoteDEleve::Courant().Valeur = ComposerNote(11, 0);
        TableNoteDEleve::Courant().Eleve = ailleurs;
        TableNoteDEleve::Courant().Devoir = autre;
        ASSERT_TRUE(InsererEnregistrement(TableNoteDEleve::Table()).Reussi);
    }
    const RefusTraitement cache = supprimer(avant, 3);
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_NE(cache[0].find("il n'a pas \xE9t\xE9 supprim\xE9"), std::string::npos) << cache[0];
    EXPECT_NE(commentaire(autre), "(gone)");

    // The first assessment's own page, as it stands: deleted.
    {
        TableNoteDEleve::GardePosition g;
        ASSERT_TRUE(ChercherNoteDEleve(autre, ailleurs));
        ASSERT_TRUE(SupprimerEnregistrement(TableNoteDEleve::Table()).Reussi);
    }
    EXPECT_TRUE(supprimer(Page(seconde, false, service, Trimestre1), 2).empty());
    EXPECT_EQ(commentaire(devoir), "(gone)");
}

// The link falls between an assessment's creation and its marks: the
// program's writer keeps the entry, marked as taken up again, told to no
// one; once the link is back it applies it anew against the replica: the
// assessment it created is found there, not created again, and its marks
// and the other changes go once; applied a third time, it sends nothing.
TEST_F(SaisieNotesParLeServeur, AnEntryTakenUpAgainAfterItsLinkFellSendsNothingTwice)
{
    const Connecte c = Connecter("SMARTIN", "sophie2025");
    const uint32_t service = ServiceDe("4A", "FRANC");
    TListesSaisieNotes l;
    ASSERT_TRUE(ConstruireListesSaisieNotes(c.Professeur, false, service, Trimestre1, l));
    const uint32_t devoir = l.Devoirs[1].Numero;
    const size_t devoirs = TableDevoir::Nombre();
    std::set<uint32_t> avant;
    TableDevoir::Parcourir([&] {
        avant.insert(TableDevoir::Numero());
        return false;
    });
    const std::string texte = Poster(c, Page(c, false, service, Trimestre1),
                                     "var n = creerDevoir('21/10/2025'); taper(0, n, '12');\n" + Taper(1, 2, "13"));
    ASSERT_EQ(Valider(c, false, texte).Issue, IssuePage::EnFile);

    // The program's writer applies it: the creation is confirmed, the link
    // falls before the batch of marks is answered.
    RefusSaisies().Vider();
    TThreadEcritureSurServeur ecriture(file_, TraitementsRequetes());
    std::vector<std::string> journal;
    ecriture.JournaliserRefus = [&](const TypeEnregistrementRequeteHttp &, const std::string &motif) {
        journal.push_back(motif);
    };
    ASSERT_TRUE(CouperAvantLesNotes(ecriture));
    EXPECT_EQ(TableDevoir::Nombre(), devoirs + 1) << "created";
    EXPECT_EQ(file_.NombreRequetes(), 1u) << "the entry stays";
    EXPECT_EQ(ecriture.RequetesAppliquees(), 0u);
    EXPECT_TRUE(journal.empty()) << journal.front();
    const std::vector<TypeEnregistrementRequeteHttp> restees = file_.Requetes();
    ASSERT_EQ(restees.size(), 1u);
    const TypeEnregistrementRequeteHttp reprise = restees[0];

    // The link back, the entry is applied anew against the replica.
    const int creations = commandes_[CM_CREER_DEVOIR];
    lots_.clear();
    ecriture.DefinirLiaisonUtilisable(true);
    ASSERT_TRUE(aide_reseau::AttendreQue([&] { return ecriture.RequetesAppliquees() == 1; }));
    EXPECT_TRUE(journal.empty()) << journal.front();
    EXPECT_TRUE(aide_refus::PrendreProfesseur(RefusSaisies(), c.Professeur).empty()) << "nothing to tell";
    EXPECT_EQ(commandes_[CM_CREER_DEVOIR], creations) << "not created again";
    EXPECT_EQ(TableDevoir::Nombre(), devoirs + 1);
    uint32_t cree = 0;
    TableDevoir::Parcourir([&] {
        if (!avant.contains(TableDevoir::Numero()))
            cree = TableDevoir::Numero();
        return false;
    });
    EXPECT_EQ(NoteDe(cree, l.Eleves[0]), ComposerNote(12, 0));
    ASSERT_EQ(lots_.size(), 1u);
    EXPECT_EQ(lots_[0], 2u) << "the new assessment's mark and the changed one, once";
    EXPECT_EQ(NoteDe(devoir, l.Eleves[1]), ComposerNote(13, 0));

    // Taken up once more (a second fault after everything landed): nothing is sent.
    lots_.clear();
    RefusTraitement refus;
    TraitementsRequetes().Appliquer(reprise, refus);
    EXPECT_TRUE(refus.empty()) << refus.front();
    EXPECT_EQ(commandes_[CM_CREER_DEVOIR], creations);
    ASSERT_EQ(lots_.size(), 1u);
    EXPECT_EQ(lots_[0], 0u) << "nothing sent twice";
}

// The program stops (a crash, a kill) between an assessment's creation and
// its marks: its entry, read back from the disk as it was queued, is
// planned anew against the replica as an entry taken up again: the
// assessment is found, not created again, and its marks go once.
TEST_F(SaisieNotesParLeServeur, AnEntryReadBackAfterACrashFindsTheAssessmentItCreated)
{
    const Connecte c = Connecter("SMARTIN", "sophie2025");
    const uint32_t service = ServiceDe("4A", "FRANC");
    TListesSaisieNotes l;
    ASSERT_TRUE(ConstruireListesSaisieNotes(c.Professeur, false, service, Trimestre1, l));
    const size_t devoirs = TableDevoir::Nombre();
    const std::string texte =
        Poster(c, Page(c, false, service, Trimestre1), "var n = creerDevoir('21/10/2025'); taper(0, n, '12');\n");
    ASSERT_EQ(Valider(c, false, texte).Issue, IssuePage::EnFile);
    const std::vector<TypeEnregistrementRequeteHttp> enFile = file_.Requetes();
    ASSERT_EQ(enFile.size(), 1u);
    // As the disk keeps it.
    TypeEnregistrementRequeteHttp conservee;
    ASSERT_TRUE(LireSaisie(EcrireSaisie(enFile[0]), conservee));

    // The creation is confirmed; the program dies before the marks are answered.
    coupure_ = [](uint32_t code) { return code == CM_CREERMODIFIER_TABLEAUNOTES_D_ELEVE; };
    TypeEnregistrementRequeteHttp prise;
    ASSERT_TRUE(file_.PrendreRequete(prise));
    RefusTraitement refus;
    TraitementsRequetes().Appliquer(prise, refus);
    ASSERT_EQ(TableDevoir::Nombre(), devoirs + 1);
    coupure_ = nullptr;

    // The next start queues it again from the disk.
    TBufferRequetesVarento relance;
    ASSERT_EQ(relance.Reprendre(conservee, 1), RequeteAjoutee);
    const int creations = commandes_[CM_CREER_DEVOIR];
    lots_.clear();
    TypeEnregistrementRequeteHttp relue;
    ASSERT_TRUE(relance.PrendreRequete(relue));
    refus.clear();
    TraitementsRequetes().Appliquer(relue, refus);
    EXPECT_TRUE(refus.empty()) << refus.front();
    EXPECT_EQ(commandes_[CM_CREER_DEVOIR], creations) << "not created again";
    EXPECT_EQ(TableDevoir::Nombre(), devoirs + 1);
    ASSERT_EQ(lots_.size(), 1u);
    EXPECT_EQ(lots_[0], 1u) << "its mark, once";
}

// The assessments of the replica.
std::set<uint32_t> Devoirs()
{
    std::set<uint32_t> devoirs;
    TableDevoir::Parcourir([&] {
        devoirs.insert(TableDevoir::Numero());
        return false;
    });
    return devoirs;
}

// The link falls between an assessment's creation and its marks; meanwhile
// two assessments of the page are deleted on the main server: one the
// entry returns as it was, one it changes a mark of. Taken up again, the
// entry is applied without them rather than refused whole: the assessment
// it created is found, not created again, and gets its marks; its author
// is told the one change that could not be recorded, as such, never that
// the entry was not recorded.
TEST_F(SaisieNotesParLeServeur, AnEntryTakenUpAgainIsAppliedWithoutTheAssessmentsDeletedMeanwhile)
{
    const Connecte c = Connecter("SMARTIN", "sophie2025");
    const uint32_t service = ServiceDe("4A", "FRANC");
    TListesSaisieNotes l;
    ASSERT_TRUE(ConstruireListesSaisieNotes(c.Professeur, false, service, Trimestre1, l));
    ASSERT_GE(l.Devoirs.size(), 2u);
    const uint32_t inchange = l.Devoirs[0].Numero, change = l.Devoirs[1].Numero;
    const std::string dateChange = DateHeureVersTexte(DateDe(change), false);
    const std::set<uint32_t> avant = Devoirs();
    // Named by identifiers when queued, found again when applied, as the program does.
    file_.Referencer = [](TypeEnregistrementRequeteHttp &r, const ReferencesAffichees *page) {
        return ReferencerSaisie(r, page);
    };
    const std::string texte =
        Poster(c, Page(c, false, service, Trimestre1),
               "var n = creerDevoir('21/10/2025'); taper(0, n, '12'); taper(1, n, '14');\n" + Taper(1, 2, "13"));
    ASSERT_EQ(Valider(c, false, texte).Issue, IssuePage::EnFile);

    RefusSaisies().Vider();
    TThreadEcritureSurServeur ecriture(file_, TraitementsRequetes());
    ecriture.Resoudre = ResoudreSaisie;
    std::vector<std::string> journal;
    ecriture.JournaliserRefus = [&](const TypeEnregistrementRequeteHttp &, const std::string &motif) {
        journal.push_back(motif);
    };
    ASSERT_TRUE(CouperAvantLesNotes(ecriture));
    ASSERT_EQ(file_.NombreRequetes(), 1u) << "the entry stays";
    ASSERT_TRUE(SupprimerDevoirParNumero(inchange));
    ASSERT_TRUE(SupprimerDevoirParNumero(change));

    const int creations = commandes_[CM_CREER_DEVOIR];
    lots_.clear();
    ecriture.DefinirLiaisonUtilisable(true);
    ASSERT_TRUE(aide_reseau::AttendreQue([&] { return ecriture.RequetesAppliquees() == 1; }));
    EXPECT_EQ(commandes_[CM_CREER_DEVOIR], creations) << "not created again";
    std::vector<uint32_t> crees;
    for (uint32_t d : Devoirs())
        if (!avant.contains(d))
            crees.push_back(d);
    ASSERT_EQ(crees.size(), 1u);
    EXPECT_EQ(NoteDe(crees[0], l.Eleves[0]), ComposerNote(12, 0));
    EXPECT_EQ(NoteDe(crees[0], l.Eleves[1]), ComposerNote(14, 0));
    const std::vector<std::string> textes = aide_refus::PrendreProfesseur(RefusSaisies(), c.Professeur);
    ASSERT_EQ(textes.size(), 1u) << "the change of the deleted assessment, alone";
    EXPECT_NE(textes[0].find("n'a \xE9t\xE9 enregistr\xE9" "e qu'en partie"), std::string::npos) << textes[0];
    EXPECT_NE(textes[0].find("le devoir du " + dateChange + " a \xE9t\xE9 supprim\xE9"), std::string::npos)
        << textes[0];
    EXPECT_EQ(textes[0].find("n'a pas \xE9t\xE9 enregistr\xE9" "e"), std::string::npos) << textes[0];
    EXPECT_EQ(journal.size(), 1u);
}

// An entry taken up again after the link fell, an assessment it changes a
// mark of deleted on the main server meanwhile: its author is told that it
// was recorded in part only when it holds something more, which was
// recorded, and what; otherwise that nothing of it is in the base, and
// why: true whether its mark had reached the main server before the
// deletion (gone with the assessment) or not. Never that it was not
// recorded.
TEST_F(SaisieNotesParLeServeur, AnEntryTakenUpAgainWhoseAssessmentWasDeletedIsToldWhatOfItWasRecorded)
{
    const Connecte c = Connecter("SMARTIN", "sophie2025");
    const uint32_t service = ServiceDe("4A", "FRANC");
    const std::string rienEnregistre = "n'est pas enregistr\xE9" "e, reprise apr\xE8s un red\xE9marrage du serveur ou "
                                       "une coupure de sa liaison : rien n'en est dans la base, car le devoir du ";
    const std::string enPartie = "n'a \xE9t\xE9 enregistr\xE9" "e qu'en partie";
    struct Cas {
        const char *Nom;
        bool Cree;       // the entry also creates an assessment with a mark
        bool Parvenue;   // the mark reached the main server before the link fell
        bool EnPartie;   // told as recorded in part, else as nothing of it in the base
    };
    const Cas cas[] = {
        {"a mark alone, lost with the link", false, false, false},
        {"an assessment created, then the marks lost", true, false, true},
        {"a mark alone, on the main server before the deletion", false, true, false},
    };
    file_.Referencer = [](TypeEnregistrementRequeteHttp &r, const ReferencesAffichees *page) {
        return ReferencerSaisie(r, page);
    };
    for (const Cas &k : cas) {
        SCOPED_TRACE(k.Nom);
        TListesSaisieNotes l;
        ASSERT_TRUE(ConstruireListesSaisieNotes(c.Professeur, false, service, Trimestre1, l));
        ASSERT_GE(l.Devoirs.size(), 2u);
        const uint32_t change = l.Devoirs[1].Numero;
        const std::string dateChange = DateHeureVersTexte(DateDe(change), false);
        const std::string actions =
            (k.Cree ? std::string("var n = creerDevoir('21/10/2025'); taper(0, n, '12');\n") : std::string()) +
            Taper(1, 2, "4,5"); // within every scale, held by none of the demo's marks
        ASSERT_EQ(Valider(c, false, Poster(c, Page(c, false, service, Trimestre1), actions)).Issue, IssuePage::EnFile);

        RefusSaisies().Vider();
        TThreadEcritureSurServeur ecriture(file_, TraitementsRequetes());
        ecriture.Resoudre = ResoudreSaisie;
        appliqueeAvantCoupure_ = k.Parvenue;
        ASSERT_TRUE(CouperAvantLesNotes(ecriture));
        appliqueeAvantCoupure_ = false;
        ASSERT_EQ(file_.NombreRequetes(), 1u) << "the entry stays";
        ASSERT_TRUE(SupprimerDevoirParNumero(change));
        lots_.clear();
        ecriture.DefinirLiaisonUtilisable(true);
        ASSERT_TRUE(aide_reseau::AttendreQue([&] { return file_.NombreRequetes() == 0 && !ecriture.TraitementEnCours(); }));
        EXPECT_EQ(lots_, std::vector<uint32_t>{k.Cree ? 1u : 0u}) << "the mark of the assessment created alone is sent";
        const std::vector<std::string> textes = aide_refus::PrendreProfesseur(RefusSaisies(), c.Professeur);
        ASSERT_EQ(textes.size(), 1u);
        const std::string &t = textes[0];
        EXPECT_EQ(t.find("n'a pas \xE9t\xE9 enregistr\xE9" "e"), std::string::npos) << t;
        if (k.EnPartie) {
            EXPECT_NE(t.find(enPartie), std::string::npos) << t;
            EXPECT_NE(t.find("le devoir du " + dateChange + " a \xE9t\xE9 supprim\xE9 de la base depuis : ce que vous y "
                             "changiez n'a pu y \xEAtre enregistr\xE9 ; le reste l'a \xE9t\xE9 : le devoir du 21/10/2025 "
                             "qu'elle cr\xE9" "ait."),
                      std::string::npos)
                << t;
        } else {
            EXPECT_EQ(t.find(enPartie), std::string::npos) << t;
            EXPECT_NE(t.find(rienEnregistre + dateChange + " a \xE9t\xE9 supprim\xE9 de la base depuis, avec ce que vous "
                                              "y changiez s'il y avait d\xE9j\xE0 \xE9t\xE9 enregistr\xE9 ; elle ne "
                                              "changeait rien d'autre."),
                      std::string::npos)
                << t;
        }
    }
}

// The link falls between an assessment's creation and its marks, and the
// entry, taken up again, cannot be applied at all: its author is told
// that the assessment was created without its marks, and to complete it
// rather than create it again; never that the entry was not recorded.
TEST_F(SaisieNotesParLeServeur, AnEntryTakenUpAgainThatCannotBeAppliedTellsTheAssessmentItCreated)
{
    const Connecte c = Connecter("SMARTIN", "sophie2025");
    const uint32_t service = ServiceDe("4A", "FRANC");
    const uint32_t classe = ClasseNommee("4A");
    const auto cloturer = [&](uint8_t cloture) {
        TableRelationPeriodeClasse::GardePosition g;
        ASSERT_TRUE(TableRelationPeriodeClasse::ChercherPar(TableRelationPeriodeClasse::IndexClassePeriode,
                                                            [&](EnregistrementRelationPeriodeClasse &x) {
                                                                x.Classe = classe;
                                                                x.Periode = Trimestre1;
                                                            }));
        TableRelationPeriodeClasse::Courant().Cloture = cloture;
        ModifierEnregistrement(TableRelationPeriodeClasse::Table());
    };
    struct Cas {
        const char *Nom;
        const char *Jour; // of the assessment it creates
        std::function<void()> Changer, Remettre;
        const char *Motif; // what the reason says of it
    };
    // Named by identifiers when queued, found again when applied, as the program does.
    file_.Referencer = [](TypeEnregistrementRequeteHttp &r, const ReferencesAffichees *page) {
        return ReferencerSaisie(r, page);
    };
    uint32_t eleve = 0;
    const Cas cas[] = {
        {"the base closed to web entries", "21/10/2025", [] { ModeConnexion = ModeConnexionConsultation; },
         [] { ModeConnexion = ModeConnexionModification; }, "non autoris\xE9 : base ferm\xE9" "e aux saisies"},
        {"the term closed for the class", "22/10/2025", [&] { cloturer(1); }, [&] { cloturer(0); }, ""},
        {"a pupil of the sheet deleted", "23/10/2025",
         [&] {
             TableEleve::GardePosition g;
             ASSERT_TRUE(TableEleve::AllerA(eleve));
             ASSERT_TRUE(SupprimerEnregistrement(TableEleve::Table()).Reussi);
         },
         [] {}, "un \xE9l\xE8ve qu'elle nomme a \xE9t\xE9 supprim\xE9"},
    };
    for (const Cas &k : cas) {
        SCOPED_TRACE(k.Nom);
        TListesSaisieNotes l;
        ASSERT_TRUE(ConstruireListesSaisieNotes(c.Professeur, false, service, Trimestre1, l));
        eleve = l.Eleves.back();
        const std::set<uint32_t> avant = Devoirs();
        const std::string texte = Poster(c, Page(c, false, service, Trimestre1),
                                         "var n = creerDevoir('" + std::string(k.Jour) + "'); taper(0, n, '12');\n");
        ASSERT_EQ(Valider(c, false, texte).Issue, IssuePage::EnFile);

        RefusSaisies().Vider();
        TThreadEcritureSurServeur ecriture(file_, TraitementsRequetes());
        ecriture.Resoudre = ResoudreSaisie;
        ASSERT_TRUE(CouperAvantLesNotes(ecriture));
        k.Changer();
        const int creations = commandes_[CM_CREER_DEVOIR];
        ecriture.DefinirLiaisonUtilisable(true);
        ASSERT_TRUE(aide_reseau::AttendreQue([&] { return file_.NombreRequetes() == 0 && !ecriture.TraitementEnCours(); }));
        k.Remettre();
        EXPECT_EQ(commandes_[CM_CREER_DEVOIR], creations) << "not created again";
        size_t crees = 0;
        for (uint32_t d : Devoirs())
            crees += avant.contains(d) ? 0 : 1;
        EXPECT_EQ(crees, 1u);
        const std::vector<std::string> textes = aide_refus::PrendreProfesseur(RefusSaisies(), c.Professeur);
        ASSERT_EQ(textes.size(), 1u);
        const std::string &t = textes[0];
        EXPECT_NE(t.find("n'a \xE9t\xE9 enregistr\xE9" "e qu'en partie"), std::string::npos) << t;
        EXPECT_NE(t.find("le devoir du " + std::string(k.Jour) + " qu'elle cr\xE9" "ait a \xE9t\xE9 cr\xE9\xE9, sans ses "
                         "notes. Le reste n'a pu l'\xEAtre : " + k.Motif),
                  std::string::npos)
            << t;
        EXPECT_NE(t.find("compl\xE9tez ce devoir de ce qui lui manque, sans le cr\xE9" "er de nouveau"),
                  std::string::npos)
            << t;
        EXPECT_EQ(t.find("n'a pas \xE9t\xE9 enregistr\xE9" "e"), std::string::npos) << t;
    }
}

// The folder restored from an earlier backup after a mark was recorded
// and then changed by another session: the entry comes back from the disk
// and finds the mark changed. The other's mark stays, and the teacher is
// told that his entry may have been recorded before, then changed
// elsewhere: never that it was not recorded.
TEST_F(SaisieNotesParLeServeur, AnEntryRecordedThenChangedElsewhereAndReadBackFromABackupIsToldSo)
{
    RefusSaisies().Vider();
    const uint32_t service = ServiceDe("4A", "FRANC");
    TListesSaisieNotes l;
    const Connecte c = Connecter("SMARTIN", "sophie2025");
    ASSERT_TRUE(ConstruireListesSaisieNotes(c.Professeur, false, service, Trimestre1, l));
    const uint32_t devoir = l.Devoirs[1].Numero;
    ASSERT_EQ(Valider(c, false, Poster(c, Page(c, false, service, Trimestre1), Taper(0, 2, "5"))).Issue,
              IssuePage::EnFile);
    // As the backup keeps it.
    TypeEnregistrementRequeteHttp conservee;
    ASSERT_TRUE(LireSaisie(EcrireSaisie(file_.Requetes().at(0)), conservee));
    EXPECT_TRUE(Appliquer().empty());
    ASSERT_EQ(NoteDe(devoir, l.Eleves[0]), ComposerNote(5, 0));
    const Connecte autre = Connecter("SMARTIN", "sophie2025");
    EXPECT_TRUE(ValiderEtAppliquer(autre, false, Poster(autre, Page(autre, false, service, Trimestre1), Taper(0, 2, "8")))
                    .empty());

    // The next start, on the restored folder.
    TBufferRequetesVarento relance;
    ASSERT_EQ(relance.Reprendre(conservee, 1), RequeteAjoutee);
    TypeEnregistrementRequeteHttp relue;
    ASSERT_TRUE(relance.PrendreRequete(relue));
    RefusTraitement refus;
    TraitementsRequetes().Appliquer(relue, refus);
    EXPECT_EQ(NoteDe(devoir, l.Eleves[0]), ComposerNote(8, 0)) << "the other's mark stays";
    ASSERT_EQ(refus.size(), 1u);
    RefusSaisies().Retenir(relue, refus[0], HorlogeCourante().Maintenant());
    const std::vector<std::string> textes = aide_refus::PrendreProfesseur(RefusSaisies(), c.Professeur);
    ASSERT_EQ(textes.size(), 1u);
    EXPECT_NE(textes[0].find("La saisie des notes"), std::string::npos) << textes[0];
    EXPECT_NE(textes[0].find("a peut-\xEAtre \xE9t\xE9 enregistr\xE9" "e"), std::string::npos) << textes[0];
    EXPECT_NE(textes[0].find("puis modifi\xE9" "e par ailleurs"), std::string::npos) << textes[0];
    EXPECT_EQ(textes[0].find("n'a pas \xE9t\xE9 enregistr"), std::string::npos) << textes[0];
}

// A post of a sheet the session was never shown (the server restarted
// since, or another session's page) is refused: what the teacher changed
// cannot be told from what the page showed.
TEST_F(SaisieNotesParLeServeur, APostOfASheetTheSessionWasNotShownIsRefused)
{
    const uint32_t service = ServiceDe("4A", "FRANC");
    const Connecte c = Connecter("SMARTIN", "sophie2025");
    const std::string texte = Poster(c, Page(c, false, service, Trimestre1), Taper(0, 2, "11"));
    MemoireValeursAffichees().Vider();
    const TResultatPage r = Valider(c, false, texte);
    EXPECT_EQ(r.Issue, IssuePage::ErreurDonnees);
    EXPECT_NE(r.Motif.find("a chang\xE9"), std::string::npos) << r.Motif;
    EXPECT_EQ(file_.NombreRequetes(), 0u);
}

// The Spanish group of 6A and 6B: its group service and its two class parts.
struct GroupeEspagnol {
    uint32_t Groupe = ServiceDeGroupe("ESP2 6A");
    uint32_t PartA = ServiceDeGroupe("ESP2 6A", ClasseNommee("6A"));
    uint32_t PartB = ServiceDeGroupe("ESP2 6A", ClasseNommee("6B"));
};

// While an entry of a group service waits, the page of any of its class
// parts is the wait page: the key is the service the page works on.
TEST_F(SaisieNotesParLeServeur, TheWaitPageFollowsTheServiceThePageWorksOn)
{
    const GroupeEspagnol espagnol;
    const uint32_t groupe = espagnol.Groupe, partA = espagnol.PartA, partB = espagnol.PartB;
    ASSERT_NE(partA, 0u);
    ASSERT_NE(partB, 0u);
    EXPECT_EQ(TEnsemblesAutorises::ServiceDeTravail(partA), groupe);
    EXPECT_EQ(TEnsemblesAutorises::ServiceDeTravail(partB), groupe);
    const Connecte c = Connecter("PROFESP", "espagnol2025");
    ASSERT_EQ(file_.AjouterSaisieNotes(c.Professeur, groupe, partA, Trimestre1, PageVarlixSaisieClasse, "", "", "", "", ""),
              RequeteAjoutee);
    TContextePage contexte = Contexte(c, false);
    contexte.Donnees = std::to_string(ClasseNommee("6B")) + "^%" + std::to_string(partB) + "^%^%1^%1^%";
    const TResultatPage r = ComposerPageSaisieNotesClasse(contexte);
    EXPECT_EQ(r.Issue, IssuePage::Page);
    EXPECT_NE(r.Texte.Texte().find("Temps estim"), std::string::npos);
    // Another service's page is composed.
    contexte.Donnees = std::to_string(ClasseNommee("4A")) + "^%" + std::to_string(ServiceDe("4A", "FRANC")) + "^%^%1^%1^%";
    EXPECT_EQ(ComposerPageSaisieNotesClasse(contexte).Issue, IssuePage::Page);
}

// ---------------------------------------------------------------- one teacher's sheets that share assessments

// The sheets of a group service (its two class parts' and the group's)
// show the same assessments. The teacher validates one, then another from
// a page composed before the first was applied (the main server slow, or
// two windows): an assessment the first created, or deleted, is no change
// of the second's page, which could not show it, as long as the second
// changes nothing the first did; both are applied. A change of someone
// else, or of the same values, is refused as ever. The entries go the
// writer's way: named by identifiers when queued, found again, applied;
// what each did goes to the teacher's entries still waiting.
TEST_F(SaisieNotesParLeServeur, AnEarlierEntryOfTheSameTeacherIsNoChangeOfHisOtherSheets)
{
    const GroupeEspagnol espagnol;
    const uint32_t groupe = espagnol.Groupe, partA = espagnol.PartA, partB = espagnol.PartB;
    ASSERT_NE(partA, 0u);
    ASSERT_NE(partB, 0u);
    const Connecte c = Connecter("PROFESP", "espagnol2025");
    file_.Referencer = [](TypeEnregistrementRequeteHttp &r, const ReferencesAffichees *page) {
        return ReferencerSaisie(r, page);
    };
    // As the program wires it: what an entry did goes to the waiting ones.
    GardeCrochets garde(EffetsSaisiesNotes().SurEffets);
    EffetsSaisiesNotes().SurEffets = [this](uint32_t auteur, const EffetsDevoirs &effets) {
        file_.ReecrireRequetesEnAttente(
            [&](TypeEnregistrementRequeteHttp &r) { return AnnoterSaisieNotes(r, auteur, effets); });
    };
    // The writer's way with the head entry: found again, then applied.
    const auto appliquer = [](TBufferRequetesVarento &file) {
        TypeEnregistrementRequeteHttp r;
        RefusTraitement refus;
        EXPECT_TRUE(file.PrendreRequete(r));
        if (ResoudreSaisie(r, refus))
            TraitementsRequetes().Appliquer(r, refus);
        file.TerminerRequete();
        return refus;
    };

    // Six assessments of both classes, which every sheet shows.
    const auto creerDevoir = [&](TDateTime date, std::vector<LienDevoir> liens) {
        ValeursDevoir v;
        v.Service = groupe;
        v.Date = date;
        v.Coefficient = CoefficientUn;
        v.Bareme = NoteVingt;
        EXPECT_TRUE(CreerDevoir(v, liens));
        return TableDevoir::Numero();
    };
    std::vector<uint32_t> partages, identifiants;
    for (int jour = 13; jour < 19; ++jour) {
        partages.push_back(
            creerDevoir(EncoderDate(2025, 10, jour), {{partA, Trimestre1, 0}, {partB, Trimestre1, 0}}));
        identifiants.push_back(IdentifiantDevoirParNumero(partages.back()));
    }
    enum Feuille { ClasseA, ClasseB, Groupe };
    const auto servicePage = [&](Feuille f) { return f == ClasseA ? partA : f == ClasseB ? partB : groupe; };
    std::map<Feuille, TListesSaisieNotes> listes;
    for (Feuille f : {ClasseA, ClasseB, Groupe})
        ASSERT_TRUE(ConstruireListesSaisieNotes(c.Professeur, f == Groupe, servicePage(f), Trimestre1, listes[f]));
    for (uint32_t d : partages)
        for (Feuille f : {ClasseA, ClasseB, Groupe})
            ASSERT_GT(RangDevoir(listes[f], d), 0) << d << " on sheet " << f;
    // The first pupil of 6A: his row on his class's sheet and on the
    // group's; 6B's sheet, its first row.
    const uint32_t eleve = listes[ClasseA].Eleves.at(0);
    const auto rang = [&](Feuille f) { return f == ClasseB ? 0 : Rang(listes[f].Eleves, eleve); };
    ASSERT_GE(rang(Groupe), 0);
    const auto creer = [](const char *date, const char *note) {
        return std::string("var n = creerDevoir('") + date + "'); taper(0, n, '" + note + "');\n";
    };
    // Actions on a shared assessment, found on the page by its number: its
    // deletion; the pupil's mark on a sheet.
    const auto supprimer = [&](uint32_t devoir) {
        return "SaisieNote_SupprimerDevoir(liste_de_devoirs[rangDevoir(" + std::to_string(devoir) + ")]);\n";
    };
    const auto noter = [&](Feuille f, uint32_t devoir, const char *note) {
        return "taperDevoir(" + std::to_string(rang(f)) + ", " + std::to_string(devoir) + ", '" + note + "');\n";
    };

    struct Validation {
        Feuille Sur;
        std::string Actions;
        const char *Refus; // a part of its one refusal, or none
    };
    const struct {
        const char *Quoi;
        std::vector<Validation> Validations;
        // Done after the entries were queued, before they are applied.
        std::function<void()> Ailleurs;
        // Each entry posted once the one before is applied.
        bool UneAUne = false;
        // The entries after the first read back from the disk (a restart).
        bool Relues = false;
    } cas[] = {
        {"an assessment created on each class sheet",
         {{ClasseA, creer("21/10/2025", "12"), nullptr},
          {ClasseB, creer("22/10/2025", "13") + noter(ClasseB, partages[0], "11"), nullptr}},
         nullptr, false, false},
        // Both alike: the second, taken up again, must not take the first's
        // assessment for its own creation found done.
        {"the second read back after a restart",
         {{ClasseA, creer("23/10/2025", "12"), nullptr}, {Groupe, creer("23/10/2025", "14"), nullptr}},
         nullptr, false, true},
        {"the second posted once the first is applied",
         {{ClasseB, creer("27/10/2025", "9") + supprimer(partages[3]), nullptr},
          {ClasseA, creer("28/10/2025", "8") + noter(ClasseA, partages[0], "7"), nullptr}},
         nullptr, true, false},
        {"a shared assessment deleted, a mark typed on another sheet",
         {{ClasseA, supprimer(partages[2]), nullptr}, {Groupe, noter(Groupe, partages[1], "16"), nullptr}},
         nullptr, false, false},
        {"a chain of three",
         {{ClasseA, creer("03/11/2025", "10"), nullptr},
          {ClasseB, creer("04/11/2025", "11"), nullptr},
          {Groupe, creer("05/11/2025", "12") + noter(Groupe, partages[0], "13"), nullptr}},
         nullptr, false, false},
        {"a shared assessment deleted, a mark typed on it on another sheet",
         {{ClasseA, supprimer(partages[5]), nullptr}, {ClasseB, noter(ClasseB, partages[5], "12"), "supprim\xE9"}},
         nullptr, false, false},
        {"an assessment created by someone else",
         {{ClasseB, creer("06/11/2025", "10"), "a chang\xE9"}},
         [&] { creerDevoir(EncoderDate(2025, 10, 29), {{partA, Trimestre1, 0}}); }, false, false},
        {"an assessment the page showed deleted by someone else",
         {{ClasseB, noter(ClasseB, partages[1], "10"), "supprim\xE9"}},
         [&] { ASSERT_TRUE(SupprimerDevoirParNumero(partages[4])); }, false, false},
        {"the same mark changed by both",
         {{ClasseA, noter(ClasseA, partages[1], "5"), nullptr},
          {Groupe, noter(Groupe, partages[1], "9"), "modifi\xE9" "e par ailleurs"}},
         nullptr, false, false},
    };
    for (const auto &k : cas) {
        SCOPED_TRACE(k.Quoi);
        RefusSaisies().Vider();
        lots_.clear();
        for (Feuille f : {ClasseA, ClasseB, Groupe})
            ASSERT_TRUE(ConstruireListesSaisieNotes(c.Professeur, f == Groupe, servicePage(f), Trimestre1, listes[f]));
        // By identifier: the place of a deleted assessment may be taken by a new one.
        std::set<uint32_t> devoirsAvant;
        TableDevoir::Parcourir([&] {
            devoirsAvant.insert(TableDevoir::Courant().Identifiant);
            return false;
        });
        const size_t creations = static_cast<size_t>(std::count_if(
            k.Validations.begin(), k.Validations.end(), [](const Validation &v) { return Contient(v.Actions, "creerDevoir"); }));
        // Every page composed before any entry is applied.
        std::vector<std::string> pages;
        for (const Validation &v : k.Validations)
            pages.push_back(Page(c, v.Sur == Groupe, servicePage(v.Sur), Trimestre1));
        std::vector<RefusTraitement> refus;
        for (size_t i = 0; i < k.Validations.size(); ++i) {
            const Validation &v = k.Validations[i];
            const TResultatPage r = Valider(c, v.Sur == Groupe, Poster(c, pages[i], v.Actions));
            ASSERT_EQ(r.Issue, IssuePage::EnFile) << i << ": " << r.Motif;
            if (k.UneAUne)
                refus.push_back(appliquer(file_));
        }
        if (k.Ailleurs)
            k.Ailleurs();
        if (k.Relues) {
            // The first applied; the others as the disk kept them, queued
            // again at the next start.
            refus.push_back(appliquer(file_));
            TBufferRequetesVarento relance;
            for (const TypeEnregistrementRequeteHttp &r : file_.Requetes()) {
                TypeEnregistrementRequeteHttp conservee;
                ASSERT_TRUE(LireSaisie(EcrireSaisie(r), conservee));
                ASSERT_EQ(relance.Reprendre(conservee, 1), RequeteAjoutee);
                TypeEnregistrementRequeteHttp ignoree;
                ASSERT_TRUE(file_.PrendreRequete(ignoree));
                file_.TerminerRequete();
            }
            while (relance.ContientRequetes())
                refus.push_back(appliquer(relance));
        }
        while (file_.ContientRequetes())
            refus.push_back(appliquer(file_));
        ASSERT_EQ(refus.size(), k.Validations.size());
        size_t refusees = 0;
        for (size_t i = 0; i < refus.size(); ++i) {
            const char *attendu = k.Validations[i].Refus;
            if (attendu == nullptr) {
                EXPECT_TRUE(refus[i].empty()) << i << ": " << refus[i].front();
                continue;
            }
            ++refusees;
            ASSERT_EQ(refus[i].size(), 1u) << i;
            EXPECT_NE(refus[i][0].find(attendu), std::string::npos) << i << ": " << refus[i][0];
        }
        // Each creation of an entry applied is there once, with its mark.
        std::vector<uint32_t> nouveaux;
        TableDevoir::Parcourir([&] {
            if (!devoirsAvant.contains(TableDevoir::Courant().Identifiant) && TableDevoir::Courant().Service == groupe)
                nouveaux.push_back(TableDevoir::Numero());
            return false;
        });
        if (refusees == 0) {
            EXPECT_EQ(nouveaux.size(), creations);
            for (uint32_t n : nouveaux) {
                size_t notes = 0;
                TableNoteDEleve::Parcourir([&] {
                    notes += TableNoteDEleve::Courant().Devoir == n ? 1 : 0;
                    return false;
                });
                EXPECT_EQ(notes, 1u) << "the mark of the assessment created, and none else";
            }
        }
    }
    // What each case left: the marks typed, the assessments deleted.
    EXPECT_EQ(NoteDe(partages[0], eleve), ComposerNote(13, 0)) << "the last mark typed on it";
    EXPECT_EQ(NoteDe(partages[1], eleve), ComposerNote(5, 0)) << "the first of the two kept";
    for (size_t i : {2, 3, 4, 5})
        EXPECT_EQ(NumeroEnregistrement(FichierDevoir, identifiants[i]), 0u) << i << ": deleted";
}

// A creation the main server refuses is journalled and its marks go
// nowhere; an assessment deleted after the entry was queued refuses the
// entry when it is applied, no grade sent.
TEST_F(SaisieNotesParLeServeur, ARefusedCreationOrAnAssessmentGoneMeanwhileSendsNoGrade)
{
    const Connecte c = Connecter("SMARTIN", "sophie2025");
    const uint32_t service = ServiceDe("4A", "FRANC");
    const std::string page = Page(c, false, service, Trimestre1);
    refusees_.insert(CM_CREER_DEVOIR);
    const size_t notes = TableNoteDEleve::Nombre();
    RefusTraitement refus =
        ValiderEtAppliquer(c, false, Poster(c, page, "var n = creerDevoir('21/10/2025'); taper(0, n, '12');\n"));
    ASSERT_EQ(refus.size(), 1u);
    EXPECT_NE(refus[0].find("cr\xE9" "ation du devoir"), std::string::npos) << refus[0];
    ASSERT_EQ(lots_.size(), 1u);
    EXPECT_EQ(lots_[0], 0u) << "its marks were not sent to another assessment";
    EXPECT_EQ(TableNoteDEleve::Nombre(), notes);
    refusees_.clear();
    lots_.clear();

    TListesSaisieNotes l;
    ASSERT_TRUE(ConstruireListesSaisieNotes(c.Professeur, false, service, Trimestre1, l));
    const uint32_t devoir = l.Devoirs[1].Numero;
    ASSERT_EQ(Valider(c, false, Poster(c, page, Taper(0, 2, "16"))).Issue, IssuePage::EnFile);
    ASSERT_TRUE(SupprimerDevoirParNumero(devoir));
    refus = Appliquer();
    ASSERT_EQ(refus.size(), 1u);
    EXPECT_NE(refus[0].find("a chang\xE9"), std::string::npos) << refus[0];
    EXPECT_TRUE(lots_.empty());
}

// More than 5000 grade changes go as several batches, in order; every
// change lands.
TEST_F(SaisieNotesParLeServeur, MoreThanFiveThousandChangesGoAsOrderedBatches)
{
    std::vector<uint32_t> devoirs;
    TableDevoir::Parcourir([&] {
        devoirs.push_back(TableDevoir::Numero());
        return false;
    });
    std::vector<uint32_t> eleves;
    TableEleve::Parcourir([&] {
        eleves.push_back(TableEleve::Numero());
        return false;
    });
    ASSERT_GT(devoirs.size() * eleves.size(), CapaciteTableauNotesSaisie);
    TPlanSaisieNotes plan;
    size_t n = 0;
    for (uint32_t d : devoirs) {
        EtapeDevoir e;
        e.Changement.Numero = d;
        for (uint32_t eleve : eleves)
            if (n < CapaciteTableauNotesSaisie + 1) {
                e.Notes.emplace_back(eleve, static_cast<ValeurNote>(ComposerNote(static_cast<uint8_t>(n % 20), 0)));
                ++n;
            }
        plan.Etapes.push_back(std::move(e));
        if (n > CapaciteTableauNotesSaisie)
            break;
    }
    RefusTraitement refus;
    AppliquerPlanSaisieNotes(plan, refus);
    EXPECT_TRUE(refus.empty());
    EXPECT_EQ(lots_, (std::vector<uint32_t>{5000, 1}));
    const EtapeDevoir &derniere = plan.Etapes.back();
    EXPECT_EQ(NoteDe(derniere.Changement.Numero, derniere.Notes.back().first), derniere.Notes.back().second)
        << "the change of the second batch";
    EXPECT_EQ(NoteDe(plan.Etapes[0].Changement.Numero, plan.Etapes[0].Notes[0].first), plan.Etapes[0].Notes[0].second);
}

// ---------------------------------------------------------------- the page

// The page of every service of a class with hostile names is safe in the
// browser, and its data read back whole: names as written, the period's
// "?" cells, the free period's page number in the links.
TEST_F(SaisieNotesParLeServeur, ThePageIsSafeAndCarriesWhatTheScriptsRead)
{
    uint32_t hostile = 0;
    TableEleve::Parcourir([&] {
        const std::string nom = EleveNomPrenom();
        if (nom.find('<') != std::string::npos || nom.find('\\') != std::string::npos)
            hostile = TableEleve::Numero();
        return hostile != 0;
    });
    ASSERT_NE(hostile, 0u);
    const uint32_t classe = [&] {
        TableEleve::GardePosition g;
        TDateTime debut = 0, fin = 0;
        BornesAnneeScolaire(debut, fin);
        return ClasseDeLEleveNumero(hostile, debut, fin);
    }();
    const Connecte c = Connecter("SMARTIN", "sophie2025");
    std::vector<uint32_t> services;
    ParcourirServicesDeLaClasseNumero(
        classe,
        [&] {
            services.push_back(TableService::Numero());
            return false;
        },
        true);
    ASSERT_FALSE(services.empty());
    services.resize(std::min<size_t>(services.size(), 3));
    for (uint32_t service : services) {
        const std::string page = Page(c, false, service, Trimestre1);
        SCOPED_TRACE("service " + std::to_string(service));
        VerifierPageSure(page, c.Session.CleSession);
    }
    const std::string page = Page(c, false, services.front(), Trimestre1);
    const PageExecutee p = ExecuterPage(page, c.Session.CleSession);
    ASSERT_EQ(p.Appels.size(), 1u);
    ASSERT_EQ(p.Appels[0].size(), 4u);
    EXPECT_EQ(p.Appels[0][0], "SaisieNote_Initialisation");
    const std::string donnees = DechiffrerDonneeSession(p.Appels[0][2], c.Session.Numero, false, ModeDonneeSignee);
    TableEleve::AllerA(hostile);
    const std::string nom = TChaineDonneesPage({SeparateurListe, SeparateurEnregistrement, SeparateurChamp, "*", "+"})
                                .Nettoyer(EleveNomPrenom());
    EXPECT_NE(donnees.find(nom), std::string::npos) << "the name, whole, in the data";
    EXPECT_NE(p.Texte.find(nom), std::string::npos) << "and on the page, as text";
    EXPECT_NE(p.Appels[0][3].find("impressionstylepetitpoursaisienotes"), std::string::npos);
}

// An assessment linked to a dozen services: its links reach the page
// whole, however long their text.
TEST_F(SaisieNotesParLeServeur, AnAssessmentOfManyLinksKeepsThemAll)
{
    const Connecte c = Connecter("SMARTIN", "sophie2025");
    const uint32_t service = ServiceDe("4A", "FRANC");
    std::vector<LienDevoir> liens = {{service, Trimestre1, 0}};
    TableService::Parcourir([&] {
        const EnregistrementService &s = TableService::Courant();
        if (s.Classe != 0 && s.Groupe == 0 && s.ServiceMatiere == ServiceDeMatiere && TableService::Numero() != service &&
            liens.size() < 12)
            liens.push_back({TableService::Numero(), SystemePeriodesClasse(s.Classe) == 1 ? Trimestre1 : 4, 0});
        return false;
    });
    ValeursDevoir v;
    v.Service = service;
    v.Date = EncoderDate(2025, 10, 1);
    v.Commentaire = "Devoir commun";
    ASSERT_TRUE(CreerDevoir(v, liens));
    const uint32_t devoir = TableDevoir::Numero();
    const PageExecutee p = ExecuterPage(Page(c, false, service, Trimestre1), c.Session.CleSession);
    ASSERT_EQ(p.Appels.size(), 1u);
    const std::string donnees = DechiffrerDonneeSession(p.Appels[0][2], c.Session.Numero, false, ModeDonneeSignee);
    const size_t debut = donnees.find(std::to_string(devoir) + "\xA7|01/10/2025");
    ASSERT_NE(debut, std::string::npos);
    std::string texteLiens;
    size_t champ = debut;
    for (int i = 0; i < 16; ++i)
        champ = donnees.find("\xA7|", champ) + 2;
    texteLiens = donnees.substr(champ, donnees.find("\xA7|", champ) - champ);
    EXPECT_GT(texteLiens.size(), 254u);
    size_t n = 0;
    for (size_t q = texteLiens.find("estriel?"); q != std::string::npos; q = texteLiens.find("estriel?", q + 1))
        ++n;
    EXPECT_EQ(n, liens.size()) << texteLiens;
}

// No pupil for the period: the message page; a service or a period that
// does not exist: the data error.
TEST_F(SaisieNotesParLeServeur, ASheetWithoutPupilOrOfNothingIsAMessage)
{
    const Connecte c = Connecter("SMARTIN", "sophie2025");
    TContextePage contexte = Contexte(c, false);
    EXPECT_EQ(ComposerPageSaisieNotes(contexte, false, 999999, Trimestre1, 1).Issue, IssuePage::ErreurDonnees);
    EXPECT_EQ(ComposerPageSaisieNotes(contexte, false, ServiceDe("4A", "FRANC"), 999, 1).Issue,
              IssuePage::ErreurDonnees);
    contexte.Donnees = "0^%0^%^%1^%1^%";
    TResultatPage r = ComposerPageSaisieNotesClasse(contexte);
    ASSERT_EQ(r.Issue, IssuePage::Page);
    EXPECT_NE(r.Texte.Texte().find("S\xE9lectionnez une classe"), std::string::npos);
    contexte.Donnees = "4^%-1^%^%1^%1^%";
    r = ComposerPageSaisieNotesClasse(contexte);
    EXPECT_NE(r.Texte.Texte().find("Aucun service disponible"), std::string::npos);
    contexte.Donnees = "n'importe quoi";
    EXPECT_EQ(ComposerPageSaisieNotesClasse(contexte).Issue, IssuePage::ErreurDonnees);
}

} // namespace
