/*
 * Holds web entries in memory, in a ring of fixed size, until a single consumer applies them one
 * at a time. The Ajouter methods fill a record, have it checked and written to disk through
 * optional callbacks, then place it; PrendreRequete hands out a copy of the head, and
 * TerminerRequete or RemettreRequete must follow. Parents' visits wait aside in their own list and
 * enter the ring only when it is empty. One non-recursive mutex guards all this state, so
 * callbacks run under it must not call the locking methods back; notices of new, removed or
 * unwritten entries go out after it is released.
 */
#include "http/entries/BufferRequetesVarento.h"

#include "foundation/Calendrier.h"
#include "foundation/Horloge.h"
#include "foundation/Journal.h"
#include "http/kit/ValeursAffichees.h"
#include "link/CryptageClientServeur.h"

#include <cmath>

namespace {

// 24 x 60 x 60 x 1000: divides a duration in milliseconds into a fraction of a day, so 43,200,000
// ms gives 0.5.
constexpr double MillisecondesParJour = 86400000.0;

bool EstVisite(const TypeEnregistrementRequeteHttp &r)
{
    return r.Genre == GenreRequeteParent && r.SousGenre == RequeteVisiteParent;
}

// Placer and Reprendre both judge an entry already in memory by this, so the order in the ring and
// the order after a reload follow the same rule.
bool PasseDevant(const TypeEnregistrementRequeteHttp &r)
{
    return TBufferRequetesVarento::PasseDevantLaFile(r.Genre, r.SousGenre);
}

// The visits of one account to one kind of page on one day, the records
// they name the same: one record.
bool MemeVisite(const TypeEnregistrementRequeteHttp &a, const TypeEnregistrementRequeteHttp &b)
{
    // The whole part of D is the day: 45000.25 and 45000.75 are the same day, 45001.0 is the next.
    // Differing References keep two visits apart even when account, page and day agree.
    return a.TypePage == b.TypePage && std::floor(a.D) == std::floor(b.D) && a.T14 == b.T14 && a.T10 == b.T10 &&
           a.References == b.References;
}

} // namespace

// Clears the texts and the references only: kind, numbers and state stay as they were, and
// TerminerRequete resets the page type itself. A text field added to the record must be added here
// too, or its content would outlive the entry in its slot.
void TypeEnregistrementRequeteHttp::EffacerTextes()
{
    for (std::string *t : {&T1, &T2, &T3, &T4, &T5, &T6, &T7, &T8, &T9, &T10, &T11, &T12, &T13, &T14, &T15, &T16})
        EffacerTexte(*t);
    for (std::string &t : Textes)
        EffacerTexte(t);
    EffacerTexte(Affiche);
    References.clear();
}

// The three arrays run in parallel, one slot index serving the entry, its duration and its number
// on disk. They are sized once and do not grow. A duration of 0 means none was measured yet in
// that slot, which ends the sum in EtatSaisieNotes.
TBufferRequetesVarento::TBufferRequetesVarento()
    : requetes_(NombreEmplacementsFileRequetes + 1), durees_(NombreEmplacementsFileRequetes + 1, 0),
      numeros_(NombreEmplacementsFileRequetes + 1, 0)
{
}

// Takes no lock: the caller must hold it. When the end has wrapped below the head, the ring's size
// is added back: with 10 slots, head 8 and end 3, the count is 3 + 10 - 8 = 5.
uint32_t TBufferRequetesVarento::Nombre() const
{
    return queue_ >= tete_ ? queue_ - tete_ : queue_ + NombreEmplacementsFileRequetes - tete_;
}

// Counts the slots from the given index up to the end of the queue, across the wrap; adding the
// size before subtracting keeps the unsigned result from going below zero. An index equal to the
// end gives 0.
uint32_t TBufferRequetesVarento::NombreRequetesDepuis(uint32_t indice) const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return (queue_ + NombreEmplacementsFileRequetes - indice) % NombreEmplacementsFileRequetes;
}

// Looks at the ring alone: visits waiting aside do not count here, unlike in ContientRequetes.
bool TBufferRequetesVarento::EstVide() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return tete_ == queue_;
}

bool TBufferRequetesVarento::EstPlein() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    // One slot is left free on purpose: were it filled, the end would meet the head and a full
    // ring would look like an empty one.
    return IndiceSuivant(queue_) == tete_;
}

