// The preview's window: GLFW on the desktop (X11, or a virtual display), with an OpenGL 4.1 core
// context that the plug-in, the picture and the interface all draw on. One window per process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct GLFWwindow;

namespace lumivale::tool::preview
{
class PreviewWindow
{
public:
    // Opens the window (width x height, in screen units) and makes its context current on this thread
    // with GL's entry points loaded. Throws ToolError when there is no display or no OpenGL 4.1 core
    // context to be had.
    PreviewWindow(uint32_t width, uint32_t height, const std::string& title);
    ~PreviewWindow();
    PreviewWindow(const PreviewWindow&) = delete;
    PreviewWindow& operator=(const PreviewWindow&) = delete;

    GLFWwindow* Handle() const { return window; }
    bool CloseRequested() const;
    void PollEvents();
    // Sleeps until an event comes or the time is up: for a minimised window, which has nothing to draw.
    void WaitEvents(double seconds);
    void SwapBuffers();
    // Size of the default framebuffer in pixels (the window's size on an ordinary display).
    void FramebufferSize(int* width, int* height) const;
    // Asks the window system for a new size; takes effect once it has answered (a later PollEvents).
    void RequestSize(int width, int height);
    // Files dropped on the window since the last call, in the order they came.
    std::vector<std::string> TakeDroppedFiles();
    void SetClipboard(const std::string& text);
    // GL_RENDERER of the window's context, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    const std::string& Renderer() const { return renderer; }

private:
    static void OnDrop(GLFWwindow* window, int count, const char** paths);

    GLFWwindow* window = nullptr;
    std::vector<std::string> dropped;
    std::string renderer;
};
} // namespace lumivale::tool::preview
