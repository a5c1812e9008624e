#include "EffectInstance.h"

#include <stdexcept>

namespace lumivale::bench
{
uint32_t ParameterIndex(host::PluginHost& host, const std::string& name)
{
    const uint32_t count = host.GetNumParameters().UInt();
    for (uint32_t i = 0; i < count; ++i)
        if (host.GetParameterName(i).text == name)
            return i;
    throw std::invalid_argument("the plug-in has no parameter named '" + name + "'");
}

EffectInstance::EffectInstance(host::PluginHost& host, const EffectSettings& settings, uint32_t width,
                               uint32_t height)
    : host(host)
{
    const ffgl::FFGLViewportStruct viewport{0, 0, width, height};
    id = host.InstantiateGL(&viewport);
    if (id == nullptr)
        throw std::runtime_error("FF_INSTANTIATEGL refused for case '" + settings.name + "'");
    for (const auto& [name, value] : settings.values)
        if (!host.SetParameter(id, ParameterIndex(host, name), value).Succeeded())
            throw std::runtime_error("FF_SETPARAMETER refused '" + name + "'");
}

EffectInstance::~EffectInstance()
{
    host.DeinstantiateGL(id);
}

bool EffectInstance::Frame(const ffgl::FFGLTextureStruct& input, uint32_t hostFramebuffer)
{
    ffgl::FFGLTextureStruct texture = input;
    ffgl::FFGLTextureStruct* inputs[] = {&texture};
    ffgl::ProcessOpenGLStruct frame{1, inputs, hostFramebuffer};
    return host.ProcessOpenGL(id, &frame).Succeeded();
}
} // namespace lumivale::bench
