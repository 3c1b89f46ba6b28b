// A small disk of its own for a test (a tmpfs mounted on a folder for the
// life of the guard, with the given mount options: "size=64k", or
// "nr_inodes=16" for few file entries), filled to the last place a file's
// bytes can take (Remplir: blocks) or to the last file it can make
// (RemplirFichiers: inodes). Mounting needs root's right to mount: Monte()
// is False elsewhere, and the test skips.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

class DisqueRempli {
public:
    // `dossier`: an empty folder (made when missing), ending with "/".
    DisqueRempli(std::string dossier, const std::string &options) : dossier_(std::move(dossier))
    {
        std::filesystem::create_directories(dossier_);
        monte_ = ::mount("tmpfs", dossier_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~DisqueRempli()
    {
        if (monte_)
            ::umount2(dossier_.c_str(), MNT_DETACH);
    }
    DisqueRempli(const DisqueRempli &) = delete;
    DisqueRempli &operator=(const DisqueRempli &) = delete;

    bool Monte() const { return monte_; }
    const std::string &Dossier() const { return dossier_; }

    // Files made until the disk takes no new one: the system's code of the
    // last failure (ENOSPC).
    int RemplirFichiers()
    {
        for (int n = 0;; ++n) {
            const int fd = ::open((dossier_ + "plein" + std::to_string(n)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0)
                return errno;
            ::close(fd);
        }
    }
    // One file written until the disk takes no more bytes: the system's
    // code of the failure (ENOSPC).
    int Remplir()
    {
        const int fd = ::open((dossier_ + "plein").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return errno;
        const std::string bloc(BlocRemplissage, 'x');
        int erreur = 0;
        while (erreur == 0)
            if (::write(fd, bloc.data(), bloc.size()) < 0)
                erreur = errno;
        ::close(fd);
        return erreur;
    }

private:
    static constexpr size_t BlocRemplissage = 4096;
    std::string dossier_;
    bool monte_ = false;
};
