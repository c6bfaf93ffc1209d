#pragma once

#include <QObject>

// The common base of the state holders: plain fields plus one "changed" signal that tells
// every subscribed screen to rebuild.
class ChangeNotifier : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  signals:
    void changed();

  protected:
    void notifyListeners() { emit changed(); }
};
