// A teacher's allowed sets on the demo school: a table of what each
// teachers' page kind lets him choose and change (his own service, a
// colleague's, a class he leads without right 31, a pupil of another
// class, a closed period, a forged selection), as the detail dispatcher
// and the writer check them; and the proof that every teachers' menu,
// detail request and entry of the program passes through them.
#include "pages/EnsemblesAutorises.h"

#include "base/KelPeriode.h"
#include "http/kit/Balisage.h"
#include "http/entries/KelThreadEcritureSurServeur.h"
#include "pages/AideTestsEnsembles.h"
#include "tables/KelEleve.h"
#include "pages/AideTestsPages.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

using namespace aide_ensembles;
using aide_pages::Contient;

// A request of a page kind (with its action and data) by a teacher under
// a profile, with period 1 closed for a class (none: null); allowed or not.
struct Cas {
    // Shown with the page's name when a row fails, so it has to tell apart the rows of one page
    // kind.
    const char *Quoi;
    // The page kind decides how the data is read: the same teacher and service can be refused on
    // the grades page and allowed on the appreciations page, as the two rows on mathematics in 6A
    // show.
    uint8_t Genre;
    // The rows with 0 post a selection and those with 1 an entry. The orientation page is the
    // exception: its row with 1 still carries a selection and is judged as one.
    uint32_t Action;
    // A function and not a ready string: it is called in the loop, once the row's profile and
    // closure are in place, and reads the fixture's numbers at that moment.
    std::function<std::string()> Donnees;
    // The teacher and the profile are addresses of fixture members, followed when the row runs;
    // neither may be null, since the loop dereferences both without a test.
    uint32_t *Professeur;
    uint32_t *Profil;
    // The class for which period 1 is closed while the row runs. Null leaves the periods as they
    // are, and period 2 is untouched in either case.
    uint32_t *Cloturee;
    // Checked twice: against the answer of the control, and against the reason, which must be
    // empty exactly when the request is allowed.
    bool Autorise;
};

