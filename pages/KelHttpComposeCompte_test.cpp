// The account pages of both spaces on the demo school: the typed password
// checked against the account's own (guesses counted), the new password
// and login checked, a platform's session refused, the change queued with
// no password beside it, the wait page of the account only, the checks
// that follow a change, the parent's address as HTML text.
#include "pages/KelHttpComposeCompte.h"

#include "base/KelParametre.h"
#include "base/KelProfesseur.h"
#include "foundation/Octets.h"
#include "http/entries/AideTestsAccuses.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/entries/BufferRequetesVarento.h"
#include "http/kit/KelHttpChaine.h"
#include "http/entries/RefusSaisies.h"
#include "http/kit/ValeursAffichees.h"
#include "http/entries/KelThreadEcritureSurServeur.h"
#include "pages/AideTestsPages.h"
#include "pages/EnsemblesAutorises.h"
#include "tables/KelEleve.h"
#include "tables/KelResponsable.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace aide_sessions;
using namespace aide_pages;

struct Compte : ::testing::Test {
    BaseDemoSessions base;
    TBufferRequetesVarento file;

    TContextePage Contexte(const SessionOuverte &s, uint8_t genre, uint32_t action, const std::string &donnees)
    {
        TContextePage c = ContextePage(genre == PageCompte ? EspaceWebParents : EspaceWebProfesseurs, genre,
                                       s.Identifie.Personne, s.Numero);
        c.Action = action;
        c.Donnees = donnees;
        c.File = &file;
        // The session check's second text: the identified account.
        c.Texte2 = TexteCompte(s.Identifie);
        return c;
    }
    std::string Page(const SessionOuverte &s, uint8_t genre, uint32_t action = 0, const std::string &donnees = "^%",
                     std::string *motif = nullptr)
    {
        EnregistrerPagesWeb();
        TContextePage c = Contexte(s, genre, action, donnees);
        std::string m;
        const std::string page = RepondrePage(ComposeursPages().Detail[genre], c, true, m);
        aide_accuses::AccuserPage(s.Numero, page); // displayed
        if (motif != nullptr)
            *motif = m;
        return page;
    }
    // The data of the account page, its fields.
    std::vector<std::string> Champs(const SessionOuverte &s, uint8_t genre, const std::string &page)
    {
        const std::string fonction = genre == PageCompte ? "CompteDetail_Initialisation" : "CompteDetail_Intialisation";
        std::vector<std::string> champs = Decouper(DonneesDeLaPage(page, fonction, s.Numero), "^%");
        champs.pop_back();
        return champs;
    }
    std::string Message(const SessionOuverte &s, uint8_t genre, const std::string &page)
    {
        const std::vector<std::string> champs = Champs(s, genre, page);
        return champs.empty() ? "<pas de page>" : champs[0];
    }
    TypeEnregistrementRequeteHttp Prendre()
    {
        TypeEnregistrementRequeteHttp r;
        EXPECT_TRUE(file.PrendreRequete(r));
        file.TerminerRequete();
        return r;
    }
    static bool Attente(const std::string &page) { return Contient(page, "Validation en cours !"); }
    // The parents' record and parent number of a parent's session.
    static std::pair<uint32_t, uint32_t> ParentDeLaSession(const SessionOuverte &s)
    {
        std::pair<uint32_t, uint32_t> trouve;
        ParcourirSessions([&](const TypeEnregistrementSessionHttp &e) {
            if (e.NumeroSession == s.Numero)
                trouve = {e.Utilisateur, e.NumeroResponsable};
            return false;
        });
        return trouve;
    }
};

constexpr char Incorrect[] = "Mot de passe incorrect";
constexpr char Reussie[] = "Modification r\xE9ussie";
constexpr char MotDePasseNonValide[] = "Mot de passe non valide !<br>Choisissez-en un autre";
constexpr char IdentifiantNonValide[] = "Identifiant non valide !<br>Choisissez-en un autre";
// What the check after a change says when the account holds another value.
constexpr char MotDePasseRemplace[] =
    "Votre nouveau mot de passe a \xE9t\xE9 enregistr\xE9, puis remplac\xE9 par une modification plus r\xE9" "cente "
    "faite depuis une autre fen\xEAtre :<br>c'est le mot de passe de cette modification qui est en vigueur.";
constexpr char MotDePasseRefuse[] =
    "Votre nouveau mot de passe n'a pas \xE9t\xE9 enregistr\xE9 :<br>l'avis de cette page dit pourquoi.";
constexpr char IdentifiantRemplace[] =
    "Votre nouvel identifiant a \xE9t\xE9 enregistr\xE9, puis remplac\xE9 par une modification plus r\xE9" "cente "
    "faite depuis une autre fen\xEAtre :<br>c'est l'identifiant de cette modification qui est en vigueur.";