bool TBufferRequetesVarento::EstSature() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    // Strictly above the threshold: with exactly that number of entries waiting, one more is still
    // accepted. Ajouter applies the same test under its own lock, since an answer given here may
    // be outdated by the time the caller acts on it.
    return NombreEntrees() > SeuilSaturationFileRequetes;
}

bool TBufferRequetesVarento::EnFermeture() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return fermeture_;
}

// Refuses new entries and visits from now on. What waits can still be taken and finished, and
// Reprendre does not look at this flag.
void TBufferRequetesVarento::Fermer()
{
    std::lock_guard<std::mutex> garde(verrou_);
    fermeture_ = true;
}

// Also counts the visits waiting aside, so it tells whether PrendreRequete would find something to
// hand out.
bool TBufferRequetesVarento::ContientRequetes() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return tete_ != queue_ || !visites_.empty();
}

uint32_t TBufferRequetesVarento::NombreRequetes() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return NombreEntrees();
}

// The kinds listed here must match those whose Ajouter methods pass true for enTete: Placer stops
// moving entries back at one of these kinds, so a kind queued ahead but absent from the list could
// be overtaken by a later one.
bool TBufferRequetesVarento::PasseDevantLaFile(uint8_t genre, uint8_t sousGenre)
{
    return (genre == GenreRequeteProfesseur &&
            (sousGenre == RequeteMotDePasseProfesseur || sousGenre == RequeteIdentifiantProfesseur)) ||
           (genre == GenreRequeteParent &&
            (sousGenre == RequeteMotDePasseParent || sousGenre == RequeteCoordonneesParent));
}

// The two kinds excluded are records of logins and visits rather than entries typed by a user;
// they carry the number 0 and are lost if the program stops.
bool TBufferRequetesVarento::GenreConserve(uint8_t genre, uint8_t sousGenre)
{
    return !(genre == GenreRequeteProfesseur && sousGenre == RequeteConnexionProfesseur) &&
           !(genre == GenreRequeteParent && sousGenre == RequeteVisiteParent);
}

// Needs the lock held and a free slot, which the callers check first. Example: A is being applied,
// B is a password change, C and D are ordinary. A new password change E moves D, then C, back one
// slot and stops at B, giving A, B, E, C, D.
void TBufferRequetesVarento::Placer(TypeEnregistrementRequeteHttp &&requete, uint64_t numero, bool enTete)
{
    uint32_t place = queue_;
    if (enTete) {
        // The waiting entries move back one slot, but the one being applied
        // and those that went ahead before it: entries ahead of the queue
        // keep the order they were queued in among themselves, so that two
        // changes of one record are applied as their author made them.
        for (uint32_t precedente = IndicePrecedent(place);
             place != tete_ && requetes_[precedente].Etat != RequetePrise && !PasseDevant(requetes_[precedente]);
             place = precedente, precedente = IndicePrecedent(place)) {
            // The number travels with its entry; otherwise finishing one entry would remove
            // another's record from disk. The durations stay put, as they belong to requests
            // already finished.
            requetes_[place] = std::move(requetes_[precedente]);
            numeros_[place] = numeros_[precedente];
        }
    }
    requetes_[place].EffacerTextes();
    requetes_[place] = std::move(requete);
    numeros_[place] = numero;
    queue_ = IndiceSuivant(queue_);
}

uint8_t TBufferRequetesVarento::Ajouter(uint8_t genre, uint8_t sousGenre, bool enTete, const Remplissage &remplir,
                                       const ReferencesAffichees *page)
{
    {
        std::lock_guard<std::mutex> garde(verrou_);
        // These refusals come before the record is filled or written, so a refused entry leaves
        // nothing on disk. The first test is about free slots, the second about the lower limit
        // set for new entries.
        if (IndiceSuivant(queue_) == tete_)
            return FilePleine;
        if (NombreEntrees() > SeuilSaturationFileRequetes)
            return FileSaturee;
        if (fermeture_)
            return FileEnFermeture;
        TypeEnregistrementRequeteHttp r;
        r.Etat = RequeteEnAttente;
        r.Genre = genre;
        r.SousGenre = sousGenre;
        remplir(r);
        // The callback may complete the record or refuse it when the page shown no longer matches;
        // it runs before the disk write so that what is kept is the completed record.
        if (Referencer && !Referencer(r, page)) {
            r.EffacerTextes();
            return FilePageChangee;
        }
        // On disk, synced, before the page may answer that it is queued.
        uint64_t numero = 0;
        // The number stays 0 when no callback is set or the kind is not kept, and that is no
        // failure. A 0 returned by the callback itself is one, and the entry is then not queued.
        if (Conserver && GenreConserve(genre, sousGenre) && (numero = Conserver(r)) == 0) {
            r.EffacerTextes();
            return FileNonConservee;
        }
        Placer(std::move(r), numero, enTete);
    }
    // Called with the lock released, so that the callback may question the queue or take from it
    // without blocking on itself.
    if (SurNouvelleRequete)
        SurNouvelleRequete();
    return RequeteAjoutee;
}

