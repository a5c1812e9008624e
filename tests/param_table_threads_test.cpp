// Two hosts' threads that create their first instances at the same moment both build the parameter
// table's first use. They must see one table, fully built. Run under ThreadSanitizer (the CI's
// build-tsan), a racy lazy initialisation fails this test with a data-race report even when the
// pointers happen to agree.
#include "plugin/ParamTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace lumivale;

namespace
{
// What a thread saw of the table: where it lives and a digest of everything in it.
struct Sighting
{
    std::vector<const ParamDescriptor*> addresses;
    std::string digest;
};

Sighting Look()
{
    Sighting sighting;
    for (uint32_t i = 0; i < kParamCount; ++i)
    {
        const ParamDescriptor& d = GetParamDescriptor(i);
        sighting.addresses.push_back(&d);
        sighting.digest += std::string(d.name) + '|' + std::to_string(static_cast<uint32_t>(d.kind)) + '|' +
                           std::to_string(d.defaultValue) + '|' + std::to_string(d.minValue) + '|' +
                           std::to_string(d.maxValue) + '|';
        for (const char* option : d.options)
            sighting.digest += std::string(option) + ',';
        sighting.digest += '\n';
    }
    return sighting;
}

TEST(ParamTableThreads, FirstUseFromSeveralThreadsBuildsOneTable)
{
    // This must be the first use of the table in the process: nothing before main touches it.
    constexpr int kThreads = 4;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<Sighting> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                ready.fetch_add(1);
                while (!go.load())
                {
                }
                seen[t] = Look();
            });
    while (ready.load() < kThreads)
    {
    }
    go.store(true);
    for (std::thread& thread : threads)
        thread.join();

    const Sighting afterwards = Look();
    ASSERT_EQ(afterwards.addresses.size(), size_t(kParamCount));
    EXPECT_NE(afterwards.digest.find("Fit To Content|"), std::string::npos);
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ(seen[t].addresses, afterwards.addresses) << "thread " << t << " saw another table";
        EXPECT_EQ(seen[t].digest, afterwards.digest) << "thread " << t << " saw a table half built";
    }
}
} // namespace
