// The mirror of the main server's reference web site, kept in the folder
// "wwwroot/siteweb/" of the program's folder.
//
// When the main server announces that its reference copy changed (a pushed
// request of module 0x8B), the program asks for the integrity list of that
// copy, compares it with the files on disk by MD5 digest, asks for the
// files that are missing or differ, and deletes what the list does not name.
//
// Integrity list: lines separated by CR LF, five TAB-separated fields each:
// [1] unused, [2] folder relative to the mirror root (a "/" is added when
// missing; empty for the root), [3] file or folder name, [4] unused, [5] the
// file's MD5 digest in hexadecimal (compared exactly with the upper-case
// digest of the file on disk), empty for a folder.
//
// Request CM_DEMANDER_FICHIERS_DOSSIERS_PUBLICATION_AUTRE_SITE, parameter 1:
// [0..7] i64 length n of the text, [8..] the text ("FichierIntegrite", or
// the request list: entries "0" "%^" folder "%^" name "\xA3\xA7"). Reply
// data: entries of a 256-byte name (string[255]), an i64 size s and s bytes
// of content, up to the end. The entries "FichierIntegrite" and
// "CheminSiteWebDeReferenceServeur" carry a text for the caller; any other
// is a file to store under the mirror root.
//
// After each reception of files and after the deletion pass, the web
// service serves the mirror as it is (RafraichirRepertoireWeb): its files
// under "/siteweb/".
//
// The names come from the main server and are checked: a name that is
// absolute, holds a ".." segment or a control character, or that would
// reach a file through a symbolic link, is skipped. Files are written under
// a temporary name and renamed. A reply that ends inside an entry stops the
// update. The deletion pass removes symbolic links themselves, never what
// they point to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// RepertoireApplication() + "wwwroot/siteweb/".
std::string RacineMiroirSiteWeb();

// The pushed requests of module 0x8B: CM_INFORMER_MODIFICATION_PUBLICATION_AUTRE_SITE
// runs SynchroniserSiteWeb and answers True; any other code answers False.
// An announcement never goes unanswered: one that comes while another
// request waits (a page's, or the update's own) is kept, and the update runs
// once that request ends. Announcements kept meanwhile make one update.
bool ExecuterRequetePublication(uint32_t code, uint32_t valeur, uint32_t taille, const uint8_t *parametre);

// The whole update.
void SynchroniserSiteWeb();

// Sends the request with the argument block and replaces the block by the
// reply data; answers the reply's status. 0, nothing sent, while this
// program holds exclusive use of the main server.
uint8_t DemanderFichiersSiteWeb(std::string &bloc);

enum class ResultatReceptionSiteWeb : uint8_t {
    Recu,          // the reply was read to its end
    Refuse,        // status 0, or an empty reply: nothing done
    Tronque,       // the reply ends inside an entry: what came before is kept
    ErreurFichier, // a file or folder could not be written
};
// Sends the text and stores the reply's files; the text receives the
// content of a "FichierIntegrite" or "CheminSiteWebDeReferenceServeur" entry
// (the last one wins); `integriteRecue` tells whether the text holds the
// content of a "FichierIntegrite" entry (no later text entry replaced it).
ResultatReceptionSiteWeb RecevoirFichiersSiteWeb(std::string &texte, bool *integriteRecue = nullptr);

// Appends to the request list the files of the integrity list that are
// missing or differ; creates the listed folders that are missing.
void AnalyserFichierIntegrite(std::string_view liste, std::string &demandes);

// Deletes under the folder (the mirror root or one of its folders) what the
// integrity list does not name.
void NettoyerRepertoireSiteWeb(std::string_view liste, const std::string &dossier);
