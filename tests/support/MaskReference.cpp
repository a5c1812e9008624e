#include "MaskReference.h"

#include <algorithm>
#include <cmath>

namespace lumivale::test
{
namespace
{
double Clamp01(double v)
{
    return std::min(std::max(v, 0.0), 1.0);
}

double Smoothstep01(double x)
{
    return x * x * (3.0 - 2.0 * x);
}

// 0 on the first pixel centre inside, 1 at w + 0.5; a feather under one pixel is none.
double RampPosition(double d, double w)
{
    return w < 1.0 ? 1.0 : (d - 0.5) / w;
}

struct Outline
{
    double t;    // ramp position
    double aa;   // coverage of the outline
    double dOut; // signed distance, positive inside
    double minH;
};

Outline RectangleOutline(const MaskModel& m, double px, double py)
{
    const double hs0x = 0.5 * m.sizeX, hs0y = 0.5 * m.sizeY;
    const double minH = std::min(hs0x, hs0y);
    const double pcx = px - hs0x, pcy = py - hs0y;
    const double hsx = std::max(hs0x - m.inset * minH, 0.5), hsy = std::max(hs0y - m.inset * minH, 0.5);
    const double p2x = pcx + hsx, p2y = pcy + hsy;
    const double t =
        std::min({RampPosition(p2x, m.feather[0] * hsx), RampPosition(2 * hsx - p2x, m.feather[1] * hsx),
                  RampPosition(p2y, m.feather[2] * hsy), RampPosition(2 * hsy - p2y, m.feather[3] * hsy)});
    // Sharp corners: the signed distance to the rectangle, positive inside.
    const double qx = std::abs(pcx) - hsx, qy = std::abs(pcy) - hsy;
    const double dOut = -(std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0));
    return {t, Clamp01(dOut + 0.502), dOut, minH};
}

Outline EllipseOutline(const MaskModel& m, double px, double py)
{
    const double minH = 0.5 * std::min(m.sizeX, m.sizeY);
    const double pcx = px - m.centerX * m.sizeX, pcy = py - m.centerY * m.sizeY;
    const double r = m.radius * 0.5 * std::hypot(m.sizeX, m.sizeY);
    const double radX = std::max(r * m.aspect, 0.5), radY = std::max(r, 0.5);
    const double k = std::hypot(pcx / radX, pcy / radY);
    double dIn, directional;
    if (k < 1e-4)
        dIn = directional = std::min(radX, radY);
    else
    {
        dIn = (1.0 - k) * k / std::hypot(pcx / (radX * radX), pcy / (radY * radY));
        directional = std::hypot(pcx, pcy) / k;
    }
    return {RampPosition(dIn, m.radialFeather * directional), Clamp01(dIn + 0.5), dIn, minH};
}

double ShapedRamp(const MaskModel& m, double t)
{
    const double r = Clamp01(t * 1.002 - 0.002);
    const double shaped = Clamp01((std::pow(r, m.biasExponent) - 0.5) * m.softK + 0.5);
    double curved = shaped;
    if (m.curve == 1)
        curved = Smoothstep01(shaped);
    else if (m.curve != 0)
        curved = 1.0 - (1.0 - shaped) * (1.0 - shaped);
    return curved + (Smoothstep01(curved) - curved) * m.softSmooth;
}
} // namespace

MaskModel MaskModel::WholePicture(uint32_t width, uint32_t height)
{
    MaskModel model;
    model.sizeX = width;
    model.sizeY = height;
    return model;
}

void MaskedColor(const MaskModel& model, double x, double y, const double input[4], double out[4],
                 double* mask)
{
    const double px = x - model.loX, py = y - model.loY;
    const Outline o = model.radial ? EllipseOutline(model, px, py) : RectangleOutline(model, px, py);
    double m = o.t < 1.0 ? ShapedRamp(model, o.t) : 1.0;
    m *= o.aa;
    if (model.invert)
        m = 1.0 - m;
    *mask = m;
    for (int c = 0; c < 4; ++c)
        out[c] = input[c] * m;
    if (model.glowSize > 0)
    {
        const double gw = std::max(model.glowSize * 0.25 * o.minH, 1.0);
        const double s = Clamp01(std::abs(o.dOut) / gw);
        const double g = model.glowIntensity * (1.0 - Smoothstep01(s));
        for (int c = 0; c < 3; ++c)
            out[c] += model.glowColor[c] * g * (1.0 - out[3]);
        out[3] += g * (1.0 - out[3]);
    }
}

ExpectedPicture PredictPicture(const MaskModel& model, const Picture& input, uint8_t rampCodes)
{
    // The GPU's pixel positions come from interpolated coordinates and carry an error far below
    // this; a pixel whose value changes within it is not held to an exact value.
    constexpr double kNudge = 1e-3;
    const double nudges[4][2] = {{kNudge, 0}, {-kNudge, 0}, {0, kNudge}, {0, -kNudge}};

    ExpectedPicture expected =
        ExpectedPicture::WithTolerance(Picture::Blank(input.width, input.height), rampCodes);
    for (uint32_t j = 0; j < input.height; ++j)
        for (uint32_t i = 0; i < input.width; ++i)
        {
            double in[4], out[4], m;
            for (int c = 0; c < 4; ++c)
                in[c] = input.At(i, j)[c] / 255.0;
            MaskedColor(model, i + 0.5, j + 0.5, in, out, &m);

            bool exact = m == 0.0 || m == 1.0; // the dither leaves only exact 0 and 1 alone
            for (const auto& n : nudges)
            {
                double nearby[4], nearbyMask;
                MaskedColor(model, i + 0.5 + n[0], j + 0.5 + n[1], in, nearby, &nearbyMask);
                exact = exact && std::equal(out, out + 4, nearby);
            }
            uint8_t* e = expected.picture.At(i, j);
            for (int c = 0; c < 4; ++c)
            {
                const double codes = out[c] * 255.0;
                e[c] = static_cast<uint8_t>(std::lround(std::min(std::max(codes, 0.0), 255.0)));
                exact = exact && std::abs(codes - e[c]) < 1e-6;
            }
            if (exact)
                expected.tolerance[static_cast<size_t>(j) * input.width + i] = 0;
        }
    return expected;
}
} // namespace lumivale::test
