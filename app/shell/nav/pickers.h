#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace zv {

class SettingsController;

// The theme and backdrop pickers lay their tiles out alike: 4 columns from
// 900 wide, 3 from 600, else 2, with 14 between tiles.
inline constexpr double kPickerGap = 14;
int pickerColumns(double width);
double pickerTileWidth(double width);

struct ThemeChoice {
    QString id;
    QString name; // "Sistem" or the palette's label
    QString mode; // "Otomatik", "Koyu" or "Açık"
};
// "system" first, then every palette in picker order.
QList<ThemeChoice> themeChoices();

struct BackdropChoice {
    int style = 0;
    QString label;
    QString icon;
};
// The twelve styles in their order.
QList<BackdropChoice> backdropChoices();

// The pickers hold no selection of their own: `current` is the setting and a
// choice goes straight to the settings controller, also when it is the
// current one again.
// Subclasses derive from zv::SettingsPickerModel by its full name: Qt 6.4's type registrar
// finds a QML base type only under the name the class is registered with.
class SettingsPickerModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS

public:
    explicit SettingsPickerModel(SettingsController* settings = nullptr, QObject* parent = nullptr);

    void classBegin() override {}
    // In QML the controller is the engine's SettingsScope.
    void componentComplete() override;

    Q_INVOKABLE int columns(double width) const { return pickerColumns(width); }
    Q_INVOKABLE double tileWidth(double width) const { return pickerTileWidth(width); }

Q_SIGNALS:
    void changed();

protected:
    SettingsController* settings() const;

private:
    void attach(SettingsController* settings);
    QPointer<SettingsController> m_settings;
};

class ThemePickerModel : public zv::SettingsPickerModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList options READ options CONSTANT)
    Q_PROPERTY(QString current READ current NOTIFY changed)

public:
    explicit ThemePickerModel(QObject* parent = nullptr) : SettingsPickerModel(nullptr, parent) {}
    explicit ThemePickerModel(SettingsController* settings, QObject* parent = nullptr)
        : SettingsPickerModel(settings, parent) {}

    QVariantList options() const; // {id, name, mode}
    QString current() const;
    Q_INVOKABLE void choose(const QString& id);
};

class BackdropPickerModel : public zv::SettingsPickerModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList options READ options CONSTANT)
    Q_PROPERTY(int current READ current NOTIFY changed)

public:
    explicit BackdropPickerModel(QObject* parent = nullptr) : SettingsPickerModel(nullptr, parent) {}
    explicit BackdropPickerModel(SettingsController* settings, QObject* parent = nullptr)
        : SettingsPickerModel(settings, parent) {}

    QVariantList options() const; // {style, label, icon}
    int current() const;
    Q_INVOKABLE void choose(int style);
};

} // namespace zv
