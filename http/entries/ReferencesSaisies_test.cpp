// The records an entry names: every number of every kind is found, in its
// fields, its texts and the keys of what its page showed, and rewritten
// exactly there; what may be taken off is, and said; the rest of an entry
// is never touched. Then against tables: an entry named by identifiers at
// queue time is found again once the base is read again, refused when a
// record it names is gone or another record took a place it named empty,
// and refused when its page named other records.
#include "http/entries/ReferencesSaisies.h"

#include "base/AideTestsEcole.h"
#include "base/AideTestsReplique.h"
#include "http/entries/KelHttpComposeVarlixNotesTraitementSaisie.h"
#include "tables/KelEleve.h"
#include "tables/UnitesTables.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

namespace {

using Nom = std::pair<uint32_t, uint32_t>;

// A number moved by `k` (0 stays 0).
std::function<std::string(uint32_t)> Decale(uint32_t k)
{
    // Zero means no record, so it is never shifted: a walk must leave it alone, and the entry
    // built with k = 1000 must still show it as 0.
    return [k](uint32_t n) { return std::to_string(n == 0 ? 0 : n + k); };
}
// The same shift for the numeric fields, where Decale gives text: Plus(5, 1000) is 1005, Plus(0,
// 1000) stays 0.
uint32_t Plus(uint32_t n, uint32_t k) { return n == 0 ? 0 : n + k; }

// As the builders below use them, C parts the fields of an appreciation record, E closes a record
// before the next one, and M closes each number of T3. They are Latin-1 bytes, as in the entry's
// own texts.
const std::string S1 = SeparateurNotes1, S2 = SeparateurNotes2, E = "@\xA3", C = "\xA7|", M = "\xB5";

// One entry of each kind, its numbers moved by k; the names it holds.
struct Genre {
    const char *Quoi;
    // Called with 0 for the entry to walk and with 1000 for the entry expected afterwards, so both
    // come from one description and can differ only in their record numbers.
    std::function<TypeEnregistrementRequeteHttp(uint32_t k)> Entree;
    // A set, because one record may be named in several places: service 7 of the grades stands in
    // N4, T4 and T8 but is listed once. The numbers are those of k = 0.
    std::set<Nom> Noms;
};

// The kind and sub-kind decide which fields and texts the walk reads as record numbers, so the
// same N3 is a record in one entry and an identifier in another.
TypeEnregistrementRequeteHttp Entree(uint8_t genre, uint8_t sousGenre)
{
    TypeEnregistrementRequeteHttp r;
    r.Genre = genre;
    r.SousGenre = sousGenre;
    return r;
}

// Several numbers stand in one place only, so that a place left out of the walk shows in the set
// of names: service 8 in N5, assessments 11 and 12 in T3, period 3 in the created assessment's
// link.
TypeEnregistrementRequeteHttp Notes(uint32_t k)
{
    const auto n = Decale(k);
    TypeEnregistrementRequeteHttp r = Entree(GenreRequeteProfesseur, RequeteSaisieNotes);
    r.N3 = Plus(5, k), r.N4 = Plus(7, k), r.N5 = Plus(8, k), r.N6 = Plus(2, k);
    r.T3 = n(11) + M + n(12) + M;
    // Class, two periods, then service. The second period is 0 here, an empty place between two
    // names that must come through unchanged.
    const std::string lien = S1 + n(41) + S1 + n(2) + S1 + n(0) + S1 + n(7) + S1 + S1;
    const std::string nouveau = S1 + n(41) + S1 + n(3) + S1 + n(2) + S1 + n(7) + S1 + S1;
    // First the pupils, then one block per assessment with a grade for each pupil. The created
    // assessment has 0 where the shown one has 31, since it has no record yet. Dates, coefficients
    // and the 20 are not shifted: a walk that took one for a record number would no longer match
    // Notes(1000).
    r.T4 = n(21) + "+" + n(22) + "+" + S2 +
           // an assessment shown, then one created
           "0" + S2 + "1" + S2 + n(31) + S2 + "01/10/2025" + S2 + n(7) + S2 + "1,00" + S2 + "0" + S2 + "0" + S2 +
           "Revu" + S2 + "0" + S2 + S2 + "1" + S2 + lien + S2 + "12,00" + S1 + "&nbsp;&nbsp;" + S1 + S2 + "20" + S2 +
           "0" + S2 + "1" + S2 + "1" + S2 + "0" + S2 + "02/10/2025" + S2 + n(7) + S2 + "1,00" + S2 + "0" + S2 + "0" +
           S2 + S2 + "0" + S2 + S2 + "1" + S2 + nouveau + S2 + "9" + S1 + "" + S1 + S2 + "20" + S2 + "0" + S2;
    // Holds no record number, so it is the same text for every k.
    r.T6 = "2,00" + S1 + "&nbsp;" + S1;
    // Pairs of pupil and relation. The second pair has relation 0: its pupil is still to be named
    // while the 0 is not.
    r.T7 = n(21) + "+" + n(51) + "+" + n(22) + "+" + n(0) + "+";
    r.T8 = "1" + S2 + n(7) + S2 + "0" + S2;
    // The keys hold numbers in several forms: assessment and pupil, assessment alone, pupil and
    // relation. The "periodes" value holds numbers too, so it is rewritten along with its key,
    // while the grade "1200" is a plain value. "p.bonus" and the mark of an entry taken up again
    // name no record and keep their text.
    r.Affiche = EncoderValeursAffichees({{"n" + n(31) + "." + n(21), "1200"},
                                         {"d" + n(31) + ".periodes", n(2) + "/0;"},
                                         {"d" + n(31) + ".commentaire", ""},
                                         {"b" + n(21) + "." + n(51), "0"},
                                         {"p.bonus", "1"},
                                         {CleRepriseSaisie, "1"}});
    return r;
}

TypeEnregistrementRequeteHttp AppreciationsBulletin(uint32_t k)
{
    const auto n = Decale(k);
    TypeEnregistrementRequeteHttp r = Entree(GenreRequeteProfesseur, RequeteAppreciationBulletin);
    r.N3 = Plus(5, k), r.N4 = Plus(7, k), r.N6 = Plus(2, k);
    // Pupil, service, class, a rank that is not a record, then the text. The second record names
    // service 9, unlike N4, and has neither text nor closing E, so the walk must also read a last
    // record left open.
    r.T9 = n(21) + C + n(7) + C + n(41) + C + "1" + C + "Bien" + E + n(22) + C + n(9) + C + n(41) + C + "2" + C;
    // Only the first two parts of a key are record numbers: with k = 1000, "a21.7.1" becomes
    // "a1021.1007.1".
    r.Affiche = EncoderValeursAffichees(
        {{"a" + n(21) + "." + n(7) + ".1", "Moyen"}, {"a" + n(22) + "." + n(9) + ".2", ""}, {CleRepriseSaisie, "1"}});
    return r;
}

TypeEnregistrementRequeteHttp AppreciationsPied(uint32_t k)
{
    const auto n = Decale(k);
    TypeEnregistrementRequeteHttp r = Entree(GenreRequeteProfesseur, RequeteAppreciationPiedDePage);
    // The class comes from N5 here, as the records of T9 do not carry it.
    r.N3 = Plus(5, k), r.N5 = Plus(41, k), r.N6 = Plus(2, k);
    // The pupil is the only record number of each record; the number after it stays the same for
    // every k.
    r.T9 = n(21) + C + "3" + C + "Bien" + C + E + n(22) + C + "1" + C;
    // The middle part, a service in the report-card keys, is 0 here and has to stay 0.
    r.Affiche = EncoderValeursAffichees({{"a" + n(21) + ".0.3", ""}, {CleRepriseSaisie, "1"}});
    return r;
}

// Within an entry, no number is used for two tables: a number read against the wrong table gives a
// pair that is not in the expected set, instead of passing by chance.
const Genre Genres[] = {
    {"a teacher's connection",
     [](uint32_t k) {
         TypeEnregistrementRequeteHttp r = Entree(GenreRequeteProfesseur, RequeteConnexionProfesseur);
         // N2 is not a record number in this kind: 77 is neither shifted nor expected among the
         // names.
         r.N1 = Plus(5, k), r.N2 = 77;
         return r;
     },
     {{FichierProfesseur, 5}}},
    {"grades", Notes,
     {{FichierProfesseur, 5}, {FichierService, 7}, {FichierService, 8}, {FichierPeriode, 2}, {FichierPeriode, 3},
      {FichierDevoir, 11}, {FichierDevoir, 12}, {FichierDevoir, 31}, {FichierEleve, 21}, {FichierEleve, 22},
      {FichierClasse, 41}, {FichierRelationPeriodeService, 51}}},
    {"a statement appreciation",
     [](uint32_t k) {
         TypeEnregistrementRequeteHttp r = Entree(GenreRequeteProfesseur, RequeteAppreciationReleve);
         r.N3 = Plus(5, k), r.N7 = Plus(21, k), r.N5 = Plus(41, k), r.N6 = Plus(2, k);
         r.T1 = "Bien";
         // This key has no leading letter: it is class, dot, period, such as "41.2".
         r.Affiche = EncoderValeursAffichees({{Decale(k)(41) + "." + Decale(k)(2), "Moyen"}, {CleRepriseSaisie, "1"}});
         return r;
     },
     {{FichierProfesseur, 5}, {FichierEleve, 21}, {FichierClasse, 41}, {FichierPeriode, 2}}},
    {"report-card appreciations", AppreciationsBulletin,
     {{FichierProfesseur, 5}, {FichierService, 7}, {FichierService, 9}, {FichierPeriode, 2}, {FichierEleve, 21},
      {FichierEleve, 22}, {FichierClasse, 41}}},
    {"footer appreciations", AppreciationsPied,
     {{FichierProfesseur, 5}, {FichierClasse, 41}, {FichierPeriode, 2}, {FichierEleve, 21}, {FichierEleve, 22}}},
    {"a teacher's password",
     [](uint32_t k) {
         TypeEnregistrementRequeteHttp r = Entree(GenreRequeteProfesseur, RequeteMotDePasseProfesseur);
         r.N3 = Plus(5, k);
         r.T11 = "SECRET";
         return r;
     },
     {{FichierProfesseur, 5}}},
    {"a parent's contact details",
     [](uint32_t k) {
         TypeEnregistrementRequeteHttp r = Entree(GenreRequeteParent, RequeteCoordonneesParent);
         r.T14 = "LOGIN";
         // Only the part before the slash is a record. The 2 after it says which parent of that
         // record, so "61/2" becomes "1061/2".
         r.T10 = Decale(k)(61) + "/2";
         r.T15 = "a@b.fr";
         return r;
     },
     {{FichierResponsable, 61}}},
    {"a parent's password (N3 is his child's identifier)",
     [](uint32_t k) {
         TypeEnregistrementRequeteHttp r = Entree(GenreRequeteParent, RequeteMotDePasseParent);
         // Already an identifier: a walk that took it for a record number would turn it into 10999
         // and add a pupil to the names.
         r.N3 = 9999;
         r.T10 = Decale(k)(61) + "/1";
         return r;
     },
     {{FichierResponsable, 61}}},
    {"a questionnaire answer",
     [](uint32_t k) {
         TypeEnregistrementRequeteHttp r = Entree(GenreRequeteParent, RequeteReponseQuestionnaire);
         // No account text is set, so no parents record is expected among the names, only the
         // pupil and the news item.
         r.N3 = Plus(21, k), r.N8 = Plus(71, k);
         r.T13 = "Oui";
         return r;
     },
     {{FichierEleve, 21}, {FichierInternetInformationsDiverses, 71}}},
    {"orientation wishes (N3 is the pupil's identifier)",
     [](uint32_t k) {
         TypeEnregistrementRequeteHttp r = Entree(GenreRequeteParent, RequeteSaisieOrientations);
         r.N3 = 9999;
         r.B1 = {Plus(81, k), 0, 0, 0};
         r.B2 = {Plus(82, k), 0, 0, 0};
         // The option comes after an empty place, so a walk that stopped at the first 0 would miss
         // it.
         r.B3 = {0, Plus(83, k), 0, 0};
         return r;
     },
     {{FichierOrientation, 81}, {FichierSpecialite, 82}, {FichierOption, 83}}},
};

void ExpectMemes(const TypeEnregistrementRequeteHttp &a, const TypeEnregistrementRequeteHttp &b)
{
    // Compared as one vector, so that a failure prints the eight numbers side by side.
    EXPECT_EQ(std::vector<uint32_t>({a.N1, a.N2, a.N3, a.N4, a.N5, a.N6, a.N7, a.N8}),
              std::vector<uint32_t>({b.N1, b.N2, b.N3, b.N4, b.N5, b.N6, b.N7, b.N8}));
    EXPECT_EQ(a.B1, b.B1);
    EXPECT_EQ(a.B2, b.B2);
    EXPECT_EQ(a.B3, b.B3);
    for (const auto &[x, y] : {std::pair{&a.T1, &b.T1}, {&a.T3, &b.T3}, {&a.T4, &b.T4}, {&a.T6, &b.T6},
                               {&a.T7, &b.T7}, {&a.T8, &b.T8}, {&a.T9, &b.T9}, {&a.T10, &b.T10}, {&a.T11, &b.T11},
                               {&a.T13, &b.T13}, {&a.T14, &b.T14}, {&a.T15, &b.T15}})
        EXPECT_EQ(*x, *y);
    ValeursAffichees va, vb;
    // Decoded before being compared, so the pairs count and not the way they were written. An
    // entry without Affiche is accepted as it is, and both sides then give an empty map.
    ASSERT_TRUE(a.Affiche.empty() || DecoderValeursAffichees(a.Affiche, va));
    ASSERT_TRUE(b.Affiche.empty() || DecoderValeursAffichees(b.Affiche, vb));
    EXPECT_EQ(va, vb);
}

TEST(ReferencesSaisie, EveryNumberOfEveryKindIsNamedAndRewrittenInPlace)
{
    for (const Genre &g : Genres) {
        SCOPED_TRACE(g.Quoi);
        TypeEnregistrementRequeteHttp r = g.Entree(0);
        std::set<Nom> noms;
        const IssueReferences issue = ParcourirReferences(
            r,
            [&](uint32_t ligne, uint32_t numero) -> std::optional<uint32_t> {
                // Zeros are checked here as well: a visit made for a 0 would add a pair that no
                // expected set holds.
                noms.insert({ligne, numero});
                // Adding 1000 must give exactly the entry built with k = 1000. A number the walk
                // missed stays low, and a plain value it rewrote by mistake is too high; either
                // one fails ExpectMemes.
                return numero + 1000;
            },
            true);
        EXPECT_TRUE(issue.Lisible && issue.Complet && issue.Retraits.empty()) << issue.Motif;
        EXPECT_EQ(noms, g.Noms);
        ExpectMemes(r, g.Entree(1000));
    }
}

// Where a record gone may be taken off, it is (and an appreciation's said);
// elsewhere the walk is not complete and says what is gone; texts that do
// not read are told.
TEST(ReferencesSaisie, WhatIsGoneIsTakenOffWhereTheEntryAllowsItAndRefusesItElsewhere)
{
    const struct {
        const char *Quoi;
        TypeEnregistrementRequeteHttp Entree;
        Nom Disparu;
        // Passed to the walk as its permission to take records off. The same missing pupil gives a
        // complete walk with it and an incomplete one without it.
        bool Retraits;
        bool Complet;
        // How many texts the author is told. A deleted assessment goes without a word, hence 0.
        // The count can be 1 on an incomplete walk: with service 7 gone, the record of T9 that
        // names it is taken off, but N4 names it too and cannot be.
        size_t Retires;
        std::function<void(const TypeEnregistrementRequeteHttp &)> Verifier;
    } cas[] = {
        {"an assessment the grades delete", Notes(0), {FichierDevoir, 11}, true, true, 0,
         [](const TypeEnregistrementRequeteHttp &r) { EXPECT_EQ(r.T3, "12" + M); }},
        {"a pupil of the grades", Notes(0), {FichierEleve, 22}, true, false, 0,
         [](const TypeEnregistrementRequeteHttp &) {}},
        {"an assessment shown", Notes(0), {FichierDevoir, 31}, true, false, 0,
         [](const TypeEnregistrementRequeteHttp &) {}},
        {"a pupil of an appreciation", AppreciationsBulletin(0), {FichierEleve, 21}, true, true, 1,
         [](const TypeEnregistrementRequeteHttp &r) {
             // The first record goes with its closing E, and the second stays byte for byte, still
             // without one.
             EXPECT_EQ(r.T9, "22" + C + "9" + C + "41" + C + "2" + C);
             ValeursAffichees v;
             ASSERT_TRUE(DecoderValeursAffichees(r.Affiche, v));
             // The key of what the page showed for the missing pupil goes with his record;
             // otherwise it would name nobody. The mark of an entry taken up again names no record
             // and stays.
             EXPECT_EQ(v, (ValeursAffichees{{"a22.9.2", ""}, {CleRepriseSaisie, "1"}}));
         }},
        {"the same, where nothing may be taken off (a page checked)", AppreciationsBulletin(0), {FichierEleve, 21},
         false, false, 0, [](const TypeEnregistrementRequeteHttp &) {}},
        {"the service of the appreciations", AppreciationsBulletin(0), {FichierService, 7}, true, false, 1,
         [](const TypeEnregistrementRequeteHttp &) {}},
        {"the last pupil of the footer", AppreciationsPied(0), {FichierEleve, 22}, true, true, 1,
         [](const TypeEnregistrementRequeteHttp &r) { EXPECT_EQ(r.T9, "21" + C + "3" + C + "Bien" + C + E); }},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Quoi);
        TypeEnregistrementRequeteHttp r = c.Entree;
        const IssueReferences issue = ParcourirReferences(
            r,
            [&](uint32_t ligne, uint32_t numero) -> std::optional<uint32_t> {
                // One record alone is missing and the others answer with their own number, so
                // whatever changes in the entry comes from that one.
                if (Nom{ligne, numero} == c.Disparu)
                    return std::nullopt;
                return numero;
            },
            c.Retraits);
        EXPECT_TRUE(issue.Lisible);
        EXPECT_EQ(issue.Complet, c.Complet) << issue.Motif;
        EXPECT_EQ(issue.Retraits.size(), c.Retires);
        if (!c.Complet) {
            // The word is cut before its ending, so it matches whatever gender or number the
            // reason uses.
            EXPECT_NE(issue.Motif.find("supprim"), std::string::npos) << issue.Motif;
        }
        // An incomplete walk has left 0 where the missing record was: such an entry is not meant
        // to be applied, so its content is not checked.
        if (c.Complet)
            c.Verifier(r);
    }
    // The added tail fits neither layout; in T9 it gives the last record one field too many. The
    // visit names every number, so only the form of the text can make the walk fail.
    for (auto [quoi, r] : {std::pair{"grades", Notes(0)}, std::pair{"appreciations", AppreciationsBulletin(0)}}) {
        SCOPED_TRACE(quoi);
        (r.SousGenre == RequeteSaisieNotes ? r.T4 : r.T9) += "x" + C + "y";
        EXPECT_FALSE(ParcourirReferences(r, [](uint32_t, uint32_t n) { return std::optional<uint32_t>(n); }, true).Lisible);
    }
}

