#include "http/entries/KelThreadEcritureSurServeur.h"

#include "base/KelOrientationEleve.h"
#include "base/KelProfesseur.h"
#include "foundation/Collation.h"
#include "foundation/Cryptage.h"
#include "foundation/Journal.h"
#include "foundation/LongSet.h"
#include "foundation/Octets.h"
#include "foundation/Utilitaires.h"
#include "link/CryptageClientServeur.h"
#include "foundation/Horloge.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/kit/TypesPages.h"
#include "http/entries/RefusSaisies.h"
#include "http/entries/TextesSaisis.h"
#include "http/kit/ValeursAffichees.h"
#include "tables/KelCommentaireOrientation.h"
#include "tables/KelEleve.h"
#include "tables/KelInternetInformationsDiverses.h"
#include "tables/KelInternetReponseQuestionnaire.h"
#include "tables/KelOption.h"
#include "tables/KelOrientation.h"
#include "tables/KelResponsable.h"
#include "tables/KelSpecialite.h"
#include "tables/KelStatsPageInternet.h"
#include "tables/KelStatsUtilisateurInternet.h"
#include "tables/KelTexte.h"

#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

const char MotifTraitementIndisponible[] = "traitement non disponible dans cette version";
const char MotifControleAbsent[] = "saisie non contr\xF4l\xE9" "e : refus\xE9" "e";
const char MotifNonAutorise[] = "non autoris\xE9 : ";