// A parent changes his password: the current one is his account's (in
// any case), the new one 1 to 12 characters; the entry carries his login
// and the new password only; the check that follows tells whether it took.
TEST_F(Compte, AParentChangesHisPassword)
{
    SessionOuverte marie;
    ASSERT_EQ(base.Connecter(EspaceWebParents, "MDUPONT", "marie2025", Client(), marie), IdentificationAcceptee);
    struct Cas {
        const char *Actuel, *Nouveau;
        const char *Message; // empty: queued
    };
    const Cas cas[] = {
        {"jean2025", "neuf2026", Incorrect}, // the other parent's
        {"", "neuf2026", Incorrect},
        {"MARIE2025", "", MotDePasseNonValide},
        {"MARIE2025", "treize-carac", ""},
        {"marie2025", "treize-caract", MotDePasseNonValide},
        {"marie2025", "tab\tulation", MotDePasseNonValide},
        {"Marie2025", "neuf2026", ""},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(std::string(c.Actuel) + " -> " + c.Nouveau);
        const std::string page = Page(marie, PageCompte, 1, std::string(c.Actuel) + "^%" + c.Nouveau + "^%");
        if (*c.Message != '\0') {
            EXPECT_EQ(Message(marie, PageCompte, page), c.Message) << page;
            EXPECT_EQ(file.NombreRequetes(), 0u);
            continue;
        }
        ASSERT_TRUE(Attente(page)) << page;
        EXPECT_TRUE(Contient(page, "parent.Compte_AffichePageDetailApresSaisie ()"));
        // While it waits, the account page is the wait page.
        EXPECT_TRUE(Attente(Page(marie, PageCompte)));
        const TypeEnregistrementRequeteHttp r = Prendre();
        EXPECT_EQ(r.SousGenre, RequeteMotDePasseParent);
        EXPECT_EQ(r.T14, "MDUPONT");
        EXPECT_EQ(r.T10, TexteCompte(marie.Identifie)) << "the account, never the current password";
        EXPECT_EQ(r.T11, c.Nouveau);
        EXPECT_EQ(r.N3, marie.Identifie.Personne);
    }
    // Applied, the check with the new password succeeds, with another fails.
    EnregistrerPagesWeb();
    TypeEnregistrementRequeteHttp r;
    r.Genre = GenreRequeteParent;
    r.SousGenre = RequeteMotDePasseParent;
    r.T14 = "MDUPONT";
    r.T10 = TexteCompte(marie.Identifie);
    r.T11 = "neuf2026";
    RefusTraitement refus;
    TraitementsRequetes().Appliquer(r, refus);
    ASSERT_TRUE(refus.empty()) << refus.front();
    std::vector<std::string> champs = Champs(marie, PageCompte, Page(marie, PageCompte, 3, "NEUF2026^%"));
    ASSERT_GE(champs.size(), 3u);
    EXPECT_EQ(champs[0], Reussie);
    EXPECT_EQ(champs[1], "1");
    EXPECT_EQ(champs[2], "3");
    champs = Champs(marie, PageCompte, Page(marie, PageCompte, 3, "marie2025^%"));
    EXPECT_EQ(champs[0], MotDePasseRemplace) << "this session sent a change: never said invalid";
    EXPECT_EQ(champs[1], "0");
    // Accented letters have their capitals whatever the host's locale.
    r.T11 = "\xE9t\xE9" "2025";
    TraitementsRequetes().Appliquer(r, refus);
    ASSERT_TRUE(refus.empty()) << refus.front();
    EXPECT_EQ(Champs(marie, PageCompte, Page(marie, PageCompte, 3, "\xC9t\xC9" "2025^%"))[0], Reussie);
    // Data that do not read.
    for (const char *donnees : {"", "neuf", "seul^%"}) {
        std::string motif;
        EXPECT_TRUE(Contient(Page(marie, PageCompte, 1, donnees, &motif), Traduire("EcnPrincipalServeurHttpErreurDonnees")))
            << donnees;
    }
}

// Guesses of the current password are failed logins: after five, not even
// the right one is tried on this session, and the check after a change is
// counted the same way.
TEST_F(Compte, GuessesOfThePasswordAreFew)
{
    SessionOuverte s;
    ASSERT_EQ(base.Connecter(EspaceWebParents, "LNGUYEN", "linh2025", Client(), s), IdentificationAcceptee);
    for (uint32_t i = 0; i < EchecsParSession - 1; ++i)
        EXPECT_EQ(Message(s, PageCompte, Page(s, PageCompte, 1, "faux" + std::to_string(i) + "^%neuf^%")), Incorrect);
    EXPECT_EQ(Message(s, PageCompte, Page(s, PageCompte, 3, "devine^%")), MotDePasseNonValide);
    EXPECT_EQ(Message(s, PageCompte, Page(s, PageCompte, 1, "linh2025^%neuf^%")), Incorrect);
    EXPECT_EQ(Message(s, PageCompte, Page(s, PageCompte, 3, "linh2025^%")), MotDePasseNonValide);
    EXPECT_EQ(file.NombreRequetes(), 0u);
}

// While the change waits, the page's check (action 3) gets the wait page
// and is not tried: any number of checks costs no failed login, and once
// the change is applied the check with the new password succeeds.
TEST_F(Compte, ChecksWhileTheChangeWaitsAreNoGuesses)
{
    const struct {
        uint8_t Espace, Genre;
        const char *Login, *MotDePasse;
    } cas[] = {{EspaceWebParents, PageCompte, "MDUPONT", "marie2025"},
               {EspaceWebProfesseurs, PageVarlixCompte, "SMARTIN", "sophie2025"}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Login);
        SessionOuverte s;
        ASSERT_EQ(base.Connecter(c.Espace, c.Login, c.MotDePasse, Client(), s), IdentificationAcceptee);
        ASSERT_TRUE(Attente(Page(s, c.Genre, 1, std::string(c.MotDePasse) + "^%neuf2026^%")));
        for (uint32_t i = 0; i <= EchecsParSession; ++i)
            EXPECT_TRUE(Attente(Page(s, c.Genre, 3, "neuf2026^%")));
        const TypeEnregistrementRequeteHttp r = Prendre();
        RefusTraitement refus;
        EnregistrerPagesWeb();
        TraitementsRequetes().Appliquer(r, refus);
        ASSERT_TRUE(refus.empty()) << refus.front();
        EXPECT_EQ(Champs(s, c.Genre, Page(s, c.Genre, 3, "neuf2026^%"))[0], Reussie);
    }
}

