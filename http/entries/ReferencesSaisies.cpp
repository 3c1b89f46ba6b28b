#include "http/entries/ReferencesSaisies.h"

#include "base/EntityTable.h"
#include "base/ToutesTables.h"
#include "foundation/Octets.h"
#include "http/kit/KelHttpChaine.h"
#include "http/entries/KelHttpComposeVarlixNotesTraitementSaisie.h"
#include "http/sessions/KelHttpConnexion.h"

#include <charconv>
#include <set>

const char MotifSaisieSansReferences[] =
    "elle avait \xE9t\xE9 conserv\xE9" "e par une version pr\xE9" "c\xE9" "dente du programme, qui ne permet pas de "
    "retrouver avec certitude les \xE9l\xE8ves et les devoirs qu'elle nomme : saisissez-la de nouveau";

namespace {

constexpr uint32_t NombreMaxReferences = 1'000'000;
constexpr char MotifIllisible[] = "saisie illisible : elle n'a pas \xE9t\xE9 appliqu\xE9" "e";

// The grade entries: an assessment's sixteen fields in T4 and where its
// numbers are; a link's six fields and where its numbers are.
constexpr size_t ChampsDevoir = ChampsDevoirRenvoye, ChampNumeroDevoir = ChampNumeroDevoirRenvoye,
                 ChampServiceDevoir = 4, ChampLiensDevoir = 12;
constexpr size_t ChampsLien = 6, ChampClasseLien = 1, ChampPeriodePrincipaleLien = 2,
                 ChampPeriodeSecondaireLien = 3, ChampServiceLien = 4;
// The records of appreciations in T9: the report card's (pupil, service,
// class, kind, text), the footer's (pupil, slot, text); the last field may
// be absent (an empty text).
constexpr size_t ChampsAppreciationBulletin = 5, ChampsAppreciationPiedDePage = 3;
constexpr size_t ChampEleveAppreciation = 0, ChampServiceAppreciation = 1, ChampClasseAppreciation = 2;
// The keys of the values a grade page showed (KelHttpComposeVarlixNotesTraitementSaisie.cpp).
constexpr char PrefixeCleNote = 'n', PrefixeCleDevoir = 'd', PrefixeCleBonus = 'b', PrefixeCleAppreciation = 'a';
constexpr char PrefixeCleParametre[] = "p.";
constexpr char ChampPeriodesDevoir[] = "periodes";

// A text cut into its fields as the readers of KelHttpChaine.h take them:
// each field up to the next separator, the last one followed by it or not.
struct Champs {
    std::vector<std::string> Valeurs;
    bool Ferme = false;
};

// False for a text holding a zero byte (its readers stop there; the texts
// of an entry never hold one).
bool Decouper(std::string_view texte, std::string_view separateur, Champs &champs)
{
    champs = Champs{};
    if (texte.find('\0') != std::string_view::npos)
        return false;
    while (!texte.empty()) {
        const size_t p = texte.find(separateur);
        if (p == std::string_view::npos) {
            champs.Valeurs.emplace_back(texte);
            champs.Ferme = false;
            break;
        }
        champs.Valeurs.emplace_back(texte.substr(0, p));
        texte.remove_prefix(p + separateur.size());
        champs.Ferme = true;
    }
    return true;
}

std::string Joindre(const Champs &champs, std::string_view separateur)
{
    std::string texte;
    for (size_t i = 0; i < champs.Valeurs.size(); ++i) {
        texte += champs.Valeurs[i];
        if (i + 1 < champs.Valeurs.size() || champs.Ferme)
            texte += separateur;
    }
    return texte;
}

// A field read as its reader reads a record number.
bool LireNumero(std::string_view champ, uint32_t &numero)
{
    int32_t n = 0;
    if (!ExtraireEntierPositif(champ, std::string_view(), n))
        return false;
    numero = static_cast<uint32_t>(n);
    return true;
}

// Digits only, as the keys write them.
bool LireChiffres(std::string_view texte, uint32_t &numero)
{
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), numero);
    return !texte.empty() && erreur == std::errc() && fin == texte.data() + texte.size();
}

