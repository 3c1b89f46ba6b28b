// A test whose disk fails some files (foundation/Fichiers.h): for the life
// of the guard, a file whose name ends with the given one fails its reads
// as a disk can (an input/output error after its first bytes, LireFichier),
// or ends early (fewer bytes than its size, then its end); or takes no
// more bytes, as a full disk (every write of it fails with ENOSPC, nothing
// written: EcrireFichierSur, GarderCopieFichier, EcrireDansFichier), or as
// a file made immutable (EPERM, as most disks answer a write through a
// descriptor opened before). The reader or writer before it is put back at
// the end of its scope.
#pragma once

#include "foundation/Fichiers.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

class DisqueEnPanne {
public:
    enum Panne { ErreurDeLecture, FinAvantSaTaille, DisquePlein, EcritureInterdite };
    // The first bytes a failing file gives before its fault.
    static constexpr size_t OctetsAvantLaPanne = 16;

    DisqueEnPanne(std::string nom, Panne panne) : panne_(panne)
    {
        if (Ecriture()) {
            avantEcriture_ = DefinirEcritureFichier(
                [nom = std::move(nom), erreur = panne == DisquePlein ? ENOSPC : EPERM](
                    const std::string &chemin, int fd, const void *octets, size_t taille) -> long {
                    if (!chemin.ends_with(nom))
                        return ::write(fd, octets, taille);
                    errno = erreur;
                    return -1;
                });
            return;
        }
        avant_ = DefinirLectureFichier(
            [nom = std::move(nom), panne](const std::string &chemin, int fd, void *tampon, size_t taille) -> long {
                if (!chemin.ends_with(nom))
                    return ::read(fd, tampon, taille);
                const off_t position = ::lseek(fd, 0, SEEK_CUR);
                if (position >= static_cast<off_t>(OctetsAvantLaPanne)) {
                    if (panne == FinAvantSaTaille)
                        return 0;
                    errno = EIO;
                    return -1;
                }
                return ::read(fd, tampon, std::min(taille, OctetsAvantLaPanne - static_cast<size_t>(position)));
            });
    }
    ~DisqueEnPanne()
    {
        if (Ecriture())
            DefinirEcritureFichier(std::move(avantEcriture_));
        else
            DefinirLectureFichier(std::move(avant_));
    }
    DisqueEnPanne(const DisqueEnPanne &) = delete;
    DisqueEnPanne &operator=(const DisqueEnPanne &) = delete;

private:
    bool Ecriture() const { return panne_ == DisquePlein || panne_ == EcritureInterdite; }

    Panne panne_;
    LectureFichier avant_;
    EcritureFichier avantEcriture_;
};
