// The control file of the test programs (main-server-sim, link-proxy): a
// file read on the event loop every 200 ms, each complete line appended to
// it since the last look handed to the program's interpreter. What it held
// when the reading began is not run; a file emptied is read again from its
// start.
#pragma once

#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>

class TFichierControle {
public:
    static constexpr int IntervalleMs = 200;

    // Each line, without its end; the interpreter tells what it did not understand.
    using Interpreteur = std::function<void(const std::string &ligne)>;

    // Begins reading the file (nothing when the path is empty).
    void Suivre(const std::string &chemin, Interpreteur interpreter);

private:
    void Lire();

    std::string chemin_;
    Interpreteur interpreter_;
    QTimer minuterie_;
    int64_t lu_ = 0;
    std::string reste_;
};
