// The static web files of the site: the check of the delivered files at
// start, the accepted paths handed to the HTTP service, and the pictures
// of the news categories fetched from the main server.
//
// The delivered files (scripts, style sheets, pictures under "wwwroot")
// are declared with the MD5 digest of the file delivered with the program;
// the program does not run when one of them is missing or altered. Every
// declared file, every picture stored and every keyword of the request
// table becomes an accepted path of the HTTP service; anything else is
// refused there, even when it exists under "wwwroot".
//
// The news pictures come as one stream of the main server, one entry per
// category of the base: category number, picture size (both checked
// against the bytes present), then the JPEG bytes. Each picture is stored
// as "autre/actualites/<number>.jpg" under "wwwroot" and declared without
// a fixed digest (the digest of the file just written). Nothing is ever
// removed: a picture deleted on the main server keeps its file and its
// path until the program restarts.
//
// Main thread only. Publishing swaps the HTTP service's immutable snapshot
// of paths and files in one step, under its lock, while its threads serve.
#pragma once

#include <string>

class TGestionFichierjs;
class TPrincipalServeurHttp;
class TServiceWeb;

// The folder of the news pictures, under "wwwroot".
constexpr char DossierImagesActualites[] = "autre/actualites/";

// Declares the delivered files in the site's catalogue, then the keywords
// of its request table, and publishes the accepted paths.
void DeclarerFichiersWeb(TPrincipalServeurHttp &site);
// One keyword row per entry of the request table, in table order (POST
// entries with the POST method).
void DeclarerRequetesServiceWeb(TGestionFichierjs &catalogue, const TServiceWeb &service);
// Hands the catalogue's accepted paths and static files to the HTTP
// service, both in one swap.
void PublierCheminsAcceptes(TPrincipalServeurHttp &site);

// The altered and the missing delivered files, as the operator is told
// them, with the title of that message; False (both empty) when every
// delivered file is there and intact.
bool TexteFichiersWebDefectueux(const TGestionFichierjs &catalogue, std::string &texte, std::string &titre);

// The start check: False when a delivered file is missing or altered; the
// operator has then been told which, and the caller ends the program.
bool VerifierFichiersWeb(const TPrincipalServeurHttp &site);

// The folder of the mirror of the main server's reference site, under "wwwroot".
constexpr char DossierMiroirSiteWeb[] = "siteweb/";
// Declares every file of the mirror (a regular file, never a link; a name
// that the accepted paths cannot carry, with "#", "\" or a control
// character, is left out) with the digest it has now, forgets the files the
// mirror no longer holds, and publishes the accepted paths. Answers the
// number of files declared.
size_t DeclarerFichiersMiroir(TPrincipalServeurHttp &site);

// Fetches the news pictures from the main server (a synchronous request),
// stores them and publishes the accepted paths again. Nothing is fetched
// when "wwwroot" is missing or the pictures' folder cannot be made (the
// paths are then not published again); a failed request stores nothing.
// Answers the number of pictures stored.
size_t ChargerImagesActualites(TPrincipalServeurHttp &site);
