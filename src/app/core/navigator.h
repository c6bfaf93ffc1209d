#pragma once

#include "core/process_exit.h"

#include <QPointer>
#include <QWidget>

enum class RouteKind { Page, Dialog, Sheet, Overlay };
struct RouteOptions {
    RouteKind kind = RouteKind::Page;
    bool barrierDismissible = false;
};

// The stack of routes inside the one main window. Pages, dialogs, bottom sheets and the
// progress overlay are all routes, because the flows close any of them by removing the
// top-most route, whatever it is.
class Navigator : public QWidget {
    Q_OBJECT
  public:
    explicit Navigator(QWidget *parent = nullptr);

    // The navigator of the window that shows `widget`: the nearest one among its ancestors, else
    // the one in its window. Null when the widget is not in a window with routes (a widget that
    // has been taken out of them, or was never shown).
    static Navigator *of(const QWidget *widget);

    void push(QWidget *content, RouteOptions options = {});
    // Replaces the top-most route (the replaced one is deleted).
    void pushReplacement(QWidget *content, RouteOptions options = {});
    // Removes the top-most route, whatever it is.
    void pop();
    // Removes the route that shows `content`, wherever it is; nothing when none does (the
    // routes were reset meanwhile).
    void remove(QWidget *content);
    // Removes every route, then pushes `content` as the only one.
    void resetTo(QWidget *content, RouteOptions options = {});

    // Asks whoever owns the window to end the program (the user chose to quit). The navigator
    // only passes the request on; nothing ends unless the owner acts on it.
    void exitProgram(ProcessExit::Mode mode, int status = 0) { emit exitRequested(mode, status); }

    int depth() const { return int(m_routes.size()); }
    QWidget *top() const;
    QWidget *routeAt(int index) const;
    RouteKind kindAt(int index) const;

  signals:
    void routesChanged();
    void exitRequested(ProcessExit::Mode mode, int status);

  protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    struct Route {
        QPointer<QWidget> content;
        QPointer<QWidget> layer; // the scrim around a modal route; the page itself otherwise
        RouteOptions options;
        // The control that had the keyboard when the route was pushed, then its ancestors: where
        // the keyboard goes back to when the route is popped.
        QList<QPointer<QWidget>> returnFocus;
    };
    void layoutRoute(const Route &route);
    void updateVisibility();
    Route makeRoute(QWidget *content, RouteOptions options);
    Route removeTop();
    // Takes the route out and deletes its widgets later.
    Route removeAt(qsizetype index);
    QList<QPointer<QWidget>> focusToReturnTo() const;
    static void giveFocusBack(const QList<QPointer<QWidget>> &chain);

    QList<Route> m_routes;
};
