/*
 * Runs the interactive preview, one frame per RunFrame. Each frame polls events, loads any dropped
 * pictures, fits the picture's aspect into the framebuffer left of a fixed-width panel, and draws
 * the input through the plug-in. It then clears the default framebuffer and composites the
 * plug-in's output over the chosen background, under the ImGui panel. The input is either a
 * premultiplied file, uploaded again only after it changes, or a test card redrawn whenever the
 * picture rectangle's size changes. RunFrame sets pictureRect, and DrawEffect, DrawInterface,
 * CommandLine, SavePicture and PictureAreaFromTop all read that last frame's layout and result.
 */
#include "PreviewApp.h"

#include "AtomicFile.h"
#include "Commands.h"
#include "ImageFile.h"
#include "ParamSettings.h"
#include "ReproduceCommand.h"
#include "TestCard.h"
#include "ToolError.h"

#include <GL/glew.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace lumivale::tool::preview
{
namespace
{
// Panel width in framebuffer pixels; each use clamps it to the framebuffer width, so a narrow
// window gives the whole width to the panel and leaves the picture area empty.
constexpr int kPanelWidth = 430;
constexpr uint32_t kTestCardWidth = 640, kTestCardHeight = 360; // its aspect; drawn at the picture's size
const char* const kBackgrounds[] = {"checker", "transparent", "black", "grey", "white"};

// The largest rectangle of the picture's aspect inside the area, centred, from the bottom.
PixelRect FitInto(int areaWidth, int areaHeight, uint32_t pictureWidth, uint32_t pictureHeight)
{
    // A degenerate area or picture yields an empty rect, which DrawEffect treats as no room and
    // skips drawing.
    if (areaWidth < 1 || areaHeight < 1 || pictureWidth == 0 || pictureHeight == 0)
        return {};
    int64_t width = areaWidth;
    // Fill the area's width first and round the height to nearest: an 850x720 area with a 640x360
    // aspect gives (850*360+320)/640 = 478, which fits, so the rect is 850x478 at y = 121.
    int64_t height = (width * pictureHeight + pictureWidth / 2) / pictureWidth;
    // Too tall, so fill the height and derive the width instead: a 400x100 area with 640x360 would
    // need 225 rows, so the height becomes 100 and the width (100*640+180)/360 = 178.
    if (height > areaHeight)
    {
        height = areaHeight;
        width = (height * pictureWidth + pictureHeight / 2) / pictureHeight;
    }
    PixelRect rect;
    // Keeps the rounded width from reaching past the area.
    rect.width = static_cast<int>(std::min<int64_t>(width, areaWidth));
    rect.height = static_cast<int>(height);
    rect.x = (areaWidth - rect.width) / 2;
    // Counted from the bottom as GL does; centring makes the offset the same from either edge.
    rect.y = (areaHeight - rect.height) / 2;
    return rect;
}

std::string FileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}
} // namespace

PreviewApp::ImGuiSession::ImGuiSession(PreviewWindow& window)
{
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // no imgui.ini in the user's folder
    ImGui::StyleColorsDark();
    // Passing true installs ImGui's own GLFW input callbacks, so the panel receives mouse and
    // keyboard input.
    ImGui_ImplGlfw_InitForOpenGL(window.Handle(), true);
    // The GLSL version matches the 4.1 core context that PreviewWindow requests.
    ImGui_ImplOpenGL3_Init("#version 410 core");
}

PreviewApp::ImGuiSession::~ImGuiSession()
{
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
}