TEST(ReferencesSaisie, TheFieldsFormComesBackAndNothingElse)
{
    // The second number has identifier 0, meaning that it named no record. That has to survive the
    // text form: it is how an entry is later refused when a record has come to that number.
    const ReferencesAffichees references = {{{FichierEleve, 3}, 102}, {{FichierDevoir, 7}, 0}};
    const std::string texte = EncoderReferences(references);
    ReferencesAffichees relues;
    ASSERT_TRUE(DecoderReferences(texte, relues));
    EXPECT_EQ(relues, references);
    // Every shorter text is tried, from the empty one to the one lacking its last byte, so no cut
    // may pass for a shorter but valid list.
    for (size_t n = 0; n < texte.size(); ++n)
        EXPECT_FALSE(DecoderReferences(texte.substr(0, n), relues)) << n;
    EXPECT_FALSE(DecoderReferences(texte + "x", relues));
}

// A questionnaire answer of pupil 102 (the third pupil) to a news item whose
// number names no record.
constexpr uint32_t PlaceVide = 6;
class ResolutionSaisie : public ::testing::Test {
protected:
    // Declared before the replica because members are built in that order: the tables are
    // registered by the time the replica is made.
    struct Inscription {
        Inscription() { InscrireUnitesTables(); }
    } inscription_;
    aide_replique::RepliqueDeTest replique_;
    // Record numbers, as given when the pupils 100, 101 and 102 are inserted. They hold only until
    // the base is read again; after that, look a pupil up by his identifier.
    uint32_t eleves_[3] = {};

