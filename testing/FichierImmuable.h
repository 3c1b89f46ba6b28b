// A test's file made immutable for the life of the guard: its content and
// rights cannot change, even for root (the file system's immutable
// attribute). `Pose` is False when this file system or user cannot; the
// attribute is taken off at the end of the scope when it was set.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <utility>

class FichierImmuable {
public:
    // Made immutable at once (`poser`), or later with Poser.
    explicit FichierImmuable(std::string chemin, bool poser = true) : chemin_(std::move(chemin))
    {
        if (poser)
            Poser();
    }
    ~FichierImmuable()
    {
        if (Pose)
            Changer(false);
    }
    FichierImmuable(const FichierImmuable &) = delete;
    FichierImmuable &operator=(const FichierImmuable &) = delete;

    bool Poser() { return Pose = Pose || Changer(true); }

    bool Pose = false;

private:
    bool Changer(bool immuable) const
    {
        const int fd = ::open(chemin_.c_str(), O_RDONLY | O_CLOEXEC);
        int attributs = 0;
        const bool fait = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &attributs) == 0 &&
                          ::ioctl(fd, FS_IOC_SETFLAGS, &(attributs = immuable ? attributs | FS_IMMUTABLE_FL
                                                                              : attributs & ~FS_IMMUTABLE_FL)) == 0;
        if (fd >= 0)
            ::close(fd);
        return fait;
    }

    std::string chemin_;
};
