#include "core/navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace {
// The dimmed layer behind a modal route.
// Painted by hand: a style sheet here would pass its background on to every widget inside.
class Scrim : public QWidget {
  public:
    explicit Scrim(QWidget *parent) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent *) override {
        QPainter(this).fillRect(rect(), QColor(0, 0, 0, 90));
    }
};
} // namespace

Navigator::Navigator(QWidget *parent) : QWidget(parent) {}

Navigator *Navigator::of(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *navigator = qobject_cast<Navigator *>(const_cast<QWidget *>(w))) return navigator;
    return widget ? widget->window()->findChild<Navigator *>() : nullptr;
}

Navigator::Route Navigator::makeRoute(QWidget *content, RouteOptions options) {
    Route route{content, content, options, {}};
    if (options.kind == RouteKind::Page) {
        content->setParent(this);
    } else {
        auto *scrim = new Scrim(this);
        content->setParent(scrim);
        scrim->installEventFilter(this);
        content->installEventFilter(this); // to follow the content's size hint
        route.layer = scrim;
    }
    return route;
}

void Navigator::push(QWidget *content, RouteOptions options) {
    const QList<QPointer<QWidget>> opener = focusToReturnTo();
    Route route = makeRoute(content, options);
    route.returnFocus = opener;
    m_routes.append(route);
    layoutRoute(route);
    route.layer->show();
    content->show();
    route.layer->raise();
    updateVisibility();
    // A page shown by a push takes the keyboard; its own showEvent picks the field.
    if (options.kind != RouteKind::Page || !content->focusWidget()) content->setFocus();
    emit routesChanged();
}

void Navigator::pushReplacement(QWidget *content, RouteOptions options) {
    if (m_routes.isEmpty()) {
        push(content, options);
        return;
    }
    const Route replaced = removeTop();
    push(content, options);
    // A dialog that takes another's place sends the keyboard back where the first one would.
    if (options.kind != RouteKind::Page && replaced.options.kind != RouteKind::Page)
        m_routes.last().returnFocus = replaced.returnFocus;
}

void Navigator::resetTo(QWidget *content, RouteOptions options) {
    while (!m_routes.isEmpty())
        removeTop();
    push(content, options);
}

void Navigator::pop() {
    if (m_routes.isEmpty()) return;
    const Route route = removeTop();
    updateVisibility();
    // Hiding the route handed the keyboard to the next control in the window's chain (the
    // navigation's "Add", where Space would upload the clipboard); it goes back to the control
    // that opened the route instead.
    giveFocusBack(route.returnFocus);
    emit routesChanged();
}

void Navigator::remove(QWidget *content) {
    if (!content || m_routes.isEmpty()) return;
    if (m_routes.last().content == content) {
        pop();
        return;
    }
    for (qsizetype i = 0; i < m_routes.size(); ++i) {
        if (m_routes[i].content != content) continue;
        removeAt(i);
        updateVisibility();
        emit routesChanged();
        return;
    }
}

Navigator::Route Navigator::removeTop() {
    return removeAt(m_routes.size() - 1);
}

Navigator::Route Navigator::removeAt(qsizetype index) {
    Route route = m_routes.takeAt(index);
    if (route.layer) {
        route.layer->hide();
        route.layer->deleteLater();
    }
    return route;
}

QList<QPointer<QWidget>> Navigator::focusToReturnTo() const {
    QList<QPointer<QWidget>> chain;
    for (QWidget *widget = QApplication::focusWidget(); widget && widget != this;
         widget = widget->parentWidget()) {
        if (!isAncestorOf(widget)) return {};
        chain.append(widget);
    }
    return chain;
}

void Navigator::giveFocusBack(const QList<QPointer<QWidget>> &chain) {
    // The opener itself when it is still shown; otherwise (a list rebuilt while the dialog was
    // open) the nearest shown ancestor that takes the keyboard, such as the list's screen.
    for (int i = 0; i < chain.size(); ++i) {
        QWidget *widget = chain[i];
        if (!widget || !widget->isVisible() || !widget->isEnabled()) continue;
        if (i > 0 && widget->focusPolicy() == Qt::NoFocus) continue;
        widget->setFocus(Qt::OtherFocusReason);
        return;
    }
}

QWidget *Navigator::top() const {
    return m_routes.isEmpty() ? nullptr : m_routes.last().content;
}

QWidget *Navigator::routeAt(int index) const {
    return index >= 0 && index < m_routes.size() ? m_routes[index].content : nullptr;
}

RouteKind Navigator::kindAt(int index) const {
    return m_routes.at(index).options.kind;
}

void Navigator::layoutRoute(const Route &route) {
    if (!route.layer || !route.content) return;
    route.layer->setGeometry(rect());
    if (route.options.kind == RouteKind::Page) return;
    QWidget *content = route.content;
    QSize size = content->sizeHint().expandedTo(content->minimumSize());
    size = size.boundedTo(this->size());
    switch (route.options.kind) {
    case RouteKind::Sheet:
        size.setWidth(width());
        content->setGeometry(0, height() - size.height(), size.width(), size.height());
        break;
    default:
        content->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2,
                             size.width(), size.height());
        break;
    }
}

void Navigator::updateVisibility() {
    // Only the top-most page and the modal routes above it are drawn.
    int topPage = -1;
    for (int i = int(m_routes.size()) - 1; i >= 0; --i) {
        if (m_routes[i].options.kind == RouteKind::Page) {
            topPage = i;
            break;
        }
    }
    for (int i = 0; i < m_routes.size(); ++i) {
        if (m_routes[i].layer) m_routes[i].layer->setVisible(i >= topPage);
    }
}

void Navigator::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    for (const Route &route : std::as_const(m_routes))
        layoutRoute(route);
}

bool Navigator::eventFilter(QObject *watched, QEvent *event) {
    if (m_routes.isEmpty()) return false;
    const Route &route = m_routes.last();
    if (watched != route.layer && watched != route.content) return false;
    if (watched == route.layer && event->type() == QEvent::MouseButtonPress &&
        route.options.barrierDismissible) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (route.content && !route.content->geometry().contains(mouse->position().toPoint())) {
            pop();
            return true;
        }
    }
    if (event->type() == QEvent::LayoutRequest) layoutRoute(route);
    return false;
}

void Navigator::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && !m_routes.isEmpty() &&
        m_routes.last().options.barrierDismissible) {
        pop();
        return;
    }
    QWidget::keyPressEvent(event);
}
