// The timer service of the program: call back once after n milliseconds, or
// every n milliseconds, until cancelled. Every timer of the system goes
// through it, so that tests replace it by a manual service and move time
// forward without sleeping.
//
// The program's service runs on Qt timers of the main thread's event loop;
// the manual service fires its callbacks when told to move its clock.
// Callbacks run on the thread that owns the service (the main thread) and
// may start or cancel timers, the running one included.
#pragma once

#include "foundation/Horloge.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class ServiceMinuteries {
public:
    using Rappel = std::function<void()>;
    using Identifiant = uint64_t; // never 0

    virtual ~ServiceMinuteries() = default;
    // Calls back after ms milliseconds (below 1 counts as 1), once or, when
    // periodic, every ms milliseconds until cancelled.
    virtual Identifiant Programmer(int64_t ms, bool periodique, Rappel rappel) = 0;
    // Stops a timer; nothing for 0, an unknown or a finished timer.
    virtual void Annuler(Identifiant id) = 0;
    // Timers started and not yet finished or cancelled.
    virtual size_t NombreActives() const = 0;
};

// The service in force (Qt timers unless one was installed).
ServiceMinuteries &MinuteriesCourantes();
// Installs a service (nullptr restores Qt timers); answers the previous one.
ServiceMinuteries *DefinirMinuteries(ServiceMinuteries *service);

// Installs a service for the life of the guard.
class GardeMinuteries {
public:
    explicit GardeMinuteries(ServiceMinuteries *service) : ancien_(DefinirMinuteries(service)) {}
    ~GardeMinuteries() { DefinirMinuteries(ancien_); }
    GardeMinuteries(const GardeMinuteries &) = delete;
    GardeMinuteries &operator=(const GardeMinuteries &) = delete;

private:
    ServiceMinuteries *ancien_;
};

// Qt timers (QTimer) of the thread that creates the service.
class MinuteriesQt : public ServiceMinuteries {
public:
    MinuteriesQt();
    ~MinuteriesQt() override;
    Identifiant Programmer(int64_t ms, bool periodique, Rappel rappel) override;
    void Annuler(Identifiant id) override;
    size_t NombreActives() const override;

private:
    struct Etat;
    std::unique_ptr<Etat> etat_;
};

// Timers driven by a manual clock, for tests: nothing fires until Avancer.
class MinuteriesManuelles : public ServiceMinuteries {
public:
    explicit MinuteriesManuelles(HorlogeManuelle &horloge) : horloge_(horloge) {}
    Identifiant Programmer(int64_t ms, bool periodique, Rappel rappel) override;
    void Annuler(Identifiant id) override;
    size_t NombreActives() const override { return minuteries_.size(); }

    // Moves the clock forward by ms, firing every timer that falls due on
    // the way, in time order (timers due together in the order they were
    // started); the clock shows each timer's due time while it fires.
    void Avancer(int64_t ms);

private:
    struct Minuterie {
        int64_t Echeance;
        int64_t Intervalle;
        bool Periodique;
        std::shared_ptr<Rappel> Appel;
    };
    HorlogeManuelle &horloge_;
    std::map<Identifiant, Minuterie> minuteries_;
    Identifiant suivant_ = 1;
};

// A timer owned by an object: started, restarted and stopped through the
// service in force when it was started; stopped when destroyed.
class TMinuterie {
public:
    TMinuterie() = default;
    ~TMinuterie() { Arreter(); }
    TMinuterie(const TMinuterie &) = delete;
    TMinuterie &operator=(const TMinuterie &) = delete;

    // (Re)starts the timer: a running one is stopped first.
    void Demarrer(int64_t ms, bool periodique, ServiceMinuteries::Rappel rappel);
    void Arreter();
    // True from Demarrer until Arreter or, for a single-shot timer, until it fires.
    bool Active() const { return id_ != 0; }

private:
    ServiceMinuteries *service_ = nullptr;
    ServiceMinuteries::Identifiant id_ = 0;
};