    void SetUp() override
    {
        for (uint32_t i = 0; i < 3; ++i)
            ASSERT_NE(eleves_[i] = aide_ecole::InsererCible(FichierEleve, 100 + i), 0u);
    }
    TypeEnregistrementRequeteHttp Reponse() const
    {
        TypeEnregistrementRequeteHttp r = Entree(GenreRequeteParent, RequeteReponseQuestionnaire);
        r.N3 = eleves_[2];
        // No news item is ever inserted, so this number names no record, and the entry keeps
        // identifier 0 for it.
        r.N8 = 2;
        r.T13 = "Oui";
        return r;
    }
    // The base read again without the first pupil: the others move.
    void RelireSansPremier()
    {
        ASSERT_TRUE(TableDeLigne(FichierEleve) != nullptr);
        ASSERT_TRUE(AllerAEnregistrement(TableDeLigne(FichierEleve), eleves_[0]).Reussi);
        ASSERT_TRUE(SupprimerEnregistrement(TableDeLigne(FichierEleve)).Reussi);
        // Deleting alone leaves a free place and moves nobody. Writing the base and reading it
        // back drops that place, so pupil 102 goes from the third place to the second.
        ASSERT_TRUE(replique_.Relire(aide_replique::RepliqueDeTest::Ecrire()));
    }
};

