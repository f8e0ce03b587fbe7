/*
 * Checks UserChartSettings on its own: the defaults, clamping and change thresholds in setters,
 * which signals fire and in what order, the text forms of the navigation enums, and saving to and
 * recalling from the automatic and user copies. Each test gets a fresh settings object.
 * writeConfig puts a raw file where QSettings reads the application's settings in the sandbox, and
 * stored reads a single key back as QSettings sees it.
 */
#include "settings/userchartsettings.h"

#include "settings/navenums.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>

using namespace navsdk;

namespace {
class UserChartSettingsTest : public SandboxTest
{
protected:
    void writeConfig(const char *application, const QByteArray &content) const
    {
        // The config folder in the sandbox, under the organisation name used by stored.
        const QString dir = sandbox.root() + QStringLiteral("/config/Fenwold");
        QDir().mkpath(dir);
        QFile file(dir + QLatin1Char('/') + QLatin1String(application) + QStringLiteral(".conf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    static QVariant stored(const char *application, const char *key)
    {
        return QSettings(QStringLiteral("Fenwold"), QLatin1String(application))
            .value(QLatin1String(key));
    }

    UserChartSettings settings;
};
} // namespace

TEST_F(UserChartSettingsTest, StartsWithTheDefaults)
{
    EXPECT_EQ(settings.localTimeOffset(), -300);
    EXPECT_EQ(settings.chartPalette(), ePaletteDay);
    EXPECT_DOUBLE_EQ(settings.latitude(), 10.0);
    EXPECT_DOUBLE_EQ(settings.longitude(), 40.0);
    EXPECT_DOUBLE_EQ(settings.altitude(), 40000.0);
    EXPECT_DOUBLE_EQ(settings.pitch3D(), 50.0);
    EXPECT_EQ(settings.viewRotationMode(), NorthUp);
    EXPECT_EQ(settings.sonarChartDensity(), eDensityVeryHigh);
    EXPECT_TRUE(settings.mode2D());
    EXPECT_EQ(settings.chartSymbol(), eSymbolUSA);
    EXPECT_EQ(settings.chartDetailsType(), eDetailsAll);
    EXPECT_FLOAT_EQ(settings.depthContours(), 255.0f);
    EXPECT_EQ(settings.multiLayerName(), QStringLiteral("None"));
    EXPECT_EQ(settings.multiLayerTransparency(), 150);
    EXPECT_EQ(settings.multiLayerMode(), eLayerLandAndShallow);
    EXPECT_EQ(settings.sonarChartLiveColor(), BasicColors(BasicColors::Black));
    EXPECT_EQ(settings.sonarChartLiveTransparency(), 128);
    EXPECT_FLOAT_EQ(settings.sonarChartLiveMinDepth(), 50.0f);
    EXPECT_TRUE(settings.sonarLogRecord());
}

TEST_F(UserChartSettingsTest, PitchIsClampedAndSmallChangesAreNoChange)
{
    QSignalSpy pitch(&settings, &UserChartSettings::signalPitch);
    const struct
    {
        double set;
        double stored;
    } pitches[] = { { 95.0, 80.0 }, { -3.0, 0.0 }, { 42.5, 42.5 } };
    for (const auto &c : pitches) {
        settings.setPitch3D(c.set);
        EXPECT_DOUBLE_EQ(settings.pitch3D(), c.stored) << c.set;
    }
    EXPECT_EQ(pitch.count(), 3);

    QSignalSpy latitude(&settings, &UserChartSettings::signalLatitude);
    // Latitude moved by 5e-8 and shallow water moved by 5e-6 are below the change thresholds and
    // signal nothing, while 2e-7 and 2e-5 each signal once.
    settings.setLatitude(10.0 + 5e-8);
    QSignalSpy depth(&settings, &UserChartSettings::signalShallowWater);
    settings.setShallowWater(0.0f + 5e-6f);
    EXPECT_EQ(latitude.count(), 0);
    EXPECT_EQ(depth.count(), 0);
    settings.setLatitude(10.0 + 2e-7);
    settings.setShallowWater(2e-5f);
    EXPECT_EQ(latitude.count(), 1);
    EXPECT_EQ(depth.count(), 1);
}

TEST_F(UserChartSettingsTest, AltitudeSignalsOnlyWhenAsked)
{
    QSignalSpy altitude(&settings, &UserChartSettings::signalAltitude);
    // false stores the altitude without signalling.
    settings.setAltitude(1000.0, false);
    EXPECT_DOUBLE_EQ(settings.altitude(), 1000.0);
    settings.setAltitude(2000.0, true);
    ASSERT_EQ(altitude.count(), 1);
    EXPECT_DOUBLE_EQ(altitude.at(0).at(0).toDouble(), 2000.0);
}

TEST_F(UserChartSettingsTest, SonarLogSwitchReannouncesTheLiveState)
{
    QList<QString> order;
    QObject::connect(&settings, &UserChartSettings::signalSonarLogRecord,
                     [&](bool) { order << QStringLiteral("log"); });
    QObject::connect(&settings, &UserChartSettings::signalSonarChartLiveState,
                     [&](ESonarChartLiveState) { order << QStringLiteral("live"); });
    settings.setSonarLogRecord(false);
    // The second, identical set is no change and signals nothing; the first announces the switch,
    // then the live state.
    settings.setSonarLogRecord(false);
    EXPECT_EQ(order, (QList<QString> { QStringLiteral("log"), QStringLiteral("live") }));
}

// The palette texts: bright must survive a power cycle as bright.
TEST_F(UserChartSettingsTest, PaletteTextsRoundTrip)
{
    const struct
    {
        EChartPalette palette;
        const char *text;
    } palettes[] = { { ePaletteDay, "DayPalette" },
                     { ePaletteNight, "NightPalette" },
                     { ePaletteBright, "BrightPalette" } };
    for (const auto &c : palettes) {
        settings.setChartPalette(c.palette);
        settings.save_Auto();
        EXPECT_EQ(stored(UserChartSettings::autoApplication, "GlobalSettings/ChartPalette"),
                  QLatin1String(c.text));
        UserChartSettings recalled;
        // The recalled object starts on another palette, so a match shows that recall read it from
        // the file.
        recalled.setChartPalette(ePaletteNight == c.palette ? ePaletteDay : ePaletteNight);
        recalled.recall_Auto();
        EXPECT_EQ(recalled.chartPalette(), c.palette) << c.text;
    }
    // Unknown palette text reads as day.
    EXPECT_EQ(NavEnums::stringToEChartPalette(QStringLiteral("Sepia")), ePaletteDay);
}

TEST_F(UserChartSettingsTest, EnumerationTextsReadBackAndUnknownTextsGiveTheFirstValue)
{
    EXPECT_EQ(NavEnums::stringToViewRotationMode(QStringLiteral("Track-Up")), TrackUp);
    // Matching is case-sensitive: a mis-cased name gives the first value.
    EXPECT_EQ(NavEnums::stringToViewRotationMode(QStringLiteral("track-up")), NorthUp);
    EXPECT_EQ(NavEnums::eChartDensityToString(eDensityVeryHigh), QStringLiteral("VeryHigh"));
    EXPECT_EQ(NavEnums::stringToEChartDensity(QStringLiteral("High")), eDensityHigh);
    EXPECT_EQ(NavEnums::stringToEChartDensity(QString()), eDensityLow);
    EXPECT_EQ(NavEnums::eMultiLayerModeToString(eLayerLandAndSea), QStringLiteral("Land_and_Sea"));
    EXPECT_EQ(NavEnums::stringToESonarChartLiveState(QStringLiteral("History")), eLiveHistory);
    EXPECT_EQ(NavEnums::eChartPhotoOverlayToString(ePhotoWater), QStringLiteral("water"));
    EXPECT_EQ(NavEnums::stringToEDepthUnit(QStringLiteral("Fathoms")), eDepthFathoms);
    const struct
    {
        ELanguage language;
        const char *code;
    } languages[] = { { eLanguageFrench, "FR" },
                      { eLanguageGerman, "DE" },
                      { eLanguageChinese, "ZH" },
                      { eLanguageEnglish, "EN" },
                      { ELanguage(3), "EN" } };
    for (const auto &c : languages)
        EXPECT_EQ(NavEnums::eLanguageToString(c.language), QLatin1String(c.code));
    EXPECT_EQ(NavEnums::stringToELanguage(QStringLiteral("XX")), eLanguageEnglish);
}

TEST_F(UserChartSettingsTest, RecallRestoresSavedValuesButNeverTheLiveState)
{
    settings.setLocalTimeOffset(60);
    settings.setViewRotationMode(TrackUp);
    settings.setSonarChartDensity(eDensityMedium);
    settings.setChartDetails({ QStringLiteral("1Buoys"), QStringLiteral("0Lights") });
    settings.setSonarChartLiveColor(BasicColors(BasicColors::Teal));
    settings.setSonarChartLiveState(eLiveRecord);
    settings.setSonarLogRecord(false);
    // 1234.5 is stored as given and comes back unchanged, with no range check.
    settings.setVesselLatitude(1234.5);
    settings.save_Auto();
    // The live state is written to the file, yet recall always starts it off.
    EXPECT_EQ(
        stored(UserChartSettings::autoApplication, "SonarChartLiveSettings/SonarChartLiveState"),
        QStringLiteral("Record"));

    UserChartSettings recalled;
    recalled.recall_Auto();
    EXPECT_EQ(recalled.localTimeOffset(), 60);
    EXPECT_EQ(recalled.viewRotationMode(), TrackUp);
    EXPECT_EQ(recalled.sonarChartDensity(), eDensityMedium);
    EXPECT_EQ(recalled.chartDetails(), settings.chartDetails());
    EXPECT_EQ(recalled.sonarChartLiveColor(), BasicColors(BasicColors::Teal));
    EXPECT_EQ(recalled.sonarChartLiveState(), eLiveOff);
    EXPECT_FALSE(recalled.sonarLogRecord());
    EXPECT_DOUBLE_EQ(recalled.vesselLatitude(), 1234.5);
}

TEST_F(UserChartSettingsTest, UserCopyNeverSavedIsReportedAndChangesNothing)
{
    settings.setPitch3D(20.0);
    // recall_User returns false while no user copy exists and keeps the current values.
    EXPECT_FALSE(settings.recall_User());
    EXPECT_DOUBLE_EQ(settings.pitch3D(), 20.0);
    settings.save_User();
    settings.setPitch3D(70.0);
    EXPECT_TRUE(settings.recall_User());
    EXPECT_DOUBLE_EQ(settings.pitch3D(), 20.0);
}

TEST_F(UserChartSettingsTest, DamagedFileIsClampedNeverRejected)
{
    // Unparsed text falls back to the default and numbers out of range are clamped: pitch 400
    // gives 80, transparency 9000 gives 255 and -4 gives 0, an unknown colour gives White, and
    // nan, inf or 1e99 keep the defaults.
    writeConfig(UserChartSettings::autoApplication,
                "[GlobalSettings]\nLocalTimeOffset=soon\nChartPalette=Purple\n"
                "[CameraSettings]\nPitch=400\nLatitude=nan\nAltitude=inf\n"
                "ViewRotationMode=Track-Up\n"
                "[MultiLayerSettings]\nMultiLayerTransparency=9000\n"
                "[SonarChartLiveSettings]\nSonarChartLiveColor=Plaid\n"
                "SonarChartLiveTransparency=-4\nSonarChartLiveMinDepth=1e99\n");
    // Pitch is moved first, so the 80 must come from the file.
    settings.setPitch3D(10.0);
    settings.recall_Auto();
    EXPECT_EQ(settings.localTimeOffset(), -300);
    EXPECT_EQ(settings.chartPalette(), ePaletteDay);
    EXPECT_DOUBLE_EQ(settings.pitch3D(), 80.0);
    EXPECT_DOUBLE_EQ(settings.latitude(), 10.0);
    EXPECT_DOUBLE_EQ(settings.altitude(), 40000.0);
    EXPECT_EQ(settings.viewRotationMode(), TrackUp);
    EXPECT_EQ(settings.multiLayerTransparency(), 255);
    EXPECT_EQ(settings.sonarChartLiveColor(), BasicColors(BasicColors::White));
    EXPECT_EQ(settings.sonarChartLiveTransparency(), 0);
    EXPECT_FLOAT_EQ(settings.sonarChartLiveMinDepth(), 50.0f);
}

TEST_F(UserChartSettingsTest, LoadingIsSilentThenEverySignalFiresOnce)
{
    writeConfig(UserChartSettings::autoApplication, "[CameraSettings]\nPitch=30\n");
    QSignalSpy pitch(&settings, &UserChartSettings::signalPitch);
    QSignalSpy log(&settings, &UserChartSettings::signalSonarLogRecord);
    QSignalSpy vessel(&settings, &UserChartSettings::signalVesselLongitude);
    // LoadData reads the file, then emits each signal with the loaded value; the sonar log switch
    // is expected twice.
    settings.slotAppState(AppState::LoadData);
    ASSERT_EQ(pitch.count(), 1);
    EXPECT_DOUBLE_EQ(pitch.at(0).at(0).toDouble(), 30.0);
    EXPECT_EQ(log.count(), 2);
    EXPECT_EQ(vessel.count(), 1);
}

TEST_F(UserChartSettingsTest, LoadingDefaultsAnnouncesTheChanges)
{
    settings.setMode2D(false);
    settings.setMultiLayerName(QStringLiteral("Satellite"));
    settings.setChartDetails({ QStringLiteral("1Buoys") });
    QSignalSpy mode(&settings, &UserChartSettings::signal2DMode);
    QSignalSpy name(&settings, &UserChartSettings::signalMultiLayerName);
    QSignalSpy palette(&settings, &UserChartSettings::signalChartPalette);
    // loadDefaults signals only the values it changes: 2D mode and the layer name had been
    // changed, while the palette was already the default.
    settings.loadDefaults();
    EXPECT_EQ(mode.count(), 1);
    EXPECT_EQ(name.count(), 1);
    EXPECT_EQ(palette.count(), 0);
    EXPECT_TRUE(settings.mode2D());
    // The chart details belong to the chart engine: defaults keep them.
    EXPECT_EQ(settings.chartDetails(), QStringList { QStringLiteral("1Buoys") });
}