// Puts back an entry that already has its number on disk, so it is not written again and only a
// full ring refuses it: saturation and closing are not tested. Its place comes from its kind, so
// entries put back in their original order keep that order within the ahead group and within the
// rest.
uint8_t TBufferRequetesVarento::Reprendre(const TypeEnregistrementRequeteHttp &requete, uint64_t numero)
{
    {
        std::lock_guard<std::mutex> garde(verrou_);
        if (IndiceSuivant(queue_) == tete_)
            return FilePleine;
        TypeEnregistrementRequeteHttp r = requete;
        r.Etat = RequeteEnAttente;
        r.Affiche = MarquerReprise(r.Affiche);
        const bool enTete = PasseDevant(r);
        Placer(std::move(r), numero, enTete);
    }
    if (SurNouvelleRequete)
        SurNouvelleRequete();
    return RequeteAjoutee;
}

uint8_t TBufferRequetesVarento::AjouterConnexionProfesseur(uint8_t genre, uint32_t professeur, uint32_t session,
                                                           TDateTime date)
{
    return Ajouter(genre, RequeteConnexionProfesseur, false, [&](TypeEnregistrementRequeteHttp &r) {
        r.N1 = professeur;
        r.N2 = session;
        r.D = date;
    });
}

// Groups visits instead of queuing each: a second visit by the same account to the same kind of
// page on the same day only raises N1 from 1 to 2. D remains the time of the first. Saturation of
// the ring does not matter here, since visits have their own bound.
uint8_t TBufferRequetesVarento::AjouterConnexionParent(uint8_t genre, std::string_view login, std::string_view texte2,
                                                       uint8_t typePage)
{
    std::string avis;
    bool comptee = true;
    {
        std::lock_guard<std::mutex> garde(verrou_);
        if (fermeture_)
            return FileEnFermeture;
        TypeEnregistrementRequeteHttp r;
        r.Genre = genre;
        r.SousGenre = RequeteVisiteParent;
        r.T14 = login;
        r.T10 = texte2;
        r.TypePage = typePage;
        r.D = HorlogeCourante().Maintenant();
        r.N1 = 1;
        if (Referencer && !Referencer(r, nullptr))
            return FilePageChangee;
        // This search comes before the bound is tested, so visits to a known group are still
        // counted when the list is full. No notice is sent on this path: the group was announced
        // when it was created.
        for (TypeEnregistrementRequeteHttp &v : visites_)
            if (MemeVisite(v, r)) {
                ++v.N1;
                r.EffacerTextes();
                return RequeteAjoutee;
            }
        if (visites_.size() >= NombreMaxVisitesEnAttente) {
            comptee = false;
            // Only the first visit left out writes to the journal; the following ones are just
            // counted, so a long outage does not flood it. A second message gives the total and
            // the period once a new group fits again.
            if (visitesNonComptees_++ == 0) {
                premiereNonComptee_ = r.D;
                // The texts use single-byte Latin-1 escapes. A literal is cut after an escape when
                // the next letter is a hexadecimal digit, such as e, because the escape would
                // otherwise swallow it.
                avis = "Visites des parents : " + std::to_string(NombreMaxVisitesEnAttente) +
                       " groupes de visites (d'un compte \xE0 une page en un jour) attendent d'\xEAtre envoy\xE9s au "
                       "serveur principal : une visite qui en ferait un de plus n'est pas compt\xE9" "e dans ses "
                       "statistiques de consultation, jusqu'\xE0 ce qu'il en ait re\xE7u (les saisies web n'en sont "
                       "pas retard\xE9" "es)";
            }
        } else {
            if (visitesNonComptees_ > 0) {
                avis = "Visites des parents : " + std::to_string(visitesNonComptees_) +
                       " visite(s) n'ont pas \xE9t\xE9 compt\xE9" "es dans les statistiques de consultation, du " +
                       DateHeureVersTexte(premiereNonComptee_, true) + " au " + DateHeureVersTexte(r.D, true) +
                       " : elles attendaient d'\xEAtre envoy\xE9" "es au serveur principal au-del\xE0 de ce que le "
                       "programme en garde";
                visitesNonComptees_ = 0;
            }
            visites_.push_back(std::move(r));
        }
    }
    // The message was prepared under the lock and is written after it, so a slow journal does not
    // hold up the queue.
    if (!avis.empty())
        ::Journaliser(avis);
    if (!comptee)
        return FileSaturee;
    if (SurNouvelleRequete)
        SurNouvelleRequete();
    return RequeteAjoutee;
}