// Runs each row through ControlerRequeteProfesseur alone, without composing a page. The rows share
// one demo school, so each puts back the profile and the closure it changed before the next one
// starts.
TEST_F(EnsemblesDemo, EachKindAllowsWhatTheMenusOfferAndRefusesTheRest)
{
    auto &f = *this;
    // Record numbers of periods: 1 and 2 are trimesters, 4 is a semester that a trimester class
    // must not be offered, and 7 comes after the fixed periods of the cycles.
    constexpr uint32_t T1 = 1, T2 = 2, S1 = 4, Libre = 7;
    // Builds a grades entry with no grade in it: the period, the service, then five empty fields.
    // Period 1 and service 12 give "1^%12^%^%^%^%^%^%", which is enough because the rows test the
    // right to the service and the period, not the grades.
    auto notes = [](uint32_t periode, uint32_t service) {
        return std::to_string(periode) + "^%" + std::to_string(service) + "^%^%^%^%^%^%";
    };
    // Here the order is pupil, class, period, then the text. The period comes third and not first
    // as in the grades entry, so the two builders can't be swapped.
    auto releve = [](uint32_t eleve, uint32_t classe, uint32_t periode) {
        return std::to_string(eleve) + "^%" + std::to_string(classe) + "^%" + std::to_string(periode) + "^%Bien.";
    };
    // Builds a report-card entry from lines of four numbers: pupil, service, class and kind of
    // appreciation. The service of the page is given apart from the service of each line, so that
    // a row can make them disagree, as the one slipping another service into her page does.
    auto bulletin = [](uint32_t periode, uint32_t service, std::vector<std::array<uint32_t, 4>> lignes) {
        std::string texte = std::to_string(periode) + "^%" + std::to_string(service) + "^%";
        // The line separator goes before every line but the first. One line {12, 34, 5, 1} for
        // period 1 and service 34 gives "1^%34^%", then 12, 34, 5, 1 and "Bien" joined by "\xA7|",
        // then "^%".
        for (size_t i = 0; i < lignes.size(); ++i)
            texte += (i > 0 ? "@\xA3" : "") + std::to_string(lignes[i][0]) + "\xA7|" + std::to_string(lignes[i][1]) +
                     "\xA7|" + std::to_string(lignes[i][2]) + "\xA7|" + std::to_string(lignes[i][3]) + "\xA7|Bien";
        return texte + "^%";
    };
    // Class and period come first as whole fields, then pupil, slot and text as parts of the third
    // field. The slot is what the row with 8 pushes out of range, while 3 is accepted.
    auto pied = [](uint32_t classe, uint32_t periode, uint32_t eleve, uint32_t emplacement) {
        return std::to_string(classe) + "^%" + std::to_string(periode) + "^%" + std::to_string(eleve) + "\xA7|" +
               std::to_string(emplacement) + "\xA7|Bon trimestre.\xA7|^%";
    };
    // Short names for addresses, which keep a row of the table readable. Ouvert is the null
    // closure; Clos3A and Clos6A name the class whose period 1 the loop closes.
    uint32_t *M = &martin, *L = &lefevre, *Tout = &profilTout, *Sans31 = &profilSans31, *Sans8 = &profilSans8,
             *Sans32 = &profilSans32, *Ouvert = nullptr, *Clos3A = &c3A, *Clos6A = &c6A;
    // A refused row often differs from an allowed one by a single value, so that a failure points
    // at one rule. French in 3A in period 1 is allowed; with mathematics in 3A, period 9999 or
    // mode 77 in its place it is refused. With period 1 closed for 3A, grades of period 1 are
    // refused while those of period 2 still pass, which proves that a closure holds for one period
    // and not for the class as a whole.
    const Cas cas[] = {
        // 13: grades of a class.
        {"own service", PageVarlixSaisieClasse, 0, [&] { return Selection(f.c3A, f.francais3A, T1, 0); }, M, Tout, Ouvert, true},
        {"nothing chosen", PageVarlixSaisieClasse, 0, [&] { return Selection(0, 0, 0, 0); }, M, Tout, Ouvert, true},
        {"none for the period", PageVarlixSaisieClasse, 0, [&] { return Selection(f.c3A, -1, T1, 0); }, M, Tout, Ouvert, true},
        {"a colleague's service in a class she teaches", PageVarlixSaisieClasse, 0,
         [&] { return Selection(f.c3A, f.maths3A, T1, 0); }, M, Tout, Ouvert, false},
        {"the class she leads but does not teach", PageVarlixSaisieClasse, 0,
         [&] { return Selection(f.c6A, f.maths6A, T1, 0); }, M, Tout, Ouvert, false},
        {"a class she does not teach", PageVarlixSaisieClasse, 0, [&] { return Selection(f.c5A, f.francais5A, T1, 0); }, M,
         Tout, Ouvert, false},
        {"her service under another class", PageVarlixSaisieClasse, 0,
         [&] { return Selection(f.c3B, f.francais3A, T1, 0); }, M, Tout, Ouvert, false},
        {"a period the list does not offer", PageVarlixSaisieClasse, 0,
         [&] { return Selection(f.c3A, f.francais3A, 9999, 0); }, M, Tout, Ouvert, false},
        {"an averages mode out of range", PageVarlixSaisieClasse, 0,
         [&] { return Selection(f.c3A, f.francais3A, T1, 77); }, M, Tout, Ouvert, false},
        {"forged: not a selection", PageVarlixSaisieClasse, 0, [] { return std::string("<script>^%x"); }, M, Tout, Ouvert,
         false},
        {"forged: empty", PageVarlixSaisieClasse, 0, [] { return std::string(); }, M, Tout, Ouvert, false},
        {"grades of her service", PageVarlixSaisieClasse, 1, [&] { return notes(T1, f.francais3A); }, M, Tout, Ouvert, true},
        {"grades of her sub-service", PageVarlixSaisieClasse, 1, [&] { return notes(T1, f.ecrit3A); }, M, Tout, Ouvert, true},
        {"grades of a colleague's service in a class she teaches", PageVarlixSaisieClasse, 1,
         [&] { return notes(T1, f.maths3A); }, M, Tout, Ouvert, false},
        {"grades in a closed period", PageVarlixSaisieClasse, 1, [&] { return notes(T1, f.francais3A); }, M, Tout, Clos3A,
         false},
        {"grades in another period, open", PageVarlixSaisieClasse, 1, [&] { return notes(T2, f.francais3A); }, M, Tout,
         Clos3A, true},
        {"grades of a colleague elsewhere", PageVarlixSaisieClasse, 1, [&] { return notes(T1, f.francais5A); }, M, Tout,
         Ouvert, false},
        // 14: grades of a group.
        {"own group service", PageVarlixSaisieGroupe, 0,
         [&] { return Selection(f.groupeMartin, f.serviceGroupeMartin, T1, 0); }, M, Tout, Ouvert, true},
        {"a group she has nothing to do with", PageVarlixSaisieGroupe, 0,
         [&] { return Selection(f.groupeAutre, f.serviceGroupeAutre, T1, 0); }, M, Tout, Ouvert, false},
        {"grades of her group service", PageVarlixSaisieGroupe, 1, [&] { return notes(T1, f.serviceGroupeMartin); }, M, Tout,
         Ouvert, true},
        {"grades of another group's service", PageVarlixSaisieGroupe, 1, [&] { return notes(T1, f.serviceGroupeAutre); }, M,
         Tout, Ouvert, false},
        // 15: statements.
        {"a pupil of a class she teaches", PageVarlixReleve, 0, [&] { return Selection(f.c3A, f.eleve3A, T1, 0); }, M, Tout,
         Ouvert, true},
        {"a pupil of the class she leads", PageVarlixReleve, 0, [&] { return Selection(f.c6A, f.eleve6A, T1, 0); }, M, Tout,
         Ouvert, true},
        {"every homework", PageVarlixReleve, 0, [&] { return Selection(f.c3A, f.eleve3A, 0, 2); }, M, Tout, Ouvert, true},
        {"a period with another period's code", PageVarlixReleve, 0, [&] { return Selection(f.c3A, f.eleve3A, T1, 3); }, M,
         Tout, Ouvert, false},
        {"a pupil of another class", PageVarlixReleve, 0, [&] { return Selection(f.c3A, f.eleve5A, T1, 0); }, M, Tout, Ouvert,
         false},
        {"a class she neither teaches nor leads", PageVarlixReleve, 0, [&] { return Selection(f.c5A, f.eleve5A, T1, 0); }, M,
         Tout, Ouvert, false},
        {"without right 8: the class she leads", PageVarlixReleve, 0, [&] { return Selection(f.c6A, f.eleve6A, T1, 0); }, M,
         Sans8, Ouvert, true},
        {"without right 8: a class she only teaches", PageVarlixReleve, 0,
         [&] { return Selection(f.c3A, f.eleve3A, T1, 0); }, M, Sans8, Ouvert, false},
        {"the appreciation as principal teacher", PageVarlixReleve, 1, [&] { return releve(f.eleve6A, f.c6A, T1); }, M, Tout,
         Ouvert, true},
        {"the appreciation in the class she leads, without right 31", PageVarlixReleve, 1,
         [&] { return releve(f.eleve6A, f.c6A, T1); }, M, Sans31, Ouvert, false},
        {"the appreciation in a closed period", PageVarlixReleve, 1, [&] { return releve(f.eleve6A, f.c6A, T1); }, M, Tout,
         Clos6A, false},
        {"the appreciation of a pupil of another class", PageVarlixReleve, 1, [&] { return releve(f.eleve6B, f.c6A, T1); },
         M, Tout, Ouvert, false},
        {"the appreciation in a class she only teaches", PageVarlixReleve, 1, [&] { return releve(f.eleve3A, f.c3A, T1); },
         M, Tout, Ouvert, false},
        // 16: orientation wishes, read only.
        {"wishes of a pupil she teaches", PageVarlixOrientationSaisie, 0, [&] { return Selection(f.c3A, f.eleve3A, 0, 0); },
         M, Tout, Ouvert, true},
        {"wishes of a pupil of another class", PageVarlixOrientationSaisie, 0,
         [&] { return Selection(f.c5A, f.eleve5A, 0, 0); }, M, Tout, Ouvert, false},
        {"wishes posted as an entry: a selection all the same", PageVarlixOrientationSaisie, 1,
         [&] { return Selection(f.c5A, f.eleve5A, 0, 0); }, M, Tout, Ouvert, false},
        // 17: report-card appreciations of a class.
        {"appreciations of her service", PageVarlixSaisieAppreciationClasse, 0,
         [&] { return Selection(f.c3A, f.francais3A, T1, 0); }, M, Tout, Ouvert, true},
        {"appreciations of a colleague in the class she leads", PageVarlixSaisieAppreciationClasse, 0,
         [&] { return Selection(f.c6A, f.maths6A, T1, 0); }, M, Tout, Ouvert, true},
        {"appreciations of a colleague elsewhere", PageVarlixSaisieAppreciationClasse, 0,
         [&] { return Selection(f.c5A, f.francais5A, T1, 0); }, M, Tout, Ouvert, false},
        {"an appreciation of her pupil", PageVarlixSaisieAppreciationClasse, 1,
         [&] { return bulletin(T1, f.francais3A, {{f.eleve3A, f.francais3A, f.c3A, 1}}); }, M, Tout, Ouvert, true},
        {"an appreciation in a colleague's service as principal (right 32)", PageVarlixSaisieAppreciationClasse, 1,
         [&] { return bulletin(T1, f.maths6A, {{f.eleve6A, f.maths6A, f.c6A, 2}}); }, M, Tout, Ouvert, true},
        {"an appreciation in a colleague's service without right 32", PageVarlixSaisieAppreciationClasse, 1,
         [&] { return bulletin(T1, f.maths6A, {{f.eleve6A, f.maths6A, f.c6A, 2}}); }, M, Sans32, Ouvert, false},
        {"an appreciation of a pupil who does not follow the service", PageVarlixSaisieAppreciationClasse, 1,
         [&] { return bulletin(T1, f.francais3A, {{f.eleve5A, f.francais3A, f.c5A, 1}}); }, M, Tout, Ouvert, false},
        {"an appreciation of kind 4", PageVarlixSaisieAppreciationClasse, 1,
         [&] { return bulletin(T1, f.francais3A, {{f.eleve3A, f.francais3A, f.c3A, 4}}); }, M, Tout, Ouvert, false},
        {"an appreciation in a closed period", PageVarlixSaisieAppreciationClasse, 1,
         [&] { return bulletin(T1, f.francais3A, {{f.eleve3A, f.francais3A, f.c3A, 1}}); }, M, Tout, Clos3A, false},
        {"an appreciation of another service slipped into her page", PageVarlixSaisieAppreciationClasse, 1,
         [&] { return bulletin(T1, f.francais3A, {{f.eleve5A, f.francais5A, f.c5A, 1}}); }, M, Tout, Ouvert, false},
        {"a colleague's page", PageVarlixSaisieAppreciationClasse, 1,
         [&] { return bulletin(T1, f.francais5A, {{f.eleve5A, f.francais5A, f.c5A, 1}}); }, M, Tout, Ouvert, false},
        // 18: report-card appreciations of a group.
        {"appreciations of her group", PageVarlixSaisieAppreciationGroupe, 0,
         [&] { return Selection(f.groupeMartin, f.serviceGroupeMartin, T1, 0); }, M, Tout, Ouvert, true},
        {"appreciations of another group", PageVarlixSaisieAppreciationGroupe, 0,
         [&] { return Selection(f.groupeAutre, f.serviceGroupeAutre, T1, 0); }, M, Tout, Ouvert, false},
        // 19: footer appreciations.
        {"the council of the class she leads", PageVarlixSaisieAppreciationPiedPage, 0,
         [&] { return SelectionPied(f.c6A, 1, 0, T1); }, M, Tout, Ouvert, true},
        {"a slot in use", PageVarlixSaisieAppreciationPiedPage, 0, [&] { return SelectionPied(f.c6A, 0, 3, T1); }, M, Tout,
         Ouvert, true},
        {"a slot not in use", PageVarlixSaisieAppreciationPiedPage, 0, [&] { return SelectionPied(f.c6A, 0, 4, T1); }, M,
         Tout, Ouvert, false},
        {"a kind outside the three", PageVarlixSaisieAppreciationPiedPage, 0,
         [&] { return SelectionPied(f.c6A, 5, 0, T1); }, M, Tout, Ouvert, false},
        {"a class she does not lead", PageVarlixSaisieAppreciationPiedPage, 0,
         [&] { return SelectionPied(f.c6B, 1, 0, T1); }, M, Tout, Ouvert, false},
        {"the class she leads, without right 31", PageVarlixSaisieAppreciationPiedPage, 0,
         [&] { return SelectionPied(f.c6A, 1, 0, T1); }, M, Sans31, Ouvert, false},
        {"a footer appreciation of her pupil", PageVarlixSaisieAppreciationPiedPage, 1,
         [&] { return pied(f.c6A, T1, f.eleve6A, 3); }, M, Tout, Ouvert, true},
        {"a footer appreciation in slot 8", PageVarlixSaisieAppreciationPiedPage, 1,
         [&] { return pied(f.c6A, T1, f.eleve6A, 8); }, M, Tout, Ouvert, false},
        {"a footer appreciation of a pupil of another class", PageVarlixSaisieAppreciationPiedPage, 1,
         [&] { return pied(f.c6A, T1, f.eleve6B, 3); }, M, Tout, Ouvert, false},
        {"a footer appreciation in a closed period", PageVarlixSaisieAppreciationPiedPage, 1,
         [&] { return pied(f.c6A, T1, f.eleve6A, 3); }, M, Tout, Clos6A, false},
        {"a footer appreciation in a class another teacher leads", PageVarlixSaisieAppreciationPiedPage, 1,
         [&] { return pied(f.c6B, T1, f.eleve6B, 3); }, M, Tout, Ouvert, false},
        // 20: report cards.
        {"a report card of her pupil", PageVarlixBulletin, 0, [&] { return Selection(f.c3A, f.eleve3A, T2, 1); }, M, Tout,
         Ouvert, true},
        {"a report card with a selector of another period", PageVarlixBulletin, 0,
         [&] { return Selection(f.c3A, f.eleve3A, T2, 0); }, M, Tout, Ouvert, false},
        {"a report card of a semester in a trimester class", PageVarlixBulletin, 0,
         [&] { return Selection(f.c3A, f.eleve3A, S1, 0); }, M, Tout, Ouvert, false},
        {"a report card of a free period", PageVarlixBulletin, 0,
         [&] {
             // The last number of a report-card selection must agree with its period: period 2
             // goes with 1 and is refused with 0. For a free period the number is asked of the
             // sets themselves, since it depends on the class and the period.
             return Selection(f.c3A, f.eleve3A, Libre,
                              static_cast<uint32_t>(TEnsemblesAutorises::SelecteurBulletin(f.c3A, Libre)));
         },
         M, Tout, Ouvert, true},
        {"a report card of a pupil of another class", PageVarlixBulletin, 0,
         [&] { return Selection(f.c3A, f.eleve5A, T2, 1); }, M, Tout, Ouvert, false},
        // Another teacher: his own sets.
        {"his French in 5A", PageVarlixSaisieClasse, 0, [&] { return Selection(f.c5A, f.francais5A, T1, 0); }, L, Tout,
         Ouvert, true},
        {"her French in 3A", PageVarlixSaisieClasse, 0, [&] { return Selection(f.c3A, f.francais3A, T1, 0); }, L, Tout,
         Ouvert, false},
        {"his council of 6B", PageVarlixSaisieAppreciationPiedPage, 0, [&] { return SelectionPied(f.c6B, 1, 0, T1); }, L,
         Tout, Ouvert, true},
        {"her council of 6A", PageVarlixSaisieAppreciationPiedPage, 0, [&] { return SelectionPied(f.c6A, 1, 0, T1); }, L,
         Tout, Ouvert, false},
    };
    // The order inside the loop matters: profile, closure, data, control, then the way back. A
    // check made before the first two would judge the full profile and open periods.
    for (const Cas &c : cas) {
        SCOPED_TRACE(std::string(NomPage(c.Genre)) + ": " + c.Quoi);
        // Set for every row, even those with the full profile, so that a row does not depend on
        // what the one before it left.
        DonnerProfil(*c.Professeur, *c.Profil);
        // Closes the period for one class only. It must come before the control, which has to see
        // the closure as it stands when the request arrives.
        if (c.Cloturee != nullptr)
            Cloturer(T1, *c.Cloturee, true);
        TContextePage contexte = aide_pages::ContextePage(EspaceWebProfesseurs, c.Genre, *c.Professeur, 1);
        contexte.Action = c.Action;
        // The builder is called here and not when the table was written.
        contexte.Donnees = c.Donnees();
        std::string motif;
        EXPECT_EQ(ControlerRequeteProfesseur(contexte, true, motif), c.Autorise) << motif;
        // A refusal without a reason, or a reason left behind by an allowed request, fails here
        // even when the answer itself is right.
        EXPECT_EQ(motif.empty(), c.Autorise) << motif;
        // Gives back the full profile to the teacher of this row. The next row may be about
        // another teacher and would then set only that teacher's profile.
        DonnerProfil(*c.Professeur, profilTout);
        if (c.Cloturee != nullptr)
            Cloturer(T1, *c.Cloturee, false);
    }
}

