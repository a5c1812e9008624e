// One effect instance of a loaded plug-in and the render target it draws into, kept as a host keeps
// them: made on the GL context current on this thread, told when the output changes size, given one
// input per frame, and deinstantiated on destruction (the context must still be current then).
#pragma once

#include "GlTextures.h"
#include "PluginHost.h"

#include <cstdint>

namespace lumivale::tool
{
class EffectInstance
{
public:
    // plugin must be initialised and outlive this object.
    explicit EffectInstance(host::PluginHost& plugin) : plugin(plugin) {}
    ~EffectInstance();
    EffectInstance(const EffectInstance&) = delete;
    EffectInstance& operator=(const EffectInstance&) = delete;

    enum class Start
    {
        Made,    // this call made the instance
        Live,    // it was there already (told of the new size if the size changed)
        Refused, // the plug-in refused it, now or before; it is not asked again
    };
    // Makes the instance with a width x height viewport the first time; afterwards tells it of a new
    // size as a host does when its output changes, so the instance and its state live on.
    Start Ensure(uint32_t width, uint32_t height);
    // The instance id for plugMain calls; null until made, or when refused.
    void* Id() const { return instance; }

    // One frame at the size last given to Ensure: the output target (re-made at that size when
    // needed) is bound, cleared to transparent, and the plug-in draws input into it. True when the
    // plug-in says it drew.
    bool Draw(const ffgl::FFGLTextureStruct& input);
    const host::RenderTarget& Output() const { return output; }

private:
    host::PluginHost& plugin;
    void* instance = nullptr;
    bool refused = false;
    uint32_t width = 0, height = 0;
    host::RenderTarget output;
};
} // namespace lumivale::tool