uint8_t TBufferRequetesVarento::AjouterSaisieNotes(uint32_t n4, uint32_t n6, std::string_view t3, std::string_view t4,
                                                   std::string_view t5, std::string_view t6, std::string_view t7,
                                                   std::string_view t8, uint32_t professeur)
{
    // The lambda holds references to the arguments, which is enough because Ajouter runs it before
    // returning; the assignments copy the views into the record's own strings. This form gives no
    // displayed text or page type.
    return Ajouter(GenreRequeteProfesseur, RequeteSaisieNotes, false, [&](TypeEnregistrementRequeteHttp &r) {
        r.N3 = professeur;
        r.N4 = n4;
        r.N6 = n6;
        r.T3 = t3;
        r.T4 = t4;
        r.T5 = t5;
        r.T6 = t6;
        r.T7 = t7;
        r.T8 = t8;
    });
}

uint8_t TBufferRequetesVarento::AjouterSaisieNotes(uint32_t professeur, uint32_t n4, uint32_t n5, uint32_t n6,
                                                   uint8_t typePage, std::string_view t3, std::string_view t4,
                                                   std::string_view t6, std::string_view t7, std::string_view t8,
                                                   std::string_view affiche, const ReferencesAffichees *page)
{
    return Ajouter(
        GenreRequeteProfesseur, RequeteSaisieNotes, false,
        [&](TypeEnregistrementRequeteHttp &r) {
            r.N3 = professeur;
            r.N4 = n4;
            r.N5 = n5;
            r.N6 = n6;
            r.TypePage = typePage;
            r.Affiche = affiche;
            r.T3 = t3;
            r.T4 = t4;
            r.T6 = t6;
            r.T7 = t7;
            r.T8 = t8;
        },
        page);
}

uint8_t TBufferRequetesVarento::AjouterSaisieAppreciationReleve(uint32_t n7, uint32_t n5, uint32_t n6,
                                                                std::string_view t1, uint32_t professeur,
                                                                std::string_view affiche,
                                                                const ReferencesAffichees *page)
{
    // N7 is the value EtatSaisieAppreciationReleve later searches by, so both must keep using the
    // same field. The same pairing holds between the other Ajouter methods and their Etat lookups.
    return Ajouter(
        GenreRequeteProfesseur, RequeteAppreciationReleve, false,
        [&](TypeEnregistrementRequeteHttp &r) {
            r.N3 = professeur;
            r.N7 = n7;
            r.N5 = n5;
            r.N6 = n6;
            r.T1 = t1;
            r.Affiche = affiche;
        },
        page);
}

uint8_t TBufferRequetesVarento::AjouterSaisieAppreciationBulletin(uint32_t n3, uint32_t n4, uint32_t n6,
                                                                  std::string_view t9, std::string_view affiche,
                                                                  const ReferencesAffichees *page)
{
    return Ajouter(
        GenreRequeteProfesseur, RequeteAppreciationBulletin, false,
        [&](TypeEnregistrementRequeteHttp &r) {
            r.N3 = n3;
            r.N4 = n4;
            r.N6 = n6;
            r.T9 = t9;
            r.Affiche = affiche;
        },
        page);
}

