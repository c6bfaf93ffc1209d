/*
 * Builds a settings tab of two menu rows that open web pages outside the app. Both rows come from
 * one helper, which is handed a function instead of a finished address, so the build settings are
 * read when a row is activated and not when the tab is made.
 */
#include "screens/home/settings/connectivity/connectivity_view_tab.h"

#include "core/build_settings.h"
#include "core/task_helpers.h"
#include "utils/url_launcher.h"
#include "widgets/menu_rows.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The address is a plain function pointer, which the tab's static methods fit because they need no
// object.
WidgetMenuRow *linkRow(const QString &icon, const QString &label, const QString &description,
                       QString (*address)(), QWidget *parent) {
    auto *row = new WidgetMenuRow(label, icon, QSize(15, 15), true, parent);
    QFont bold = row->titleLabel()->font();
    bold.setWeight(QFont::Bold);
    row->titleLabel()->setFont(bold);
    row->setDescription(description);
    // The row is both sender and context, so the connection ends with it. The lambda holds nothing
    // of the tab.
    QObject::connect(row, &WidgetMenuRow::activated, row, [address] {
        startDetached(Utils::urlLauncher(address()), QStringLiteral("urlLauncher"));
    });
    return row;
}
} // namespace

ConnectivityViewTab::ConnectivityViewTab(ThemeProvider &theme, QWidget *parent)
    : SettingsPanel(theme, parent) {
    setObjectName(QStringLiteral("ConnectivityViewTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 26, 28, 20);
    layout->setSpacing(6);
    layout->addWidget(makeHeading(QStringLiteral("Connectivity & Support"), 20));
    layout->addSpacing(14);
    m_connectivity =
        linkRow(QStringLiteral("assets/images/connectTab.png"), QStringLiteral("Connectivity"),
                QStringLiteral("Current status by service"), &statusPageUrl, this);
    m_connectivity->setObjectName(QStringLiteral("connectivityRow"));
    layout->addWidget(m_connectivity);
    m_support =
        linkRow(QStringLiteral("assets/images/customerTab.png"), QStringLiteral("Support"),
                QStringLiteral("Comprehensive support for all your needs"), &contactPageUrl, this);
    m_support->setObjectName(QStringLiteral("supportRow"));
    layout->addWidget(m_support);
    layout->addStretch(1);
}

QString ConnectivityViewTab::statusPageUrl() {
    // The status site's address is a setting; a bare host opens at its root page.
    QUrl url(BuildSettings::current().statusUrl);
    // Only an empty path is replaced; an address that already ends in "/live" keeps it.
    if (url.path().isEmpty()) url.setPath(QStringLiteral("/"));
    return url.toString();
}

QString ConnectivityViewTab::contactPageUrl() {
    // The parts are joined as plain text, so a websiteUrl ending in "/" would give "//contact".
    return BuildSettings::current().websiteUrl + QStringLiteral("/contact");
}