// Every teachers' menu and detail request of kinds 13 to 24 reaches its
// composer only through the allowed sets: a teacher the base does not
// know is refused on each of them, with the data-error page, and the
// composer never runs; a request the sets allow reaches it.
TEST_F(EnsemblesDemo, EveryTeachersMenuAndDetailRequestOfTheProgramPassesThroughTheSets)
{
    // Puts the program's own composers and its control in the shared table. It has to run before
    // the composers are replaced below, and the test wants the control it installs, not one of its
    // own.
    EnregistrerPagesWeb();
    // A reference and not a copy: the changes made through it are seen by ComposerPageDetail and
    // ComposerPageMenuProfesseur, which are called without any table.
    TComposeursPages &c = ComposeursPages();
    ASSERT_TRUE(c.ControleProfesseur) << "the program installs the allowed sets";
    // One pair for each composer that ran: the page kind it received and whether it stood in the
    // detail table. An empty list is the proof that the request was stopped before any of them.
    std::vector<std::pair<uint8_t, bool>> appels;
    // Replaces the composers of each kind in both tables and leaves the control alone, so that
    // only the way to the composer is tested. The replacements hold a reference to appels, a local
    // of this test, and must not outlive it; the pages are registered again at the end.
    for (uint8_t genre = PageVarlixSaisieClasse; genre <= PageVarlixCompte; ++genre)
        for (bool detail : {false, true})
            (detail ? c.Detail : c.Cadre)[genre] = {[&appels, detail](const TContextePage &contexte) {
                                                        appels.push_back({contexte.Genre, detail});
                                                        // A page with a word of its own, which lets the test
                                                        // tell a composed page from an error page.
                                                        return TResultatPage::Page(Html("<html><body>vu</body></html>"));
                                                    },
                                                    {}};
    // A request Martin is allowed to make, for the kinds whose data is checked. The report card
    // takes period 2 with 1, the pair the table of the first test accepts; the footer page takes
    // 6A, the class she leads.
    const std::map<uint8_t, std::string> permis = {
        {PageVarlixSaisieClasse, Selection(c3A, francais3A, 1, 0)},
        {PageVarlixSaisieGroupe, Selection(groupeMartin, serviceGroupeMartin, 1, 0)},
        {PageVarlixReleve, Selection(c3A, eleve3A, 1, 0)},
        {PageVarlixOrientationSaisie, Selection(c3A, eleve3A, 0, 0)},
        {PageVarlixSaisieAppreciationClasse, Selection(c3A, francais3A, 1, 0)},
        {PageVarlixSaisieAppreciationGroupe, Selection(groupeMartin, serviceGroupeMartin, 1, 0)},
        {PageVarlixSaisieAppreciationPiedPage, SelectionPied(c6A, 1, 0, 1)},
        {PageVarlixBulletin, Selection(c3A, eleve3A, 2, 1)},
    };
    // Twelve kinds, each as a menu and as a detail page, each for two teachers: 48 requests.
    for (uint8_t genre = PageVarlixSaisieClasse; genre <= PageVarlixCompte; ++genre)
        for (bool detail : {false, true}) {
            SCOPED_TRACE(NomPage(genre) + (detail ? " detail" : " menu"));
            const auto p = permis.find(genre);
            // The kinds that are not in the map are sent empty data, with which Martin must still
            // reach the composer.
            const std::string donnees = p != permis.end() ? p->second : std::string();
            // Both teachers send the same data, so the number of the teacher alone makes the
            // difference between the two outcomes.
            for (uint32_t professeur : {999999u, martin}) {
                // Without this the calls of earlier requests would stay in the list, and the exact
                // comparison below would fail.
                appels.clear();
                TContextePage contexte = aide_pages::ContextePage(EspaceWebProfesseurs, genre, professeur, 1);
                contexte.Donnees = donnees;
                std::string motif;
                const std::string page =
                    detail ? ComposerPageDetail(contexte, motif) : ComposerPageMenuProfesseur(contexte, motif);
                if (professeur == martin) {
                    // Compares the whole list: the composer ran once, with this kind, from the
                    // right table. A menu request that reached the detail composer would fail here
                    // although its page is the same.
                    EXPECT_EQ(appels, (std::vector<std::pair<uint8_t, bool>>{{genre, detail}})) << motif;
                    EXPECT_TRUE(Contient(page, "vu")) << page;
                } else {
                    EXPECT_TRUE(appels.empty());
                    // The literal is cut after \xE9 because the next letter, e, is a hexadecimal
                    // digit and would be taken into the escape. Joining the two pieces would
                    // change the character or not compile.
                    EXPECT_TRUE(Contient(page, "Les donn\xE9" "es de la page sont incorrectes.")) << page;
                    // The reason must speak of an unknown teacher. Otherwise a refusal for bad
                    // data would pass for the one this loop is about.
                    EXPECT_TRUE(Contient(motif, "inconnu")) << motif;
                }
            }
        }
    // A forged selection of a teacher who exists, on a detail page.
    appels.clear();
    // This teacher exists, but the selection is Martin's French in 3A. The refusal therefore comes
    // from the content of the selection and not from the number of the teacher, as in the loop
    // above.
    TContextePage contexte = aide_pages::ContextePage(EspaceWebProfesseurs, PageVarlixSaisieClasse, lefevre, 1);
    contexte.Donnees = Selection(c3A, francais3A, 1, 0);
    std::string motif;
    ComposerPageDetail(contexte, motif);
    EXPECT_TRUE(appels.empty());
    // A reason different from "inconnu" shows that the control went as far as comparing the
    // selection with the lines offered to him.
    EXPECT_TRUE(Contient(motif, "hors des lignes")) << motif;
    // Without the sets installed, nothing of the teachers' pages is answered.
    c.ControleProfesseur = nullptr;
    // Martin was allowed this very selection in the loop, so nothing but the missing control can
    // stop it now. The list of calls is still empty from the request before.
    contexte.Contexte = martin;
    ComposerPageDetail(contexte, motif);
    EXPECT_TRUE(appels.empty());
    // Puts back the control just removed and the program's composers in place of the replacements,
    // which would otherwise keep a reference to a list that ends with this test.
    EnregistrerPagesWeb();
}