uint8_t TBufferRequetesVarento::AjouterSaisieAppreciationPiedDePage(uint32_t n3, uint32_t n5, uint32_t n6,
                                                                    std::string_view t9, std::string_view affiche,
                                                                    const ReferencesAffichees *page)
{
    return Ajouter(
        GenreRequeteProfesseur, RequeteAppreciationPiedDePage, false,
        [&](TypeEnregistrementRequeteHttp &r) {
            r.N3 = n3;
            r.N5 = n5;
            r.N6 = n6;
            r.T9 = t9;
            r.Affiche = affiche;
        },
        page);
}

uint8_t TBufferRequetesVarento::AjouterMotDePasseProfesseur(uint32_t n3, std::string_view t11)
{
    // Passing true lets it overtake ordinary entries, yet it stays behind earlier changes of this
    // group: of two successive passwords, the later one is applied last.
    return Ajouter(GenreRequeteProfesseur, RequeteMotDePasseProfesseur, true, [&](TypeEnregistrementRequeteHttp &r) {
        r.N3 = n3;
        r.T11 = t11;
    });
}

uint8_t TBufferRequetesVarento::AjouterIdentifiantProfesseur(uint32_t n3, std::string_view t12)
{
    return Ajouter(GenreRequeteProfesseur, RequeteIdentifiantProfesseur, true, [&](TypeEnregistrementRequeteHttp &r) {
        r.N3 = n3;
        r.T12 = t12;
    });
}

uint8_t TBufferRequetesVarento::AjouterMotDePasseParent(uint32_t n3, std::string_view t14, std::string_view t10,
                                                        std::string_view t11)
{
    return Ajouter(GenreRequeteParent, RequeteMotDePasseParent, true, [&](TypeEnregistrementRequeteHttp &r) {
        r.N3 = n3;
        r.T14 = t14;
        r.T10 = t10;
        r.T11 = t11;
    });
}

uint8_t TBufferRequetesVarento::AjouterCoordonneesParent(std::string_view t14, std::string_view t10,
                                                         std::string_view t15, std::string_view t16, uint8_t f1,
                                                         uint8_t f2, std::string_view affiche)
{
    return Ajouter(GenreRequeteParent, RequeteCoordonneesParent, true, [&](TypeEnregistrementRequeteHttp &r) {
        r.T14 = t14;
        r.T10 = t10;
        r.T15 = t15;
        r.T16 = t16;
        r.F1 = f1;
        r.F2 = f2;
        r.Affiche = affiche;
    });
}

uint8_t TBufferRequetesVarento::AjouterReponseQuestionnaire(uint32_t n3, uint32_t n8, std::string_view t13,
                                                            std::string_view t14, std::string_view t10)
{
    return Ajouter(GenreRequeteParent, RequeteReponseQuestionnaire, false, [&](TypeEnregistrementRequeteHttp &r) {
        r.N3 = n3;
        r.N8 = n8;
        r.T13 = t13;
        r.T14 = t14;
        r.T10 = t10;
    });
}

uint8_t TBufferRequetesVarento::AjouterSaisieOrientations(uint32_t n3, std::string_view t2, const BlocNombres4 &b1,
                                                          const BlocNombres4 &b2, const BlocNombres4 &b3,
                                                          const TypeTableau4Strings &textes, std::string_view t14,
                                                          std::string_view t10)
{
    return Ajouter(GenreRequeteParent, RequeteSaisieOrientations, false, [&](TypeEnregistrementRequeteHttp &r) {
        r.N3 = n3;
        r.T14 = t14;
        r.T10 = t10;
        r.T2 = t2;
        r.B1 = b1;
        r.B2 = b2;
        r.B3 = b3;
        r.Textes = textes;
    });
}

// ---------------------------------------------------------------- lookups

bool TBufferRequetesVarento::Chercher(uint8_t genre, uint8_t sousGenre,
                                      const std::function<bool(const TypeEnregistrementRequeteHttp &)> &cle,
                                      uint32_t &position, uint32_t &second, bool &enCours) const
{
    std::lock_guard<std::mutex> garde(verrou_);
    position = 1;
    // Keeps this value whatever the search finds.
    second = 1;
    enCours = false;
    for (uint32_t i = tete_; i != queue_; i = IndiceSuivant(i)) {
        const TypeEnregistrementRequeteHttp &r = requetes_[i];
        if (r.Genre == genre && r.SousGenre == sousGenre && cle(r)) {
            // True when the entry has been handed to the consumer and is not finished yet.
            enCours = r.Etat == RequetePrise;
            return true;
        }
        ++position;
    }
    return false;
}

