// Marks the two functions that leave the library; everything else is hidden.
#pragma once

#ifdef _WIN32
#define FFGL_EXPORT extern "C" __declspec(dllexport)
#else
#define FFGL_EXPORT extern "C" __attribute__((visibility("default")))
#endif