std::string MotifDisparu(uint32_t ligne)
{
    const std::string depuis = " de la base depuis";
    switch (ligne) {
    case FichierEleve:
        return "un \xE9l\xE8ve qu'elle nomme a \xE9t\xE9 supprim\xE9" + depuis;
    case FichierDevoir:
        return "un devoir qu'elle nomme a \xE9t\xE9 supprim\xE9" + depuis;
    case FichierService:
    case FichierRelationPeriodeService:
        return "un service qu'elle nomme a \xE9t\xE9 supprim\xE9" + depuis;
    case FichierClasse:
        return "une classe qu'elle nomme a \xE9t\xE9 supprim\xE9" "e" + depuis;
    case FichierPeriode:
        return "une p\xE9riode qu'elle nomme a \xE9t\xE9 supprim\xE9" "e" + depuis;
    case FichierProfesseur:
        return "le professeur qui l'a faite a \xE9t\xE9 supprim\xE9" + depuis;
    case FichierResponsable:
        return "le compte qui l'a faite a \xE9t\xE9 supprim\xE9" + depuis;
    case FichierInternetInformationsDiverses:
        return "l'information \xE0 laquelle elle r\xE9pond a \xE9t\xE9 supprim\xE9" "e" + depuis;
    case FichierOrientation:
    case FichierSpecialite:
    case FichierOption:
        return "une orientation, une sp\xE9" "cialit\xE9 ou une option qu'elle nomme a \xE9t\xE9 supprim\xE9" "e" + depuis;
    default:
        return "un enregistrement qu'elle nomme a \xE9t\xE9 supprim\xE9" + depuis;
    }
}

class Parcours {
public:
    Parcours(const VisiteReference &visite, bool retraits, IssueReferences &issue)
        : visite_(visite), retraits_(retraits), issue_(issue)
    {
    }

    bool Retraits() const { return retraits_; }
    void Illisible() { issue_.Lisible = false; }
    void Retrait(std::string texte) { issue_.Retraits.push_back(std::move(texte)); }
    void ToutRetire(std::string pourquoi)
    {
        issue_.RienNeReste = true;
        Retrait(std::move(pourquoi));
    }

    // What the visit answers for a number (0 stays 0).
    std::optional<uint32_t> Nommer(uint32_t ligne, uint32_t numero) const
    {
        if (numero == 0)
            return 0u;
        return visite_(ligne, numero);
    }
    // A record the entry cannot do without: 0 in its place when it cannot
    // be named, and the walk is not complete.
    uint32_t Exiger(uint32_t ligne, uint32_t numero)
    {
        const std::optional<uint32_t> n = Nommer(ligne, numero);
        if (n)
            return *n;
        Manque(ligne);
        return 0;
    }
    void Manque(uint32_t ligne)
    {
        if (issue_.Complet)
            issue_.Motif = MotifDisparu(ligne);
        issue_.Complet = false;
    }
    // The same in a field of a text; False when the field is no number.
    bool ExigerChamp(std::string &champ, uint32_t ligne)
    {
        uint32_t n = 0;
        if (!LireNumero(champ, n)) {
            Illisible();
            return false;
        }
        const uint32_t m = Exiger(ligne, n);
        if (m != n)
            champ = std::to_string(m);
        return true;
    }
    // A field that names a record of a part the entry may lose: False (the
    // part to take off) when it cannot be named and parts may be taken off.
    enum class Sort { Garde, Retire, Illisible };
    Sort ChampRetirable(std::string &champ, uint32_t ligne)
    {
        uint32_t n = 0;
        if (!LireNumero(champ, n)) {
            Illisible();
            return Sort::Illisible;
        }
        std::optional<uint32_t> m = Nommer(ligne, n);
        if (!m) {
            if (retraits_)
                return Sort::Retire;
            Manque(ligne);
            m = 0;
        }
        if (*m != n)
            champ = std::to_string(*m);
        return Sort::Garde;
    }

private:
    const VisiteReference &visite_;
    bool retraits_;
    IssueReferences &issue_;
};

// ---------------------------------------------------------------- the keys of Affiche

