// The four creature colours must stay apart for every eye: their body colours (the most common
// saturated colour of each warrior's first running frame) are compared in CIEDE2000, for normal
// vision and under simulated protanopia, deuteranopia and tritanopia (Machado, Oliveira and
// Fernandes 2009, severity 1, applied in linear sRGB). Every creature also wears a pale rim that
// keeps it apart from every playfield.
#include "tests/media/MediaPaths.hpp"

#include "engine/Animation.hpp"
#include "engine/Image.hpp"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

using mediatest::Media;

namespace
{
using Matrix = std::array<std::array<double, 3>, 3>;
struct Lab
{
    double L, a, b;
};

struct Vision
{
    const char* name;
    // When false, Seen skips the matrix. Normal vision leaves its matrix all zero, and applying
    // that would turn each colour black.
    bool simulated;
    Matrix matrix;
    // The smallest DeltaE2000 allowed between two body colours under this vision.
    double minimum;
};

// Normal vision has to stay first, because the rim test takes Visions[0] to measure plain
// lightness.
const Vision Visions[] = {
    {"normal vision", false, {}, 25.0},
    {"protanopia",
     true,
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}},
     15.0},
    {"deuteranopia",
     true,
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}},
     15.0},
    {"tritanopia",
     true,
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}},
     15.0},
};

const char* const ColourNames[4] = {"orange", "bleu", "violet", "vert"};

double ToLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

/// CIELAB (D65) of an sRGB colour as seen with the given vision.
Lab Seen(const sf::Color& colour, const Vision& vision)
{
    std::array<double, 3> rgb = {ToLinear(colour.r / 255.0), ToLinear(colour.g / 255.0), ToLinear(colour.b / 255.0)};
    if (vision.simulated)
    {
        // A separate result is needed because each row reads all three original channels; writing
        // into rgb would feed the new red into the green row. The clamp catches results outside
        // the gamut: pure blue under protanopia gives red -0.204868, which becomes 0, and blue
        // 1.051998, which becomes 1.
        std::array<double, 3> out{};
        for (int i = 0; i < 3; ++i)
            out[i] = std::clamp(
                vision.matrix[i][0] * rgb[0] + vision.matrix[i][1] * rgb[1] + vision.matrix[i][2] * rgb[2], 0.0, 1.0);
        rgb = out;
    }
    // Linear sRGB to XYZ, divided by the D65 white point; y needs no division as its white is 1.
    // White therefore gives 1, 1, 1, and so L = 100 with a and b at about 0.
    const double x = (0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2]) / 0.95047;
    const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
    const double z = (0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2]) / 1.08883;
    // The straight piece replaces the cube root near black, where the root is too steep. Both give
    // 6/29 at the limit, so there is no jump, and t = 0 gives 16/116, which makes L exactly 0 for
    // black.
    const auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double Degrees(double radians)
{
    return radians * 180.0 / M_PI;
}
double Radians(double degrees)
{
    return degrees * M_PI / 180.0;
}