// An entry the sets refuse when it is posted (its period closed since the
// page was shown, a service no longer the teacher's, a right taken back, a
// pupil gone, the base closed to web entries) is answered the refusal page
// of an entry, which says why in the teacher's words (the period, the
// class, the service or the pupil named; never the bare data-error text),
// keeps what was typed and shows the page again on request; an entry that
// does not read says the data-error text on that page; a selection they
// refuse is the data-error page.
TEST_F(EnsemblesDemo, AnEntryTheSetsRefuseWhenPostedSaysWhyAndKeepsWhatWasTyped)
{
    // The refusal page is composed by the program, so its real composers and control are needed
    // here; this test replaces none of them.
    EnregistrerPagesWeb();
    constexpr uint32_t T1 = 1;
    // The label is asked of the program and not written out, because the expected sentences quote
    // it as the page does.
    const std::string periode = LibellePeriodeParNumero(T1);
    // With an empty label the expected sentences would no longer prove that the period is named.
    ASSERT_FALSE(periode.empty());
    auto notes = [](uint32_t service) { return std::to_string(T1) + "^%" + std::to_string(service) + "^%^%^%^%^%^%"; };
    // Unlike the builder of the first test, this one closes the text with a separator.
    auto releve = [](uint32_t eleve, uint32_t classe) {
        return std::to_string(eleve) + "^%" + std::to_string(classe) + "^%" + std::to_string(T1) + "^%Bien.^%";
    };
    // One line only, of kind 1, whose service is the same as the page's: the entry is consistent,
    // and what refuses it is the situation or the right to the service.
    auto bulletin = [](uint32_t service, uint32_t eleve, uint32_t classe) {
        return std::to_string(T1) + "^%" + std::to_string(service) + "^%" + std::to_string(eleve) + "\xA7|" +
               std::to_string(service) + "\xA7|" + std::to_string(classe) + "\xA7|1\xA7|Bien^%";
    };
    // Slot 3 is in use, as the table of the first test shows, so the slot is never the cause of a
    // refusal here.
    auto pied = [](uint32_t classe, uint32_t eleve) {
        return std::to_string(classe) + "^%" + std::to_string(T1) + "^%" + std::to_string(eleve) +
               "\xA7|3\xA7|Bon trimestre.\xA7|^%";
    };
    // What changes between the display of the page and the posting of the entry. Ouverte changes
    // nothing: those rows are refused for their own data. The loop applies the others before
    // composing and undoes them after.
    enum Situation { Ouverte, Close3A, Close6A, Sans31, BaseFermee };
    // The end of the sentence that tells the teacher what was not saved. The statement page takes
    // one appreciation and speaks in the singular; the report-card and footer pages speak in the
    // plural.
    const std::string notesNon = "vos notes n'ont pas \xE9t\xE9 enregistr\xE9" "es",
                      appreciationsNon = "vos appr\xE9" "ciations n'ont pas \xE9t\xE9 enregistr\xE9" "es",
                      appreciationNon = "votre appr\xE9" "ciation n'a pas \xE9t\xE9 enregistr\xE9" "e";
    // One refused post and what its answer must show. A row with no expected words wants the
    // data-error text, and a row with words wants that text to be absent.
    struct Refus {
        const char *Quoi;
        uint8_t Genre;
        uint32_t Action;
        // A ready string, unlike the builders of the first test: the data does not change with the
        // situation, just as a page shown earlier is posted as it was filled.
        std::string Donnees;
        Situation Etat;
        // The words the refusal page says (none: the data-error text); a
        // refusal page, or the data-error page of a selection.
        std::vector<std::string> Mots;
        // True for the entries, even one that does not read; false for a selection, whose answer
        // has nothing typed to give back.
        bool PageDeRefus;
        // Last and with a default, so that the rows about Martin can leave it out.
        uint32_t Professeur = 0; // 0: Sophie Martin
    };
    // This local is the pupil's name and hides the fixture's number of the same name. The name is
    // already in scope inside its own initializer, hence this->eleve6B here and in the rows that
    // need the number.
    const std::string eleve6B = [&] {
        TableEleve::GardePosition garde;
        return TableEleve::AllerA(this->eleve6B) ? EleveNomPrenom() : std::string();
    }();
    // An empty name would let the rows about a pupil gone pass without proof that the page names
    // the pupil.
    ASSERT_FALSE(eleve6B.empty());
    // Mathematics in 6B, which Julien Lef\xE8vre leads and teaches French
    // in: his menu offers its sheet for consultation.
    const uint32_t maths6B = ServiceTel([&](const EnregistrementService &s) {
        // A service of the subject itself, for the whole class: the first test leaves out
        // sub-services and the last one group services, which could bear the same subject.
        return s.ServiceMatiere == ServiceDeMatiere && s.Matiere == MatiereDeCode("MATHS") && s.Classe == c6B &&
               s.Groupe == 0;
    });
    // Stops here if the demo school has no such service; the row on consultation would otherwise
    // be refused for a service that doesn't exist and prove nothing.
    ASSERT_NE(maths6B, 0u);
    // The words are pieces of sentences, cut around what the row does not fix, such as the subject
    // between "Le service \xAB " and " - 3A \xBB". The last two rows are the limits: "x^%" does
    // not read, so it gets the refusal page with the data-error text; a selection of a colleague's
    // service gets the data-error page without the refusal page.
    const Refus cas[] = {
        {"grades in a period closed since", PageVarlixSaisieClasse, 1, notes(francais3A), Close3A,
         {"\xAB " + periode + " \xBB est maintenant close pour la classe 3A", notesNon}, true},
        {"grades of a colleague's service", PageVarlixSaisieClasse, 1, notes(maths3A), Ouverte,
         {"Le service \xAB ", " - 3A \xBB ne vous est plus propos\xE9", notesNon}, true},
        {"grades of the sheet his menu offers for consultation", PageVarlixSaisieClasse, 1, notes(maths6B), Ouverte,
         {"La feuille du service \xAB ", " - 6B \xBB ne vous est propos\xE9" "e qu'en consultation", notesNon}, true,
         lefevre},
        {"grades of her group with the base closed", PageVarlixSaisieGroupe, 1, notes(serviceGroupeMartin), BaseFermee,
         {"La base n'accepte pas de saisie depuis le web pour le moment", notesNon, "R\xE9" "essayez plus tard"}, true},
        {"a statement appreciation in a period closed since", PageVarlixReleve, 1, releve(eleve6A, c6A), Close6A,
         {"\xAB " + periode + " \xBB est maintenant close pour la classe 6A", appreciationNon}, true},
        {"a statement appreciation without right 31", PageVarlixReleve, 1, releve(eleve6A, c6A), Sans31,
         {"Vous ne pouvez plus saisir les appr\xE9" "ciations de la classe 6A", appreciationNon}, true},
        {"a statement appreciation of a pupil gone", PageVarlixReleve, 1, releve(this->eleve6B, c6A), Ouverte,
         {eleve6B + " ne fait plus partie de la classe 6A pour la p\xE9riode \xAB " + periode + " \xBB", appreciationNon},
         true},
        {"appreciations in a period closed since", PageVarlixSaisieAppreciationClasse, 1,
         bulletin(francais3A, eleve3A, c3A), Close3A, {"close pour la classe 3A", appreciationsNon}, true},
        {"appreciations of a colleague's page", PageVarlixSaisieAppreciationClasse, 1, bulletin(francais5A, eleve5A, c5A),
         Ouverte, {" - 5A \xBB ne vous est plus propos\xE9", appreciationsNon}, true},
        {"appreciations of her group with the base closed", PageVarlixSaisieAppreciationGroupe, 1,
         bulletin(serviceGroupeMartin, eleve3A, c3A), BaseFermee, {"depuis le web", appreciationsNon}, true},
        {"a footer appreciation in a period closed since", PageVarlixSaisieAppreciationPiedPage, 1, pied(c6A, eleve6A),
         Close6A, {"close pour la classe 6A", appreciationsNon}, true},
        {"a footer appreciation without right 31", PageVarlixSaisieAppreciationPiedPage, 1, pied(c6A, eleve6A), Sans31,
         {"Cette page ne vous est plus propos\xE9" "e", appreciationsNon}, true},
        {"a footer appreciation of a pupil gone", PageVarlixSaisieAppreciationPiedPage, 1, pied(c6A, this->eleve6B),
         Ouverte, {eleve6B + " ne fait plus partie de la classe 6A", appreciationsNon}, true},
        {"a footer appreciation with the base closed", PageVarlixSaisieAppreciationPiedPage, 1, pied(c6A, eleve6A),
         BaseFermee, {"depuis le web", appreciationsNon}, true},
        {"grades that do not read", PageVarlixSaisieClasse, 1, "x^%", Ouverte, {}, true},
        {"a selection of a colleague's service", PageVarlixSaisieClasse, 0, Selection(c3A, maths3A, T1, 0), Ouverte, {},
         false},
    };
    for (const Refus &c : cas) {
        SCOPED_TRACE(c.Quoi);
        // The closure is made for the class the entry is about, 3A for the services and 6A for the
        // statement and the footer.
        if (c.Etat == Close3A || c.Etat == Close6A)
            Cloturer(T1, c.Etat == Close3A ? c3A : c6A, true);
        // Takes the right back from Martin; the row played by Lefevre does not use this situation.
        if (c.Etat == Sans31)
            DonnerProfil(martin, profilSans31);
        // A setting shared by the whole program and not a property of the request, which is why it
        // must be put back before the next row.
        if (c.Etat == BaseFermee)
            ModeConnexion = ModeConnexionConsultation;
        TContextePage contexte =
            aide_pages::ContextePage(EspaceWebProfesseurs, c.Genre, c.Professeur != 0 ? c.Professeur : martin, 1);
        contexte.Action = c.Action;
        contexte.Donnees = c.Donnees;
        std::string motif;
        // Goes through the detail dispatcher and not straight to the control, because it is the
        // answer given to the teacher that is tested.
        const std::string page = ComposerPageDetail(contexte, motif);
        // The situation is undone before anything is checked. The mode and the profile are put
        // back for every row, whether it changed them or not.
        ModeConnexion = ModeConnexionModification;
        DonnerProfil(martin, profilTout);
        // Only a row that closed the period opens it again, for the same class.
        if (c.Etat == Close3A || c.Etat == Close6A)
            Cloturer(T1, c.Etat == Close3A ? c3A : c6A, false);
        // Holds for all rows, the selection included: the reason is filled whichever page is
        // answered.
        EXPECT_FALSE(motif.empty());
        // An equality of two conditions: the bare text must be there when no words are expected,
        // and must be absent when the page can explain the refusal.
        EXPECT_EQ(Contient(page, "Les donn\xE9" "es de la page sont incorrectes."), c.Mots.empty()) << page;
        // The expected words are put in their HTML form before the search, since the page is HTML
        // and may not hold accents, quotes or apostrophes as they are typed here.
        for (const std::string &mot : c.Mots)
            EXPECT_TRUE(Contient(page, TexteHtml(mot).Texte())) << mot << "\n" << page;
        // The script name stands for the refusal page. It must be missing from the data-error page
        // of a selection, so the last row also proves that the two pages are not mixed.
        EXPECT_EQ(Contient(page, "MontrerSaisieRefusee"), c.PageDeRefus) << page;
        // The command gives back what was typed first, then asks for the detail page again; the
        // string checks both calls and their order.
        EXPECT_EQ(Contient(page, "RendreSaisieRefusee (); top.ongletvarlix.Menu_AffichePageDetail ()"), c.PageDeRefus)
            << page;
    }
}

