// Parameter registrations of one plug-in object (names, types, defaults, ranges, option elements,
// visibility and pending host events) and its input counts. Knows nothing of any particular effect.
#pragma once

#include "FFGLProtocol.h"

#include <string>
#include <vector>

class CFFGLPluginManager
{
public:
    CFFGLPluginManager() = default;
    virtual ~CFFGLPluginManager() = default;

    // What the host sees. Unknown indices answer the stated fallback.
    uint32_t GetNumParams() const { return static_cast<uint32_t>(params.size()); }
    bool HasParam(uint32_t index) const { return Find(index) != nullptr; }
    const char* GetParamName(uint32_t index) const; // null if unknown
    uint32_t GetParamType(uint32_t index) const;    // FF_FAIL if unknown
    bool GetParamDefault(uint32_t index, float* value) const;
    ffgl::RangeStruct GetParamRange(uint32_t index) const;                   // {0, 1} if unknown or never set
    uint32_t GetNumParamElements(uint32_t index) const;                      // FF_FAIL if unknown
    const char* GetParamElementName(uint32_t index, uint32_t element) const; // null if unknown
    bool GetParamElementValue(uint32_t index, uint32_t element, float* value) const;
    bool SetParamElementValue(uint32_t index, uint32_t element, float value);
    uint32_t GetParamVisibility(uint32_t index) const; // FF_TRUE / FF_FALSE, FF_FAIL if unknown
    uint32_t GetParamUsage(uint32_t index) const;      // FF_FAIL if unknown

    // The two-step events query: with events == null only counts; otherwise fills up to numEvents
    // entries in registration order and clears the flags of each entry written.
    void GetParamEvents(ffgl::GetParamEventsStruct& query);

    uint32_t GetMinInputs() const { return minInputs; }
    uint32_t GetMaxInputs() const { return maxInputs; }

protected:
    // Registration, used by a plug-in's constructor. Indices must be registered as 0..N-1.
    // A standard parameter registered here has the range 0..1, and its default is bounded to it.
    void SetParamInfo(uint32_t index, const char* name, uint32_t type, float defaultValue);
    void SetParamInfo(uint32_t index, const char* name, uint32_t type, bool defaultValue);
    // A standard parameter with a range of its own: values and the default travel in min..max.
    void SetRangedParamInfo(uint32_t index, const char* name, float defaultValue, float min, float max);
    void SetOptionParamInfo(uint32_t index, const char* name, uint32_t numElements, float defaultValue);
    void SetParamElementInfo(uint32_t index, uint32_t element, const char* elementName, float elementValue);
    // Stores the flag; raises the visibility event only when the flag changes and notifyHost is set.
    void SetParamVisibility(uint32_t index, bool visible, bool notifyHost);
    void SetMinInputs(uint32_t count) { minInputs = count; }
    void SetMaxInputs(uint32_t count) { maxInputs = count; }

private:
    struct Element
    {
        std::string name;
        float value = 0.0f;
    };
    struct ParamInfo
    {
        uint32_t id = 0;
        std::string name;
        uint32_t type = ffgl::FF_TYPE_STANDARD;
        float defaultValue = 0.0f;
        ffgl::RangeStruct range{0.0f, 1.0f};
        bool visible = true;
        uint64_t pendingEvents = 0;
        std::vector<Element> elements;
    };

    const ParamInfo* Find(uint32_t index) const;
    ParamInfo* Find(uint32_t index);
    ParamInfo& Register(uint32_t index, const char* name, uint32_t type);

    std::vector<ParamInfo> params;
    uint32_t minInputs = 0;
    uint32_t maxInputs = 0;
};