namespace {

uint16_t Cle(uint8_t genre, uint8_t sousGenre) { return static_cast<uint16_t>(genre << 8 | sousGenre); }

struct GenreConnu {
    uint8_t Genre;
    uint8_t SousGenre;
    const char *Libelle;
};

const GenreConnu GenresConnus[] = {
    {GenreRequeteProfesseur, RequeteConnexionProfesseur, "Connexion d'un professeur"},
    {GenreRequeteProfesseur, 1, ""},
    {GenreRequeteProfesseur, RequeteSaisieNotes, "Saisie des notes"},
    {GenreRequeteProfesseur, RequeteAppreciationReleve, "Appr\xE9" "ciation du relev\xE9"},
    {GenreRequeteProfesseur, RequeteAppreciationBulletin, "Appr\xE9" "ciation du bulletin"},
    {GenreRequeteProfesseur, RequeteAppreciationPiedDePage, "Appr\xE9" "ciation de pied de page"},
    {GenreRequeteProfesseur, RequeteMotDePasseProfesseur, "Mot de passe d'un professeur"},
    {GenreRequeteProfesseur, RequeteIdentifiantProfesseur, "Identifiant d'un professeur"},
    {GenreRequeteParent, RequeteVisiteParent, "Visite d'un parent"},
    {GenreRequeteParent, RequeteMotDePasseParent, "Mot de passe d'un parent"},
    {GenreRequeteParent, RequeteReponseQuestionnaire, "R\xE9ponse \xE0 un questionnaire"},
    {GenreRequeteParent, RequeteSaisieOrientations, "Voeux d'orientation"},
    {GenreRequeteParent, RequeteCoordonneesParent, "Coordonn\xE9" "es d'un parent"},
};

const GenreConnu *Genre(uint8_t genre, uint8_t sousGenre)
{
    for (const GenreConnu &g : GenresConnus)
        if (g.Genre == genre && g.SousGenre == sousGenre)
            return &g;
    return nullptr;
}

bool EstMotDePasse(const TypeEnregistrementRequeteHttp &r)
{
    return r.SousGenre == (r.Genre == GenreRequeteProfesseur ? uint8_t{RequeteMotDePasseProfesseur}
                                                             : uint8_t{RequeteMotDePasseParent});
}

std::string MajusculesAscii(std::string_view texte)
{
    std::string s(texte);
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

} // namespace

// ---------------------------------------------------------------- journal text

std::string DescriptionRequete(const TypeEnregistrementRequeteHttp &r, bool avecTextes)
{
    const GenreConnu *g = Genre(r.Genre, r.SousGenre);
    std::string texte = g != nullptr && g->Libelle[0] != '\0'
                            ? std::string(g->Libelle)
                            : "Saisie " + std::to_string(r.Genre) + "/" + std::to_string(r.SousGenre);
    const std::pair<const char *, uint32_t> nombres[] = {{"N1", r.N1}, {"N2", r.N2}, {"N3", r.N3}, {"N4", r.N4},
                                                         {"N5", r.N5}, {"N6", r.N6}, {"N7", r.N7}, {"N8", r.N8}};
    for (const auto &[nom, valeur] : nombres)
        if (valeur != 0)
            texte += std::string(" ") + nom + "=" + std::to_string(valeur);
    for (const auto &[nom, bloc] : {std::pair<const char *, const BlocNombres4 &>{"B1", r.B1}, {"B2", r.B2}, {"B3", r.B3}})
        if (bloc != BlocNombres4{})
            texte += std::string(" ") + nom + "=" + std::to_string(bloc[0]) + "," + std::to_string(bloc[1]) + "," +
                     std::to_string(bloc[2]) + "," + std::to_string(bloc[3]);
    if (r.F1 != 0 || r.F2 != 0)
        texte += " F1=" + std::to_string(r.F1) + " F2=" + std::to_string(r.F2);
    if (!avecTextes)
        return texte;
    const std::pair<const char *, const std::string *> textes[] = {
        {"T1", &r.T1},   {"T2", &r.T2},   {"T3", &r.T3},   {"T4", &r.T4},   {"T5", &r.T5},   {"T6", &r.T6},
        {"T7", &r.T7},   {"T8", &r.T8},   {"T9", &r.T9},   {"T10", &r.T10}, {"T13", &r.T13},
        {"T15", &r.T15}, {"T16", &r.T16}};
    // T12 (a teacher's new identifier) and T14 (the parent's login) are
    // logins, which the journal never holds.
    for (const auto &[nom, valeur] : textes)
        if (!valeur->empty())
            texte += std::string(" ") + nom + "=\"" + *valeur + "\"";
    // T11 is the new password of the password entries, and of nothing else.
    if (!r.T11.empty() && !EstMotDePasse(r))
        texte += " T11=\"" + r.T11 + "\"";
    for (size_t i = 0; i < r.Textes.size(); ++i)
        if (!r.Textes[i].empty())
            texte += " Texte" + std::to_string(i + 1) + "=\"" + r.Textes[i] + "\"";
    if (texte.size() > LongueurMaxDescriptionRequete)
        texte.resize(LongueurMaxDescriptionRequete);
    return texte;
}

// ---------------------------------------------------------------- dispatch table

namespace {

// The teachers' grade and appreciation entries: never applied unchecked.
bool ControleRequis(uint8_t genre, uint8_t sousGenre)
{
    return genre == GenreRequeteProfesseur && sousGenre >= RequeteSaisieNotes && sousGenre <= RequeteAppreciationPiedDePage;
}

} // namespace

TTableTraitementsRequetes::TTableTraitementsRequetes()
{
    for (const GenreConnu &g : GenresConnus)
        traitements_[Cle(g.Genre, g.SousGenre)] =
            g.Libelle[0] == '\0' ? TraitementRequete([](const TypeEnregistrementRequeteHttp &, RefusTraitement &) {})
                                 : TraitementRequete([](const TypeEnregistrementRequeteHttp &, RefusTraitement &refus) {
                                       refus.emplace_back(MotifTraitementIndisponible);
                                   });
}

void TTableTraitementsRequetes::Definir(uint8_t genre, uint8_t sousGenre, TraitementRequete traitement)
{
    traitements_[Cle(genre, sousGenre)] = std::move(traitement);
}

bool TTableTraitementsRequetes::Connu(uint8_t genre, uint8_t sousGenre) const
{
    return traitements_.count(Cle(genre, sousGenre)) != 0;
}

void TTableTraitementsRequetes::DefinirControle(uint8_t genre, uint8_t sousGenre, ControleRequete controle)
{
    controles_[Cle(genre, sousGenre)] = std::move(controle);
}

bool TTableTraitementsRequetes::AControle(uint8_t genre, uint8_t sousGenre) const
{
    const auto it = controles_.find(Cle(genre, sousGenre));
    return it != controles_.end() && it->second;
}

void TTableTraitementsRequetes::Appliquer(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus) const
{
    const auto it = traitements_.find(Cle(requete.Genre, requete.SousGenre));
    if (it == traitements_.end() || !it->second)
        return;
    try {
        const auto controle = controles_.find(Cle(requete.Genre, requete.SousGenre));
        if (controle != controles_.end() && controle->second) {
            std::string motif;
            if (!controle->second(requete, motif)) {
                // A check may tell what the main server holds of an entry
                // taken up again, the reason within (MotifEnregistreeEnPartie,
                // MotifRienEnregistreApresReprise).
                refus.push_back(motif.starts_with(DebutEnregistreeEnPartie) ||
                                        motif.starts_with(DebutRienEnregistreApresReprise)
                                    ? motif
                                    : MotifNonAutorise + motif);
                return;
            }
        } else if (ControleRequis(requete.Genre, requete.SousGenre)) {
            refus.emplace_back(MotifControleAbsent);
            return;
        }
        it->second(requete, refus);
    } catch (const std::exception &e) {
        refus.push_back(std::string("erreur : ") + e.what());
    } catch (...) {
        refus.emplace_back("erreur");
    }
}

TTableTraitementsRequetes &TraitementsRequetes()
{
    static TTableTraitementsRequetes table = [] {
        TTableTraitementsRequetes t;
        t.Definir(GenreRequeteProfesseur, RequeteConnexionProfesseur, AppliquerConnexionProfesseur);
        t.Definir(GenreRequeteProfesseur, RequeteMotDePasseProfesseur, AppliquerMotDePasseProfesseur);
        t.Definir(GenreRequeteProfesseur, RequeteIdentifiantProfesseur, AppliquerIdentifiantProfesseur);
        t.Definir(GenreRequeteParent, RequeteMotDePasseParent, AppliquerMotDePasseParent);
        t.Definir(GenreRequeteParent, RequeteCoordonneesParent, AppliquerCoordonneesParent);
        t.Definir(GenreRequeteParent, RequeteVisiteParent, AppliquerVisiteParent);
        t.Definir(GenreRequeteParent, RequeteSaisieOrientations, AppliquerSaisieOrientations);
        return t;
    }();
    return table;
}

// ---------------------------------------------------------------- teacher's account

std::string DefautMotDePasseWeb(std::string_view motDePasse)
{
    if (motDePasse.empty())
        return "mot de passe vide";
    if (motDePasse.size() > LongueurMaxMotDePasse)
        return "mot de passe de plus de " + std::to_string(LongueurMaxMotDePasse) + " caract\xE8res";
    if (ContientCaractereDeControle(motDePasse))
        return "caract\xE8re de contr\xF4le dans le mot de passe";
    return std::string();
}

std::string DefautIdentifiantProfesseurWeb(uint32_t professeur, std::string_view login)
{
    const std::string texte = SansBlancsDebutFin(login);
    if (texte.empty())
        return "identifiant vide";
    // Kept as typed: blanks around it would be dropped where it is stored,
    // and the login typed with them refused.
    if (texte.size() != login.size())
        return "identifiant commen\xE7" "ant ou finissant par un blanc";
    if (texte.size() > LongueurMaxTexte36)
        return "identifiant de plus de " + std::to_string(LongueurMaxTexte36) + " caract\xE8res";
    if (ContientCaractereDeControle(texte))
        return "caract\xE8re de contr\xF4le dans l'identifiant";
    const std::string majuscules = MajusculesLatin1(texte);
    bool pris = false;
    TableProfesseur::Parcourir([&] {
        pris = TableProfesseur::Numero() != professeur && LoginInfosProfesseur() == majuscules;
        return pris;
    });
    return pris ? "identifiant d\xE9j\xE0 pris" : std::string();
}

void AppliquerConnexionProfesseur(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus)
{
    if (requete.N1 == 0)
        return;
    if (!ModifierConnexionInternetProfesseurNumero(requete.N1, requete.D))
        refus.emplace_back("professeur introuvable ou modification refus\xE9" "e");
}

void AppliquerMotDePasseProfesseur(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus)
{
    TableProfesseur::GardePosition garde;
    if (!TableProfesseur::AllerA(requete.N3)) {
        refus.emplace_back("professeur introuvable");
        return;
    }
    if (const std::string defaut = DefautMotDePasseWeb(requete.T11); !defaut.empty()) {
        refus.push_back(defaut);
        return;
    }
    std::string motDePasse = MajusculesAscii(requete.T11);
    const BlocMotDePasse bloc = BrouillerMotDePasseTexte(motDePasse);
    EffacerTexte(motDePasse);
    if (!ModifierMotDePasseInternetProfesseur(bloc, true))
        refus.emplace_back("modification refus\xE9" "e");
}

void AppliquerIdentifiantProfesseur(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus)
{
    TableProfesseur::GardePosition garde;
    if (!TableProfesseur::AllerA(requete.N3)) {
        refus.emplace_back("professeur introuvable");
        return;
    }
    if (const std::string defaut = DefautIdentifiantProfesseurWeb(requete.N3, requete.T12); !defaut.empty()) {
        refus.push_back(defaut);
        return;
    }
    if (!ModifierLoginTexteProfesseur(MajusculesAscii(requete.T12)))
        refus.emplace_back("modification refus\xE9" "e");
}

// ---------------------------------------------------------------- parent's account

namespace {

constexpr size_t LongueurMaxEmailParent = 50;
constexpr size_t LongueurMaxPortableParent = 20;
constexpr size_t DrapeauSmsAutorise = 0;
constexpr size_t DrapeauDestinataireEmail = 1;
// The keys of the contact details a page showed (ValeursCoordonneesParent).
constexpr char CleCourrielParent[] = "courriel";
constexpr char CleDestinataireParent[] = "destinataire";
constexpr char ClePortableParent[] = "portable";
constexpr char CleSmsParent[] = "sms";

// Runs `modifier` on the one parent the entry names (its account text T10,
// TexteCompte), the parents record current, while that parent can still log
// in with exactly the entry's login T14; the parents table's position is
// kept. False, nothing run, otherwise: another parent who logs in with the
// same login is never touched.
bool ParentDuCompte(const TypeEnregistrementRequeteHttp &requete, const std::function<void(uint32_t parent)> &modifier)
{
    uint32_t responsable = 0, parent = 0;
    if (!LireTexteCompte(requete.T10, responsable, parent) || parent < 1 || parent > ParentsParResponsable)
        return false;
    TableResponsable::GardePosition garde;
    if (!TableResponsable::AllerA(responsable))
        return false;
    const ParentResponsable &p = *ParentDe(TableResponsable::Courant(), parent);
    if (!ParentIdentifiable(p) || DebrouillerTexte36(p.Login) != requete.T14)
        return false;
    modifier(parent);
    return true;
}

} // namespace

void AppliquerMotDePasseParent(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus)
{
    if (const std::string defaut = DefautMotDePasseWeb(requete.T11); !defaut.empty()) {
        refus.push_back(defaut);
        return;
    }
    std::string motDePasse = MajusculesLatin1(requete.T11);
    const BlocMotDePasse bloc = BrouillerMotDePasseTexte(motDePasse);
    EffacerTexte(motDePasse);
    const bool trouve = ParentDuCompte(requete, [&](uint32_t parent) {
        if (!ModifierMotDePasseResponsable(parent, bloc))
            refus.emplace_back("modification refus\xE9" "e (parent " + std::to_string(parent) + ")");
    });
    if (!trouve)
        refus.emplace_back("parent introuvable");
}

ValeursAffichees ValeursCoordonneesParent(std::string_view email, bool destinataire, bool avecSms,
                                          std::string_view portable, bool smsAutorise)
{
    ValeursAffichees v;
    v[CleCourrielParent] = TexteAffiche(email, SeparateursCoordonnees);
    v[CleDestinataireParent] = destinataire ? "1" : "0";
    if (avecSms) {
        v[ClePortableParent] = TexteAffiche(portable, SeparateursCoordonnees);
        v[CleSmsParent] = smsAutorise ? "1" : "0";
    }
    return v;
}

void AppliquerCoordonneesParent(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus)
{
    // The values the parent changed on his page, when the entry says so.
    ValeursAffichees changements;
    const bool parChangements = !requete.Affiche.empty() && DecoderValeursAffichees(requete.Affiche, changements);
    const auto changee = [&](const char *cle) { return !parChangements || changements.contains(cle); };
    // A text posted as the page showed it stays as stored: one typed
    // elsewhere with the page's separator is not written back without it.
    // True when the stored text changes.
    const auto ecrire = [](char *champ, size_t capacite, const std::string &poste, size_t maximum) {
        const std::string avant = LireChaineCourte(champ, capacite);
        if (!TexteInchange(poste, avant, SeparateursCoordonnees))
            EcrireChaineCourte(champ, capacite, std::string_view(poste).substr(0, maximum));
        return LireChaineCourte(champ, capacite) != avant;
    };
    const auto drapeau = [](uint8_t &champ, uint8_t poste) { return std::exchange(champ, poste) != poste; };
    const bool trouve = ParentDuCompte(requete, [&](uint32_t parent) {
        EnregistrementResponsable r = TableResponsable::Courant();
        ParentResponsable &p = *ParentDe(r, parent);
        bool change = false;
        if (changee(CleCourrielParent))
            change = ecrire(p.Email, sizeof p.Email - 1, requete.T15, LongueurMaxEmailParent) || change;
        if (changee(ClePortableParent))
            change = ecrire(p.TelephonePortable, sizeof p.TelephonePortable - 1, requete.T16,
                            LongueurMaxPortableParent) ||
                     change;
        if (changee(CleDestinataireParent))
            change = drapeau(p.Drapeaux2[DrapeauDestinataireEmail], requete.F1) || change;
        if (changee(CleSmsParent))
            change = drapeau(p.Drapeaux2[DrapeauSmsAutorise], requete.F2) || change;
        // The record already as the entry makes it (an entry taken up again
        // after its answer was lost, found applied in the base read since):
        // nothing is sent again.
        if (change && !ModifierResponsable(r))
            refus.emplace_back("modification refus\xE9" "e (parent " + std::to_string(parent) + ")");
    });
    if (!trouve)
        refus.emplace_back("parent introuvable");
}

namespace {

// The day's count of a page that a record of visits sent last (an absolute
// value: the count the replica held, its visits added), while the main
// server's answer has not come: the link given up meanwhile, whether it
// was taken is unknown, until the record, planned anew first in line,
// reads the count in the base read again.
struct CompteVisitesEnvoye {
    bool SansReponse = false;
    // The record (its parent's login, page kind, first visit and visits).
    std::string Login;
    uint8_t Page = 0;
    TDateTime Premiere = 0;
    uint32_t Visites = 0;
    // The count sent.
    uint32_t Envoye = 0;

