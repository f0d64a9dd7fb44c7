// Our Material scheme generation against reference roles written by
// make_fixture.sh (see there), plus the colour-space pieces it rests on.
#include "platform/material/dynamic_scheme.h"
#include "platform/material/hct.h"
#include "support/temp_dir.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

using namespace zv::material;

namespace {

Argb parseHex(const QString& hex) {
    return QColor(hex).rgba();
}

QString hex(Argb argb) {
    return QColor::fromRgba(argb).name(QColor::HexRgb).toUpper();
}

int channelDistance(Argb a, Argb b) {
    int worst = 0;
    for (int shift : {16, 8, 0})
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

double hueDistance(double a, double b) {
    const double d = std::abs(sanitizeDegrees(a) - sanitizeDegrees(b));
    return std::min(d, 360.0 - d);
}

Variant variantOf(const QString& name) {
    if (name == QLatin1String("fidelity"))
        return Variant::Fidelity;
    if (name == QLatin1String("vibrant"))
        return Variant::Vibrant;
    return Variant::TonalSpot;
}

} // namespace

TEST(Hct, RoundTripsSrgbColours) {
    // Pure primaries, greys and a few brand colours survive HCT and back.
    for (Argb argb : {0xFF000000u, 0xFFFFFFFFu, 0xFF777777u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                      0xFF6366F1u, 0xFF22D3EEu, 0xFF92400Eu, 0xFFFFFF00u}) {
        const Hct hct = Hct::fromArgb(argb);
        EXPECT_EQ(hex(Hct::from(hct.hue(), hct.chroma(), hct.tone()).argb()), hex(argb));
    }
}

TEST(Hct, KnownValues) {
    // Published reference points of the colour space: red's CAM16 hue and
    // chroma, and L* of mid grey.
    const Hct red = Hct::fromArgb(0xFFFF0000u);
    EXPECT_NEAR(red.hue(), 27.408, 0.01);
    EXPECT_NEAR(red.chroma(), 113.358, 0.01);
    EXPECT_NEAR(red.tone(), 53.241, 0.01);
    const Hct blue = Hct::fromArgb(0xFF0000FFu);
    EXPECT_NEAR(blue.hue(), 282.788, 0.01);
    EXPECT_NEAR(blue.chroma(), 87.230, 0.01);
    EXPECT_NEAR(blue.tone(), 32.302, 0.01);
}

TEST(Hct, ChromaBeyondTheGamutIsReducedKeepingHueAndTone) {
    const Hct asked = Hct::from(260.0, 200.0, 40.0);
    EXPECT_NEAR(asked.tone(), 40.0, 0.5);
    EXPECT_NEAR(hueDistance(asked.hue(), 260.0), 0.0, 1.5);
    EXPECT_LT(asked.chroma(), 200.0);
    // Nothing of that hue and tone inside sRGB has more chroma.
    const Hct more = Hct::from(260.0, asked.chroma() + 3.0, 40.0);
    EXPECT_LT(more.chroma(), asked.chroma() + 1.0);
    // Tones at the ends are black and white whatever the chroma.
    EXPECT_EQ(Hct::from(120.0, 80.0, 0.0).argb(), 0xFF000000u);
    EXPECT_EQ(Hct::from(120.0, 80.0, 100.0).argb(), 0xFFFFFFFFu);
}

TEST(Scheme, MatchesTheReferenceRoles) {
    const QJsonObject root =
        QJsonDocument::fromJson(zv::test::readFixture(QStringLiteral("material/data/schemes.json"))).object();
    const QJsonArray schemes = root.value(QStringLiteral("schemes")).toArray();
    ASSERT_FALSE(schemes.isEmpty());
    for (const QJsonValue& entry : schemes) {
        const QJsonObject s = entry.toObject();
        const QString palette = s.value(QStringLiteral("palette")).toString();
        const bool dark = s.value(QStringLiteral("dark")).toBool();
        const Scheme scheme(parseHex(s.value(QStringLiteral("seed")).toString()), dark,
                            variantOf(s.value(QStringLiteral("variant")).toString()));
        const QJsonObject roles = s.value(QStringLiteral("roles")).toObject();
        for (int i = 0; i < kRoleCount; ++i) {
            const Role role = Role(i);
            const QString name = QString::fromLatin1(roleName(role).data(), qsizetype(roleName(role).size()));
            SCOPED_TRACE((palette + (dark ? " dark " : " light ") + name).toStdString());
            ASSERT_TRUE(roles.contains(name));
            const std::string wantHex = roles.value(name).toString().toStdString();
            const std::string gotHex = hex(scheme.color(role)).toStdString();
            const Hct want = Hct::fromArgb(parseHex(roles.value(name).toString()));
            const Hct got = Hct::fromArgb(scheme.color(role));
            EXPECT_NEAR(got.tone(), want.tone(), 1.0) << gotHex << " vs " << wantHex;
            // Hue and chroma are unstable near white and black; sRGB channels are
            // not (a near-white gamut corner may land a few units apart).
            EXPECT_LE(channelDistance(scheme.color(role), parseHex(roles.value(name).toString())), 5)
                << gotHex << " vs " << wantHex;
        }
    }
}
