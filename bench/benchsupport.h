#pragma once
// What every benchmark program prints its figures with.

#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

// One line on standard output, at once: a long run shows its progress.
inline void say(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
