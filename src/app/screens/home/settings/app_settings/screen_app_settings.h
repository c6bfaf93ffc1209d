#pragma once

#include "screens/home/settings/settings_panel.h"

#include <QCoro/QCoroTask>

#include <optional>

class ThemeProvider;
class AutoCopyProvider;
class QAbstractButton;
class QCheckBox;
class QRadioButton;

// "App Settings" (the "General" entry): light or dark theme, automatic upload of copies, start
// at login, running on in the background after the window is closed, and the copy sound. Each
// value is loaded from where it is kept every time the screen is made; a change shows at once
// and is then written, and the part of the app that uses it reads it from there.
class ScreenAppSettings : public SettingsPanel {
    Q_OBJECT
  public:
    ScreenAppSettings(ThemeProvider &theme, AutoCopyProvider &autoCopy, QWidget *parent = nullptr);

    bool isAutoStart() const { return m_autoStart; }
    bool isAutoCopy() const { return m_autoCopy; }
    bool isSound() const { return m_sound; }
    bool isBackground() const { return m_background; }
    // Unset until the stored choice has been read.
    std::optional<bool> isDarkChoice() const { return m_isDark; }

    QRadioButton *lightModeButton() const { return m_light; }
    QRadioButton *darkModeButton() const { return m_dark; }
    QCheckBox *autoCopyBox() const { return m_autoCopyBox; }
    QCheckBox *autoStartBox() const { return m_autoStartBox; }
    QCheckBox *backgroundBox() const { return m_backgroundBox; }
    QCheckBox *soundBox() const { return m_soundBox; }

    QCoro::Task<> getStatus();
    QCoro::Task<> loadAutoCopyEnabled();
    QCoro::Task<> loadSoundSettings();
    QCoro::Task<> loadBackgroundSettings();
    QCoro::Task<> loadDarkModePreference();

    QCoro::Task<> saveSettings();
    QCoro::Task<> saveBackground();
    QCoro::Task<> saveAutoCopyEnabled();
    QCoro::Task<> saveDarkModePreference(bool isDark);
    QCoro::Task<> enableAutoStart();
    QCoro::Task<> disableAutoStart();

  protected:
    void applyTheme() override;

  private:
    QWidget *makeThemeChoice(const QString &picture, QRadioButton *button);
    void onThemeSelected(bool dark);
    void onAutoCopyChanged(bool on);
    void onAutoStartChanged(bool on);
    void onBackgroundChanged(bool on);
    void onSoundChanged(bool on);
    // Shows the state in the controls.
    void rebuild();

    ThemeProvider &m_theme;
    // Told at once, so that the capture follows from the next copy.
    AutoCopyProvider &m_autoCopyHolder;
    bool m_autoStart = false;
    bool m_autoCopy = false;
    bool m_sound = false;
    bool m_background = false;
    std::optional<bool> m_isDark;

    QRadioButton *m_light = nullptr;
    QRadioButton *m_dark = nullptr;
    QCheckBox *m_autoCopyBox = nullptr;
    QCheckBox *m_autoStartBox = nullptr;
    QCheckBox *m_backgroundBox = nullptr;
    QCheckBox *m_soundBox = nullptr;
};
