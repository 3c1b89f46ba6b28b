// The hooks of the program: a function slot that a unit calls and that the
// program fills (when the unit registers, or when the screen or data module
// that answers it is made). Every hook is declared as a Crochet with its
// name, the owner's name and its own:
//
//     Crochet<void(uint32_t professeur)> AjouterCriteresSelection{"CrochetsProfesseurs.AjouterCriteresSelection"};
//     Crochet<TNotification> SurPostModificationUtilisateurs{"TIeClientServeur.SurPostModificationUtilisateurs"};
//
// (a member of a record or of a component, a global, or the slot behind a
// setter). From its construction to its destruction a hook is in the
// registry of hooks (CrochetsDeclares): the program's wiring test reads it
// once the program has started, and so sees every hook that lives, filled
// or not, without a list of its own.
//
// Otherwise a Crochet is the std::function of its signature: assigned (a
// function, nullptr, {}, another hook), tested, called and passed as one.
// An assignment changes its function, never its name; a copy is a hook of
// the same name for as long as it lives. To hand its function to a plain
// std::function, pass it as one (static_cast<const std::function<...> &>):
// a std::function made from the hook object itself wraps it, and a wrapped
// empty hook is not empty (called, it throws).
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <string>
#include <vector>

// A hook as the registry sees it.
class CrochetInscrit {
public:
    const char *Nom() const { return nom_; }
    // True when a function is installed.
    virtual bool Installe() const = 0;
    virtual void Vider() = 0;

protected:
    explicit CrochetInscrit(const char *nom);
    CrochetInscrit(const CrochetInscrit &autre);
    CrochetInscrit &operator=(const CrochetInscrit &) { return *this; }
    virtual ~CrochetInscrit();

private:
    const char *nom_;
};

// The hooks alive now, in no particular order.
struct EtatCrochet {
    std::string Nom;
    bool Installe = false;
};
std::vector<EtatCrochet> CrochetsDeclares();
// Empties every hook alive (the wiring test starts from there, so that only
// what the program installs counts).
void ViderCrochetsDeclares();

// A hook's signature, given as a function type or as the std::function of one.
template <class S> struct SignatureCrochet {
    using Type = S;
};
template <class S> struct SignatureCrochet<std::function<S>> {
    using Type = S;
};

template <class S>
class Crochet : public std::function<typename SignatureCrochet<S>::Type>, private CrochetInscrit {
public:
    using Fonction = std::function<typename SignatureCrochet<S>::Type>;

    explicit Crochet(const char *nom) : CrochetInscrit(nom) {}
    Crochet(const Crochet &autre) : Fonction(static_cast<const Fonction &>(autre)), CrochetInscrit(autre) {}
    Crochet(Crochet &&autre) noexcept : Fonction(std::move(static_cast<Fonction &>(autre))), CrochetInscrit(autre) {}
    ~Crochet() override = default;
    Crochet &operator=(const Crochet &autre)
    {
        Fonction::operator=(static_cast<const Fonction &>(autre));
        return *this;
    }
    Crochet &operator=(Crochet &&autre) noexcept
    {
        Fonction::operator=(std::move(static_cast<Fonction &>(autre)));
        return *this;
    }
    // A hook given a hook, or a std::function, takes its function (empty when
    // that one is empty); only another callable is wrapped. (Without the
    // constraint, a hook given a non-const hook would wrap it, and a hook
    // wrapping an empty one is not empty: called, it throws.)
    Crochet &operator=(std::nullptr_t)
    {
        Fonction::operator=(nullptr);
        return *this;
    }
    Crochet &operator=(const Fonction &fonction)
    {
        Fonction::operator=(fonction);
        return *this;
    }
    Crochet &operator=(Fonction &&fonction)
    {
        Fonction::operator=(std::move(fonction));
        return *this;
    }
    template <class F, class = std::enable_if_t<!std::is_base_of_v<Fonction, std::remove_cvref_t<F>>>>
    Crochet &operator=(F &&fonction)
    {
        Fonction::operator=(std::forward<F>(fonction));
        return *this;
    }
    using CrochetInscrit::Nom;

    bool Installe() const override { return static_cast<bool>(static_cast<const Fonction &>(*this)); }
    void Vider() override { Fonction::operator=(nullptr); }
};
