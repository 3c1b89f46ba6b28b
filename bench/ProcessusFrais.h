// A benchmark's run of its own program in one of its modes, in a fresh
// process (a first load, a login from nothing): the figures it printed, one
// "key value" line each.
#pragma once

#include <QCoreApplication>
#include <QProcess>

#include <map>
#include <optional>
#include <string>

using MesuresProcessus = std::map<std::string, double>;

// Nothing when the run fails, ends abnormally or outlasts `delaiMs`.
inline std::optional<MesuresProcessus> LancerCeProgramme(const QStringList &arguments, int delaiMs)
{
    QProcess processus;
    processus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processus.start(QCoreApplication::applicationFilePath(), arguments);
    if (!processus.waitForFinished(delaiMs) || processus.exitStatus() != QProcess::NormalExit ||
        processus.exitCode() != 0)
        return std::nullopt;
    MesuresProcessus mesures;
    for (const QByteArray &ligne : processus.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> mots = ligne.trimmed().split(' ');
        if (mots.size() == 2)
            mesures[mots[0].toStdString()] = mots[1].toDouble();
    }
    return mesures;
}
