#pragma once
// Timing shared by the benchmarks. The machine they run on is shared and
// often busy, so a figure is the processor time of the work (the calling
// thread's, or the whole process's where the work spreads over threads),
// the program and the plain side run in alternating rounds so both meet
// the same neighbours, and the verdict rests on medians of many rounds.
//
// Header only and free of Qt, so every bench can include it.
//
//   benchtimer::Pair p = benchtimer::alternate([&] { program(); }, [&] { plain(); });
//   benchtimer::Targets t("bench_x");
//   t.row("open the table", p);          // prints the line, records a miss
//   return t.finish();                   // prints "targets: met" or "targets: missed ..."

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace benchtimer {

enum class Clock {
    Thread,  // processor time of the calling thread
    Process, // processor time of every thread of the process
    Wall,    // elapsed time: only for what a user waits for, never for ratios
};

// The clock's reading now, in milliseconds.
inline double nowMs(Clock clock = Clock::Thread)
{
    timespec t{};
    clock_gettime(clock == Clock::Thread    ? CLOCK_THREAD_CPUTIME_ID
                  : clock == Clock::Process ? CLOCK_PROCESS_CPUTIME_ID
                                            : CLOCK_MONOTONIC,
                  &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Milliseconds one run of `f` takes on the clock.
inline double timeMs(const std::function<void()> &f, Clock clock = Clock::Thread)
{
    const double a = nowMs(clock);
    f();
    return nowMs(clock) - a;
}
inline double threadMs(const std::function<void()> &f) { return timeMs(f, Clock::Thread); }
inline double processMs(const std::function<void()> &f) { return timeMs(f, Clock::Process); }

// The median; 0 for no values. An even count takes the mean of the middle two.
inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Fewest rounds a verdict may rest on.
constexpr int kMinRounds = 11;

// The median time of `rounds` runs of `f` (at least kMinRounds), for a
// figure that has no plain counterpart.
inline double medianMs(const std::function<void()> &f, int rounds = kMinRounds, Clock clock = Clock::Thread)
{
    std::vector<double> t;
    for (int i = 0; i < std::max(rounds, kMinRounds); ++i)
        t.push_back(timeMs(f, clock));
    return median(std::move(t));
}

struct Options {
    int rounds = kMinRounds;   // raised to kMinRounds when lower
    int warmup = 1;            // untimed rounds of both sides first
    Clock clock = Clock::Thread;
    // Untimed work before each run of a side (a fresh object to open, a
    // cache to drop); gets the round number, warm-up rounds negative.
    std::function<void(int)> programSetup;
    std::function<void(int)> plainSetup;
};

// The program's and the plain side's rounds and their medians.
struct Pair {
    std::vector<double> programRounds, plainRounds;
    double program = 0.0; // median, ms
    double plain = 0.0;   // median, ms

    // Median program time over median plain time.
    double ratio() const { return plain > 0 ? program / plain : 0.0; }
    // Median of the ratios of each round's two runs: the two ran side by
    // side, so a burst of load that slows both cancels out.
    double pairedRatio() const
    {
        std::vector<double> r;
        for (size_t i = 0; i < programRounds.size() && i < plainRounds.size(); ++i)
            if (plainRounds[i] > 0)
                r.push_back(programRounds[i] / plainRounds[i]);
        return median(std::move(r));
    }
};

// Runs the program and the plain side in alternating rounds; which side
// goes first swaps every round so neither always meets a warm cache.
inline Pair alternate(const std::function<void()> &program, const std::function<void()> &plain,
                      const Options &o = Options())
{
    Pair p;
    const int rounds = std::max(o.rounds, kMinRounds);
    const auto run = [&](int round, bool programSide) {
        const auto &setup = programSide ? o.programSetup : o.plainSetup;
        if (setup)
            setup(round);
        return timeMs(programSide ? program : plain, o.clock);
    };
    for (int w = 0; w < o.warmup; ++w) {
        run(-1 - w, true);
        run(-1 - w, false);
    }
    for (int i = 0; i < rounds; ++i) {
        const bool programFirst = i % 2 == 0;
        const double a = run(i, programFirst);
        const double b = run(i, !programFirst);
        p.programRounds.push_back(programFirst ? a : b);
        p.plainRounds.push_back(programFirst ? b : a);
    }
    p.program = median(p.programRounds);
    p.plain = median(p.plainRounds);
    return p;
}

inline Pair alternate(const std::function<void()> &program, const std::function<void()> &plain, int rounds,
                      Clock clock = Clock::Thread)
{
    Options o;
    o.rounds = rounds;
    o.clock = clock;
    return alternate(program, plain, o);
}

// Collects the verdicts and builds the closing `targets:` line.
class Targets {
public:
    explicit Targets(std::string bench) : m_bench(std::move(bench)) {}

    // One comparison: prints the program's and the plain side's medians and
    // the paired ratio; misses when that ratio is above `maxRatio` or the
    // program's median above `maxMs` (0: no limit). Below `floorMs` the ratio
    // measures the clock, not the work, and is not held against the program:
    // reading the thread's clock costs a fraction of a microsecond, so only
    // work shorter than a microsecond is let off.
    bool row(const std::string &what, const Pair &p, double maxRatio = 2.0, double maxMs = 20.0,
             double floorMs = 0.001)
    {
        const double r = verdictRatio(p);
        std::printf("%-50s program %9.3f ms   plain %9.3f ms   ratio %6.2f\n", what.c_str(), p.program, p.plain, r);
        bool ok = true;
        if (maxMs > 0 && p.program > maxMs) {
            ok = false;
            miss(what + " (" + fmt(p.program, 2) + " ms, over " + fmt(maxMs, 0) + " ms)");
        }
        if (r > maxRatio && p.program > floorMs) {
            ok = false;
            miss(what + " (ratio " + fmt(r, 2) + ", over " + fmt(maxRatio, 1) + ")");
        }
        return ok;
    }

    // A figure with an absolute limit only.
    bool atMost(const std::string &what, double ms, double maxMs)
    {
        std::printf("%-50s program %9.3f ms   (target under %.0f ms)\n", what.c_str(), ms, maxMs);
        if (ms <= maxMs)
            return true;
        miss(what + " (" + fmt(ms, 2) + " ms, over " + fmt(maxMs, 0) + " ms)");
        return false;
    }

    // Any other verdict: `detail` says what was seen when it fails.
    bool check(const std::string &what, bool ok, const std::string &detail = std::string())
    {
        std::printf("%-50s %s%s%s\n", what.c_str(), ok ? "ok" : "FAILED", detail.empty() ? "" : ": ",
                    detail.c_str());
        if (!ok)
            miss(detail.empty() ? what : what + " (" + detail + ")");
        return ok;
    }

    void miss(const std::string &what) { m_missed.push_back(what); }
    bool met() const { return m_missed.empty(); }
    const std::vector<std::string> &missed() const { return m_missed; }

    // "targets: met", or "targets: missed " and the misses joined by "; ".
    std::string line() const
    {
        if (m_missed.empty())
            return "targets: met";
        std::string s = "targets: missed ";
        for (size_t i = 0; i < m_missed.size(); ++i)
            s += (i ? "; " : "") + m_missed[i];
        return s;
    }

    // Prints the closing lines; returns the exit code (0 when met).
    int finish() const
    {
        std::printf("(%s: processor time, program and plain side alternating, medians of at least %d rounds)\n",
                    m_bench.c_str(), kMinRounds);
        std::printf("%s\n", line().c_str());
        std::fflush(stdout);
        return met() ? 0 : 1;
    }

    // The ratio a verdict uses: the paired one, which a burst of load
    // during one round cannot tilt.
    static double verdictRatio(const Pair &p) { return p.pairedRatio(); }

    static std::string fmt(double v, int decimals)
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
        return buf;
    }

private:
    std::string m_bench;
    std::vector<std::string> m_missed;
};

}
