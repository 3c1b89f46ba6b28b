/*
 * Runs callbacks after a delay, once or repeatedly, through a service that can be replaced: one
 * built on Qt timers, the other on a clock moved by hand. TMinuterie holds at most one timer and
 * remembers the service that started it, so stopping reaches the right one even if another has
 * been installed since. In both services a one-shot timer is forgotten before its callback runs.
 */
#include "foundation/Minuteries.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>

namespace {

std::atomic<ServiceMinuteries *> g_service{nullptr};

ServiceMinuteries &ServiceQt()
{
    static MinuteriesQt service;
    return service;
}

// A zero interval would keep a periodic manual timer due at the same instant, and
// MinuteriesManuelles::Avancer would never finish.
int64_t AuMoinsUn(int64_t ms)
{
    return ms < 1 ? 1 : ms;
}

} // namespace

ServiceMinuteries &MinuteriesCourantes()
{
    ServiceMinuteries *s = g_service.load();
    return s ? *s : ServiceQt();
}

// Passing null brings back the Qt service. Ownership does not move, and a replaced service must
// outlive the TMinuterie objects still running on it.
ServiceMinuteries *DefinirMinuteries(ServiceMinuteries *service)
{
    return g_service.exchange(service);
}

// ---------------------------------------------------------------- Qt timers

struct MinuteriesQt::Etat {
    std::map<Identifiant, QTimer *> minuteries;
    // Numbering starts at 1 because TMinuterie uses 0 for no timer.
    Identifiant suivant = 1;
};

MinuteriesQt::MinuteriesQt() : etat_(std::make_unique<Etat>()) {}

MinuteriesQt::~MinuteriesQt()
{
    // Timers still running when the program's service goes (at exit, after
    // the application object) are left to the system.
    if (!QCoreApplication::instance())
        return;
    for (auto &[id, minuterie] : etat_->minuteries)
        delete minuterie;
}

ServiceMinuteries::Identifiant MinuteriesQt::Programmer(int64_t ms, bool periodique, Rappel rappel)
{
    const Identifiant id = etat_->suivant++;
    auto *minuterie = new QTimer;
    minuterie->setSingleShot(!periodique);
    minuterie->setTimerType(Qt::PreciseTimer);
    const int64_t delai = AuMoinsUn(ms);
    // QTimer takes an int, so longer delays are cut to INT32_MAX ms, about 24.8 days.
    minuterie->setInterval(static_cast<int>(delai > INT32_MAX ? INT32_MAX : delai));
    QObject::connect(minuterie, &QTimer::timeout, minuterie, [this, id, periodique, rappel = std::move(rappel)] {
        if (!periodique)
            Annuler(id); // finished before it runs, so that the callback may start it again
        rappel();
    });
    etat_->minuteries.emplace(id, minuterie);
    minuterie->start();
    return id;
}

void MinuteriesQt::Annuler(Identifiant id)
{
    auto it = etat_->minuteries.find(id);
    if (it == etat_->minuteries.end())
        return;
    it->second->stop();
    // Deleting it at once would destroy the lambda, and the callback stored in it, during its own
    // call.
    it->second->deleteLater(); // it may be the timer whose callback is running
    etat_->minuteries.erase(it);
}

size_t MinuteriesQt::NombreActives() const
{
    return etat_->minuteries.size();
}

// ---------------------------------------------------------------- manual timers

ServiceMinuteries::Identifiant MinuteriesManuelles::Programmer(int64_t ms, bool periodique, Rappel rappel)
{
    const Identifiant id = suivant_++;
    const int64_t intervalle = AuMoinsUn(ms);
    minuteries_.emplace(id, Minuterie{horloge_.Millisecondes() + intervalle, intervalle, periodique,
                                      std::make_shared<Rappel>(std::move(rappel))});
    return id;
}

void MinuteriesManuelles::Annuler(Identifiant id)
{
    minuteries_.erase(id);
}

void MinuteriesManuelles::Avancer(int64_t ms)
{
    // The end is fixed here, so timers started by callbacks run in this call only if they fall due
    // by then.
    const int64_t fin = horloge_.Millisecondes() + (ms < 0 ? 0 : ms);
    // The search restarts after each callback, since a callback may add or cancel timers. From
    // time 0, advancing 250 ms runs a 100 ms periodic timer at 100 and 200, then leaves the clock
    // at 250.
    for (;;) {
        // The next timer due by the end: the earliest, then the first started.
        auto prochaine = minuteries_.end();
        for (auto it = minuteries_.begin(); it != minuteries_.end(); ++it)
            if (it->second.Echeance <= fin &&
                (prochaine == minuteries_.end() || it->second.Echeance < prochaine->second.Echeance))
                prochaine = it;
        if (prochaine == minuteries_.end())
            break;
        const int64_t echeance = prochaine->second.Echeance;
        // The callback sees its own due time on the clock, and delays it starts count from there.
        if (echeance > horloge_.Millisecondes())
            horloge_.Avancer(echeance - horloge_.Millisecondes());
        std::shared_ptr<Rappel> appel = prochaine->second.Appel; // the callback may cancel its timer
        // The table is updated before the call because the iterator may be invalid after it.
        // Adding the interval to the due time, not to the clock, keeps the period from drifting.
        if (prochaine->second.Periodique)
            prochaine->second.Echeance += prochaine->second.Intervalle;
        else
            minuteries_.erase(prochaine);
        (*appel)();
    }
    // A callback that moved the clock itself may already have passed the end.
    if (fin > horloge_.Millisecondes())
        horloge_.Avancer(fin - horloge_.Millisecondes());
}

// ---------------------------------------------------------------- owned timer

void TMinuterie::Demarrer(int64_t ms, bool periodique, ServiceMinuteries::Rappel rappel)
{
    Arreter();
    service_ = &MinuteriesCourantes();
    if (periodique) {
        id_ = service_->Programmer(ms, true, std::move(rappel));
    } else {
        // The owner may be destroyed by its callback: nothing is touched after it.
        id_ = service_->Programmer(ms, false, [this, rappel = std::move(rappel)] {
            // Cleared before the call, so that if the callback starts this timer again the new
            // number is kept.
            id_ = 0;
            rappel();
        });
    }
}

void TMinuterie::Arreter()
{
    if (id_ != 0 && service_)
        service_->Annuler(id_);
    id_ = 0;
}
