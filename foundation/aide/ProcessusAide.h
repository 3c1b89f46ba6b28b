// Starts the single-instance helper program for the tests of the guard and
// of the folder's lock, and talks to it through pipes.
#pragma once

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

class ProcessusAide {
public:
    // The helper's arguments, as its usage gives them.
    struct Arguments {
        std::vector<std::string> Liste;
    };

    // Starts the helper (found beside the test program) for the title, with
    // the environment changed by `variables` ("NAME=value" sets, "NAME"
    // removes).
    ProcessusAide(const std::string &titre, const std::vector<std::string> &variables = {})
        : ProcessusAide(Arguments{{titre}}, variables)
    {
    }
    // The same with its arguments.
    explicit ProcessusAide(Arguments arguments, const std::vector<std::string> &variables = {})
    {
        int entree[2], sortie[2];
        if (pipe2(entree, O_CLOEXEC) != 0 || pipe2(sortie, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, entree[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, sortie[1], STDOUT_FILENO);
        const std::string programme = RepertoireProgrammes() + "InstanceUniqueAide";
        std::vector<std::string> environnement = Environnement(variables);
        std::vector<char *> env;
        for (std::string &v : environnement)
            env.push_back(v.data());
        env.push_back(nullptr);
        std::vector<char *> argv = {const_cast<char *>(programme.c_str())};
        for (std::string &a : arguments.Liste)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, programme.c_str(), &actions, nullptr, argv.data(), env.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(entree[0]);
        close(sortie[1]);
        entree_ = entree[1];
        sortie_ = sortie[0];
    }

    ~ProcessusAide()
    {
        Terminer();
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Attendre();
        }
        if (sortie_ >= 0)
            close(sortie_);
    }

    bool Lance() const { return pid_ > 0; }

    // The first line the helper writes ("accepte" or "refuse ..."), waiting
    // up to 10 s.
    std::string Ligne()
    {
        std::string ligne;
        char c;
        while (true) {
            pollfd p{sortie_, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0 || read(sortie_, &c, 1) != 1 || c == '\n')
                break;
            ligne += c;
        }
        return ligne;
    }

    // Closes the helper's input: it gives the marker back and ends.
    void Terminer()
    {
        if (entree_ >= 0) {
            close(entree_);
            entree_ = -1;
        }
    }

    void Tuer() { kill(pid_, SIGKILL); }

    // Waits for the end and answers the exit status (-1 after a signal).
    int Attendre()
    {
        int statut = 0;
        if (pid_ <= 0 || waitpid(pid_, &statut, 0) != pid_)
            return -1;
        pid_ = -1;
        return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
    }

private:
    static std::string RepertoireProgrammes()
    {
        char chemin[4096];
        const ssize_t n = readlink("/proc/self/exe", chemin, sizeof chemin - 1);
        std::string programme(chemin, n > 0 ? static_cast<size_t>(n) : 0);
        return programme.substr(0, programme.rfind('/') + 1);
    }

    static std::vector<std::string> Environnement(const std::vector<std::string> &variables)
    {
        std::vector<std::string> resultat;
        for (char **e = environ; *e != nullptr; ++e) {
            const std::string entree = *e;
            const std::string nom = entree.substr(0, entree.find('='));
            bool remplacee = false;
            for (const std::string &v : variables)
                remplacee = remplacee || v.substr(0, v.find('=')) == nom;
            if (!remplacee)
                resultat.push_back(entree);
        }
        for (const std::string &v : variables)
            if (v.find('=') != std::string::npos)
                resultat.push_back(v);
        return resultat;
    }

    pid_t pid_ = -1;
    int entree_ = -1;
    int sortie_ = -1;
};
