/*
 * Shows the theme choice and four switches, and keeps each of them in step with a stored value.
 * The member fields hold the state: rebuild() copies them to the controls with signals blocked,
 * and the controls report back only through toggled. A load fills one field and calls rebuild(); a
 * change by the user sets the field, calls rebuild() and then starts the matching save. The saves
 * go through writeQuietly(), so an exception derived from std::exception ends in the log. The
 * controls are painted by hand and ask for their colours at each paint, which is why a theme
 * change needs no more than a repaint.
 */
#include "screens/home/settings/app_settings/screen_app_settings.h"

#include "screens/home/settings/settings_screen_parts.h"
#include "core/logging.h"
#include "core/task_helpers.h"
#include "data/providers/auto_copy_provider.h"
#include "data/providers/theme_provider.h"
#include "platform/launch_at_startup.h"
#include "services/local_database_services.h"
#include "services/preference_store.h"
#include "utils/styles.h"
#include "widgets/asset_pixmaps.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

namespace {
// The side of the square that check marks and radio dots are drawn in, and the space between it
// and the label. Size hint and painting both use them, so they must stay shared.
constexpr int indicatorSide = 18;
constexpr int indicatorGap = 10;
const QSize themePictureSize(132, 86);

QFont controlFont() {
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(13);
    return font;
}

QColor idleBorder() {
    // Asked for at each paint and not kept, so that the border follows a theme change.
    return Styles::isDarkThemeInForce() ? QColor(0x5C, 0x69, 0x74) : QColor(0xB8, 0xB8, 0xB8);
}

// The look both kinds of choice share: the indicator at the left, the label after it, a soft
// accent ring while the keyboard focus is on it. Enter and Return act like Space.
template <typename Base> class SettingsChoice : public Base {
  public:
    // The base class depends on the template parameter, so its members are found only through
    // this-> or a qualified name.
    explicit SettingsChoice(const QString &text, QWidget *parent) : Base(text, parent) {
        this->setAccessibleName(text);
        this->setFont(controlFont());
        this->setCursor(Qt::PointingHandCursor);
        this->setFocusPolicy(Qt::StrongFocus);
    }

    QSize sizeHint() const override {
        const QFontMetrics metrics(this->font());
        // For a label 60 wide and 15 high this gives 92 by 24. The box ends at 19 and the text
        // starts at 29, so 63 pixels remain for the 60 of the label. The 6 added to the height
        // makes room for the focus ring, which reaches 3 pixels above and below the box.
        return {indicatorSide + indicatorGap + metrics.horizontalAdvance(this->text()) + 4,
                qMax(indicatorSide + 6, metrics.height() + 6)};
    }
    // The same as the hint, so that a layout short of room does not cut the label.
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    // Called between the focus ring and the label. The ring may have left its own pen and brush in
    // the painter, so an implementation has to set both before it draws.
    virtual void paintIndicator(QPainter &painter, const QRectF &box) const = 0;

    // The base classes accept clicks only where the style would draw its own indicator and label.
    // Since both are painted here, the whole widget takes the click.
    bool hitButton(const QPoint &pos) const override { return this->rect().contains(pos); }

    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // click() runs the same path as the mouse: nextCheckState(), then toggled if the state
            // changed, then clicked. Returning without the base call leaves the event accepted, so
            // it does not go on to a parent.
            this->click();
            return;
        }
        Base::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override {
        Base::focusInEvent(event);
        // Every reason but the mouse counts as the keyboard, including the window becoming active
        // again, so a choice that was clicked can show the ring after a switch between windows.
        // The base call has only queued the repaint, which therefore sees the new flag.
        m_keyboardFocus = event->reason() != Qt::MouseFocusReason;
    }
    void focusOutEvent(QFocusEvent *event) override {
        Base::focusOutEvent(event);
        m_keyboardFocus = false;
    }

    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Starts 1 pixel from the left and is centred in the height: in a height of 24 it runs
        // from 3 to 21.
        const QRectF box(1, (this->height() - indicatorSide) / 2.0, indicatorSide, indicatorSide);
        if (m_keyboardFocus && this->hasFocus()) {
            QColor ring = Styles::accentGreen;
            ring.setAlpha(90);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ring);
            painter.drawRoundedRect(box.adjusted(-3, -3, 3, 3), 7, 7);
        }
        paintIndicator(painter, box);
        painter.setPen(Styles::getSettingTextColor());
        painter.setFont(this->font());
        // Takes the rest of the width, starting 10 pixels after the box; sizeHint() must reserve
        // at least this much for the label.
        const QRect textRect(int(box.right()) + indicatorGap, 0,
                             this->width() - int(box.right()) - indicatorGap, this->height());
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, this->text());
    }

  private:
    bool m_keyboardFocus = false;
};

