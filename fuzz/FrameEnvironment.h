// What differs between the two fuzz targets: whether a GL context exists, where texture names and
// host framebuffers come from, the host state set up around a frame and checked after it, and the
// clean-up of the driver's own GL objects at the end of an input.
#pragma once

#include "ffgl/FFGLProtocol.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

namespace fuzz
{
class FrameEnvironment
{
public:
    virtual ~FrameEnvironment() = default;

    virtual bool HasContext() const = 0;
    // One input texture as a host describes it: random visible and hardware sizes, and a handle that
    // may name a real texture, 0 or nothing at all.
    virtual ffgl::FFGLTextureStruct Texture(FuzzedDataProvider& in) = 0;
    // ProcessOpenGLStruct::HostFBO: the driver's real render target or any number.
    virtual uint32_t HostFbo(FuzzedDataProvider& in) = 0;
    // Called right before FF_PROCESSOPENGL: binds a target, sets viewport, blend and scissor.
    virtual void BeforeFrame(FuzzedDataProvider& in) = 0;
    // Called right after it with the plug-in's answer; aborts when host state was not kept.
    virtual void AfterFrame(ffgl::FFResult result) = 0;
    // Deletes the driver's GL objects, resets GL state and drains the error queue.
    virtual void EndInput() = 0;
};
} // namespace fuzz
