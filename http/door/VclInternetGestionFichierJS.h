// The web-file catalogue: every file the server may serve (kind 2) and every
// keyword of the request table (kind 1), in the order they were added.
//
// A file row has a path relative to "wwwroot" and a served name (the
// versioned path, so that a new version of a file gets a new name and no
// browser keeps a stale copy; the path itself when no version is given).
// Its short name, the text between the last "/" and the last "." of the
// path, finds its script or style-sheet tag. Its expected digest (MD5, 32
// lower-case hexadecimal characters) lets the catalogue tell altered files;
// an empty digest is never checked. Files live under the catalogue's folder
// by their served name, and nothing else is ever read from it.
//
// The catalogue also builds the accepted request paths of the HTTP service
// ("GET/" or "POST/" + served name + "#" for every row) and the map of
// the static files it serves.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

enum GenreFichierWeb : uint32_t { GenreRequeteWeb = 1, GenreFichierStatique = 2 };
enum MethodeFichierWeb : uint8_t { MethodeGet = 0, MethodePost = 1 };

struct TypeEnregistrementFichierWeb {
    uint32_t Genre = GenreFichierStatique;
    std::string Nom;        // short name
    std::string Chemin;     // path relative to the folder ("/" separators)
    std::string NomVersion; // served name
    uint8_t Methode = MethodeGet;
    std::string Empreinte;  // expected MD5, lower case; empty: not checked
};

class TGestionFichierjs {
public:
    // `repertoire`: the folder of the files, ending with "/" (the program
    // directory's "wwwroot/" when empty).
    explicit TGestionFichierjs(std::string repertoire = std::string());

    // Adds the file, or replaces the GET row of the same path (case
    // ignored). Without a digest, the digest of the file as it is now.
    void AjouterFichier(std::string_view chemin, std::string_view cheminVersion, uint32_t genre,
                        std::string_view empreinte);
    // Adds a keyword row; nothing when the keyword is there for that method.
    void AjouterRequete(uint8_t methode, std::string_view motCle);
    // Removes the file rows whose path begins with the folder (ending with "/").
    void RetirerFichiersDuDossier(std::string_view dossier);

    std::string BaliseScript(std::string_view nom, bool balise) const;
    std::string BaliseFeuilleDeStyle(std::string_view nom, bool balise) const;
    std::string NomFichier(std::string_view nom) const;
    // The declared file of that short name; null when none is declared.
    const TypeEnregistrementFichierWeb *Fichier(std::string_view nom) const { return FichierDeNom(nom); }
    std::string ListeCheminsAcceptes() const;
    // The served names, joined by ", ", of the rows of that kind whose file
    // is there but differs from its digest / whose file is missing.
    std::string FichiersAlteres(uint32_t genre) const;
    std::string FichiersManquants(uint32_t genre) const;
    std::string CheminComplet(std::string_view nomVersion) const;
    // Served name -> full path, for every file row.
    std::map<std::string, std::string> FichiersServis() const;

    const std::vector<TypeEnregistrementFichierWeb> &Lignes() const { return lignes_; }
    const std::string &Repertoire() const { return repertoire_; }

private:
    const TypeEnregistrementFichierWeb *FichierDeNom(std::string_view nom) const;
    bool FichierPresent(const TypeEnregistrementFichierWeb &ligne) const;

    std::string repertoire_;
    std::vector<TypeEnregistrementFichierWeb> lignes_;
};