// A key rewritten, or nothing when a record it names cannot be named (the
// key is then dropped: the value it stands for is not written). False when
// it does not read.
using NommerCle = std::function<bool(const std::string &cle, std::string &valeur, std::optional<std::string> &nouvelle)>;

void ParcourirAffiche(std::string &affiche, Parcours &p, const NommerCle &nommer)
{
    if (affiche.empty())
        return;
    ValeursAffichees valeurs, nouvelles;
    if (!DecoderValeursAffichees(affiche, valeurs)) {
        p.Illisible();
        return;
    }
    for (auto &[cle, valeur] : valeurs) {
        std::optional<std::string> nouvelle;
        // The marks of the entry itself (taken up again after a stop or a
        // link that fell while it was applied; what its author's earlier
        // entries did, by identifiers) name no record, whatever the kind.
        if (CleSansEnregistrement(cle)) {
            nouvelles.insert_or_assign(cle, std::move(valeur));
            continue;
        }
        if (!nommer(cle, valeur, nouvelle)) {
            p.Illisible();
            return;
        }
        if (nouvelle)
            nouvelles.insert_or_assign(std::move(*nouvelle), std::move(valeur));
    }
    affiche = EncoderValeursAffichees(nouvelles);
}

// "<letter><first>.<rest>": the two parts.
bool CouperCle(std::string_view cle, std::string_view &premier, std::string_view &reste)
{
    const size_t point = cle.find('.');
    if (cle.size() < 2 || point == std::string_view::npos)
        return false;
    premier = cle.substr(1, point - 1);
    reste = cle.substr(point + 1);
    return true;
}

// Names a key's numbers: each (place, number) named, or the key is dropped
// (or, when parts may not be taken off, the walk is not complete).
bool NommerNumeros(Parcours &p, std::initializer_list<std::pair<uint32_t, uint32_t *>> numeros, bool &garde)
{
    garde = true;
    for (const auto &[ligne, numero] : numeros) {
        const std::optional<uint32_t> n = p.Nommer(ligne, *numero);
        if (!n) {
            if (!p.Retraits())
                p.Manque(ligne);
            garde = false;
            continue;
        }
        *numero = *n;
    }
    return true;
}

// "P/S;" for each link of an assessment: its periods.
bool NommerPeriodes(Parcours &p, std::string &valeur, bool &garde)
{
    Champs liens;
    if (!Decouper(valeur, ";", liens))
        return false;
    garde = true;
    for (std::string &lien : liens.Valeurs) {
        const size_t barre = lien.find('/');
        uint32_t principale = 0, secondaire = 0;
        if (barre == std::string::npos || !LireChiffres(std::string_view(lien).substr(0, barre), principale) ||
            !LireChiffres(std::string_view(lien).substr(barre + 1), secondaire))
            return false;
        bool ici = true;
        NommerNumeros(p, {{FichierPeriode, &principale}, {FichierPeriode, &secondaire}}, ici);
        garde = garde && ici;
        lien = std::to_string(principale) + "/" + std::to_string(secondaire);
    }
    valeur = Joindre(liens, ";");
    return true;
}

bool NommerCleNotes(Parcours &p, const std::string &cle, std::string &valeur, std::optional<std::string> &nouvelle)
{
    if (cle.starts_with(PrefixeCleParametre)) {
        nouvelle = cle;
        return true;
    }
    std::string_view premier, reste;
    if (!CouperCle(cle, premier, reste))
        return false;
    uint32_t a = 0, b = 0;
    bool garde = true;
    switch (cle[0]) {
    case PrefixeCleNote:
        if (!LireChiffres(premier, a) || !LireChiffres(reste, b))
            return false;
        NommerNumeros(p, {{FichierDevoir, &a}, {FichierEleve, &b}}, garde);
        if (garde)
            nouvelle = PrefixeCleNote + std::to_string(a) + "." + std::to_string(b);
        return true;
    case PrefixeCleBonus:
        if (!LireChiffres(premier, a) || !LireChiffres(reste, b))
            return false;
        NommerNumeros(p, {{FichierEleve, &a}, {FichierRelationPeriodeService, &b}}, garde);
        if (garde)
            nouvelle = PrefixeCleBonus + std::to_string(a) + "." + std::to_string(b);
        return true;
    case PrefixeCleDevoir: {
        if (!LireChiffres(premier, a))
            return false;
        NommerNumeros(p, {{FichierDevoir, &a}}, garde);
        if (reste == ChampPeriodesDevoir) {
            bool periodes = true;
            if (!NommerPeriodes(p, valeur, periodes))
                return false;
            garde = garde && periodes;
        }
        if (garde)
            nouvelle = PrefixeCleDevoir + std::to_string(a) + "." + std::string(reste);
        return true;
    }
    default:
        return false;
    }
}

