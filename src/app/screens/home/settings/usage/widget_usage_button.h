#pragma once

#include <QWidget>

class QLabel;

// One of the usage counters: a rounded accent-green square with a white icon, and beside it
// the number above its label. A figure only; clicking it does nothing.
class WidgetUsageButton : public QWidget {
    Q_OBJECT
  public:
    enum class Icon { Document, Bookmark, Lock };

    WidgetUsageButton(Icon icon, const QString &label, QWidget *parent = nullptr);

    void setCount(const QString &count);
    QString count() const;
    QString label() const;

  private:
    QLabel *m_count = nullptr;
    QLabel *m_label = nullptr;
};
