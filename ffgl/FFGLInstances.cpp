#include "FFGLInstances.h"

#include <algorithm>
#include <vector>

namespace ffgl
{
namespace
{
// A handful of instances at most: a flat vector is faster to search than a hash set and
// searching it never allocates.
std::vector<CFFGLPlugin*>& LiveInstances()
{
    static std::vector<CFFGLPlugin*> instances;
    return instances;
}
} // namespace

void RegisterInstance(CFFGLPlugin* instance)
{
    LiveInstances().push_back(instance);
}

void UnregisterInstance(CFFGLPlugin* instance)
{
    auto& instances = LiveInstances();
    instances.erase(std::remove(instances.begin(), instances.end(), instance), instances.end());
}

CFFGLPlugin* FindInstance(void* instanceId)
{
    if (instanceId == nullptr)
        return nullptr;
    for (CFFGLPlugin* instance : LiveInstances())
        if (instance == instanceId)
            return instance;
    return nullptr;
}
} // namespace ffgl
