#pragma once

#include <QWidget>

class Navigator;

// The application root inside the main window: applies the theme and hosts the navigator,
// whose first route is the session checker.
class MyApp : public QWidget {
    Q_OBJECT
public:
    explicit MyApp(QWidget *window);
    ~MyApp() override;

    Navigator *navigator() const { return m_navigator; }

    // Re-applies the theme of the theme holder to the whole window.
    void build();

private:
    Navigator *m_navigator = nullptr;
};
