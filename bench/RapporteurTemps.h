// A benchmark reporter that shows the runs as usual and keeps each one's
// time per iteration, so that a program can print ratios between runs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

class RapporteurTemps : public benchmark::ConsoleReporter {
public:
    RapporteurTemps() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                temps_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    // The time of a run, when it ran.
    std::optional<double> Temps(const std::string &nom) const
    {
        const auto t = temps_.find(nom);
        return t == temps_.end() ? std::nullopt : std::optional<double>(t->second);
    }

    // The time of a over the time of b, when both ran.
    std::optional<double> Rapport(const std::string &a, const std::string &b) const
    {
        const auto ta = Temps(a), tb = Temps(b);
        if (!ta || !tb || *tb <= 0)
            return std::nullopt;
        return *ta / *tb;
    }

private:
    std::map<std::string, double> temps_;
};