// "a<pupil>.<service>.<kind>" (service 0 for a footer appreciation).
bool NommerCleAppreciation(Parcours &p, const std::string &cle, std::optional<std::string> &nouvelle)
{
    std::string_view premier, reste;
    if (cle[0] != PrefixeCleAppreciation || !CouperCle(cle, premier, reste))
        return false;
    const size_t point = reste.find('.');
    uint32_t eleve = 0, service = 0, genre = 0;
    if (point == std::string_view::npos || !LireChiffres(premier, eleve) ||
        !LireChiffres(reste.substr(0, point), service) || !LireChiffres(reste.substr(point + 1), genre))
        return false;
    bool garde = true;
    NommerNumeros(p, {{FichierEleve, &eleve}, {FichierService, &service}}, garde);
    if (garde)
        nouvelle = PrefixeCleAppreciation + std::to_string(eleve) + "." + std::to_string(service) + "." +
                   std::to_string(genre);
    return true;
}

// ---------------------------------------------------------------- the kinds

void ParcourirNotes(TypeEnregistrementRequeteHttp &r, Parcours &p)
{
    r.N3 = p.Exiger(FichierProfesseur, r.N3);
    r.N4 = p.Exiger(FichierService, r.N4);
    r.N5 = p.Exiger(FichierService, r.N5);
    r.N6 = p.Exiger(FichierPeriode, r.N6);
    // The deleted assessments: one gone is deleted already.
    Champs champs;
    if (!Decouper(r.T3, SeparateurDevoirsSupprimes, champs)) {
        p.Illisible();
    } else {
        Champs gardes;
        gardes.Ferme = champs.Ferme;
        for (std::string &champ : champs.Valeurs) {
            const Parcours::Sort sort = p.ChampRetirable(champ, FichierDevoir);
            if (sort == Parcours::Sort::Illisible)
                break;
            // The one before a field taken off was followed by its separator.
            const bool garde = sort == Parcours::Sort::Garde;
            if (garde)
                gardes.Valeurs.push_back(std::move(champ));
            gardes.Ferme = garde ? champs.Ferme : true;
        }
        r.T3 = Joindre(gardes, SeparateurDevoirsSupprimes);
    }
    // The pupils, then each assessment shown or created.
    if (!Decouper(r.T4, SeparateurNotes2, champs) || champs.Valeurs.empty() ||
        (champs.Valeurs.size() == 1 && !champs.Ferme) || (champs.Valeurs.size() - 1) % ChampsDevoir != 0) {
        p.Illisible();
    } else {
        Champs eleves;
        Decouper(champs.Valeurs[0], SeparateurNumerosNotes, eleves);
        for (std::string &eleve : eleves.Valeurs)
            p.ExigerChamp(eleve, FichierEleve);
        champs.Valeurs[0] = Joindre(eleves, SeparateurNumerosNotes);
        for (size_t debut = 1; debut < champs.Valeurs.size(); debut += ChampsDevoir) {
            p.ExigerChamp(champs.Valeurs[debut + ChampNumeroDevoir], FichierDevoir);
            p.ExigerChamp(champs.Valeurs[debut + ChampServiceDevoir], FichierService);
            Champs liens;
            if (!Decouper(champs.Valeurs[debut + ChampLiensDevoir], SeparateurNotes1, liens) ||
                liens.Valeurs.size() % ChampsLien != 0) {
                p.Illisible();
                continue;
            }
            for (size_t l = 0; l < liens.Valeurs.size(); l += ChampsLien) {
                p.ExigerChamp(liens.Valeurs[l + ChampClasseLien], FichierClasse);
                p.ExigerChamp(liens.Valeurs[l + ChampPeriodePrincipaleLien], FichierPeriode);
                p.ExigerChamp(liens.Valeurs[l + ChampPeriodeSecondaireLien], FichierPeriode);
                p.ExigerChamp(liens.Valeurs[l + ChampServiceLien], FichierService);
            }
            champs.Valeurs[debut + ChampLiensDevoir] = Joindre(liens, SeparateurNotes1);
        }
        r.T4 = Joindre(champs, SeparateurNotes2);
    }
    // The bonus pairs: pupil, period-service relation.
    if (!Decouper(r.T7, SeparateurNumerosNotes, champs) || champs.Valeurs.size() % 2 != 0) {
        p.Illisible();
    } else {
        for (size_t i = 0; i < champs.Valeurs.size(); i += 2) {
            p.ExigerChamp(champs.Valeurs[i], FichierEleve);
            p.ExigerChamp(champs.Valeurs[i + 1], FichierRelationPeriodeService);
        }
        r.T7 = Joindre(champs, SeparateurNumerosNotes);
    }
    // The service's parameters: changed, then the service.
    if (!Decouper(r.T8, SeparateurNotes2, champs)) {
        p.Illisible();
    } else if (!champs.Valeurs.empty()) {
        std::string_view premier = champs.Valeurs[0];
        bool change = false;
        if (!ExtraireBooleen(premier, std::string_view(), change))
            p.Illisible();
        else if (change && champs.Valeurs.size() > 1)
            p.ExigerChamp(champs.Valeurs[1], FichierService);
        r.T8 = Joindre(champs, SeparateurNotes2);
    }
    ParcourirAffiche(r.Affiche, p, [&p](const std::string &cle, std::string &valeur, std::optional<std::string> &n) {
        return NommerCleNotes(p, cle, valeur, n);
    });
}