    bool De(const TypeEnregistrementRequeteHttp &r) const
    {
        return Login == r.T14 && Page == r.TypePage && Premiere == r.D && Visites == r.N1;
    }
};

CompteVisitesEnvoye &CompteEnvoye()
{
    static CompteVisitesEnvoye compte;
    return compte;
}

} // namespace

void AppliquerVisiteParent(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus)
{
    // Only the pages of the parents' space are counted.
    if (requete.TypePage < PremierePageParent || requete.TypePage > DernierePageParent) {
        refus.push_back("page " + std::to_string(requete.TypePage) + " hors de l'espace des parents");
        return;
    }
    // The day of the visits (they may wait past midnight), and how many
    // there were (a record the ring joined them in), one by default.
    const TDateTime jour = std::floor(requete.D > 0 ? requete.D : HorlogeCourante().Maintenant());
    const uint32_t visites = std::max<uint32_t>(requete.N1, 1);
    TableStatsUtilisateurInternet::GardePosition gardeUtilisateurs;
    TableStatsPageInternet::GardePosition gardePages;
    const bool trouve = ParentDuCompte(requete, [&](uint32_t parent) {
        const uint32_t responsable = TableResponsable::Numero();
        if (EnregistrerConnexionUtilisateur(UtilisateurInternetParent, responsable, parent, jour))
            return;
        // False also when the day was already marked: only a day left
        // unmarked is a failure.
        if (!ConnexionUtilisateurMarquee(UtilisateurInternetParent, responsable, parent, jour))
            refus.emplace_back("connexion du parent " + std::to_string(parent) + " refus\xE9" "e");
    });
    if (!trouve) {
        refus.emplace_back("parent introuvable");
        return;
    }
    const uint32_t avant = AccesPage(requete.TypePage, UtilisateurInternetParent, jour);
    CompteVisitesEnvoye &envoi = CompteEnvoye();
    // This record's count sent before the link was given up: the base read
    // since holds it (taken: counted, never twice), or the count before
    // (sent again); a count changed otherwise takes the visits added.
    if (envoi.SansReponse && envoi.De(requete)) {
        envoi.SansReponse = false;
        if (avant == envoi.Envoye)
            return;
    }
    envoi.SansReponse = true;
    envoi.Login = requete.T14;
    envoi.Page = requete.TypePage;
    envoi.Premiere = requete.D;
    envoi.Visites = requete.N1;
    envoi.Envoye = avant + visites;
    if (EnregistrerAccesPage(requete.TypePage, UtilisateurInternetParent, jour, visites))
        envoi.SansReponse = false;
    else
        refus.emplace_back("consultation de la page refus\xE9" "e");
}

// ---------------------------------------------------------------- questionnaire answers

void AppliquerReponseQuestionnaire(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus)
{
    using Reponses = TableInternetReponseQuestionnaire;
    using Informations = TableInternetInformationsDiverses;
    const TDateTime jour = std::floor(HorlogeCourante().Maintenant());
    Reponses::GardePosition gardeReponses;
    Informations::GardePosition gardeInformations;

    uint32_t existante = 0;
    Reponses::ParcourirCle(
        DescripteurInternetReponseQuestionnaire::IndexInformationEleve, 2,
        [&](EnregistrementInternetReponseQuestionnaire &r) {
            r.Information = requete.N8;
            r.Eleve = requete.N3;
        },
        [&] {
            existante = Reponses::Numero();
            return true;
        });
    if (!Informations::AllerA(requete.N8)) {
        refus.emplace_back("information introuvable");
        return;
    }
    const uint8_t genre = Informations::Courant().GenreReponse;
    auto echec = [&refus](const char *quoi) { refus.push_back(std::string(quoi) + " refus\xE9" "e"); };
    // The answer found, current again, marked answered on the web today.
    auto marquer = [&] {
        if (!Reponses::AllerA(existante) || !ModifierInternetReponseQuestionnaireReponseSurInternet(true) ||
            !ModifierInternetReponseQuestionnaireDateReponse(jour))
            echec("modification de la r\xE9ponse");
    };
    switch (genre) {
    case ReponseAucune:
        if (existante == 0 && !CreerInternetReponseQuestionnaire(requete.N8, requete.N3, {}, jour, 0, true))
            echec("cr\xE9" "ation de la r\xE9ponse");
        break;
    case ReponseTexteLibre: {
        if (existante != 0) {
            const uint32_t texte = Reponses::AllerA(existante) ? Reponses::Courant().ReponseTextuelle : 0;
            // An answer without text (acknowledged before) cannot be given
            // one; an answer posted as the page showed it stays as stored.
            if (texte == 0 || (!TexteInchange(requete.T13, LireTexte(texte), SeparateursReponseQuestionnaire) &&
                               !ModifierTexteLong(texte, requete.T13)))
                echec("modification du texte");
            else
                marquer();
            break;
        }
        const uint32_t texte = CreerTexteLong(requete.T13);
        if (texte == 0 || !CreerInternetReponseQuestionnaire(requete.N8, requete.N3, {}, jour, texte, true))
            echec("cr\xE9" "ation de la r\xE9ponse");
        break;
    }
    case ReponseOuiNon:
    case ReponseChoixDansListe: {
        const ReponsesEnumerees choix = TexteVersEnsembleSemaines(requete.T13);
        if (choix == ReponsesEnumerees{}) {
            refus.emplace_back("aucun choix lisible");
            break;
        }
        if (existante == 0) {
            if (!CreerInternetReponseQuestionnaire(requete.N8, requete.N3, choix, jour, 0, true))
                echec("cr\xE9" "ation de la r\xE9ponse");
        } else if (!Reponses::AllerA(existante) || !ModifierInternetReponseQuestionnaireReponseEnumere(choix)) {
            echec("modification de la r\xE9ponse");
        } else {
            marquer();
        }
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------- the thread

TThreadEcritureSurServeur::TThreadEcritureSurServeur(TBufferRequetesVarento &file,
                                                     const TTableTraitementsRequetes &traitements,
                                                     SignalFilPrincipal signal)
    : file_(file), traitements_(traitements), signal_(std::move(signal))
{
    if (!signal_) {
        reveil_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        notificateur_ = std::make_unique<QSocketNotifier>(reveil_, QSocketNotifier::Read);
        QObject::connect(notificateur_.get(), &QSocketNotifier::activated, [this] {
            uint64_t n = 0;
            [[maybe_unused]] const ssize_t lus = ::read(reveil_, &n, sizeof n);
            TraiterRemise();
        });
        signal_ = [this] {
            const uint64_t un = 1;
            [[maybe_unused]] const ssize_t n = ::write(reveil_, &un, sizeof un);
        };
    }
    file_.SurNouvelleRequete = [this] { Reveiller(); };
    fil_ = std::thread(&TThreadEcritureSurServeur::Executer, this);
}

TThreadEcritureSurServeur::~TThreadEcritureSurServeur()
{
    Arreter();
    if (fil_.joinable())
        fil_.join();
    file_.SurNouvelleRequete = nullptr;
    notificateur_.reset();
    if (reveil_ >= 0)
        ::close(reveil_);
}

// The writer thread.
void TThreadEcritureSurServeur::Executer()
{
    std::unique_lock<std::mutex> verrou(verrou_);
    for (;;) {
        while (enMarche_ && !(PeutAppliquer() && file_.ContientRequetes())) {
            changement_.wait(verrou);
            ++reveils_;
        }
        if (!enMarche_)
            break;
        remise_ = Remise::Postee;
        ++remises_;
        verrou.unlock();
        signal_();
        verrou.lock();
        changement_.wait(verrou, [this] {
            return remise_ == Remise::Faite || remise_ == Remise::Reportee || remise_ == Remise::Annulee;
        });
        remise_ = Remise::Aucune;
    }
    sorti_ = true;
    changement_.notify_all();
}

void TThreadEcritureSurServeur::TraiterRemise()
{
    {
        std::lock_guard<std::mutex> garde(verrou_);
        if (remise_ != Remise::Postee)
            return;
        if (!PeutAppliquer()) {
            // A composition began, the link went or the program stops: the
            // entry stays in the ring.
            remise_ = Remise::Reportee;
            changement_.notify_all();
            return;
        }
        remise_ = Remise::EnCours;
    }
    const bool appliquee = Appliquer();
    std::lock_guard<std::mutex> garde(verrou_);
    if (appliquee)
        ++appliquees_;
    remise_ = Remise::Faite;
    changement_.notify_all();
}

bool TThreadEcritureSurServeur::Appliquer()
{
    TypeEnregistrementRequeteHttp requete;
    if (!file_.PrendreRequete(requete))
        return false;
    if (AfficherActivite)
        AfficherActivite(file_.NombreRequetes());
    RefusTraitement refus;
    // The entry as it was taken: its records are found again from it each
    // time it is taken (what a resolution takes off is told with it).
    TypeEnregistrementRequeteHttp prise = requete;
    if (!Resoudre || Resoudre(requete, refus))
        traitements_.Appliquer(requete, refus);
    if (!LiaisonUtilisable()) {
        // The link fell while the entry was applied: what the main server
        // did not confirm is not done, and its refusals are the link's. The
        // entry stays first in line and is planned anew against the base
        // read again: what is found done there is not sent twice.
        prise.Affiche = MarquerReprise(prise.Affiche);
        file_.RemettreRequete(prise);
        prise.EffacerTextes();
        requete.EffacerTextes();
        if (AfficherActivite)
            AfficherActivite(file_.NombreRequetes());
        return false;
    }
    // Every refusal is kept for the entry's author, who reads it on his next
    // page; one that could not be written to the disk keeps the entry on
    // its file until it is told, so that a stop before then applies or
    // refuses it again.
    const uint64_t numero = file_.NumeroRequetePrise();
    bool refusSurDisque = true;
    for (const std::string &motif : refus)
        refusSurDisque = RefusSaisies().Retenir(requete, motif, HorlogeCourante().Maintenant(), numero) && refusSurDisque;
    if (JournaliserRefus)
        for (const std::string &motif : refus)
            JournaliserRefus(requete, motif);
    file_.TerminerRequete(refusSurDisque);
    prise.EffacerTextes();
    requete.EffacerTextes();
    if (AfficherActivite)
        AfficherActivite(file_.NombreRequetes());
    return true;
}

void TThreadEcritureSurServeur::DefinirLiaisonUtilisable(bool utilisable)
{
    std::lock_guard<std::mutex> garde(verrou_);
    liaison_ = utilisable;
    changement_.notify_all();
}

bool TThreadEcritureSurServeur::LiaisonUtilisable() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return liaison_;
}

void TThreadEcritureSurServeur::Suspendre()
{
    std::lock_guard<std::mutex> garde(verrou_);
    ++pause_;
}

void TThreadEcritureSurServeur::Reprendre()
{
    std::lock_guard<std::mutex> garde(verrou_);
    // The thread is woken only when an entry waits for it: the end of a
    // page composition is most often the end of a page without entry.
    if (pause_ > 0 && --pause_ == 0 && PeutAppliquer() && file_.ContientRequetes())
        changement_.notify_all();
}

uint32_t TThreadEcritureSurServeur::ProfondeurPause() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return pause_;
}

void TThreadEcritureSurServeur::Reveiller()
{
    std::lock_guard<std::mutex> garde(verrou_);
    changement_.notify_all();
}

bool TThreadEcritureSurServeur::TraitementEnCours() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return remise_ == Remise::EnCours;
}

bool TThreadEcritureSurServeur::EnMarche() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return enMarche_;
}