// A parent's change refused when it was applied is told on his next page
// of the space, once; the other parent of the child is not told.
TEST_F(Compte, AParentsChangeRefusedWhenAppliedIsToldOnHisNextPage)
{
    RefusSaisies().Vider();
    SessionOuverte marie, jean;
    ASSERT_EQ(base.Connecter(EspaceWebParents, "MDUPONT", "marie2025", Client(), marie), IdentificationAcceptee);
    ASSERT_EQ(base.Connecter(EspaceWebParents, "JDUPONT", "jean2025", Client("192.0.2.11"), jean), IdentificationAcceptee);
    ASSERT_TRUE(Attente(Page(marie, PageCompte, 1, "marie2025^%neuf2026^%")));
    const TypeEnregistrementRequeteHttp r = Prendre();
    // As the writer keeps a refusal its handler reports.
    RefusSaisies().Retenir(r, "parent introuvable", 46006.5);
    EXPECT_FALSE(Contient(Page(jean, PageCompte), "role=\"alert\""));
    const std::string page = Page(marie, PageCompte);
    EXPECT_TRUE(Contient(page, "role=\"alert\"")) << page;
    EXPECT_TRUE(Contient(page, "parent introuvable")) << page;
    EXPECT_FALSE(Contient(Page(marie, PageCompte), "role=\"alert\"")) << "told once";
}

// The wait page is the account's: a change of one parent does not hold
// the other parent of the same child.
TEST_F(Compte, TheWaitPageIsTheAccountsOwn)
{
    SessionOuverte marie, jean;
    ASSERT_EQ(base.Connecter(EspaceWebParents, "MDUPONT", "marie2025", Client(), marie), IdentificationAcceptee);
    ASSERT_EQ(base.Connecter(EspaceWebParents, "JDUPONT", "jean2025", Client("192.0.2.11"), jean), IdentificationAcceptee);
    ASSERT_EQ(marie.Identifie.Personne, jean.Identifie.Personne) << "the same child";
    ASSERT_TRUE(Attente(Page(marie, PageCompte, 1, "marie2025^%neuf2026^%")));
    EXPECT_TRUE(Attente(Page(marie, PageCompte)));
    const std::string pourJean = Page(jean, PageCompte);
    EXPECT_FALSE(Attente(pourJean)) << pourJean;
    EXPECT_EQ(Champs(jean, PageCompte, pourJean)[4], "JDUPONT");
}

