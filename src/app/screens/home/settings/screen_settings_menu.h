#pragma once

#include <QList>
#include <QWidget>

class CounterProvider;
class WidgetMenuItem;
class WidgetMenuRow;

struct AppHolders;

// The middle column of the settings section: "Settings", the seven entries that choose the
// detail pane's screen, and the sign-out row. It keeps no state; the entry shown as selected
// follows the holder's settings sub-menu index.
class ScreenSettingsMenu : public QWidget {
    Q_OBJECT
  public:
    // Choosing one of the first five pages counts as a click in the session's tally; the entry
    // shown follows the layout holder of `app`, and the sign-out row ends its session record.
    ScreenSettingsMenu(AppHolders &app, CounterProvider &counter, QWidget *parent = nullptr);

    const QList<WidgetMenuItem *> &entries() const { return m_entries; }
    WidgetMenuRow *logoutRow() const { return m_logout; }

    // The product web site's terms page.
    static QString termsUrl();

  private:
    void rebuild();
    void onLogout();

    AppHolders &m_app;
    QList<WidgetMenuItem *> m_entries;
    WidgetMenuRow *m_logout = nullptr;
};