uint64_t TThreadEcritureSurServeur::RequetesAppliquees() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return appliquees_;
}

uint64_t TThreadEcritureSurServeur::RemisesPostees() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return remises_;
}

uint64_t TThreadEcritureSurServeur::Reveils() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return reveils_;
}

void TThreadEcritureSurServeur::Arreter()
{
    std::unique_lock<std::mutex> verrou(verrou_);
    enMarche_ = false;
    // A job handed over but not begun: its entry stays in the ring.
    if (remise_ == Remise::Postee)
        remise_ = Remise::Annulee;
    changement_.notify_all();
    // From inside a handler the thread waits for it: the destructor joins.
    if (remise_ == Remise::EnCours || !fil_.joinable())
        return;
    changement_.wait(verrou, [this] { return sorti_; });
    verrou.unlock();
    fil_.join();
}

// ---------------------------------------------------------------- orientation wishes

namespace {

constexpr size_t LongueurMaxCommentaireOrientation = 255;
constexpr uint8_t EtapeVoeuxProvisoires = 1;
constexpr uint8_t EtapeVoeuxDefinitifs = 2;
constexpr char TexteEtapeVoeuxProvisoires[] = "CO_DemandeFamilleT2";

// Why the wish (orientation, speciality, option) cannot be stored, empty
// when it can: each record number must be 0 or a record of its table, and
// the speciality one of the orientation's.
std::string DefautVoeu(uint32_t orientation, uint32_t specialite, uint32_t option)
{
    if (orientation != 0) {
        TableOrientation::GardePosition garde;
        if (!TableOrientation::AllerA(orientation))
            return "orientation " + std::to_string(orientation) + " introuvable";
    }
    if (specialite != 0) {
        TableSpecialite::GardePosition garde;
        if (!TableSpecialite::AllerA(specialite))
            return "sp\xE9" "cialit\xE9 " + std::to_string(specialite) + " introuvable";
        if (TableSpecialite::Courant().Orientation != orientation)
            return "sp\xE9" "cialit\xE9 " + std::to_string(specialite) + " hors de l'orientation " +
                   std::to_string(orientation);
    }
    if (option != 0) {
        TableOption::GardePosition garde;
        if (!TableOption::AllerA(option))
            return "option " + std::to_string(option) + " introuvable";
    }
    return {};
}

// The comment of an orientation wish brought to `texte` (already cut),
// unless `texte` is what the page showed of it; `commentaire` is its record
// number, 0 for none, updated. False when a command was refused.
bool AccorderCommentaireOrientation(uint32_t &commentaire, const std::string &texte, uint32_t eleve)
{
    using Commentaires = TableCommentaireOrientation;
    if (!Commentaires::Existe()) {
        commentaire = 0;
        return texte.empty();
    }
    Commentaires::GardePosition garde;
    if (commentaire != 0 && !Commentaires::AllerA(commentaire))
        commentaire = 0; // a reference to a comment that is gone
    if (commentaire == 0) {
        if (texte.empty())
            return true;
        // The new comment must be the current one before it is referred
        // to: a creation whose record has not reached the replica leaves
        // the reference empty.
        AllerAEnregistrement(Commentaires::Table(), 0);
        if (!CreerCommentaireOrientation(texte, eleve) || Commentaires::Numero() == 0 ||
            Commentaires::Courant().Eleve != eleve ||
            LireChaineCourte(Commentaires::Courant().Texte, LongueurMaxCommentaireOrientation) != texte)
            return false;
        commentaire = Commentaires::Numero();
        return true;
    }
    if (texte.empty()) {
        if (!SupprimerCommentaireOrientation())
            return false;
        commentaire = 0;
        return true;
    }
    // Posted as the page showed it (on one line, without the page's
    // separators): left as it is stored.
    return TexteInchange(texte, CommentaireOrientationTexte(), SeparateursCommentaireOrientation) ||
           ModifierLibelleCommentaireOrientation(texte);
}

} // namespace