// The records of appreciations of T9: each record whose pupil (service,
// class) cannot be named is taken off, and said.
void ParcourirEnregistrementsAppreciations(std::string &texte, Parcours &p, std::initializer_list<std::pair<size_t, uint32_t>> numeros,
                                           size_t champsMax)
{
    Champs enregistrements;
    if (!Decouper(texte, SeparateurEnregistrement, enregistrements)) {
        p.Illisible();
        return;
    }
    Champs gardes;
    gardes.Ferme = enregistrements.Ferme;
    size_t retires = 0;
    for (std::string &enregistrement : enregistrements.Valeurs) {
        Champs champs;
        if (!Decouper(enregistrement, SeparateurChamp, champs) || champs.Valeurs.size() + 1 < champsMax ||
            champs.Valeurs.size() > champsMax) {
            p.Illisible();
            return;
        }
        bool garde = true;
        for (const auto &[champ, ligne] : numeros) {
            const Parcours::Sort sort = p.ChampRetirable(champs.Valeurs[champ], ligne);
            if (sort == Parcours::Sort::Illisible)
                return;
            garde = garde && sort == Parcours::Sort::Garde;
        }
        // The one before a record taken off was followed by its separator.
        gardes.Ferme = garde ? enregistrements.Ferme : true;
        if (!garde) {
            ++retires;
            continue;
        }
        gardes.Valeurs.push_back(Joindre(champs, SeparateurChamp));
    }
    // Said as the entry's author counts them: each appreciation taken off,
    // and what is left to record, or that nothing is.
    const std::string supprimes = " un \xE9l\xE8ve, un service ou une classe supprim\xE9s de la base depuis";
    const size_t restent = gardes.Valeurs.size();
    if (retires > 0 && restent == 0) {
        p.ToutRetire(retires > 1 ? "chacune de ses " + std::to_string(retires) + " appr\xE9" "ciations nomme" + supprimes
                                 : "son appr\xE9" "ciation nomme" + supprimes);
    } else if (retires > 0) {
        p.Retrait((retires > 1 ? std::to_string(retires) + " appr\xE9" "ciations nomment" + supprimes +
                                     " : elles n'ont pu y \xEAtre enregistr\xE9" "es"
                               : "une appr\xE9" "ciation nomme" + supprimes + " : elle n'a pu y \xEAtre enregistr\xE9" "e") +
                  " ; le reste l'a \xE9t\xE9 : " +
                  (restent > 1 ? "ses " + std::to_string(restent) + " autres appr\xE9" "ciations"
                               : std::string("son autre appr\xE9" "ciation")) +
                  ".");
    }
    texte = Joindre(gardes, SeparateurEnregistrement);
}

