// A list of addresses kept as a file of one address a line: the proxies and
// the privileged addresses. Entries are unique without regard to case and
// kept sorted in the Latin-1 collation; an address is listed only when an
// entry equals it byte for byte, whole: no prefix, mask or wildcard.
// Lines are taken whole (a CR before the LF dropped): an entry with a
// trailing blank never matches a peer address.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TListeAdresses {
public:
    // Replaces the entries by the lines of the text; a line equal to one
    // already read (case ignored) is dropped.
    void Charger(std::string_view texte);
    // False when an equal entry (case ignored) exists.
    bool Ajouter(std::string_view adresse);
    // False when no entry equals it (case ignored).
    bool Supprimer(std::string_view adresse);
    void Vider() { adresses_.clear(); }

    bool Contient(std::string_view adresse) const;
    // One line per entry, in order, each ended by a line feed.
    std::string Texte() const;
    const std::vector<std::string> &Adresses() const { return adresses_; }

private:
    std::vector<std::string>::iterator Position(std::string_view adresse);

    std::vector<std::string> adresses_;
};