PreviewApp::PreviewApp(const PreviewSettings& previewSettings)
    : settings(previewSettings), window(settings.windowWidth, settings.windowHeight, "lumivale preview"),
      imgui(window)
{
    // Members are built in declaration order, so settings is filled before the window reads its
    // size, and the window's context exists before ImGui and the plug-in start.
    background = ParseBackground(settings.background);
    effect = std::make_unique<LiveEffect>(settings.pluginPath);
    panel = std::make_unique<ParamPanel>(*effect);
    std::vector<std::string> warnings;
    for (const std::string& assignment : settings.settings)
    {
        // Assignments are applied in the order given, so a later one for the same parameter
        // overwrites an earlier one; warnings are gathered first and only noted after all of them
        // are applied.
        const ParamSetting setting = ResolveSetting(assignment, effect->Params(), &warnings);
        effect->Set(setting.index, setting.value); // as the panel sends a moved control
    }
    for (const std::string& warning : warnings)
        Note(warning);
    // With no input, testCard stays true and the test card shows; a failed load leaves it that way
    // too.
    if (!settings.input.empty())
        LoadPicture(settings.input);
    view.Create();
    // Seeds the timer, so the first frame's interval is measured from construction.
    lastFrame = std::chrono::steady_clock::now();
}

PreviewApp::~PreviewApp()
{
    // GL objects are released while the window's context still exists, and the panel goes before
    // the effect it was built on.
    inputTexture.Delete();
    view.Delete();
    panel.reset();
    effect.reset(); // its instance goes while the window's context is still there
}

void PreviewApp::Note(const std::string& text)
{
    notes.push_back(text);
    Warn(text);
}

bool PreviewApp::LoadPicture(const std::string& path)
{
    host::RgbaImage loaded;
    std::string error;
    // On any failure, picture, inputPath and testCard are left as they were.
    if (!host::ReadImageFile(path, &loaded, &error))
    {
        Note("cannot read " + error + "; " +
             (testCard ? "showing the test card" : "keeping the picture shown"));
        return false;
    }
    GLint largest = 0;
    // The largest texture side this context accepts; it is checked before anything is replaced, so
    // an oversized file leaves the shown picture untouched.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (loaded.width > static_cast<uint32_t>(largest) || loaded.height > static_cast<uint32_t>(largest))
    {
        Note(path + " is " + std::to_string(loaded.width) + "x" + std::to_string(loaded.height) +
             "; this OpenGL takes pictures of at most " + std::to_string(largest) + " pixels a side");
        return false;
    }
    // The picture is premultiplied once, on load; pictureChanged makes the next DrawEffect upload
    // it.
    Premultiply(loaded.pixels);
    picture = std::move(loaded);
    inputPath = path;
    testCard = false;
    pictureChanged = true;
    return true;
}

std::string PreviewApp::CommandLine() const
{
    ReproduceRequest request;
    request.program = settings.program;
    // The plug-in is named in the command only when it was given explicitly.
    request.pluginPath = settings.pluginGiven ? settings.pluginPath : std::string();
    request.input = testCard ? std::string() : inputPath;
    // The size comes from the last frame's rect; an empty rect gives 1x1 rather than zero.
    request.width = static_cast<uint32_t>(std::max(1, pictureRect.width));
    request.height = static_cast<uint32_t>(std::max(1, pictureRect.height));
    request.background = settings.background;
    request.params = &effect->Params();
    request.values = &effect->Values();
    request.seconds = effect->SecondsForPhase();
    return ReproduceCommand(request);
}

PixelRect PreviewApp::PictureAreaFromTop() const
{
    PixelRect fromTop = pictureRect;
    // Flips y to count from the top: with a 720-pixel framebuffer and a rect at y = 121, 478 high,
    // the top edge is 720 - 599 = 121.
    fromTop.y = framebufferHeight - (pictureRect.y + pictureRect.height);
    return fromTop;
}