void ParcourirAppreciationsBulletin(TypeEnregistrementRequeteHttp &r, Parcours &p)
{
    r.N3 = p.Exiger(FichierProfesseur, r.N3);
    r.N4 = p.Exiger(FichierService, r.N4);
    r.N6 = p.Exiger(FichierPeriode, r.N6);
    ParcourirEnregistrementsAppreciations(r.T9, p,
                                          {{ChampEleveAppreciation, FichierEleve},
                                           {ChampServiceAppreciation, FichierService},
                                           {ChampClasseAppreciation, FichierClasse}},
                                          ChampsAppreciationBulletin);
    ParcourirAffiche(r.Affiche, p, [&p](const std::string &cle, std::string &, std::optional<std::string> &n) {
        return NommerCleAppreciation(p, cle, n);
    });
}

void ParcourirAppreciationsPiedDePage(TypeEnregistrementRequeteHttp &r, Parcours &p)
{
    r.N3 = p.Exiger(FichierProfesseur, r.N3);
    r.N5 = p.Exiger(FichierClasse, r.N5);
    r.N6 = p.Exiger(FichierPeriode, r.N6);
    ParcourirEnregistrementsAppreciations(r.T9, p, {{ChampEleveAppreciation, FichierEleve}},
                                          ChampsAppreciationPiedDePage);
    ParcourirAffiche(r.Affiche, p, [&p](const std::string &cle, std::string &, std::optional<std::string> &n) {
        return NommerCleAppreciation(p, cle, n);
    });
}

void ParcourirAppreciationReleve(TypeEnregistrementRequeteHttp &r, Parcours &p)
{
    r.N3 = p.Exiger(FichierProfesseur, r.N3);
    r.N7 = p.Exiger(FichierEleve, r.N7);
    r.N5 = p.Exiger(FichierClasse, r.N5);
    r.N6 = p.Exiger(FichierPeriode, r.N6);
    // "<class>.<period>"
    ParcourirAffiche(r.Affiche, p, [&p](const std::string &cle, std::string &, std::optional<std::string> &n) {
        const size_t point = cle.find('.');
        uint32_t classe = 0, periode = 0;
        if (point == std::string::npos || !LireChiffres(std::string_view(cle).substr(0, point), classe) ||
            !LireChiffres(std::string_view(cle).substr(point + 1), periode))
            return false;
        bool garde = true;
        NommerNumeros(p, {{FichierClasse, &classe}, {FichierPeriode, &periode}}, garde);
        if (garde)
            n = std::to_string(classe) + "." + std::to_string(periode);
        return true;
    });
}

// The account text of a parent's entry: its parents record.
void ParcourirCompte(TypeEnregistrementRequeteHttp &r, Parcours &p)
{
    uint32_t responsable = 0, parent = 0;
    // A text that names no account names no record either (its handler refuses it).
    if (!LireTexteCompte(r.T10, responsable, parent))
        return;
    const uint32_t nouveau = p.Exiger(FichierResponsable, responsable);
    if (nouveau != responsable)
        r.T10 = std::to_string(nouveau) + "/" + std::to_string(parent);
}

