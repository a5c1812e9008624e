// Collects what a plug-in sends to the host's log callback. The callback is a bare C function with no
// user pointer, so the record is process-wide; it is locked because one host calls plugMain from a
// worker thread.
#pragma once

#include "ffgl/FFGLProtocol.h"

#include <string>
#include <vector>

namespace lumivale::host
{
class LogRecorder
{
public:
    // The function to hand to PluginLibrary::SetLogCallback; appends each message (null is recorded
    // as "(null)", so a plug-in passing one is visible).
    static ffgl::LogFunction Callback();

    static std::vector<std::string> Messages();
    static void Clear();
};
} // namespace lumivale::host