// The contact details: read whole (with the SMS option, the SMS flag and
// the mobile number too), queued for the account's login; the page shows
// the parent's own, the address as HTML text, every value in its field.
TEST_F(Compte, ContactDetailsAndWhatThePageShows)
{
    SessionOuverte s;
    ASSERT_EQ(base.Connecter(EspaceWebParents, "ALEMAIRE", "agnes2025", Client(), s), IdentificationAcceptee);
    ASSERT_NE(ParametresCourants().BlocConserve2[OctetOptionSms], 0) << "the demo offers SMS";
    // The parent's address lines hold markup and separators.
    const std::pair<uint32_t, uint32_t> compte = ParentDeLaSession(s);
    const uint32_t responsable = compte.first, parent = compte.second;
    ASSERT_TRUE(TableResponsable::AllerA(responsable));
    EnregistrementResponsable r = TableResponsable::Courant();
    ParentResponsable &p = *ParentDe(r, parent);
    EcrireChaineCourte(p.Adresse1, 25, "1 rue <b>du</b> \"Pont\"");
    EcrireChaineCourte(p.Adresse2, 25, "B\xE2t. A^%2");
    ASSERT_TRUE(ModifierResponsable(r));

    const std::string page = Page(s, PageCompte);
    const PageExecutee e = VerifierPageSure(page, s.CleSession);
    const std::vector<std::string> champs = Champs(s, PageCompte, page);
    ASSERT_EQ(champs.size(), 13u) << "with the SMS option: two fields more";
    EXPECT_EQ(champs[3], "1");
    EXPECT_EQ(champs[4], "ALEMAIRE");
    EXPECT_EQ(champs[6], "1 rue &lt;b&gt;du&lt;/b&gt; &quot;Pont&quot;<br>B&acirc;t. A2");
    EXPECT_TRUE(Contient(champs[7], "<img src=x onerror=alert(1)>")) << "the town is a text: " << champs[7];
    EXPECT_TRUE(Contient(e.Texte, "1 rue <b>du</b> \"Pont\"B\xE2t. A2")) << e.Texte;

    // A post that does not read as the page's is refused whole, nothing
    // queued, and the parent told why (never a cut value saved).
    struct Cas {
        std::string Donnees;
        const char *Refus; // what he is told; null: read and queued
    };
    const Cas cas[] = {
        {"1^%a@b.fr^%0^%06 01 02 03 04^%", nullptr},
        {"0^%^%1^%^%", nullptr},
        // Every separator of the data texts but the post's own, kept.
        {"1^%a*b!#c\xB5$d@\xA3" "e?#?f/#/g^*%@b.fr^%0^%06*86\xA7|\xB5^%", nullptr},
        {"1^%a@b.fr^%", "la page n'a pas envoy\xE9 tous leurs champs, ou un champ ne se lit pas."}, // the SMS fields missing
        {"oui^%a@b.fr^%0^%06^%", "la page n'a pas envoy\xE9 tous leurs champs, ou un champ ne se lit pas."},
        // A field too many: a text cut by "^%" (the mobile "06^%86").
        {"1^%a@b.fr^%0^%06^%86^%",
         "l'adresse \xE9lectronique ou le t\xE9l\xE9phone portable contient \xAB ^% \xBB, qui ne peut pas \xEAtre "
         "enregistr\xE9."},
        {"1^%" + std::string(51, 'e') + "^%0^%06^%", "l'adresse \xE9lectronique compte 51 caract\xE8res, 50 au plus."},
        {"1^%a@b.fr^%0^%" + std::string(21, '0') + "^%", "le t\xE9l\xE9phone portable compte 21 caract\xE8res, 20 au plus."},
        {"1^%a\r@b.fr^%0^%06^%", "l'adresse \xE9lectronique contient un caract\xE8re de contr\xF4le."},
        // A NUL, where the field readers end a text: never kept cut there.
        {std::string("1^%a@b.fr^%0^%06\0 33^%", 22), "le t\xE9l\xE9phone portable contient un caract\xE8re de contr\xF4le."},
        {std::string("1^%a\0@b.fr^%0^%06^%", 19), "l'adresse \xE9lectronique contient un caract\xE8re de contr\xF4le."},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Donnees);
        std::string motif;
        const std::string reponse = Page(s, PageCompte, 2, c.Donnees, &motif);
        EXPECT_EQ(Attente(reponse), c.Refus == nullptr) << motif;
        if (c.Refus != nullptr) {
            EXPECT_TRUE(Contient(reponse, TexteHtml(std::string("Vos coordonn\xE9" "es n'ont pas \xE9t\xE9 enregistr\xE9" "es : ") +
                                                    c.Refus).Texte()))
                << reponse;
            EXPECT_EQ(file.NombreRequetes(), 0u);
            continue;
        }
        EXPECT_TRUE(Contient(reponse, "parent.Compte_AffichePageDetail ()"));
        EXPECT_TRUE(Attente(Page(s, PageCompte))) << "while it waits";
        const TypeEnregistrementRequeteHttp q = Prendre();
        EXPECT_EQ(q.SousGenre, RequeteCoordonneesParent);
        EXPECT_EQ(q.T14, "ALEMAIRE");
        EXPECT_EQ(q.T10, TexteCompte(s.Identifie));
    }
    const TypeEnregistrementRequeteHttp q = [&] {
        Page(s, PageCompte, 2, "1^%a@b.fr^%0^%06 01^%");
        return Prendre();
    }();
    EXPECT_EQ(q.T15, "a@b.fr");
    EXPECT_EQ(q.T16, "06 01");
    EXPECT_EQ(q.F1, 1);
    EXPECT_EQ(q.F2, 0);

    const TypeEnregistrementRequeteHttp separateurs = [&] {
        Page(s, PageCompte, 2, cas[2].Donnees);
        return Prendre();
    }();
    EXPECT_EQ(separateurs.T15, "a*b!#c\xB5$d@\xA3" "e?#?f/#/g^*%@b.fr");
    EXPECT_EQ(separateurs.T16, "06*86\xA7|\xB5");

    // Without the SMS option, two fields fewer on both sides.
    ParametresCourants().BlocConserve2[OctetOptionSms] = 0;
    EXPECT_EQ(Champs(s, PageCompte, Page(s, PageCompte)).size(), 11u);
    EXPECT_TRUE(Attente(Page(s, PageCompte, 2, "0^%c@d.fr^%")));
    EXPECT_EQ(Prendre().T16, "");
    // The e-mail alone cut by "^%": a field too many all the same.
    EXPECT_TRUE(Contient(Page(s, PageCompte, 2, "0^%c^%d.fr^%"),
                         TexteHtml("l'adresse \xE9lectronique contient \xAB ^% \xBB").Texte()));
    EXPECT_EQ(file.NombreRequetes(), 0u);
}

