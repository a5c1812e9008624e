// The process-wide log channel to the host: one callback pointer, installed by SetLogCallback.
#pragma once

#include "FFGLProtocol.h"

namespace ffgl
{
// Replaces the host's callback (null silences all later messages).
void SetHostLogCallback(LogFunction callback);

// Sends one line to the host, if the host installed a callback and the text is not null.
void LogToHost(const char* text);
} // namespace ffgl
