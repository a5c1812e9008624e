#include "NameMatching.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace lumivale::tool
{
std::string NormalizeName(const std::string& name)
{
    std::string key;
    for (unsigned char c : name)
        if (std::isalnum(c))
            key += static_cast<char>(std::tolower(c));
    return key;
}

size_t EditDistance(const std::string& a, const std::string& b)
{
    // Optimal string alignment: Levenshtein plus the swap of two neighbours, the commonest typo.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j)
        {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

std::vector<std::string> ClosestNames(const std::string& typed, const std::vector<std::string>& candidates,
                                      size_t maxCount)
{
    const std::string key = NormalizeName(typed);
    std::vector<size_t> distance(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const std::string candidate = NormalizeName(candidates[i]);
        distance[i] = EditDistance(key, candidate);
        // A part of a name ("glow" for the glow parameters) is close, however much is missing.
        if (!key.empty() && candidate.find(key) != std::string::npos)
            distance[i] = std::min<size_t>(distance[i], 1);
    }
    std::vector<size_t> order(candidates.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t l, size_t r) { return distance[l] < distance[r]; });
    // Far-off names are noise next to a close one: keep those no further than the best, or than two
    // edits, whichever is more.
    std::vector<std::string> closest;
    const size_t limit = order.empty() ? 0 : std::max<size_t>(distance[order[0]], 2);
    for (size_t i = 0; i < order.size() && closest.size() < maxCount && distance[order[i]] <= limit; ++i)
        closest.push_back(candidates[order[i]]);
    return closest;
}

std::string QuotedList(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "\"" : ", \"") + name + "\"";
    return list;
}
} // namespace lumivale::tool