// Each window of a parent posts what he changed of what it showed: a page
// shown before a change made in another window (another session) writes
// back neither the e-mail it showed, nor, without the SMS option, the
// mobile and the SMS consent it does not show: the newer e-mail stays. A
// post from a page the session was not shown (or no longer keeps) is
// refused as a page changed, nothing queued.
TEST_F(Compte, EachWindowWritesOnlyWhatItsParentChanged)
{
    SessionOuverte a, b;
    ASSERT_EQ(base.Connecter(EspaceWebParents, "ALEMAIRE", "agnes2025", Client(), a), IdentificationAcceptee);
    ASSERT_EQ(base.Connecter(EspaceWebParents, "ALEMAIRE", "agnes2025", Client(), b), IdentificationAcceptee);
    const std::pair<uint32_t, uint32_t> compte = ParentDeLaSession(a);
    using Coordonnees = std::tuple<std::string, std::string, uint8_t, uint8_t>; // e-mail, mobile, recipient, SMS
    const auto coordonnees = [&] {
        TableResponsable::GardePosition garde;
        EXPECT_TRUE(TableResponsable::AllerA(compte.first));
        const ParentResponsable &p = *ParentDe(TableResponsable::Courant(), compte.second);
        return Coordonnees(LireChaineCourte(p.Email, sizeof p.Email - 1),
                           LireChaineCourte(p.TelephonePortable, sizeof p.TelephonePortable - 1), p.Drapeaux2[1],
                           p.Drapeaux2[0]);
    };
    {
        ASSERT_TRUE(TableResponsable::AllerA(compte.first));
        EnregistrementResponsable r = TableResponsable::Courant();
        ParentResponsable &p = *ParentDe(r, compte.second);
        EcrireChaineCourte(p.Email, 50, "ancien@exemple.fr");
        EcrireChaineCourte(p.TelephonePortable, 20, "0601");
        p.Drapeaux2[0] = p.Drapeaux2[1] = 1;
        ASSERT_TRUE(ModifierResponsable(r));
    }
    const auto appliquer = [&](const SessionOuverte &s, const std::string &donnees) {
        ASSERT_TRUE(Attente(Page(s, PageCompte, 2, donnees)));
        RefusTraitement refus;
        TraitementsRequetes().Appliquer(Prendre(), refus);
        EXPECT_TRUE(refus.empty()) << refus.front();
    };
    Page(a, PageCompte);
    Page(b, PageCompte);
    // Window A: a new e-mail.
    appliquer(a, "1^%nouveau@exemple.fr^%1^%0601^%");
    EXPECT_EQ(coordonnees(), Coordonnees("nouveau@exemple.fr", "0601", 1, 1));
    // Window B, shown before: a new mobile, the e-mail as it showed it.
    appliquer(b, "1^%ancien@exemple.fr^%1^%0702^%");
    EXPECT_EQ(coordonnees(), Coordonnees("nouveau@exemple.fr", "0702", 1, 1)) << "the newer e-mail stays";

    // Without the SMS option the page shows neither the mobile nor the consent.
    const uint8_t optionSms = ParametresCourants().BlocConserve2[OctetOptionSms];
    ParametresCourants().BlocConserve2[OctetOptionSms] = 0;
    Page(a, PageCompte);
    appliquer(a, "0^%autre@exemple.fr^%");
    EXPECT_EQ(coordonnees(), Coordonnees("autre@exemple.fr", "0702", 0, 1)) << "the mobile and consent kept";
    ParametresCourants().BlocConserve2[OctetOptionSms] = optionSms;

    // A page the session no longer keeps.
    MemoireValeursAffichees().OublierSession(b.Numero);
    const std::string page = Page(b, PageCompte, 2, "1^%perdu@exemple.fr^%1^%0702^%");
    EXPECT_FALSE(Attente(page));
    EXPECT_TRUE(Contient(page, TexteHtml(TexteEtatFileRequetes(FilePageChangee)).Texte())) << page;
    EXPECT_TRUE(file.EstVide());
    EXPECT_EQ(std::get<0>(coordonnees()), "autre@exemple.fr");
}

// Contact details typed in the main server's own screens with the page's
// separator are shown without it: a parent who changes only his mobile
// posts the e-mail as shown, and it stays as stored, never written back
// stripped; a value he changes is written as typed.
// A change the queue refuses (here: the server stopping) is its refusal
// page: the reason as an alert that stays (no timer asks anything), and a
// button that shows the account page again plainly, for a password or a
// login too (never the check of a change that was not made). A change
// refused when read is that page too.
TEST_F(Compte, AChangeRefusedWhenPostedShowsTheAccountPageAgainOnRequest)
{
    SessionOuverte marie, sophie;
    ASSERT_EQ(base.Connecter(EspaceWebParents, "MDUPONT", "marie2025", Client(), marie), IdentificationAcceptee);
    ASSERT_EQ(base.Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", Client(), sophie), IdentificationAcceptee);
    const struct {
        const char *Quoi;
        const SessionOuverte &Session;
        uint8_t Genre;
        uint32_t Action;
        std::string Donnees;
        std::string Message;
    } cas[] = {
        {"contact details", marie, PageCompte, 2, "1^%neuf@exemple.fr^%1^%0612345678^%", TexteEtatFileRequetes(FileEnFermeture)},
        {"a parent's password", marie, PageCompte, 1, "marie2025^%neuf2026^%", TexteEtatFileRequetes(FileEnFermeture)},
        {"a teacher's password", sophie, PageVarlixCompte, 1, "sophie2025^%neuf2026^%",
         TexteEtatFileRequetes(FileEnFermeture)},
        {"a teacher's login", sophie, PageVarlixCompte, 2, "sophie2025^%^%smartin2^%", TexteEtatFileRequetes(FileEnFermeture)},
        {"contact details that do not read", marie, PageCompte, 2, "1^%neuf@exemple.fr^%", "n'ont pas \xE9t\xE9 enregistr\xE9" "es"},
    };
    Page(marie, PageCompte); // the page the contact details are posted from
    file.Fermer();
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Quoi);
        const std::string page = Page(c.Session, c.Genre, c.Action, c.Donnees);
        EXPECT_TRUE(Contient(page, "role=\"alert\" tabindex=\"-1\">")) << page;
        EXPECT_TRUE(Contient(page, TexteHtml(c.Message).Texte())) << page;
        EXPECT_TRUE(Contient(page, "RendreSaisieRefusee (); parent.Compte_AffichePageDetail ()\">")) << page;
        EXPECT_FALSE(Contient(page, "setTimeout")) << page;
        EXPECT_FALSE(Contient(page, "Compte_AffichePageDetailApresSaisie")) << page;
        EXPECT_FALSE(Contient(page, "Compte_AffichePageDetail1")) << page;
    }
    EXPECT_TRUE(file.EstVide());
}