bool TBufferRequetesVarento::EtatSaisieAppreciationBulletin(uint32_t n4, uint32_t &position, uint32_t &second,
                                                           bool &enCours) const
{
    return Chercher(GenreRequeteProfesseur, RequeteAppreciationBulletin,
                    [n4](const TypeEnregistrementRequeteHttp &r) { return r.N4 == n4; }, position, second, enCours);
}

bool TBufferRequetesVarento::EtatSaisieAppreciationReleve(uint32_t n7, uint32_t &position, uint32_t &second,
                                                         bool &enCours) const
{
    return Chercher(GenreRequeteProfesseur, RequeteAppreciationReleve,
                    [n7](const TypeEnregistrementRequeteHttp &r) { return r.N7 == n7; }, position, second, enCours);
}

bool TBufferRequetesVarento::EtatSaisieAppreciationPiedDePage(uint32_t n5, uint32_t &position, uint32_t &second,
                                                             bool &enCours) const
{
    return Chercher(GenreRequeteProfesseur, RequeteAppreciationPiedDePage,
                    [n5](const TypeEnregistrementRequeteHttp &r) { return r.N5 == n5; }, position, second, enCours);
}

bool TBufferRequetesVarento::EtatMotDePasseProfesseur(uint32_t n3, uint32_t &position, uint32_t &second,
                                                     bool &enCours) const
{
    return Chercher(GenreRequeteProfesseur, RequeteMotDePasseProfesseur,
                    [n3](const TypeEnregistrementRequeteHttp &r) { return r.N3 == n3; }, position, second, enCours);
}

bool TBufferRequetesVarento::EtatIdentifiantProfesseur(uint32_t n3, uint32_t &position, uint32_t &second,
                                                      bool &enCours) const
{
    return Chercher(GenreRequeteProfesseur, RequeteIdentifiantProfesseur,
                    [n3](const TypeEnregistrementRequeteHttp &r) { return r.N3 == n3; }, position, second, enCours);
}

bool TBufferRequetesVarento::EtatMotDePasseParent(std::string_view t14, uint32_t &position, uint32_t &second,
                                                 bool &enCours) const
{
    return Chercher(GenreRequeteParent, RequeteMotDePasseParent,
                    [t14](const TypeEnregistrementRequeteHttp &r) { return r.T14 == t14; }, position, second, enCours);
}

bool TBufferRequetesVarento::EtatReponseQuestionnaire(uint32_t n3, uint32_t &position, uint32_t &second,
                                                     bool &enCours) const
{
    return Chercher(GenreRequeteParent, RequeteReponseQuestionnaire,
                    [n3](const TypeEnregistrementRequeteHttp &r) { return r.N3 == n3; }, position, second, enCours);
}

bool TBufferRequetesVarento::EtatSaisieOrientations(uint32_t n3, uint32_t &position, uint32_t &second,
                                                   bool &enCours) const
{
    return Chercher(GenreRequeteParent, RequeteSaisieOrientations,
                    [n3](const TypeEnregistrementRequeteHttp &r) { return r.N3 == n3; }, position, second, enCours);
}

bool TBufferRequetesVarento::EtatCoordonneesParent(std::string_view t14, std::string_view t10, uint32_t &position,
                                                  uint32_t &second, bool &enCours) const
{
    return Chercher(GenreRequeteParent, RequeteCoordonneesParent,
                    [t14, t10](const TypeEnregistrementRequeteHttp &r) { return r.T14 == t14 && r.T10 == t10; },
                    position, second, enCours);
}