void PreviewApp::DrawEffect()
{
    // Cleared first, so every early return reports no picture for this frame.
    effectDrawn = false;
    if (pictureRect.Empty())
        return;
    const uint32_t width = static_cast<uint32_t>(pictureRect.width);
    const uint32_t height = static_cast<uint32_t>(pictureRect.height);
    // Only the test card is redrawn to the rect's size; a file picture keeps its own size, and the
    // effect draws it at width x height.
    if (testCard && (picture.width != width || picture.height != height))
    {
        picture = DrawTestCard(width, height);
        pictureChanged = true;
    }
    if (pictureChanged)
    {
        // Flips a copy, so picture itself keeps its rows top-first.
        host::RgbaImage upload = picture;
        host::FlipRows(upload); // GL wants the bottom row first
        inputTexture.Delete();
        inputTexture = host::InputTexture::Create(upload.width, upload.height, upload.width, upload.height,
                                                  upload.pixels.data());
        pictureChanged = false;
    }
    // Comparing with the problem before the draw notes a repeated failure once, not every frame.
    const std::string problemBefore = effect->Problem();
    effectDrawn = effect->Draw(inputTexture.Struct(), width, height);
    if (!effectDrawn && effect->Problem() != problemBefore)
        Note(effect->Problem());
}

void PreviewApp::RunFrame(const std::string* snapshotPath)
{
    window.PollEvents();
    for (const std::string& path : window.TakeDroppedFiles())
        LoadPicture(path);

    const auto now = std::chrono::steady_clock::now();
    const double interval = std::chrono::duration<double, std::milli>(now - lastFrame).count();
    // Moving average weighting the newest interval by 0.1: at 16 ms, a 26 ms frame gives 17 ms.
    // Zero means no sample yet, so the first interval is taken as it is.
    frameMilliseconds = frameMilliseconds == 0.0 ? interval : frameMilliseconds * 0.9 + interval * 0.1;
    lastFrame = now;

    int width = 0, height = 0;
    window.FramebufferSize(&width, &height);
    // With a snapshot path it carries on even at zero size, so WriteWindow throws instead of the
    // snapshot being skipped silently.
    if ((width < 1 || height < 1) && snapshotPath == nullptr)
    {
        window.WaitEvents(0.1); // minimised: nothing to draw until it comes back
        return;
    }
    framebufferHeight = height;
    const int panelWidth = std::min(kPanelWidth, width);
    // The test card uses a fixed aspect, since its own pixels are redrawn at the rect's size and
    // could not set it.
    const uint32_t aspectWidth = testCard ? kTestCardWidth : picture.width;
    const uint32_t aspectHeight = testCard ? kTestCardHeight : picture.height;
    pictureRect = FitInto(width - panelWidth, height, aspectWidth, aspectHeight);

    // The effect is drawn before the interface is built, so DrawInterface sees this frame's
    // effectDrawn and problem.
    DrawEffect();

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    DrawInterface(width, height);
    ImGui::Render();

    // Rebinds the default framebuffer and resets viewport, scissor and colour mask, so state left
    // by the plug-in's draw cannot affect the window's clear or composite.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, std::max(width, 0), std::max(height, 0));
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.11f, 0.11f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (effectDrawn)
    {
        // A transparent background shows as the checker; the files keep their alpha.
        Background shown = background;
        if (shown.kind == Background::Kind::Transparent)
            shown.kind = Background::Kind::Checker;
        view.Draw(effect->Output().Texture(), pictureRect, shown);
    }
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // Read after the interface is rendered and before the swap, so the back buffer holds the
    // finished frame.
    if (snapshotPath != nullptr)
        WriteWindow(*snapshotPath, width, height);
    window.SwapBuffers();
}