// The account that posted a parent's answer or wishes (its author, told of
// a refusal): its parents record gone, the entry stays whole and names no
// account (a refusal is then told to the pupil's parents).
void ParcourirCompteAuteur(TypeEnregistrementRequeteHttp &r, Parcours &p)
{
    uint32_t responsable = 0, parent = 0;
    if (r.T14.empty() || !LireTexteCompte(r.T10, responsable, parent))
        return;
    const std::optional<uint32_t> nouveau = p.Nommer(FichierResponsable, responsable);
    if (!nouveau || *nouveau == 0) {
        r.T14.clear();
        r.T10.clear();
    } else if (*nouveau != responsable) {
        r.T10 = std::to_string(*nouveau) + "/" + std::to_string(parent);
    }
}

} // namespace

IssueReferences ParcourirReferences(TypeEnregistrementRequeteHttp &r, const VisiteReference &visite, bool retraits)
{
    IssueReferences issue;
    Parcours p(visite, retraits, issue);
    if (r.Genre == GenreRequeteProfesseur) {
        switch (r.SousGenre) {
        case RequeteConnexionProfesseur:
            r.N1 = p.Exiger(FichierProfesseur, r.N1);
            break;
        case RequeteSaisieNotes:
            ParcourirNotes(r, p);
            break;
        case RequeteAppreciationReleve:
            ParcourirAppreciationReleve(r, p);
            break;
        case RequeteAppreciationBulletin:
            ParcourirAppreciationsBulletin(r, p);
            break;
        case RequeteAppreciationPiedDePage:
            ParcourirAppreciationsPiedDePage(r, p);
            break;
        case RequeteMotDePasseProfesseur:
        case RequeteIdentifiantProfesseur:
            r.N3 = p.Exiger(FichierProfesseur, r.N3);
            break;
        default:
            break;
        }
    } else if (r.Genre == GenreRequeteParent) {
        switch (r.SousGenre) {
        case RequeteVisiteParent:
        case RequeteMotDePasseParent:
        case RequeteCoordonneesParent:
            ParcourirCompte(r, p);
            break;
        case RequeteReponseQuestionnaire:
            r.N3 = p.Exiger(FichierEleve, r.N3);
            r.N8 = p.Exiger(FichierInternetInformationsDiverses, r.N8);
            ParcourirCompteAuteur(r, p);
            break;
        case RequeteSaisieOrientations:
            ParcourirCompteAuteur(r, p);
            for (size_t i = 0; i < r.B1.size(); ++i) {
                r.B1[i] = p.Exiger(FichierOrientation, r.B1[i]);
                r.B2[i] = p.Exiger(FichierSpecialite, r.B2[i]);
                r.B3[i] = p.Exiger(FichierOption, r.B3[i]);
            }
            break;
        default:
            break;
        }
    }
    return issue;
}

// ---------------------------------------------------------------- the field's form

std::string EncoderReferences(const ReferencesAffichees &references)
{
    EcrivainOctets e;
    e.U32(static_cast<uint32_t>(references.size()));
    for (const auto &[reference, identifiant] : references) {
        e.U32(reference.first);
        e.U32(reference.second);
        e.U32(identifiant);
    }
    return e.Prendre();
}

bool DecoderReferences(std::string_view texte, ReferencesAffichees &references)
{
    references.clear();
    LecteurOctets l(texte);
    const uint32_t n = l.U32();
    if (!l.Ok() || n > NombreMaxReferences)
        return false;
    for (uint32_t i = 0; i < n && l.Ok(); ++i) {
        const uint32_t ligne = l.U32(), numero = l.U32(), identifiant = l.U32();
        references[{ligne, numero}] = identifiant;
    }
    return l.Ok() && l.Reste() == 0;
}

// ---------------------------------------------------------------- the base

uint32_t IdentifiantEnregistrement(uint32_t ligne, uint32_t numero) { return IdentifiantDeReference(ligne, numero); }

uint32_t NumeroEnregistrement(uint32_t ligne, uint32_t identifiant)
{
    if (ligne < 1 || ligne > NombreLignesRegistre || identifiant == 0)
        return 0;
    return NumeroParIdentifiant(TableDeLigne(ligne), identifiant);
}

void NoterReference(ReferencesAffichees &references, uint32_t ligne, uint32_t numero)
{
    if (numero != 0)
        references[{ligne, numero}] = IdentifiantEnregistrement(ligne, numero);
}