void AppliquerSaisieOrientations(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus)
{
    const uint32_t eleve = NumeroEleveParIdentifiant(requete.N3);
    if (requete.N3 == 0 || eleve == 0) {
        refus.emplace_back("\xE9l\xE8ve introuvable");
        return;
    }
    const uint8_t etape = requete.T2 == TexteEtapeVoeuxProvisoires ? EtapeVoeuxProvisoires : EtapeVoeuxDefinitifs;
    static_assert(std::tuple_size_v<BlocNombres4> == std::tuple_size_v<TypeTableau4Strings>);
    TableOrientationEleve::GardePosition garde;
    for (uint32_t rang = 1; rang <= requete.Textes.size(); ++rang) {
        const size_t i = rang - 1;
        const uint32_t orientation = requete.B1[i], specialite = requete.B2[i], option = requete.B3[i];
        const std::string texte = requete.Textes[i].substr(0, LongueurMaxCommentaireOrientation);
        const std::string prefixe = "rang " + std::to_string(rang) + " : ";
        const bool existe = ChercherOrientationEleve(eleve, rang, etape);

        if (orientation == 0 && specialite == 0 && option == 0 && texte.empty()) {
            if (!existe)
                continue;
            const uint32_t commentaire = TableOrientationEleve::Courant().Commentaire;
            // The wish first: a refused deletion keeps both.
            if (!SupprimerOrientationEleve(false))
                refus.push_back(prefixe + "suppression du voeu refus\xE9" "e");
            else if (commentaire != 0) {
                TableCommentaireOrientation::GardePosition gardeCommentaires;
                if (TableCommentaireOrientation::AllerA(commentaire) && !SupprimerCommentaireOrientation())
                    refus.push_back(prefixe + "suppression du commentaire refus\xE9" "e");
            }
            continue;
        }
        if (const std::string defaut = DefautVoeu(orientation, specialite, option); !defaut.empty()) {
            refus.push_back(prefixe + defaut);
            continue;
        }
        // Changes go to the wish of this pupil, step and rank only, found
        // again after its creation.
        if (!existe &&
            (!CreerOrientationEleve(eleve, etape, rang, true) || !ChercherOrientationEleve(eleve, rang, etape))) {
            refus.push_back(prefixe + "cr\xE9" "ation du voeu refus\xE9" "e");
            continue;
        }
        const uint32_t numero = TableOrientationEleve::Numero();
        EnregistrementOrientationEleve voeu = TableOrientationEleve::Courant();
        voeu.Orientation = orientation;
        voeu.Specialite = specialite;
        voeu.Option = option;
        voeu.Avis = AvisAucun;
        if (!AccorderCommentaireOrientation(voeu.Commentaire, texte, eleve))
            refus.push_back(prefixe + "commentaire refus\xE9");
        if (!TableOrientationEleve::AllerA(numero) || !ModifierOrientationEleve(voeu))
            refus.push_back(prefixe + "modification du voeu refus\xE9" "e");
    }
}
