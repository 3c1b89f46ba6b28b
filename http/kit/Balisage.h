// Markup and script code as types of their own, so that a text from the
// base, the settings or a request can reach a page only through its
// encoder (EncodeursPage.h).
//
// Html is markup (a page or a piece of one); Script is script code. A value
// of either is made only
//   - from a string literal, or a constant array of static storage: code
//     written in the sources. A text held in a variable never converts;
//   - by escaping a text: TexteHtml(v) is html(v); ChaineScript(v) is the
//     quoted literal of jsString(v); AppelScript writes each text argument
//     that way;
//   - by joining values of the same kind (+, +=), or putting a script in
//     its place in markup (ElementScript, AttributScript).
// The builders of pages take VueHtml and VueScript: a literal or a built
// value, nothing else. Handing them a std::string, or a const char* that
// is not a literal, does not compile:
//
//     std::string nom = ...;
//     ComposerPageMessage(session, nom, ...);            // does not compile
//     ComposerPageMessage(session, TexteHtml(nom), ...); // escaped: fine
//
// Html::Texte() gives the bytes to answer; Brut() is the one door from a
// text to markup, for the few texts that are markup by construction (a
// delivered file's tag from the catalogue, a page built by another
// builder, a ciphered text of hexadecimal digits): each use says why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

struct GenreHtml;
struct GenreScript;

template <class Genre> class Balisage;

// A literal or a built value, for a parameter (it does not own its text:
// like a string_view, it lives as long as what it shows).
template <class Genre> class VueBalisage {
public:
    template <size_t N> consteval VueBalisage(const char (&litteral)[N]) : texte_(litteral, N - 1) {}
    VueBalisage(const Balisage<Genre> &valeur) : texte_(valeur.Texte()) {}

    std::string_view Texte() const { return texte_; }
    bool empty() const { return texte_.empty(); }

    friend Balisage<Genre> operator+(VueBalisage a, VueBalisage b)
    {
        Balisage<Genre> r(a);
        r += b;
        return r;
    }

private:
    std::string_view texte_;
};

template <class Genre> class Balisage {
public:
    Balisage() = default;
    Balisage(VueBalisage<Genre> vue) : texte_(vue.Texte()) {}

    // Markup by construction: see the header's comment.
    static Balisage Brut(std::string texte)
    {
        Balisage b;
        b.texte_ = std::move(texte);
        return b;
    }

    const std::string &Texte() const & { return texte_; }
    std::string Texte() && { return std::move(texte_); }
    bool empty() const { return texte_.empty(); }
    size_t size() const { return texte_.size(); }
    void clear() { texte_.clear(); }
    void reserve(size_t n) { texte_.reserve(n); }

    Balisage &operator+=(VueBalisage<Genre> v)
    {
        texte_ += v.Texte();
        return *this;
    }
    Balisage &operator+=(const Balisage &v)
    {
        texte_ += v.texte_;
        return *this;
    }
    friend Balisage operator+(Balisage a, const Balisage &b) { return std::move(a += b); }
    friend Balisage operator+(Balisage a, VueBalisage<Genre> b) { return std::move(a += b); }
    friend Balisage operator+(VueBalisage<Genre> a, const Balisage &b)
    {
        Balisage r(a);
        r += b;
        return r;
    }
    friend bool operator==(const Balisage &a, const Balisage &b) { return a.texte_ == b.texte_; }

private:
    std::string texte_;
};

using Html = Balisage<GenreHtml>;
using VueHtml = VueBalisage<GenreHtml>;
using Script = Balisage<GenreScript>;
using VueScript = VueBalisage<GenreScript>;

// The line end of every generated line.
inline constexpr char FinLigneHtml[] = "\r\n";

// ---------------------------------------------------------------- markup

// A text as page text or attribute value (html()).
Html TexteHtml(std::string_view texte);
// A number in decimal.
Html NombreHtml(int64_t valeur);
// A style value kept to the characters a style value may hold (css()).
Html StyleHtml(std::string_view valeur);
// "<script>" + code + "</script>", with the attributes given (" language=..."
// with its leading blank, or nothing). The script's literals are escaped,
// so nothing in them ends the element.
Html ElementScript(VueScript code, VueHtml attributs = VueHtml(""));
// Script code for a double-quoted event attribute (onload="..."): "&", '"'
// and "<" as entities, so that the browser reads the code as written.
Html AttributScript(VueScript code);

// ---------------------------------------------------------------- script

// A text as a script string literal, quotes included: 'jsString(v)', or
// "jsString(v)" with guillemets.
Script ChaineScript(std::string_view texte, bool guillemets = false);
// A number in decimal.
Script NombreScript(int64_t valeur);

// An argument of AppelScript: a text (written as a quoted literal), a
// number, or script code as it is.
class ArgumentScript {
public:
    ArgumentScript(std::string_view texte) : code_(ChaineScript(texte)) {}
    ArgumentScript(const std::string &texte) : code_(ChaineScript(texte)) {}
    ArgumentScript(const char *texte) : code_(ChaineScript(texte)) {}
    template <class N, std::enable_if_t<std::is_integral_v<N> && !std::is_same_v<N, bool>, int> = 0>
    ArgumentScript(N valeur) : code_(NombreScript(static_cast<int64_t>(valeur)))
    {
    }
    ArgumentScript(bool valeur) : code_(valeur ? Script("true") : Script("false")) {}
    ArgumentScript(const Script &code) : code_(code) {}

    const Script &Code() const { return code_; }

private:
    Script code_;
};

// fonction + " (" + the arguments joined by ", " + ")": the call of a page
// function. The function's name is code (a literal).
Script AppelScript(VueScript fonction, std::initializer_list<ArgumentScript> arguments);