class SettingCheckBox : public SettingsChoice<QCheckBox> {
  public:
    using SettingsChoice::SettingsChoice;

  protected:
    void paintIndicator(QPainter &painter, const QRectF &box) const override {
        // Inset by half the pen width of 1.5, so the outline ends exactly where the filled box of
        // the checked state does and the control does not seem to grow when it is ticked.
        const QRectF inner = box.adjusted(0.75, 0.75, -0.75, -0.75);
        if (!isChecked()) {
            painter.setPen(QPen(idleBorder(), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(inner, 4, 4);
            return;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(Styles::brandGreen);
        painter.drawRoundedRect(box, 4, 4);
        QPainterPath tick;
        // Three points measured from the edges of the box. With the box at (1, 3) the tick runs
        // from (5.5, 12.5) down to (8.8, 16) and up to (15, 8.5).
        tick.moveTo(box.left() + 4.5, box.center().y() + 0.5);
        tick.lineTo(box.left() + 7.8, box.bottom() - 5);
        tick.lineTo(box.right() - 4, box.top() + 5.5);
        QPen pen(Qt::white, 2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }
};

// One of two choices that the screen keeps exclusive itself, so that the keyboard reaches both
// (an exclusive group lets Tab stop only on the checked one). Clicking the checked one leaves
// it checked.
class ThemeRadioButton : public SettingsChoice<QRadioButton> {
  public:
    explicit ThemeRadioButton(const QString &text, QWidget *parent) : SettingsChoice(text, parent) {
        // With this off, checking one button leaves the other checked until rebuild() clears it,
        // so both must be wired to a handler that ends there.
        setAutoExclusive(false);
    }

  protected:
    void nextCheckState() override {
        // The base version would flip the state and let a click clear the selected theme. Here a
        // click on the checked button changes nothing and sends clicked without toggled.
        if (!isChecked()) setChecked(true);
    }
    void paintIndicator(QPainter &painter, const QRectF &box) const override {
        // Inset by half of the wider pen, which is 2, so the ring stays inside the box in both
        // states and has the same radius in both.
        const QRectF ring = box.adjusted(1, 1, -1, -1);
        if (!isChecked()) {
            painter.setPen(QPen(idleBorder(), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(ring);
            return;
        }
        painter.setPen(QPen(Styles::brandGreen, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(ring);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Styles::brandGreen);
        // A dot of 9 pixels across in a box of 18, which leaves a clear gap to the ring.
        painter.drawEllipse(box.center(), 4.5, 4.5);
    }
};

// The picture of a theme, framed; green while its choice is selected. Clicking it selects it.
class ThemePicture : public QWidget {
  public:
    ThemePicture(const QString &asset, QAbstractButton *choice, QWidget *parent)
        : QWidget(parent), m_choice(choice) {
        // Adds 6 pixels on each side for the frame: 132 by 86 becomes 144 by 98.
        setFixedSize(themePictureSize + QSize(12, 12));
        setCursor(Qt::PointingHandCursor);
        m_picture = assetPixmap(asset, themePictureSize);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent *) override {
        // The click goes through the button, so picture and button share one path to the theme
        // change. The picture keeps no state of its own.
        if (m_choice) m_choice->click();
    }
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
        const bool selected = m_choice && m_choice->isChecked();
        painter.setPen(QPen(selected ? Styles::brandGreen : idleBorder(), selected ? 2 : 1));
        painter.setBrush(Styles::isDarkThemeInForce() ? QColor(0x1A, 0x24, 0x2C)
                                                      : QColor(0xF6, 0xF7, 0xF8));
        painter.drawRoundedRect(frame, 10, 10);
        // Without a picture the frame is still drawn, so the choice can still be seen and clicked.
        if (m_picture.isNull()) return;
        // The size in layout units, not in pixels: a pixmap of 264 pixels with a ratio of 2 is
        // placed as 132 wide.
        const QSizeF shown = m_picture.deviceIndependentSize();
        const QPointF topLeft(rect().center().x() + 0.5 - shown.width() / 2,
                              rect().center().y() + 0.5 - shown.height() / 2);
        painter.drawPixmap(topLeft, m_picture);
    }

  private:
    // The button is not owned here. The pointer clears itself when the button is destroyed, after
    // which the picture shows as unselected and clicks do nothing.
    QPointer<QAbstractButton> m_choice;
    QPixmap m_picture;
};

// The writes of a change report nothing to the user; a failure is only a diagnostic line.
void writeQuietly(const char *what, const std::function<void()> &write) {
    // The write runs at once, before this function returns, so the callers' lambdas may hold
    // references to locals. An exception skips the rest of that lambda: when its first step
    // throws, the later ones are not tried.
    try {
        write();
    } catch (const std::exception &error) {
        qCWarning(lcUi).noquote() << "could not save" << what << ":" << error.what();
    }
}
} // namespace

ScreenAppSettings::ScreenAppSettings(ThemeProvider &theme, AutoCopyProvider &autoCopy,
                                     QWidget *parent)
    : SettingsPanel(theme, parent), m_theme(theme), m_autoCopyHolder(autoCopy) {
    setObjectName(QStringLiteral("ScreenAppSettings"));
    QVBoxLayout *layout = SettingsScreenParts::scrollingColumn(this);
    // The widget inside the scroll area that carries the column. Headings, notes and controls
    // become its children, so they scroll with it and are destroyed with it.
    QWidget *body = layout->parentWidget();
    layout->setContentsMargins(28, 26, 28, 20);
    layout->setSpacing(6);

    QLabel *title = makeHeading(QStringLiteral("App Settings"), 20);
    title->setParent(body);
    layout->addWidget(title);
    QLabel *themeNote = makeNote(QStringLiteral("Embrace the Change: Light and Dark Mode"));
    themeNote->setParent(body);
    layout->addWidget(themeNote);
    layout->addSpacing(14);

    // Both need the body as parent at this point, because makeThemeChoice() creates its container
    // under the button's current parent.
    m_light = new ThemeRadioButton(QStringLiteral("Light Mode"), body);
    m_dark = new ThemeRadioButton(QStringLiteral("Dark Mode"), body);
    auto *themes = new QHBoxLayout;
    themes->setSpacing(28);
    themes->addWidget(makeThemeChoice(QStringLiteral("assets/images/defaultIcon.png"), m_light));
    themes->addWidget(makeThemeChoice(QStringLiteral("assets/images/darkIcon.png"), m_dark));
    themes->addStretch(1);
    layout->addLayout(themes);
    // Followed by their state, not by clicks: a screen reader's "Toggle" changes the state
    // without a click, and what is shown must always be what is kept. Only a choice that
    // becomes selected switches the theme; one that a reader clears is selected again.
    const auto followTheme = [this](bool dark) {
        return [this, dark](bool selected) {
            if (selected)
                onThemeSelected(dark);
            else
                rebuild();
        };
    };
    connect(m_light, &QAbstractButton::toggled, this, followTheme(false));
    connect(m_dark, &QAbstractButton::toggled, this, followTheme(true));
    // Clicking the selected choice changes nothing, but its frame is redrawn.
    connect(m_light, &QAbstractButton::clicked, this, [this] { rebuild(); });
    // A click that does change the theme sends toggled first, so onThemeSelected() has already
    // stored the new choice when this runs, and the redraw shows it.
    connect(m_dark, &QAbstractButton::clicked, this, [this] { rebuild(); });

    layout->addSpacing(30);
    QLabel *application = makeHeading(QStringLiteral("Application"), 16);
    application->setParent(body);
    layout->addWidget(application);
    QLabel *applicationNote = makeNote(QStringLiteral(
        "Relavo is designed to enhance your copying experience with advanced features. Customize "
        "your settings below to make the most out of Relavo."));
    applicationNote->setParent(body);
    layout->addWidget(applicationNote);
    layout->addSpacing(12);

    m_autoCopyBox = new SettingCheckBox(QStringLiteral("Auto Copy"), body);
    m_autoStartBox = new SettingCheckBox(QStringLiteral("Auto Start"), body);
    m_backgroundBox = new SettingCheckBox(QStringLiteral("Background Running"), body);
    m_soundBox = new SettingCheckBox(QStringLiteral("Sound"), body);
    for (QCheckBox *box : {m_autoCopyBox, m_autoStartBox, m_backgroundBox, m_soundBox})
        layout->addWidget(box, 0, Qt::AlignLeft);
    layout->addStretch(1);

    // The state, however it changed (a click, Space, a screen reader's "Toggle"), is the
    // setting; the loads below set the boxes with their signals blocked.
    connect(m_autoCopyBox, &QAbstractButton::toggled, this, &ScreenAppSettings::onAutoCopyChanged);
    connect(m_autoStartBox, &QAbstractButton::toggled, this,
            &ScreenAppSettings::onAutoStartChanged);
    connect(m_backgroundBox, &QAbstractButton::toggled, this,
            &ScreenAppSettings::onBackgroundChanged);
    connect(m_soundBox, &QAbstractButton::toggled, this, &ScreenAppSettings::onSoundChanged);

    // Shows the initial field values first; each load below then ends with a rebuild() of its own.
    // None of the five awaits anything, and a QCoro task starts running when it is called, so each
    // has run to its end before the next one starts.
    rebuild();
    // Each value arrives on its own; none waits for another.
    startDetached(getStatus(), QStringLiteral("getStatus"));
    startDetached(loadAutoCopyEnabled(), QStringLiteral("loadAutoCopyEnabled"));
    startDetached(loadSoundSettings(), QStringLiteral("loadSoundSettings"));
    startDetached(loadBackgroundSettings(), QStringLiteral("loadBackgroundSettings"));
    startDetached(loadDarkModePreference(), QStringLiteral("loadDarkModePreference"));
}

QWidget *ScreenAppSettings::makeThemeChoice(const QString &picture, QRadioButton *button) {
    // The container starts out beside the button, under the same parent, and the button is then
    // moved into it. Picture and button thus form one column that the row of themes can place as a
    // unit.
    auto *choice = new QWidget(button->parentWidget());
    auto *column = new QVBoxLayout(choice);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new ThemePicture(picture, button, choice), 0, Qt::AlignHCenter);
    button->setParent(choice);
    column->addWidget(button, 0, Qt::AlignHCenter);
    return choice;
}

void ScreenAppSettings::rebuild() {
    const auto show = [](QAbstractButton *button, bool checked) {
        // Without the blocker, setChecked() would send toggled: a value that has just been loaded
        // would be saved again, and a theme set here would count as a choice by the user.
        const QSignalBlocker blocker(button);
        button->setChecked(checked);
        // setChecked() does nothing when the state is already right, so the repaint is asked for
        // separately.
        button->update();
    };
    // One field drives both buttons. Choosing light while dark is checked stores false, and this
    // pair then checks the light button and clears the dark one without a signal.
    show(m_light, m_isDark == false);
    show(m_dark, m_isDark == true);
    show(m_autoCopyBox, m_autoCopy);
    show(m_autoStartBox, m_autoStart);
    show(m_backgroundBox, m_background);
    show(m_soundBox, m_sound);
    // The pictures' frames follow the choice.
    for (QWidget *picture : findChildren<QWidget *>())
        if (dynamic_cast<ThemePicture *>(picture)) picture->update();
}

void ScreenAppSettings::applyTheme() {
    // Covers all descendants, at any depth, since the buttons and pictures lie inside containers
    // of their own.
    for (QWidget *child : findChildren<QWidget *>())
        child->update();
}

// --- loading ---------------------------------------------------------------------------------

QCoro::Task<> ScreenAppSettings::getStatus() {
    // The system is the truth here: nothing of it is kept by the app.
    m_autoStart = LaunchAtStartup::isEnabled();
    // The blocked signals matter here: a toggled from the box would call onAutoStartChanged() and
    // register the program again merely because the screen was opened.
    rebuild();
    co_return;
}

QCoro::Task<> ScreenAppSettings::loadAutoCopyEnabled() {
    // Only the box is filled from the stored value. The holder that the capture asks is not
    // touched by this load; it changes in saveAutoCopyEnabled().
    m_autoCopy = PreferenceStore::readSetting(AppSetting::AutoCopy);
    rebuild();
    co_return;
}

QCoro::Task<> ScreenAppSettings::loadSoundSettings() {
    m_sound = PreferenceStore::readSetting(AppSetting::Sound);
    rebuild();
    co_return;
}

QCoro::Task<> ScreenAppSettings::loadBackgroundSettings() {
    m_background = PreferenceStore::readSetting(AppSetting::Background);
    rebuild();
    co_return;
}

QCoro::Task<> ScreenAppSettings::loadDarkModePreference() {
    m_isDark = PreferenceStore::readSetting(AppSetting::DarkMode);
    // Marks the stored choice without calling onThemeSelected(). That call would end in
    // toggleThemeMode() and switch the theme just by opening the screen.
    rebuild();
    co_return;
}

// --- changes -----------------------------------------------------------------------------------

void ScreenAppSettings::onThemeSelected(bool dark) {
    // Only a switch to the other choice changes the theme, so each change toggles exactly once.
    if (m_isDark == dark) {
        // Nothing is saved or toggled when the choice is already the stored one; the controls are
        // only brought back in line with the field.
        rebuild();
        return;
    }
    // Stored before anything else, so that rebuild() marks the new choice and a second report of
    // the same choice stops at the check above.
    m_isDark = dark;
    rebuild();
    // The save awaits nothing, so the write has been tried before the theme is switched on the
    // next line. Code that reads the setting in answer to the theme change finds the new value if
    // the write succeeded.
    startDetached(saveDarkModePreference(dark), QStringLiteral("saveDarkModePreference"));
    m_theme.toggleThemeMode();
}

void ScreenAppSettings::onAutoCopyChanged(bool on) {
    // The field has to change before rebuild(), which copies it back to the box. In the other
    // order a box just ticked would be cleared again. The other three switches follow the same
    // order.
    m_autoCopy = on;
    rebuild();
    startDetached(saveAutoCopyEnabled(), QStringLiteral("saveAutoCopyEnabled"));
}

void ScreenAppSettings::onAutoStartChanged(bool on) {
    m_autoStart = on;
    rebuild();
    // Unlike the other switches, this one writes no preference. The choice goes to the system's
    // start-up entry, which getStatus() reads when the screen is next built.
    if (on)
        startDetached(enableAutoStart(), QStringLiteral("enableAutoStart"));
    else
        startDetached(disableAutoStart(), QStringLiteral("disableAutoStart"));
}

void ScreenAppSettings::onBackgroundChanged(bool on) {
    m_background = on;
    rebuild();
    startDetached(saveBackground(), QStringLiteral("saveBackground"));
}

void ScreenAppSettings::onSoundChanged(bool on) {
    m_sound = on;
    rebuild();
    startDetached(saveSettings(), QStringLiteral("saveSettings"));
}

QCoro::Task<> ScreenAppSettings::saveSettings() {
    // Read once, so the preference and the local database receive the same value.
    const bool on = m_sound;
    writeQuietly("the sound setting", [on] {
        PreferenceStore::writeSetting(AppSetting::Sound, on);
        LocalDatabaseServices::updateSound(on);
    });
    co_return;
}

QCoro::Task<> ScreenAppSettings::saveBackground() {
    const bool on = m_background;
    writeQuietly("the background setting", [on] {
        // The preference is what loadBackgroundSettings() reads; the local database gets the same
        // value after it. When writing the preference throws, the database keeps its old value.
        PreferenceStore::writeSetting(AppSetting::Background, on);
        LocalDatabaseServices::updateBackgroundRunning(on);
    });
    co_return;
}

QCoro::Task<> ScreenAppSettings::saveAutoCopyEnabled() {
    const bool on = m_autoCopy;
    AutoCopyProvider &holder = m_autoCopyHolder;
    writeQuietly("the auto copy setting", [on, &holder] {
        // Written before the holder is told. If this throws, the holder keeps its old value and
        // the capture goes on as before.
        PreferenceStore::writeSetting(AppSetting::AutoCopy, on);
        // The capture asks the holder on every copy, so this takes effect with the next one.
        holder.setAutoCopyEnabled(on);
        LocalDatabaseServices::updateAutoCopy(on);
    });
    co_return;
}

QCoro::Task<> ScreenAppSettings::saveDarkModePreference(bool isDark) {
    writeQuietly("the theme", [isDark] {
        // Uses the value passed in and not m_isDark, so what is written is the choice that started
        // this save.
        PreferenceStore::writeSetting(AppSetting::DarkMode, isDark);
        LocalDatabaseServices::updateDarkMode(isDark);
    });
    co_return;
}

QCoro::Task<> ScreenAppSettings::enableAutoStart() {
    // Both directions report under the same name, so a log line tells that changing the start at
    // login failed, but not whether it was being switched on or off.
    writeQuietly("start at login", [] { LaunchAtStartup::enable(); });
    co_return;
}

QCoro::Task<> ScreenAppSettings::disableAutoStart() {
    writeQuietly("start at login", [] { LaunchAtStartup::disable(); });
    co_return;
}
