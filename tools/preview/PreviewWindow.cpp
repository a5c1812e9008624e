/*
 * Wraps GLFW for the preview. The constructor initialises GLFW, requests a forward-compatible
 * OpenGL 4.1 core context, makes it current, loads GL entry points, records the renderer name and
 * registers a drop callback. Each failure undoes the steps before it and then throws. A callback
 * stores GLFW's latest error in a file-level string that later messages include. OnDrop finds the
 * object through the window's user pointer and collects dropped paths until TakeDroppedFiles hands
 * them over.
 */
#include "PreviewWindow.h"

#include "GlContext.h"
#include "ToolError.h"

#include <GL/glew.h>
// After GLEW, so GLFW includes no GL header of its own.
#include <GLFW/glfw3.h>

#include <cstdlib>

namespace lumivale::tool::preview
{
namespace
{
// Holds only the latest GLFW error; each new one overwrites it.
std::string lastGlfwError;

void RememberGlfwError(int, const char* description)
{
    lastGlfwError = description != nullptr ? description : "unknown GLFW error";
}

std::string GlfwError()
{
    return lastGlfwError.empty() ? std::string("no reason given") : lastGlfwError;
}
} // namespace

PreviewWindow::PreviewWindow(uint32_t width, uint32_t height, const std::string& title)
{
    // Set before glfwInit, so failures during initialisation are recorded too.
    glfwSetErrorCallback(RememberGlfwError);
    if (glfwInit() != GLFW_TRUE)
        throw ToolError("cannot open a window (is there a display? $DISPLAY is \"" +
                        std::string(std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "") +
                        "\"): " + GlfwError());
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    window =
        glfwCreateWindow(static_cast<int>(width), static_cast<int>(height), title.c_str(), nullptr, nullptr);
    if (window == nullptr)
    {
        const std::string reason = GlfwError();
        glfwTerminate();
        throw ToolError("cannot open a window with an OpenGL 4.1 core context: " + reason);
    }
    // The context must be current before its GL entry points are loaded.
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1); // one frame per refresh where the display has one; no busy loop
    std::string error;
    if (!host::LoadGlForCurrentContext(&error))
    {
        glfwDestroyWindow(window);
        glfwTerminate();
        throw ToolError("the window's OpenGL context is not usable: " + error);
    }
    const GLubyte* name = glGetString(GL_RENDERER);
    renderer = name != nullptr ? reinterpret_cast<const char*>(name) : "unknown renderer";
    // Lets the static OnDrop find this object; it is set before the drop callback is registered.
    glfwSetWindowUserPointer(window, this);
    glfwSetDropCallback(window, OnDrop);
}

PreviewWindow::~PreviewWindow()
{
    glfwDestroyWindow(window);
    // glfwTerminate ends GLFW for the whole process, so only one window can exist at a time.
    glfwTerminate();
}

bool PreviewWindow::CloseRequested() const
{
    return glfwWindowShouldClose(window) == GLFW_TRUE;
}

void PreviewWindow::PollEvents()
{
    glfwPollEvents();
}

void PreviewWindow::WaitEvents(double seconds)
{
    glfwWaitEventsTimeout(seconds);
}

void PreviewWindow::SwapBuffers()
{
    glfwSwapBuffers(window);
}

void PreviewWindow::FramebufferSize(int* width, int* height) const
{
    glfwGetFramebufferSize(window, width, height);
}

void PreviewWindow::RequestSize(int width, int height)
{
    glfwSetWindowSize(window, width, height);
}

std::vector<std::string> PreviewWindow::TakeDroppedFiles()
{
    std::vector<std::string> files;
    // Swapping hands over the collected paths and leaves dropped empty for the next events.
    files.swap(dropped);
    return files;
}

void PreviewWindow::SetClipboard(const std::string& text)
{
    glfwSetClipboardString(window, text.c_str());
}

void PreviewWindow::OnDrop(GLFWwindow* window, int count, const char** paths)
{
    auto* self = static_cast<PreviewWindow*>(glfwGetWindowUserPointer(window));
    // GLFW's path strings last only for the callback, so each is copied into a std::string.
    for (int i = 0; i < count; ++i)
        self->dropped.emplace_back(paths[i]);
}
} // namespace lumivale::tool::preview