TEST_F(ResolutionSaisie, AnEntryFindsItsRecordsAgainAfterABaseReadAgainOrIsRefused)
{
    TypeEnregistrementRequeteHttp r = Reponse();
    ASSERT_TRUE(ReferencerSaisie(r));
    RefusTraitement refus;
    // Resolving rewrites the entry, so a copy is used and r keeps the numbers of queue time for
    // the next step.
    TypeEnregistrementRequeteHttp tel = r;
    ASSERT_TRUE(ResoudreSaisie(tel, refus));
    EXPECT_EQ(tel.N3, eleves_[2]) << "nothing moved";
    EXPECT_TRUE(refus.empty());

    RelireSansPremier();
    // Makes sure the pupil did move: without it, the checks that follow would also pass if the
    // numbers were never looked up.
    ASSERT_NE(NumeroEnregistrement(FichierEleve, 102), eleves_[2]);
    TypeEnregistrementRequeteHttp resolue = r;
    ASSERT_TRUE(ResoudreSaisie(resolue, refus)) << refus.front();
    EXPECT_EQ(resolue.N3, NumeroEnregistrement(FichierEleve, 102));
    EXPECT_EQ(resolue.N8, 2u) << "it still names no record";
    // The first resolution also rewrote References with the new numbers. Had it left the old ones
    // there, the entry could not be resolved a second time.
    TypeEnregistrementRequeteHttp encore = resolue;
    ASSERT_TRUE(ResoudreSaisie(encore, refus));
    EXPECT_EQ(encore.N3, resolue.N3) << "resolved again, the same";

    // A pupil now at a number it named empty; its pupil gone; no References.
    TypeEnregistrementRequeteHttp personne = Reponse();
    // Only two pupils are left, so nobody is at number 6, and the entry records that this number
    // named no one.
    personne.N3 = PlaceVide;
    ASSERT_TRUE(ReferencerSaisie(personne));
    // The cases run in order on the same tables and each change stays for the next. The first two
    // entries were given their References before any of these changes.
    const struct {
        const char *Quoi;
        std::function<void()> Changer;
        TypeEnregistrementRequeteHttp Entree;
        const char *Motif;
    } cas[] = {
        {"a pupil now at the number it named empty",
         [] {
             // Fills the table until number 6 is taken. Identifiers from 900 up cannot be confused
             // with those of the pupils already there.
             while (TableEleve::Nombre() < PlaceVide)
                 ASSERT_NE(aide_ecole::InsererCible(FichierEleve, 900 + TableEleve::Nombre()), 0u);
             ASSERT_NE(IdentifiantEnregistrement(FichierEleve, PlaceVide), 0u);
         },
         personne, "\xE9l\xE8ve"},
        {"its pupil deleted",
         [] {
             // Looked up by identifier, as the number in eleves_ dates from before the base was
             // read again.
             ASSERT_TRUE(AllerAEnregistrement(TableDeLigne(FichierEleve), NumeroEnregistrement(FichierEleve, 102)).Reussi);
             ASSERT_TRUE(SupprimerEnregistrement(TableDeLigne(FichierEleve)).Reussi);
         },
         resolue, "\xE9l\xE8ve"},
        {"kept by an earlier version", [] {}, Reponse(), "version pr\xE9" "c\xE9" "dente"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Quoi);
        c.Changer();
        TypeEnregistrementRequeteHttp e = c.Entree;
        RefusTraitement motifs;
        EXPECT_FALSE(ResoudreSaisie(e, motifs));
        // The author gets a single reason, not one for each number that could not be found.
        ASSERT_EQ(motifs.size(), 1u);
        EXPECT_NE(motifs[0].find(c.Motif), std::string::npos) << motifs[0];
    }
}