/// CIEDE2000 colour difference (Sharma, Wu and Dalal's formulation).
double DeltaE2000(const Lab& one, const Lab& two)
{
    const double c1 = std::hypot(one.a, one.b), c2 = std::hypot(two.a, two.b);
    const double meanC7 = std::pow((c1 + c2) / 2.0, 7.0);
    // Close to 0.5 for greyish colours and close to 0 for vivid ones, so the a axis is stretched
    // by up to half only near grey.
    const double g = 0.5 * (1.0 - std::sqrt(meanC7 / (meanC7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * one.a, a2 = (1.0 + g) * two.a;
    const double cp1 = std::hypot(a1, one.b), cp2 = std::hypot(a2, two.b);
    // Hue angle in 0..360: atan2 may return -80 degrees, which becomes 280. Grey has no hue and
    // gets 0.
    const auto hue = [](double b, double a)
    { return a == 0.0 && b == 0.0 ? 0.0 : std::fmod(Degrees(std::atan2(b, a)) + 360.0, 360.0); };
    const double h1 = hue(one.b, a1), h2 = hue(two.b, a2);
    double dh = 0.0;
    // With a grey on either side the hue difference means nothing and stays 0. Otherwise it takes
    // the short way round the circle: from 350 to 10 the raw -340 becomes 20.
    if (cp1 * cp2 != 0.0)
    {
        dh = h2 - h1;
        if (dh > 180.0)
            dh -= 360.0;
        else if (dh < -180.0)
            dh += 360.0;
    }
    const double dL = two.L - one.L, dC = cp2 - cp1;
    const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(Radians(dh / 2.0));
    const double meanL = (one.L + two.L) / 2.0, meanCp = (cp1 + cp2) / 2.0;
    // If one colour is grey its hue is 0, so the plain sum is the hue of the other. For two real
    // hues the mean must lie on the short arc: 350 and 10 average to 180, are more than 180 apart,
    // and so end at 0.
    double meanH = h1 + h2;
    if (cp1 * cp2 != 0.0)
    {
        meanH = (h1 + h2) / 2.0;
        if (std::fabs(h1 - h2) > 180.0)
            meanH += meanH < 180.0 ? 180.0 : -180.0;
    }
    const double t = 1.0 - 0.17 * std::cos(Radians(meanH - 30.0)) + 0.24 * std::cos(Radians(2.0 * meanH))
                     + 0.32 * std::cos(Radians(3.0 * meanH + 6.0)) - 0.20 * std::cos(Radians(4.0 * meanH - 63.0));
    // Largest at a hue of 275, in the blues, and fading quickly on both sides; it drives the rt
    // term that links chroma and hue differences there.
    const double rotation = 30.0 * std::exp(-std::pow((meanH - 275.0) / 25.0, 2.0));
    const double meanCp7 = std::pow(meanCp, 7.0);
    const double rc = 2.0 * std::sqrt(meanCp7 / (meanCp7 + std::pow(25.0, 7.0)));
    const double sl = 1.0 + 0.015 * (meanL - 50.0) * (meanL - 50.0) / std::sqrt(20.0 + (meanL - 50.0) * (meanL - 50.0));
    const double sc = 1.0 + 0.045 * meanCp, sh = 1.0 + 0.015 * meanCp * t;
    const double rt = -std::sin(Radians(2.0 * rotation)) * rc;
    return std::sqrt(std::pow(dL / sl, 2.0) + std::pow(dC / sc, 2.0) + std::pow(dH / sh, 2.0)
                     + rt * (dC / sc) * (dH / sh));
}

/// The most common opaque colour of the picture with an HSV saturation of at least 0.35.
sf::Color MostCommonSaturated(const sf::Image& picture)
{
    // Exact RGB triples are counted, so two nearly equal shades compete as separate colours.
    std::map<std::tuple<int, int, int>, int> counts;
    for (unsigned y = 0; y < picture.getSize().y; ++y)
        for (unsigned x = 0; x < picture.getSize().x; ++x)
        {
            const sf::Color c = picture.getPixel(x, y);
            const int high = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
            // Saturation is tested without dividing: (200, 120, 40) has a spread of 160 against a
            // needed 70 and counts, (200, 150, 140) has only 60 and does not. The floor of 40
            // keeps dark outlines out, and full alpha keeps soft edges out.
            if (c.a == 255 && high >= 40 && high - low >= 0.35 * high)
                ++counts[{c.r, c.g, c.b}];
        }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& l, const auto& r) { return l.second < r.second; });
    // Reached for an empty picture too. The alpha of 0 is the signal that the body colour test
    // checks for.
    if (most == counts.end())
        return sf::Color::Transparent;
    return sf::Color(static_cast<sf::Uint8>(std::get<0>(most->first)), static_cast<sf::Uint8>(std::get<1>(most->first)),
                     static_cast<sf::Uint8>(std::get<2>(most->first)));
}

// Returns a copy of the pixels because the animation ends with this function. A failed load is
// recorded with EXPECT, as ASSERT can't be used where a value is returned, and a missing frame
// gives an empty image.
sf::Image FirstFrame(const std::string& folder)
{
    const vorn::Animation animation(Media("Sprite/" + folder));
    EXPECT_TRUE(animation.IsLoaded()) << folder;
    const vorn::Image* frame = animation.GetFrameImage(0);
    return frame != nullptr ? frame->GetPixels() : sf::Image();
}

// Takes an index from 0 to 3 into ColourNames; 1 reads
// "guerrier/guerrier_bleu/guerrier_bleucoursedroite".
sf::Color BodyColour(int index)
{
    const std::string name = ColourNames[index];
    return MostCommonSaturated(FirstFrame("guerrier/guerrier_" + name + "/guerrier_" + name + "coursedroite"));
}
} // namespace