// Unlike Chercher, reads the whole queue: the rank is that of the latest matching entry, counted
// from the end, so 1 means it is the last. enTete is true when any match is at the head, even if a
// later one gives the rank.
bool TBufferRequetesVarento::EtatSaisieNotes(uint32_t n4, uint32_t &jusquALaFin, bool &enTete, double &attente) const
{
    std::lock_guard<std::mutex> garde(verrou_);
    jusquALaFin = 0;
    enTete = false;
    attente = 0;
    bool trouvee = false;
    uint32_t derniere = 0;
    for (uint32_t i = tete_; i != queue_; i = IndiceSuivant(i)) {
        const TypeEnregistrementRequeteHttp &r = requetes_[i];
        if (r.Genre != GenreRequeteProfesseur || r.SousGenre != RequeteSaisieNotes || r.N4 != n4)
            continue;
        trouvee = true;
        // Overwritten at each match, so the loop ends with the most recent one.
        derniere = i;
        if (i == tete_)
            enTete = true;
    }
    if (!trouvee)
        return false;
    jusquALaFin = (queue_ + NombreEmplacementsFileRequetes - derniere) % NombreEmplacementsFileRequetes;
    int64_t total = 0;
    if (enTete) {
        // The slot before the head holds the duration of the request finished last, taken as the
        // estimate for the one now at the head.
        total = durees_[IndicePrecedent(tete_)];
    } else {
        uint32_t i = IndicePrecedent(tete_);
        // Adds up to Nombre() - 1 recent durations, going back from the last finished: with 4
        // entries waiting and 2000, 3000 and 1500 ms measured, the total is 6500 ms. It starts
        // before the head because the head's own slot may hold a start time, not a duration.
        for (uint32_t n = 1; n < Nombre() && durees_[i] > 0; ++n, i = IndicePrecedent(i))
            total += durees_[i];
    }
    attente = static_cast<double>(total) / MillisecondesParJour;
    return true;
}

// ---------------------------------------------------------------- writer side

bool TBufferRequetesVarento::PrendreRequete(TypeEnregistrementRequeteHttp &requete)
{
    std::lock_guard<std::mutex> garde(verrou_);
    requete.EffacerTextes();
    requete = TypeEnregistrementRequeteHttp();
    // The visits only once no entry waits.
    if (tete_ == queue_ && !visites_.empty()) {
        // One visit at a time, with the number 0 as it has no record on disk. The ring is empty
        // here, so there is a free slot, and entries arriving meanwhile wait for at most this one
        // visit.
        Placer(std::move(visites_.front()), 0, false);
        visites_.erase(visites_.begin());
        ++visitesDansFile_;
    }
    if (tete_ == queue_)
        return false;
    // Holds the start time for now; TerminerRequete turns it into a duration in the same slot.
    durees_[tete_] = HorlogeCourante().Millisecondes();
    requetes_[tete_].Etat = RequetePrise;
    requete = requetes_[tete_];
    return true;
}

// Gives the head back with the content the caller wants retried, and updates its record on disk.
// It keeps its place, but being no longer marked as taken, it can now be overtaken by an entry
// that goes ahead. Does nothing on an empty queue.
void TBufferRequetesVarento::RemettreRequete(const TypeEnregistrementRequeteHttp &requete)
{
    std::vector<uint64_t> nonReecrites;
    {
        std::lock_guard<std::mutex> garde(verrou_);
        if (tete_ == queue_)
            return;
        requetes_[tete_].EffacerTextes();
        requetes_[tete_] = requete;
        requetes_[tete_].Etat = RequeteEnAttente;
        if (numeros_[tete_] != 0 && Remplacer && !Remplacer(numeros_[tete_], requetes_[tete_]))
            nonReecrites.push_back(numeros_[tete_]);
    }
    DireNonReecrites(nonReecrites);
}

// Changes memory only: the records on disk keep their former content. The entry being applied is
// skipped, as the consumer already holds its copy, and visits waiting aside are not reached.
void TBufferRequetesVarento::ChangerRequetesEnAttente(const std::function<void(TypeEnregistrementRequeteHttp &)> &changer)
{
    std::lock_guard<std::mutex> garde(verrou_);
    for (uint32_t i = tete_; i != queue_; i = IndiceSuivant(i))
        if (requetes_[i].Etat == RequeteEnAttente)
            changer(requetes_[i]);
}

void TBufferRequetesVarento::ReecrireRequetesEnAttente(
    const std::function<bool(TypeEnregistrementRequeteHttp &)> &changer)
{
    std::vector<uint64_t> nonReecrites;
    {
        std::lock_guard<std::mutex> garde(verrou_);
        // The order of the tests matters: the change is applied to every waiting entry, kept on
        // disk or not, and only one reported as changed and having a number is rewritten. A failed
        // rewrite leaves the change in memory and its number is reported afterwards.
        for (uint32_t i = tete_; i != queue_; i = IndiceSuivant(i))
            if (requetes_[i].Etat == RequeteEnAttente && changer(requetes_[i]) && numeros_[i] != 0 && Remplacer &&
                !Remplacer(numeros_[i], requetes_[i]))
                nonReecrites.push_back(numeros_[i]);
    }
    DireNonReecrites(nonReecrites);
}