// Appreciations whose pupils were deleted since they were queued, the
// entry fresh or taken up again after a restart or a link cut: recorded in
// part, and what, only while some of them are left to record; otherwise
// nothing of it is applied and its author is told that nothing of it is
// recorded (taken up again: nothing of it is in the base) and why.
TEST_F(ResolutionSaisie, AppreciationsWhosePupilsAreAllGoneAreNotToldAsRecordedInPart)
{
    uint32_t professeur = 0, service = 0, periode = 0, classe = 0;
    ASSERT_NE(professeur = aide_ecole::InsererCible(FichierProfesseur, 500), 0u);
    ASSERT_NE(service = aide_ecole::InsererCible(FichierService, 501), 0u);
    ASSERT_NE(periode = aide_ecole::InsererCible(FichierPeriode, 502), 0u);
    ASSERT_NE(classe = aide_ecole::InsererCible(FichierClasse, 503), 0u);
    const std::string enPartie = DebutEnregistreeEnPartie, rien = DebutRienEnregistreApresReprise;
    // The form the reason must take: recorded in part, nothing recorded after being taken up
    // again, or plainly not recorded, which starts with neither of the two known beginnings.
    enum class Dit { EnPartie, RienApresReprise, NonEnregistree };
    const struct {
        const char *Quoi;
        uint8_t SousGenre;
        bool Reprise;
        // The pupils deleted are the first ones of the entry; as long as Supprimes is below
        // Eleves, something is left to apply.
        size_t Eleves, Supprimes;
        bool Appliquee;
        Dit Motif;
        // The literals are split after \xE9 when the next letter is a hexadecimal digit, such as
        // c, which would otherwise be read as part of the escape.
        std::vector<const char *> Mots; // what the reason names
    } cas[] = {
        {"report card, taken up again, one of three pupils gone", RequeteAppreciationBulletin, true, 3, 1, true,
         Dit::EnPartie, {"une appr\xE9" "ciation nomme", "ses 2 autres appr\xE9" "ciations"}},
        {"report card, fresh, two of three pupils gone", RequeteAppreciationBulletin, false, 3, 2, true, Dit::EnPartie,
         {"2 appr\xE9" "ciations nomment", "son autre appr\xE9" "ciation"}},
        {"report card, taken up again, every pupil gone", RequeteAppreciationBulletin, true, 3, 3, false,
         Dit::RienApresReprise, {"chacune de ses 3 appr\xE9" "ciations", "supprim\xE9s", "rien d'autre"}},
        {"report card, fresh, its only pupil gone", RequeteAppreciationBulletin, false, 1, 1, false,
         Dit::NonEnregistree, {"son appr\xE9" "ciation nomme", "supprim\xE9s", "rien d'autre"}},
        {"footer, taken up again, every pupil gone", RequeteAppreciationPiedDePage, true, 2, 2, false,
         Dit::RienApresReprise, {"chacune de ses 2 appr\xE9" "ciations", "supprim\xE9s"}},
    };
    // Never reset between cases: the first uses 601 to 603, the next starts at 604. A pupil
    // deleted in one case can therefore not be found again under the same identifier in another.
    uint32_t identifiant = 600;
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Quoi);
        std::vector<uint32_t> eleves;
        for (size_t i = 0; i < c.Eleves; ++i) {
            eleves.push_back(aide_ecole::InsererCible(FichierEleve, ++identifiant));
            ASSERT_NE(eleves.back(), 0u);
        }
        TypeEnregistrementRequeteHttp r = Entree(GenreRequeteProfesseur, c.SousGenre);
        r.N3 = professeur, r.N6 = periode;
        ValeursAffichees affiche;
        for (uint32_t eleve : eleves) {
            const std::string e = std::to_string(eleve);
            if (c.SousGenre == RequeteAppreciationBulletin) {
                // The service stands both in the entry's field and in each record; it is never
                // deleted here, so only the pupils can be missing.
                r.N4 = service;
                r.T9 += e + C + std::to_string(service) + C + std::to_string(classe) + C + "1" + C + "Bien" + E;
                affiche["a" + e + "." + std::to_string(service) + ".1"] = "";
            } else {
                r.N5 = classe;
                r.T9 += e + C + "3" + C + "Bien" + C + E;
                affiche["a" + e + ".0.3"] = "";
            }
        }
        // This mark alone makes the entry one taken up again, and so decides which wording the
        // reason uses.
        if (c.Reprise)
            affiche[CleRepriseSaisie] = "1";
        r.Affiche = EncoderValeursAffichees(affiche);
        // Must come before the deletions: it records each pupil's identifier while he still
        // exists.
        ASSERT_TRUE(ReferencerSaisie(r));
        // The base is not read again here, so the pupils left keep their numbers and eleves still
        // names them below.
        for (size_t i = 0; i < c.Supprimes; ++i) {
            ASSERT_TRUE(AllerAEnregistrement(TableDeLigne(FichierEleve), eleves[i]).Reussi);
            ASSERT_TRUE(SupprimerEnregistrement(TableDeLigne(FichierEleve)).Reussi);
        }
        RefusTraitement refus;
        EXPECT_EQ(ResoudreSaisie(r, refus), c.Appliquee);
        // One text even when several pupils are gone: the lost appreciations are counted in it, as
        // in "chacune de ses 3 appréciations".
        ASSERT_EQ(refus.size(), 1u);
        const std::string &motif = refus.front();
        // These checks compare both ways: the words must be there in the cases that call for them
        // and absent in the others, so a reason cannot mix two forms.
        EXPECT_EQ(motif.starts_with(enPartie), c.Motif == Dit::EnPartie) << motif;
        EXPECT_EQ(motif.starts_with(rien), c.Motif == Dit::RienApresReprise) << motif;
        EXPECT_EQ(motif.find("reprise") != std::string::npos, c.Reprise) << motif;
        EXPECT_EQ(motif.find("en partie") != std::string::npos, c.Motif == Dit::EnPartie) << motif;
        for (const char *mot : c.Mots)
            EXPECT_NE(motif.find(mot), std::string::npos) << mot << " in " << motif;
        // An E is put before T9 so that its first record starts like the others. Searching for E,
        // number, C then finds a pupil only at the start of a record, not inside a longer number
        // or a text.
        if (c.Appliquee) {
            // The pupils left, and only they.
            for (size_t i = 0; i < eleves.size(); ++i)
                EXPECT_EQ((E + r.T9).find(E + std::to_string(eleves[i]) + C) != std::string::npos, i >= c.Supprimes)
                    << i;
        }
    }
}