// A parent's contact details and password posted while the base takes no
// web entry are refused there and then with their reason, on the refusal
// page that keeps what was typed; one queued before the base closed is
// refused when the writer applies it, and the base is left as it was.
TEST_F(Compte, AParentsChangesWaitForTheBaseOpenToWebEntries)
{
    SessionOuverte marie;
    ASSERT_EQ(base.Connecter(EspaceWebParents, "MDUPONT", "marie2025", Client(), marie), IdentificationAcceptee);
    const std::pair<uint32_t, uint32_t> compte = ParentDeLaSession(marie);
    const auto courriel = [&] {
        TableResponsable::GardePosition garde;
        EXPECT_TRUE(TableResponsable::AllerA(compte.first));
        EnregistrementResponsable r = TableResponsable::Courant();
        const ParentResponsable &p = *ParentDe(r, compte.second);
        return LireChaineCourte(p.Email, sizeof p.Email - 1);
    };
    const std::string avant = courriel();
    const struct {
        const char *Quoi;
        uint32_t Action;
        std::string Donnees;
        const char *NonEnregistre;
    } cas[] = {
        {"contact details", 2, "1^%ferme@exemple.fr^%1^%0612345678^%", "vos coordonn\xE9" "es n'ont pas \xE9t\xE9 enregistr\xE9" "es"},
        {"a password", 1, "marie2025^%ferme2026^%", "votre mot de passe n'a pas \xE9t\xE9 modifi\xE9"},
    };
    Page(marie, PageCompte); // the page the contact details are posted from
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Quoi);
        ModeConnexion = ModeConnexionConsultation;
        std::string motif;
        const std::string page = Page(marie, PageCompte, c.Action, c.Donnees, &motif);
        // Its cause, as teachers are told it, then what was not saved.
        EXPECT_TRUE(Contient(page, "La base n'accepte pas de saisie depuis le web pour le moment : " +
                                       std::string(c.NonEnregistre) + ". R\xE9" "essayez plus tard."))
            << page;
        EXPECT_TRUE(Contient(page, "RendreSaisieRefusee (); parent.Compte_AffichePageDetail ()\">")) << page;
        EXPECT_TRUE(Contient(motif, MotifBaseFermee)) << motif;
        EXPECT_TRUE(file.EstVide());

        ModeConnexion = ModeConnexionModification;
        ASSERT_TRUE(Attente(Page(marie, PageCompte, c.Action, c.Donnees)));
        ModeConnexion = ModeConnexionConsultation;
        const TypeEnregistrementRequeteHttp r = Prendre();
        RefusTraitement refus;
        TraitementsRequetes().Appliquer(r, refus);
        ModeConnexion = ModeConnexionModification;
        EXPECT_EQ(refus, RefusTraitement{"non autoris\xE9 : " + std::string(MotifBaseFermee)});
    }
    EXPECT_EQ(courriel(), avant);
}

TEST_F(Compte, ContactDetailsShownWithoutASeparatorAreNotWrittenBackStripped)
{
    SessionOuverte s;
    ASSERT_EQ(base.Connecter(EspaceWebParents, "ALEMAIRE", "agnes2025", Client(), s), IdentificationAcceptee);
    const std::pair<uint32_t, uint32_t> compte = ParentDeLaSession(s);
    const uint32_t responsable = compte.first, parent = compte.second;
    const auto coordonnees = [&] {
        EXPECT_TRUE(TableResponsable::AllerA(responsable));
        const ParentResponsable &p = *ParentDe(TableResponsable::Courant(), parent);
        return std::pair(LireChaineCourte(p.Email, sizeof p.Email - 1),
                         LireChaineCourte(p.TelephonePortable, sizeof p.TelephonePortable - 1));
    };
    ASSERT_TRUE(TableResponsable::AllerA(responsable));
    EnregistrementResponsable r = TableResponsable::Courant();
    EcrireChaineCourte(ParentDe(r, parent)->Email, 50, "agnes^%lemaire@exemple.fr");
    EcrireChaineCourte(ParentDe(r, parent)->TelephonePortable, 20, "06^%11");
    ASSERT_TRUE(ModifierResponsable(r));
    const std::vector<std::string> champs = Champs(s, PageCompte, Page(s, PageCompte));
    ASSERT_EQ(champs.size(), 13u);
    EXPECT_EQ(champs[9], "agneslemaire@exemple.fr") << "shown without the page's separator";
    EXPECT_EQ(champs[11], "0611");

    EnregistrerPagesWeb();
    const struct {
        std::string Donnees;
        std::pair<std::string, std::string> Stockees;
    } cas[] = {
        // Only the mobile changed: the e-mail as shown stays as stored.
        {"1^%agneslemaire@exemple.fr^%1^%07 00^%", {"agnes^%lemaire@exemple.fr", "07 00"}},
        // Only the e-mail changed: written as typed.
        {"1^%agnes*l@exemple.fr^%1^%07 00^%", {"agnes*l@exemple.fr", "07 00"}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Donnees);
        ASSERT_TRUE(Attente(Page(s, PageCompte, 2, c.Donnees)));
        RefusTraitement refus;
        TraitementsRequetes().Appliquer(Prendre(), refus);
        EXPECT_TRUE(refus.empty()) << refus.front();
        EXPECT_EQ(coordonnees(), c.Stockees);
    }
    // The mobile posted as shown stays as stored too.
    ASSERT_TRUE(TableResponsable::AllerA(responsable));
    r = TableResponsable::Courant();
    EcrireChaineCourte(ParentDe(r, parent)->TelephonePortable, 20, "06^%11");
    ASSERT_TRUE(ModifierResponsable(r));
    ASSERT_TRUE(Attente(Page(s, PageCompte, 2, "0^%agnes*l@exemple.fr^%0^%0611^%")));
    RefusTraitement refus;
    TraitementsRequetes().Appliquer(Prendre(), refus);
    EXPECT_TRUE(refus.empty()) << refus.front();
    EXPECT_EQ(coordonnees(), std::pair(std::string("agnes*l@exemple.fr"), std::string("06^%11")));
}

