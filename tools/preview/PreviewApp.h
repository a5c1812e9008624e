// The preview: a window with the input drawn through the plug-in on the left, scaled to fit with its
// aspect kept and laid over a background, and the plug-in's parameters in a panel on the right, with
// copy-as-command, save, reset, frame time and the GL renderer. One frame per RunFrame; the caller
// owns the loop (the preview command runs it until the window closes, tests step it).
#pragma once

#include "Compositing.h"
#include "LiveEffect.h"
#include "ParamPanel.h"
#include "PictureView.h"
#include "PreviewWindow.h"
#include "RgbaImage.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumivale::tool::preview
{
struct PreviewSettings
{
    std::string pluginPath;
    bool pluginGiven = false;          // --plugin or $LUMIVALE_PLUGIN: the copied command names it too
    std::string program = "lumivale";  // how the copied command calls the tool
    std::string input;                 // empty: the test card
    std::vector<std::string> settings; // "NAME=VALUE"
    std::string background = "checker";
    uint32_t windowWidth = 1280, windowHeight = 720;
};

class PreviewApp
{
public:
    // Opens the window, loads the plug-in and the input and applies the settings through the panel's
    // own path. Throws ToolError when there is no window, no usable OpenGL, no loadable plug-in or a
    // setting that names nothing; an input that cannot be read is a note and the test card shows.
    explicit PreviewApp(const PreviewSettings& settings);
    ~PreviewApp();
    PreviewApp(const PreviewApp&) = delete;
    PreviewApp& operator=(const PreviewApp&) = delete;

    // Handles the window's events, draws and shows one frame. With a path, the finished frame (the
    // whole window, interface included) is also written there as PNG before it is shown.
    void RunFrame(const std::string* snapshotPath = nullptr);
    bool CloseRequested() const { return window.CloseRequested(); }

    // Replaces the input with a picture file (ImageFile.h); on failure keeps the present one and adds
    // a note.
    bool LoadPicture(const std::string& path);
    // Writes the last frame's picture as `render` would with the present background ("Save PNG");
    // on failure adds a note.
    bool SavePicture(const std::string& path);
    // The `lumivale render` line that draws the present picture again.
    std::string CommandLine() const;
    // Where the picture was drawn in the last frame, in window pixels from the top-left; empty when
    // the window has no room for it.
    PixelRect PictureAreaFromTop() const;

    PreviewWindow& Window() { return window; }
    LiveEffect& Effect() { return *effect; }
    const ParamPanel& Panel() const { return *panel; }
    // Everything the preview had to tell the user, oldest first (also on standard error).
    const std::vector<std::string>& Notes() const { return notes; }

private:
    struct ImGuiSession
    {
        explicit ImGuiSession(PreviewWindow& window);
        ~ImGuiSession();
    };

    void Note(const std::string& text);
    void DrawEffect();
    void DrawInterface(int framebufferWidth, int framebufferHeight);
    void DrawToolbar();
    void WriteWindow(const std::string& path, int width, int height);

    PreviewSettings settings;
    PreviewWindow window; // first in, last out: everything below needs its context
    ImGuiSession imgui;
    std::unique_ptr<LiveEffect> effect;
    std::unique_ptr<ParamPanel> panel;
    PictureView view;
    Background background;

    // The input: a picture file (premultiplied, rows top-first) or the test card, drawn at the picture's
    // size.
    bool testCard = true;
    std::string inputPath;
    host::RgbaImage picture;
    host::InputTexture inputTexture;
    bool pictureChanged = true;

    PixelRect pictureRect; // from the bottom, as GL counts
    int framebufferHeight = 0;
    bool effectDrawn = false;

    std::vector<std::string> notes;
    std::string savePath = "lumivale-preview.png";
    std::chrono::steady_clock::time_point lastFrame;
    double frameMilliseconds = 0.0;
};
} // namespace lumivale::tool::preview
