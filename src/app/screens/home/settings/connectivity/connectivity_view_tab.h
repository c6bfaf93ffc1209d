#pragma once

#include "screens/home/settings/settings_panel.h"

class ThemeProvider;
class WidgetMenuRow;

// "Connectivity & Support": two rows that open the service status site and the web site's
// contact page in the browser. Nothing on the screen changes; each activation opens the page.
class ConnectivityViewTab : public SettingsPanel {
    Q_OBJECT
  public:
    explicit ConnectivityViewTab(ThemeProvider &theme, QWidget *parent = nullptr);

    WidgetMenuRow *connectivityRow() const { return m_connectivity; }
    WidgetMenuRow *supportRow() const { return m_support; }

    // The root page of the status site, and the web site's contact page.
    static QString statusPageUrl();
    static QString contactPageUrl();

  private:
    WidgetMenuRow *m_connectivity = nullptr;
    WidgetMenuRow *m_support = nullptr;
};