// A teacher changes his password or his login: checked the same way; a
// login another teacher has, or too long, is refused; the checks follow.
TEST_F(Compte, ATeacherChangesHisPasswordAndLogin)
{
    SessionOuverte s;
    ASSERT_EQ(base.Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", Client(), s), IdentificationAcceptee);
    const uint32_t professeur = s.Identifie.Personne;
    const std::string page = Page(s, PageVarlixCompte);
    VerifierPageSure(page, s.CleSession);
    EXPECT_TRUE(Contient(page, "CompteDetail_Intialisation ('")) << page;
    EXPECT_EQ(Champs(s, PageVarlixCompte, page), (std::vector<std::string>{"", "0", "0", "1"}));

    struct Cas {
        uint32_t Action;
        std::string Donnees;
        const char *Message; // empty: queued
    };
    const Cas cas[] = {
        {1, "faux^%neuf2026^%", Incorrect},
        {1, "sophie2025^%^%", MotDePasseNonValide},
        {1, "SOPHIE2025^%neuf2026^%", ""},
        // The new password is his from here on.
        {2, "sophie2025^%^%SMARTIN2^%", Incorrect},
        {2, "neuf2026^%^%jlefevre^%", "Identifiant non valide !<br>Choisissez-en un autre"},
        {2, "neuf2026^%^%" + std::string(33, 'X') + "^%", "Identifiant non valide !<br>Choisissez-en un autre"},
        {2, "neuf2026^%^%  ^%", "Identifiant non valide !<br>Choisissez-en un autre"},
        // Kept as typed, never trimmed: blanks around it are refused.
        {2, "NEUF2026^%x^% smartin2 ^%", "Identifiant non valide !<br>Choisissez-en un autre"},
        {2, "NEUF2026^%x^%smartin2^%", ""},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Donnees);
        const std::string reponse = Page(s, PageVarlixCompte, c.Action, c.Donnees);
        if (*c.Message != '\0') {
            EXPECT_EQ(Message(s, PageVarlixCompte, reponse), c.Message) << reponse;
            EXPECT_EQ(file.NombreRequetes(), 0u);
            continue;
        }
        ASSERT_TRUE(Attente(reponse)) << reponse;
        EXPECT_TRUE(Contient(reponse, c.Action == 1 ? "parent.Compte_AffichePageDetail1 ()"
                                                    : "parent.Compte_AffichePageDetail2 ()"));
        const std::string attente = Page(s, PageVarlixCompte);
        EXPECT_TRUE(Attente(attente) && Contient(attente, "parent.Compte_AffichePageDetail1 ()"));
        const TypeEnregistrementRequeteHttp r = Prendre();
        EXPECT_EQ(r.N3, professeur);
        EXPECT_EQ(c.Action == 1 ? r.T11 : r.T12, c.Action == 1 ? "neuf2026" : "smartin2");
        // Applied by the program's handler.
        EnregistrerPagesWeb();
        RefusTraitement refus;
        TraitementsRequetes().Appliquer(r, refus);
        EXPECT_TRUE(refus.empty()) << refus.front();
    }
    EXPECT_EQ(LoginProfesseurNumero(professeur), "SMARTIN2");
    EXPECT_EQ(Champs(s, PageVarlixCompte, Page(s, PageVarlixCompte, 3, "neuf2026^%"))[0], Reussie);
    EXPECT_EQ(Champs(s, PageVarlixCompte, Page(s, PageVarlixCompte, 4, "smartin2^%"))[0], Reussie);
    EXPECT_EQ(Champs(s, PageVarlixCompte, Page(s, PageVarlixCompte, 4, "SMARTIN^%"))[0], IdentifiantRemplace);
}

