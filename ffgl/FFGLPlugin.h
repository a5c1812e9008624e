// Base class of every effect instance: the operations the dispatcher calls, with default answers,
// plus the values the host pushes (time, beat, host info, sample rate, viewport).
#pragma once

#include "FFGLPluginManager.h"

#include <string>

class CFFGLPlugin : public CFFGLPluginManager
{
public:
    explicit CFFGLPlugin(bool supportTopLeftTextureOrientation = false);
    ~CFFGLPlugin() override = default;

    // GL life cycle; called with the host's context current.
    virtual ffgl::FFResult InitGL(const ffgl::FFGLViewportStruct* viewport);
    virtual ffgl::FFResult DeInitGL();

    // Parameter traffic. The base setters fail: an effect with parameters must override them.
    virtual const char* GetParameterDisplay(uint32_t index);
    virtual ffgl::FFResult SetFloatParameter(uint32_t index, float value);
    virtual ffgl::FFResult SetTextParameter(uint32_t index, const char* value);
    virtual float GetFloatParameter(uint32_t index);
    virtual const char* GetTextParameter(uint32_t index);

    virtual ffgl::FFResult ProcessOpenGL(ffgl::ProcessOpenGLStruct* frame);

    // Values pushed by the host; stored, available to subclasses.
    virtual ffgl::FFResult SetTime(double time);
    virtual ffgl::FFResult SetBeatInfo(float bpm, float barPhase);
    virtual ffgl::FFResult SetHostInfo(const char* name, const char* version);
    virtual ffgl::FFResult SetSampleRate(uint32_t sampleRate);
    virtual uint32_t GetInputStatus(uint32_t channel);
    virtual ffgl::FFResult Resize(const ffgl::FFGLViewportStruct* viewport);
    virtual ffgl::FFResult Connect();
    virtual ffgl::FFResult Disconnect();

    bool IsTimeSupported() const { return timeSupported; }
    bool IsTopLeftTextureOrientationSupported() const { return topLeftOrientationSupported; }
    const ffgl::FFGLViewportStruct& GetViewport() const { return currentViewport; }
    double GetHostTime() const { return hostTime; }

    // Connection bookkeeping of the dispatcher (lazy connect before the first frame).
    bool connected = false;

protected:
    ffgl::FFGLViewportStruct currentViewport{0, 0, 0, 0};

private:
    bool timeSupported = true;
    bool topLeftOrientationSupported;
    double hostTime = 0.0;
    float beatsPerMinute = 120.0f;
    float barPhase = 0.0f;
    std::string hostName;
    std::string hostVersion;
    uint32_t sampleRate = 0;
};