TEST(ColourVision, DeltaE2000MatchesThePublishedTestPairs)
{
    // Pairs 1, 7 and 17 of Sharma, Wu and Dalal's table.
    EXPECT_NEAR(DeltaE2000({50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}), 2.0425, 1e-4);
    // The first colour is pure grey, so this pair runs the branches without a hue.
    EXPECT_NEAR(DeltaE2000({50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}), 2.3669, 1e-4);
    EXPECT_NEAR(DeltaE2000({50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}), 27.1492, 1e-4);
}

TEST(ColourVision, BodyColoursStayApartForEveryEye)
{
    sf::Color bodies[4];
    for (int i = 0; i < 4; ++i)
    {
        bodies[i] = BodyColour(i);
        ASSERT_EQ(bodies[i].a, 255) << ColourNames[i] << " warrior has no saturated body colour";
    }
    // Starting j at i + 1 compares each of the six pairs once per vision.
    for (const Vision& vision : Visions)
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
            {
                const double distance = DeltaE2000(Seen(bodies[i], vision), Seen(bodies[j], vision));
                EXPECT_GE(distance, vision.minimum)
                    << ColourNames[i] << " and " << ColourNames[j] << " under " << vision.name;
            }
}

TEST(ColourVision, EveryCreatureHasAPaleRimAroundItsDarkOutline)
{
    // The outermost solid pixel of each row, seen from either side, belongs to the pale rim, so the
    // creature stands apart from dark fields, and its dark outline from light ones.
    for (const std::string name : ColourNames)
        for (const std::string& folder : {"guerrier/guerrier_" + name + "/guerrier_" + name + "coursedroite",
                                          "guerrier/guerrier_" + name + "/guerrier_" + name + "attrape",
                                          "aga/" + name + "/aga_" + name + "coursedroite"})
        {
            const sf::Image frame = FirstFrame(folder);
            int edges = 0, pale = 0;
            for (unsigned y = 0; y < frame.getSize().y; ++y)
                for (const bool fromLeft : {true, false})
                    for (unsigned i = 0; i < frame.getSize().x; ++i)
                    {
                        const unsigned x = fromLeft ? i : frame.getSize().x - 1 - i;
                        const sf::Color c = frame.getPixel(x, y);
                        // Skips transparent and faint pixels until the first solid one, where the
                        // break below ends the scan. A row thus adds two edges, one from each
                        // side, or none if nothing in it is solid.
                        if (c.a < 128)
                            continue;
                        ++edges;
                        pale += Seen(c, Visions[0]).L >= 80.0 ? 1 : 0;
                        break;
                    }
            // Without this an empty picture would pass, as 0 pale of 0 edges meets the limit
            // below.
            ASSERT_GT(edges, 0) << folder;
            // Nine in ten edge pixels must be pale, rounded down: 105 edges need 94.
            EXPECT_GE(pale, edges * 9 / 10) << folder << ": " << pale << " of " << edges << " edge pixels are pale";
        }
}
