#include "FFGLLog.h"

namespace ffgl
{
namespace
{
// Plain pointer: every call comes from the host's render thread, one at a time.
LogFunction hostLogCallback = nullptr;
} // namespace

void SetHostLogCallback(LogFunction callback)
{
    hostLogCallback = callback;
}

void LogToHost(const char* text)
{
    if (text != nullptr && hostLogCallback != nullptr)
        hostLogCallback(text);
}
} // namespace ffgl