TEST_F(ResolutionSaisie, AnEntryNamingRecordsItsPageDidNotIsRefused)
{
    // Matches the base as it is: the pupil with his identifier, and the news item noted as naming
    // no record. Both must be there, as the entry names both numbers.
    const ReferencesAffichees page = {{{FichierEleve, eleves_[2]}, 102}, {{FichierInternetInformationsDiverses, 2}, 0}};
    TypeEnregistrementRequeteHttp r = Reponse();
    EXPECT_TRUE(ReferencerSaisie(r, &page));
    const struct {
        const char *Quoi;
        // The first page leaves the pupil out. The second has the right number with identifier
        // 101, as if another pupil had stood there when the page was composed; comparing numbers
        // alone would accept it.
        ReferencesAffichees Page;
    } cas[] = {
        {"a pupil the page did not name", {{{FichierInternetInformationsDiverses, 2}, 0}}},
        {"its number named another pupil on the page", {{{FichierEleve, eleves_[2]}, 101}, {{FichierInternetInformationsDiverses, 2}, 0}}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Quoi);
        // A new entry for each case, since ReferencerSaisie writes into the one it is given.
        TypeEnregistrementRequeteHttp e = Reponse();
        EXPECT_FALSE(ReferencerSaisie(e, &c.Page));
    }
}

} // namespace
