// The ISF filter's rows of lumivale_gpu_cost: the filter converted as a desktop ISF host converts it
// (IsfDesktopShader.h) for GLSL 4.00, 3.30 and 1.10, each compiled and drawn once so that the driver
// reports what its compiler made of it. Per version:
//   isf<v>:passthrough      an ISF filter that draws its input as it is, the reference
//   isf<v>:whole            the filter as hosts compile it: every pass, PASSINDEX a uniform
//   isf<v>:picture          the same with PASSINDEX the last pass's index, a constant: the picture
//                           pass alone
//   isf<v>:picture:default  the picture pass with the mask's switches fixed to the default settings,
//                           as the plug-in's "mask:default" (IsfPassSpecialisation.h)
#pragma once

#include <functional>
#include <string>

namespace lumivale::bench
{
struct IsfRowHooks
{
    // Told the row's label before its program is compiled, so that the driver's messages can be
    // told apart.
    std::function<void(const std::string&)> setPhase;
    // Called once a new context is current, to route its driver messages as the first context's.
    std::function<void()> listenToDriver;
};

// Compiles and draws the rows of the filter at filterPath and of the passthrough filter at
// passthroughPath: 4.00 and 3.30 in the current (core) context, 1.10 in a compatibility one made for
// the purpose. Prints "context isf<v> <GL_VERSION>" per version and "program <GL name> <label>" per
// row to stdout. Throws std::runtime_error when a file cannot be read or a program does not build,
// std::invalid_argument when the filter cannot be converted.
void RunIsfRows(const std::string& filterPath, const std::string& passthroughPath, const IsfRowHooks& hooks);
} // namespace lumivale::bench