// Every teachers' grade and appreciation entry is checked again when the
// writer applies it, by the program's own table: an entry of a teacher the
// base does not know, or of a service that is not his, is refused with
// one journal line and its handler never runs; a table with no check
// installed refuses them all.
TEST_F(EnsemblesDemo, EveryTeachersEntryIsCheckedAgainWhenApplied)
{
    // Registers the program's pages first, so that the table read below is the one the program
    // works with.
    EnregistrerPagesWeb();
    // One kind of entry and how to fill a request with it. The caller sets the kind, the sub-kind
    // and the teacher, and Remplir touches none of them.
    struct Saisie {
        uint8_t SousGenre;
        std::function<void(TypeEnregistrementRequeteHttp &)> Remplir;
    };
    // The same parts as a line of a posted report-card entry, without the fields around it: pupil,
    // service, class, kind 1 and the text.
    const std::string ligneBulletin = std::to_string(eleve3A) + "\xA7|" + std::to_string(francais3A) + "\xA7|" +
                                      std::to_string(c3A) + "\xA7|1\xA7|Bien";
    const std::string lignePied = std::to_string(eleve6A) + "\xA7|3\xA7|Bon trimestre.\xA7|";
    // Each entry is one Martin may make in period 1, on her French service in 3A or on her class
    // 6A, and one Lefevre may not. The two service entries and the two class entries thus have the
    // same outcome for each teacher.
    const Saisie saisies[] = {
        {RequeteSaisieNotes, [&](TypeEnregistrementRequeteHttp &r) { r.N4 = francais3A, r.N6 = 1; }},
        {RequeteAppreciationReleve, [&](TypeEnregistrementRequeteHttp &r) { r.N7 = eleve6A, r.N5 = c6A, r.N6 = 1; }},
        {RequeteAppreciationBulletin,
         [&](TypeEnregistrementRequeteHttp &r) { r.N4 = francais3A, r.N6 = 1, r.T9 = ligneBulletin; }},
        {RequeteAppreciationPiedDePage, [&](TypeEnregistrementRequeteHttp &r) { r.N5 = c6A, r.N6 = 1, r.T9 = lignePied; }},
    };
    // A table of its own, made from the program's: its handlers can be replaced below without
    // touching those the program uses.
    TTableTraitementsRequetes programme = TraitementsRequetes();
    // Starts empty and is given handlers but no control, which is the state the last check of the
    // loop needs.
    TTableTraitementsRequetes sansControle;
    std::vector<uint8_t> appliquees;
    // Puts the same recording handler in both tables. Replacing a handler must leave the control
    // of the program's table in place, as the refusals expected from it below show.
    for (TTableTraitementsRequetes *table : {&programme, &sansControle})
        for (const Saisie &s : saisies)
            table->Definir(GenreRequeteProfesseur, s.SousGenre,
                           [&appliquees](const TypeEnregistrementRequeteHttp &r, RefusTraitement &) {
                               appliquees.push_back(r.SousGenre);
                           });
    for (const Saisie &s : saisies) {
        SCOPED_TRACE("entry 0/" + std::to_string(s.SousGenre));
        // Asked of the program's own table and not of the copy: it proves that the control is
        // installed there for this sub-kind.
        EXPECT_TRUE(TraitementsRequetes().AControle(GenreRequeteProfesseur, s.SousGenre));
        // One teacher with the right, one the base knows but without the right, one it does not
        // know, and 0. The last three must be stopped in the same way.
        for (uint32_t professeur : {martin, lefevre, 999999u, 0u}) {
            TypeEnregistrementRequeteHttp r;
            r.Genre = GenreRequeteProfesseur;
            r.SousGenre = s.SousGenre;
            r.N3 = professeur;
            // Comes after the common fields; the entry adds its own on top of them.
            s.Remplir(r);
            appliquees.clear();
            RefusTraitement refus;
            programme.Appliquer(r, refus);
            if (professeur == martin) {
                // The message is evaluated only when the check fails, so refus.front() is not read
                // on an empty list.
                EXPECT_TRUE(refus.empty()) << refus.front();
                EXPECT_EQ(appliquees, std::vector<uint8_t>{s.SousGenre});
            } else {
                // Stops the test instead of going on, because the next line reads the first reason
                // and needs the list to have one.
                ASSERT_EQ(refus.size(), 1u);
                EXPECT_TRUE(Contient(refus.front(), "non autoris\xE9 : ")) << refus.front();
                EXPECT_TRUE(appliquees.empty());
            }
            // Takes the teacher who has the right, whoever the loop is at, so that the refusal
            // below can come only from the missing control.
            r.N3 = martin;
            appliquees.clear();
            // The refusals of the first table are still in the list and would spoil the exact
            // comparison below.
            refus.clear();
            sansControle.Appliquer(r, refus);
            // Exactly one reason, the one for a missing control: the table refuses by default
            // instead of applying what it can't check.
            EXPECT_EQ(refus, RefusTraitement{MotifControleAbsent});
            EXPECT_TRUE(appliquees.empty());
        }
    }
    // The base no longer open to web entries when the entry is applied.
    ModeConnexion = ModeConnexionConsultation;
    // The entry Martin was allowed to make in the loop, with nothing changed but the mode of the
    // base. The check on applying must therefore look at the mode again and not rely on the one
    // made when the entry was posted.
    TypeEnregistrementRequeteHttp r;
    r.Genre = GenreRequeteProfesseur;
    r.N3 = martin;
    saisies[0].Remplir(r);
    r.SousGenre = saisies[0].SousGenre;
    RefusTraitement refus;
    appliquees.clear();
    programme.Appliquer(r, refus);
    // One line again: a base closed to entries is reported like any other refusal, and the handler
    // does not run.
    EXPECT_EQ(refus.size(), 1u);
    EXPECT_TRUE(appliquees.empty());
}

} // namespace
