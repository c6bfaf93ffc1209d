#pragma once

#include "data/providers/change_notifier.h"

// Whether each new copy on the PC is uploaded automatically.
class AutoCopyProvider : public ChangeNotifier {
    Q_OBJECT
  public:
    using ChangeNotifier::ChangeNotifier;

    bool isAutoCopyEnabled = false;

    void setAutoCopyEnabled(bool value) {
        isAutoCopyEnabled = value;
        notifyListeners();
    }
};
