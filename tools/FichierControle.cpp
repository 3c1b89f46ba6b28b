/*
 * Follows a growing text file by polling: a timer reopens it by path, reads the bytes past a saved
 * offset and cuts them into lines for a callback.
 */
#include "tools/FichierControle.h"

#include <QFile>

namespace {
constexpr qint64 LectureMax = 1 << 20;
}

void TFichierControle::Suivre(const std::string &chemin, Interpreteur interpreter)
{
    if (chemin.empty())
        return;
    chemin_ = chemin;
    interpreter_ = std::move(interpreter);
    QFile f(QString::fromLocal8Bit(chemin_.c_str()));
    // If the file cannot be opened yet, the offset stays 0 and one created later is run from its
    // first line.
    if (f.open(QIODevice::ReadOnly))
        lu_ = f.size(); // what it holds already is not run
    QObject::connect(&minuterie_, &QTimer::timeout, [this] { Lire(); });
    minuterie_.start(IntervalleMs);
}

void TFichierControle::Lire()
{
    QFile fichier(QString::fromLocal8Bit(chemin_.c_str()));
    if (!fichier.open(QIODevice::ReadOnly))
        return;
    if (fichier.size() < lu_)
        lu_ = 0; // the file was emptied
    if (!fichier.seek(lu_))
        return;
    const QByteArray nouveau = fichier.read(LectureMax);
    lu_ += nouveau.size();
    reste_.append(nouveau.constData(), static_cast<size_t>(nouveau.size()));
    // After reading "ab\ncd", "ab" is handed over and "cd" stays in reste_ until its newline
    // arrives.
    for (size_t fin; (fin = reste_.find('\n')) != std::string::npos;) {
        const std::string ligne = reste_.substr(0, fin);
        reste_.erase(0, fin + 1);
        interpreter_(ligne);
    }
}