// Two windows of one account change its password (a teacher: his login),
// the older window's change applied first, the newer's after it: the older
// window's check is told its change was applied then replaced by the other
// window's, never that its value was invalid; the newer's succeeds. A
// change refused when applied is told as not saved, its notice on the
// page. A session that sent no change is told the value is not valid.
TEST_F(Compte, AChangeReplacedByAnotherWindowsIsNeverToldInvalid)
{
    RefusSaisies().Vider();
    struct Cas {
        uint8_t Espace, Genre;
        const char *Login, *MotDePasse;
        uint32_t Action, Verification;
        const char *Donnees[2];
        const char *Verifie[2];
        const char *Remplace, *NonValide;
    };
    const Cas cas[] = {
        {EspaceWebParents, PageCompte, "MDUPONT", "marie2025", 1, 3,
         {"marie2025^%fenetreA^%", "marie2025^%fenetreB^%"}, {"fenetreA^%", "fenetreB^%"},
         MotDePasseRemplace, MotDePasseNonValide},
        {EspaceWebProfesseurs, PageVarlixCompte, "SMARTIN", "sophie2025", 2, 4,
         {"sophie2025^%^%smartinA^%", "sophie2025^%^%smartinB^%"}, {"smartinA^%", "smartinB^%"},
         IdentifiantRemplace, IdentifiantNonValide},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Login);
        SessionOuverte fenetres[2], autre;
        for (size_t i = 0; i < 2; ++i) {
            base.AvancerSecondes(2);
            ASSERT_EQ(base.Connecter(c.Espace, c.Login, c.MotDePasse, Client("192.0.2." + std::to_string(20 + i)),
                                     fenetres[i]),
                      IdentificationAcceptee);
        }
        base.AvancerSecondes(2);
        ASSERT_EQ(base.Connecter(c.Espace, c.Login, c.MotDePasse, Client("192.0.2.30"), autre), IdentificationAcceptee);
        EnregistrerPagesWeb();
        // The newer window's change sent while the older's waits.
        for (size_t i = 0; i < 2; ++i)
            ASSERT_TRUE(Attente(Page(fenetres[i], c.Genre, c.Action, c.Donnees[i])));
        for (size_t i = 0; i < 2; ++i) {
            const TypeEnregistrementRequeteHttp r = Prendre();
            RefusTraitement refus;
            TraitementsRequetes().Appliquer(r, refus);
            ASSERT_TRUE(refus.empty()) << refus.front();
        }
        const std::vector<std::string> a = Champs(fenetres[0], c.Genre, Page(fenetres[0], c.Genre, c.Verification, c.Verifie[0]));
        ASSERT_GE(a.size(), 2u);
        EXPECT_EQ(a[0], c.Remplace);
        EXPECT_EQ(a[1], "0");
        EXPECT_EQ(Message(fenetres[1], c.Genre, Page(fenetres[1], c.Genre, c.Verification, c.Verifie[1])), Reussie);
        EXPECT_EQ(Message(autre, c.Genre, Page(autre, c.Genre, c.Verification, c.Verifie[0])), c.NonValide)
            << "a window that sent nothing";
    }

    // Refused when applied: not saved, the notice says why.
    SessionOuverte lea;
    base.AvancerSecondes(2);
    ASSERT_EQ(base.Connecter(EspaceWebParents, "JDUPONT", "jean2025", Client("192.0.2.40"), lea), IdentificationAcceptee);
    ASSERT_TRUE(Attente(Page(lea, PageCompte, 1, "jean2025^%refuse2026^%")));
    RefusSaisies().Retenir(Prendre(), "parent introuvable", 46006.5);
    const std::string page = Page(lea, PageCompte, 3, "refuse2026^%");
    EXPECT_EQ(Message(lea, PageCompte, page), MotDePasseRefuse);
    EXPECT_TRUE(Contient(page, "parent introuvable")) << page;
}

// A session a platform's ticket opened never typed a password here: it
// may change neither the password nor the login, nor check one.
TEST_F(Compte, APlatformSessionChangesNoCredentials)
{
    SessionOuverte parent, professeur;
    ASSERT_EQ(base.Connecter(EspaceWebParents, "MDUPONT", "marie2025", Client(), parent), IdentificationAcceptee);
    std::string code;
    ParcourirElevesDuResponsableNumero(parent.Identifie.Utilisateur, [&] {
        code = LireChaineCourte(TableEleve::Courant().Code, sizeof TableEleve::Courant().Code - 1);
        return true;
    });
    ASSERT_FALSE(code.empty());
    ASSERT_EQ(base.Connecter(EspaceWebParents, CreerJetonResponsable("DUPONT%marie%" + code), "", Client(), parent),
              IdentificationAcceptee);
    const std::string jeton = CreerJetonProfesseur("90D0000001SM");
    ASSERT_NE(jeton, ErreurJetonProfesseur);
    ASSERT_EQ(base.Connecter(EspaceWebProfesseurs, jeton, "", Client(), professeur), IdentificationAcceptee);

    const std::string refus = Traduire("EcnPrincipalServeurHttpErreurAutorisations");
    for (const auto &[s, genre, action, donnees] :
         {std::tuple{parent, PageCompte, 1u, std::string("marie2025^%neuf^%")},
          std::tuple{parent, PageCompte, 3u, std::string("marie2025^%")},
          std::tuple{professeur, PageVarlixCompte, 1u, std::string("sophie2025^%neuf^%")},
          std::tuple{professeur, PageVarlixCompte, 2u, std::string("sophie2025^%^%NOUVEAU^%")},
          std::tuple{professeur, PageVarlixCompte, 3u, std::string("sophie2025^%")}}) {
        std::string motif;
        EXPECT_TRUE(Contient(Page(s, genre, action, donnees, &motif), refus)) << int(genre) << " " << action;
        EXPECT_TRUE(Contient(motif, "plateforme")) << motif;
    }
    EXPECT_EQ(file.NombreRequetes(), 0u);
    // The account itself is shown; the contact details may change.
    EXPECT_EQ(Champs(parent, PageCompte, Page(parent, PageCompte))[4], "MDUPONT");
    EXPECT_TRUE(Attente(Page(parent, PageCompte, 2, "1^%m@d.fr^%0^%^%")));
}

} // namespace