void PreviewApp::DrawInterface(int width, int height)
{
    const int panelWidth = std::min(kPanelWidth, width);
    // The interface counts in window units, the layout in framebuffer pixels; they differ where the
    // desktop scales windows.
    const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
    // A zero or negative scale falls back to 1, which avoids dividing by zero.
    const float unitsX = scale.x > 0.0f ? scale.x : 1.0f, unitsY = scale.y > 0.0f ? scale.y : 1.0f;
    // With a 2560-pixel framebuffer at scale 2, the panel starts at (2560-430)/2 = 1065 units.
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(width - panelWidth) / unitsX, 0.0f));
    ImGui::SetNextWindowSize(
        ImVec2(static_cast<float>(panelWidth) / unitsX, static_cast<float>(height) / unitsY));
    const ImGuiWindowFlags fixed = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoTitleBar |
                                   ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("Parameters", nullptr, fixed))
    {
        ImGui::PushItemWidth(-150.0f); // room for the labels on the right
        DrawToolbar();
        // Leaves two rows below the parameters for the frame time and the renderer.
        const float footer = ImGui::GetFrameHeightWithSpacing() * 2.0f;
        // A negative height fills the space that is left minus the footer.
        if (ImGui::BeginChild("params", ImVec2(0.0f, -footer)))
            panel->Draw();
        ImGui::EndChild();
        ImGui::Separator();
        ImGui::TextDisabled("%.1f ms per frame", frameMilliseconds);
        ImGui::TextDisabled("%s", window.Renderer().c_str());
        ImGui::PopItemWidth();
    }
    ImGui::End();

    // The overlay shows only when some area is left of the panel.
    if (!effectDrawn && width > panelWidth)
    {
        // Why there is no picture, where the picture would be.
        ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f));
        ImGui::SetNextWindowBgAlpha(0.6f);
        const ImGuiWindowFlags overlay = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoInputs;
        if (ImGui::Begin("problem", nullptr, overlay))
            ImGui::TextUnformatted(pictureRect.Empty() ? "The window is too small for the picture."
                                                       : effect->Problem().c_str());
        ImGui::End();
    }
}

void PreviewApp::DrawToolbar()
{
    ImGui::Text("%s", FileName(settings.pluginPath).c_str());
    ImGui::TextDisabled("%s", testCard ? "test card" : FileName(inputPath).c_str());
    if (ImGui::Button("Copy as command"))
    {
        const std::string line = CommandLine();
        window.SetClipboard(line);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    ImGui::SameLine();
    if (ImGui::Button("Reset all"))
        effect->ResetAll();
    if (ImGui::BeginCombo("Background", settings.background.c_str()))
    {
        for (const char* name : kBackgrounds)
            if (ImGui::Selectable(name, settings.background == name))
            {
                // Updating settings too keeps the copied command on the chosen background.
                settings.background = name;
                background = ParseBackground(name);
            }
        ImGui::EndCombo();
    }
    ImGui::InputText("##save", &savePath);
    ImGui::SameLine();
    if (ImGui::Button("Save PNG"))
        SavePicture(savePath);
    ImGui::TextDisabled("Drop a picture (PNG, JPEG, ...) on the window to load it.");
    // The latest notes, newest last.
    const size_t shown = std::min<size_t>(notes.size(), 3);
    // shown is never more than notes.size(), so the start cannot wrap: with 5 notes, i runs from 2
    // to 4.
    for (size_t i = notes.size() - shown; i < notes.size(); ++i)
        ImGui::TextColored(ImVec4(1.0f, 0.75f, 0.3f, 1.0f), "%s", notes[i].c_str());
    ImGui::Separator();
}

bool PreviewApp::SavePicture(const std::string& path)
{
    // Goes by the last frame's result, so it saves what is on screen.
    if (!effectDrawn)
    {
        Note("nothing to save: there is no picture");
        return false;
    }
    host::RgbaImage image{effect->Output().Width(), effect->Output().Height(), effect->Output().ReadRgba8()};
    // GL reads the output bottom row first, while the file wants the top row first.
    host::FlipRows(image);
    FinishForFile(image.pixels, image.width, image.height, background);
    try
    {
        WritePngFile(path, image);
        // Pushed directly rather than through Note, so a success is not also sent to standard
        // error.
        notes.push_back("saved " + path);
        return true;
    }
    catch (const std::exception& error)
    {
        Note(error.what());
        return false;
    }
}

void PreviewApp::WriteWindow(const std::string& path, int width, int height)
{
    if (width < 1 || height < 1)
        throw ToolError("the window has no pixels to write");
    host::RgbaImage image{static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                          std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    // Byte alignment packs rows of any width tightly to match the buffer; 4 is GL's default and is
    // restored afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255; // what the screen shows is opaque
    // glReadPixels returns the bottom row first.
    host::FlipRows(image);
    WritePngFile(path, image);
}
} // namespace lumivale::tool::preview
