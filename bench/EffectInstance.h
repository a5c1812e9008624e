// One instance of the effect, created through plugMain as a host creates it, with one case's
// parameter values applied, and its frame call.
#pragma once

#include "BenchScene.h"
#include "PluginHost.h"

#include <cstdint>
#include <string>

namespace lumivale::bench
{
// The index of a parameter by its host-visible name, asked through plugMain; throws
// std::invalid_argument for a name the plug-in does not have.
uint32_t ParameterIndex(host::PluginHost& host, const std::string& name);

class EffectInstance
{
public:
    // FF_INSTANTIATEGL with a viewport of width x height, then FF_SETPARAMETER for each value.
    // Throws std::runtime_error when the plug-in refuses.
    EffectInstance(host::PluginHost& host, const EffectSettings& settings, uint32_t width, uint32_t height);
    ~EffectInstance();
    EffectInstance(const EffectInstance&) = delete;
    EffectInstance& operator=(const EffectInstance&) = delete;

    // FF_PROCESSOPENGL with one input into hostFramebuffer (which must be bound); true on success.
    bool Frame(const ffgl::FFGLTextureStruct& input, uint32_t hostFramebuffer);

    void* Id() const { return id; }

private:
    host::PluginHost& host;
    void* id = nullptr;
};
} // namespace lumivale::bench
