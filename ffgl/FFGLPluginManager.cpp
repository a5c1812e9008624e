#include "FFGLPluginManager.h"

using namespace ffgl;

const CFFGLPluginManager::ParamInfo* CFFGLPluginManager::Find(uint32_t index) const
{
    // Registered in index order, so the index is the position; the id check keeps it honest.
    if (index < params.size() && params[index].id == index)
        return &params[index];
    for (const ParamInfo& param : params)
        if (param.id == index)
            return &param;
    return nullptr;
}

CFFGLPluginManager::ParamInfo* CFFGLPluginManager::Find(uint32_t index)
{
    return const_cast<ParamInfo*>(static_cast<const CFFGLPluginManager*>(this)->Find(index));
}

CFFGLPluginManager::ParamInfo& CFFGLPluginManager::Register(uint32_t index, const char* name, uint32_t type)
{
    ParamInfo* existing = Find(index);
    ParamInfo& param = existing ? *existing : params.emplace_back();
    param = ParamInfo{};
    param.id = index;
    param.name = name ? name : "";
    param.type = type;
    return param;
}

void CFFGLPluginManager::SetParamInfo(uint32_t index, const char* name, uint32_t type, float defaultValue)
{
    ParamInfo& param = Register(index, name, type);
    // A standard slider without a range of its own travels in 0..1, its default too.
    if (type == FF_TYPE_STANDARD)
        defaultValue = defaultValue > 1.0f ? 1.0f : (defaultValue > 0.0f ? defaultValue : 0.0f);
    param.defaultValue = defaultValue;
    param.elements.resize(1);
}

void CFFGLPluginManager::SetRangedParamInfo(uint32_t index, const char* name, float defaultValue, float min,
                                            float max)
{
    ParamInfo& param = Register(index, name, FF_TYPE_STANDARD);
    param.defaultValue = defaultValue;
    param.range = RangeStruct{min, max};
    param.elements.resize(1);
}

void CFFGLPluginManager::SetParamInfo(uint32_t index, const char* name, uint32_t type, bool defaultValue)
{
    ParamInfo& param = Register(index, name, type);
    param.defaultValue = defaultValue ? 1.0f : 0.0f;
}

void CFFGLPluginManager::SetOptionParamInfo(uint32_t index, const char* name, uint32_t numElements,
                                            float defaultValue)
{
    ParamInfo& param = Register(index, name, FF_TYPE_OPTION);
    param.defaultValue = defaultValue;
    param.elements.resize(numElements);
}

void CFFGLPluginManager::SetParamElementInfo(uint32_t index, uint32_t element, const char* elementName,
                                             float elementValue)
{
    ParamInfo* param = Find(index);
    if (param == nullptr || element >= param->elements.size())
        return;
    param->elements[element].name = elementName ? elementName : "";
    param->elements[element].value = elementValue;
}

void CFFGLPluginManager::SetParamVisibility(uint32_t index, bool visible, bool notifyHost)
{
    ParamInfo* param = Find(index);
    if (param == nullptr)
        return;
    if (param->visible != visible && notifyHost)
        param->pendingEvents |= FF_EVENT_FLAG_VISIBILITY;
    param->visible = visible;
}

const char* CFFGLPluginManager::GetParamName(uint32_t index) const
{
    const ParamInfo* param = Find(index);
    return param ? param->name.c_str() : nullptr;
}

uint32_t CFFGLPluginManager::GetParamType(uint32_t index) const
{
    const ParamInfo* param = Find(index);
    return param ? param->type : FF_FAIL;
}

bool CFFGLPluginManager::GetParamDefault(uint32_t index, float* value) const
{
    const ParamInfo* param = Find(index);
    if (param == nullptr)
        return false;
    *value = param->defaultValue;
    return true;
}

RangeStruct CFFGLPluginManager::GetParamRange(uint32_t index) const
{
    const ParamInfo* param = Find(index);
    return param ? param->range : RangeStruct{0.0f, 1.0f};
}

uint32_t CFFGLPluginManager::GetNumParamElements(uint32_t index) const
{
    const ParamInfo* param = Find(index);
    return param ? static_cast<uint32_t>(param->elements.size()) : FF_FAIL;
}

const char* CFFGLPluginManager::GetParamElementName(uint32_t index, uint32_t element) const
{
    const ParamInfo* param = Find(index);
    if (param == nullptr || element >= param->elements.size())
        return nullptr;
    return param->elements[element].name.c_str();
}

bool CFFGLPluginManager::GetParamElementValue(uint32_t index, uint32_t element, float* value) const
{
    const ParamInfo* param = Find(index);
    if (param == nullptr || element >= param->elements.size())
        return false;
    *value = param->elements[element].value;
    return true;
}

bool CFFGLPluginManager::SetParamElementValue(uint32_t index, uint32_t element, float value)
{
    ParamInfo* param = Find(index);
    if (param == nullptr || element >= param->elements.size())
        return false;
    param->elements[element].value = value;
    return true;
}

uint32_t CFFGLPluginManager::GetParamVisibility(uint32_t index) const
{
    const ParamInfo* param = Find(index);
    if (param == nullptr)
        return FF_FAIL;
    return param->visible ? FF_TRUE : FF_FALSE;
}

uint32_t CFFGLPluginManager::GetParamUsage(uint32_t index) const
{
    // No FFT buffers here: every registered parameter is of standard usage.
    return Find(index) ? 0u : FF_FAIL;
}

void CFFGLPluginManager::GetParamEvents(GetParamEventsStruct& query)
{
    if (query.events == nullptr)
    {
        uint32_t pending = 0;
        for (const ParamInfo& param : params)
            pending += param.pendingEvents != 0 ? 1u : 0u;
        query.numEvents = pending;
        return;
    }
    uint32_t written = 0;
    for (ParamInfo& param : params)
    {
        if (written >= query.numEvents)
            break;
        if (param.pendingEvents == 0)
            continue;
        query.events[written].ParameterNumber = param.id;
        query.events[written].eventFlags = param.pendingEvents;
        param.pendingEvents = 0;
        ++written;
    }
    query.numEvents = written;
}
