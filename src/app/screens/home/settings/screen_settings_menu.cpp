/*
 * Builds the settings menu from a table of pages and lights the entry that matches the sub-menu
 * index in the layout holder. A click writes the page into that holder but does not light the
 * entry itself; rebuild() does so when the holder reports a change, so an index set elsewhere
 * moves the highlight too. The logout row opens a dialog, and confirming it signs out through the
 * auth holder.
 */
#include "screens/home/settings/screen_settings_menu.h"

#include "screens/home/settings/settings_screen_parts.h"
#include "core/build_settings.h"
#include "core/task_helpers.h"
#include "data/providers/app_holders.h"
#include "data/providers/counter_provider.h"
#include "data/providers/responsive_ui_provider.h"
#include "data/providers/theme_provider.h"
#include "screens/home/settings/settings_screens.h"
#include "utils/styles.h"
#include "utils/url_launcher.h"
#include "widgets/custom_dialog.h"
#include "widgets/menu_rows.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
struct Entry {
    SettingsPage page;
    const char *title;
    const char *icon;
};

// The rows appear in this order. rebuild() takes any index from 0 to the entry count minus one as
// a page, so the page numbers listed here must run without gaps, now 0 to 6.
const Entry entryTable[] = {
    {SettingsPage::Profile, "Profile", "assets/images/profileTab.png"},
    {SettingsPage::ChangePassword, "Change Password", "assets/images/passwordTab.png"},
    {SettingsPage::General, "General", "assets/images/generalTab.png"},
    {SettingsPage::Usage, "Usage", "assets/images/usage.png"},
    {SettingsPage::Devices, "Devices", "assets/images/devices.png"},
    {SettingsPage::Connectivity, "Connectivity & Support", "assets/images/connectTab.png"},
    {SettingsPage::Terms, "Terms & Condition", "assets/images/termsTab.png"},
};

// The colour is fixed in the text at the moment of the call, so the heading needs a new style
// sheet after a theme change.
QString headingCss() {
    return QStringLiteral("color: %1; background: transparent;")
        .arg(Styles::getSettingTextColor().name());
}
} // namespace

ScreenSettingsMenu::ScreenSettingsMenu(AppHolders &app, CounterProvider &counter, QWidget *parent)
    : QWidget(parent), m_app(app) {
    setObjectName(QStringLiteral("ScreenSettingsMenu"));
    // A short window still reaches the sign-out row.
    QVBoxLayout *layout = SettingsScreenParts::scrollingColumn(this);
    QWidget *body = layout->parentWidget();
    layout->setContentsMargins(14, 24, 14, 16);
    layout->setSpacing(2);

    auto *heading = new QLabel(QStringLiteral("Settings"), body);
    heading->setObjectName(QStringLiteral("settingsMenuHeading"));
    QFont headingFont(QStringLiteral("Roboto"));
    headingFont.setPixelSize(20);
    headingFont.setWeight(QFont::Medium);
    heading->setFont(headingFont);
    heading->setStyleSheet(headingCss());
    heading->setContentsMargins(10, 0, 0, 0);
    layout->addWidget(heading);
    layout->addSpacing(16);

    for (const Entry &entry : entryTable) {
        const bool terms = entry.page == SettingsPage::Terms;
        auto *item =
            new WidgetMenuItem(QString::fromUtf8(entry.title), QString::fromLatin1(entry.icon),
                               int(entry.page), terms, body);
        // The detail pane opens on the chosen page.
        connect(item, &WidgetMenuRow::activated, this, [this, page = int(entry.page)] {
            ResponsiveUiProvider &ui = m_app.layout;
            // The index goes first, so the holder already names the chosen page when the pane is
            // expanded.
            ui.setSettingSubMenuIndex(page);
            ui.ExpandEditor();
        });
        // The terms row gets this handler on top of the first one: it selects page 6 and also
        // opens the web page.
        if (terms)
            connect(item, &WidgetMenuRow::activated, this, [] {
                startDetached(Utils::urlLauncher(termsUrl()), QStringLiteral("urlLauncher"));
            });
        // Connectivity (5) and Terms (6) are not counted. The counter is the context object, so
        // the connection ends with it and the captured reference is not used afterwards.
        if (int(entry.page) < 5)
            connect(item, &WidgetMenuRow::activated, &counter,
                    [&counter] { counter.incrementClickedCount(); });
        m_entries.append(item);
        layout->addWidget(item);
    }

    layout->addSpacing(24);
    m_logout =
        new WidgetMenuRow(QStringLiteral("Logout"), QStringLiteral("assets/images/logoutTab.png"),
                          QSize(15, 15), false, body);
    m_logout->setObjectName(QStringLiteral("logoutRow"));
    connect(m_logout, &WidgetMenuRow::activated, this, &ScreenSettingsMenu::onLogout);
    layout->addWidget(m_logout);
    layout->addStretch(1);

    connect(&app.layout, &ResponsiveUiProvider::changed, this, &ScreenSettingsMenu::rebuild);
    connect(&app.theme, &ThemeProvider::changed, this, [this, heading] {
        heading->setStyleSheet(headingCss());
        rebuild();
    });
    // Lights the starting entry, which needs m_entries to be filled.
    rebuild();
}

QString ScreenSettingsMenu::termsUrl() {
    return BuildSettings::current().websiteUrl + QStringLiteral("/terms");
}

void ScreenSettingsMenu::rebuild() {
    // The detail pane shows the profile for any index outside the menu, so that entry is lit.
    int shown = m_app.layout.settingSubMenuIndex;
    // With seven entries, -1 and 7 both become 0, while 6 still lights the terms row.
    if (shown < 0 || shown >= int(m_entries.size())) shown = int(SettingsPage::Profile);
    for (WidgetMenuItem *item : std::as_const(m_entries))
        item->setSelected(item->subMenuIndex() == shown);
    for (WidgetMenuRow *row : findChildren<WidgetMenuRow *>())
        row->update();
}

void ScreenSettingsMenu::onLogout() {
    // The index is reset before the dialog opens, so the menu goes back to the profile even when
    // the user cancels.
    m_app.layout.setSettingSubMenuIndex(int(SettingsPage::Profile));
    CustomDialog *dialog = CustomDialog::open(this);
    if (!dialog) return;
    // The root takes it from there: the dialog goes with the signed-in screens.
    connect(dialog, &CustomDialog::signOutConfirmed, dialog, [&auth = m_app.auth] {
        // Qt does not support exceptions leaving a slot, so a failed sign-out is caught and
        // reported here.
        try {
            auth.signOut(SignOutCause::UserRequest);
        } catch (const std::exception &error) {
            // The session may be half gone; the dialog stays so that the user can try again.
            Failure::handle(QStringLiteral("signOut"), error);
        }
    });
}