bool ReferencerSaisie(TypeEnregistrementRequeteHttp &requete, const ReferencesAffichees *page)
{
    ReferencesAffichees references;
    const IssueReferences issue = ParcourirReferences(
        requete,
        [&](uint32_t ligne, uint32_t numero) -> std::optional<uint32_t> {
            const uint32_t identifiant = IdentifiantEnregistrement(ligne, numero);
            if (page != nullptr) {
                const auto p = page->find({ligne, numero});
                if (p == page->end() || p->second != identifiant)
                    return std::nullopt;
            }
            references[{ligne, numero}] = identifiant;
            return numero;
        },
        false);
    if (!issue.Lisible || !issue.Complet)
        return false;
    requete.References = EncoderReferences(references);
    return true;
}

bool ResoudreSaisie(TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus)
{
    ReferencesAffichees references;
    if (requete.References.empty()) {
        refus.emplace_back(MotifSaisieSansReferences);
        return false;
    }
    if (!DecoderReferences(requete.References, references)) {
        refus.emplace_back(MotifIllisible);
        return false;
    }
    // A grade entry loses the assessments its author's earlier entry
    // deleted since its page was shown, of which it changes nothing; taken
    // up again, every assessment deleted since (what it changed of one is
    // told), so that the rest of it is applied.
    ValeursAffichees changements;
    const bool lisibles = DecoderValeursAffichees(requete.Affiche, changements);
    if (requete.Genre == GenreRequeteProfesseur && requete.SousGenre == RequeteSaisieNotes && lisibles) {
        const auto identifiant = [&references](uint32_t devoir) {
            const auto r = references.find({FichierDevoir, devoir});
            return r == references.end() ? 0u : r->second;
        };
        RetirerDevoirsSupprimesParLAuteur(requete.T4, changements, identifiant);
        RetirerDevoirsDisparusDeLaReprise(requete.T4, changements, identifiant);
        requete.Affiche = EncoderValeursAffichees(changements);
    }
    ReferencesAffichees nouvelles;
    const IssueReferences issue = ParcourirReferences(
        requete,
        [&](uint32_t ligne, uint32_t numero) -> std::optional<uint32_t> {
            const auto r = references.find({ligne, numero});
            if (r == references.end())
                return std::nullopt;
            uint32_t n = numero;
            if (r->second == 0) {
                // It named no record: it still must not name one.
                if (IdentifiantEnregistrement(ligne, numero) != 0)
                    return std::nullopt;
            } else if ((n = NumeroEnregistrement(ligne, r->second)) == 0) {
                return std::nullopt;
            }
            nouvelles[{ligne, n}] = r->second;
            return n;
        },
        true);
    requete.References = EncoderReferences(nouvelles);
    const bool reprise = lisibles && EstReprise(changements);
    // Every part taken off: nothing of it to apply, nor recorded in part.
    // Taken up again, what the run or the link before recorded of it went
    // with the records deleted.
    if (issue.Lisible && issue.Complet && issue.RienNeReste) {
        std::string pourquoi;
        for (const std::string &retrait : issue.Retraits)
            pourquoi += (pourquoi.empty() ? "" : " ; ") + retrait;
        refus.push_back(reprise ? MotifRienEnregistreApresReprise(pourquoi + ", avec ce que vous y \xE9" "criviez s'il "
                                                                             "y avait d\xE9j\xE0 \xE9t\xE9 enregistr\xE9 ; "
                                                                             "elle ne changeait rien d'autre.")
                                : pourquoi + " ; elle ne changeait rien d'autre.");
        return false;
    }
    // What was taken off, when the rest is applied: told as such.
    if (issue.Lisible && issue.Complet)
        for (const std::string &retrait : issue.Retraits)
            refus.push_back(MotifEnregistreeEnPartie(retrait, reprise));
    if (!issue.Lisible) {
        refus.emplace_back(MotifIllisible);
        return false;
    }
    if (!issue.Complet) {
        refus.push_back(MotifSaisieNotesInachevee(requete, issue.Motif));
        return false;
    }
    return true;
}
