// The set of live instances this library created. The host's instance identifier is the instance's
// address; a request is honoured only when that address is in this set, so a stale or made-up
// identifier answers FF_FAIL instead of being dereferenced.
#pragma once

class CFFGLPlugin;

namespace ffgl
{
void RegisterInstance(CFFGLPlugin* instance); // may throw on allocation failure
void UnregisterInstance(CFFGLPlugin* instance);
CFFGLPlugin* FindInstance(void* instanceId); // null unless instanceId names a live instance
} // namespace ffgl