void TBufferRequetesVarento::DireNonReecrites(const std::vector<uint64_t> &numeros)
{
    if (!numeros.empty() && NonReecrites)
        NonReecrites(numeros);
}

// Reads the number at the head whether or not it was taken; 0 means an empty queue or an entry not
// kept on disk.
uint64_t TBufferRequetesVarento::NumeroRequetePrise() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return tete_ == queue_ ? 0 : numeros_[tete_];
}

// Must follow PrendreRequete, which stored the start time: started at 1000 and finished at 1250,
// the slot keeps 250. With retirerDuDisque false the entry leaves memory but its record stays on
// disk.
void TBufferRequetesVarento::TerminerRequete(bool retirerDuDisque)
{
    uint64_t numero = 0;
    {
        std::lock_guard<std::mutex> garde(verrou_);
        if (tete_ == queue_)
            return;
        durees_[tete_] = HorlogeCourante().Millisecondes() - durees_[tete_];
        if (EstVisite(requetes_[tete_]) && visitesDansFile_ > 0)
            --visitesDansFile_;
        requetes_[tete_].EffacerTextes();
        requetes_[tete_].TypePage = TypePageInconnue;
        numero = numeros_[tete_];
        numeros_[tete_] = 0;
        tete_ = IndiceSuivant(tete_);
    }
    // Done after the lock is released, so the disk does not delay those adding entries. If the
    // program stops just before, the record is still there although the entry was finished.
    if (numero != 0 && retirerDuDisque && Retirer)
        Retirer(numero);
}

// A snapshot from head to end, including the entry being applied; numeros, when given, is emptied
// and then matches the result index by index. Visits waiting aside are left to Visites.
std::vector<TypeEnregistrementRequeteHttp> TBufferRequetesVarento::Requetes(std::vector<uint64_t> *numeros) const
{
    std::lock_guard<std::mutex> garde(verrou_);
    std::vector<TypeEnregistrementRequeteHttp> copies;
    copies.reserve(Nombre());
    if (numeros != nullptr)
        numeros->clear();
    for (uint32_t i = tete_; i != queue_; i = IndiceSuivant(i)) {
        copies.push_back(requetes_[i]);
        if (numeros != nullptr)
            numeros->push_back(numeros_[i]);
    }
    return copies;
}

std::vector<TypeEnregistrementRequeteHttp> TBufferRequetesVarento::Visites() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return visites_;
}

// Adds the counts and not the groups: two groups of 3 and 1 visits give 4. The visit already moved
// into the ring and those refused at the bound are not included.
uint64_t TBufferRequetesVarento::NombreVisites() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    uint64_t nombre = 0;
    for (const TypeEnregistrementRequeteHttp &v : visites_)
        nombre += v.N1;
    return nombre;
}

// Turns the codes returned by the Ajouter methods into the message shown to the user, in Latin-1.
// Full and saturated share one text since the user can only try again later; a new code without a
// case here would show as an internal error.
std::string TexteEtatFileRequetes(uint8_t code)
{
    switch (code) {
    case RequeteAjoutee:
        return "Validation en cours !";
    case FileSaturee:
    case FilePleine:
        return "Le serveur est satur\xE9 ! Veuillez r\xE9it\xE9rer votre demande plus tard";
    case FileEnFermeture:
        return "Le serveur est en cours de fermeture ! Veuillez r\xE9it\xE9rer votre demande plus tard";
    case FilePageChangee:
        return "La page a chang\xE9 depuis son affichage : votre saisie n'a pas \xE9t\xE9 enregistr\xE9" "e. "
               "Affichez la page de nouveau.";
    case FileNonConservee:
        // The cause is the server's (its disk), told to its operator: the
        // user is told what became of his work and what he can do.
        return "Le serveur n'a pas pu enregistrer votre saisie : il ne parvient pas \xE0 l'\xE9" "crire sur son disque "
               "pour le moment (son responsable en est averti). Elle est gard\xE9" "e dans cette fen\xEAtre : "
               "r\xE9" "essayez dans quelques minutes et, si cela se reproduit, signalez-le \xE0 l'\xE9tablissement.";
    default:
        return "Erreur interne !";
    }
}
